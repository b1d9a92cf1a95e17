// The window outline read from a skin picture: which pixels of the border band belong to
// the window. Portable; the Win32 side turns the rectangles into a window region.
#pragma once

#include <cstdint>
#include <vector>

namespace velkaro {

struct SkinRect {
    int left, top, right, bottom;  // right and bottom exclusive
    bool operator==(const SkinRect&) const = default;
};

inline constexpr int kSkinBand = 20;

// `pixels`: 0x00RRGGBB words, rows top-down, `width` per row. The key colour is the pixel at
// (0, 0). The outline is the inner rectangle (20, 20)-(W-20, H-20) together with every
// one-pixel-high run of non-key pixels in the band: rows 0 to 20 and H-20 to H-1 across the
// full width, columns 0 to 19 and W-20 to W-1 over the full height.
std::vector<SkinRect> SkinRuns(const uint32_t* pixels, int width, int height);

}  // namespace velkaro
