// Pixel arithmetic of the 32-bit alpha image buffer and of the drop shadow, on plain memory.
//
// A buffer is Width x Height pixels of B, G, R, A bytes, rows stored bottom-up with no
// padding (Width * 4 bytes per row). These routines know nothing of device contexts, so the
// Win32 buffer class, the shadow creator and the native tests share them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velkaro {

// A view of pixel memory owned by someone else.
struct PixelView {
    uint8_t* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;

    bool Empty() const { return bits == nullptr || width <= 0 || height <= 0; }
    size_t Stride() const { return static_cast<size_t>(width) * 4; }
    size_t ByteCount() const { return Empty() ? 0 : Stride() * static_cast<size_t>(height); }
    // Pixel (x, y) with y counted from the top of the picture.
    uint8_t* At(int32_t x, int32_t y) const {
        return bits + static_cast<size_t>(height - 1 - y) * Stride() + static_cast<size_t>(x) * 4;
    }
    // Pixel (x, row) with the row counted from the bottom, as stored.
    uint8_t* AtStored(int32_t x, int32_t row) const {
        return bits + static_cast<size_t>(row) * Stride() + static_cast<size_t>(x) * 4;
    }
};

// Colour values: 0x00BBGGRR.
struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
};
constexpr Rgb ToRgb(uint32_t colour) {
    return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
            static_cast<uint8_t>((colour >> 16) & 0xFF)};
}
constexpr uint32_t FromRgb(Rgb c) { return c.r | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16); }

// Pixels of exactly `key` get alpha 0 (and colour 0 when `preMultiply`). The others, when
// `otherAlpha` > 0, get that alpha (and colour c * otherAlpha / 255, rounded) and are left
// alone otherwise.
void SetColourTransparent(const PixelView& px, Rgb key, int32_t otherAlpha, bool preMultiply);

// Like SetColourTransparent, but every pixel whose blue, green and red each lie within
// `tolerance` of the key counts as key-coloured.
void SetColourTransparentTolerance(const PixelView& px, Rgb key, int32_t tolerance, int32_t otherAlpha,
                                   bool preMultiply);

// Each colour byte c becomes (c * alpha) div 255.
void PreMultiplyAlpha(const PixelView& px);

// Alpha of every pixel to 255 (true) or 0 (false); colours stay.
void SetAlpha(const PixelView& px, bool opaque);
bool AreAllAlphaBytesZero(const PixelView& px);

// Fills the buffer with pseudo-random colours (grey levels when `gray`) from `seed`, alpha 255.
void RandomiseBits(const PixelView& px, bool gray, uint32_t seed);

// Height of a resample of width x height to `newWidth`: the proportional height rounded up.
// 0 when the sizes cannot be resampled.
int32_t ResampleHeight(int32_t width, int32_t height, int32_t newWidth);

// Resamples `src` into `dst` (dst sized by ResampleHeight, zeroed), premultiplying: with
// whole-number factors each target pixel averages its block of source pixels; any other ratio
// averages the source area each target pixel covers, weighted by the covered part. Alpha is
// the mean over the area; each colour is the mean of (c * a) div 255 over the pixels with
// alpha above 0.
void AlphaResample(const PixelView& src, const PixelView& dst);

// --- drop shadow -----------------------------------------------------------------------

struct ShadowParams {
    int32_t offsetX = 4;
    int32_t offsetY = -4;
    int32_t matrixSize = 3;  // blur radius M, window (2M + 1)^2
    int32_t opacity = 128;
    bool resizeToHoldShadow = true;
    Rgb colour{128, 128, 128};
};

// Size of the shadow result and where the image sits on it (from the top-left).
struct ShadowLayout {
    int64_t width = 0, height = 0;
    int64_t left = 0, top = 0;
    // The part of the image that is blended on: the image's size cut to the result.
    int64_t imageWidth = 0, imageHeight = 0;
};
ShadowLayout LayoutShadow(int32_t sourceWidth, int32_t sourceHeight, const ShadowParams& p);

// Writes the blurred, shifted, tinted and premultiplied shadow of `src`'s alpha into `dst`,
// which must have the layout's size. Per result pixel the sum of source alpha over the
// (2M + 1)^2 window (cut by the source's edges) is divided by the full window size; the
// work does not grow with M. False when an opacity outside 0..255 would give a byte outside
// 0..255; the pass stops there.
bool ShadowPass(const PixelView& src, const PixelView& dst, const ShadowParams& p);

// --- the transparency a capture keeps ---------------------------------------------------
//
// Pictures that hold transparency are straight (not premultiplied) 0xAARRGGBB words, rows
// top-down, as PNG files and 32-bit DIBs with an alpha mask store them.

// The top-left width x height of a premultiplied buffer as straight words: a colour c of a pixel
// with alpha a > 0 becomes c * 255 / a rounded (255 at most); a pixel of alpha 0 becomes 0. An
// area beyond the buffer is transparent.
std::vector<uint32_t> StraightPixels(const PixelView& premultiplied, int32_t width, int32_t height);

// True when some pixel is not opaque.
bool HasTransparency(const uint32_t* argb, size_t count);

// The transparency of a picture carried over to an edited copy of the same size. `before` and
// `after` are what the picture showed before and after the edit (0x00RRGGBB, the top byte not
// read), `argb` its transparent form before. A pixel the edit left as it was keeps its
// transparent form; a changed one is opaque in its new colour.
void CarryTransparency(const uint32_t* before, const uint32_t* after, const uint32_t* argb, uint32_t* out,
                       size_t count);

// --- the editor's lightening brush ---------------------------------------------------------

// red = value mod 256, green = (value div 256) mod 256, blue = value div 65536.
void SplitColour(int32_t value, int32_t& red, int32_t& green, int32_t& blue);
// Each of red, green and blue raised by `amount`, capped at 255.
uint32_t LightenColour(uint32_t colour, int32_t amount = 2);

}  // namespace velkaro
