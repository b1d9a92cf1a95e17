// The editor's layout arithmetic in twips at 15 twips per pixel.
#include <gtest/gtest.h>

#include "editor/editor_layout.h"

namespace velkaro::editor {
namespace {

TEST(EditorLayout, WindowSnapsBackToItsMinimumSize) {
    EXPECT_EQ(MinimumWindowSize({9000, 5000}), (Size{10800, 9150}));
    EXPECT_EQ(MinimumWindowSize({12105, 5000}), (Size{12105, 9150}));
    EXPECT_EQ(MinimumWindowSize({10799, 9150}), (Size{10800, 9150}));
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

}  // namespace
}  // namespace velkaro::editor
