// The undo ring: the slot arithmetic of ten undo steps, and the stored pictures held against a
// plain ring that keeps every slot whole.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "editor/undo_ring.h"

namespace velkaro {
namespace {

TEST(UndoRingIndex, ElevenStepsAllowTenUndos) {
    UndoRingIndex ring;
    EXPECT_FALSE(ring.CanUndo());
    for (int i = 0; i < 11; ++i) ring.Push();
    int undos = 0;
    while (ring.Undo()) ++undos;
    EXPECT_EQ(undos, 10);
    EXPECT_FALSE(ring.CanUndo());
    EXPECT_EQ(ring.Pos(), ring.Oldest());
    EXPECT_EQ(ring.Pos(), 1);  // slot 0 holds the eleventh step
}

TEST(UndoRingIndex, UndoTwiceThenANewStepDropsRedo) {
    UndoRingIndex ring;
    for (int i = 0; i < 4; ++i) ring.Push();
    ASSERT_TRUE(ring.Undo());
    ASSERT_TRUE(ring.Undo());
    EXPECT_TRUE(ring.CanRedo());
    ring.Push();
    EXPECT_FALSE(ring.CanRedo());
    EXPECT_EQ(ring.Pos(), 3);
    EXPECT_EQ(ring.Newest(), 3);
    EXPECT_FALSE(ring.Redo());
}

TEST(UndoRingIndex, WrapMovesTheOldestSlotOn) {
    UndoRingIndex ring;
    for (int i = 0; i < 25; ++i) ring.Push();
    EXPECT_EQ(ring.Pos(), 25 % 11);
    EXPECT_EQ(ring.Oldest(), UndoRingIndex::Next(ring.Pos()));
    int undos = 0;
    while (ring.Undo()) ++undos;
    EXPECT_EQ(undos, 10);
    int redos = 0;
    while (ring.Redo()) ++redos;
    EXPECT_EQ(redos, 10);
}

UndoImage Filled(int w, int h, uint32_t v) { return {w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h, v)}; }

// A random edit: a rectangle of a new colour, sometimes a new size (grown with white, or cut).
UndoImage Edit(const UndoImage& in, std::mt19937& rng) {
    std::uniform_int_distribution<int> coin(0, 3);
    UndoImage out = in;
    if (coin(rng) == 0) {
        std::uniform_int_distribution<int> side(1, 40);
        const int w = side(rng), h = side(rng);
        UndoImage sized = Filled(w, h, 0xFFFFFF);
        for (int y = 0; y < std::min(h, in.height); ++y)
            for (int x = 0; x < std::min(w, in.width); ++x) sized.pixels[y * w + x] = in.pixels[y * in.width + x];
        out = sized;
    }
    std::uniform_int_distribution<int> px(0, out.width - 1), py(0, out.height - 1);
    const int x0 = px(rng), x1 = px(rng), y0 = py(rng), y1 = py(rng);
    const uint32_t colour = rng() & 0xFFFFFF;
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) out.pixels[y * out.width + x] = colour;
    return out;
}

// Random pushes, undos and redos; after each step the shown picture and every slot equal those
// of a ring that keeps whole copies, also slot 0 once redo can no longer reach it.
TEST(UndoRing, MatchesARingOfWholeCopies) {
    std::mt19937 rng(12345);
    for (int run = 0; run < 20; ++run) {
        UndoRing ring;
        std::array<std::optional<UndoImage>, kUndoSlots> whole;
        UndoRingIndex index;
        UndoImage start = Filled(24, 18, 0x808080);
        ring.Reset(start);
        whole[0] = start;
        UndoImage shown = start;
        std::uniform_int_distribution<int> action(0, 5);
        for (int step = 0; step < 60; ++step) {
            const int a = action(rng);
            if (a <= 2) {
                shown = Edit(shown, rng);
                ring.Push(shown);
                index.Push();
                whole[index.Pos()] = shown;
            } else if (a <= 4) {
                const UndoImage* r = ring.Undo();
                ASSERT_EQ(r != nullptr, index.Undo());
                if (r) {
                    EXPECT_EQ(*r, *whole[index.Pos()]);
                }
            } else {
                const UndoImage* r = ring.Redo();
                ASSERT_EQ(r != nullptr, index.Redo());
                if (r) {
                    EXPECT_EQ(*r, *whole[index.Pos()]);
                }
            }
            ASSERT_EQ(ring.Index().Pos(), index.Pos());
            EXPECT_EQ(ring.Current(), *whole[index.Pos()]);
            for (int s = 0; s < kUndoSlots; ++s)
                if (index.InChain(s) || s == 0) {
                    EXPECT_EQ(ring.Slot(s), whole[s]) << "run " << run << " step " << step << " slot " << s;
                }
        }
    }
}

TEST(UndoRing, UndoAfterAResizeRestoresTheSize) {
    UndoRing ring;
    ring.Reset(Filled(30, 20, 1));
    UndoImage grown = Filled(45, 26, 0xFFFFFF);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) grown.pixels[y * 45 + x] = 1;
    ring.Push(grown);
    const UndoImage* back = ring.Undo();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back, Filled(30, 20, 1));
    EXPECT_EQ(*ring.Redo(), grown);
}

// A small stroke on a large picture costs about the stroke, not the picture.
TEST(UndoRing, MemoryFollowsTheChange) {
    UndoRing ring;
    UndoImage image = Filled(1000, 800, 0xFFFFFF);
    ring.Reset(image);
    for (int i = 0; i < 10; ++i) {
        for (int y = 100 + i * 10; y < 130 + i * 10; ++y)
            for (int x = 200; x < 260; ++x) image.pixels[y * 1000 + x] = 0xFF0000 + i;
        ring.Push(image);
    }
    EXPECT_LE(ring.DeltaBytes(), size_t{10} * 2 * 60 * 30 * 4);
    EXPECT_GT(ring.DeltaBytes(), 0u);
}

}  // namespace
}  // namespace velkaro
