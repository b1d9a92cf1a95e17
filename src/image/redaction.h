// Pixel cores of the editor's covering tools, on plain memory: a solid fill, a pixelation
// that carries nothing of what it covers, and the highlighter's multiplication.
//
// Both redactions are final: what they write depends on the rectangle, the picture around it
// and the seed, never on the pixels inside, so nothing under them can be recovered from the
// result (the classic attack renders candidate texts and pixelates them the same way; here
// every candidate gives the same blocks).
#pragma once

#include <cstdint>
#include <span>

#include "image/alpha_pixels.h"

namespace velkaro {

// A rectangle of picture pixels, y counted from the top; right and bottom are exclusive.
struct PixelRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelRect&) const = default;
    bool Empty() const { return right <= left || bottom <= top; }
};

// `r` cut to the picture; empty when nothing of it lies inside.
PixelRect ClipToPicture(const PixelRect& r, const PixelView& px);

// Replaces every pixel of `r` with `colour` (0x00BBGGRR), alpha 255.
void FillSolid(const PixelView& px, const PixelRect& r, uint32_t colour);

inline constexpr int32_t kDefaultBlockSize = 12;

// Fills `r` with square blocks of `blockSize` pixels (the last row and column may be
// narrower). A block's colour blends the one-pixel ring around `r` (the sides it faces, each
// averaged over the block's span, nearer sides weighing more) with a variation drawn from
// `seed` and the block's place, so the area reads as a coarse mosaic of its surroundings.
// Ring pixels outside the picture are left out; with no ring at all the blocks vary around
// mid grey. Alpha becomes 255.
void PixelateFromRing(const PixelView& px, const PixelRect& r, int32_t blockSize, uint32_t seed);

// The highlighter's blend: each channel becomes under * marker / 255, rounded to nearest, so
// white takes the marker's colour and black stays black.
constexpr uint8_t MultiplyChannel(uint8_t under, uint8_t marker) {
    return static_cast<uint8_t>((under * marker + 127) / 255);
}
constexpr Rgb Multiply(Rgb under, Rgb marker) {
    return {MultiplyChannel(under.r, marker.r), MultiplyChannel(under.g, marker.g), MultiplyChannel(under.b, marker.b)};
}

// Multiplies every pixel whose mask byte is non-zero with `colour`. The mask holds one byte
// per pixel, rows top-down, width * height bytes; a shorter mask changes nothing.
void MultiplyMasked(const PixelView& px, std::span<const uint8_t> mask, uint32_t colour);

}  // namespace velkaro
