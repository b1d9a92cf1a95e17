// Turning, mirroring and resizing the editor's picture, pixel for pixel: where each pixel goes
// by the rule, four quarter turns and two mirror images as the identity, and the resampling's
// averages worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "editor/picture_transforms.h"

namespace velkaro::editor {
namespace {

UndoImage Random(int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    UndoImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.pixels.push_back(random() & 0xFFFFFF);
    return image;
}

uint32_t At(const UndoImage& image, int x, int y) { return image.pixels[static_cast<size_t>(y) * image.width + x]; }

TEST(PictureTransforms, EachPixelGoesWhereTheTurnTakesIt) {
    const UndoImage image = Random(5, 3, 1);
    struct Case {
        PictureTurn turn;
        int width, height;
        // Where the source pixel (x, y) lands.
        int (*tx)(int x, int y);
        int (*ty)(int x, int y);
    } cases[] = {
        // Counter-clockwise: the top row becomes the left column, read from the bottom up.
        {PictureTurn::Left, 3, 5, [](int, int y) { return y; }, [](int x, int) { return 4 - x; }},
        // Clockwise: the top row becomes the right column, read from the top down.
        {PictureTurn::Right, 3, 5, [](int, int y) { return 2 - y; }, [](int x, int) { return x; }},
        {PictureTurn::MirrorHorizontal, 5, 3, [](int x, int) { return 4 - x; }, [](int, int y) { return y; }},
        {PictureTurn::MirrorVertical, 5, 3, [](int x, int) { return x; }, [](int, int y) { return 2 - y; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.turn));
        const UndoImage out = Turned(image, c.turn);
        ASSERT_EQ(out.width, c.width);
        ASSERT_EQ(out.height, c.height);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(At(out, c.tx(x, y), c.ty(x, y)), At(image, x, y)) << x << "," << y;
    }
}

TEST(PictureTransforms, FourQuarterTurnsAndTwoMirrorsGiveThePictureBack) {
    for (const auto& [w, h] : {std::pair{1, 1}, {7, 4}, {4, 7}, {1, 9}, {64, 33}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        const UndoImage image = Random(w, h, static_cast<uint32_t>(w * 100 + h));
        for (PictureTurn turn : {PictureTurn::Left, PictureTurn::Right}) {
            UndoImage turned = image;
            for (int i = 0; i < 4; ++i) {
                turned = Turned(turned, turn);
                if (i < 3 && w != h) {
                    EXPECT_NE(turned, image);
                }
            }
            EXPECT_EQ(turned, image);
        }
        EXPECT_EQ(Turned(Turned(image, PictureTurn::Left), PictureTurn::Right), image);
        for (PictureTurn turn : {PictureTurn::MirrorHorizontal, PictureTurn::MirrorVertical})
            EXPECT_EQ(Turned(Turned(image, turn), turn), image);
    }
}

// A checkerboard of single black and white pixels halved is one grey, not a pattern of what
// was left over.
TEST(PictureTransforms, HalvedCheckerboardIsUniformGrey) {
    for (const auto& [w, h] : {std::pair{64, 48}, {65, 49}, {100, 2}}) {
        SCOPED_TRACE(::testing::Message() << w << "x" << h);
        UndoImage board{w, h, {}};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) board.pixels.push_back((x + y) % 2 ? 0xFFFFFFu : 0u);
        const UndoImage half = Resized(board, w / 2, h / 2);
        ASSERT_EQ(half.width, w / 2);
        ASSERT_EQ(half.height, h / 2);
        for (uint32_t p : half.pixels)
            for (int c = 0; c < 3; ++c) {
                const int v = static_cast<int>((p >> (8 * c)) & 0xFF);
                EXPECT_NEAR(v, 128, 1);
            }
    }
}

TEST(PictureTransforms, ResamplingByTheRule) {
    // One row 0, 100, 200, 60 (grey) to two pixels: the averages of pairs.
    auto grey = [](uint32_t v) { return v | v << 8 | v << 16; };
    const UndoImage row{4, 1, {grey(0), grey(100), grey(200), grey(60)}};
    EXPECT_EQ(Resized(row, 2, 1).pixels, (std::vector<uint32_t>{grey(50), grey(130)}));
    // To three: each new pixel covers 4/3 of the old ones: (0 + 100/3) * 3/4 = 25,
    // (100 * 2/3 + 200 * 2/3) * 3/4 = 150, (200/3 + 60) * 3/4 = 95.
    EXPECT_EQ(Resized(row, 3, 1).pixels, (std::vector<uint32_t>{grey(25), grey(150), grey(95)}));
    // Doubled: the new centres lie a quarter of the way between the old ones, the ends keep
    // the end pixels: 0, 25, 75, 125, 175, 165, 95, 60.
    EXPECT_EQ(Resized(row, 8, 1).pixels, (std::vector<uint32_t>{grey(0), grey(25), grey(75), grey(125), grey(175),
                                                                 grey(165), grey(95), grey(60)}));
    // The same in the other direction, and a plain colour stays itself at any size.
    const UndoImage column{1, 4, row.pixels};
    EXPECT_EQ(Resized(column, 1, 2).pixels, (std::vector<uint32_t>{grey(50), grey(130)}));
    const UndoImage plain{5, 3, std::vector<uint32_t>(15, 0x123456)};
    for (const auto& [w, h] : {std::pair{1, 1}, {2, 7}, {13, 2}, {5, 3}}) {
        const UndoImage out = Resized(plain, w, h);
        EXPECT_EQ(out.pixels, std::vector<uint32_t>(static_cast<size_t>(w) * h, 0x123456)) << w << "x" << h;
    }
}

}  // namespace
}  // namespace velkaro::editor
