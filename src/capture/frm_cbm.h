// FrmCBM: the full-screen overlay of the capture mode "Objekt". It freezes the screen, outlines
// in red the window or control under the pointer, and on a click answers with that window and
// closes; Escape closes it without a pick. The window under the pointer is looked up in a grid
// sampled once at load, so moving the pointer asks the system nothing.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

#include "capture/overlay_geometry.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

class FrmCBM : public win::Window {
public:
    // The answer: the window clicked, or null when the overlay closes without a pick (Escape,
    // destroyed from outside, not loaded). Called once.
    using Picked = std::function<void(HWND target)>;
    explicit FrmCBM(Picked picked = {}) : picked_(std::move(picked)) {}
    ~FrmCBM() override;

    // The load steps: the frozen screen and the window grid, taken while the overlay is not yet
    // visible. False when the window cannot be made.
    bool Form_Load();
    // Shows the overlay over the whole virtual screen, topmost, and gives it the keyboard.
    void ShowTopmost();
    // Answers (null unless a window was clicked) and closes the window.
    void Unload();

    // --- for tests -----------------------------------------------------------------------
    bool OutlineVisible() const { return outlineVisible_; }
    ScreenRect Outline() const { return outline_; }  // overlay pixels
    ScreenRect Screen() const { return screen_; }    // what the overlay covers, screen coordinates
    HWND LastWindow() const { return lastWindow_; }
    const GridShape& Grid() const { return grid_; }

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnKeyDown(int vk, int shift) override;
    void OnDestroy() override;
    // Spread over monitors of different scaling, the overlay keeps its device pixels when the
    // system counts it to another monitor's scaling.
    void OnDpiChanged(int, const RECT&) override {}

private:
    HWND WindowAt(POINT screenPoint) const;
    void ShowOutline(bool visible);
    void MoveOutline(const ScreenRect& outline);
    void InvalidateOutline();
    void Answer();

    win::MemoryDC frozen_;
    win::Bitmap frozenBitmap_;
    HGDIOBJ frozenOriginal_ = nullptr;
    std::vector<HWND> windowGrid_;  // columns first, see GridCell
    GridShape grid_;
    HWND lastWindow_ = nullptr;
    POINT lastPointer_{-1, -1};
    bool outlineShownOnce_ = false, outlineVisible_ = false;
    ScreenRect outline_;
    long twipsPerPixelX_ = 15, twipsPerPixelY_ = 15;
    ScreenRect screen_;  // the virtual screen
    bool unloaded_ = false;
    Picked picked_;
    HWND target_ = nullptr;
};

}  // namespace velkaro
