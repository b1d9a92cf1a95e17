// Plain-loop drawing for the selection overlay's frames (see overlay_pixels.h).
//
// Lines: every end, dash boundary and pen edge of an axis-aligned line with integer end points
// and a pen of whole pixels falls on a multiple of half a pixel, so each half of a pixel is
// either inside the ideal shape or outside it. Testing the middle of each half is therefore
// the exact covered area, in quarters of a pixel once both directions are multiplied.
#include "capture/overlay_pixels.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdlib>
#include <cstring>

namespace velkaro {

namespace {

ScreenRect ClipTo(const Surface& s, const ScreenRect& clip) { return Intersect(s.Bounds(), clip); }

// Per channel (c1 * w1 + c2 * w2 + 127) div 255 with w1 + w2 = 255, red and blue side by side
// in 16-bit lanes: no lane reaches 65535, where (t + (t >> 8) + 1) >> 8 equals t div 255.
uint32_t Mix(uint32_t c1, uint32_t w1, uint32_t c2, uint32_t w2) {
    uint32_t rb = (c1 & 0xFF00FF) * w1 + (c2 & 0xFF00FF) * w2 + 0x7F007F;
    rb = ((rb + ((rb >> 8) & 0xFF00FF) + 0x10001) >> 8) & 0xFF00FF;
    uint32_t g = ((c1 >> 8) & 0xFF) * w1 + ((c2 >> 8) & 0xFF) * w2 + 0x7F;
    g = (g + (g >> 8) + 1) >> 8;
    return rb | (g << 8);
}

}  // namespace

uint32_t BlendOver(uint32_t pixel, uint32_t colour, int alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255));
    return Mix(colour, a, pixel, 255 - a);
}

uint32_t Dimmed(uint32_t v, uint32_t alpha) {
    // Red and blue side by side in 16-bit lanes, then green: each lane holds c * alpha + 127,
    // below 65535, where (x + 1 + (x >> 8)) >> 8 is x / 255 rounded down.
    constexpr uint32_t kLanes = 0x00FF00FF;
    const uint32_t rb = (v & kLanes) * alpha + 0x007F007F;
    const uint32_t g = ((v >> 8) & 0xFF) * alpha + 0x7F;
    const uint32_t rbDim = ((rb + 0x00010001 + ((rb >> 8) & kLanes)) >> 8) & kLanes;
    const uint32_t gDim = ((g + 1 + (g >> 8)) >> 8) & 0xFF;
    return rbDim | (gDim << 8);
}

void DimPixels(const uint32_t* from, std::size_t count, uint32_t alpha, uint32_t* to, uint32_t* copy) {
    if (alpha > 255) alpha = 255;
    std::size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time, every channel in a 16-bit lane: the same rule as Dimmed. A whole
    // screen is dimmed at each opening of the selection overlay.
    const __m128i zero = _mm_setzero_si128(), factor = _mm_set1_epi16(static_cast<short>(alpha));
    const __m128i half = _mm_set1_epi16(127), one = _mm_set1_epi16(1);
    const __m128i colours = _mm_set1_epi32(0x00FFFFFF);
    auto dim = [&](__m128i bytes) {
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(bytes, factor), half);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
        const __m128i lo = dim(_mm_unpacklo_epi8(v, zero)), hi = dim(_mm_unpackhi_epi8(v, zero));
        const __m128i out = _mm_and_si128(_mm_packus_epi16(lo, hi), colours);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), out);
        if (copy) _mm_storeu_si128(reinterpret_cast<__m128i*>(copy + i), out);
    }
#endif
    for (; i < count; ++i) {
        to[i] = Dimmed(from[i], alpha);
        if (copy) copy[i] = to[i];
    }
}

void Blit(const Surface& to, long x, long y, const Surface& from, const ScreenRect& clip) {
    const ScreenRect r = Intersect(ClipTo(to, clip), {x, y, x + from.width, y + from.height});
    if (RectEmpty(r)) return;
    const size_t bytes = static_cast<size_t>(RectWidth(r)) * 4;
    for (long row = r.Top; row < r.Bottom; ++row)
        std::memcpy(to.Row(row) + r.Left, from.Row(row - y) + (r.Left - x), bytes);
}

