// The preview editor's layout arithmetic (twips), apart from the window that applies it.
#include "editor/editor_layout.h"
#include "text/text.h"

#include <algorithm>
#include <cmath>

namespace velkaro::editor {

// std::nearbyint rounds in the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 gives 2 and 3.5 gives 4.
long Round(double v) { return static_cast<long>(std::nearbyint(v)); }

// Each side is raised on its own, so 9000 x 12000 becomes 10800 x 12000.
Size MinimumWindowSize(Size w) {
    if (w.height < kMinHeight) w.height = kMinHeight;
    if (w.width < kMinWidth) w.width = kMinWidth;
    return w;
}

ScrollLayout LayoutScrollBars(const ScrollLayoutInput& in) {
    ScrollLayout out;
    // The viewport is the client area less 1900 twips across and 1800 down; both bars are placed
    // against its right and bottom edges.
    out.viewport = {in.inner.width - 1900, in.inner.height - 1800};

    ScrollBarLayout& v = out.vertical;
    // Canvas height beyond the window height less 2850 twips, in 10-twip units; a horizontal bar
    // that was visible takes its height off too. Canvas 9000 in a 9150 window without it: (9000 -
    // 6300) / 10 = 270, so the bar shows.
    v.max = in.hscVisibleBefore ? Round((in.canvas.height - (in.window.height - in.hscHeight - 2850)) / 10.0)
                                : Round((in.canvas.height - (in.window.height - 2850)) / 10.0);
    v.visible = v.max > 0;
    v.left = kViewportLeft + out.viewport.width;
    v.top = kViewportTop;
    v.length = out.viewport.height;

    ScrollBarLayout& h = out.horizontal;
    // Needs the vertical bar's visibility from above, which narrows the viewport by its width; the
    // handle size is added to the canvas width. Canvas 6400 in an 8000 viewport: -1720 / 10 rounds
    // to -172, so no bar.
    h.max = v.visible ? Round((in.canvas.width + kHandleSize - (out.viewport.width - in.vscWidth)) / 10.0)
                      : Round((in.canvas.width + kHandleSize - out.viewport.width) / 10.0);
    h.visible = h.max > 0;
    h.left = kViewportLeft;
    h.top = kViewportTop + out.viewport.height;
    h.length = out.viewport.width;

    // With both bars the vertical one gets its maximum and length again; its visibility stays.
    if (h.visible) {
        v.max = Round((in.canvas.height - (in.window.height - in.hscHeight - 2000)) / 10.0);
        // The bar is shortened by the horizontal bar's height plus 1290 twips.
        v.length = in.inner.height - 860 - in.hscHeight - 430;
    }
    out.corner = v.visible && h.visible;
    return out;
}

HandlePositions PlaceSizeHandles(long left, long top, long width, long height) {
    HandlePositions p;
    // Right handle at the vertical middle, bottom handle at the horizontal middle, corner from
    // both: a 6400 x 6000 canvas at 0,0 gives 6400,3000; 3200,6000; 6400,6000.
    p.x[0] = left + width, p.y[0] = top + height / 2;
    p.x[1] = left + width / 2, p.y[1] = top + height;
    p.x[2] = p.x[0], p.y[2] = p.y[1];
    return p;
}

std::wstring SizeLabel(long w, long h, double tppX, double tppY) {
    // Twips to pixels, rounded, less 2 for the border: 9630 twips at 15 twips per pixel gives 642
    // - 2 = 640.
    const long pw = Round(static_cast<double>(w) / tppX) - 2, ph = Round(static_cast<double>(h) / tppY) - 2;
    return TxFill(TextId::EdSize, {std::to_wstring(pw), std::to_wstring(ph)});
}

BottomBarLayout LayoutBottomBar(Size inner, bool dpi96) {
    constexpr long kHeight96 = 795, kHeightOther = 636, kRightWidth = 4000, kRightWiderOther = 320;
    constexpr long kLabelHeight = 225, kSizeLabelWidth = 4000;
    constexpr long kFileNameWidth = 1800, kFileNameHeight = 330, kFormatWidth = 900, kFormatDropHeight = 3000;
    constexpr long kDragWidth = 990, kDragHeight = 690;
    constexpr long kPaletteLeft = 825, kPaletteWidth = 4350, kPaletteHeight = 660;
    constexpr long kSliderWidth = 2700, kSliderHeight = 420, kShadowLabelWidth = 1500;
    // Rows of the right part, measured from the bottom of the window's inner area.
    constexpr long kLabelsUp = 750, kFieldsUp = 550, kDragBottomGap = 30, kRightPartInset = 100, kRowBottomGap = 15;

    BottomBarLayout l;
    l.top = inner.height - (dpi96 ? kHeight96 : kHeightOther);
    l.rightLeft = inner.width - kRightWidth - (dpi96 ? 0 : kRightWiderOther);
    // The label sits 20 twips above the bar's bottom row at 96 dpi, 210 twips otherwise.
    l.sizeLabel = {kViewportLeft, inner.height - kLabelHeight + (dpi96 ? 40 : -150) - 60, kSizeLabelWidth, kLabelHeight};
    const long fieldsLeft = l.rightLeft + kRightPartInset;
    l.fileNameLabel = {fieldsLeft, inner.height - kLabelsUp, kFileNameWidth, kLabelHeight};
    l.fileName = {fieldsLeft, inner.height - kFieldsUp, kFileNameWidth, kFileNameHeight};
    const long formatLeft = fieldsLeft + kFileNameWidth + 30;
    l.format = {formatLeft, inner.height - kFieldsUp, kFormatWidth, kFormatDropHeight};
    l.formatLabel = {formatLeft, inner.height - kLabelsUp, kFormatWidth, kLabelHeight};
    l.dragBox = {formatLeft + kFormatWidth + 80, inner.height - kDragHeight - kDragBottomGap, kDragWidth, kDragHeight};
    l.shadowPanelTop = l.top - kPaletteHeight;
    l.palette = {kPaletteLeft, l.shadowPanelTop, kPaletteWidth, kPaletteHeight};
    const long sliderLeft = kPaletteLeft + kPaletteWidth + 300;
    l.slider = {sliderLeft, l.shadowPanelTop + 200, kSliderWidth, kSliderHeight};
    l.shadowLabel = {sliderLeft + 90, l.shadowPanelTop, kShadowLabelWidth, kLabelHeight};
    // Left of the size label, level with it, and above the window's bottom edge.
    l.imageRowTop = std::min(l.sizeLabel.top + (kLabelHeight - kToolButtonHeight) / 2,
                             inner.height - kRowBottomGap - kToolButtonHeight);
    // At 96 dpi with an inner height of 9150 the label is centred at 8860, but the bottom limit is
    // 9150 - 15 - 315 = 8820, so 8820 wins.
    return l;
}

}  // namespace velkaro::editor
