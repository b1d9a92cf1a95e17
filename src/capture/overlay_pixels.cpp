// Plain-loop drawing for the selection overlay's frames (see overlay_pixels.h).
//
// Lines: every end, dash boundary and pen edge of an axis-aligned line with integer end points
// and a pen of whole pixels falls on a multiple of half a pixel, so each half of a pixel is
// either inside the ideal shape or outside it. Testing the middle of each half is therefore
// the exact covered area, in quarters of a pixel once both directions are multiplied.
#include "capture/overlay_pixels.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace velkaro {

namespace {

ScreenRect ClipTo(const Surface& s, const ScreenRect& clip) { return Intersect(s.Bounds(), clip); }

uint32_t Channel(uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

}  // namespace

uint32_t BlendOver(uint32_t pixel, uint32_t colour, int alpha) {
    const uint32_t a = static_cast<uint32_t>(std::clamp(alpha, 0, 255)), rest = 255 - a;
    uint32_t out = 0;
    for (int shift : {0, 8, 16})
        out |= ((Channel(colour, shift) * a + Channel(pixel, shift) * rest + 127) / 255) << shift;
    return out;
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
            const uint32_t d = dst[col], rest = 255 - a;
            uint32_t out = 0;
            for (int shift : {0, 8, 16})
                out |= std::min<uint32_t>(Channel(s, shift) + (Channel(d, shift) * rest + 127) / 255, 255) << shift;
            dst[col] = out;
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
    for (long y = r.Top; y < r.Bottom; ++y) {
        uint32_t* row = to.Row(y);
        for (long x = r.Left; x < r.Right; ++x) {
            const int quarters = vertical ? halvesAlong(y) * halvesAcross(x) : halvesAlong(x) * halvesAcross(y);
            if (quarters == 0) continue;
            row[x] = BlendOver(row[x], colour, (alpha * quarters + 2) / 4);
        }
    }
}

}  // namespace velkaro
