// The object overlay of mode "Objekt".
//
// Load copies the screen and asks WindowFromPoint once for every 8 x 8 pixel cell while the
// overlay is still hidden, so the grid holds the windows as the user saw them. From then on
// the pointer only indexes the grid; the red outline is worked out again only when the window
// under the pointer changes, and only the strips of the old and the new outline are repainted.
// A press hides the outline at once, so a capture taken right after the pick never shows it.
#include "capture/frm_cbm.h"

#include <algorithm>
#include <utility>

#include "base/state.h"
#include "capture/monitors.h"
#include "text/text.h"
#include "win/picture.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {

namespace {
constexpr wchar_t kClassName[] = L"Velkaro.FrmCBM";
constexpr int kOutlineWidth = 3;
constexpr COLORREF kOutlineColour = RGB(255, 0, 0);

RECT ToRect(const ScreenRect& r) { return {r.Left, r.Top, r.Right, r.Bottom}; }
ScreenRect FromRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
}  // namespace

FrmCBM::~FrmCBM() {
    Destroy();
    if (frozen_ && frozenOriginal_) ::SelectObject(frozen_.get(), frozenOriginal_);
}

bool FrmCBM::Form_Load() {
    unloaded_ = false;
    // The overlay covers the virtual screen exactly, monitors left of or above the primary one
    // included. The process is DPI aware, so its pixels are the screen's device pixels on
    // monitors of every scaling, and so are the window rectangles it outlines.
    auto& monitors = App().Monitors;
    EnumerateMonitors(monitors);
    screen_ = VirtualScreenOf(MonitorRects(monitors));
    if (RectEmpty(screen_)) screen_ = {0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    const long width = RectWidth(screen_), height = RectHeight(screen_);

    // Made at its place and size at once: a window moved onto monitors of other scaling would
    // be told of a new scaling.
    RegisterClass({.name = kClassName, .style = 0});
    if (!hwnd_ && !Create(kClassName, {.title = Tx(TextId::OverlayObjekt), .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                       .x = static_cast<int>(screen_.Left), .y = static_cast<int>(screen_.Top),
                                       .width = static_cast<int>(width), .height = static_cast<int>(height)})) {
        Unload();
        return false;
    }
    outlineVisible_ = false;
    win::DoEvents();

    // The frozen screen, copied while the overlay is hidden.
    {
        win::WindowDC screen(nullptr);
        frozen_ = win::CreateMemoryDC(screen);
        frozenBitmap_.reset(::CreateCompatibleBitmap(screen, std::max(width, 1L), std::max(height, 1L)));
        if (frozen_ && frozenBitmap_) {
            frozenOriginal_ = ::SelectObject(frozen_.get(), frozenBitmap_.get());
            win::BitBltInBands(frozen_.get(), 0, 0, width, height, screen, screen_.Left, screen_.Top,
                               SRCCOPY | CAPTUREBLT);
        }
    }
    ::SetWindowPos(hwnd_, HWND_TOPMOST, screen_.Left, screen_.Top, width, height, SWP_NOACTIVATE);

    twipsPerPixelX_ = win::TwipsPerPixelX();
    twipsPerPixelY_ = win::TwipsPerPixelY();
    grid_ = GridOver(screen_);
    windowGrid_.assign(grid_.Cells(), nullptr);
    for (long i = 0; i < grid_.columns; ++i)
        for (long j = 0; j < grid_.rows; ++j) {
            const ScreenPoint at = GridSample(screen_, i, j);
            windowGrid_[static_cast<size_t>(i) * static_cast<size_t>(grid_.rows) + static_cast<size_t>(j)] =
                ::WindowFromPoint({at.x, at.y});
        }
    return true;
}

void FrmCBM::ShowTopmost() {
    if (!hwnd_) return;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
}

void FrmCBM::Answer() {
    if (Picked picked = std::exchange(picked_, nullptr)) picked(target_);
}

void FrmCBM::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Answer();
    Destroy();
}

void FrmCBM::OnDestroy() {
    if (unloaded_) return;
    unloaded_ = true;
    Answer();
}

