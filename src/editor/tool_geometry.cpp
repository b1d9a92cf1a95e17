// Geometry and arithmetic of the drawing tools, the option panels, the palette, the curve
// handles and the zoom. Everything here is pure: the Win32 side draws what these say.
#include "editor/tool_geometry.h"

#include <algorithm>
#include <cmath>

namespace velkaro::editor {

namespace {
// The constant the tools have always used for pi; the arrow head's rounding depends on it.
constexpr double kPi = 3.14159265358979;
constexpr double kRadPerDeg = kPi / 180;
}  // namespace

// Under the default rounding mode halves go to even: Rnd(2.5) is 2, Rnd(3.5) is 4.
long Rnd(double v) { return static_cast<long>(std::nearbyint(v)); }

// --- gestures -----------------------------------------------------------------------------
Pt ConstrainEnd(Pt start, double x, double y, int shift, bool allowAxis) {
    // With Shift the end keeps the longer axis's pointer value and takes the shorter distance on
    // the other axis. Start (0,0) and pointer (10,4) give (4,4). A tie (dy equal to dx) counts as
    // vertical.
    const double dx = std::fabs(x - start.x), dy = std::fabs(y - start.y);
    if (shift == 1) {
        if (dy >= dx) return {Rnd(x), Rnd(y > start.y ? start.y + dx : start.y - dx)};
        return {Rnd(x > start.x ? start.x + dy : start.x - dy), Rnd(y)};
    }
    if (shift == 2 && allowAxis) {
        if (dy >= dx) return {start.x, Rnd(y)};
        return {Rnd(x), start.y};
    }
    return {Rnd(x), Rnd(y)};
}

// atan only gives -90 to 90 degrees, so f restores the direction: +1 when the tip lies right of
// the tail (or below it when vertical), -1 the other way, and 0 for equal points. Tail (0,0) and
// tip (10,0) give p (3,-7) and q (3,7).
ArrowHead ArrowHeadFor(Pt tail, Pt tip) {
    const double a = tip.x == tail.x ? 90.0
                                     : std::atan(static_cast<double>(tip.y - tail.y) / (tip.x - tail.x)) / kRadPerDeg;
    double f = 0;
    if (tail.x != tip.x) f = tail.x < tip.x ? 1 : -1;
    else if (tail.y != tip.y) f = tail.y < tip.y ? 1 : -1;
    const double side1 = (a + 45) * kRadPerDeg, side2 = (45 - a) * kRadPerDeg;
    return {{Rnd(tip.x - f * 10 * std::cos(side1)), Rnd(tip.y - f * 10 * std::sin(side1))},
            {Rnd(tip.x - f * 10 * std::cos(side2)), Rnd(tip.y + f * 10 * std::sin(side2))}};
}

// Size 10 gives 25 dots; size 5 gives 6.25, rounded to 6.
long SprayDotCount(int size) { return Rnd(static_cast<double>(size) * size * 0.25); }

std::vector<Pt> SprayDots(long x, long y, int size, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const long n = std::max(0L, SprayDotCount(size));
    std::vector<Pt> dots;
    dots.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
        // Two draws per dot, x first, so one seed always gives the same dots. Each draw lies in
        // [0,1), so each coordinate lies from size/2 left or above to size/2 right or below before
        // rounding.
        const double r1 = unit(random), r2 = unit(random);
        dots.push_back({Rnd(x - size / 2.0 + size * r1), Rnd(y - size / 2.0 + size * r2)});
    }
    return dots;
}

BrushStamp StampFor(int shape, long x, long y, int penWidth) {
    // Pen width 2 gives c = 6: the box spans x-6 to x+6, 13 pixels with both corners included.
    const long c = 3L * penWidth;
    BrushStamp s;
    s.box = {x - c, y - c, x + c, y + c};
    const Pt left{x - c, y}, right{x + c, y}, top{x, y - c}, bottom{x, y + c};
    const Pt topLeft{x - c, y - c}, topRight{x + c, y - c}, bottomLeft{x - c, y + c}, bottomRight{x + c, y + c};
    switch (shape) {
        case 0: s.kind = BrushStamp::FilledSquare; break;
        case 1: s.kind = BrushStamp::FilledCircle; break;
        case 2: s.kind = BrushStamp::SquareOutline; break;
        case 3: s.kind = BrushStamp::CircleOutline; break;
        case 4: s.kind = BrushStamp::Lines; s.lines = {{left, right}, {top, bottom}}; break;
        case 5: s.kind = BrushStamp::Lines; s.lines = {{bottomLeft, topRight}, {topLeft, bottomRight}}; break;
        case 6: s.kind = BrushStamp::Lines; s.lines = {{bottomLeft, topRight}}; break;
        case 7: s.kind = BrushStamp::Lines; s.lines = {{topLeft, bottomRight}}; break;
        case 8: s.kind = BrushStamp::Lines; s.lines = {{left, right}}; break;
        case 9: s.kind = BrushStamp::Lines; s.lines = {{top, bottom}}; break;
        // Shapes outside 0 to 9 still get the box but draw nothing.
        default: s.kind = BrushStamp::None; break;
    }
    return s;
}

