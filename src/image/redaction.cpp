// The covering tools' pixel work. The pixelation reads only the ring around its rectangle
// and writes only inside it, so the order in which blocks are written cannot leak either.
#include "image/redaction.h"

#include <algorithm>
#include <cmath>

namespace velkaro {

namespace {

// A well-mixed 64-bit value from a seed and a block's place (SplitMix64 finaliser), the
// same on every platform and compiler.
uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

struct Sum {
    double r = 0, g = 0, b = 0;
    int n = 0;
    void Add(const uint8_t* p) {
        b += p[0];
        g += p[1];
        r += p[2];
        ++n;
    }
};

// Mean of the ring row `y` over columns [x0, x1) or of ring column `x` over rows [y0, y1);
// n = 0 when the ring line lies outside the picture.
Sum RowMean(const PixelView& px, int32_t y, int32_t x0, int32_t x1) {
    Sum s;
    if (y < 0 || y >= px.height) return s;
    for (int32_t x = std::max(x0, 0); x < std::min(x1, px.width); ++x) s.Add(px.At(x, y));
    return s;
}
Sum ColumnMean(const PixelView& px, int32_t x, int32_t y0, int32_t y1) {
    Sum s;
    if (x < 0 || x >= px.width) return s;
    for (int32_t y = std::max(y0, 0); y < std::min(y1, px.height); ++y) s.Add(px.At(x, y));
    return s;
}

uint8_t ToByte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

PixelRect ClipToPicture(const PixelRect& r, const PixelView& px) {
    PixelRect c{std::max(r.left, 0), std::max(r.top, 0), std::min(r.right, px.width), std::min(r.bottom, px.height)};
    if (px.Empty() || c.Empty()) return {};
    return c;
}

void FillSolid(const PixelView& px, const PixelRect& rect, uint32_t colour) {
    const PixelRect r = ClipToPicture(rect, px);
    const Rgb c = ToRgb(colour);
    for (int32_t y = r.top; y < r.bottom; ++y) {
        uint8_t* p = px.At(r.left, y);
        for (int32_t x = r.left; x < r.right; ++x, p += 4) {
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 255;
        }
    }
}

void PixelateFromRing(const PixelView& px, const PixelRect& rect, int32_t blockSize, uint32_t seed) {
    const PixelRect r = ClipToPicture(rect, px);
    if (r.Empty()) return;
    blockSize = std::max(blockSize, 1);
    // The ring is read from the unclipped rectangle's outline: a side at the picture's edge
    // has no ring and drops out of the blend.
    const PixelRect ring{r.left - 1, r.top - 1, r.right, r.bottom};
    const double w = r.right - r.left, h = r.bottom - r.top;
    for (int32_t by = r.top; by < r.bottom; by += blockSize) {
        const int32_t y1 = std::min(by + blockSize, r.bottom);
        for (int32_t bx = r.left; bx < r.right; bx += blockSize) {
            const int32_t x1 = std::min(bx + blockSize, r.right);
            // The facing stretch of each side, and how far the block's middle lies from it.
            const double cx = (bx + x1) / 2.0 - r.left, cy = (by + y1) / 2.0 - r.top;
            const struct {
                Sum s;
                double distance;
            } sides[] = {
                {RowMean(px, ring.top, bx, x1), cy},
                {RowMean(px, ring.bottom, bx, x1), h - cy},
                {ColumnMean(px, ring.left, by, y1), cx},
                {ColumnMean(px, ring.right, by, y1), w - cx},
            };
            double red = 0, green = 0, blue = 0, weights = 0;
            for (const auto& side : sides) {
                if (side.s.n == 0) continue;
                const double weight = 1.0 / (side.distance * side.distance + 1.0);
                red += weight * side.s.r / side.s.n;
                green += weight * side.s.g / side.s.n;
                blue += weight * side.s.b / side.s.n;
                weights += weight;
            }
            if (weights > 0) {
                red /= weights;
                green /= weights;
                blue /= weights;
            } else {
                red = green = blue = 128;
            }
            // A mosaic's blocks differ in brightness and a little in hue: one shared step of
            // up to ±28 and a smaller one per channel, all from the seed and the block's place.
            const uint64_t bits = Mix((uint64_t{seed} << 32) ^ Mix((uint64_t(uint32_t(bx)) << 32) | uint32_t(by)));
            const double shade = static_cast<int>(bits % 57) - 28;
            const auto tint = [&](int shift) { return static_cast<double>(static_cast<int>((bits >> shift) & 0x0F) - 8); };
            const uint8_t b = ToByte(blue + shade + tint(8));
            const uint8_t g = ToByte(green + shade + tint(16));
            const uint8_t rr = ToByte(red + shade + tint(24));
            for (int32_t y = by; y < y1; ++y) {
                uint8_t* p = px.At(bx, y);
                for (int32_t x = bx; x < x1; ++x, p += 4) {
                    p[0] = b;
                    p[1] = g;
                    p[2] = rr;
                    p[3] = 255;
                }
            }
        }
    }
}

void MultiplyMasked(const PixelView& px, std::span<const uint8_t> mask, uint32_t colour) {
    if (px.Empty() || mask.size() < static_cast<size_t>(px.width) * static_cast<size_t>(px.height)) return;
    const Rgb m = ToRgb(colour);
    for (int32_t y = 0; y < px.height; ++y) {
        const uint8_t* row = mask.data() + static_cast<size_t>(y) * static_cast<size_t>(px.width);
        uint8_t* p = px.At(0, y);
        for (int32_t x = 0; x < px.width; ++x, p += 4) {
            if (!row[x]) continue;
            p[0] = MultiplyChannel(p[0], m.b);
            p[1] = MultiplyChannel(p[1], m.g);
            p[2] = MultiplyChannel(p[2], m.r);
        }
    }
}

}  // namespace velkaro
