// The editor's layout arithmetic in twips at 15 twips per pixel.
#include <gtest/gtest.h>

#include <iterator>
#include <utility>

#include "editor/editor_layout.h"

namespace velkaro::editor {
namespace {

// At least 10800 x 9150 with the fifteen rows of today's tool bar, taller by each further row.
TEST(EditorLayout, WindowSnapsBackToItsMinimumSize) {
    const long minHeight = 9150 + (kToolGridRows - 15) * kToolRowPitch;
    EXPECT_EQ(kMinHeight, minHeight);
    EXPECT_EQ(MinimumWindowSize({9000, 5000}), (Size{10800, minHeight}));
    EXPECT_EQ(MinimumWindowSize({12105, 5000}), (Size{12105, minHeight}));
    EXPECT_EQ(MinimumWindowSize({10799, minHeight}), (Size{10800, minHeight}));
    EXPECT_EQ(MinimumWindowSize({20000, 15000}), (Size{20000, 15000}));
}

TEST(EditorLayout, ScrollBarMaxima) {
    // Design window 12105 x 9750 with an inner area of 11985 x 9315 and bars 255 twips thick.
    const Size window{12105, 9750}, inner{11985, 9315};
    struct Case {
        Size canvas;
        bool hscBefore;
        bool vVisible;
        long vMax;
        bool hVisible;
        long hMax;
    } cases[] = {
        // A small picture: no bars; -356.5 rounds to the even -356.
        {{6400, 6000}, false, false, -90, false, -356},
        // Tall only: vertical max rnd((9000 - 6900) / 10) = 210.
        {{6400, 9000}, false, true, 210, false, -331},
        // Wide only: horizontal max rnd(203.5) = 204; the vertical maximum is computed again: rnd(-149.5) = -150.
        {{12000, 6000}, false, false, -150, true, 204},
        // Both: the vertical bar computed again with the 2000 constant: rnd((9000 - (9750 - 255 - 2000)) / 10) = 150.5 -> 150.
        {{12000, 9000}, true, true, 150, true, 229},
    };
    for (const Case& c : cases) {
        const ScrollLayout l = LayoutScrollBars({window, inner, c.canvas, 255, 255, c.hscBefore});
        EXPECT_EQ(l.viewport, (Size{10085, 7515}));
        EXPECT_EQ(l.vertical.visible, c.vVisible) << c.canvas.width << "x" << c.canvas.height;
        EXPECT_EQ(l.vertical.max, c.vMax) << c.canvas.width << "x" << c.canvas.height;
        EXPECT_EQ(l.horizontal.visible, c.hVisible) << c.canvas.width << "x" << c.canvas.height;
        EXPECT_EQ(l.horizontal.max, c.hMax) << c.canvas.width << "x" << c.canvas.height;
        EXPECT_EQ(l.corner, c.vVisible && c.hVisible);
    }
}

// No two tool buttons or delivery buttons overlap, and the tool bar's panel ends above the
// option panels under it.
TEST(EditorLayout, ButtonRowsDoNotOverlap) {
    EXPECT_GE(ToolRowTop(0), kToolPanelTop);
    for (int row = 1; row < kToolGridRows; ++row)
        EXPECT_GE(ToolRowTop(row), ToolRowTop(row - 1) + kToolButtonHeight + 15) << "row " << row;
    EXPECT_LE(ToolRowTop(kToolGridRows - 1) + kToolButtonHeight, kToolPanelBottom);
    EXPECT_LT(kToolPanelBottom, kOptionPanelsTop);
    // The rows stand where they always stood (the fifteenth at 4680), and the option panels as
    // far under the last row as they always did (at 5040 under fifteen rows).
    EXPECT_EQ(ToolRowTop(0), 60);
    EXPECT_EQ(ToolRowTop(14), 4680);
    EXPECT_EQ(kOptionPanelsTop - ToolRowTop(kToolGridRows - 1), 5040 - 4680);
    EXPECT_GE(kToolColumnLefts[1], kToolColumnLefts[0] + kToolButtonWidth);
    EXPECT_LE(kToolColumnLefts[1] + kToolButtonWidth, kViewportLeft);
    for (int i = 1; i < kDeliveryButtons; ++i)
        EXPECT_GE(kButtonTops[i], kButtonTops[i - 1] + kActionButtonHeight) << "button " << i;
}

TEST(EditorLayout, SizeLabelAndHandles) {
    // 640 x 480 pixels plus the two border pixels each way.
    EXPECT_EQ(SizeLabel(642 * 15, 482 * 15, 15, 15), L"Breite/Höhe: 640 X 480 Pixel");
    EXPECT_EQ(SizeLabel(3 * 15, 3 * 15, 15, 15), L"Breite/Höhe: 1 X 1 Pixel");
    const HandlePositions p = PlaceSizeHandles(-150, 0, 6000, 3001);
    EXPECT_EQ(p.x[0], 5850);
    EXPECT_EQ(p.y[0], 1500);
    EXPECT_EQ(p.x[1], 2850);
    EXPECT_EQ(p.y[1], 3001);
    EXPECT_EQ(p.x[2], 5850);
    EXPECT_EQ(p.y[2], 3001);
}

// The bottom bar of the design window (and the picture's own buttons at its left end) (inner area 11985 x 9315) at 96 dpi and at another
// resolution, where the bar is lower and its right part wider.
TEST(EditorLayout, BottomBar) {
    struct Case {
        bool dpi96;
        BottomBarLayout want;
    } cases[] = {
        {true,
         {.top = 8520, .rightLeft = 7985, .sizeLabel = {825, 9070, 4000, 225}, .fileNameLabel = {8085, 8565, 1800, 225},
          .fileName = {8085, 8765, 1800, 330}, .formatLabel = {9915, 8565, 900, 225}, .format = {9915, 8765, 900, 3000},
          .dragBox = {10895, 8595, 990, 690}, .palette = {825, 7860, 4350, 660}, .slider = {5475, 8060, 2700, 420},
          .shadowLabel = {5565, 7860, 1500, 225}, .shadowPanelTop = 7860, .imageRowTop = 8985}},
        {false,
         {.top = 8679, .rightLeft = 7665, .sizeLabel = {825, 8880, 4000, 225}, .fileNameLabel = {7765, 8565, 1800, 225},
          .fileName = {7765, 8765, 1800, 330}, .formatLabel = {9595, 8565, 900, 225}, .format = {9595, 8765, 900, 3000},
          .dragBox = {10575, 8595, 990, 690}, .palette = {825, 8019, 4350, 660}, .slider = {5475, 8219, 2700, 420},
          .shadowLabel = {5565, 8019, 1500, 225}, .shadowPanelTop = 8019, .imageRowTop = 8835}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi96 ? "96 dpi" : "other dpi");
        const BottomBarLayout l = LayoutBottomBar({11985, 9315}, c.dpi96);
        EXPECT_EQ(l.top, c.want.top);
        EXPECT_EQ(l.rightLeft, c.want.rightLeft);
        EXPECT_EQ(l.shadowPanelTop, c.want.shadowPanelTop);
        // The picture's buttons: level with the size label where the window's edge leaves room.
        EXPECT_EQ(l.imageRowTop, c.want.imageRowTop);
        const std::pair<const char*, TwipsBox BottomBarLayout::*> boxes[] = {
            {"size label", &BottomBarLayout::sizeLabel}, {"file name label", &BottomBarLayout::fileNameLabel},
            {"file name", &BottomBarLayout::fileName},   {"format label", &BottomBarLayout::formatLabel},
            {"format", &BottomBarLayout::format},        {"drag box", &BottomBarLayout::dragBox},
            {"palette", &BottomBarLayout::palette},      {"slider", &BottomBarLayout::slider},
            {"shadow label", &BottomBarLayout::shadowLabel}};
        for (const auto& [name, box] : boxes) {
            const TwipsBox& got = l.*box;
            const TwipsBox& want = c.want.*box;
            EXPECT_EQ(got, want) << name << ": " << got.left << "," << got.top << " " << got.width << "x" << got.height;
        }
    }
}

}  // namespace
}  // namespace velkaro::editor
