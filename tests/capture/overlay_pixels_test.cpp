// The selection overlay's plain-loop drawing against the rules it stands for: a line's pixels
// from the area of the ideal band each pixel covers (counted on a fine grid of samples), a
// layer's pixels from the premultiplied "over" formula, and the areas a frame is drawn in.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "capture/overlay_pixels.h"

namespace velkaro {
namespace {

struct Pixels {
    std::vector<uint32_t> data;
    Surface surface;
    Pixels(long w, long h, uint32_t seed) : data(static_cast<size_t>(w) * h) {
        std::mt19937 random(seed);
        for (uint32_t& p : data) p = random() & 0xFFFFFF;
        surface = {data.data(), w, h};
    }
    uint32_t at(long x, long y) const { return data[static_cast<size_t>(y) * surface.width + x]; }
};

uint32_t Channel(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// The share of pixel (px, py) inside the ideal line, from 16 x 16 samples per pixel.
double Coverage(const AxisLine& l, long px, long py) {
    const bool vertical = l.x1 == l.x2;
    const double start = vertical ? l.y1 : l.x1, end = vertical ? l.y2 : l.x2, centre = vertical ? l.x1 : l.y1;
    int inside = 0;
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 16; ++j) {
            const double sx = px - 0.5 + (i + 0.5) / 16, sy = py - 0.5 + (j + 0.5) / 16;
            const double along = vertical ? sy : sx, across = vertical ? sx : sy;
            if (std::abs(across - centre) > l.width / 2.0) continue;
            if (along < std::min(start, end) || along > std::max(start, end)) continue;
            if (l.dashed) {
                const double pattern = 4.0 * l.width, t = std::abs(along - start) + l.dashOffset * l.width;
                if (std::fmod(t, pattern) >= 3.0 * l.width) continue;
            }
            ++inside;
        }
    return inside / 256.0;
}

uint32_t Over(uint32_t pixel, uint32_t colour, double alpha) {
    const long a = std::lround(alpha);
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= static_cast<uint32_t>(std::lround((Channel(colour, shift) * a + Channel(pixel, shift) * (255.0 - a)) / 255.0))
               << shift;
    return out;
}

TEST(OverlayPixels, AxisLinesCoverWhatTheIdealBandCovers) {
    constexpr long w = 24, h = 22;
    const struct {
        AxisLine line;
        int alpha;
        ScreenRect clip;
    } cases[] = {
        {{5, 0, 5, h, 1}, 127, {0, 0, w, h}},          // thin, full length: the first row half covered
        {{8, 3, 8, 15, 2}, 255, {0, 0, w, h}},         // thick: half-covered columns on both sides
        {{18, 10, 2, 10, 2}, 200, {0, 0, w, h}},       // drawn right to left
        {{2, 4, 19, 4, 1, true, 0}, 255, {0, 0, w, h}},  // dashed: 3 on, 1 off
        {{12, 18, 12, 1, 1, true, 5}, 255, {0, 0, w, h}},  // dashed upwards, the pattern 5 in
        {{0, 7, w, 7, 2}, 255, {3, 5, 11, 9}},         // only inside the clip
        {{-4, 21, 30, 21, 2}, 255, {-10, -10, 40, 40}},  // beyond the surface on three sides
        {{3, 3, 9, 9, 1}, 255, {0, 0, w, h}},          // neither across nor down: nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line.x1 << "," << c.line.y1 << " to " << c.line.x2 << "," << c.line.y2);
        const Pixels before(w, h, 7);
        Pixels after(w, h, 7);
        DrawAxisLine(after.surface, c.line, 0xFF0000, c.alpha, c.clip);
        const bool straight = c.line.x1 == c.line.x2 || c.line.y1 == c.line.y2;
        long drawn = 0;
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x) {
                const bool inClip = x >= c.clip.Left && x < c.clip.Right && y >= c.clip.Top && y < c.clip.Bottom;
                const double cover = straight && inClip ? Coverage(c.line, x, y) : 0;
                const uint32_t expected = cover > 0 ? Over(before.at(x, y), 0xFF0000, c.alpha * cover) : before.at(x, y);
                ASSERT_EQ(after.at(x, y), expected) << x << "," << y << " covered " << cover;
                drawn += cover > 0;
            }
        EXPECT_EQ(drawn > 0, straight);
    }
}

TEST(OverlayPixels, LayersLieOverThePixelsByTheirAlpha) {
    constexpr long w = 10, h = 8;
    Layer layer{{}, 4, 3};
    // Premultiplied: see-through, half-covering grey, opaque red, and a half-transparent blue.
    const uint32_t texels[] = {0x00000000, 0x80404040, 0xFFFF0000, 0x80000080};
    for (long i = 0; i < 12; ++i) layer.argb.push_back(texels[i % 4]);
    const struct {
        long x, y;
        ScreenRect clip;
    } cases[] = {{2, 3, {0, 0, w, h}}, {-2, -1, {0, 0, w, h}}, {8, 6, {0, 0, w, h}}, {3, 2, {4, 3, 6, 5}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const Pixels before(w, h, 3);
        Pixels after(w, h, 3);
        DrawLayer(after.surface, c.x, c.y, layer, c.clip);
        for (long y = 0; y < h; ++y)
            for (long x = 0; x < w; ++x) {
                const long lx = x - c.x, ly = y - c.y;
                const bool covered = lx >= 0 && lx < layer.width && ly >= 0 && ly < layer.height && x >= c.clip.Left &&
                                     x < c.clip.Right && y >= c.clip.Top && y < c.clip.Bottom;
                uint32_t expected = before.at(x, y);
                if (covered) {
                    const uint32_t s = layer.argb[static_cast<size_t>(ly * layer.width + lx)], a = s >> 24;
                    expected = 0;
                    for (int shift : {0, 8, 16})
                        expected |= static_cast<uint32_t>(Channel(s, shift) +
                                                          std::lround(Channel(before.at(x, y), shift) * (255.0 - a) / 255.0))
                                    << shift;
                }
                ASSERT_EQ(after.at(x, y), expected) << x << "," << y;
            }
    }
}

TEST(OverlayPixels, DimmingRoundsEveryChannelAlike) {
    // Every value of every channel, at the overlay's veil and at the ends of the range, against
    // the rule worked out per channel.
    for (const uint32_t alpha : {180u, 0u, 1u, 128u, 254u, 255u})
        for (uint32_t c = 0; c < 256; ++c)
            for (const int shift : {0, 8, 16}) {
                const uint32_t expected = ((c * alpha + 127) / 255) << shift;
                ASSERT_EQ(Dimmed(c << shift, alpha), expected) << "alpha " << alpha << " value " << c << " at " << shift;
                // The other channels at their top do not reach into this one, nor does the top byte.
                const uint32_t others = 0xFFFFFFFFu & ~(0xFFu << shift);
                ASSERT_EQ(Dimmed((c << shift) | others, alpha) & (0xFFu << shift), expected);
            }
    EXPECT_EQ(Dimmed(0xFF123456u, 180) >> 24, 0u);

    std::vector<uint32_t> from{0x000000, 0xFFFFFF, 0x804020, 0x01FF7F, 0xAB00CD};
    std::vector<uint32_t> to(from.size(), 0xDEADBEEF), copy(from.size(), 0xDEADBEEF);
    DimPixels(from.data(), from.size() - 1, 180, to.data(), copy.data());
    for (size_t i = 0; i + 1 < from.size(); ++i) {
        EXPECT_EQ(to[i], Dimmed(from[i], 180)) << i;
        EXPECT_EQ(copy[i], to[i]) << i;
    }
    EXPECT_EQ(to.back(), 0xDEADBEEFu) << "only the count given";
    EXPECT_EQ(copy.back(), 0xDEADBEEFu);
    // Long runs go four pixels at a time: every pixel of them, and of their ends, by the same rule.
    std::mt19937 random(7);
    for (const size_t n : {size_t{1}, size_t{3}, size_t{4}, size_t{5}, size_t{8}, size_t{1031}}) {
        std::vector<uint32_t> pixels(n), dimmed(n), both(n);
        for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
        for (const uint32_t alpha : {180u, 255u, 0u, 77u}) {
            DimPixels(pixels.data(), n, alpha, dimmed.data(), both.data());
            for (size_t i = 0; i < n; ++i) {
                ASSERT_EQ(dimmed[i], Dimmed(pixels[i], alpha)) << "pixel " << i << " of " << n << " at " << alpha;
                ASSERT_EQ(both[i], dimmed[i]);
            }
        }
    }
    std::vector<uint32_t> alone(from.size(), 0);
    DimPixels(from.data(), from.size(), 180, alone.data());
    EXPECT_EQ(alone[1], 0xB4B4B4u);  // 255 * 180 / 255
}

TEST(OverlayPixels, BlitCopiesOnlyInsideClipAndSurface) {
    const Pixels from(5, 4, 11);
    const Pixels before(12, 9, 12);
    Pixels after(12, 9, 12);
    Blit(after.surface, -1, 6, from.surface, {0, 0, 3, 9});
    for (long y = 0; y < 9; ++y)
        for (long x = 0; x < 12; ++x) {
            const bool copied = x < 3 && x >= 0 && y >= 6;
            EXPECT_EQ(after.at(x, y), copied ? from.at(x + 1, y - 6) : before.at(x, y)) << x << "," << y;
        }
}

TEST(OverlayPixels, DisjointAreasCoverTheSamePixelsOnce) {
    std::mt19937 random(5);
    for (int round = 0; round < 200; ++round) {
        std::vector<ScreenRect> areas;
        const int n = static_cast<int>(random() % 7);
        for (int i = 0; i < n; ++i) {
            const long l = static_cast<long>(random() % 30), t = static_cast<long>(random() % 30);
            areas.push_back({l, t, l + static_cast<long>(random() % 12), t + static_cast<long>(random() % 12)});
        }
        const std::vector<ScreenRect> out = DisjointAreas(areas);
        for (long y = 0; y < 42; ++y)
            for (long x = 0; x < 42; ++x) {
                auto in = [&](const ScreenRect& r) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; };
                const long wanted = std::count_if(areas.begin(), areas.end(), in) > 0;
                ASSERT_EQ(std::count_if(out.begin(), out.end(), in), wanted) << round << ": " << x << "," << y;
            }
    }
}

}  // namespace
}  // namespace velkaro
