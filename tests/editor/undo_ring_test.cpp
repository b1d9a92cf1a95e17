// The undo ring: the slot arithmetic of ten undo steps, and the stored pictures held against a
// plain ring that keeps every slot whole.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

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
    // 25 steps round eleven slots: the newest in slot 3, the oldest still reachable in slot 4.
    EXPECT_EQ(ring.Pos(), 3);
    EXPECT_EQ(ring.Newest(), 3);
    EXPECT_EQ(ring.Oldest(), 4);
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

// Random pushes, undos and redos against a plain history: a list of the pictures undo and redo
// can reach (at most eleven, the oldest dropped first) and the place in it. A step made at depth
// d (steps since the reset) lives in slot d mod 11. After each action the shown picture and
// every reachable slot equal the history's, and slot 0 keeps the last picture written to it
// also once redo can no longer reach it. Every other run starts from a source of the first
// picture instead of the picture, which the ring asks once at most.
TEST(UndoRing, MatchesAPlainHistoryOfWholeCopies) {
    struct Step {
        int depth;
        UndoImage image;
    };
    std::mt19937 rng(12345);
    for (int run = 0; run < 20; ++run) {
        UndoRing ring;
        const UndoImage start = Filled(24, 18, 0x808080);
        int asked = 0;
        if (run % 2) ring.Reset([&asked, start] { return ++asked, start; });
        else ring.Reset(start);
        std::vector<Step> history{{0, start}};
        size_t at = 0;
        UndoImage slotZero = start;
        std::uniform_int_distribution<int> action(0, 5);
        for (int step = 0; step < 60; ++step) {
            const int a = action(rng);
            if (a <= 2) {
                const UndoImage shown = Edit(history[at].image, rng);
                ring.Push(shown);
                const int depth = history[at].depth + 1;
                history.resize(at + 1);
                history.push_back({depth, shown});
                if (history.size() > 11) history.erase(history.begin());
                at = history.size() - 1;
                if (depth % 11 == 0) slotZero = shown;
            } else if (a <= 4) {
                const UndoImage* r = ring.Undo();
                ASSERT_EQ(r != nullptr, at > 0);
                if (r) {
                    --at;
                    EXPECT_EQ(*r, history[at].image);
                }
            } else {
                const UndoImage* r = ring.Redo();
                ASSERT_EQ(r != nullptr, at + 1 < history.size());
                if (r) {
                    ++at;
                    EXPECT_EQ(*r, history[at].image);
                }
            }
            const std::string where = "run " + std::to_string(run) + " step " + std::to_string(step);
            ASSERT_EQ(ring.Index().Pos(), history[at].depth % 11) << where;
            EXPECT_EQ(ring.Current(), history[at].image) << where;
            for (const Step& h : history) EXPECT_EQ(ring.Slot(h.depth % 11), h.image) << where;
            EXPECT_EQ(ring.Slot(0), slotZero) << where;
        }
        EXPECT_LE(asked, 1) << "run " << run;
    }
}

// A new picture given as a source costs no copy until the ring needs its pixels: the first step.
TEST(UndoRing, ASourceIsAskedOnlyWhenTheFirstStepComes) {
    UndoRing ring;
    int asked = 0;
    ring.Reset([&asked] { return ++asked, Filled(8, 6, 7); });
    EXPECT_FALSE(ring.Index().CanUndo());
    EXPECT_EQ(ring.Undo(), nullptr);
    EXPECT_EQ(ring.Redo(), nullptr);
    EXPECT_EQ(ring.DeltaBytes(), 0u);
    EXPECT_EQ(asked, 0);
    ring.Push(Filled(8, 6, 9));
    EXPECT_EQ(asked, 1);
    ASSERT_NE(ring.Undo(), nullptr);
    EXPECT_EQ(ring.Current(), Filled(8, 6, 7));
    EXPECT_EQ(asked, 1);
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

// The number kept with each step: a new step starts with the one before it, undo and redo
// bring back each step's own, a step made after an undo starts from the step it follows, and
// a reset starts at 0 again. After a wrap the oldest reachable step still has its own.
TEST(UndoRing, CounterTravelsWithItsStep) {
    UndoRing ring;
    ring.Reset(Filled(4, 4, 0));
    EXPECT_EQ(ring.Counter(), 0);
    for (int n = 1; n <= 3; ++n) {
        ring.Push(Filled(4, 4, static_cast<uint32_t>(n)));
        EXPECT_EQ(ring.Counter(), n - 1) << "a new step starts with its predecessor's number";
        ring.SetCounter(n);
    }
    ring.Push(Filled(4, 4, 0x10));  // a step of another tool
    EXPECT_EQ(ring.Counter(), 3);
    const int afterUndo[] = {3, 2, 1, 0};
    for (int want : afterUndo) {
        ASSERT_TRUE(ring.Undo());
        EXPECT_EQ(ring.Counter(), want);
    }
    ASSERT_TRUE(ring.Redo());
    ASSERT_TRUE(ring.Redo());
    EXPECT_EQ(ring.Counter(), 2);
    ASSERT_TRUE(ring.Undo());
    ring.Push(Filled(4, 4, 0x20));  // drops the redo history with its numbers
    EXPECT_EQ(ring.Counter(), 1);
    EXPECT_FALSE(ring.Redo());
    ring.Reset(Filled(4, 4, 0));
    EXPECT_EQ(ring.Counter(), 0);

    for (int n = 1; n <= 15; ++n) {
        ring.Push(Filled(4, 4, static_cast<uint32_t>(n)));
        ring.SetCounter(n);
    }
    while (ring.Undo()) {
    }
    EXPECT_EQ(ring.Counter(), 5) << "ten steps back from the fifteenth";
}

}  // namespace
}  // namespace velkaro
