// The selection overlay of mode "Auswahl".
//
// At load the whole virtual screen is copied once (the frozen screen, kept at full device
// resolution) and dimmed once into the clean buffer. Every frame starts from the clean buffer
// in the back buffer, gets the crosshair, the magnifier, the dragged selection, the help box
// and the circle drawn over it, and is then copied onto the window, so the window never shows
// a half-built frame.
//
// A frame costs what changed, not what the screen measures: the tracking timer and the input
// handlers draw only when the state differs from the frame on show, and then only inside the
// areas ChangedAreas names (old and new places of the parts that changed), clipped, presenting
// just those areas; the drawing itself is SelectionRenderer's (selection_renderer.h).
#include "capture/frm_selection.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <utility>

#include "capture/capture.h"
#include "capture/monitors.h"
#include "text/text.h"

namespace velkaro {

namespace {

constexpr wchar_t kClassName[] = L"Velkaro.FrmSelection";
constexpr BYTE kDimAlpha = 180;  // the frozen screen at 180/255 of its brightness (scale 1)

// The pixels of a picture that is a 32-bit DIB section of width x height with its top row first
// (as every screen copy is), or null for any other picture.
const uint32_t* TopDownPixels(const win::Picture& picture, long width, long height) {
    if (!picture.DibRowsTopDown()) return nullptr;
    const win::DibPixels dib = win::DibPixelsOf(picture.Handle());
    if (!dib.bits || dib.bitCount != 32 || dib.width != width || dib.height != height || dib.stride != width * 4)
        return nullptr;
    return static_cast<const uint32_t*>(dib.bits);
}

}  // namespace

// --- the form ---------------------------------------------------------------------------------

FrmSelection::FrmSelection(Selected selected)
    : tmrMouseMove_([this] { tmrMouseMove_Timer(); }), selected_(std::move(selected)) {}

FrmSelection::~FrmSelection() {
    tmrMouseMove_.Stop();
    Destroy();
    FreeAll();
}

bool FrmSelection::Form_Load(HWND owner, win::Picture screen) {
    unloaded_ = false;
    const ScreenGeometry geometry = ComputeScreenBounds(false);
    const ScreenBounds& b = geometry.Bounds;
    scale_ = geometry.DpiScale > 0 ? geometry.DpiScale : 1.0;
    // The window covers the bounding box of all monitors. In a DPI-aware process (scale 1) that
    // is the virtual screen in device pixels, and every overlay pixel is one pixel of the frozen
    // screen, on a monitor of any scaling. It is made at its place and size at once: a window
    // moved onto monitors of other scaling would be told of a new scaling.
    placement_ = PlaceSelectionOverlay(b, scale_);
    sw_ = RectWidth(placement_.window);
    sh_ = RectHeight(placement_.window);
    RegisterClass({.name = kClassName, .style = 0, .cursor = ::LoadCursorW(nullptr, IDC_CROSS)});
    if (!hwnd_ && !Create(kClassName, {.title = Tx(TextId::OverlayAuswahl), .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                       .x = static_cast<int>(placement_.window.Left),
                                       .y = static_cast<int>(placement_.window.Top), .width = static_cast<int>(sw_),
                                       .height = static_cast<int>(sh_), .parent = owner})) {
        Unload();
        return false;
    }
    magnifierOn_ = true;
    screenPicture_ = screen.Empty() ? CaptureVirtualScreen() : std::move(screen);
    dragging_ = pressed_ = false;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, placement_.window.Left, placement_.window.Top, sw_, sh_, SWP_NOACTIVATE);

    dcPic_ = win::CreateMemoryDC();
    if (dcPic_ && !screenPicture_.Empty()) dcPicOriginal_ = ::SelectObject(dcPic_.get(), screenPicture_.Handle());
    if (!cleanBuffer_.Create(sw_, sh_)) cleanBuffer_.Free();
    if (!backBuffer_.Create(sw_, sh_)) backBuffer_.Free();

    // The frozen screen into the clean buffer: dimmed at scale 1, reduced to the logical size
    // with halftone filtering above it. Computed once; every frame starts from it.
    backHoldsClean_ = false;
    if (cleanBuffer_ && dcPic_) {
        if (scale_ <= 1) {
            const size_t n = static_cast<size_t>(sw_) * static_cast<size_t>(sh_);
            // A copy of the screen is read where it lies, and the back buffer is filled with the
            // clean frame in the same pass: the first frame then only draws its parts over it.
            if (const uint32_t* frozen = TopDownPixels(screenPicture_, sw_, sh_)) {
                DimPixels(frozen, n, kDimAlpha, cleanBuffer_.bits(), backBuffer_ ? backBuffer_.bits() : nullptr);
                backHoldsClean_ = static_cast<bool>(backBuffer_);
            } else {
                ::BitBlt(cleanBuffer_.dc(), 0, 0, sw_, sh_, dcPic_.get(), 0, 0, SRCCOPY);
                ::GdiFlush();
                DimPixels(cleanBuffer_.bits(), n, kDimAlpha, cleanBuffer_.bits());
            }
        } else {
            ::SetStretchBltMode(cleanBuffer_.dc(), HALFTONE);
            ::SetBrushOrgEx(cleanBuffer_.dc(), 0, 0, nullptr);
            ::StretchBlt(cleanBuffer_.dc(), 0, 0, sw_, sh_, dcPic_.get(), 0, 0, b.Width, b.Height, SRCCOPY);
        }
    }

