// The arithmetic of the editor's drawing tools that needs no window: where a constrained
// gesture ends, the arrow head, the spray and brush stamps, the hit rules of the palette and
// the option panels, the curve handles, and the zoom and scroll steps.
//
// Canvas coordinates are pixels; panel and palette coordinates are twips within the panel,
// as the panels are laid out in twips. Colours are 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "editor/tool_index.h"

namespace velkaro::editor {

struct Pt {
    long x = 0, y = 0;
    bool operator==(const Pt&) const = default;
};

// Inclusive pixel rectangle: both corners belong to it.
struct PixelBox {
    long left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelBox&) const = default;
};

// Nearest integer, halves to even: the rounding of every stored whole number.
long Rnd(double v);

// --- tools --------------------------------------------------------------------------------
enum FillType : int { kFillOutline = 0, kFillAndOutline = 1, kFillOnly = 2 };

// --- gestures -----------------------------------------------------------------------------
// The end point of a gesture started at `start` with the pointer at (x, y): Shift alone puts
// it on a diagonal through the start (squares, circles, 45 degree lines); Ctrl alone with
// `allowAxis` snaps it to the nearer axis; any other modifier state leaves it where it is.
Pt ConstrainEnd(Pt start, double x, double y, int shift, bool allowAxis);

// The two ends of the arrow head strokes drawn from `tip`, 10 pixels at 45 degrees either side
// of the shaft from `tail`. Equal points give no head: both ends lie on the tip.
struct ArrowHead {
    Pt p, q;
    bool operator==(const ArrowHead&) const = default;
};
ArrowHead ArrowHeadFor(Pt tail, Pt tip);

// Dots of one spray event around (x, y) in a square of side `size`: rnd(size^2 / 4) of them,
// uniformly spread.
long SprayDotCount(int size);
std::vector<Pt> SprayDots(long x, long y, int size, std::mt19937& random);

// One brush stamp of shape 0 to 9 at (x, y) for pen width `penWidth` (half side 3 x width).
struct BrushStamp {
    enum Kind { FilledSquare, FilledCircle, SquareOutline, CircleOutline, Lines, None } kind = None;
    PixelBox box;                   // square or circle's bounding square
    std::vector<std::array<Pt, 2>> lines;  // both ends drawn
};
BrushStamp StampFor(int shape, long x, long y, int penWidth);

// The square of the special fill around (x, y) for line-width choice `dotSize`, or nothing
// when it lies entirely left of or above the canvas.
std::optional<PixelBox> SpecialFillBox(long x, long y, int dotSize);

// --- covering and marking ----------------------------------------------------------------
// The pixelation's block size and the highlighter's band width for line-width choice 0 to 7
// (choices outside count as the nearest). The editor's first choice, 4, gives 12 pixel
// blocks and a 20 pixel band.
int PixelateBlockSize(int dotSize);
int HighlighterWidth(int dotSize);
// A piece of a highlighter stroke from `a` to `b`, `width` pixels across: the box of pixels
// it may cover, and whether it covers pixel (x, y), i.e. whether the pixel lies within half
// the width of the segment (a round dab when a equals b).
PixelBox HighlighterPieceBox(Pt a, Pt b, int width);
bool HighlighterCovers(long x, long y, Pt a, Pt b, int width);
// The numbered mark: a circle of this diameter centred on the click.
inline constexpr int kNumberMarkDiameter = 26;

// --- panels and palette -------------------------------------------------------------------
struct LineWidthChoice {
    int dotSize = 0;
    int markerLeft = 0, markerTop = 0;  // twips
    bool operator==(const LineWidthChoice&) const = default;
};
std::optional<LineWidthChoice> LineWidthHit(int xTwips, int yTwips);
// The marker of a dot, for showing a choice made otherwise (the start state).
LineWidthChoice LineWidthMarker(int dotSize);

struct FillTypeChoice {
    int fillType = 0;
    int markerTop = 0;  // twips
    bool operator==(const FillTypeChoice&) const = default;
};
std::optional<FillTypeChoice> FillTypeHit(int yTwips);
int FillTypeMarkerTop(int fillType);

inline constexpr int kPaletteSize = 26;
extern const std::array<uint32_t, kPaletteSize> kPaletteColours;  // 0x00BBGGRR
// The palette swatch under a point of the palette panel, or nothing in the gaps.
std::optional<int> PaletteHit(int xTwips, int yTwips);
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    bool Contains(int x, int y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};
TwipsRect PaletteSwatchRect(int index);
// The foreground and fill swatches at the panel's left; the foreground lies on top.
inline constexpr TwipsRect kForeSwatch{60, 60, 360, 330};
inline constexpr TwipsRect kFillSwatch{240, 255, 360, 330};
enum class SwatchHit { None, Fore, Fill };
SwatchHit SwatchAt(int xTwips, int yTwips);

// --- curve --------------------------------------------------------------------------------
inline constexpr int kCurveHandleSize = 7;  // pixels
// Top-left corners of the four handles of a new curve placed at (x, y).
std::array<Pt, 4> CurveHandlesAt(double x, double y);
// The curve's defining point of a handle whose top-left corner is `corner`.
Pt CurvePoint(Pt corner);

// --- zoom and scrolling -------------------------------------------------------------------
inline constexpr float kZoomStep = 1.25f;
inline constexpr long kZoomLimitTwips = 100000;
// The next zoom factor in, or nothing when the 100 % image of that size (twips) would grow
// past the limit.
std::optional<float> ZoomIn(float zoom, long widthTwips, long heightTwips);
float ZoomOut(float zoom);
// The point of the new view to bring into view after a zoom click at (x, y) canvas pixels.
Pt ZoomTarget(double x, double y, bool zoomingIn, double twipsPerPixelX, double twipsPerPixelY);
// The scroll value that centres `target` (twips) in a view of `view` twips over a canvas of
// `canvas` twips, for a bar whose maximum is `maximum`.
int ScrollValueFor(long target, long canvas, long view, int maximum);
// The scroll value (10 twips per unit) that puts the point grabbed at `pressViewport` under
// the pointer at `pointerViewport`, the canvas having been at `grabLeft` when pressed.
int PanScrollValue(long grabLeft, long pressViewport, long pointerViewport, int minimum, int maximum);

}  // namespace velkaro::editor