std::optional<PixelBox> SpecialFillBox(long x, long y, int dotSize) {
    // Empty only when the right or bottom edge lies left of or above 0. With x = -5 and dotSize 3
    // the result is empty; with x = -3 the box spans -6 to 0.
    if (x + dotSize < 0 || y + dotSize < 0) return std::nullopt;
    return PixelBox{x - dotSize, y - dotSize, x + dotSize, y + dotSize};
}

// --- panels and palette -------------------------------------------------------------------
namespace {
// Rows of the line-width panel (two dots each) and their columns, in twips.
constexpr int kDotRowTops[] = {150, 400, 650, 900};
// Rows begin every 250 twips and are 250 high, so the rows touch each other, and so do the two
// columns.
constexpr int kDotRowHeight = 250;
constexpr int kDotColumnLefts[] = {75, 325};
constexpr int kDotColumnWidth = 250;

struct Band {
    int from, to;  // from inclusive, to exclusive
    int markerTop;
};
// The bands leave gaps at 425-449 and 750-774 that choose nothing.
constexpr Band kFillBands[] = {{125, 425, 150}, {450, 750, 465}, {775, 1075, 780}};

// Swatches 255 wide on a 270 pitch leave 15-twip gaps, except for column 12.
constexpr int kPaletteLeft = 690, kPalettePitch = 270, kSwatchSize = 255, kLastColumnLeft = 3915;
constexpr int kPaletteRowTops[] = {60, 330};
}  // namespace

std::optional<LineWidthChoice> LineWidthHit(int x, int y) {
    int row = -1, column = -1;
    for (int i = 0; i < 4; ++i)
        if (y >= kDotRowTops[i] && y < kDotRowTops[i] + kDotRowHeight) row = i;
    for (int i = 0; i < 2; ++i)
        if (x >= kDotColumnLefts[i] && x < kDotColumnLefts[i] + kDotColumnWidth) column = i;
    if (row < 0 || column < 0) return std::nullopt;
    // The dot number is row * 2 + column: y 500 (row 1) and x 400 (column 1) give dot 3 with its
    // marker at (325, 400).
    return LineWidthChoice{row * 2 + column, kDotColumnLefts[column], kDotRowTops[row]};
}

LineWidthChoice LineWidthMarker(int dotSize) {
    dotSize = std::clamp(dotSize, 0, 7);
    // The inverse of LineWidthHit: dot 5 is column 1 and row 2, giving (325, 650).
    return {dotSize, kDotColumnLefts[dotSize % 2], kDotRowTops[dotSize / 2]};
}

std::optional<FillTypeChoice> FillTypeHit(int y) {
    for (int i = 0; i < 3; ++i)
        if (y >= kFillBands[i].from && y < kFillBands[i].to) return FillTypeChoice{i, kFillBands[i].markerTop};
    return std::nullopt;
}

int FillTypeMarkerTop(int fillType) { return kFillBands[std::clamp(fillType, 0, 2)].markerTop; }

