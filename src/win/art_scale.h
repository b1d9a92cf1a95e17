// Which of the program's drawn picture sets suits a display: the pictures exist at the scales
// of res/layout.h (100 to 200 % in steps of 25), and a DPI takes the nearest. Portable.
#pragma once

#include "../../res/layout.h"

namespace win {

// The scale index (into kArtScales) nearest to `dpi`: every 24 DPI above 96 is one step, a
// DPI halfway between two steps takes the larger; below 96 the smallest, above 192 the largest.
constexpr int ArtScaleIndex(int dpi) {
    if (dpi <= 96) return 0;
    const int index = (dpi - 96 + 12) / 24;
    return index < kArtScaleCount ? index : kArtScaleCount - 1;
}

// The scale in percent (100, 125, 150, 175 or 200) whose pictures suit `dpi`.
constexpr int ArtScalePercent(int dpi) { return kArtScales[ArtScaleIndex(dpi)]; }

}  // namespace win
