// The editor window's tool bar and option panels, the canvas input handed to the current tool,
// and the view (zoom and scrolling) that the zoom and pan tools work on. Where a tool bar button
// stands is in tool_index.h; what it is and does is in its tool's class (tool_table.h).
#include <exception>
#include <iterator>
#include <functional>
#include <optional>

#include "../../res/editor_art_ids.h"
#include "win/failure.h"
#include "editor/editor_layout.h"
#include "editor/frm_vorschau.h"
#include "editor/frm_vorschau_parts.h"
#include "editor/mod_general.h"
#include "editor/tool_geometry.h"
#include "editor/tool_table.h"
#include "image/mod_effect.h"

namespace velkaro {

using namespace editor;
using namespace editor_window;

// --- the tool bar ---------------------------------------------------------------------------------

void FrmVorschau::CreateToolBar() {
    // Row by row, left before right, then the picture's row: the order the buttons are made in
    // is their tab order.
    auto make = [this](int index) {
        const ToolDescriptor& tool = Describe(index);
        dcButton& b = optTools[index];
        b.Create({.parent = hwnd_, .style = 3, .backColor = kPanel, .checkBox = tool.checkable,
                  .toolTip = ToolTipText(tool)});
        if (tool.readerName != kNoText) b.SetAccessibleName(Tx(tool.readerName));
        ShowPictureOn(b, IDB_EDITOR_TOOL_BASE + index);
        b.SetRadioBehaviour(tool.checkable);  // one tool is the chosen one
        b.MouseDown = [this, index](int button, int, int, int) {
            if (button == win::kLeftButton) ToolButtonDown(index);
        };
        // Space presses the focused button as the left button does; the click follows on release.
        b.KeyDown = [this, index](int key, int shift) {
            if (key == VK_SPACE && shift == 0) ToolButtonDown(index);
        };
        b.Click = [this, index] { SelectToolButton(index); };
    };
    for (int index : kToolBar) make(index);
    for (int index : kPictureRow) make(index);
    for (int i : {kActionUndo, kActionRedo, kActionPaste, kActionCrop}) optTools[i].SetEnabled(false);
    optTools[kToolPen].SetValue(true);
    PlaceToolBar();
}

// A left press on a tool bar button. An action acts once on its click; the tool whose button
// looks pressed stays the one the canvas draws with.
void FrmVorschau::ToolButtonDown(int index) {
    if (!Describe(index).commitsFirst) return;
    picPaint_DblClick();
    if (Describe(index).checkable) currentTool_ = index;
}

// A press and click on the button of `index`, as the keyboard runs it; nothing while the
// button is disabled.
void FrmVorschau::PressToolButton(int index) {
    if (index < 0 || index >= kEditorToolCount || !optTools[index].Enabled()) return;
    ToolButtonDown(index);
    SelectToolButton(index);
}

// Each tool's button in its grid cell, at the window's DPI; the picture's own row follows the
// window's height (PlaceImageRow).
void FrmVorschau::PlaceToolBar() {
    for (int index : kToolBar) {
        const GridCell cell = CellOf(index);
        Place(optTools[index].hwnd(), kToolColumnLefts[cell.column], ToolRowTop(cell.row), kToolButtonWidth,
              kToolButtonHeight);
    }
    PlaceImageRow();
}

// The picture's own buttons at the foot of the tool bar's column, in the bottom bar.
void FrmVorschau::PlaceImageRow() {
    const RECT cr = ClientRect();
    const long top = LayoutBottomBar({Tw(cr.right), Tw(cr.bottom)}, Dpi() == win::kDefaultDpi).imageRowTop;
    for (int index : kPictureRow)
        Place(optTools[index].hwnd(), kToolColumnLefts[CellOf(index).column], top, kToolButtonWidth, kToolButtonHeight);
}

// The line widths under the tool bar; the fill-type and brush panels share the place below them,
// as no tool shows both.
void FrmVorschau::PlaceOptionPanels() {
    const int left = Px(kOptionPanelsLeft), top = Px(kOptionPanelsTop);
    const RECT dot = fraOptDot.WindowRect();
    const int below = top + static_cast<int>(dot.bottom - dot.top);
    ::SetWindowPos(fraOptDot.hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND panel : {fraOptFill.hwnd(), fraBrush.hwnd()})
        ::SetWindowPos(panel, nullptr, left, below, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

EditorTool* FrmVorschau::Tool(int index) const {
    return index >= 0 && index < kEditorToolCount ? tools_[index].get() : nullptr;
}

void FrmVorschau::picPaint_DblClick() {
    if (EditorTool* tool = Tool(currentTool_)) tool->Commit();
    for (auto& tool : tools_)
        if (tool) tool->CommitAlways();
}

void FrmVorschau::SelectTool(int index) {
    if (!Describe(index).checkable) return;
    for (dcButton& b : optTools)
        if (b.CheckBoxMode()) b.SetValue(false);
    currentTool_ = index;
    optTools[index].SetValue(true);
    ShowSwatches();
}

void FrmVorschau::SelectToolButton(int index) {
    const ToolDescriptor& button = Describe(index);
    if (!button.commitsFirst) {
        if (EditorTool* tool = Tool(index)) tool->Selected();
        return;
    }
    SelectTool(index);
    ShowOptionPanels();
    // Every action and every tool but those that keep the zoom return to 100 %, so drawing
    // always happens unzoomed.
    if (!button.keepsZoom) ResetZoom();
    if (EditorTool* tool = Tool(index)) tool->Selected();
    if (button.focusesCanvas) ::SetFocus(picPaint_.hwnd());
}

void FrmVorschau::EnableAction(int index, bool enabled) {
    if (index >= 0 && index < kEditorToolCount && !Describe(index).checkable) optTools[index].SetEnabled(enabled);
}

// --- canvas input: filtered (no picture, the first-press latch) and handed to the current tool ---

void FrmVorschau::CanvasMouseDown(int button, int shift, double x, double y) {
    if (picPaint_.GetPicture().Empty()) return;
    ::SetFocus(picPaint_.hwnd());
    if (button == win::kLeftButton) canvasLatched_ = true;
    try {
        if (EditorTool* tool = Tool(currentTool_)) tool->OnMouseDown(button, shift, x, y);
    } catch (...) {
        ShowError(4);
    }
}

// Moves and releases reach the tool after the first left press; a failure is shown.
void FrmVorschau::ToLatchedTool(const std::function<void(EditorTool& tool)>& call) {
    if (!canvasLatched_) return;
    try {
        if (EditorTool* tool = Tool(currentTool_)) call(*tool);
    } catch (const std::exception& e) {
        ShowError(0, ExceptionText(e));
    }
}

void FrmVorschau::CanvasMouseMove(int buttons, int shift, double x, double y) {
    ToLatchedTool([&](EditorTool& tool) { tool.OnMouseMove(buttons, shift, x, y); });
}

void FrmVorschau::CanvasMouseUp(int button, int shift, double x, double y) {
    ToLatchedTool([&](EditorTool& tool) { tool.OnMouseUp(button, shift, x, y); });
}

void FrmVorschau::CanvasKeyUp(int key, int shift) {
    if (key == VK_RETURN) picPaint_DblClick();
    if (EditorTool* tool = Tool(currentTool_)) tool->OnKeyUp(key, shift);
}

// --- colours, messages, size --------------------------------------------------------------------

// The own colour of the current tool, or null when it draws with the shared colours.
std::optional<COLORREF>* FrmVorschau::OwnColour(bool fore) {
    if (currentTool_ < 0 || currentTool_ >= kEditorToolCount) return nullptr;
    std::optional<COLORREF>& own = (fore ? ownFore_ : ownFill_)[static_cast<size_t>(currentTool_)];
    return own ? &own : nullptr;
}

COLORREF FrmVorschau::ForeColor() const {
    const auto* own = const_cast<FrmVorschau*>(this)->OwnColour(true);
    return own ? **own : foreColor_;
}

COLORREF FrmVorschau::FillColor() const {
    const auto* own = const_cast<FrmVorschau*>(this)->OwnColour(false);
    return own ? **own : fillColor_;
}

void FrmVorschau::SetForeColor(COLORREF colour) {
    if (auto* own = OwnColour(true)) {
        *own = colour;
    } else {
        foreColor_ = colour;
        picPaint_.SetForeColor(colour);
    }
    ShowSwatches();
}

void FrmVorschau::SetFillColor(COLORREF colour) {
    if (auto* own = OwnColour(false)) *own = colour;
    else fillColor_ = colour;
    ShowSwatches();
}

void FrmVorschau::ShowSwatches() {
    if (PicColors.IsAlive()) PicColors.SetColours(ForeColor(), FillColor());
}

void FrmVorschau::ShowError(int code, const std::wstring& text) { ::velkaro::ShowError(code, text); }

void FrmVorschau::CanvasSizeChanged() {
    AdjustPaintResizeBox();
    Form_Resize();
}

// --- the palette and the option panels -----------------------------------------------------------

void FrmVorschau::CreateToolPanels() {
    const HWND me = hwnd_;
    PicColors.Create({.parent = me});
    ShowSwatches();
    PicColors.SwatchPressed = [this](int index, int button) { lblColor_MouseDown(index, button); };
    PicColors.SwatchDoubleClicked = [this](bool fore) { SwatchDblClick(fore); };
    // Under the tool bar; the fill-type and brush panels share the place below the line widths,
    // as no tool shows both.
    fraOptDot.Create({.parent = me});
    fraOptDot.SetValue(dotSize_);
    fraOptFill.Create({.parent = me});
    fraBrush.Create({.parent = me});
    PlaceOptionPanels();
    fraOptDot.Changed = [this](int dotSize) {
        EditorTool* tool = Tool(currentTool_);
        if (tool) tool->RedrawPreview();
        dotSize_ = dotSize;
        picPaint_.SetDrawWidth(dotSize_ + 1);
        if (tool) tool->RedrawPreview();
    };
    fraOptFill.Changed = [this](int fillType) { fillType_ = fillType; };
    fraBrush.Changed = [this](int shape) { brushShape_ = shape; };
    ShowOptionPanels();
    picImageEffect_.Create({.parent = me});
    picImageEffect_.SetScaleMode(win::kScalePixels);
}

void FrmVorschau::ShowOptionPanels() {
    const OptionPanels shown = Describe(currentTool_).panels;
    fraOptDot.Show(shown.lineWidth ? SW_SHOWNA : SW_HIDE);
    fraOptFill.Show(shown.fillType ? SW_SHOWNA : SW_HIDE);
    fraBrush.Show(shown.brush ? SW_SHOWNA : SW_HIDE);
}

// A palette swatch: the left button takes the foreground colour (the open preview is drawn again
// in it), the right button the fill colour.
void FrmVorschau::lblColor_MouseDown(int index, int button) {
    const COLORREF c = kPaletteColours[index];
    if (button == win::kLeftButton) ChangeForeColor(c);
    else if (button == win::kRightButton) SetFillColor(c);
}

void FrmVorschau::ChangeForeColor(COLORREF colour) {
    EditorTool* tool = Tool(currentTool_);
    if (tool) tool->RedrawPreview();
    SetForeColor(colour);
    if (tool) tool->RedrawPreview();
}

// A cancelled colour dialog keeps the colour the swatch had.
void FrmVorschau::SwatchDblClick(bool fore) {
    const std::optional<COLORREF> chosen = ChooseEditorColour(hwnd_);
    if (!chosen) return;
    if (fore) ChangeForeColor(*chosen);
    else SetFillColor(*chosen);
}

// --- the view: zoom and scrolling ----------------------------------------------------------------

void FrmVorschau::ShowSizeHandles(bool shown) {
    for (auto& handle : picPaintResize) {
        if (shown) handle.Show(SW_SHOWNA);
        else handle.Hide();
    }
}

void FrmVorschau::ResetZoom() {
    if (zoom_ == 1.0f) return;
    zoom_ = 1.0f;
    picPaint_.SetPicture(unzoomed_);
    AdjustPaintResizeBox();
    Form_Resize();
    ShowSizeHandles(true);
}

void FrmVorschau::ZoomTo(float zoom, long targetX, long targetY) {
    zoom_ = zoom;
    ApplyZoom(targetX, targetY);
}

void FrmVorschau::ApplyZoom(long targetX, long targetY) {
    if (zoom_ == 1.0f) {
        // Zoomed out again step by step: the 100 % image itself, and the canvas can be resized.
        picPaint_.SetPicture(unzoomed_);
        AdjustPaintResizeBox();
        Form_Resize();
        ShowSizeHandles(true);
        ::SetFocus(picPaint_.hwnd());
        return;
    }
    ShowSizeHandles(false);  // no resizing while zoomed
    picPaint_.SetPicture(unzoomed_);
    EffectEditor effect{.ScaleX = zoom_, .ScaleY = zoom_,
                        .AdjustPaintResizeBox = [this] { AdjustPaintResizeBox(); },
                        .ReportError = [this](const std::wstring& text) { ShowError(0, text); }};
    PictureEffect(kEffectStretch, picPaint_, picImageEffect_, effect);
    // The stretched image becomes the canvas's picture, so the canvas takes further clicks.
    picPaint_.SetPicture(picPaint_.GetImage());
    Form_Resize();

    const RECT wr = WindowRect(), cr = ClientRect();
    const bool hVisible = ::IsWindowVisible(hscPaint) != FALSE, vVisible = ::IsWindowVisible(vscPaint) != FALSE;
    const long vscW = Tw(Metric(SM_CXVSCROLL)), hscH = Tw(Metric(SM_CYHSCROLL));
    auto maximum = [](HWND bar) {
        int lo = 0, hi = 0;
        ::GetScrollRange(bar, SB_CTL, &lo, &hi);
        return hi;
    };
    if (hVisible) {
        const long b = Rnd(Tw(wr.right - wr.left) - kZoomViewMarginX - (vVisible ? vscW : 0));
        ScrollTo(false, ScrollValueFor(targetX, CanvasOuterWidth(), b, maximum(hscPaint)));
    }
    if (vVisible) {
        const long c = Rnd(Tw(cr.bottom) - kZoomViewMarginY - (hVisible ? hscH : 0));
        ScrollTo(true, ScrollValueFor(targetY, CanvasOuterHeight(), c, maximum(vscPaint)));
    }
    ::SetFocus(picPaint_.hwnd());
}

std::optional<EditorView::ScrollRange> FrmVorschau::ScrollBarRange(bool vertical) const {
    HWND bar = vertical ? vscPaint : hscPaint;
    if (!::IsWindowVisible(bar)) return std::nullopt;
    ScrollRange range;
    ::GetScrollRange(bar, SB_CTL, &range.minimum, &range.maximum);
    return range;
}

void FrmVorschau::ScrollTo(bool vertical, int value) {
    ::SetScrollPos(vertical ? vscPaint : hscPaint, SB_CTL, value, TRUE);
    if (vertical) canvasTop_ = -kScrollUnit * value;
    else canvasLeft_ = -kScrollUnit * value;
    PlaceCanvas();
    AdjustPaintResizeBox();
}

}  // namespace velkaro