// Written RRGGBB in the palette's own notation, stored as 0x00BBGGRR.
constexpr uint32_t FromRgbHex(uint32_t rrggbb) {
    // Swaps the outer bytes: 0x800000 becomes 0x000080.
    return ((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16);
}
const std::array<uint32_t, kPaletteSize> kPaletteColours = {
    FromRgbHex(0x000000), FromRgbHex(0xFFFFFF), FromRgbHex(0x808080), FromRgbHex(0xC0C0C0), FromRgbHex(0x800000),
    FromRgbHex(0xFF0000), FromRgbHex(0x808000), FromRgbHex(0xFFFF00), FromRgbHex(0x008000), FromRgbHex(0x00FF00),
    FromRgbHex(0x008080), FromRgbHex(0x00FFFF), FromRgbHex(0x000080), FromRgbHex(0x0000FF), FromRgbHex(0x800080),
    FromRgbHex(0xFF00FF), FromRgbHex(0x404000), FromRgbHex(0xFFFFC0), FromRgbHex(0x004000), FromRgbHex(0x80FF80),
    FromRgbHex(0x8080FF), FromRgbHex(0xC0FFFF), FromRgbHex(0x400040), FromRgbHex(0xFF80FF), FromRgbHex(0x804000),
    FromRgbHex(0xFF8000),
};

TwipsRect PaletteSwatchRect(int index) {
    // The last column sits at 3915, right against the one before it.
    const int column = index / 2;
    // Even indices go in the top row and odd ones in the bottom row, two per column. Index 5 is
    // column 2, left 1230, top 330.
    const int left = column == 12 ? kLastColumnLeft : kPaletteLeft + column * kPalettePitch;
    return {left, kPaletteRowTops[index % 2], kSwatchSize, kSwatchSize};
}

std::optional<int> PaletteHit(int x, int y) {
    for (int i = 0; i < kPaletteSize; ++i)
        if (PaletteSwatchRect(i).Contains(x, y)) return i;
    return std::nullopt;
}

SwatchHit SwatchAt(int x, int y) {
    // The foreground is tested first, so it wins where the two swatches overlap (x 240 to 419, y
    // 255 to 389).
    if (kForeSwatch.Contains(x, y)) return SwatchHit::Fore;
    if (kFillSwatch.Contains(x, y)) return SwatchHit::Fill;
    return SwatchHit::None;
}

// --- curve --------------------------------------------------------------------------------
std::array<Pt, 4> CurveHandlesAt(double x, double y) {
    // Order: top-left, top-right, bottom-left, bottom-right, each 50 pixels diagonally from the
    // point.
    return {Pt{Rnd(x - 50), Rnd(y - 50)}, Pt{Rnd(x + 50), Rnd(y - 50)}, Pt{Rnd(x - 50), Rnd(y + 50)},
            Pt{Rnd(x + 50), Rnd(y + 50)}};
}

Pt CurvePoint(Pt corner) {
    // The handle's corner plus 3.5, rounded to even: corners 10 and 11 both give 14.
    return {Rnd(corner.x + kCurveHandleSize / 2.0), Rnd(corner.y + kCurveHandleSize / 2.0)};
}

// --- zoom and scrolling -------------------------------------------------------------------
std::optional<float> ZoomIn(float zoom, long widthTwips, long heightTwips) {
    // Tests twice the next step against the limit. At zoom 1 a width of 50000 twips gives 125000,
    // which is over 100000, so there is no zoom-in.
    const double grown = static_cast<double>(zoom) * kZoomStep * 2;
    if (widthTwips * grown > kZoomLimitTwips || heightTwips * grown > kZoomLimitTwips) return std::nullopt;
    return zoom * kZoomStep;
}

// No lower bound; every call divides by 1.25.
float ZoomOut(float zoom) { return zoom / kZoomStep; }

Pt ZoomTarget(double x, double y, bool zoomingIn, double tppX, double tppY) {
    // Pixels become twips through the twips per pixel, then scale by the step: x 100 at 15 twips
    // per pixel zooming in gives 1875.
    if (zoomingIn) return {Rnd(x * tppX * kZoomStep), Rnd(y * tppY * kZoomStep)};
    return {Rnd(x * tppX / kZoomStep), Rnd(y * tppY / kZoomStep)};
}

int ScrollValueFor(long target, long canvas, long view, int maximum) {
    // A view as large as the canvas has nothing to scroll (and no ratio to compute).
    if (maximum <= 0 || canvas - view <= 0) return 0;
    // Canvas 10000, view 4000, target 5000 and maximum 600 give (5000-2000)/6000*600 = 300.
    // Targets near the edges are clamped to 0 to maximum.
    const long v = Rnd((target - view / 2.0) / static_cast<double>(canvas - view) * maximum);
    return static_cast<int>(std::clamp(v, 0L, static_cast<long>(maximum)));
}

int PanScrollValue(long grabLeft, long pressViewport, long pointerViewport, int minimum, int maximum) {
    // The canvas's left is -10 twips per unit; the grabbed point follows the pointer.
    const long desiredLeft = grabLeft + (pointerViewport - pressViewport);
    // grabLeft -500 with the pointer moved 200 right gives desiredLeft -300 and the value 30.
    const long v = Rnd(-desiredLeft / 10.0);
    // The upper bound is at least minimum, because std::clamp needs lo not above hi.
    return static_cast<int>(std::clamp(v, static_cast<long>(minimum), static_cast<long>(std::max(minimum, maximum))));
}

// --- covering and marking ----------------------------------------------------------------

int PixelateBlockSize(int dotSize) {
    static constexpr int kBlocks[8] = {4, 6, 8, 10, 12, 16, 20, 24};
    // Choice 4 gives 12; negative choices give 4 and choices above 7 give 24.
    return kBlocks[std::clamp(dotSize, 0, 7)];
}

// Choice 0 gives 4, choice 4 gives 20 and choice 7 gives 32.
int HighlighterWidth(int dotSize) { return 4 * (std::clamp(dotSize, 0, 7) + 1); }

PixelBox HighlighterPieceBox(Pt a, Pt b, int width) {
    // Half the width rounded up for non-negative widths: width 5 gives 3, so the box covers the
    // half-width of 2.5.
    const long r = (width + 1) / 2;
    return {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r};
}

bool HighlighterCovers(long x, long y, Pt a, Pt b, int width) {
    // The nearest point of the segment, then the distance to it, squared.
    const double dx = static_cast<double>(b.x - a.x), dy = static_cast<double>(b.y - a.y);
    const double px = static_cast<double>(x - a.x), py = static_cast<double>(y - a.y);
    const double length2 = dx * dx + dy * dy;
    // t is where the pixel projects onto the segment, clamped to its ends. A zero-length piece
    // uses t = 0, so the distance is measured to a.
    const double t = length2 > 0 ? std::clamp((px * dx + py * dy) / length2, 0.0, 1.0) : 0.0;
    const double ex = px - t * dx, ey = py - t * dy, r = width / 2.0;
    // The boundary counts as covered. With a (0,0), b (10,0) and width 4, pixel (5,2) is covered
    // (4 <= 4), but pixel (12,1) is not (5 > 4).
    return ex * ex + ey * ey <= r * r;
}

}  // namespace velkaro::editor
