// Pixel loops of the alpha image buffer and the drop shadow.
//
// Everything here walks the pixel memory directly, one pixel at a time. The shadow pass is
// the one heavy loop: it needs the sum of source alpha over a (2M + 1)^2 window for every
// result pixel. Column sums over the window's rows are kept up to date as the row moves
// (one row enters, one leaves), and a prefix sum over those column sums gives each window's
// total with one subtraction, so the cost is proportional to the pixels, whatever M is.
#include "image/alpha_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

namespace velkaro {

namespace {

// c * a / 255 to the nearest integer. An exact half cannot occur: 2 * c * a is even, 255 odd.
inline uint8_t ScaleRounded(uint32_t c, uint32_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }
inline uint8_t ScaleTruncated(uint32_t c, uint32_t a) { return static_cast<uint8_t>(c * a / 255); }

template <typename IsKey>
void KeyOut(const PixelView& px, IsKey isKey, int32_t otherAlpha, bool preMultiply) {
    if (px.Empty()) return;
    // An alpha byte holds 0..255; a larger request is full opacity.
    const uint32_t alpha = static_cast<uint32_t>(std::min<int32_t>(otherAlpha, 255));
    uint8_t* p = px.bits;
    uint8_t* const end = px.bits + px.ByteCount();
    for (; p != end; p += 4) {
        if (isKey(p)) {
            p[3] = 0;
            if (preMultiply) p[0] = p[1] = p[2] = 0;
        } else if (otherAlpha > 0) {
            p[3] = static_cast<uint8_t>(alpha);
            if (preMultiply) {
                p[0] = ScaleRounded(p[0], alpha);
                p[1] = ScaleRounded(p[1], alpha);
                p[2] = ScaleRounded(p[2], alpha);
            }
        }
    }
}

}  // namespace

void SetColourTransparent(const PixelView& px, Rgb key, int32_t otherAlpha, bool preMultiply) {
    KeyOut(px, [key](const uint8_t* p) { return p[0] == key.b && p[1] == key.g && p[2] == key.r; }, otherAlpha,
           preMultiply);
}

void SetColourTransparentTolerance(const PixelView& px, Rgb key, int32_t tolerance, int32_t otherAlpha,
                                   bool preMultiply) {
    auto near = [tolerance](uint8_t v, uint8_t k) { return std::abs(int32_t{v} - int32_t{k}) <= tolerance; };
    KeyOut(px, [&](const uint8_t* p) { return near(p[0], key.b) && near(p[1], key.g) && near(p[2], key.r); },
           otherAlpha, preMultiply);
}

void PreMultiplyAlpha(const PixelView& px) {
    uint8_t* const end = px.bits + px.ByteCount();
    for (uint8_t* p = px.bits; p != end; p += 4) {
        const uint32_t a = p[3];
        p[0] = ScaleTruncated(p[0], a);
        p[1] = ScaleTruncated(p[1], a);
        p[2] = ScaleTruncated(p[2], a);
    }
}

std::vector<uint32_t> StraightPixels(const PixelView& premultiplied, int32_t width, int32_t height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<uint32_t> out(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    const int32_t w = std::min(width, premultiplied.Empty() ? 0 : premultiplied.width);
    const int32_t h = std::min(height, premultiplied.Empty() ? 0 : premultiplied.height);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* p = premultiplied.At(0, y);
        uint32_t* row = out.data() + static_cast<size_t>(y) * static_cast<size_t>(width);
        for (int32_t x = 0; x < w; ++x, p += 4) {
            const uint32_t a = p[3];
            if (a == 0) continue;
            const auto straight = [a](uint32_t c) { return std::min<uint32_t>(255, (c * 255 + a / 2) / a); };
            row[x] = a << 24 | straight(p[2]) << 16 | straight(p[1]) << 8 | straight(p[0]);
        }
    }
    return out;
}

bool HasTransparency(const uint32_t* argb, size_t count) {
    for (size_t i = 0; i < count; ++i)
        if (argb[i] < 0xFF000000u) return true;
    return false;
}

void CarryTransparency(const uint32_t* before, const uint32_t* after, const uint32_t* argb, uint32_t* out,
                       size_t count) {
    for (size_t i = 0; i < count; ++i)
        out[i] = ((before[i] ^ after[i]) & 0xFFFFFFu) == 0 ? argb[i] : 0xFF000000u | (after[i] & 0xFFFFFFu);
}

void SetAlpha(const PixelView& px, bool opaque) {
    uint8_t* const end = px.bits + px.ByteCount();
    for (uint8_t* p = px.bits; p != end; p += 4) p[3] = opaque ? 255 : 0;
}

bool AreAllAlphaBytesZero(const PixelView& px) {
    const uint8_t* const end = px.bits + px.ByteCount();
    for (const uint8_t* p = px.bits; p != end; p += 4)
        if (p[3] != 0) return false;
    return true;
}

void RandomiseBits(const PixelView& px, bool gray, uint32_t seed) {
    uint32_t state = seed ? seed : 0x9E3779B9u;
    auto next = [&state] {  // xorshift32: enough for test patterns
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    uint8_t* const end = px.bits + px.ByteCount();
    for (uint8_t* p = px.bits; p != end; p += 4) {
        const uint32_t v = next();
        p[0] = static_cast<uint8_t>(v);
        p[1] = gray ? p[0] : static_cast<uint8_t>(v >> 8);
        p[2] = gray ? p[0] : static_cast<uint8_t>(v >> 16);
    }
}

int32_t ResampleHeight(int32_t width, int32_t height, int32_t newWidth) {
    if (width <= 0 || height <= 0 || newWidth <= 0) return 0;
    const int64_t n = int64_t{newWidth} * height;
    const int64_t h = n / width + (n % width != 0 ? 1 : 0);
    return h > std::numeric_limits<int32_t>::max() ? 0 : static_cast<int32_t>(h);
}

namespace {

// Accumulates one target pixel: alpha over the whole area, premultiplied colour over the
// source pixels that are not fully transparent.
struct Accumulator {
    uint64_t alpha = 0, weightAll = 0, weightVisible = 0;
    uint64_t colour[3] = {0, 0, 0};

    void Add(const uint8_t* p, uint64_t weight) {
        const uint32_t a = p[3];
        alpha += weight * a;
        weightAll += weight;
        if (a == 0) return;
        weightVisible += weight;
        for (int i = 0; i < 3; ++i) colour[i] += weight * ScaleTruncated(p[i], a);
    }
    void Store(uint8_t* out) const {
        if (weightAll) out[3] = static_cast<uint8_t>(alpha / weightAll);
        if (weightVisible)
            for (int i = 0; i < 3; ++i) out[i] = static_cast<uint8_t>(colour[i] / weightVisible);
    }
};

// How target pixel t of an axis covers source pixels: a run starting at `first`, with the
// covered length of each (in units where a source pixel is `n` long and a target pixel `s`).
struct Span {
    int32_t first = 0;
    std::vector<uint32_t> weights;
};

std::vector<Span> AreaSpans(int32_t sourceLen, int32_t targetLen) {
    const int64_t g = std::gcd(int64_t{sourceLen}, int64_t{targetLen});
    const int64_t unitSource = targetLen / g;  // length of a source pixel
    const int64_t unitTarget = sourceLen / g;  // length of a target pixel
    std::vector<Span> spans(static_cast<size_t>(targetLen));
    for (int64_t t = 0; t < targetLen; ++t) {
        const int64_t from = t * unitTarget, to = from + unitTarget;
        Span& span = spans[static_cast<size_t>(t)];
        span.first = static_cast<int32_t>(from / unitSource);
        for (int64_t i = span.first; i * unitSource < to && i < sourceLen; ++i) {
            const int64_t covered = std::min(to, (i + 1) * unitSource) - std::max(from, i * unitSource);
            span.weights.push_back(static_cast<uint32_t>(covered));
        }
    }
    return spans;
}

}  // namespace

void AlphaResample(const PixelView& src, const PixelView& dst) {
    if (src.Empty() || dst.Empty()) return;
    const int32_t ws = src.width, hs = src.height, wn = dst.width, hn = dst.height;
    if (ws == wn && hs == hn) {  // the only size the program asks for: one pixel per block
        const uint8_t* p = src.bits;
        uint8_t* out = dst.bits;
        for (uint8_t* const end = dst.bits + dst.ByteCount(); out != end; p += 4, out += 4) {
            const uint32_t a = p[3];
            out[0] = ScaleTruncated(p[0], a);
            out[1] = ScaleTruncated(p[1], a);
            out[2] = ScaleTruncated(p[2], a);
            out[3] = static_cast<uint8_t>(a);
        }
        return;
    }
    if (ws % wn == 0 && hs % hn == 0) {
        const int32_t fx = ws / wn, fy = hs / hn;
        for (int32_t y = 0; y < hn; ++y) {
            for (int32_t x = 0; x < wn; ++x) {
                Accumulator acc;
                for (int32_t by = 0; by < fy; ++by) {
                    const uint8_t* p = src.AtStored(x * fx, y * fy + by);
                    for (int32_t bx = 0; bx < fx; ++bx, p += 4) acc.Add(p, 1);
                }
                acc.Store(dst.AtStored(x, y));
            }
        }
        return;
    }
    // Any other ratio: each target pixel is a rectangle of the source, possibly cutting
    // source pixels; each source pixel counts with the area it shares with the target.
    // With whole-number factors this gives exactly the block averages above.
    const std::vector<Span> cols = AreaSpans(ws, wn), rows = AreaSpans(hs, hn);
    for (int32_t y = 0; y < hn; ++y) {
        const Span& row = rows[static_cast<size_t>(y)];
        for (int32_t x = 0; x < wn; ++x) {
            const Span& col = cols[static_cast<size_t>(x)];
            Accumulator acc;
            for (size_t j = 0; j < row.weights.size(); ++j) {
                const uint8_t* p = src.AtStored(col.first, row.first + static_cast<int32_t>(j));
                for (size_t i = 0; i < col.weights.size(); ++i, p += 4)
                    acc.Add(p, uint64_t{row.weights[j]} * col.weights[i]);
            }
            acc.Store(dst.AtStored(x, y));
        }
    }
}

ShadowLayout LayoutShadow(int32_t w, int32_t h, const ShadowParams& p) {
    const int64_t ox = p.offsetX, oy = p.offsetY, m = p.matrixSize;
    ShadowLayout l;
    if (p.resizeToHoldShadow) {
        l.width = w + std::abs(ox) + 2 * m + 2;
        l.height = h + std::abs(oy) + 2 * m + 2;
        l.left = ox < 0 ? -ox : 0;
        l.top = oy < 0 ? -oy : 0;
    } else {
        l.width = w;
        l.height = h;
    }
    l.imageWidth = std::max<int64_t>(0, std::min<int64_t>(w, l.width - l.left));
    l.imageHeight = std::max<int64_t>(0, std::min<int64_t>(h, l.height - l.top));
    return l;
}

namespace {

// s div d for window sums s <= 255 * d. A division per pixel is most of the pass's cost, so
// for every usual radius it becomes a multiplication: with m = ceil(2^48 / d),
// s * m / 2^48 exceeds s / d by less than s / 2^48 <= 255 * d / 2^48, which stays below 1 / d
// (the smallest step to the next whole quotient) while d <= 10^6 (M <= 499); s * m < 2^57.
struct ReciprocalDivider {
    uint64_t m;
    explicit ReciprocalDivider(uint64_t d) : m(((uint64_t{1} << 48) + d - 1) / d) {}
    uint64_t operator()(uint64_t s) const { return (s * m) >> 48; }
};
struct PlainDivider {
    uint64_t d;
    uint64_t operator()(uint64_t s) const { return s / d; }
};
constexpr uint64_t kReciprocalLimit = 1000000;

// The result pixel for each mean alpha q = s div d: a = (q * opacity) div 255, then the
// shadow colour premultiplied by a. Empty while an opacity outside 0..255 could give a byte
// outside 0..255; the rows are then computed with a check per pixel.
struct ShadeTable {
    uint32_t pixel[256];
    bool usable;
    ShadeTable(int64_t opacity, Rgb c) : pixel(), usable(opacity >= 0 && opacity <= 255) {
        if (!usable) return;
        for (uint32_t q = 0; q < 256; ++q) {
            const uint32_t a = static_cast<uint32_t>(q * opacity / 255);
            const uint8_t bytes[4] = {ScaleTruncated(c.b, a), ScaleTruncated(c.g, a), ScaleTruncated(c.r, a),
                                      static_cast<uint8_t>(a)};
            std::memcpy(&pixel[q], bytes, 4);
        }
    }
};

// The result pixels of one stored row, from the prefix sums of the window's column sums.
template <typename Divider>
bool ShadeRow(uint8_t* out, int64_t resultWidth, const std::vector<uint64_t>& prefix, int64_t w, int64_t shiftX,
              int64_t m, const Divider& divide, const ShadeTable& table, int64_t opacity, Rgb colour) {
    for (int64_t x = 0; x < resultWidth; ++x, out += 4) {
        const int64_t cx = x - shiftX;
        const int64_t lo = std::max<int64_t>(cx - m, 0), hi = std::min<int64_t>(cx + m, w - 1);
        const uint64_t s = lo > hi ? 0 : prefix[static_cast<size_t>(hi + 1)] - prefix[static_cast<size_t>(lo)];
        const uint64_t q = divide(s);
        if (table.usable) {
            std::memcpy(out, &table.pixel[q], 4);
            continue;
        }
        const int64_t a = static_cast<int64_t>(q) * opacity / 255;
        if (a < 0 || a > 255) return false;
        const uint32_t a32 = static_cast<uint32_t>(a);
        out[0] = ScaleTruncated(colour.b, a32);
        out[1] = ScaleTruncated(colour.g, a32);
        out[2] = ScaleTruncated(colour.r, a32);
        out[3] = static_cast<uint8_t>(a32);
    }
    return true;
}

}  // namespace

bool ShadowPass(const PixelView& src, const PixelView& dst, const ShadowParams& p) {
    if (dst.Empty()) return true;
    const int64_t w = src.Empty() ? 0 : src.width, h = src.Empty() ? 0 : src.height;
    const int64_t resultWidth = dst.width, resultHeight = dst.height;
    const int64_t m = p.matrixSize;
    const int64_t shiftX = std::max<int64_t>(p.offsetX, 0) + m;  // result column -> window centre
    const int64_t shiftY = m - std::min<int64_t>(p.offsetY, 0);  // stored row -> window centre
    const uint64_t side = static_cast<uint64_t>(2 * m + 1);
    const uint64_t d = side * side;  // below 2^64 for every 32-bit M

    if (m < 0 || w == 0) {  // every window is empty
        std::fill(dst.bits, dst.bits + dst.ByteCount(), uint8_t{0});
        return true;
    }

    // Column sums over the source rows of the current window, and their prefix sums.
    std::vector<uint64_t> colSum(static_cast<size_t>(w), 0), prefix(static_cast<size_t>(w) + 1, 0);
    auto addRow = [&](int64_t row, bool add) {
        if (row < 0 || row >= h) return;
        const uint8_t* a = src.AtStored(0, static_cast<int32_t>(row)) + 3;
        if (add)
            for (int64_t x = 0; x < w; ++x) colSum[static_cast<size_t>(x)] += a[4 * x];
        else
            for (int64_t x = 0; x < w; ++x) colSum[static_cast<size_t>(x)] -= a[4 * x];
    };
    // Each result row takes in the source row at the top of its window and lets go of the
    // one below its bottom; start as if the row before the first had been done.
    for (int64_t r = std::max<int64_t>(-shiftY - m - 1, 0); r < std::min(-shiftY + m, h); ++r) addRow(r, true);

    const ReciprocalDivider reciprocal(d);
    const PlainDivider plain{d};
    const ShadeTable table(p.opacity, p.colour);
    for (int64_t y = 0; y < resultHeight; ++y) {
        const int64_t cy = y - shiftY;
        addRow(cy + m, true);
        addRow(cy - m - 1, false);
        uint8_t* out = dst.AtStored(0, static_cast<int32_t>(y));
        if (cy + m < 0 || cy - m > h - 1) {  // no source row in the window
            std::fill(out, out + dst.Stride(), uint8_t{0});
            continue;
        }
        for (int64_t x = 0; x < w; ++x)
            prefix[static_cast<size_t>(x) + 1] = prefix[static_cast<size_t>(x)] + colSum[static_cast<size_t>(x)];
        const bool ok = d <= kReciprocalLimit
                            ? ShadeRow(out, resultWidth, prefix, w, shiftX, m, reciprocal, table, p.opacity, p.colour)
                            : ShadeRow(out, resultWidth, prefix, w, shiftX, m, plain, table, p.opacity, p.colour);
        if (!ok) return false;
    }
    return true;
}

void SplitColour(int32_t value, int32_t& red, int32_t& green, int32_t& blue) {
    red = value % 256;
    green = (value / 256) % 256;
    blue = value / 65536;
}

uint32_t LightenColour(uint32_t colour, int32_t amount) {
    int32_t r = 0, g = 0, b = 0;
    SplitColour(static_cast<int32_t>(colour), r, g, b);
    auto up = [amount](int32_t c) { return static_cast<uint32_t>(std::clamp(c + amount, 0, 255)); };
    return up(r) | (up(g) << 8) | (up(b) << 16);
}

}  // namespace velkaro
