// Twips (1/1440 inch) and pixels. Window positions are kept in twips; drawing is in pixels.
#pragma once

namespace win {

// Twips per pixel of the screen (15 at 96 DPI).
int TwipsPerPixelX();
int TwipsPerPixelY();
// Pixels per logical inch of the screen; tests may inject another value.
int ScreenDpi();
void OverrideScreenDpi(int dpi);  // 0 restores the real value

inline long PixelsToTwipsX(long px) { return px * TwipsPerPixelX(); }
inline long PixelsToTwipsY(long px) { return px * TwipsPerPixelY(); }
long TwipsToPixelsX(double twips);
long TwipsToPixelsY(double twips);

}  // namespace win
