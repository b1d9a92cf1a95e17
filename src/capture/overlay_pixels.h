// The selection overlay's drawing on plain pixel memory. Its frames are made of a few thin
// axis-aligned lines, copies of rectangles and a few fixed pictures (the magnifier frame, the
// circle round the pointer, the help box) laid over the frozen screen; drawn here with plain
// loops, each costs the pixels it touches and no call into a drawing library.
//
// Surfaces are 32-bit, rows top-down, pixels 0x00RRGGBB (the B, G, R, x bytes of a DIB).
// Every routine draws only inside the clip rectangle it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "capture/overlay_geometry.h"

namespace velkaro {

struct Surface {
    uint32_t* bits = nullptr;
    long width = 0, height = 0;
    uint32_t* Row(long y) const { return bits + static_cast<size_t>(y) * static_cast<size_t>(width); }
    ScreenRect Bounds() const { return {0, 0, width, height}; }
};

// A picture laid over a surface with its own alpha: 0xAARRGGBB, colours premultiplied by alpha.
struct Layer {
    std::vector<uint32_t> argb;
    long width = 0, height = 0;
    bool Empty() const { return argb.empty(); }
};

// `colour` (0x00RRGGBB) over `pixel` at `alpha` (0 to 255), each channel rounded.
uint32_t BlendOver(uint32_t pixel, uint32_t colour, int alpha);

// A pixel (0x00RRGGBB) with each channel at alpha/255 of its value, rounded down after adding
// 127: the frozen screen under the selection overlay's dark veil. The top byte becomes 0.
uint32_t Dimmed(uint32_t pixel, uint32_t alpha);
// `count` pixels of `from` dimmed into `to` and, when not null, into `copy` as well: the clean
// frame and the first frame filled in one pass over the screen.
void DimPixels(const uint32_t* from, std::size_t count, uint32_t alpha, uint32_t* to, uint32_t* copy = nullptr);

// Copies all of `from` onto `to` with its top-left corner at (x, y), inside `clip` only.
void Blit(const Surface& to, long x, long y, const Surface& from, const ScreenRect& clip);

// Lays `layer` over `to` with its top-left corner at (x, y), inside `clip` only.
void DrawLayer(const Surface& to, long x, long y, const Layer& layer, const ScreenRect& clip);

// A straight line along a pixel row or column, as an anti-aliasing drawing layer draws it with
// a pen `width` pixels wide and flat ends: the ideal band round the line from end to end, each
// pixel (a unit square centred on its integer coordinates) covered in part or whole. A dashed
// line runs 3 on, 1 off (in pen widths), the pattern starting `dashOffset` into itself at
// (x1, y1).
struct AxisLine {
    long x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int width = 1;
    bool dashed = false;
    long dashOffset = 0;
};
// Draws `line` in `colour` at `alpha`; a line that is neither horizontal nor vertical draws nothing.
void DrawAxisLine(const Surface& to, const AxisLine& line, uint32_t colour, int alpha, const ScreenRect& clip);

}  // namespace velkaro
