// The preview editor's layout rules in twips: the minimum window size, the viewport and its
// two scroll bars, the column of action buttons, the size handles and the size label.
// Portable, so the arithmetic is tested without a window.
#pragma once

#include <string>

#include "editor/tool_index.h"

namespace velkaro::editor {

// Design values (twips).
inline constexpr long kDesignWidth = 12105, kDesignHeight = 9750;
inline constexpr long kToolButtonWidth = 375, kToolButtonHeight = 315;
inline constexpr long kToolRowPitch = kToolButtonHeight + 15;  // from one row of the tool bar to the next
// The window snaps back to at least 10800 x 9150; a tool bar of more than fifteen rows makes it
// taller by the further rows, so the option panels under the tool bar stay above the bottom bar.
inline constexpr long kMinWidth = 10800, kMinHeightLast = 2800;
inline constexpr long kMinHeight = 9150 + (kToolGridRows > 15 ? (kToolGridRows - 15) * kToolRowPitch : 0);
inline constexpr long kViewportLeft = 825, kViewportTop = 45;
inline constexpr long kHandleSize = 120;
inline constexpr long kScrollUnit = 10;  // twips per scroll-bar unit
// The canvas's outer size before any picture.
inline constexpr long kFirstCanvasWidth = 6400, kFirstCanvasHeight = 6000;
// What a zoom click subtracts from the window's outer width and inner height to get the view
// it centres its target in.
inline constexpr long kZoomViewMarginX = 855, kZoomViewMarginY = 860;
// The room the drop shadow needs beyond the picture as loaded, each way.
inline constexpr long kShadowRoom = 180;
// The delivery column's buttons, top to bottom: open, save, Word, clipboard, output folder,
// e-mail, default application, pin; cancel and OK at their long-standing places, the pin in
// the gap above them; print below them.
inline constexpr int kDeliveryButtons = 11;
inline constexpr long kButtonTops[kDeliveryButtons] = {435, 1065, 1695, 2325, 2955, 3585, 4215, 4845, 5505, 6135, 6765};
inline constexpr int kOkButton = 9;  // OK's place in the column

// The tool bar: the button size, the left edges of its two columns and the tops of its rows
// (the rows of tool_index.h), 15 twips apart. Fifteen rows end where thirteen taller ones
// did, so the option panels below keep their place and fit above the bottom bar at the minimum
// window size; a further row moves them down by a row's height (and the minimum size with them).
inline constexpr long kToolColumnLefts[kToolColumns] = {30, 435};
constexpr long ToolRowTop(int row) { return 60 + row * kToolRowPitch; }
// The tool bar's panel: from just below the window's top to a margin under the last row.
inline constexpr long kToolPanelTop = 15, kToolPanelBottom = ToolRowTop(kToolGridRows - 1) + kToolButtonHeight + 15;
// The option panels (line width, then fill type or brush) under the tool bar's panel.
inline constexpr long kOptionPanelsLeft = kToolColumnLefts[0] + 30, kOptionPanelsTop = kToolPanelBottom + 30;

// The delivery column: the button size and the panel's margin around the buttons.
inline constexpr long kActionButtonWidth = 630, kActionButtonHeight = 585;
inline constexpr long kActionPanelMargin = 90, kActionPanelLeftMargin = 60;

// rnd: nearest whole number, halves to even.
long Round(double v);

struct Size {
    long width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
// The window snaps back to at least 10800 x 9150.
Size MinimumWindowSize(Size window);

struct ScrollLayoutInput {
    Size window;        // outer size
    Size inner;         // client size
    Size canvas;        // outer size of the canvas (image + border)
    long hscHeight = 0;  // height of the horizontal bar
    long vscWidth = 0;   // width of the vertical bar
    bool hscVisibleBefore = false;  // the horizontal bar's visibility when the layout starts
};

struct ScrollBarLayout {
    bool visible = false;
    long max = 0;
    long left = 0, top = 0, length = 0;  // position and the length along the bar
};

struct ScrollLayout {
    Size viewport;
    ScrollBarLayout vertical, horizontal;
    bool corner = false;  // the square between the bars
};
ScrollLayout LayoutScrollBars(const ScrollLayoutInput& in);

// Left edge of the action buttons.
inline long ActionButtonLeft(long innerWidth, long buttonWidth) { return innerWidth - buttonWidth - 100; }

// A control's place in twips.
struct TwipsBox {
    long left = 0, top = 0, width = 0, height = 0;
    bool operator==(const TwipsBox&) const = default;
};

// The bottom bar under the viewport and the panel above its left part. At 96 dpi the bar is
// 795 twips high, else 636, and its right part (file name, format, drag box) is 320 twips
// wider.
struct BottomBarLayout {
    long top = 0;        // the bar's top edge
    long rightLeft = 0;  // left edge of the bar's right part
    TwipsBox sizeLabel, fileNameLabel, fileName, formatLabel, format, dragBox;
    TwipsBox palette, slider, shadowLabel;  // the panel above the bar
    long shadowPanelTop = 0;                // the top of the panel around the slider
    long imageRowTop = 0;  // the picture's own buttons at the foot of the tool bar's column
};
BottomBarLayout LayoutBottomBar(Size inner, bool dpi96);

// Top-left corners of the three size handles (right edge, bottom edge, corner), canvas in twips.
struct HandlePositions {
    long x[3] = {}, y[3] = {};
};
HandlePositions PlaceSizeHandles(long canvasLeft, long canvasTop, long canvasWidth, long canvasHeight);

// "Breite/Höhe: 640 X 480 Pixel" from the canvas's outer size in twips.
std::wstring SizeLabel(long outerWidthTwips, long outerHeightTwips, double twipsPerPixelX, double twipsPerPixelY);

}  // namespace velkaro::editor