    renderer_.Prepare(Dpi(), win::EnsureGdiplus(), FramePicturePath);

    zoom_ = 1;
    shown_.reset();
    lastKeyPoll_ = ::GetTickCount() - kKeyPollMs;
    TrackPointer();
    Render();
    tmrMouseMove_.Start(1);
    // The first frame reaches the window with its first paint, right after it is shown.
    onScreen_ = true;
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
    return true;
}

// Spread over monitors of different scaling, the overlay keeps the device pixels it was given
// when the system counts it to another monitor's scaling; only its texts take the new DPI.
void FrmSelection::OnDpiChanged(int dpi, const RECT&) {
    renderer_.SetDpi(dpi);
}

void FrmSelection::FreeAll() {
    backHoldsClean_ = onScreen_ = false;
    backBuffer_.Free();
    cleanBuffer_.Free();
    if (dcPic_ && dcPicOriginal_) ::SelectObject(dcPic_.get(), dcPicOriginal_);
    dcPicOriginal_ = nullptr;
    dcPic_.reset();
    screenPicture_ = {};
    renderer_.Free();
    shown_.reset();
}

void FrmSelection::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    tmrMouseMove_.Stop();
    if (hwnd_ && ::GetCapture() == hwnd_) ::ReleaseCapture();
    FreeAll();
    Answer();
    Destroy();
}

void FrmSelection::OnDestroy() {
    // Closed from outside (the program ending): the same steps, and the run stops waiting.
    if (unloaded_) return;
    unloaded_ = true;
    tmrMouseMove_.Stop();
    FreeAll();
    Answer();
}

void FrmSelection::Answer() {
    if (Selected selected = std::exchange(selected_, nullptr)) selected(std::exchange(selection_, std::nullopt));
}

// --- tracking and drawing -----------------------------------------------------------------------

SelectionFrame FrmSelection::State() const {
    return {.sw = sw_, .sh = sh_, .scale = scale_, .x = cursorX_, .y = cursorY_, .dragging = dragging_,
            .pressX = pressX_, .pressY = pressY_, .magnifierOn = magnifierOn_, .helpOn = helpOn_, .zoom = zoom_};
}

void FrmSelection::TrackPointer() {
    POINT p{};
    if (!::GetCursorPos(&p)) return;
    const ScreenPoint at = OverlayPoint(placement_, {p.x, p.y});
    cursorX_ = at.x;
    cursorY_ = at.y;
}

void FrmSelection::tmrMouseMove_Timer() {
    // The keys are polled at the pace of the program's keyboard watcher, not at every tick: a
    // key is held far longer than that, and each poll is a trip into the system that a frame
    // after a pointer move would otherwise wait for.
    const DWORD now = ::GetTickCount();
    if (now - lastKeyPoll_ >= kKeyPollMs) {
        lastKeyPoll_ = now;
        PollKeys();
    }
    if (unloaded_) return;
    TrackPointer();
    Render();
}

void FrmSelection::Render() {
    if (!hwnd_ || !backBuffer_ || !cleanBuffer_) return;
    const SelectionFrame now = State();
    const std::vector<ScreenRect> areas =
        !shown_ && backHoldsClean_ ? FrameAreas(now) : ChangedAreas(shown_, now);
    if (areas.empty()) return;
    DrawFrame(backBuffer_, areas);
    shown_ = now;
    backHoldsClean_ = false;
    ++frames_;
    if (!onScreen_) return;  // painted whole when shown
    win::WindowDC window(hwnd_);
    for (const ScreenRect& a : areas)
        ::BitBlt(window, a.Left, a.Top, RectWidth(a), RectHeight(a), backBuffer_.dc(), a.Left, a.Top, SRCCOPY);
}

void FrmSelection::RenderFullFrame(OffscreenBuffer& target) const {
    if (!cleanBuffer_) return;
    DrawFrame(target, {{0, 0, sw_, sh_}});
}

bool FrmSelection::OnPaint(HDC dc) {
    RECT r{};
    ::GetClipBox(dc, &r);
    if (backBuffer_)
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backBuffer_.dc(), r.left, r.top, SRCCOPY);
    else
        ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
    return true;
}