HWND FrmCBM::WindowAt(POINT p) const {
    const auto cell = GridCellAt(grid_, screen_, {p.x, p.y});
    return cell && *cell < windowGrid_.size() ? windowGrid_[*cell] : nullptr;
}

// --- the outline ------------------------------------------------------------------------------

void FrmCBM::InvalidateOutline() {
    if (!hwnd_ || RectEmpty(outline_)) return;
    // Only the border strips: the inside shows the frozen screen either way.
    const ScreenRect& o = outline_;
    const RECT strips[] = {{o.Left, o.Top, o.Right, o.Top + kOutlineWidth},
                           {o.Left, o.Bottom - kOutlineWidth, o.Right, o.Bottom},
                           {o.Left, o.Top, o.Left + kOutlineWidth, o.Bottom},
                           {o.Right - kOutlineWidth, o.Top, o.Right, o.Bottom}};
    for (const RECT& s : strips) ::InvalidateRect(hwnd_, &s, FALSE);
}

void FrmCBM::ShowOutline(bool visible) {
    if (visible == outlineVisible_) return;
    InvalidateOutline();
    outlineVisible_ = visible;
    if (hwnd_) ::UpdateWindow(hwnd_);
}

void FrmCBM::MoveOutline(const ScreenRect& outline) {
    InvalidateOutline();
    outline_ = outline;
    outlineVisible_ = true;
    InvalidateOutline();
    if (hwnd_) ::UpdateWindow(hwnd_);
}

bool FrmCBM::OnPaint(HDC dc) {
    RECT r{};
    ::GetClipBox(dc, &r);
    if (frozen_) ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, frozen_.get(), r.left, r.top, SRCCOPY);
    if (outlineVisible_ && !RectEmpty(outline_)) {
        // A 3-pixel border inside the outlined rectangle, so it stays visible at the screen's edges.
        win::Brush red(::CreateSolidBrush(kOutlineColour));
        RECT outer = ToRect(outline_);
        for (int i = 0; i < kOutlineWidth && outer.right > outer.left && outer.bottom > outer.top; ++i) {
            ::FrameRect(dc, &outer, red.get());
            ::InflateRect(&outer, -1, -1);
        }
    }
    return true;
}

// --- input ------------------------------------------------------------------------------------

bool FrmCBM::OnMouseMove(int, int, int x, int y) {
    if (x == lastPointer_.x && y == lastPointer_.y) return true;
    lastPointer_ = {x, y};
    POINT p{};
    ::GetCursorPos(&p);
    const HWND hw = WindowAt(p);
    if (hw != lastWindow_) {
        lastWindow_ = hw;
        RECT r{};
        if (hw) ::GetWindowRect(hw, &r);
        std::vector<ScreenRect> ancestors;
        for (HWND a = hw ? ::GetParent(hw) : nullptr; a; a = ::GetParent(a)) {
            RECT q{};
            ::GetWindowRect(a, &q);
            ancestors.push_back(FromRect(q));
        }
        MoveOutline(OnOverlay(ObjectOutline(FromRect(r), ancestors, twipsPerPixelX_, twipsPerPixelY_, screen_), screen_));
    }
    if (!outlineShownOnce_) {
        ShowOutline(true);
        outlineShownOnce_ = true;
    }
    return true;
}

bool FrmCBM::OnMouseDown(int, int, int, int) {
    ShowOutline(false);
    return true;
}

bool FrmCBM::OnMouseUp(int, int, int, int) {
    ShowOutline(false);
    POINT p{};
    ::GetCursorPos(&p);
    if (const auto cell = GridCellAt(grid_, screen_, {p.x, p.y}); cell && *cell < windowGrid_.size()) {
        target_ = windowGrid_[*cell];
        ::SetFocus(target_);
    }
    Unload();
    return true;
}

bool FrmCBM::OnKeyDown(int vk, int) {
    if (vk != VK_ESCAPE) return false;
    Unload();
    return true;
}

}  // namespace velkaro
