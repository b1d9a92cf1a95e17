// Sizes at a window's resolution: the rounding of single lengths, and that a length scaled up
// and back, or turned into twips and back, is the length it was.
#include <gtest/gtest.h>

#include "win/dpi_scale.h"

namespace win {
namespace {

TEST(DpiScale, LengthsOfTheDesignAtEachResolution) {
    struct Case {
        int pixels96, dpi, expected;
    } cases[] = {
        {480, 96, 480},  {480, 120, 600}, {480, 144, 720}, {480, 192, 960},  // the main window's width
        {148, 120, 185}, {148, 144, 222}, {148, 168, 259},                     // 259 = 258.99 rounded up
        {13, 120, 16},                                                          // 16.25
        {1, 144, 2},     {-1, 144, -2},                                         // halves away from zero
        {0, 192, 0},     {22, 0, 22},     {22, -5, 22},                         // no resolution: the design's
    };
    for (const Case& c : cases) EXPECT_EQ(ScaleForDpi(c.pixels96, c.dpi), c.expected) << c.pixels96 << " @ " << c.dpi;
}

TEST(DpiScale, TwipsAndPixelsAtEachResolution) {
    struct Case {
        double twips;
        int dpi;
        long pixels;
    } toPixels[] = {
        {10800, 96, 720}, {10800, 120, 900}, {10800, 144, 1080}, {10800, 192, 1440},
        {9150, 120, 762},  // 762.5, halves to even
        {9162, 120, 764},  // 763.5
        {7, 96, 0},        {8, 96, 1},       {4800, 0, 320},
    };
    for (const auto& c : toPixels) EXPECT_EQ(TwipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " @ " << c.dpi;
    EXPECT_EQ(PixelsToTwips(1, 192), 8);  // 7.5
    EXPECT_EQ(PixelsToTwips(2, 192), 15);
    EXPECT_EQ(PixelsToTwips(720, 96), 10800);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(96), 15.0);
    EXPECT_DOUBLE_EQ(TwipsPerPixel(192), 7.5);
    EXPECT_EQ(PointsToPixels(8, 96), 11);   // 10.67
    EXPECT_EQ(PointsToPixels(8, 144), 16);
    EXPECT_EQ(PointsToPixels(10, 120), 17);  // 16.67
}

// Scaling up never merges two lengths, so scaling back finds each again; the same holds for
// pixels turned into the finer twips and back.
TEST(DpiScale, RoundTripsGiveTheLengthBack) {
    for (int dpi : {96, 110, 120, 144, 168, 192, 240, 288}) {
        for (int p = -300; p <= 3000; ++p) {
            ASSERT_EQ(UnscaleForDpi(ScaleForDpi(p, dpi), dpi), p) << p << " @ " << dpi;
            ASSERT_EQ(TwipsToPixels(static_cast<double>(PixelsToTwips(p, dpi)), dpi), p) << p << " @ " << dpi;
        }
    }
}

}  // namespace
}  // namespace win
