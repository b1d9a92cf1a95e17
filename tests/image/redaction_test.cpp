// The covering tools' pixel cores, natively: redaction that keeps nothing of what it covers,
// and the highlighter's multiplication held against the rule.
#include "image/redaction.h"

#include <gtest/gtest.h>

#include "pixel_buffer.h"

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace velkaro {
namespace {

using pixeltest::Buffer;

Buffer RandomPicture(int32_t w, int32_t h, uint32_t seed) {
    Buffer b(w, h);
    std::mt19937 random(seed);
    for (uint8_t& byte : b.bytes) byte = static_cast<uint8_t>(random());
    return b;
}

bool Inside(const PixelRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Rectangles inside, at every edge, beyond the picture and covering it whole.
const PixelRect kRects[] = {
    {10, 8, 47, 31}, {0, 0, 20, 20}, {50, 30, 80, 40}, {-5, 12, 30, 60}, {0, 0, 80, 40}, {33, 5, 34, 6}, {20, 10, 20, 30},
};

TEST(Redaction, BothRedactionsKeepNothingOfWhatTheyCover) {
    // Two pictures that differ only inside the rectangle: the results are byte-identical.
    // Outside the rectangle nothing changes; inside, every pixel is written opaque.
    for (const PixelRect& rect : kRects) {
        for (const int32_t block : {12, 1, 5, 100}) {
            SCOPED_TRACE(testing::Message() << rect.left << "," << rect.top << "," << rect.right << "," << rect.bottom
                                            << " block " << block);
            Buffer a = RandomPicture(80, 40, 1), b = RandomPicture(80, 40, 2);
            const PixelRect clip = ClipToPicture(rect, a.view);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 80; ++x)
                    if (!Inside(clip, x, y)) std::copy_n(a.view.At(x, y), 4, b.view.At(x, y));
            const Buffer original = a;
            Buffer solidA = a, solidB = b;
            FillSolid(solidA.view, rect, 0x00123456);
            FillSolid(solidB.view, rect, 0x00123456);
            EXPECT_EQ(solidA.bytes, solidB.bytes);
            PixelateFromRing(a.view, rect, block, 77);
            PixelateFromRing(b.view, rect, block, 77);
            EXPECT_EQ(a.bytes, b.bytes);
            for (int32_t y = 0; y < 40; ++y)
                for (int32_t x = 0; x < 80; ++x) {
                    if (Inside(clip, x, y)) {
                        EXPECT_EQ(a.Bgra(x, y)[3], 255);
                        EXPECT_EQ(solidA.Bgra(x, y), (std::array<int, 4>{0x12, 0x34, 0x56, 255}));  // 0x00BBGGRR as B, G, R, A
                    } else {
                        ASSERT_EQ(a.Bgra(x, y), original.Bgra(x, y)) << x << "," << y;
                        ASSERT_EQ(solidA.Bgra(x, y), original.Bgra(x, y)) << x << "," << y;
                    }
                }
        }
    }
}

TEST(Redaction, PixelationIsBlocksOfTheSurroundingsVariedByTheSeed) {
    // A picture of two halves, red above and blue below, with a rectangle across the middle.
    Buffer pic(96, 96);
    for (int32_t y = 0; y < 96; ++y)
        for (int32_t x = 0; x < 96; ++x) {
            uint8_t* p = pic.view.At(x, y);
            p[0] = y < 48 ? 0 : 220;
            p[2] = y < 48 ? 220 : 0;
            p[3] = 255;
        }
    const PixelRect rect{12, 12, 84, 84};
    Buffer a = pic, b = pic;
    PixelateFromRing(a.view, rect, kDefaultBlockSize, 1);
    PixelateFromRing(b.view, rect, kDefaultBlockSize, 2);
    EXPECT_NE(a.bytes, b.bytes) << "the seed varies the blocks";
    // Every 12 x 12 block is one colour; neighbouring blocks are not all alike.
    int differingNeighbours = 0;
    for (int32_t by = 12; by < 84; by += 12)
        for (int32_t bx = 12; bx < 84; bx += 12) {
            for (int32_t y = by; y < by + 12; ++y)
                for (int32_t x = bx; x < bx + 12; ++x) ASSERT_EQ(a.Bgra(x, y), a.Bgra(bx, by)) << x << "," << y;
            if (bx > 12 && a.Bgra(bx, by) != a.Bgra(bx - 12, by)) ++differingNeighbours;
        }
    EXPECT_GT(differingNeighbours, 15);
    // The blocks take their colours from the sides they are near: red at the top, blue at the bottom.
    const auto top = a.Bgra(42, 14), bottom = a.Bgra(42, 80);
    EXPECT_GT(top[2], top[0] + 100);
    EXPECT_GT(bottom[0], bottom[2] + 100);
}

TEST(Redaction, ClippingAndDegenerateInput) {
    Buffer pic = RandomPicture(8, 8, 3);
    const Buffer before = pic;
    EXPECT_EQ(ClipToPicture({-3, -3, 20, 5}, pic.view), (PixelRect{0, 0, 8, 5}));
    EXPECT_TRUE(ClipToPicture({8, 0, 12, 4}, pic.view).Empty());
    for (const PixelRect& r : {PixelRect{8, 0, 12, 4}, PixelRect{3, 3, 3, 7}, PixelRect{5, 5, 2, 2}}) {
        FillSolid(pic.view, r, 0);
        PixelateFromRing(pic.view, r, 0, 1);
        EXPECT_EQ(pic.bytes, before.bytes);
    }
    // A block size below one is taken as one; the whole picture has no ring and still gets covered.
    PixelateFromRing(pic.view, {0, 0, 8, 8}, 0, 1);
    Buffer other = RandomPicture(8, 8, 4);
    PixelateFromRing(other.view, {0, 0, 8, 8}, 0, 1);
    EXPECT_EQ(pic.bytes, other.bytes);
    PixelateFromRing(PixelView{}, {0, 0, 8, 8}, 12, 1);  // no picture: nothing happens
}

TEST(Highlighter, MultiplicationTable) {
    // Expected values from the rule round(under * marker / 255), worked by hand.
    struct Case {
        Rgb under, marker, expected;
    };
    const Case cases[] = {
        {{255, 255, 255}, {255, 255, 0}, {255, 255, 0}},    // white takes the marker's colour
        {{0, 0, 0}, {255, 255, 0}, {0, 0, 0}},              // black stays black
        {{200, 100, 50}, {255, 255, 0}, {200, 100, 0}},     // a colour under yellow loses its blue
        {{128, 64, 200}, {255, 200, 100}, {128, 50, 78}},   // 64*200/255 = 50.2, 200*100/255 = 78.4
        {{1, 254, 128}, {128, 128, 128}, {1, 127, 64}},     // 0.502 up, 127.498 down, 64.25
        {{255, 255, 255}, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const Rgb got = Multiply(c.under, c.marker);
        EXPECT_EQ((std::array<int, 3>{got.r, got.g, got.b}), (std::array<int, 3>{c.expected.r, c.expected.g, c.expected.b}));
    }
    // Exhaustive against the formula in real numbers.
    for (int u = 0; u < 256; ++u)
        for (int m = 0; m < 256; ++m)
            ASSERT_EQ(MultiplyChannel(static_cast<uint8_t>(u), static_cast<uint8_t>(m)),
                      static_cast<int>(std::floor(u * m / 255.0 + 0.5)))
                << u << "*" << m;
}

TEST(Highlighter, MultipliesOnlyUnderTheMask) {
    Buffer pic(3, 2);
    const uint8_t white[4] = {255, 255, 255, 255}, black[4] = {0, 0, 0, 255}, grey[4] = {100, 150, 200, 255};
    std::copy_n(white, 4, pic.view.At(0, 0));
    std::copy_n(black, 4, pic.view.At(1, 0));
    std::copy_n(grey, 4, pic.view.At(2, 0));
    for (int x = 0; x < 3; ++x) std::copy_n(white, 4, pic.view.At(x, 1));
    const Buffer before = pic;
    const std::vector<uint8_t> mask = {1, 1, 1, 0, 0, 255};  // top row, and the last pixel of the bottom row
    MultiplyMasked(pic.view, mask, 0x0000FFFF);          // yellow
    EXPECT_EQ(pic.Bgra(0, 0), (std::array<int, 4>{0, 255, 255, 255}));
    EXPECT_EQ(pic.Bgra(1, 0), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(pic.Bgra(2, 0), (std::array<int, 4>{0, 150, 200, 255}));
    EXPECT_EQ(pic.Bgra(0, 1), before.Bgra(0, 1));
    EXPECT_EQ(pic.Bgra(1, 1), before.Bgra(1, 1));
    EXPECT_EQ(pic.Bgra(2, 1), (std::array<int, 4>{0, 255, 255, 255}));
    // A mask too short for the picture changes nothing.
    Buffer other = before;
    MultiplyMasked(other.view, std::span<const uint8_t>(mask).first(5), 0x0000FFFF);
    EXPECT_EQ(other.bytes, before.bytes);
}

}  // namespace
}  // namespace velkaro
