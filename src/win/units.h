// Twips (1/1440 inch) and pixels. Window positions are kept in twips; drawing is in pixels.
// A window converts at its own DPI (win/dpi_scale.h, Window::Dpi()); the forms below are those of
// the system's DPI, for what belongs to no one window.
#pragma once

#include "win/dpi_scale.h"

namespace win {

// Twips per pixel of the screen (15 at 96 DPI).
int TwipsPerPixelX();
int TwipsPerPixelY();
// Pixels per logical inch of the screen; tests may inject another value.
int ScreenDpi();
void OverrideScreenDpi(int dpi);  // 0 restores the real value
int OverriddenScreenDpi();        // the injected value; 0 when there is none

inline long PixelsToTwipsX(long px) { return px * TwipsPerPixelX(); }
inline long PixelsToTwipsY(long px) { return px * TwipsPerPixelY(); }
long TwipsToPixelsX(double twips);
long TwipsToPixelsY(double twips);

}  // namespace win
