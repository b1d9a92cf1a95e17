// The known attack on pixelated text, played against the pixelation with GDI-drawn text: a
// four-digit number in the editor's default text font is covered, then every one of the
// 10,000 candidates is drawn and covered the same way (same place, block size and seed), and
// the candidates whose covered picture matches what the attacker sees are what is left of the
// secret. The naive alternative, a plain mosaic of block means in all three channels at the same
// block size, is attacked alongside: it lets the attack narrow the candidates to a handful, while
// under the pixelation all 10,000 stay exactly as likely as the secret.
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
// How far the attack narrows the 10,000 candidates under the plain mosaic at least (measured
// here: 20 left for the median number, 98 for the worst of the 200).
constexpr size_t kMosaicMedianBound = 50, kMosaicWorstBound = 250;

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

// The plain mosaic: each block takes the mean of the pixels it covers, per channel.
std::vector<int> MosaicMeans(const PixelView& px, int32_t block) {
    std::vector<int> means;
    for (int32_t by = kCovered.top; by < kCovered.bottom; by += block)
        for (int32_t bx = kCovered.left; bx < kCovered.right; bx += block)
            for (int c = 0; c < 3; ++c) {
                int sum = 0, n = 0;
                for (int32_t y = by; y < std::min(by + block, kCovered.bottom); ++y)
                    for (int32_t x = bx; x < std::min(bx + block, kCovered.right); ++x, ++n) sum += px.At(x, y)[c];
                means.push_back((sum + n / 2) / n);
            }
    return means;
}

// The candidates an attacker cannot rule out: those whose covered picture is nearest to the one
// seen (the secret's own is among them, at distance 0).
std::vector<int> Remaining(const std::vector<int>& seen, const std::vector<std::vector<int>>& candidates) {
    long bestDistance = -1;
    std::vector<int> best;
    for (int n = 0; n < kCandidates; ++n) {
        long distance = 0;
        for (size_t i = 0; i < seen.size(); ++i) {
            const long d = seen[i] - candidates[static_cast<size_t>(n)][i];
            distance += d * d;
        }
        if (bestDistance < 0 || distance < bestDistance) bestDistance = distance, best.clear();
        if (distance == bestDistance) best.push_back(n);
    }
    return best;
}

TEST(RedactionAttack, CandidateTextsCannotBeToldApartUnderThePixelation) {
    NumberPainter painter;
    ASSERT_TRUE(painter.Valid());
    // The drawing differs between numbers: the attack has something to look for.
    const PixelView& px = painter.Draw(1234);
    const std::vector<uint8_t> drawn(px.bits, px.bits + px.ByteCount());
    painter.Draw(1235);
    ASSERT_NE(drawn, std::vector<uint8_t>(px.bits, px.bits + px.ByteCount()));

    constexpr uint32_t kSeed = 0x5EED;
    std::vector<std::vector<int>> mosaics(kCandidates), pixelated(kCandidates);
    for (int n = 0; n < kCandidates; ++n) {
        mosaics[static_cast<size_t>(n)] = MosaicMeans(painter.Draw(n), kDefaultBlockSize);
        pixelated[static_cast<size_t>(n)] = Covered(painter.Draw(n), kSeed);
    }

    constexpr int kTrials = 200;
    std::vector<size_t> mosaicLeft;
    std::mt19937 secrets(11);
    for (int trial = 0; trial < kTrials; ++trial) {
        const int secret = static_cast<int>(secrets() % kCandidates);
        SCOPED_TRACE(secret);
        // Under the pixelation the secret ties with every candidate: nothing is ruled out.
        const std::vector<int> pixelationLeft = Remaining(Covered(painter.Draw(secret), kSeed), pixelated);
        ASSERT_EQ(pixelationLeft.size(), static_cast<size_t>(kCandidates));
        // Under the plain mosaic the secret is among the few candidates left.
        const std::vector<int> left = Remaining(MosaicMeans(painter.Draw(secret), kDefaultBlockSize), mosaics);
        ASSERT_TRUE(std::find(left.begin(), left.end(), secret) != left.end());
        mosaicLeft.push_back(left.size());
    }
    std::sort(mosaicLeft.begin(), mosaicLeft.end());
    const size_t median = mosaicLeft[mosaicLeft.size() / 2], worst = mosaicLeft.back();
    std::printf("attack on %d numbers, 10000 candidates each: the pixelation leaves all 10000, a plain %d px mosaic "
                "leaves %zu (median) and %zu (worst)\n",
                kTrials, static_cast<int>(kDefaultBlockSize), median, worst);
    // The attack works where there is something to find: the mosaic gives most numbers away to a
    // handful of guesses.
    EXPECT_LE(median, kMosaicMedianBound);
    EXPECT_LE(worst, kMosaicWorstBound);
}

}  // namespace
}  // namespace velkaro
