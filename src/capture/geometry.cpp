// Capture arithmetic without a window: monitor bounds and scaling, the row hash that spots
// blank screen copies, and the pointer offsets. Kept apart from the Win32 side so it is
// tested natively.
#include "capture/geometry.h"

#include <cstring>

#include <algorithm>
#include <cmath>
#include <limits>

#include "text/text.h"

namespace velkaro {

namespace {
// Halves to the even neighbour, as every real-to-integer conversion of the program.
long RoundEven(double v) { return std::lrint(v); }
}  // namespace

double DpiScaleFor(int appliedDpi) {
    switch (appliedDpi) {
    case 120: return 1.25;
    case 144: return 1.5;
    case 192: return 2.0;
    case 240: return 2.5;
    case 288: return 3.0;
    case 336: return 3.5;
    case 384: return 4.0;
    default: return 1.0;
    }
}

double EffectiveDpiScale(int appliedDpi, int processDpi) {
    return processDpi == appliedDpi ? 1.0 : DpiScaleFor(appliedDpi);
}

double CoordinateScale(bool processDpiAware, int appliedDpi, int processDpi) {
    return processDpiAware ? 1.0 : EffectiveDpiScale(appliedDpi, processDpi);
}

ScreenRect VirtualScreenOf(std::span<const ScreenRect> monitors) {
    ScreenRect all;
    bool first = true;
    for (const ScreenRect& m : monitors) {
        if (m.Right <= m.Left || m.Bottom <= m.Top) continue;
        all = first ? m
                    : ScreenRect{std::min(all.Left, m.Left), std::min(all.Top, m.Top), std::max(all.Right, m.Right),
                                 std::max(all.Bottom, m.Bottom)};
        first = false;
    }
    return all;
}

ScreenBounds BoundsOfMonitors(std::span<const ScreenRect> monitors, double dpiScale, double twipsPerPixelX,
                              double twipsPerPixelY) {
    // Starting at 0 keeps the primary monitor's origin inside the box even when every
    // monitor lies right of or below it.
    ScreenBounds b;
    for (const ScreenRect& m : monitors) {
        b.MinLeft = std::min(b.MinLeft, m.Left);
        b.MinTop = std::min(b.MinTop, m.Top);
        b.MaxRight = std::max(b.MaxRight, m.Right);
        b.MaxBottom = std::max(b.MaxBottom, m.Bottom);
    }
    b.Width = b.MaxRight - b.MinLeft;  // MinLeft is 0 or negative
    b.Height = b.MaxBottom - b.MinTop;

    for (long* field : {&b.MinLeft, &b.MinTop, &b.Width, &b.Height, &b.MaxBottom, &b.MaxRight})
        *field = RoundEven(*field * dpiScale);

    b.LeftTw = RoundEven(b.MinLeft * twipsPerPixelX);
    b.RightTw = RoundEven(b.MaxRight * twipsPerPixelX);
    b.TopTw = RoundEven(b.MinTop * twipsPerPixelY);
    b.BottomTw = RoundEven(b.MaxBottom * twipsPerPixelY);
    b.WidthTw = RoundEven(b.Width * twipsPerPixelX);
    b.HeightTw = RoundEven(b.Height * twipsPerPixelY);
    return b;
}

std::optional<WindowCut> CutWindowFromScreen(const ScreenRect& screen, const ScreenRect& window) {
    const long left = std::max(window.Left, screen.Left), top = std::max(window.Top, screen.Top);
    const long right = std::min(window.Right, screen.Right), bottom = std::min(window.Bottom, screen.Bottom);
    if (right <= left || bottom <= top) return std::nullopt;
    return WindowCut{left - screen.Left, top - screen.Top, left - window.Left, top - window.Top, right - left,
                     bottom - top};
}

uint32_t RowHash(std::span<const uint32_t> row) {
    uint32_t h = 0xEDB88320u;
    for (uint32_t v : row) h = h ^ (h >> 1) ^ (0u - v);
    return h;
}

bool InnerRowsAlike(const uint32_t* pixels, int width, int height) {
    if (height < 3 || width <= 0) return true;
    const size_t w = static_cast<size_t>(width);
    // Rows of the same pixels hash alike, so only a row that differs from the one before needs
    // the two hashes; the comparison stops at the first differing pixel, and on a real screen
    // the first two inner rows settle it.
    const uint32_t* previous = pixels + w;
    for (int y = 2; y < height - 1; ++y) {
        const uint32_t* row = pixels + static_cast<size_t>(y) * w;
        if (std::memcmp(row, previous, w * sizeof(uint32_t)) != 0 && RowHash({row, w}) != RowHash({previous, w}))
            return false;
        previous = row;
    }
    return true;
}

std::optional<ScreenPoint> PointerImagePosition(std::wstring_view osName, std::wstring_view captureMode,
                                                const ScreenRect& w, const ScreenRect& c, ScreenPoint p) {
    // The pointer image is drawn by its top-left corner; these offsets place it where the
    // system shows it, which differs between the window frames of "Vista" and older systems.
    const bool vista = osName == L"Vista";
    const long dx = p.x - w.Left, dy = p.y - w.Top;
    if (captureMode == L"Client") {
        const long clientTop = w.Bottom - c.Bottom;
        if (clientTop < std::numeric_limits<int16_t>::min() || clientTop > std::numeric_limits<int16_t>::max())
            return std::nullopt;
        const long cy = p.y - clientTop;
        return vista ? ScreenPoint{dx - 2, cy + 3} : ScreenPoint{dx - 3 - 9, cy + 3 - 9};
    }
    if (captureMode == L"Bildschirm") return vista ? ScreenPoint{dx, dy} : ScreenPoint{dx - 1 - 9, dy - 9};
    if (captureMode == L"Fenster") return vista ? ScreenPoint{dx, dy} : ScreenPoint{dx - 2 - 9, dy - 2 - 9};
    if (captureMode == L"Objekt") return vista ? ScreenPoint{dx - 2, dy - 2} : ScreenPoint{dx - 2 - 9, dy - 2 - 9};
    return ScreenPoint{dx - 9, dy - 9};
}

std::wstring CaptureErrorText(const std::wstring& description, int step, std::wstring_view tag) {
    return TxFill(TextId::CaptureStepError, {description, std::to_wstring(step), tag});
}

std::wstring CaptureRunErrorText(const std::wstring& description, int step) {
    return TxFill(TextId::CaptureRunError, {description, std::to_wstring(step)});
}

}  // namespace velkaro
