// Sizes at a window's resolution. The layouts are drawn for 96 pixels per logical inch (or kept
// in twips, 1440 per inch); a window on a monitor of another resolution scales them by its own
// DPI. Portable, so the rounding is tested without a window.
#pragma once

namespace win {

inline constexpr int kDefaultDpi = 96;
inline constexpr int kTwipsPerInch = 1440;

// A length of the 96-DPI design at `dpi`, rounded to the nearest pixel (halves away from zero).
int ScaleForDpi(int pixels96, int dpi);
// The other way: a length in pixels at `dpi` as it was drawn at 96 DPI, rounded the same way.
int UnscaleForDpi(int pixels, int dpi);
// Twips and pixels at `dpi`, rounded to the nearest pixel (halves to even) or twip.
long TwipsToPixels(double twips, int dpi);
long PixelsToTwips(long pixels, int dpi);
// Twips per pixel at `dpi` (15 at 96, 7.5 at 192).
double TwipsPerPixel(int dpi);
// A font's point size as a pixel height at `dpi`.
int PointsToPixels(double points, int dpi);

}  // namespace win
