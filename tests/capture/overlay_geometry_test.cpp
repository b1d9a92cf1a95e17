// Where the selection overlay draws its parts, which screen square the magnifier shows, the
// dragged rectangle, what a frame redraws, and the object overlay's grid and outline rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "capture/overlay_geometry.h"

namespace velkaro {

void PrintTo(const ScreenRect& r, std::ostream* os) { *os << "{" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "}"; }

namespace {

TEST(SelectionOverlayGeometry, MagnifierStandsBesideThePointerAndAboveItNearTheBottom) {
    constexpr long sh = 1080;
    const struct {
        long x, y, px, py;
    } cases[] = {
        {149, 500, 149 + 35, 530},      // right of the pointer up to x = 149
        {150, 500, 150 - 180, 530},     // left of it from x = 150 on
        {0, 0, 35, 30},
        {800, sh - 181, 620, sh - 151},  // still below
        {800, sh - 180, 620, sh - 380},  // above in the lowest 180 pixels
        {800, sh - 1, 620, sh - 201},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(MagnifierPosition(c.x, c.y, sh), (ScreenPoint{c.px, c.py}));
    }
}

TEST(SelectionOverlayGeometry, HelpBoxKeepsClearOfThePointer) {
    EXPECT_EQ(HelpBoxLeft(0, 1920), 1600);
    EXPECT_EQ(HelpBoxLeft(1599, 1920), 1600);
    EXPECT_EQ(HelpBoxLeft(1600, 1920), 0);  // the right-most 320 pixels
    EXPECT_EQ(HelpBoxLeft(1919, 1920), 0);
}

TEST(SelectionOverlayGeometry, MagnifierSourceSquareShrinksWithZoomAndGrowsWithScale) {
    const struct {
        long x, y;
        int zoom;
        double scale;
        ScreenRect expected;
    } cases[] = {
        {400, 300, 1, 1.0, {370, 270, 430, 330}},    // 60 x 60 around the pointer
        {400, 300, 0, 1.0, {370, 270, 430, 330}},    // the start value counts as 1
        {400, 300, 2, 1.0, {385, 285, 415, 315}},
        {400, 300, 7, 1.0, {396, 296, 405, 305}},    // 30/7 = 4.29 and 60/7 = 8.57 rounded
        {400, 300, 100, 1.0, {400, 300, 401, 301}},  // 0.3 in, 0.6 wide: one pixel
        {400, 300, 1, 1.25, {462, 338, 537, 413}},   // 462.5 and 337.5 to even, 75 wide
        {10, 10, 1, 1.0, {-20, -20, 40, 40}},        // reaches off the screen like the pointer does
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " scale " << c.scale);
        EXPECT_EQ(MagnifierSource(c.x, c.y, c.zoom, c.scale), c.expected);
    }
}

TEST(SelectionOverlayGeometry, WheelStepsTheZoomOncePerNotchWithinItsLimits) {
    EXPECT_EQ(ZoomAfterWheel(1, 120), 2);
    EXPECT_EQ(ZoomAfterWheel(2, -120), 1);
    EXPECT_EQ(ZoomAfterWheel(1, -120), 1);
    EXPECT_EQ(ZoomAfterWheel(5, 240), 7);
    EXPECT_EQ(ZoomAfterWheel(100, 120), 100);
    EXPECT_EQ(ZoomAfterWheel(99, 1200), 100);
    EXPECT_EQ(ZoomAfterWheel(3, 50), 4);  // 3.5 to even
    EXPECT_EQ(ZoomAfterWheel(4, 50), 4);  // 4.5 to even
}

TEST(SelectionOverlayGeometry, DraggedRectIsTheSameWhicheverWayItWasDragged) {
    const ScreenRect expected{300, 200, 700, 500};
    EXPECT_EQ(DraggedRect({300, 200}, {700, 500}), expected);
    EXPECT_EQ(DraggedRect({700, 500}, {300, 200}), expected);
    EXPECT_EQ(DraggedRect({700, 200}, {300, 500}), expected);
    EXPECT_EQ(DraggedRect({300, 500}, {700, 200}), expected);
    EXPECT_TRUE(RectEmpty(DraggedRect({300, 200}, {300, 200})));
    EXPECT_TRUE(RectEmpty(DraggedRect({300, 200}, {700, 200})));
    // At a scale of 1.25 the cut-out is read from the device pixels of the same area.
    EXPECT_EQ(ToDevicePixels(expected, 1.25), (ScreenRect{375, 250, 875, 625}));
    EXPECT_EQ(ToDevicePixels(expected, 1.0), expected);
}

long Area(const std::vector<ScreenRect>& rects) {
    long sum = 0;
    for (const auto& r : rects) sum += RectWidth(r) * RectHeight(r);
    return sum;
}

bool Covers(const std::vector<ScreenRect>& rects, long x, long y) {
    for (const auto& r : rects)
        if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
    return false;
}

TEST(SelectionOverlayRedraw, OnlyTheChangedPartsAreRedrawnAndNothingWhileThePointerRests) {
    SelectionFrame f{.sw = 3840, .sh = 2160, .x = 1000, .y = 800};
    const long screen = 3840L * 2160L;
    EXPECT_EQ(ChangedAreas(std::nullopt, f), std::vector<ScreenRect>{(ScreenRect{0, 0, 3840, 2160})});
    EXPECT_TRUE(ChangedAreas(f, f).empty());

    SelectionFrame moved = f;
    moved.x += 7;
    moved.y -= 3;
    const auto areas = ChangedAreas(f, moved);
    EXPECT_LT(Area(areas), screen / 20);
    for (const auto& [x, y] : {std::pair{1000L, 10L}, {1007L, 2000L}, {5L, 800L}, {3800L, 797L}, {1000L - 180L, 830L},
                               {1007L - 180L + 100L, 827L + 150L}})
        EXPECT_TRUE(Covers(areas, x, y)) << x << "," << y;  // old and new lines, old and new magnifier
    EXPECT_FALSE(Covers(areas, 2000, 1500));

    // The help box is redrawn only where it moves to the other side.
    f.helpOn = moved.helpOn = true;
    EXPECT_FALSE(Covers(ChangedAreas(f, moved), 3700, 100));
    SelectionFrame right = moved;
    right.x = 3700;
    EXPECT_TRUE(Covers(ChangedAreas(moved, right), 3600, 100));
    EXPECT_TRUE(Covers(ChangedAreas(moved, right), 100, 100));

    // Toggling the magnifier or turning the wheel redraws the panel alone.
    SelectionFrame zoomed = moved;
    zoomed.zoom = 3;
    EXPECT_LT(Area(ChangedAreas(moved, zoomed)), 250L * 250L);
}

TEST(SelectionOverlayRedraw, AGrowingSelectionRedrawsItsEdgesNotItsInside) {
    SelectionFrame a{.sw = 3840, .sh = 2160, .x = 3000, .y = 1800, .dragging = true, .pressX = 100, .pressY = 100};
    SelectionFrame b = a;
    b.x += 2;
    b.y += 1;
    const auto areas = ChangedAreas(a, b);
    EXPECT_LT(Area(areas), 3840L * 2160L / 10);
    EXPECT_FALSE(Covers(areas, 1500, 1000));  // inside, bright before and after
    EXPECT_TRUE(Covers(areas, 3001, 1000));   // the strip that came in
    EXPECT_TRUE(Covers(areas, 1500, 1800));   // the bottom edge, old and new
    EXPECT_TRUE(Covers(areas, 1500, 100));    // the top edge: its dashes depend on the whole outline
    EXPECT_TRUE(Covers(areas, 100, 1000));    // and so does the left edge

    // Starting to drag brightens the whole selection; ending it darkens it again.
    SelectionFrame resting = a;
    resting.dragging = false;
    EXPECT_TRUE(Covers(ChangedAreas(resting, a), 1500, 1000));
    EXPECT_TRUE(Covers(ChangedAreas(a, resting), 1500, 1000));
    // Above a scale of 1 the inside is not brightened: only the outline changes.
    a.scale = b.scale = resting.scale = 1.25;
    EXPECT_FALSE(Covers(ChangedAreas(resting, a), 1500, 1000));
}

TEST(SelectionOverlayRedraw, AFrameOverTheCleanFrameIsDrawnWhereItsPartsAre) {
    // Over the clean frame a frame is drawn only in these areas: every part must be in them, and
    // pixels far from every part must not.
    const SelectionFrame base{.sw = 800, .sh = 600, .scale = 1.0, .x = 400, .y = 300, .zoom = 1};
    auto with = [&](auto change) {
        SelectionFrame f = base;
        change(f);
        return f;
    };
    const struct {
        const char* name;
        SelectionFrame frame;
        std::vector<ScreenPoint> drawn, clean;
    } cases[] = {
        {"crosshair, magnifier and circle", base,
         {{400, 5}, {400, 595}, {5, 300}, {795, 300}, {300, 500}, {414, 554}, {355, 260}},
         {{100, 100}, {700, 500}, {402, 5}}},
        {"help box top left while the pointer is at the right", with([](SelectionFrame& f) { f.helpOn = true, f.x = 700; }),
         {{0, 0}, {330, 220}, {600, 450}},
         {{100, 500}, {600, 100}}},
        {"dragged selection with its brightened inside", with([](SelectionFrame& f) { f.dragging = true, f.pressX = 100, f.pressY = 80; }),
         {{250, 150}, {100, 80}, {399, 299}},
         {{600, 500}, {50, 50}}},
        {"dragged selection above scale 1: the outline only",
         with([](SelectionFrame& f) { f.dragging = true, f.pressX = 100, f.pressY = 80, f.scale = 1.25; }),
         {{100, 150}, {250, 80}},
         {{250, 150}, {600, 500}}},
        {"magnifier off", with([](SelectionFrame& f) { f.magnifierOn = false; }),
         {{400, 5}, {355, 260}},
         {{300, 500}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenRect> areas = FrameAreas(c.frame);
        auto inAreas = [&](ScreenPoint p) {
            return std::any_of(areas.begin(), areas.end(), [&](const ScreenRect& r) {
                return p.x >= r.Left && p.x < r.Right && p.y >= r.Top && p.y < r.Bottom;
            });
        };
        for (const ScreenPoint p : c.drawn) EXPECT_TRUE(inAreas(p)) << p.x << "," << p.y;
        for (const ScreenPoint p : c.clean) EXPECT_FALSE(inAreas(p)) << p.x << "," << p.y;
        for (const ScreenRect& r : areas) EXPECT_EQ(Intersect(r, {0, 0, c.frame.sw, c.frame.sh}), r) << "on the surface";
    }
}

TEST(ObjectOverlayGeometry, GridSamplesEveryEightPixelsAndFindsTheCellOfAPoint) {
    const GridShape g1366 = GridFor(1366, 768);
    EXPECT_EQ(g1366.columns, 171);  // indices 0 to 170: 169.75 rounded
    EXPECT_EQ(g1366.rows, 96);
    EXPECT_EQ(GridCell(g1366, 1365, 0), std::optional<std::size_t>(170u * 96u));
    EXPECT_EQ(GridCell(g1366, 7, 9), std::optional<std::size_t>(1));
    EXPECT_EQ(GridCell(g1366, 8, 9), std::optional<std::size_t>(96 + 1));

    const GridShape g1920 = GridFor(1920, 1080);
    EXPECT_EQ(g1920.columns, 240);
    EXPECT_EQ(g1920.rows, 135);
    EXPECT_EQ(g1920.Cells(), 32400u);
    EXPECT_EQ(GridCell(g1920, 1919, 1079), std::optional<std::size_t>(g1920.Cells() - 1));
    // Off the grid: a monitor left of the origin, or past the last sample.
    EXPECT_EQ(GridCell(g1920, -1, 5), std::nullopt);
    EXPECT_EQ(GridCell(g1920, 5, -8), std::nullopt);
    EXPECT_EQ(GridCell(g1920, 1920, 5), std::nullopt);
    // 1364 / 8 - 1 = 169.5 goes to 170 (even); 1372 / 8 - 1 = 170.5 to 170 as well.
    EXPECT_EQ(GridFor(1364, 8).columns, 171);
    EXPECT_EQ(GridFor(1372, 8).columns, 171);
}

TEST(ObjectOverlayGeometry, OutlineIsCutToAnAncestorOnlyWhenItReachesBeyondAllFourSides) {
    const ScreenRect parent{100, 100, 500, 400};
    const struct {
        const char* name;
        ScreenRect window;
        std::vector<ScreenRect> ancestors;
        ScreenRect expected;
    } cases[] = {
        {"a control inside its dialog", {150, 150, 250, 180}, {parent}, {150, 150, 250, 180}},
        {"a scrolled view larger on every side", {50, 20, 900, 700}, {parent}, parent},
        {"sticking out on one side only", {150, 150, 700, 300}, {parent}, {150, 150, 700, 300}},
        {"sticking out on three sides", {50, 50, 900, 300}, {parent}, {50, 50, 900, 300}},
        {"cut to the parent, then to the grandparent", {0, 0, 1000, 800}, {{10, 10, 990, 790}, {20, 20, 980, 780}},
         {20, 20, 980, 780}},
        {"an ancestor narrower than 15 pixels is passed over", {0, 0, 1000, 800}, {{400, 10, 414, 790}},
         {0, 0, 1000, 800}},
        {"partly off the screen at the left", {-200, 100, 300, 400}, {}, {0, 100, 300, 400}},
        {"beyond the right and bottom edges", {1800, 1000, 2100, 1300}, {}, {1800, 1000, 1920, 1080}},
        {"no window", {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ObjectOutline(c.window, c.ancestors, 15, 15, 1920, 1080), c.expected);
    }
}

}  // namespace
}  // namespace velkaro
