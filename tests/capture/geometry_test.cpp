// Monitor bounds with scaling, the blank-copy test and the pointer offsets.
#include <gtest/gtest.h>

#include <vector>

#include "capture/geometry.h"
#include "text/text.h"

namespace velkaro {
namespace {

struct BoundsCase {
    const char* name;
    std::vector<ScreenRect> monitors;
    int appliedDpi;
    ScreenBounds expected;  // twips at 15 per pixel
};

// Each case feeds one arrangement through DpiScaleFor and BoundsOfMonitors. With a monitor left of
// the primary, the left edge is -1280 and the width is 1920 + 1280 = 3200, so the twips are -1280
// * 15 = -19200 and 3200 * 15 = 48000. Monitors that all lie right of and below the origin still
// start at (0, 0). DPI 120 turns 1536 into 1536 * 1.25 = 1920. An empty list compares equal to a
// default ScreenBounds.
TEST(ScreenGeometry, BoundsOfMonitorArrangements) {
    const BoundsCase cases[] = {
        {"one monitor", {{0, 0, 1920, 1080}}, 96,
         {0, 0, 1920, 1080, 1920, 1080, 0, 28800, 0, 16200, 28800, 16200}},
        {"second monitor left of the primary", {{0, 0, 1920, 1080}, {-1280, 0, 0, 1024}}, 96,
         {-1280, 0, 1920, 1080, 3200, 1080, -19200, 28800, 0, 16200, 48000, 16200}},
        {"second monitor above the primary", {{0, 0, 1920, 1080}, {200, -1024, 1480, 0}}, 0,
         {0, -1024, 1920, 1080, 1920, 2104, 0, 28800, -15360, 16200, 28800, 31560}},
        {"monitors right of and below the origin keep it", {{100, 50, 900, 650}}, 96,
         {0, 0, 900, 650, 900, 650, 0, 13500, 0, 9750, 13500, 9750}},
        {"AppliedDPI 120 on the scaled size", {{0, 0, 1536, 864}}, 120,
         {0, 0, 1920, 1080, 1920, 1080, 0, 28800, 0, 16200, 28800, 16200}},
        // 1366 * 1.25 = 1707.5 and 1362 * 1.25 = 1702.5: halves go to the even neighbour.
        {"halves round to even", {{0, 0, 1366, 1362}}, 120,
         {0, 0, 1708, 1702, 1708, 1702, 0, 25620, 0, 25530, 25620, 25530}},
        {"AppliedDPI 125 has no factor", {{0, 0, 1536, 864}}, 125,
         {0, 0, 1536, 864, 1536, 864, 0, 23040, 0, 12960, 23040, 12960}},
        {"no monitors", {}, 96, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both axes use 15 twips per pixel here; TwipsUseTheirOwnAxis checks axes that differ.
        EXPECT_EQ(BoundsOfMonitors(c.monitors, DpiScaleFor(c.appliedDpi), 15, 15), c.expected);
    }
}

// Only the listed multiples of 24 from 120 to 384 map to a factor. DPI 96, 0, 125 and a negative
// value all give 1.0.
TEST(ScreenGeometry, ScaleFactorTable) {
    const std::pair<int, double> table[] = {{120, 1.25}, {144, 1.5}, {192, 2.0}, {240, 2.5}, {288, 3.0},
                                            {336, 3.5},  {384, 4.0}, {96, 1.0},  {0, 1.0},   {125, 1.0},
                                            {-120, 1.0}};
    for (auto [dpi, scale] : table) EXPECT_EQ(DpiScaleFor(dpi), scale) << dpi;
}

// As these cases show, the factor applies only when the process reports 96 while the applied DPI
// is higher. A process that reports the applied DPI already works in device pixels.
TEST(ScreenGeometry, ScaleOnlyWhereTheSystemShrankTheCoordinates) {
    EXPECT_EQ(EffectiveDpiScale(120, 96), 1.25) << "not DPI aware";
    EXPECT_EQ(EffectiveDpiScale(120, 120), 1.0) << "DPI aware: device pixels already";
    EXPECT_EQ(EffectiveDpiScale(0, 96), 1.0);
}

// The x axis takes 12 twips per pixel and the y axis 15, so 100 * 12 = 1200 and 200 * 15 = 3000.
TEST(ScreenGeometry, TwipsUseTheirOwnAxis) {
    const ScreenRect monitor{0, 0, 100, 200};
    const ScreenBounds b = BoundsOfMonitors({&monitor, 1}, 1.0, 12, 15);
    EXPECT_EQ(b.WidthTw, 1200);
    EXPECT_EQ(b.HeightTw, 3000);
    EXPECT_EQ(b.BottomTw, 3000);
}

// --- a window cut out of the virtual screen ------------------------------------------------

TEST(WindowCut, EveryMonitorAndEveryEdge) {
    // Primary 1920 x 1080 at the origin, a second monitor of 1280 x 1024 left of it.
    const ScreenRect screen{-1280, 0, 1920, 1080};
    // The screen's left edge is -1280, so a window at x = 100 lands at 100 + 1280 = 1380 in the
    // copy. The maximised window starts at -8 and lands at 1272. Its top 8 rows are cut off, and
    // its 1936 columns are trimmed to 1928 at the right edge. Past the left edge, 20 columns are
    // skipped and 80 stay.
    const struct {
        const char* name;
        ScreenRect window;
        std::optional<WindowCut> cut;
    } cases[] = {
        {"on the primary", {100, 50, 500, 350}, WindowCut{1380, 50, 0, 0, 400, 300}},
        {"on the left monitor", {-1200, 100, -800, 400}, WindowCut{80, 100, 0, 0, 400, 300}},
        {"across both", {-200, 10, 300, 210}, WindowCut{1080, 10, 0, 0, 500, 200}},
        {"maximised on the primary, its frame reaching the left monitor and above", {-8, -8, 1928, 1088},
         WindowCut{1272, 0, 0, 8, 1928, 1080}},
        {"past the right edge", {1800, 900, 2100, 1200}, WindowCut{3080, 900, 0, 0, 120, 180}},
        {"past the left edge of the left monitor", {-1300, 5, -1200, 25}, WindowCut{0, 5, 20, 0, 80, 20}},
        {"off every monitor", {2000, 0, 2100, 100}, std::nullopt},
        {"empty", {10, 10, 10, 10}, std::nullopt},
    };
    // A window that misses every monitor, or has no area, yields no cut.
    for (const auto& c : cases) EXPECT_EQ(CutWindowFromScreen(screen, c.window), c.cut) << c.name;
}

// --- blank-copy test ---------------------------------------------------------------------

struct Pixels {
    // Holds pixels row by row, width entries per row, so pixel (x, y) sits at index y * width + x.
    int width, height;
    std::vector<uint32_t> data;
    Pixels(int w, int h, uint32_t fill) : width(w), height(h), data(static_cast<size_t>(w) * h, fill) {}
    uint32_t& at(int x, int y) { return data[static_cast<size_t>(y) * width + x]; }
    // Delegates to InnerRowsAlike over the whole buffer.
    bool Blank() const { return InnerRowsAlike(data.data(), width, height); }
};

TEST(BlankCapture, InnerRowsDecide) {
    EXPECT_TRUE(Pixels(1, 2, 0x123456).Blank()) << "fewer than three rows";
    EXPECT_TRUE(Pixels(0, 0, 0).Blank());
    EXPECT_TRUE(Pixels(40, 30, 0).Blank()) << "black";
    EXPECT_TRUE(Pixels(40, 30, 0xFFFFFF).Blank()) << "uniform white";

    // The outer rows are changed, but only rows 1 to 28 of the 30 are compared, so the image still
    // counts as blank.
    Pixels edges(40, 30, 0x808080);
    edges.at(5, 0) = 1;
    edges.at(7, 29) = 2;
    EXPECT_TRUE(edges.Blank()) << "first and last rows are not compared";

    // A change in the last column of the first inner row, a middle row and the last inner row must
    // each be found.
    for (int y : {1, 15, 28}) {
        Pixels one(40, 30, 0x808080);
        one.at(39, y) = 0x808081;
        EXPECT_FALSE(one.Blank()) << "one pixel differs in inner row " << y;
    }

    // Rows that repeat one another count as blank even when each row has content.
    Pixels stripes(4, 5, 0);
    // Every row carries the same two lit pixels, so all rows match.
    for (int y = 0; y < 5; ++y) stripes.at(1, y) = stripes.at(3, y) = 0xFF;
    EXPECT_TRUE(stripes.Blank());

    // The hash decides, not the pixels: a row of other pixels with the same hash is alike, also
    // where the comparison no longer reads every pixel.
    Pixels collide(2, 6, 0);
    // The comma operator sets both pixels of each row to 5 and 7.
    for (int y = 0; y < 6; ++y) collide.at(0, y) = 5, collide.at(1, y) = 7;
    // Starts from 0xEDB88320 and applies h ^ (h >> 1) ^ -v once with v = 9.
    const uint32_t h1 = 0xEDB88320u ^ (0xEDB88320u >> 1) ^ (0u - 9u);  // the hash after a first pixel 9
    collide.at(0, 3) = 9;
    // Solves h1 ^ (h1 >> 1) ^ -v = RowHash({5, 7}) for v, so row 3 hashes like the other rows
    // despite holding 9 and v.
    collide.at(1, 3) = 0u - (RowHash(std::vector<uint32_t>{5, 7}) ^ h1 ^ (h1 >> 1));
    ASSERT_EQ(RowHash({&collide.at(0, 3), 2}), RowHash({&collide.at(0, 2), 2}));
    EXPECT_TRUE(collide.Blank());
    // Row 4 now holds 5 and 8, which the test expects to hash differently, making the image not
    // blank.
    collide.at(1, 4) = 8;
    EXPECT_FALSE(collide.Blank());
}

TEST(BlankCapture, RowHashKnownValues) {
    // Worked out by hand from h = h ^ (h >> 1) ^ -v, starting at 0xEDB88320.
    EXPECT_EQ(RowHash({}), 0xEDB88320u);
    const uint32_t one[] = {5}, two[] = {5, 7}, swapped[] = {7, 5};
    // 0xEDB88320 >> 1 is 0x76DC4190, and -5 as an unsigned 32-bit value is 0xFFFFFFFB.
    EXPECT_EQ(RowHash(one), 0xEDB88320u ^ 0x76DC4190u ^ 0xFFFFFFFBu);
    EXPECT_EQ(RowHash(two), 0xA9295C17u);
    // Swapping the two pixels changes the hash, so pixel order counts.
    EXPECT_EQ(RowHash(swapped), 0xA9295C16u);
}

// --- pointer placement -------------------------------------------------------------------

TEST(PointerPlacement, OffsetTable) {
    // Window at (100, 50)-(500, 350); client 380 x 270, so the client top is 350 - 270 = 80.
    const ScreenRect window{100, 50, 500, 350}, client{0, 0, 380, 270};
    const ScreenPoint cursor{160, 120};  // 60, 70 from the window's corner
    // Each row pairs an OS name and a capture mode name with the expected image position. An empty
    // OS name and an empty mode appear as cases too.
    struct Row {
        const wchar_t* os;
        const wchar_t* mode;
        ScreenPoint expected;
    } rows[] = {
        {L"Vista", L"Client", {58, 43}},       {L"XP", L"Client", {48, 34}},
        {L"Vista", L"Bildschirm", {60, 70}},   {L"XP", L"Bildschirm", {50, 61}},
        {L"Vista", L"Fenster", {60, 70}},      {L"XP", L"Fenster", {49, 59}},
        {L"Vista", L"Objekt", {58, 68}},       {L"", L"Objekt", {49, 59}},
        {L"Vista", L"Auswahl", {51, 61}},      {L"W2K", L"", {51, 61}},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        auto at = PointerImagePosition(rows[i].os, rows[i].mode, window, client, cursor);
        // Stops this row before dereferencing an empty result.
        ASSERT_TRUE(at);
        EXPECT_EQ(at->x, rows[i].expected.x);
        EXPECT_EQ(at->y, rows[i].expected.y);
    }
}

TEST(PointerPlacement, VistaWindowCornerIsCanvasOrigin) {
    const ScreenRect window{300, 200, 700, 500}, client{0, 0, 390, 270};
    // With the cursor exactly on the window's top-left corner, the position is (0, 0).
    auto at = PointerImagePosition(L"Vista", L"Fenster", window, client, {300, 200});
    ASSERT_TRUE(at);
    EXPECT_EQ(*at, (ScreenPoint{0, 0}));
}

TEST(PointerPlacement, ClientTopBeyondSixteenBitsIsAnError) {
    const ScreenRect client{0, 0, 100, 100};
    // 40000 lies above 32767 and is rejected; 32000 lies below it and is accepted.
    EXPECT_FALSE(PointerImagePosition(L"Vista", L"Client", {0, 40000, 100, 40100}, client, {0, 0}));
    EXPECT_TRUE(PointerImagePosition(L"Vista", L"Client", {0, 32000, 100, 32100}, client, {0, 0}));
    // Only the client mode uses that value.
    EXPECT_TRUE(PointerImagePosition(L"Vista", L"Fenster", {0, 40000, 100, 40100}, client, {0, 0}));
}

// The boxes of the capture routines and of the capture run: German in the German program (they
// were English inside it), English in the English one.
TEST(CaptureErrors, MessageFormat) {
    EXPECT_EQ(CaptureErrorText(L"Überlauf", 3, L"CapMouse"), L"Überlauf Zeile: 3 CapMouse");
    EXPECT_EQ(CaptureRunErrorText(L"Nicht genügend Speicher", 70), L"Nicht genügend Speicher\nAufnahme auslösen\n Zeile: 70");
    // SetLanguage is global, so the test switches back to German at the end, leaving later tests
    // the language they started with.
    SetLanguage(Language::English);
    EXPECT_EQ(CaptureErrorText(L"Overflow", 3, L"CapMouse"), L"Overflow Line: 3 CapMouse");
    EXPECT_EQ(CaptureRunErrorText(L"Out of memory", 70), L"Out of memory\nActivate Cap\n Line: 70");
    SetLanguage(Language::German);
}

}  // namespace
}  // namespace velkaro
