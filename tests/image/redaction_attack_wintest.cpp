// The known attack on pixelated text, played against the pixelation with GDI-drawn text: a
// four-digit number in the editor's default text font is covered, then every one of the
// 10,000 candidates is drawn and covered the same way (same place, block size and seed) and
// the closest result is taken as the guess. A classic mosaic of block averages is attacked
// alongside, to show that the attack is real and finds numbers where there is something
// left to find.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <vector>

#include "image/redaction.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro {
namespace {

constexpr int kWidth = 48, kHeight = 18;
constexpr PixelRect kCovered{2, 2, 46, 16};  // the number's box; the ring around it is white paper
constexpr int kCandidates = 10000;

// Draws numbers in black on white, in the editor's default text font, into a bottom-up DIB.
class NumberPainter {
public:
    NumberPainter() {
        void* bits = nullptr;
        dib_ = win::CreateDib(kWidth, kHeight, 32, false, &bits);
        view_ = {static_cast<uint8_t*>(bits), kWidth, kHeight};
        dc_ = win::CreateMemoryDC();
        select_.emplace(dc_.get(), dib_.get());
        const win::CanvasFont font;  // what the text tool starts with
        font_.reset(::CreateFontW(-static_cast<int>(font.size * 96 / 72 + 0.5), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                  DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY,
                                  DEFAULT_PITCH, font.name.c_str()));
        fontScope_.emplace(dc_.get(), font_.get());
        ::SetBkMode(dc_.get(), TRANSPARENT);
        ::SetTextColor(dc_.get(), RGB(0, 0, 0));
    }
    const PixelView& Draw(int number) {
        wchar_t text[8];
        std::swprintf(text, 8, L"%04d", number);
        RECT all{0, 0, kWidth, kHeight};
        ::FillRect(dc_.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::TextOutW(dc_.get(), 4, 3, text, 4);
        ::GdiFlush();
        return view_;
    }
    bool Valid() const { return view_.bits && font_; }

private:
    win::Bitmap dib_;
    win::MemoryDC dc_;
    win::Font font_;
    std::optional<win::SelectScope> select_, fontScope_;
    PixelView view_;
};

// What the attacker reads off the covered picture: the colour of each block.
std::vector<int> Covered(const PixelView& px, uint32_t seed) {
    PixelateFromRing(px, kCovered, kDefaultBlockSize, seed);
    std::vector<int> blocks;
    for (int32_t by = kCovered.top; by < kCovered.bottom; by += kDefaultBlockSize)
        for (int32_t bx = kCovered.left; bx < kCovered.right; bx += kDefaultBlockSize)
            for (int c = 0; c < 3; ++c) blocks.push_back(px.At(bx, by)[c]);
    return blocks;
}

// The classic mosaic: each block takes the mean of the pixels it covers (green will do for
// black text on white).
std::vector<int> MosaicMeans(const PixelView& px, int32_t block) {
    std::vector<int> means;
    for (int32_t by = kCovered.top; by < kCovered.bottom; by += block)
        for (int32_t bx = kCovered.left; bx < kCovered.right; bx += block) {
            int sum = 0, n = 0;
            for (int32_t y = by; y < std::min(by + block, kCovered.bottom); ++y)
                for (int32_t x = bx; x < std::min(bx + block, kCovered.right); ++x, ++n) sum += px.At(x, y)[1];
            means.push_back((sum + n / 2) / n);
        }
    return means;
}

TEST(RedactionAttack, CandidateTextsCannotBeToldApartUnderThePixelation) {
    NumberPainter painter;
    ASSERT_TRUE(painter.Valid());
    // The drawing differs between numbers: the attack has something to look for.
    const PixelView& px = painter.Draw(1234);
    const std::vector<uint8_t> drawn(px.bits, px.bits + px.ByteCount());
    painter.Draw(1235);
    ASSERT_NE(drawn, std::vector<uint8_t>(px.bits, px.bits + px.ByteCount()));

    constexpr int32_t kMosaicBlock = 4;
    constexpr uint32_t kSeed = 0x5EED;
    std::vector<std::vector<int>> mosaics(kCandidates), pixelated(kCandidates);
    for (int n = 0; n < kCandidates; ++n) {
        mosaics[static_cast<size_t>(n)] = MosaicMeans(painter.Draw(n), kMosaicBlock);
        pixelated[static_cast<size_t>(n)] = Covered(painter.Draw(n), kSeed);
    }
    // Under the pixelation every candidate looks the same.
    int differing = 0;
    for (const std::vector<int>& p : pixelated) differing += p != pixelated[0];
    EXPECT_EQ(differing, 0);

    // The guess: a candidate at the smallest squared distance, one of them at random on a tie.
    std::mt19937 random(7);
    const auto guess = [&random](const std::vector<int>& wanted, const std::vector<std::vector<int>>& candidates) {
        long bestDistance = -1;
        std::vector<int> best;
        for (int n = 0; n < kCandidates; ++n) {
            long distance = 0;
            for (size_t i = 0; i < wanted.size(); ++i) {
                const long d = wanted[i] - candidates[static_cast<size_t>(n)][i];
                distance += d * d;
            }
            if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best.clear();
            if (distance == bestDistance) best.push_back(n);
        }
        return best[random() % best.size()];
    };

    constexpr int kTrials = 200;
    int pixelationRight = 0, mosaicRight = 0;
    std::mt19937 secrets(11);
    for (int trial = 0; trial < kTrials; ++trial) {
        const int secret = static_cast<int>(secrets() % kCandidates);
        if (guess(Covered(painter.Draw(secret), kSeed), pixelated) == secret) ++pixelationRight;
        if (guess(MosaicMeans(painter.Draw(secret), kMosaicBlock), mosaics) == secret) ++mosaicRight;
    }
    std::printf("attack on %d numbers, 10000 candidates each: pixelation right %d times (%.4f), "
                "classic %d px mosaic right %d times (%.4f)\n",
                kTrials, pixelationRight, static_cast<double>(pixelationRight) / kTrials, kMosaicBlock, mosaicRight,
                static_cast<double>(mosaicRight) / kTrials);
    // Chance is 200 / 10,000 = 0.02 expected hits; more than one would be far beyond it.
    EXPECT_LE(pixelationRight, 1);
    // The attack itself works: on block averages it finds numbers far more often than chance.
    EXPECT_GE(mosaicRight, kTrials / 10);
}

}  // namespace
}  // namespace velkaro