// --- input ------------------------------------------------------------------------------------

bool FrmSelection::OnMouseDown(int, int, int x, int y) {
    pressX_ = x;
    pressY_ = y;
    TrackPointer();
    dragging_ = pressed_ = true;
    ::SetCapture(hwnd_);
    Render();
    return true;
}

bool FrmSelection::OnMouseMove(int, int, int, int) {
    // Only a press on the overlay starts a drag: a button held since before the overlay opened
    // belongs to something else.
    TrackPointer();
    Render();
    return true;
}

bool FrmSelection::OnMouseUp(int, int, int x, int y) {
    // A release without a press on the overlay (a button held while it opened) selects nothing.
    if (!pressed_) return true;
    dragging_ = pressed_ = false;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    // The release's own position: the tracking timer may not have seen the last move yet.
    cursorX_ = x;
    cursorY_ = y;
    const ScreenRect selection = DraggedRect({pressX_, pressY_}, {cursorX_, cursorY_});
    // A click without a drag selects nothing: the run ends as after Escape.
    if (!RectEmpty(selection)) selection_ = CutSelection(selection);
    Unload();
    return true;
}

std::optional<ScreenPart> FrmSelection::CutSelection(const ScreenRect& selection) const {
    if (!dcPic_) return std::nullopt;
    const int w = static_cast<int>(RectWidth(selection)), h = static_cast<int>(RectHeight(selection));
    const ScreenRect source = ToDevicePixels(selection, scale_);
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC target = win::CreateMemoryDC();
    if (!bitmap || !target) return std::nullopt;
    {
        win::SelectScope select(target.get(), bitmap.get());
        HDC dc = target.get();
        if (RectWidth(source) == w && RectHeight(source) == h) {
            ::BitBlt(dc, 0, 0, w, h, dcPic_.get(), source.Left, source.Top, SRCCOPY);  // an exact copy
        } else {
            const int old = ::SetStretchBltMode(dc, HALFTONE);
            ::SetBrushOrgEx(dc, 0, 0, nullptr);
            ::StretchBlt(dc, 0, 0, w, h, dcPic_.get(), source.Left, source.Top, RectWidth(source),
                         RectHeight(source), SRCCOPY);
            ::SetStretchBltMode(dc, old);
        }
    }
    return ScreenPart{win::Picture::FromBitmap(std::move(bitmap)),
                      {static_cast<LONG>(placement_.window.Left + selection.Left),
                       static_cast<LONG>(placement_.window.Top + selection.Top)}};
}

namespace {
constexpr int kOverlayKeys[] = {'L', 'H', VK_ESCAPE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
int KeyIndex(int vk) {
    for (size_t i = 0; i < std::size(kOverlayKeys); ++i)
        if (kOverlayKeys[i] == vk) return static_cast<int>(i);
    return -1;
}
}  // namespace

void FrmSelection::PollKeys() {
    for (size_t i = 0; i < std::size(kOverlayKeys) && !unloaded_; ++i) {
        if (::GetAsyncKeyState(kOverlayKeys[i]) < 0) {
            keyDown_[i] = true;
        } else if (keyDown_[i]) {
            keyDown_[i] = false;
            KeyReleased(kOverlayKeys[i]);
        }
    }
}

bool FrmSelection::OnKeyDown(int vk, int) {
    const int i = KeyIndex(vk);
    if (i < 0) return false;
    keyDown_[static_cast<size_t>(i)] = true;
    return true;
}

bool FrmSelection::OnKeyUp(int vk, int) {
    const int i = KeyIndex(vk);
    if (i < 0) return false;
    // Acted on once, by whichever of this message and the tracking timer sees the release first.
    if (keyDown_[static_cast<size_t>(i)]) {
        keyDown_[static_cast<size_t>(i)] = false;
        KeyReleased(vk);
    }
    return true;
}

void FrmSelection::KeyReleased(int vk) {
    POINT p{};
    switch (vk) {
    case 'L':
        magnifierOn_ = !magnifierOn_;
        break;
    case 'H':
        helpOn_ = !helpOn_;
        break;
    case VK_ESCAPE:
        tmrMouseMove_.Stop();
        Unload();
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        ::GetCursorPos(&p);
        ::SetCursorPos(p.x + (vk == VK_RIGHT) - (vk == VK_LEFT), p.y + (vk == VK_DOWN) - (vk == VK_UP));
        TrackPointer();
        break;
    default:
        return;
    }
    Render();
}

void FrmSelection::MouseWheel(int, int rotation, int, int) {
    zoom_ = ZoomAfterWheel(zoom_, rotation);
    Render();
}

LRESULT FrmSelection::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEWHEEL) {
        MouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace velkaro
