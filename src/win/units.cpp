// Screen resolution and the twips/pixel conversion.
#include "win/units.h"

#include <windows.h>

#include <cmath>

#include "win/handles.h"

namespace win {

namespace {
int g_dpiOverride = 0;

int DeviceDpi(int index) {
    if (g_dpiOverride) return g_dpiOverride;
    WindowDC screen(::GetDesktopWindow());
    int dpi = ::GetDeviceCaps(screen, index);
    return dpi > 0 ? dpi : 96;
}
}  // namespace

int ScreenDpi() { return DeviceDpi(LOGPIXELSX); }
void OverrideScreenDpi(int dpi) { g_dpiOverride = dpi; }
int OverriddenScreenDpi() { return g_dpiOverride; }

// The forms run-time's value: 1440 / DPI, whole twips (15 at 96, 12 at 120).
int TwipsPerPixelX() { return 1440 / DeviceDpi(LOGPIXELSX); }
int TwipsPerPixelY() { return 1440 / DeviceDpi(LOGPIXELSY); }

long TwipsToPixelsX(double twips) { return std::lrint(twips / TwipsPerPixelX()); }
long TwipsToPixelsY(double twips) { return std::lrint(twips / TwipsPerPixelY()); }

}  // namespace win
