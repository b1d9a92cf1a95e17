// FrmSelection: the full-screen overlay of the capture mode "Auswahl". It freezes the whole
// virtual screen, shows it dimmed with a red crosshair, a magnifier beside the pointer and an
// optional help box (drawn by selection_renderer.h), lets the user drag out a rectangle, and on
// release answers with that part of the frozen screen. Escape closes it without a result.
#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "capture/controller.h"
#include "capture/overlay_geometry.h"
#include "capture/overlay_pixels.h"
#include "capture/selection_renderer.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

class FrmSelection : public win::Window {
public:
    // The answer: the part of the frozen screen dragged out, at its logical size, with its place
    // on the screen, or nothing when the overlay closes without one (Escape, a click without a
    // drag, destroyed from outside, not loaded). Called once.
    using Selected = SelectionMade;
    explicit FrmSelection(Selected selected = {});
    ~FrmSelection() override;

    // Freezes the screen (the copy given, or a copy of its own), prepares the buffers, draws the
    // first frame and shows the overlay, owned by `owner`. False when the window cannot be made
    // (the overlay is then unloaded).
    bool Form_Load(HWND owner, win::Picture screen = {});
    // Stops tracking, frees the buffers, answers and closes the window.
    void Unload();
    // A wheel turn of `rotation` units (120 a notch) changes the magnifier zoom by one a notch.
    void MouseWheel(int mouseKeys, int rotation, int xPos, int yPos);

    // A picture file for the magnifier's frame in place of the program's own (a resource), set
    // before loading; a file that cannot be read leaves the panel without a frame.
    std::wstring FramePicturePath;

    // Draws the pictures every overlay shows alike (magnifier frame, circle, help box) ahead of
    // the first overlay, so that it opens as quickly as every later one.
    static void PrepareFixedPictures() { SelectionRenderer::PrepareFixedPictures(); }

    // One tick of pointer tracking: a frame is drawn only when something changed.
    void tmrMouseMove_Timer();

    // --- for tests and the frame benchmark ------------------------------------------------
    long FramesRendered() const { return frames_; }
    int Zoom() const { return zoom_; }
    bool MagnifierOn() const { return magnifierOn_; }
    bool HelpOn() const { return helpOn_; }
    bool Dragging() const { return dragging_; }
    ScreenPoint Cursor() const { return {cursorX_, cursorY_}; }
    // The frame as it stands in the back buffer (what the window shows).
    const OffscreenBuffer& BackBuffer() const { return backBuffer_; }
    // The current state drawn from scratch, the whole surface at once, into `target`.
    void RenderFullFrame(OffscreenBuffer& target) const;
    // The dimmed frozen screen every frame starts from.
    const OffscreenBuffer& CleanBuffer() const { return cleanBuffer_; }
    // The font of the overlay's texts.
    HFONT LabelFontHandle() const { return renderer_.LabelFontHandle(); }

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnKeyDown(int vk, int shift) override;
    bool OnKeyUp(int vk, int shift) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // The overlay covers the screens where it is; only its texts follow a new DPI.
    void OnDpiChanged(int dpi, const RECT&) override;

private:
    SelectionFrame State() const;
    // Reads the pointer's screen position into CursorX/CursorY (overlay pixels).
    void TrackPointer();
    // Draws what changed since the last frame and presents just those areas.
    void Render();
    void DrawFrame(const OffscreenBuffer& target, const std::vector<ScreenRect>& changed) const {
        renderer_.Draw(target, changed, State(), cleanBuffer_, dcPic_.get());
    }
    // The selected part of the frozen screen, stretched to the logical size when they differ.
    std::optional<ScreenPart> CutSelection(const ScreenRect& selection) const;
    void Answer();
    // The overlay's keys act at release, whether the overlay has the keyboard or not: a program
    // started by a polled hotkey may not be allowed to take the foreground.
    void PollKeys();
    void KeyReleased(int vk);
    void FreeAll();

    win::Picture screenPicture_;
    win::MemoryDC dcPic_;  // the frozen screen at full device resolution
    HGDIOBJ dcPicOriginal_ = nullptr;
    OffscreenBuffer cleanBuffer_, backBuffer_;
    SelectionRenderer renderer_;
    win::Timer tmrMouseMove_;

    double scale_ = 1.0;
    SelectionPlacement placement_;  // the window, and the screen position of overlay pixel (0, 0)
    long sw_ = 0, sh_ = 0;
    long cursorX_ = 0, cursorY_ = 0, pressX_ = 0, pressY_ = 0;
    bool dragging_ = false, pressed_ = false, magnifierOn_ = true, helpOn_ = false;
    int zoom_ = 0;
    std::array<bool, 7> keyDown_{};  // per entry of the overlay's key table
    static constexpr DWORD kKeyPollMs = 20;
    DWORD lastKeyPoll_ = 0;
    std::optional<SelectionFrame> shown_;  // what the back buffer holds
    long frames_ = 0;
    bool backHoldsClean_ = false;  // the back buffer holds the clean frame, nothing drawn yet
    bool onScreen_ = false;        // shown: frames are presented as they are drawn
    bool unloaded_ = false;
    Selected selected_;
    std::optional<ScreenPart> selection_;  // what the answer hands over
};

}  // namespace velkaro
