// Outline runs of a skin picture.
#include "shell/skin_core.h"

#include <algorithm>

namespace velkaro {

namespace {
// Appends the runs of non-key pixels (the alpha byte of a 32-bit image says nothing about
// the colour, so only the low 24 bits count) of row `y` between x0 and x1 (exclusive).
void RowRuns(const uint32_t* row, int y, int x0, int x1, uint32_t key, std::vector<SkinRect>& out) {
    int x = x0;
    while (x < x1) {
        while (x < x1 && (row[x] & 0x00FFFFFF) == key) ++x;
        const int start = x;
        while (x < x1 && (row[x] & 0x00FFFFFF) != key) ++x;
        if (x > start) out.push_back({start, y, x, y + 1});
    }
}
}  // namespace

std::vector<SkinRect> SkinRuns(const uint32_t* pixels, int width, int height) {
    std::vector<SkinRect> runs;
    if (!pixels || width <= 0 || height <= 0) return runs;
    const uint32_t key = pixels[0] & 0x00FFFFFF;
    auto row = [&](int y) { return pixels + static_cast<size_t>(y) * width; };

    if (width > 2 * kSkinBand && height > 2 * kSkinBand)
        runs.push_back({kSkinBand, kSkinBand, width - kSkinBand, height - kSkinBand});
    for (int y = 0; y < height; ++y) {
        const bool topOrBottom = y <= kSkinBand || y >= height - kSkinBand;
        if (topOrBottom) {
            RowRuns(row(y), y, 0, width, key, runs);
        } else {
            const int leftEnd = std::min(kSkinBand, width);
            const int rightStart = std::max(width - kSkinBand, leftEnd);
            RowRuns(row(y), y, 0, leftEnd, key, runs);
            RowRuns(row(y), y, rightStart, width, key, runs);
        }
    }
    return runs;
}

}  // namespace velkaro
