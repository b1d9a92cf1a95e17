// The arithmetic of sizes at a window's resolution.
#include "win/dpi_scale.h"

#include <cmath>

namespace win {

namespace {
int Valid(int dpi) { return dpi > 0 ? dpi : kDefaultDpi; }
}  // namespace

int ScaleForDpi(int pixels96, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(pixels96) * Valid(dpi) / kDefaultDpi));
}

int UnscaleForDpi(int pixels, int dpi) {
    return static_cast<int>(std::lround(static_cast<double>(pixels) * kDefaultDpi / Valid(dpi)));
}

// Halves go to the even pixel, as in the system-wide conversion.
long TwipsToPixels(double twips, int dpi) { return std::lrint(twips * Valid(dpi) / kTwipsPerInch); }

long PixelsToTwips(long pixels, int dpi) {
    return std::lround(static_cast<double>(pixels) * kTwipsPerInch / Valid(dpi));
}

double TwipsPerPixel(int dpi) { return static_cast<double>(kTwipsPerInch) / Valid(dpi); }

int PointsToPixels(double points, int dpi) { return static_cast<int>(std::lround(points * Valid(dpi) / 72.0)); }

}  // namespace win