void DrawLayer(const Surface& to, long x, long y, const Layer& layer, const ScreenRect& clip) {
    const ScreenRect r = Intersect(ClipTo(to, clip), {x, y, x + layer.width, y + layer.height});
    if (RectEmpty(r) || layer.argb.size() < static_cast<size_t>(layer.width) * static_cast<size_t>(layer.height))
        return;
    for (long row = r.Top; row < r.Bottom; ++row) {
        uint32_t* dst = to.Row(row);
        const uint32_t* src = layer.argb.data() + static_cast<size_t>(row - y) * static_cast<size_t>(layer.width);
        for (long col = r.Left; col < r.Right; ++col) {
            const uint32_t s = src[col - x], a = s >> 24;
            if (a == 0) continue;  // premultiplied: nothing to add
            if (a == 255) {
                dst[col] = s & 0xFFFFFF;
                continue;
            }
            // Premultiplied colours never exceed their alpha, so no channel can pass 255.
            dst[col] = (s & 0xFFFFFF) + Mix(dst[col], 255 - a, 0, a);
        }
    }
}

void DrawAxisLine(const Surface& to, const AxisLine& line, uint32_t colour, int alpha, const ScreenRect& clip) {
    const bool vertical = line.x1 == line.x2;
    if (!vertical && line.y1 != line.y2) return;
    if (line.width <= 0) return;
    // In quarter pixels: along the line from `start` to `end`, the pen band round `centre` across it.
    const long start = 4 * (vertical ? line.y1 : line.x1), end = 4 * (vertical ? line.y2 : line.x2);
    const long lo = std::min(start, end), hi = std::max(start, end);
    const long centre = 4 * (vertical ? line.x1 : line.y1), half = 2L * line.width;
    const long period = 16L * line.width, on = 12L * line.width;
    const long phase = ((4 * line.dashOffset * line.width) % period + period) % period;

    auto halvesAlong = [&](long i) {
        int n = 0;
        for (long m : {4 * i - 1, 4 * i + 1}) {
            if (m < lo || m > hi) continue;
            if (line.dashed && (std::labs(m - start) + phase) % period >= on) continue;
            ++n;
        }
        return n;
    };
    auto halvesAcross = [&](long j) {
        return static_cast<int>(std::labs(4 * j - 1 - centre) <= half) + static_cast<int>(std::labs(4 * j + 1 - centre) <= half);
    };

    const long c = centre / 4, w = line.width;
    // The pixels the line can touch, as a rectangle, then cut to the clip.
    const ScreenRect reach = vertical ? ScreenRect{c - w, lo / 4, c + w + 1, hi / 4 + 1}
                                      : ScreenRect{lo / 4, c - w, hi / 4 + 1, c + w + 1};
    const ScreenRect r = Intersect(ClipTo(to, clip), reach);
    if (RectEmpty(r)) return;
    // Across the line the cover is the same all along; along it, a plain line is whole
    // between its two end pixels.
    int alphaFor[5];
    for (int q = 0; q <= 4; ++q) alphaFor[q] = (alpha * q + 2) / 4;
    auto along = [&](long i) { return line.dashed || i == lo / 4 || i == hi / 4 ? halvesAlong(i) : 2; };
    const long acrossFrom = vertical ? r.Left : r.Top, acrossTo = vertical ? r.Right : r.Bottom;
    std::vector<int> across;
    for (long j = acrossFrom; j < acrossTo; ++j) across.push_back(halvesAcross(j));
    auto draw = [&](uint32_t& p, int quarters) {
        if (quarters > 0) p = alphaFor[quarters] == 255 ? colour & 0xFFFFFF : BlendOver(p, colour, alphaFor[quarters]);
    };
    // Row by row, so a long vertical line passes over each row of the surface once.
    for (long y = r.Top; y < r.Bottom; ++y) {
        uint32_t* row = to.Row(y);
        if (vertical) {
            const int a = along(y);
            for (long x = r.Left; x < r.Right; ++x) draw(row[x], a * across[static_cast<size_t>(x - r.Left)]);
        } else {
            const int c = across[static_cast<size_t>(y - r.Top)];
            for (long x = r.Left; x < r.Right && c > 0; ++x) draw(row[x], along(x) * c);
        }
    }
}

}  // namespace velkaro
