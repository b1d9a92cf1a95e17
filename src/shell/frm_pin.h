// A picture pinned to the screen: a borderless window on top of all others that shows the
// picture at its place with a thin frame. It moves when dragged, zooms with the mouse wheel
// (25 % to 400 %, about the pointer) and closes on Escape or a double-click. Any number can
// be open; each lets go of its picture when it closes.
#pragma once

#include <windows.h>

#include <optional>
#include <span>

#include "win/picture.h"
#include "win/window.h"

namespace velkaro {

// The zoom steps of the mouse wheel, in percent.
inline constexpr int kPinZoomSteps[] = {25, 33, 50, 67, 75, 100, 125, 150, 200, 250, 300, 400};
// The step `notches` wheel notches away from `percent` (positive: larger), kept within the steps.
int PinZoomAfter(int percent, int notches);

class FrmPin : public win::Window {
public:
    FrmPin() = default;
    ~FrmPin() override;

    // Shows `picture` with its top-left pixel at `screenPos`, or centred on the work area when
    // no position is known (then at the largest step up to 100 % that fits). False when the
    // picture is empty or the window cannot be made.
    bool Open(win::Picture picture, std::optional<POINT> screenPos);
    int ZoomPercent() const { return zoom_; }
    const win::Picture& Picture() const { return picture_; }

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnDoubleClick(int button, int shift, int x, int y) override;
    bool OnKeyDown(int vk, int shift) override;
    void OnCaptureLost() override { dragging_ = false; }
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // A pinned capture shows its pixels one to one on every monitor: it moves to the place
    // suggested and keeps its size.
    void OnDpiChanged(int, const RECT& suggested) override {
        ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

private:
    void ZoomTo(int percent, POINT anchor);  // `anchor`: a screen point that stays on the same picture pixel

    win::Picture picture_;
    int zoom_ = 100;
    bool dragging_ = false;
    POINT grip_{};  // the pointer's offset from the window's top-left while dragging
};

// Opens a pinned window for `picture` (see FrmPin::Open); the window lives until it closes.
// Returns its handle, or null when nothing was pinned. This is what the editor's pin button
// and the icon's menu call.
HWND PinPicture(win::Picture picture, std::optional<POINT> screenPos = std::nullopt);
// The pinned windows open now.
size_t OpenPinCount();
// The pinned window `hwnd`, or null when it is not one (or closed).
FrmPin* FindPin(HWND hwnd);

// The last capture (the main window's CapturedPic): whether there is one, and pinning it at
// the place it was taken from (centred when that is not known).
bool HasLastCapture();
HWND PinLastCapture();

}  // namespace velkaro
