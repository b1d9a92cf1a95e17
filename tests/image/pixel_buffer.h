// A small owned pixel buffer with a view on it, for the native tests of the pixel routines.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "image/alpha_pixels.h"

namespace velkaro::pixeltest {

struct Buffer {
    std::vector<uint8_t> bytes;
    PixelView view;
    Buffer(int32_t w, int32_t h) : bytes(static_cast<size_t>(w) * h * 4) { view = {bytes.data(), w, h}; }
    // A copy gets its own pixels, and its view looks at them.
    Buffer(const Buffer& other) : bytes(other.bytes), view{bytes.data(), other.view.width, other.view.height} {}
    Buffer& operator=(const Buffer&) = delete;
    std::array<int, 4> Bgra(int32_t x, int32_t y) const {
        const uint8_t* p = view.At(x, y);
        return {p[0], p[1], p[2], p[3]};
    }
    void Set(int32_t x, int32_t y, std::array<int, 4> bgra) {
        uint8_t* p = view.At(x, y);
        for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(bgra[i]);
    }
};

}  // namespace velkaro::pixeltest
