// The tool bar's grid and the drawing tools' geometry: constrained ends, arrow heads, spray and brush stamps, the panel and palette
// hit rules, curve handles, zoom steps and scroll values.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <set>
#include <utility>

#include "editor/tool_geometry.h"
#include "editor/tool_index.h"

namespace velkaro::editor {
namespace {

TEST(ToolGeometry, ConstrainEndByModifierState) {
    struct Case {
        const char* name;
        Pt start;
        double x, y;
        int shift;
        bool allowAxis;
        Pt want;
    } cases[] = {
        {"Shift: square at the smaller distance", {10, 10}, 50, 30, 1, false, {30, 30}},
        {"Shift: taller drag keeps x", {10, 10}, 30, 60, 1, false, {30, 30}},
        {"Shift: up and left", {100, 100}, 40, 70, 1, false, {70, 70}},
        {"Shift: down and left on a tall drag", {100, 100}, 80, 200, 1, true, {80, 120}},
        {"Shift: equal distances are a diagonal", {0, 0}, 25, -25, 1, true, {25, -25}},
        {"Ctrl with a line: horizontal", {10, 10}, 50, 30, 2, true, {50, 10}},
        {"Ctrl with a line: vertical", {10, 10}, 20, 50, 2, true, {10, 50}},
        {"Ctrl with a rectangle: no effect", {10, 10}, 50, 30, 2, false, {50, 30}},
        {"Shift and Ctrl: nothing", {10, 10}, 50, 30, 3, true, {50, 30}},
        {"Alt: nothing", {10, 10}, 50, 30, 4, true, {50, 30}},
        {"no modifier rounds halves to even", {0, 0}, 2.5, 3.5, 0, true, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ConstrainEnd(c.start, c.x, c.y, c.shift, c.allowAxis), c.want);
    }
}

TEST(ToolGeometry, ArrowHeadEnds) {
    struct Case {
        Pt tail, tip;
        ArrowHead want;
    } cases[] = {
        {{0, 0}, {100, 0}, {{93, -7}, {93, 7}}},
        {{50, 100}, {50, 0}, {{43, 7}, {57, 7}}},
        {{100, 0}, {0, 0}, {{7, 7}, {7, -7}}},       // pointing left
        {{50, 0}, {50, 100}, {{57, 93}, {43, 93}}},   // pointing down
        {{0, 0}, {100, 100}, {{100, 90}, {90, 100}}}, // diagonal: strokes parallel to the axes
        {{5, 5}, {5, 5}, {{5, 5}, {5, 5}}},           // no direction, no head
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tail.x << "," << c.tail.y << " -> " << c.tip.x << "," << c.tip.y);
        EXPECT_EQ(ArrowHeadFor(c.tail, c.tip), c.want);
    }
    // Every stroke of a real arrow is 10 pixels long, give or take the rounding.
    for (int deg = 0; deg < 360; deg += 7) {
        const Pt tip{Rnd(200 + 80 * std::cos(deg * 3.14159265358979 / 180)), Rnd(200 + 80 * std::sin(deg * 3.14159265358979 / 180))};
        const ArrowHead h = ArrowHeadFor({200, 200}, tip);
        for (Pt e : {h.p, h.q}) EXPECT_NEAR(std::hypot(e.x - tip.x, e.y - tip.y), 10, 1.0) << deg;
    }
}

TEST(ToolGeometry, SprayForPenWidthFiveFillsItsSquare) {
    std::mt19937 random(12345);
    EXPECT_EQ(SprayDotCount(20), 100);
    EXPECT_EQ(SprayDotCount(4), 4);
    EXPECT_EQ(SprayDotCount(6), 9);
    const auto dots = SprayDots(100, 60, 4 * 5, random);
    ASSERT_EQ(dots.size(), 100u);
    std::set<std::pair<long, long>> distinct;
    for (Pt d : dots) {
        // X - 10 + 20 r with r in [0, 1), rounded.
        EXPECT_GE(d.x, 90);
        EXPECT_LE(d.x, 110);
        EXPECT_GE(d.y, 50);
        EXPECT_LE(d.y, 70);
        distinct.insert({d.x, d.y});
    }
    EXPECT_GT(distinct.size(), 60u) << "dots are scattered, not piled up";
}

TEST(ToolGeometry, BrushStamps) {
    // Shape 4 at width 3: arms of 9 pixels each way.
    BrushStamp plus = StampFor(4, 50, 40, 3);
    ASSERT_EQ(plus.kind, BrushStamp::Lines);
    ASSERT_EQ(plus.lines.size(), 2u);
    EXPECT_EQ(plus.lines[0][0], (Pt{41, 40}));
    EXPECT_EQ(plus.lines[0][1], (Pt{59, 40}));
    EXPECT_EQ(plus.lines[1][0], (Pt{50, 31}));
    EXPECT_EQ(plus.lines[1][1], (Pt{50, 49}));

    struct Case {
        int shape;
        BrushStamp::Kind kind;
        size_t lines;
    } cases[] = {
        {0, BrushStamp::FilledSquare, 0}, {1, BrushStamp::FilledCircle, 0}, {2, BrushStamp::SquareOutline, 0},
        {3, BrushStamp::CircleOutline, 0}, {5, BrushStamp::Lines, 2}, {6, BrushStamp::Lines, 1},
        {7, BrushStamp::Lines, 1}, {8, BrushStamp::Lines, 1}, {9, BrushStamp::Lines, 1},
        {10, BrushStamp::None, 0}, {-1, BrushStamp::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const BrushStamp s = StampFor(c.shape, 20, 20, 2);
        EXPECT_EQ(s.kind, c.kind);
        EXPECT_EQ(s.lines.size(), c.lines);
        EXPECT_EQ(s.box, (PixelBox{14, 14, 26, 26}));
    }
    // The slash runs from bottom left to top right, the backslash the other way.
    EXPECT_EQ(StampFor(6, 20, 20, 1).lines[0][0], (Pt{17, 23}));
    EXPECT_EQ(StampFor(7, 20, 20, 1).lines[0][0], (Pt{17, 17}));
}

TEST(ToolGeometry, SpecialFillSquare) {
    EXPECT_EQ(SpecialFillBox(10, 10, 4), (PixelBox{6, 6, 14, 14}));
    EXPECT_EQ(SpecialFillBox(0, 0, 0), (PixelBox{0, 0, 0, 0}));
    EXPECT_EQ(SpecialFillBox(-4, -4, 4), (PixelBox{-8, -8, 0, 0}));  // touches the corner pixel
    EXPECT_FALSE(SpecialFillBox(-5, 3, 4));
    EXPECT_FALSE(SpecialFillBox(3, -8, 7));
}

TEST(ToolGeometry, LineWidthPanelHits) {
    struct Case {
        int x, y;
        std::optional<LineWidthChoice> want;
    } cases[] = {
        {75, 150, LineWidthChoice{0, 75, 150}},   {324, 399, LineWidthChoice{0, 75, 150}},
        {325, 150, LineWidthChoice{1, 325, 150}}, {100, 400, LineWidthChoice{2, 75, 400}},
        {400, 500, LineWidthChoice{3, 325, 400}}, {80, 650, LineWidthChoice{4, 75, 650}},
        {574, 899, LineWidthChoice{5, 325, 650}}, {75, 900, LineWidthChoice{6, 75, 900}},
        {574, 1149, LineWidthChoice{7, 325, 900}},
        {74, 300, std::nullopt},  {575, 300, std::nullopt}, {200, 149, std::nullopt}, {200, 1150, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(LineWidthHit(c.x, c.y), c.want);
    }
    EXPECT_EQ(LineWidthMarker(4), (LineWidthChoice{4, 75, 650}));  // the start state's marker
}

TEST(ToolGeometry, FillTypePanelHits) {
    struct Case {
        int y;
        std::optional<FillTypeChoice> want;
    } cases[] = {
        {125, FillTypeChoice{0, 150}}, {424, FillTypeChoice{0, 150}}, {425, std::nullopt}, {449, std::nullopt},
        {450, FillTypeChoice{1, 465}}, {749, FillTypeChoice{1, 465}}, {760, std::nullopt},
        {775, FillTypeChoice{2, 780}}, {1074, FillTypeChoice{2, 780}}, {1075, std::nullopt}, {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        EXPECT_EQ(FillTypeHit(c.y), c.want);
    }
}

TEST(ToolGeometry, PaletteColoursAndHits) {
    EXPECT_EQ(kPaletteColours[5], 0x0000FFu);   // FF0000: red in the low byte
    EXPECT_EQ(kPaletteColours[13], 0xFF0000u);  // 0000FF: blue
    EXPECT_EQ(kPaletteColours[25], 0x0080FFu);  // FF8000: orange
    EXPECT_EQ(kPaletteColours[17], 0xC0FFFFu);  // FFFFC0
    struct Case {
        int x, y;
        std::optional<int> want;
    } cases[] = {
        {690, 60, 0}, {944, 314, 0}, {690, 330, 1}, {960, 60, 2}, {3915, 60, 24}, {4169, 584, 25},
        {945, 60, std::nullopt},  // gap between columns
        {700, 320, std::nullopt}, // gap between rows
        {689, 60, std::nullopt}, {4170, 330, std::nullopt}, {700, 585, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(PaletteHit(c.x, c.y), c.want);
    }
    // The two swatches at the left: the foreground lies over the fill swatch, neither over the palette.
    EXPECT_EQ(SwatchAt(100, 100), SwatchHit::Fore);
    EXPECT_EQ(SwatchAt(300, 300), SwatchHit::Fore);
    EXPECT_EQ(SwatchAt(500, 500), SwatchHit::Fill);
    EXPECT_EQ(SwatchAt(30, 500), SwatchHit::None);
    EXPECT_LE(kFillSwatch.left + kFillSwatch.width, PaletteSwatchRect(0).left);
}

// The tool bar as it looks: 15 rows of two buttons (a new tool goes after them) and the
// picture's own row under the grid, each button in exactly one cell.
TEST(ToolBar, GridOfTheButtons) {
    const int grid[15][2] = {{0, 15}, {1, 3},   {4, 2},   {10, 14}, {5, 9},   {6, 11},  {7, 12}, {8, 23},
                             {16, 13}, {20, 17}, {22, 21}, {24, 25}, {26, 27}, {28, 29}, {18, 19}};
    static_assert(kImageRow == kToolGridRows);
    for (int row = 0; row < 15; ++row)
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(::testing::Message() << "row " << row << " column " << column);
            EXPECT_EQ(CellOf(grid[row][column]), (GridCell{row, column}));
            EXPECT_EQ(ToolAt({row, column}), grid[row][column]);
        }
    EXPECT_EQ(CellOf(kActionRotate), (GridCell{kImageRow, 0}));
    EXPECT_EQ(CellOf(kActionResize), (GridCell{kImageRow, 1}));
    EXPECT_EQ(ToolAt({kImageRow, 0}), kActionRotate);
    EXPECT_EQ(ToolAt({kImageRow, 1}), kActionResize);
    // Outside the bar: no tool, no cell.
    EXPECT_EQ(CellOf(-1), GridCell{});
    EXPECT_EQ(CellOf(kEditorToolCount), GridCell{});
    EXPECT_EQ(ToolAt({kImageRow + 1, 0}), -1);
    EXPECT_EQ(ToolAt({0, 2}), -1);
}

// The line-width panel sets the pixelation's blocks and the highlighter's band; its first
// choice gives 12 pixel blocks. The band covers the pixels within half its width of the
// stroke's segment, ends rounded, and its box holds every pixel it covers.
TEST(ToolGeometry, CoveringBlocksAndTheHighlighterBand) {
    const std::pair<int, int> blocks[] = {{-3, 4}, {0, 4}, {1, 6}, {4, 12}, {6, 20}, {7, 24}, {12, 24}};
    for (const auto& [dot, size] : blocks) EXPECT_EQ(PixelateBlockSize(dot), size) << dot;
    const std::pair<int, int> widths[] = {{-1, 4}, {0, 4}, {4, 20}, {7, 32}, {9, 32}};
    for (const auto& [dot, width] : widths) EXPECT_EQ(HighlighterWidth(dot), width) << dot;

    struct Case {
        long x, y;
        Pt a, b;
        int width;
        bool covered;
    } cases[] = {
        {20, 20, {10, 10}, {30, 10}, 20, true},   // exactly half the width from the side
        {20, 21, {10, 10}, {30, 10}, 20, false},
        {0, 10, {10, 10}, {30, 10}, 20, true},    // the round end, straight on
        {-1, 10, {10, 10}, {30, 10}, 20, false},
        {36, 18, {10, 10}, {30, 10}, 20, true},   // 6 and 8 past the end: 10 away
        {37, 18, {10, 10}, {30, 10}, 20, false},
        {7, 5, {5, 5}, {5, 5}, 4, true},          // a dab is a disc
        {6, 6, {5, 5}, {5, 5}, 4, true},
        {7, 6, {5, 5}, {5, 5}, 4, false},
        {10, 0, {0, 0}, {20, 20}, 15, true},      // 7.07 from the diagonal
        {11, 0, {0, 0}, {20, 20}, 15, false},     // 7.78
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y << " width " << c.width);
        EXPECT_EQ(HighlighterCovers(c.x, c.y, c.a, c.b, c.width), c.covered);
    }
    const std::array<Pt, 2> segments[] = {{Pt{10, 10}, Pt{30, 10}}, {Pt{40, 5}, Pt{3, 33}}, {Pt{7, 7}, Pt{7, 7}}};
    for (int width : {3, 4, 20}) {
        for (const auto& s : segments) {
            const PixelBox box = HighlighterPieceBox(s[0], s[1], width);
            int covered = 0;
            for (long y = -40; y < 80; ++y)
                for (long x = -40; x < 80; ++x) {
                    if (!HighlighterCovers(x, y, s[0], s[1], width)) continue;
                    ++covered;
                    EXPECT_TRUE(x >= box.left && x <= box.right && y >= box.top && y <= box.bottom) << x << "," << y;
                }
            EXPECT_GT(covered, 0);
        }
    }
}

TEST(ToolGeometry, CurveHandlesOfANewCurve) {
    const auto handles = CurveHandlesAt(200, 150);
    EXPECT_EQ(handles[0], (Pt{150, 100}));
    EXPECT_EQ(handles[1], (Pt{250, 100}));
    EXPECT_EQ(handles[2], (Pt{150, 200}));
    EXPECT_EQ(handles[3], (Pt{250, 200}));
    // The centre of a 7-pixel handle: 153.5 and 253.5, halves to even.
    EXPECT_EQ(CurvePoint(handles[0]), (Pt{154, 104}));
    EXPECT_EQ(CurvePoint(handles[3]), (Pt{254, 204}));
    EXPECT_EQ(CurvePoint({151, 101}), (Pt{154, 104}));  // 154.5 -> 154
}

TEST(ToolGeometry, ZoomStepsUpToTheLimit) {
    // A canvas of 15000 twips each way.
    const float want[] = {1.25f, 1.5625f, 1.953125f, 2.44140625f, 3.0517578125f};
    float zoom = 1;
    for (float w : want) {
        auto next = ZoomIn(zoom, 15000, 15000);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next, w);
        zoom = *next;
    }
    EXPECT_FALSE(ZoomIn(zoom, 15000, 15000)) << "15000 x 3.05 x 1.25 x 2 is about 114441";
    EXPECT_FALSE(ZoomIn(1, 100, 40001)) << "the height alone refuses";
    EXPECT_TRUE(ZoomIn(1, 40000, 40000)) << "exactly the limit is allowed";
    EXPECT_EQ(ZoomOut(1), 0.8f);
    EXPECT_EQ(ZoomOut(ZoomIn(1, 10, 10).value()), 1.0f);

    EXPECT_EQ(ZoomTarget(100, 40, true, 15, 15), (Pt{1875, 750}));
    EXPECT_EQ(ZoomTarget(100, 40, false, 15, 15), (Pt{1200, 480}));
}

TEST(ToolGeometry, ScrollValues) {
    struct Case {
        long target, canvas, view;
        int maximum, want;
    } cases[] = {
        {30000, 60000, 20000, 4000, 2000},  // centre of the canvas: the middle value
        {10000, 60000, 20000, 4000, 0},     // target already in the first view
        {60000, 60000, 20000, 4000, 4000},  // at the far end
        {500, 60000, 20000, 4000, 0},       // left of the first view clamps to 0
        {70000, 60000, 20000, 4000, 4000},  // past the end clamps to the maximum
        {25000, 20000, 20000, 100, 0},      // view as large as the canvas
        {25000, 20000, 30000, 100, 0},      // view larger than the canvas
        {30000, 60000, 20000, 0, 0},        // no bar
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.target << " in " << c.canvas << " view " << c.view);
        EXPECT_EQ(ScrollValueFor(c.target, c.canvas, c.view, c.maximum), c.want);
    }
    // Pan: a canvas at its origin dragged 300 twips left shows 30 units further on; dragging
    // back past the origin stops at the minimum, far beyond at the maximum.
    EXPECT_EQ(PanScrollValue(0, 5000, 4700, 0, 1000), 30);
    EXPECT_EQ(PanScrollValue(-300, 5000, 5150, 0, 1000), 15);
    EXPECT_EQ(PanScrollValue(-300, 5000, 6000, 0, 1000), 0);
    EXPECT_EQ(PanScrollValue(0, 5000, -50000, 0, 1000), 1000);
    EXPECT_EQ(PanScrollValue(0, 5000, 0, 0, 0), 0) << "no bar, nothing moves";
}

}  // namespace
}  // namespace velkaro::editor
