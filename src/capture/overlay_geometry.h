// The arithmetic of the two capture overlays, kept free of windows so it is tested natively:
// where the selection overlay puts its magnifier and help box, which screen square the
// magnifier enlarges, the dragged rectangle, which parts of a frame change between two
// pointer positions, and for the object overlay the sampling grid and the outline rule.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "capture/geometry.h"

namespace velkaro {

// --- where the overlays lie -------------------------------------------------------------------

// The selection overlay over the monitors' bounding box `bounds` (device pixels), for a process
// that sees device pixels divided by `scale` (1 for a DPI-aware process, which sees device
// pixels on every monitor whatever its scaling): its window in the process's screen
// coordinates, and the screen position of overlay pixel (0, 0). At scale 1 the window is the
// bounding box itself, and an overlay pixel is the device pixel of the frozen screen at the
// same place.
struct SelectionPlacement {
    ScreenRect window;
    double originX = 0, originY = 0;
    bool operator==(const SelectionPlacement&) const = default;
};
SelectionPlacement PlaceSelectionOverlay(const ScreenBounds& bounds, double scale);
// The overlay pixel under the screen position `p` (each value rounded).
ScreenPoint OverlayPoint(const SelectionPlacement& placement, ScreenPoint p);

// --- selection overlay (overlay pixels unless said otherwise) --------------------------------

// Sizes of the drawn parts.
inline constexpr long kMagnifierWidth = 150, kMagnifierHeight = 180;
inline constexpr long kHelpBoxWidth = 320, kHelpBoxHeight = 220;
inline constexpr long kCrosshairGap = 50;  // the thick arms stop this far from the pointer
inline constexpr int kMaxZoom = 100;
// How far the anti-aliased edges of the circle and the help box reach beyond their ideal shapes.
inline constexpr long kSoftEdge = 3;

// Top-left corner of the magnifier panel for the pointer at (x, y) on a surface `sh` high:
// left of the pointer from x = 150 on, above it in the lowest 180 pixels.
ScreenPoint MagnifierPosition(long x, long y, long sh);

// Left edge of the help box: top right, or top left while the pointer is in the right-most
// 320 pixels, so the box is never under the pointer.
long HelpBoxLeft(long x, long sw);

// The square the magnifier enlarges, in device pixels of the frozen screen: 60/zoom overlay
// pixels around the pointer, position and side multiplied by the display scale, each rounded.
// Right and Bottom are exclusive.
ScreenRect MagnifierSource(long x, long y, int zoom, double scale);

// The zoom after a wheel turn of `rotation` units (120 a notch): one step per notch,
// kept within 1 and 100.
int ZoomAfterWheel(int zoom, int rotation);

// The rectangle dragged from the press point to the pointer, whichever way it was dragged.
ScreenRect DraggedRect(ScreenPoint press, ScreenPoint pointer);

// A rectangle in overlay pixels as device pixels of the frozen screen (each value rounded).
ScreenRect ToDevicePixels(const ScreenRect& r, double scale);

inline long RectWidth(const ScreenRect& r) { return r.Right - r.Left; }
inline long RectHeight(const ScreenRect& r) { return r.Bottom - r.Top; }
inline bool RectEmpty(const ScreenRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }
ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b);

// Everything one frame of the selection overlay shows. Two frames with equal states look alike.
struct SelectionFrame {
    long sw = 0, sh = 0;  // the surface
    double scale = 1.0;
    long x = 0, y = 0;    // the pointer
    bool dragging = false;
    long pressX = 0, pressY = 0;
    bool magnifierOn = true, helpOn = false;
    int zoom = 1;
    bool operator==(const SelectionFrame&) const = default;
};

// The rectangles whose pixels differ between frame `before` and frame `after`: for each part
// (crosshair lines, magnifier, selection, help box, circle) that changed, where it was and where
// it is, with room for anti-aliased edges; for the brightened selection only the area that
// went in or out. Clipped to the surface; empty when nothing changed. With `before` absent,
// the whole surface. Rectangles close to each other come merged (they may overlap): each
// costs a pass over its rows besides its pixels, to draw and to present.
std::vector<ScreenRect> ChangedAreas(const std::optional<SelectionFrame>& before, const SelectionFrame& after);

// The rectangles where frame `f` differs from the clean frame (the dimmed screen alone): the
// places of every part it shows and of the brightened selection, clipped and merged alike. A
// back buffer that holds the clean frame needs only these drawn to hold `f`.
std::vector<ScreenRect> FrameAreas(const SelectionFrame& f);

// Rectangles covering the same pixels as `areas`, none overlapping another, so that a frame
// drawn area by area blends each translucent pixel once.
std::vector<ScreenRect> DisjointAreas(const std::vector<ScreenRect>& areas);

// --- object overlay ------------------------------------------------------------------------

inline constexpr long kGridStep = 8;

// The grid of window samples over a screen of width x height pixels: indices 0 to
// width / step - 1 (rounded, halves to even) across, likewise down.
struct GridShape {
    long columns = 0, rows = 0;
    std::size_t Cells() const { return static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows); }
};
GridShape GridFor(long width, long height, long step = kGridStep);

// The cell of a screen point, columns first (index = column * rows + row), or nothing for a
// point outside the grid (left of or above the origin, or beyond the last sample).
std::optional<std::size_t> GridCell(const GridShape& grid, long x, long y, long step = kGridStep);

// The outline for a window with rectangle `window` whose ancestors (parent first) have the
// rectangles `ancestors`: cut to an ancestor that the outline reaches beyond on all four sides
// (and that is at least `minWidth` x `minHeight` pixels), then kept on the screen.
ScreenRect ObjectOutline(ScreenRect window, std::span<const ScreenRect> ancestors, long minWidth, long minHeight,
                         long screenWidth, long screenHeight);
// The same kept on the virtual screen `screen` (screen coordinates in, screen coordinates out).
ScreenRect ObjectOutline(ScreenRect window, std::span<const ScreenRect> ancestors, long minWidth, long minHeight,
                         const ScreenRect& screen);

// The object overlay covers the virtual screen `screen` exactly, so its pixel (0, 0) is the
// screen's top-left corner, left of or above the primary monitor's origin when a monitor lies
// there. Its grid samples the whole virtual screen from that corner.
GridShape GridOver(const ScreenRect& screen, long step = kGridStep);
// The screen position the grid samples for a cell.
ScreenPoint GridSample(const ScreenRect& screen, long column, long row, long step = kGridStep);
// The cell of a screen position, or nothing off the grid.
std::optional<std::size_t> GridCellAt(const GridShape& grid, const ScreenRect& screen, ScreenPoint p,
                                      long step = kGridStep);
// A rectangle in screen coordinates as the overlay's pixels.
inline ScreenRect OnOverlay(const ScreenRect& r, const ScreenRect& screen) {
    return {r.Left - screen.Left, r.Top - screen.Top, r.Right - screen.Left, r.Bottom - screen.Top};
}

}  // namespace velkaro
