// The arithmetic of captures that needs no window: the bounding box of all monitors with
// the user's display scaling, the blank-copy test on pixel rows, and where the mouse
// pointer is drawn into a capture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkaro {

struct ScreenRect {
    long Left = 0, Top = 0, Right = 0, Bottom = 0;  // Right and Bottom exclusive
    bool operator==(const ScreenRect&) const = default;
};

struct ScreenPoint {
    long x = 0, y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// The bounding box of all monitors; the pixel fields are already multiplied by the scale.
struct ScreenBounds {
    long MinLeft = 0, MinTop = 0, MaxRight = 0, MaxBottom = 0, Width = 0, Height = 0;
    long LeftTw = 0, RightTw = 0, TopTw = 0, BottomTw = 0, WidthTw = 0, HeightTw = 0;
    bool operator==(const ScreenBounds&) const = default;
};

// The factor of the scaling the user set (the registry's AppliedDPI); 1.0 for values
// without a factor, 96 and 0 (missing) included.
double DpiScaleFor(int appliedDpi);
// The factor that turns the coordinates this process sees into device pixels. A process that
// is not DPI aware sees 96 DPI and coordinates shrunk by DpiScaleFor(appliedDpi); one that
// is aware sees the applied DPI itself and device pixels already.
double EffectiveDpiScale(int appliedDpi, int processDpi);

// The factor for a process that may be DPI aware: an aware process (system or per monitor) is
// given physical pixels on every monitor, whatever the user set, so its factor is 1.
double CoordinateScale(bool processDpiAware, int appliedDpi, int processDpi);

// Bounds of the given monitor rectangles (virtual-screen pixels), scaled, with twips from
// the screen's twips per pixel.
ScreenBounds BoundsOfMonitors(std::span<const ScreenRect> monitors, double dpiScale, double twipsPerPixelX,
                              double twipsPerPixelY);

// The bounding box of the given monitors as a rectangle (empty without monitors): the virtual
// screen, which may start left of or above the primary monitor's origin.
ScreenRect VirtualScreenOf(std::span<const ScreenRect> monitors);
// The box of `bounds` as a rectangle, the primary monitor's origin always inside.
inline ScreenRect BoundsRect(const ScreenBounds& b) { return {b.MinLeft, b.MinTop, b.MaxRight, b.MaxBottom}; }

// Where a window's pixels lie in a copy of the screen and on the window's own canvas: the part
// of `window` inside `screen` (both in virtual-screen coordinates; the copy's pixel (0, 0) is
// the screen's top-left corner, which is left of or above (0, 0) with a monitor there).
struct WindowCut {
    long fromX = 0, fromY = 0;  // in the screen copy
    long toX = 0, toY = 0;      // on the window's canvas
    long width = 0, height = 0;
    bool operator==(const WindowCut&) const = default;
};
// Nothing when no pixel of the window is on the screen.
std::optional<WindowCut> CutWindowFromScreen(const ScreenRect& screen, const ScreenRect& window);

// The row hash of the blank-copy test (32-bit, order-sensitive).
uint32_t RowHash(std::span<const uint32_t> row);
// True when the rows between the first and the last all hash alike; pictures of fewer than
// three rows count as blank. `pixels` holds `height` rows of `width` values, top-down.
bool InnerRowsAlike(const uint32_t* pixels, int width, int height);

// Top-left corner of the pointer image on a capture of the window `window` (client area
// `client` as GetClientRect gives it), for the pointer at `cursor`. The offsets depend on the
// system's name ("Vista" or another) and on the capture mode. Nothing when the client's top
// does not fit 16 bits.
std::optional<ScreenPoint> PointerImagePosition(std::wstring_view osName, std::wstring_view captureMode,
                                                const ScreenRect& window, const ScreenRect& client,
                                                ScreenPoint cursor);

// The text of a capture routine's error box: description, " Line: ", step, a space, tag.
std::wstring CaptureErrorText(const std::wstring& description, int step, std::wstring_view tag);
// The text of the capture run's error box: description, then the run's tail with the step.
std::wstring CaptureRunErrorText(const std::wstring& description, int step);

}  // namespace velkaro
