// Both overlays and the window cut on arrangements of monitors with different scaling, as a
// DPI-aware process sees them: every rectangle in device pixels, monitors left of or above the
// primary one at negative coordinates.
#include <gtest/gtest.h>

#include <vector>

#include "capture/geometry.h"
#include "capture/overlay_geometry.h"

namespace velkaro {
namespace {

TEST(CoordinateScale, OnlyAProcessThatIsNotDpiAwareIsScaled) {
    const struct {
        bool aware;
        int appliedDpi, processDpi;
        double scale;
    } cases[] = {
        {false, 120, 96, 1.25},  // sees 1536 x 864 of a 1920 x 1080 screen
        {false, 144, 96, 1.5},
        {false, 120, 120, 1.0},
        {false, 0, 96, 1.0},
        {true, 120, 96, 1.0},  // per monitor: device pixels on every monitor
        {true, 144, 96, 1.0},
        {true, 192, 144, 1.0},
        {true, 96, 96, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CoordinateScale(c.aware, c.appliedDpi, c.processDpi), c.scale)
            << c.aware << " " << c.appliedDpi << " " << c.processDpi;
}

struct Layout {
    const char* name;
    std::vector<ScreenRect> monitors;  // device pixels, primary first
    ScreenRect virtualScreen;
    ScreenPoint pressAt, releaseAt;  // a drag on the screen, in screen coordinates
    ScreenRect source;               // what it copies out of the frozen screen
    ScreenRect window;               // a window reaching over two monitors
    std::optional<WindowCut> cut;    // its pixels in the copy of the virtual screen
    ScreenRect outline;              // its outline on the object overlay
};

// Each monitor of 150 % shows 1.5 times the pixels of the same area at 100 %; the process
// sees them all.
const Layout kLayouts[] = {
    {"100 % primary, 150 % monitor of 2560 x 1440 right of it, reaching higher and lower",
     {{0, 0, 1920, 1080}, {1920, -180, 4480, 1260}},
     {0, -180, 4480, 1260},
     {1800, 100}, {2100, 400},
     {1800, 280, 2100, 580},
     {1700, -300, 2300, 700},  // above the primary's top edge, which the other monitor passes
     WindowCut{1700, 0, 0, 120, 600, 880},
     {1700, 0, 2300, 880}},
    {"150 % primary of 2880 x 1620, 100 % monitor left of it",
     {{0, 0, 2880, 1620}, {-1920, 270, 0, 1350}},
     {-1920, 0, 2880, 1620},
     {-100, 300}, {-600, 800},  // dragged up and to the left
     {1320, 300, 1820, 800},
     {-2000, 500, 600, 900},  // past the left monitor's left edge
     WindowCut{0, 500, 80, 0, 2520, 400},
     {0, 500, 2520, 900}},
    {"100 % monitor above a 150 % primary",
     {{0, 0, 2880, 1620}, {480, -1080, 2400, 0}},
     {0, -1080, 2880, 1620},
     {500, -1000}, {2000, 100},
     {500, 80, 2000, 1180},
     {1000, -200, 1600, 300},
     WindowCut{1000, 880, 0, 0, 600, 500},
     {1000, 880, 1600, 1380}},
    {"150 % monitor above and left of a 100 % primary",
     {{0, 0, 1920, 1080}, {-640, -1440, 1920, 0}},
     {-640, -1440, 1920, 1080},
     {-640, -1440}, {1920, 1080},  // corner to corner
     {0, 0, 2560, 2520},
     {-700, -100, 300, 1200},  // past the left and the bottom edge
     WindowCut{0, 1340, 60, 0, 940, 1180},
     {0, 1340, 940, 2520}},
};

TEST(MonitorLayouts, VirtualScreenAndSelectionOverlay) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        EXPECT_EQ(VirtualScreenOf(l.monitors), l.virtualScreen);
        // The user's scaling of 150 % is not applied again: the process is DPI aware.
        const double scale = CoordinateScale(true, 144, 96);
        const ScreenBounds b = BoundsOfMonitors(l.monitors, scale, 15, 15);
        EXPECT_EQ(BoundsRect(b), l.virtualScreen);
        EXPECT_EQ(b.Width, RectWidth(l.virtualScreen));
        EXPECT_EQ(b.Height, RectHeight(l.virtualScreen));

        // The overlay covers exactly the virtual screen, and its corner is the frozen copy's (0, 0).
        const SelectionPlacement placement = PlaceSelectionOverlay(b, scale);
        EXPECT_EQ(placement.window, l.virtualScreen);
        EXPECT_EQ(OverlayPoint(placement, {l.virtualScreen.Left, l.virtualScreen.Top}), (ScreenPoint{0, 0}));
        EXPECT_EQ(OverlayPoint(placement, {l.virtualScreen.Right - 1, l.virtualScreen.Bottom - 1}),
                  (ScreenPoint{RectWidth(l.virtualScreen) - 1, RectHeight(l.virtualScreen) - 1}));

        // A drag copies the pixels it covered on the screen, one for one.
        const ScreenRect dragged =
            DraggedRect(OverlayPoint(placement, l.pressAt), OverlayPoint(placement, l.releaseAt));
        const ScreenRect source = ToDevicePixels(dragged, scale);
        EXPECT_EQ(source, l.source);
        EXPECT_EQ(RectWidth(source), std::abs(l.releaseAt.x - l.pressAt.x));
        EXPECT_EQ(RectHeight(source), std::abs(l.releaseAt.y - l.pressAt.y));
        const ScreenRect onScreen = DraggedRect(l.pressAt, l.releaseAt);
        EXPECT_EQ(source.Left + l.virtualScreen.Left, onScreen.Left);
        EXPECT_EQ(source.Top + l.virtualScreen.Top, onScreen.Top);
    }
}

TEST(MonitorLayouts, WindowCutAndObjectOverlay) {
    for (const Layout& l : kLayouts) {
        SCOPED_TRACE(l.name);
        const ScreenRect screen = VirtualScreenOf(l.monitors);
        EXPECT_EQ(CutWindowFromScreen(screen, l.window), l.cut);
        EXPECT_EQ(OnOverlay(ObjectOutline(l.window, {}, 15, 15, screen), screen), l.outline);

        // The grid starts at the virtual screen's corner and finds the window under a point on
        // any monitor, also one at negative coordinates.
        const GridShape grid = GridOver(screen);
        EXPECT_EQ(GridCellAt(grid, screen, {screen.Left, screen.Top}), std::optional<std::size_t>(0));
        EXPECT_EQ(GridSample(screen, 0, 0), (ScreenPoint{screen.Left, screen.Top}));
        const ScreenRect shown = Intersect(l.window, screen);
        for (const ScreenPoint p : {l.pressAt, ScreenPoint{shown.Left + 20, shown.Bottom - 20}}) {
            const auto cell = GridCellAt(grid, screen, p);
            ASSERT_TRUE(cell) << p.x << "," << p.y;
            const ScreenPoint sample = GridSample(screen, static_cast<long>(*cell) / grid.rows,
                                                  static_cast<long>(*cell) % grid.rows);
            EXPECT_LE(sample.x, p.x);
            EXPECT_GT(sample.x + kGridStep, p.x);
            EXPECT_LE(sample.y, p.y);
            EXPECT_GT(sample.y + kGridStep, p.y);
        }
        EXPECT_EQ(GridCellAt(grid, screen, {screen.Left - 1, screen.Top}), std::nullopt) << "left of every monitor";
        EXPECT_EQ(GridCellAt(grid, screen, {screen.Left, screen.Top - 1}), std::nullopt) << "above every monitor";
    }
}

TEST(MonitorLayouts, AMonitorWithoutAreaAddsNothing) {
    const std::vector<ScreenRect> monitors{{0, 0, 1920, 1080}, {-500, -500, -500, 0}};
    EXPECT_EQ(VirtualScreenOf(monitors), (ScreenRect{0, 0, 1920, 1080}));
    EXPECT_EQ(VirtualScreenOf({}), ScreenRect{});
}

}  // namespace
}  // namespace velkaro
