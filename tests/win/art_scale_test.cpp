// The picture set a DPI takes, and the one rounding rule for lengths of the 96-DPI design.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "../../res/editor_art_ids.h"
#include "win/art_scale.h"

namespace {

// The table brackets each band edge: a DPI goes to the nearest 24-DPI step above 96, an exact
// midpoint such as 108 goes up to 125, and zero, negative or low DPI stays at 100 while anything
// past 180 stays at 200.
TEST(ArtScale, ADpiTakesTheNearestDrawnSet) {
    struct Case {
        int dpi, percent;
    } cases[] = {
        {0, 100},   {72, 100},  {96, 100},  {107, 100}, {108, 125}, {120, 125}, {131, 125},
        {132, 150}, {144, 150}, {155, 150}, {156, 175}, {168, 175}, {179, 175}, {180, 200},
        {192, 200}, {240, 200}, {288, 200}, {-5, 100},
    };
    for (const Case& c : cases) EXPECT_EQ(win::ArtScalePercent(c.dpi), c.percent) << c.dpi;
    // Set index i belongs to DPI 96 + 24 * i, so index 2 is 144 DPI, the 150 percent set.
    for (int i = 0; i < kArtScaleCount; ++i) EXPECT_EQ(win::ArtScaleIndex(96 + 24 * i), i);
}

// Halves round toward positive infinity, negatives included: -3 at 150 is -4.5 and gives -4, and
// -2 at 125 is -2.5 and gives -2.
TEST(ArtScale, LengthsRoundToTheNearestPixelHalvesUp) {
    struct Case {
        int px96, percent, pixels;
    } cases[] = {
        {24, 100, 24}, {24, 125, 30}, {24, 150, 36}, {24, 175, 42}, {24, 200, 48},
        {16, 125, 20}, {16, 175, 28}, {32, 175, 56},
        {480, 125, 600}, {148, 125, 185}, {148, 175, 259},
        {218, 125, 273},  // 272.5
        {473, 150, 710},  // 709.5
        {553, 175, 968},  // 967.75
        {845, 125, 1056}, // 1056.25
        {1, 150, 2}, {1, 125, 1}, {0, 200, 0}, {-2, 125, -2}, {-3, 150, -4},
    };
    for (const Case& c : cases) EXPECT_EQ(ScaledPixels(c.px96, c.percent), c.pixels) << c.px96 << " at " << c.percent;
}

TEST(ArtScale, EveryPictureAtEveryScaleHasItsOwnResourceNumber) {
    std::vector<int> pictures{IDB_SKIN_MAIN, IDB_SKIN_OPTIONS, IDB_SKIN_TOOLTIP, IDB_SKIN_TIP,
                              IDB_SPLASH,    IDB_WELCOME,      IDB_ABOUT};
    // Each picture family is a run of consecutive numbers from its base.
    for (int i = 0; i < kButtonPictureCount; ++i) pictures.push_back(IDB_BUTTON_BASE + i);
    for (int i = 0; i < kEditorToolPictureCount; ++i) pictures.push_back(IDB_EDITOR_TOOL_BASE + i);
    for (int i = 0; i < kEditorActionPictureCount; ++i) pictures.push_back(IDB_EDITOR_ACTION_BASE + i);
    for (int i = 0; i < kBrushShapeCount; ++i) pictures.push_back(IDB_BRUSH_BASE + i);
    std::set<int> numbers;
    for (int id : pictures)
        for (int scale = 0; scale < kArtScaleCount; ++scale) {
            const int number = ArtResourceId(id, scale);
            // A false second field means two picture and scale pairs share one number.
            EXPECT_TRUE(numbers.insert(number).second) << "picture " << id << " at scale " << scale;
            EXPECT_GT(number, 0);
            EXPECT_LT(number, 0x10000);  // resource numbers are 16 bits
        }
    EXPECT_EQ(numbers.size(), pictures.size() * kArtScaleCount);
}

}  // namespace
