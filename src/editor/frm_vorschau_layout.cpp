// The editor window's layout: the controls placed for the window's size, the viewport with its
// scroll bars, the canvas's size handles and the painted panels behind the controls.
#include <windows.h>

#include <algorithm>
#include <optional>

#include "editor/editor_layout.h"
#include "editor/frm_vorschau.h"
#include "editor/frm_vorschau_parts.h"
#include "editor/tool_table.h"
#include "image/picture_header.h"
#include "../../res/editor_art_ids.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {

using namespace editor;
using namespace editor_window;

// Colours of the window: a blue ground from top to bottom, the panels' edge.
constexpr COLORREF kBackTop = RGB(64, 104, 170), kBackBottom = RGB(34, 64, 120);
constexpr COLORREF kPanelEdge = RGB(150, 162, 190);

}  // namespace

// --- layout ------------------------------------------------------------------------------------

void FrmVorschau::OnSize(int, int) { Form_Resize(); }

// Runs in two passes: a window smaller than MinimumWindowSize allows is first resized and the
// method stops, then the rerun places the bottom bar, the scroll viewport, the canvas with its
// handles and the delivery buttons for the client size.
void FrmVorschau::Form_Resize() {
    // Nothing is placed before the window exists.
    if (!hwnd_) return;
    RECT wr = WindowRect();
    const Size window{Tw(wr.right - wr.left), Tw(wr.bottom - wr.top)};
    // A minimized window is not forced to the minimum size, since its iconic size is not the one
    // the user chose.
    if (!::IsIconic(hwnd_)) {
        const Size min = MinimumWindowSize(window);
        // When the minimum differs from the current size, the window is resized to it in pixels
        // and the layout waits for the size message that follows.
        if (!(min == window)) {
            ::SetWindowPos(hwnd_, nullptr, 0, 0, Px(min.width), Px(min.height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;  // the new size comes back here
        }
    }
    const RECT cr = ClientRect();
    // All layout below works in twips; Place converts to pixels at the window's DPI.
    const Size inner{Tw(cr.right), Tw(cr.bottom)};

    // Bottom bar, size label, file name, format, drag box, palette and slider.
    const BottomBarLayout bottom = LayoutBottomBar(inner, Dpi() == win::kDefaultDpi);
    Place(LSize, bottom.sizeLabel);
    Place(LFilename, bottom.fileNameLabel);
    Place(tFileName, bottom.fileName);
    Place(coFormat, bottom.format);
    Place(LFormat, bottom.formatLabel);
    Place(PicDrag.hwnd(), bottom.dragBox);
    Place(PicColors.hwnd(), bottom.palette);
    Place(sldShadowInt, bottom.slider);
    Place(LSchatten, bottom.shadowLabel);
    // The picture's button row hangs from the bottom bar, so it moves with the client height.
    PlaceImageRow();
    // The drag box may have a new size, so its thumbnail is stretched again.
    RefreshThumbnail();

    if (!::IsIconic(hwnd_)) {
        const long hscH = Tw(Metric(SM_CYHSCROLL)), vscW = Tw(Metric(SM_CXVSCROLL));
        // The last field tells the layout whether the horizontal bar shows now; it is false while
        // that bar does not exist yet.
        const ScrollLayout l = LayoutScrollBars({window, inner, {CanvasOuterWidth(), CanvasOuterHeight()}, hscH, vscW,
                                                 hscPaint && ::IsWindowVisible(hscPaint) != FALSE});
        Place(PicScroll.hwnd(), kViewportLeft, kViewportTop, l.viewport.width, l.viewport.height);
        auto bar = [&](HWND h, const ScrollBarLayout& b, bool vertical) {
            if (b.visible) {
                // Only the range and page are set; with page 0 the range runs from 0 to b.max
                // scroll units.
                SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
                si.nMin = 0;
                si.nMax = static_cast<int>(b.max);
                si.nPage = 0;
                ::SetScrollInfo(h, SB_CTL, &si, TRUE);
                if (vertical) Place(h, b.left, b.top, vscW, b.length);
                else Place(h, b.left, b.top, b.length, hscH);
            } else {
                ::SetScrollPos(h, SB_CTL, 0, FALSE);
            }
            ::ShowWindow(h, b.visible ? SW_SHOWNA : SW_HIDE);
        };
        // A hidden bar is set back to 0, so the canvas offset worked out below returns to the
        // viewport's origin on that axis.
        bar(vscPaint, l.vertical, true);
        bar(hscPaint, l.horizontal, false);
        // The corner box fills the square where the vertical bar's left and the horizontal bar's
        // top meet, and shows only when layout asks for it.
        if (l.corner) Place(fraScroll, l.vertical.left, l.horizontal.top, vscW, hscH);
        ::ShowWindow(fraScroll, l.corner ? SW_SHOWNA : SW_HIDE);
        // A bar whose value lies beyond its new maximum has moved the canvas with it.
        canvasLeft_ = -kScrollUnit * ::GetScrollPos(hscPaint, SB_CTL);
        // For example, a vertical bar at 3 puts the canvas top at -3 * kScrollUnit twips, above
        // the viewport's top.
        canvasTop_ = -kScrollUnit * ::GetScrollPos(vscPaint, SB_CTL);
        PlaceCanvas();
        // The handles follow the canvas, so they are placed after it.
        AdjustPaintResizeBox();
    }

    RECT rc{};
    ::GetClientRect(btnOpen.hwnd(), &rc);
    // The open button's own width decides where the action column starts, so the column follows
    // the button's size at any DPI.
    const long left = ActionButtonLeft(inner.width, Tw(rc.right));
    const auto actions = DeliveryButtons();
    // Button i goes to kButtonTops[i]; DeliveryButtons and kButtonTops must agree in order.
    for (size_t i = 0; i < actions.size(); ++i)
        Place(actions[i]->hwnd(), left, kButtonTops[i], kActionButtonWidth, kActionButtonHeight);
    // The panels painted in OnPaint follow the controls' new places, so the whole client area is
    // painted again.
    Invalidate();
}

void FrmVorschau::OnDpiChanged(int dpi, const RECT& suggested) {
    MakeFonts();
    // Controls not yet made are skipped.
    for (HWND h : {LSize, LFilename, LFormat, LSchatten, tFileName, coFormat})
        if (h) ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
    for (int index = 0; index < kEditorToolCount; ++index)
        ShowPictureOn(optTools[index], IDB_EDITOR_TOOL_BASE + index);
    const auto actions = DeliveryButtons();
    for (size_t i = 0; i < actions.size(); ++i) ShowPictureOn(*actions[i], deliveryPictures_[i]);
    PlaceToolBar();
    PlaceOptionPanels();
    for (auto& handle : picPaintResize)
        if (handle.IsAlive()) ::MoveWindow(handle.hwnd(), 0, 0, Px(kHandleSize), Px(kHandleSize), FALSE);
    // The drag box takes its size from the design layout at default DPI, whatever the window's
    // size; Form_Resize places it.
    const BottomBarLayout design = LayoutBottomBar({kDesignWidth, kDesignHeight}, true);
    ::SetWindowPos(PicDrag.hwnd(), nullptr, 0, 0, Px(design.dragBox.width), Px(design.dragBox.height),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moving the window lays it out when its size changes; it is laid out again in case it does not.
    Window::OnDpiChanged(dpi, suggested);
    Form_Resize();
}

void FrmVorschau::PlaceCanvas() {
    // The canvas offsets are twips and may be negative while scrolled.
    if (picPaint_.IsAlive()) picPaint_.MoveTo(Px(canvasLeft_), Px(canvasTop_));
}

void FrmVorschau::AdjustPaintResizeBox() {
    // Handle 0 changes the width, 1 the height and 2 both, as HandleMove reads them; HWND_TOP
    // below keeps them above the canvas.
    const HandlePositions p = PlaceSizeHandles(canvasLeft_, canvasTop_, CanvasOuterWidth(), CanvasOuterHeight());
    for (int i = 0; i < 3; ++i)
        if (picPaintResize[i].IsAlive())
            ::SetWindowPos(picPaintResize[i].hwnd(), HWND_TOP, Px(p.x[i]), Px(p.y[i]), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    const std::wstring text = SizeLabelText();
    // sizeChanged_ is set only when the size shown actually changes; HandleUp reads it to decide
    // on an undo slot.
    if (LSize && text != Text_(LSize)) {
        sizeChanged_ = true;
        ::SetWindowTextW(LSize, text.c_str());
    }
}

std::wstring FrmVorschau::Text_(HWND h) {
    wchar_t buffer[256] = L"";
    ::GetWindowTextW(h, buffer, 256);
    return buffer;
}

void FrmVorschau::OnScroll(HWND bar, int code) {
    const bool vertical = bar == vscPaint;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(bar, SB_CTL, &si);
    // Line and page steps differ by axis: 100 and 1000 vertically, 10 and 100 horizontally.
    const int small = vertical ? 100 : 10, large = vertical ? 1000 : 100;
    const std::optional<int> wanted = win::ScrollRequest(code, si, small, large);
    // No value for a code that asks for no move.
    if (!wanted) return;
    ScrollTo(vertical, std::clamp(*wanted, si.nMin, si.nMax));
}

// --- size handles -------------------------------------------------------------------------------

void FrmVorschau::HandleDown(int x, int y) {
    // The press point is the origin of every move until release.
    handleGrabX_ = x;
    handleGrabY_ = y;
    handleDragging_ = true;
    // Cleared so only a drag that changes the size label pushes an undo slot on release.
    sizeChanged_ = false;
}

void FrmVorschau::HandleMove(int index, int x, int y) {
    if (!handleDragging_) return;
    int w = picPaint_.PixelWidth(), h = picPaint_.PixelHeight();
    if (index == 0 || index == 2) {
        const int dx = x - handleGrabX_;
        // Keeps the picture at least 1 pixel wide: with w = 10, dx = -10 gives 2 > 2, false, and
        // the width stays 10.
        if (w + 2 + dx > 2) w += dx;
    }
    if (index == 1 || index == 2) {
        const int dy = y - handleGrabY_;
        if (h + 2 + dy > 2) h += dy;
    }
    // A move that changes nothing does no layout.
    if (w == picPaint_.PixelWidth() && h == picPaint_.PixelHeight()) return;
    // Adds the 2 border pixels back to get the canvas's outer size.
    SetCanvasOuterSize(Tw(w + 2), Tw(h + 2));
    AdjustPaintResizeBox();
    Form_Resize();
}

void FrmVorschau::HandleUp() {
    handleDragging_ = false;
    // One undo slot per drag, pushed only if the size changed.
    if (sizeChanged_) SetImageBuffer();
    sizeChanged_ = false;
}

void FrmVorschau::SetCanvasOuterSize(long widthTwips, long heightTwips) {
    // Outer twips minus the 2 border pixels give the picture size, never below 1 pixel.
    const int w = static_cast<int>(std::max(1L, Px(widthTwips) - 2L)), h = static_cast<int>(std::max(1L, Px(heightTwips) - 2L));
    // A size beyond the canvas's limit is refused like a bitmap that cannot be made.
    if (!FitsCanvas(static_cast<uint64_t>(w), static_cast<uint64_t>(h)) || !picPaint_.Resize(w, h)) {
        // The drag ends so further moves do not retry the failed size.
        handleDragging_ = false;
        ShowError(0, Tx(TextId::NoMemoryForPicture));
    }
}

bool FrmVorschau::OnPaint(HDC dc) {
    const RECT r = ClientRect();
    // Blue ground in bands from top to bottom.
    for (int y = 0; y < r.bottom; y += 4) {
        // Each band takes the colour at its top, t = y / height; at half height red is 64 + (34 -
        // 64) * 0.5 = 49.
        const double t = r.bottom ? static_cast<double>(y) / r.bottom : 0;
        auto mix = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t); };
        win::Brush band(::CreateSolidBrush(RGB(mix(GetRValue(kBackTop), GetRValue(kBackBottom)),
                                               mix(GetGValue(kBackTop), GetGValue(kBackBottom)),
                                               mix(GetBValue(kBackTop), GetBValue(kBackBottom)))));
        // The last band is cut at the client's bottom.
        RECT s{0, y, r.right, std::min<LONG>(y + 4, r.bottom)};
        ::FillRect(dc, &s, band.get());
    }
    win::Brush panel(::CreateSolidBrush(kPanel));
    win::Pen edge(::CreatePen(PS_SOLID, 1, kPanelEdge));
    win::SelectScope selPen(dc, edge.get());
    // Pen and brush stay selected for the panels below; the scopes put the old ones back at
    // return.
    win::SelectScope selBrush(dc, panel.get());
    const BottomBarLayout bottom = LayoutBottomBar({Tw(r.right), Tw(r.bottom)}, Dpi() == win::kDefaultDpi);
    // Tool bar, delivery column, bottom bar.
    ::RoundRect(dc, 0, Px(kToolPanelTop), Px(kViewportLeft) - 2, Px(kToolPanelBottom), 8, 8);
    RECT br{};
    ::GetWindowRect(btnOpen.hwnd(), &br);
    // The action panel starts from the open button's real place, turned from screen into client
    // coordinates.
    POINT p{br.left, br.top};
    ::ScreenToClient(hwnd_, &p);
    ::RoundRect(dc, p.x - Px(kActionPanelLeftMargin), Px(kButtonTops[0] - kActionPanelMargin), r.right - 2,
                Px(kButtonTops[kDeliveryButtons - 1] + kActionButtonHeight + kActionPanelMargin), 8, 8);
    ::Rectangle(dc, -1, Px(bottom.top), Px(bottom.rightLeft) + 1, r.bottom + 1);
    ::Rectangle(dc, Px(bottom.rightLeft), Px(bottom.top), r.right + 1, r.bottom + 1);
    // The shadow panel and the red frame around the drag box.
    RECT sr{};
    ::GetWindowRect(sldShadowInt, &sr);
    POINT sp{sr.left, sr.top};
    ::ScreenToClient(hwnd_, &sp);
    ::RoundRect(dc, sp.x - 6, Px(bottom.shadowPanelTop), sp.x + (sr.right - sr.left) + 6, Px(bottom.top) + 1, 8, 8);
    RECT dr{};
    ::GetWindowRect(PicDrag.hwnd(), &dr);
    POINT dp{dr.left, dr.top};
    ::ScreenToClient(hwnd_, &dp);
    win::Brush red(::CreateSolidBrush(RGB(255, 0, 0)));
    // The red frame lies 2 pixels outside the drag box on each side.
    RECT frame{dp.x - 2, dp.y - 2, dp.x + (dr.right - dr.left) + 2, dp.y + (dr.bottom - dr.top) + 2};
    ::FrameRect(dc, &frame, red.get());
    return true;
}

}  // namespace velkaro
