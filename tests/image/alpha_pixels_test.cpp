// Pixel arithmetic of the alpha buffer and the drop shadow, natively.
#include "image/alpha_pixels.h"

#include <gtest/gtest.h>

#include "pixel_buffer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace velkaro {
namespace {

using pixeltest::Buffer;

TEST(AlphaPixels, PixelAddressingIsBottomUpWithoutPadding) {
    Buffer b(3, 2);
    b.Set(2, 0, {1, 2, 3, 4});  // top-right pixel
    // (Height - 1 - y) * Width * 4 + 4x = 1 * 12 + 8
    EXPECT_EQ(b.bytes[20], 1);
    EXPECT_EQ(b.bytes[23], 4);
}

TEST(AlphaPixels, KeyingAndPremultiplying) {
    Buffer b(3, 1);
    b.Set(0, 0, {255, 0, 255, 0});  // the key colour
    b.Set(1, 0, {200, 10, 255, 0});
    b.Set(2, 0, {255, 0, 254, 0});  // one step away from the key
    SetColourTransparent(b.view, {255, 0, 255}, 255, true);
    EXPECT_EQ(b.Bgra(0, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(b.Bgra(1, 0), (std::array<int, 4>{200, 10, 255, 255}));
    EXPECT_EQ(b.Bgra(2, 0), (std::array<int, 4>{255, 0, 254, 255}));
    const auto before = b.bytes;
    PreMultiplyAlpha(b.view);  // alpha 255 and 0 only: nothing to do
    EXPECT_EQ(b.bytes, before);

    // 200 at alpha 128: truncated (200 * 128) div 255 = 100, and 100.39 rounded = 100.
    Buffer t(1, 1);
    t.Set(0, 0, {200, 1, 255, 128});
    PreMultiplyAlpha(t.view);
    EXPECT_EQ(t.Bgra(0, 0), (std::array<int, 4>{100, 0, 128, 128}));
    t.Set(0, 0, {200, 1, 2, 0});
    SetColourTransparent(t.view, {0, 0, 0}, 128, true);
    // 1 * 128 / 255 = 0.502 rounds up where truncation gives 0.
    EXPECT_EQ(t.Bgra(0, 0), (std::array<int, 4>{100, 1, 1, 128}));
}

TEST(AlphaPixels, KeyingWithoutOtherAlphaOrPremultiplication) {
    Buffer b(2, 1);
    b.Set(0, 0, {5, 6, 7, 99});
    b.Set(1, 0, {8, 9, 10, 77});
    SetColourTransparent(b.view, {7, 6, 5}, 0, false);
    EXPECT_EQ(b.Bgra(0, 0), (std::array<int, 4>{5, 6, 7, 0}));   // key: only alpha cleared
    EXPECT_EQ(b.Bgra(1, 0), (std::array<int, 4>{8, 9, 10, 77}));  // others left alone

    Buffer t(3, 1);
    t.Set(0, 0, {100, 98, 102, 0});
    t.Set(1, 0, {100, 100, 103, 0});
    t.Set(2, 0, {97, 100, 100, 0});
    SetColourTransparentTolerance(t.view, {100, 100, 100}, 2, 255, false);
    EXPECT_EQ(t.Bgra(0, 0)[3], 0);
    EXPECT_EQ(t.Bgra(1, 0)[3], 255);
    EXPECT_EQ(t.Bgra(2, 0)[3], 255);

    EXPECT_FALSE(AreAllAlphaBytesZero(t.view));
    SetAlpha(t.view, false);
    EXPECT_TRUE(AreAllAlphaBytesZero(t.view));
    EXPECT_EQ(t.Bgra(1, 0), (std::array<int, 4>{100, 100, 103, 0}));
}

TEST(AlphaPixels, ResampleHeight) {
    struct Case { int32_t w, h, newW, expected; };
    for (const Case& c : {Case{3, 2, 2, 2}, Case{4, 2, 2, 1}, Case{10, 7, 10, 7}, Case{3, 1, 2, 1},
                          Case{1, 1, 3, 3}, Case{5, 5, 0, 0}, Case{0, 5, 2, 0}})
        EXPECT_EQ(ResampleHeight(c.w, c.h, c.newW), c.expected) << c.w << "x" << c.h << " to " << c.newW;
}

TEST(AlphaPixels, ResampleByWholeFactorsAveragesBlocks) {
    Buffer src(2, 2);
    src.Set(0, 0, {200, 0, 0, 255});
    src.Set(1, 0, {99, 99, 99, 0});  // invisible: counts for alpha only
    src.Set(0, 1, {200, 0, 0, 128});
    src.Set(1, 1, {10, 0, 0, 255});
    Buffer dst(1, 1);
    AlphaResample(src.view, dst.view);
    // alpha (255 + 0 + 128 + 255) div 4; blue (200 + 100 + 10) div 3 over the visible pixels
    EXPECT_EQ(dst.Bgra(0, 0), (std::array<int, 4>{103, 0, 0, 159}));

    // Same size: opaque pixels unchanged, fully transparent ones lose their colour.
    Buffer same(2, 2);
    AlphaResample(src.view, same.view);
    EXPECT_EQ(same.Bgra(0, 0), src.Bgra(0, 0));
    EXPECT_EQ(same.Bgra(1, 0), (std::array<int, 4>{0, 0, 0, 0}));
    EXPECT_EQ(same.Bgra(0, 1), (std::array<int, 4>{100, 0, 0, 128}));
}

TEST(AlphaPixels, ResampleByOtherRatiosWeighsCoveredArea) {
    // Three opaque pixels to two: each target pixel covers 1.5 source pixels.
    Buffer src(3, 1);
    src.Set(0, 0, {30, 0, 0, 255});
    src.Set(1, 0, {60, 0, 0, 255});
    src.Set(2, 0, {90, 0, 0, 255});
    Buffer dst(2, 1);
    AlphaResample(src.view, dst.view);
    EXPECT_EQ(dst.Bgra(0, 0), (std::array<int, 4>{40, 0, 0, 255}));  // (2*30 + 60) / 3
    EXPECT_EQ(dst.Bgra(1, 0), (std::array<int, 4>{80, 0, 0, 255}));  // (60 + 2*90) / 3

    // Enlarging 2 x 1 to 3 x 2: the middle column straddles both source pixels.
    Buffer small(2, 1);
    small.Set(0, 0, {0, 0, 100, 255});
    small.Set(1, 0, {0, 0, 200, 0});
    Buffer big(3, 2);
    AlphaResample(small.view, big.view);
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(big.Bgra(0, y), (std::array<int, 4>{0, 0, 100, 255}));
        EXPECT_EQ(big.Bgra(1, y), (std::array<int, 4>{0, 0, 100, 127}));
        EXPECT_EQ(big.Bgra(2, y), (std::array<int, 4>{0, 0, 0, 0}));
    }
}

// The shadow formula read literally: every result pixel sums its whole window. False when a
// byte falls outside 0..255.
bool DirectShadow(const PixelView& src, const PixelView& dst, const ShadowParams& p) {
    bool inRange = true;
    const int64_t w = src.width, h = src.height, m = p.matrixSize, d = (2 * m + 1) * (2 * m + 1);
    for (int64_t x = 0; x < dst.width; ++x) {
        for (int64_t y = 0; y < dst.height; ++y) {
            const int64_t cx = x - std::max(p.offsetX, 0) - m, cy = y + std::min(p.offsetY, 0) - m;
            int64_t s = 0;
            for (int64_t sx = std::max<int64_t>(cx - m, 0); sx <= std::min(cx + m, w - 1); ++sx)
                for (int64_t sy = std::max<int64_t>(cy - m, 0); sy <= std::min(cy + m, h - 1); ++sy)
                    s += src.AtStored(static_cast<int32_t>(sx), static_cast<int32_t>(sy))[3];
            const int64_t a = (s / d) * p.opacity / 255;
            inRange = inRange && a >= 0 && a <= 255;
            uint8_t* out = dst.AtStored(static_cast<int32_t>(x), static_cast<int32_t>(y));
            out[0] = static_cast<uint8_t>(p.colour.b * a / 255);
            out[1] = static_cast<uint8_t>(p.colour.g * a / 255);
            out[2] = static_cast<uint8_t>(p.colour.r * a / 255);
            out[3] = static_cast<uint8_t>(a);
        }
    }
    return inRange;
}

TEST(ShadowPass, EqualsTheWindowSumFormula) {
    std::mt19937 rng(20261212);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (int round = 0; round < 300; ++round) {
        Buffer src(pick(1, 30), pick(1, 30));
        const int style = pick(0, 2);  // random alpha, only 0/255 blobs, or fully opaque
        for (size_t i = 3; i < src.bytes.size(); i += 4)
            src.bytes[i] = static_cast<uint8_t>(style == 0 ? pick(0, 255) : style == 1 ? pick(0, 1) * 255 : 255);
        ShadowParams p;
        p.offsetX = pick(-8, 8);
        p.offsetY = pick(-8, 8);
        p.matrixSize = pick(0, 9);
        p.opacity = round % 5 == 4 ? pick(-20, 600) : pick(0, 255);  // now and then out of range
        p.resizeToHoldShadow = pick(0, 3) != 0;
        p.colour = {static_cast<uint8_t>(pick(0, 255)), static_cast<uint8_t>(pick(0, 255)),
                    static_cast<uint8_t>(pick(0, 255))};
        const ShadowLayout l = LayoutShadow(src.view.width, src.view.height, p);
        Buffer fast(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
        Buffer direct(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
        std::fill(fast.bytes.begin(), fast.bytes.end(), uint8_t{0xCD});  // every byte must be written
        const bool inRange = DirectShadow(src.view, direct.view, p);
        ASSERT_EQ(ShadowPass(src.view, fast.view, p), inRange) << "round " << round << " opacity " << p.opacity;
        if (!inRange) continue;
        ASSERT_EQ(fast.bytes, direct.bytes) << "round " << round << ": " << src.view.width << "x" << src.view.height
                                            << " ox " << p.offsetX << " oy " << p.offsetY << " M " << p.matrixSize
                                            << " opacity " << p.opacity << " resize " << p.resizeToHoldShadow;
    }
}

TEST(ShadowPass, HugeRadiiEqualTheFormulaToo) {
    // Around 10^6 window pixels the quotient changes its way of being computed.
    Buffer src(4, 3);
    for (size_t i = 3; i < src.bytes.size(); i += 4) src.bytes[i] = static_cast<uint8_t>(i % 3 == 0 ? 255 : i * 37);
    for (int32_t m : {499, 500}) {
        ShadowParams p;
        p.matrixSize = m;
        p.opacity = 255;
        p.colour = {255, 255, 255};
        const ShadowLayout l = LayoutShadow(4, 3, p);
        Buffer fast(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
        Buffer direct(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
        ASSERT_TRUE(ShadowPass(src.view, fast.view, p));
        ASSERT_TRUE(DirectShadow(src.view, direct.view, p));
        EXPECT_EQ(fast.bytes, direct.bytes) << "M " << m;
    }
}

TEST(ShadowPass, LayoutOfResultAndImage) {
    struct Case { int32_t ox, oy, m; bool resize; int64_t width, height, left, top; };
    const Case cases[] = {
        {4, -4, 3, true, 22, 22, 0, 4},   // start values on 10 x 10: 10 + 4 + 6 + 2
        {0, 0, 0, true, 12, 12, 0, 0},    // the capture controller's keying
        {1, 1, 3, true, 19, 19, 0, 0},    // the editor's shadow
        {-3, 5, 1, true, 17, 19, 3, 0},
        {-3, -5, 1, false, 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        ShadowParams p;
        p.offsetX = c.ox;
        p.offsetY = c.oy;
        p.matrixSize = c.m;
        p.resizeToHoldShadow = c.resize;
        const ShadowLayout l = LayoutShadow(10, 10, p);
        EXPECT_EQ(l.width, c.width) << c.ox << "," << c.oy << "," << c.m;
        EXPECT_EQ(l.height, c.height) << c.ox << "," << c.oy << "," << c.m;
        EXPECT_EQ(l.left, c.left) << c.ox << "," << c.oy << "," << c.m;
        EXPECT_EQ(l.top, c.top) << c.ox << "," << c.oy << "," << c.m;
        EXPECT_EQ(l.imageWidth, 10);
        EXPECT_EQ(l.imageHeight, 10);
    }
}

TEST(ShadowPass, HardSilhouetteLandsOffsetPlusTwoBelow) {
    // One opaque pixel at (1, 1) of a 3 x 3 source, MatrixSize 0: the shadow is that one pixel,
    // ox to the right of and oy + 2 below where the image puts it, at full opacity.
    struct Case { int32_t ox, oy; };
    for (const Case& c : {Case{1, 1}, Case{-2, -3}, Case{0, 0}, Case{3, -1}}) {
        Buffer src(3, 3);
        src.Set(1, 1, {0, 0, 0, 255});
        ShadowParams p;
        p.offsetX = c.ox;
        p.offsetY = c.oy;
        p.matrixSize = 0;
        p.opacity = 200;
        p.colour = {100, 0, 255};
        const ShadowLayout l = LayoutShadow(3, 3, p);
        Buffer dst(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
        ASSERT_TRUE(ShadowPass(src.view, dst.view, p));
        const int32_t sx = static_cast<int32_t>(l.left) + 1 + c.ox, sy = static_cast<int32_t>(l.top) + 1 + c.oy + 2;
        for (int32_t y = 0; y < dst.view.height; ++y)
            for (int32_t x = 0; x < dst.view.width; ++x)
                EXPECT_EQ(dst.Bgra(x, y), x == sx && y == sy ? (std::array<int, 4>{200, 0, 78, 200})
                                                             : (std::array<int, 4>{0, 0, 0, 0}))
                    << "offset " << c.ox << "," << c.oy << " at " << x << "," << y;
    }
}

TEST(ShadowPass, OpacityOutsideByteRangeFailsOnlyWhereAByteOverflows) {
    Buffer opaque(4, 4), clear(4, 4);
    SetAlpha(opaque.view, true);
    ShadowParams p;
    p.matrixSize = 1;  // the centre pixels' windows lie wholly on the source
    const ShadowLayout l = LayoutShadow(4, 4, p);
    Buffer dst(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
    p.opacity = 256;
    EXPECT_FALSE(ShadowPass(opaque.view, dst.view, p));
    EXPECT_TRUE(ShadowPass(clear.view, dst.view, p));  // nothing to overflow
    p.opacity = -1;
    EXPECT_FALSE(ShadowPass(opaque.view, dst.view, p));
    p.opacity = 255;
    EXPECT_TRUE(ShadowPass(opaque.view, dst.view, p));
}

TEST(ShadowPass, ResultsWiderThan8192Pixels) {
    Buffer src(9000, 2);
    src.Set(8990, 0, {0, 0, 0, 255});
    ShadowParams p;
    p.matrixSize = 0;
    p.offsetX = 5;
    p.offsetY = 0;
    p.opacity = 255;
    p.colour = {255, 255, 255};
    const ShadowLayout l = LayoutShadow(9000, 2, p);
    ASSERT_EQ(l.width, 9007);
    Buffer dst(static_cast<int32_t>(l.width), static_cast<int32_t>(l.height));
    ASSERT_TRUE(ShadowPass(src.view, dst.view, p));
    EXPECT_EQ(dst.Bgra(8995, 2), (std::array<int, 4>{255, 255, 255, 255}));
    EXPECT_EQ(dst.Bgra(8994, 2)[3], 0);
}

// The blend a capture keeps as its transparency: premultiplied bytes back to straight colours
// (rounded, so that composing onto white again gives the bytes the capture showed), the
// transparent pixels 0, and what lies beyond the buffer transparent.
TEST(Transparency, StraightPixelsUndoThePremultiplication) {
    Buffer b(3, 2);
    b.Set(0, 0, {10, 20, 30, 255});  // opaque: unchanged
    b.Set(1, 0, {0, 0, 0, 128});     // the capture's shadow: black at 128
    b.Set(2, 0, {50, 100, 64, 128});  // 50 * 255 / 128 = 99.6, 100 -> 199.2, 64 -> 127.5 (up)
    b.Set(0, 1, {7, 7, 7, 0});       // transparent: nothing of its colour is kept
    b.Set(1, 1, {200, 200, 200, 100});  // more than alpha allows: capped
    b.Set(2, 1, {1, 2, 3, 1});
    const std::vector<uint32_t> px = StraightPixels(b.view, 4, 3);
    ASSERT_EQ(px.size(), 12u);
    EXPECT_EQ(px[0], 0xFF1E140Au);
    EXPECT_EQ(px[1], 0x80000000u);
    EXPECT_EQ(px[2], 0x8080C764u);
    EXPECT_EQ(px[3], 0u);  // beyond the buffer's width
    EXPECT_EQ(px[4], 0u);
    EXPECT_EQ(px[5], 0x64FFFFFFu);
    EXPECT_EQ(px[6], 0x01FFFFFFu);
    for (size_t i = 7; i < 12; ++i) EXPECT_EQ(px[i], 0u) << i;  // and beyond its height

    // Every alpha and colour: straight c' = round(c * 255 / a), and c' * a / 255 gives c again.
    Buffer all(256, 256);
    for (int a = 0; a < 256; ++a)
        for (int c = 0; c <= a; ++c) all.Set(c, a, {c, c, c, a});
    const std::vector<uint32_t> straight = StraightPixels(all.view, 256, 256);
    for (int a = 1; a < 256; ++a)
        for (int c = 0; c <= a; ++c) {
            const uint32_t p = straight[static_cast<size_t>(a) * 256 + c];
            ASSERT_EQ(p >> 24, static_cast<uint32_t>(a));
            const uint32_t s = p & 0xFF;
            ASSERT_EQ(s, std::min(255u, (static_cast<uint32_t>(c) * 255 + a / 2) / a)) << a << " " << c;
            ASSERT_EQ((s * a + 127) / 255, static_cast<uint32_t>(c)) << a << " " << c;
        }
    EXPECT_TRUE(StraightPixels(b.view, 0, 5).empty());
}

TEST(Transparency, HasTransparencyLooksAtAlphaOnly) {
    const std::vector<uint32_t> opaque = {0xFF000000u, 0xFFFFFFFFu, 0xFF123456u};
    EXPECT_FALSE(HasTransparency(opaque.data(), opaque.size()));
    EXPECT_FALSE(HasTransparency(opaque.data(), 0));
    for (const uint32_t seeThrough : {0u, 0x00FFFFFFu, 0x80000000u, 0xFEFFFFFFu}) {
        std::vector<uint32_t> px = opaque;
        px.push_back(seeThrough);
        EXPECT_TRUE(HasTransparency(px.data(), px.size())) << std::hex << seeThrough;
    }
}

// After the editor: pixels it left as they were keep their transparent form, changed ones are
// opaque in their new colour; the byte above the colour is not part of it.
TEST(Transparency, CarriedOverWhereTheEditLeftThePixels) {
    const std::vector<uint32_t> before = {0xFFFFFF, 0x7F7F7F, 0x123456, 0xFFFFFF, 0x7F7F7F};
    const std::vector<uint32_t> after = {0xFFFFFF, 0xFF000000u | 0x7F7F7F, 0x123456, 0x00FF00, 0x7F7F7E};
    const std::vector<uint32_t> argb = {0x00000000, 0x80000000, 0xFF123456, 0x00000000, 0x80000000};
    std::vector<uint32_t> out(5, 0xDEADBEEF);
    CarryTransparency(before.data(), after.data(), argb.data(), out.data(), out.size());
    EXPECT_EQ(out, (std::vector<uint32_t>{0x00000000, 0x80000000, 0xFF123456, 0xFF00FF00, 0xFF7F7F7E}));
}

TEST(Lightening, SplitAndLighten) {
    int32_t r = 0, g = 0, b = 0;
    SplitColour(0x00123456, r, g, b);
    EXPECT_EQ((std::array<int32_t, 3>{r, g, b}), (std::array<int32_t, 3>{0x56, 0x34, 0x12}));

    // RGB(250, 100, 0): three strokes, then red stays at 255.
    uint32_t c = 250 | (100 << 8);
    const uint32_t expected[] = {252 | (102 << 8) | (2 << 16), 254 | (104 << 8) | (4 << 16),
                                 255 | (106 << 8) | (6 << 16)};
    for (uint32_t e : expected) EXPECT_EQ(c = LightenColour(c), e);
    for (int i = 0; i < 200; ++i) c = LightenColour(c);
    EXPECT_EQ(c, 0xFFFFFFu);
}

}  // namespace
}  // namespace velkaro
