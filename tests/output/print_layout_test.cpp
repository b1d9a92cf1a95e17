// The printed picture's place on A4 and Letter, upright and across, for small, large and huge
// pictures and pictures of other resolutions: exact where the picture keeps its natural size,
// and by the rule (inside the margins, centred, its shape kept, touching the margins) where it
// is shrunk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "output/print_layout.h"

namespace velkaro {
namespace {

// Sheets at 600 dpi with a printer edge of 1/6 inch all round.
PrintPage Sheet(long w, long h) { return {w, h, 100, 100, w - 200, h - 200, 600, 600}; }
const PrintPage kA4 = Sheet(4961, 7016), kA4Across = Sheet(7016, 4961), kLetter = Sheet(5100, 6600),
                kLetterAcross = Sheet(6600, 5100);

TEST(PrintLayout, SmallPicturesKeepTheirSizeAndAreCentred) {
    struct Case {
        const char* name;
        PrintPage page;
        PrintPicture picture;
        PrintPlacement want;
    } cases[] = {
        // 300 x 200 at 96 dpi: 3.125 x 2.083 inches, 1875 x 1250 printer pixels, centred on the
        // sheet: (4961 - 1875) / 2 = 1543, (7016 - 1250) / 2 = 2883, less the printer's edge.
        {"A4", kA4, {300, 200}, {1443, 2783, 1875, 1250}},
        {"Letter", kLetter, {300, 200}, {1513, 2575, 1875, 1250}},
        // At 192 dpi half as large each way: 937.5 rounds to 938.
        {"192 dpi", kA4, {300, 200, 192, 192}, {1912, 3096, 938, 625}},
        // One pixel: 6.25 printer pixels.
        {"one pixel", kA4, {1, 1}, {2378, 3405, 6, 6}},
        // A printer of other resolutions across and down.
        {"300 x 600 dpi", {2480, 7016, 50, 100, 2380, 6816, 300, 600}, {96, 96}, {1040, 3108, 300, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlaceOnPage(c.page, c.picture), c.want);
    }
}

TEST(PrintLayout, LargePicturesShrinkToTheMarginsKeepingTheirShape) {
    struct Case {
        const char* name;
        PrintPage page;
        PrintPicture picture;
        bool across;  // the orientation that suits it
    } cases[] = {
        {"upright photo on A4", kA4, {3000, 4000}, false},
        {"wide capture on A4 across", kA4Across, {3840, 2160}, true},
        {"wide capture on A4 upright", kA4, {3840, 2160}, true},
        {"upright on Letter", kLetter, {2160, 3840}, false},
        {"wide on Letter across", kLetterAcross, {11520, 2160}, true},
        {"huge", kA4, {32767, 1024}, true},
        {"tall strip", kLetter, {10, 30000}, false},
        {"300 dpi picture", kA4, {6000, 9000, 300, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintPage& p = c.page;
        const PrintPlacement at = PlaceOnPage(p, c.picture);
        EXPECT_EQ(PrintsLandscape(c.picture), c.across);
        const double margin = std::max(kPrintMarginInches * p.dpiX, 100.0);
        // Inside the margins, on the sheet's coordinates.
        const long left = at.left + p.offsetX, top = at.top + p.offsetY;
        EXPECT_GE(left, std::floor(margin));
        EXPECT_GE(top, std::floor(margin));
        EXPECT_LE(left + at.width, std::ceil(p.width - margin));
        EXPECT_LE(top + at.height, std::ceil(p.height - margin));
        // Centred within a pixel, the shape kept within a pixel, and as large as fits: it
        // reaches the margins one way.
        EXPECT_LE(std::abs(2 * left + at.width - p.width), 1);
        EXPECT_LE(std::abs(2 * top + at.height - p.height), 1);
        // (each side rounded by at most half a pixel)
        EXPECT_LE(std::abs(static_cast<double>(at.height) * c.picture.width - static_cast<double>(at.width) * c.picture.height),
                  (c.picture.width + c.picture.height) / 2.0);
        EXPECT_TRUE(std::abs((p.width - 2 * margin) - at.width) <= 1 || std::abs((p.height - 2 * margin) - at.height) <= 1);
        // Never larger than at its own resolution.
        EXPECT_LE(at.width, std::lround(c.picture.width / c.picture.dpiX * p.dpiX));
    }
    // A sheet with no room, or no picture, places nothing.
    EXPECT_EQ(PlaceOnPage({100, 100, 0, 0, 100, 100, 600, 600}, {10, 10}), PrintPlacement{});
    EXPECT_EQ(PlaceOnPage(kA4, {0, 10}), PrintPlacement{});
}

}  // namespace
}  // namespace velkaro
