// The window outline read from a skin's border band.
#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "shell/skin_core.h"

namespace velkaro {
namespace {

constexpr uint32_t kKey = 0x00FF00FF;

// A 50 x 44 skin: key colour outside a body whose top-left corner is cut diagonally
// (3 pixels per row for the first rows), plus a key-coloured "hole" inside the band that must
// stay outside and a key pixel inside the inner rectangle that must stay inside.
std::vector<uint32_t> Fixture(int w, int h) {
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00336699);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (y < 5 && x < 5 - y) px[static_cast<size_t>(y) * w + x] = kKey;  // cut corner
            if (x == w - 1) px[static_cast<size_t>(y) * w + x] = kKey;         // right column off
        }
    px[static_cast<size_t>(30) * w + 3] = kKey;   // a hole in the left band
    px[static_cast<size_t>(25) * w + 25] = kKey;  // key colour inside: still the window's
    return px;
}

std::set<std::pair<int, int>> Covered(const std::vector<SkinRect>& runs) {
    std::set<std::pair<int, int>> cells;
    for (const SkinRect& r : runs)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) cells.insert({x, y});
    return cells;
}

TEST(SkinRuns, OutlineFollowsTheBandAndKeepsTheInside) {
    const int w = 50, h = 44;
    auto px = Fixture(w, h);
    const auto cells = Covered(SkinRuns(px.data(), w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool inner = x >= 20 && x < w - 20 && y >= 20 && y < h - 20;
            const bool key = px[static_cast<size_t>(y) * w + x] == kKey;
            EXPECT_EQ(cells.count({x, y}) == 1, inner || !key) << x << "," << y;
        }
}

TEST(SkinRuns, RunsAreOnePixelHighAndTheKeyIsThePixelAtOrigin) {
    const int w = 44, h = 42;
    std::vector<uint32_t> px(static_cast<size_t>(w) * h, 0x00000000);
    px[0] = 0xFF123456;  // key with an alpha byte: only the colour counts
    for (uint32_t& p : px)
        if ((p & 0xFFFFFF) == 0) p = 0x00FFFFFF;
    px[1] = 0x00123456;
    auto runs = SkinRuns(px.data(), w, h);
    ASSERT_FALSE(runs.empty());
    for (size_t i = 1; i < runs.size(); ++i) EXPECT_EQ(runs[i].bottom - runs[i].top, 1);
    const auto cells = Covered(runs);
    EXPECT_EQ(cells.count({0, 0}), 0u);
    EXPECT_EQ(cells.count({1, 0}), 0u);
    EXPECT_EQ(cells.count({2, 0}), 1u);
}

TEST(SkinRuns, TinyAndEmptySkins) {
    EXPECT_TRUE(SkinRuns(nullptr, 10, 10).empty());
    std::vector<uint32_t> px(9, 0x00FFFFFF);
    px[0] = kKey;
    const auto cells = Covered(SkinRuns(px.data(), 3, 3));
    EXPECT_EQ(cells.size(), 8u);  // everything but the key pixel, no inner rectangle
}

}  // namespace
}  // namespace velkaro
