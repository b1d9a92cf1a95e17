// The arithmetic of the selection overlay and the object overlay. Every conversion from a
// real number to a pixel rounds halves to the even neighbour, as everywhere in the program.
//
// ChangedAreas is what keeps a frame's cost independent of the screen size: the overlay
// redraws and presents only these rectangles, so it must name every pixel that can differ.
// Each drawn part is described by the area it can touch and by the values its pixels depend
// on; a part whose values did not change is left alone.
#include "capture/overlay_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace velkaro {

namespace {

long RoundEven(double v) { return std::lrint(v); }

// Anti-aliased edges reach this far beyond the ideal shape. The straight lines are drawn
// exactly (overlay_pixels): a pen two pixels wide reaches one pixel beside its line.
constexpr long kEdge = kSoftEdge;
constexpr long kPenReach = 1;

ScreenRect Inflate(const ScreenRect& r, long by) { return {r.Left - by, r.Top - by, r.Right + by, r.Bottom + by}; }
ScreenRect Box(long x, long y, long w, long h) { return {x, y, x + w, y + h}; }

// `a` without `b`: up to four bands.
void Subtract(const ScreenRect& a, const ScreenRect& b, std::vector<ScreenRect>& out) {
    const ScreenRect common = Intersect(a, b);
    if (RectEmpty(common)) {
        if (!RectEmpty(a)) out.push_back(a);
        return;
    }
    if (a.Top < common.Top) out.push_back({a.Left, a.Top, a.Right, common.Top});
    if (common.Bottom < a.Bottom) out.push_back({a.Left, common.Bottom, a.Right, a.Bottom});
    if (a.Left < common.Left) out.push_back({a.Left, common.Top, common.Left, common.Bottom});
    if (common.Right < a.Right) out.push_back({common.Right, common.Top, a.Right, common.Bottom});
}

// One drawn part: the areas it can touch and the values its pixels depend on.
struct Part {
    bool shown = false;
    std::vector<ScreenRect> areas;
    std::array<long, 6> values{};
    bool operator==(const Part& o) const {
        if (shown != o.shown || values != o.values || areas.size() != o.areas.size()) return false;
        for (size_t i = 0; i < areas.size(); ++i)
            if (areas[i] != o.areas[i]) return false;
        return true;
    }
};

// The parts of a frame in drawing order (the brightened inside of the selection is handled apart).
std::array<Part, 5> PartsOf(const SelectionFrame& f) {
    std::array<Part, 5> parts;
    // Crosshair: the gap in each line depends on the other coordinate.
    parts[0] = {true,
                {{f.x - kPenReach, 0, f.x + kPenReach + 1, f.sh}, {0, f.y - kPenReach, f.sw, f.y + kPenReach + 1}},
                {f.x, f.y}};
    if (f.magnifierOn) {
        const ScreenPoint p = MagnifierPosition(f.x, f.y, f.sh);
        // The panel and the layout boxes of its two texts, which reach beyond it; everything in
        // it is drawn inside these bounds.
        const ScreenRect panel = {p.x, p.y, p.x + 45 + 150, p.y + 155 + 70};
        parts[1] = {true, {panel},
                    {f.x, f.y, f.zoom, f.dragging, f.dragging ? f.pressX : 0, f.dragging ? f.pressY : 0}};
    }
    if (f.dragging) {
        const ScreenRect r = DraggedRect({f.pressX, f.pressY}, {f.x, f.y});
        if (!RectEmpty(r)) {
            // The dashes run round the whole outline, so a change of size moves them on every side.
            // A one-pixel pen along whole pixel rows and columns stays on them.
            parts[2] = {true,
                        {{r.Left, r.Top, r.Right + 1, r.Top + 1},
                         {r.Left, r.Bottom, r.Right + 1, r.Bottom + 1},
                         {r.Left, r.Top, r.Left + 1, r.Bottom + 1},
                         {r.Right, r.Top, r.Right + 1, r.Bottom + 1}},
                        {r.Left, r.Top, r.Right, r.Bottom}};
        }
    }
    if (f.helpOn) {
        const long bx = HelpBoxLeft(f.x, f.sw);
        // The box and the layout boxes of its rows (the third row's second text starts 140 in).
        parts[3] = {true, {Inflate(Box(bx, 0, 140 + 200, 80 + 150), kEdge)}, {bx}};
    }
    parts[4] = {true, {Inflate(Box(f.x - 50, f.y - 50, 101, 101), kEdge)}, {f.x, f.y}};
    return parts;
}

// The brightened inside of the selection (shown only at a scale of 1).
ScreenRect BrightArea(const SelectionFrame& f) {
    if (!f.dragging || f.scale > 1) return {};
    return DraggedRect({f.pressX, f.pressY}, {f.x, f.y});
}

}  // namespace

SelectionPlacement PlaceSelectionOverlay(const ScreenBounds& b, double scale) {
    if (!(scale > 0)) scale = 1.0;
    SelectionPlacement p;
    p.originX = b.MinLeft / scale;
    p.originY = b.MinTop / scale;
    const long left = RoundEven(p.originX), top = RoundEven(p.originY);
    p.window = {left, top, left + RoundEven(b.Width / scale), top + RoundEven(b.Height / scale)};
    return p;
}

ScreenPoint OverlayPoint(const SelectionPlacement& placement, ScreenPoint p) {
    return {RoundEven(p.x - placement.originX), RoundEven(p.y - placement.originY)};
}

ScreenPoint MagnifierPosition(long x, long y, long sh) {
    return {x >= 150 ? x - 180 : x + 35, y >= sh - 180 ? y - 200 : y + 30};
}

long HelpBoxLeft(long x, long sw) { return x < sw - kHelpBoxWidth ? sw - kHelpBoxWidth : 0; }

ScreenRect MagnifierSource(long x, long y, int zoom, double scale) {
    const double z = zoom < 1 ? 1 : zoom;
    const long left = RoundEven((x - 30 / z) * scale), top = RoundEven((y - 30 / z) * scale);
    const long side = RoundEven(60 / z * scale);
    return {left, top, left + side, top + side};
}

int ZoomAfterWheel(int zoom, int rotation) {
    const long z = RoundEven(rotation / 100.0 + zoom);
    return static_cast<int>(std::clamp<long>(z, 1, kMaxZoom));
}

ScreenRect DraggedRect(ScreenPoint press, ScreenPoint pointer) {
    return {std::min(press.x, pointer.x), std::min(press.y, pointer.y), std::max(press.x, pointer.x),
            std::max(press.y, pointer.y)};
}

ScreenRect ToDevicePixels(const ScreenRect& r, double scale) {
    const long left = RoundEven(r.Left * scale), top = RoundEven(r.Top * scale);
    return {left, top, left + RoundEven(RectWidth(r) * scale), top + RoundEven(RectHeight(r) * scale)};
}

ScreenRect Intersect(const ScreenRect& a, const ScreenRect& b) {
    ScreenRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                 std::min(a.Bottom, b.Bottom)};
    if (RectEmpty(r)) return {};
    return r;
}

namespace {

// The raw rectangles clipped to the surface, without repeats, and merged where close.
std::vector<ScreenRect> ClipAndMerge(const std::vector<ScreenRect>& raw, const ScreenRect& surface) {
    std::vector<ScreenRect> out;
    for (const ScreenRect& r : raw) {
        const ScreenRect c = Intersect(r, surface);
        if (RectEmpty(c)) continue;
        if (std::none_of(out.begin(), out.end(), [&](const ScreenRect& o) { return o == c; })) out.push_back(c);
    }
    // Two rectangles become their bounding box when that adds no more than a 16-pixel band
    // along its longer side: the old and new crosshair lines after a small move, the old and
    // new magnifier panel or circle.
    auto area = [](const ScreenRect& r) { return RectWidth(r) * RectHeight(r); };
    for (bool merged = true; merged;) {
        merged = false;
        for (size_t i = 0; i < out.size() && !merged; ++i)
            for (size_t j = i + 1; j < out.size() && !merged; ++j) {
                const ScreenRect& a = out[i];
                const ScreenRect& b = out[j];
                const ScreenRect box{std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
                                     std::max(a.Bottom, b.Bottom)};
                if (area(box) - area(a) - area(b) > 16 * std::max(RectWidth(box), RectHeight(box))) continue;
                out[i] = box;
                out.erase(out.begin() + static_cast<ptrdiff_t>(j));
                merged = true;
            }
    }
    return out;
}

}  // namespace

std::vector<ScreenRect> ChangedAreas(const std::optional<SelectionFrame>& before, const SelectionFrame& after) {
    const ScreenRect surface{0, 0, after.sw, after.sh};
    if (!before || before->sw != after.sw || before->sh != after.sh || before->scale != after.scale)
        return RectEmpty(surface) ? std::vector<ScreenRect>{} : std::vector<ScreenRect>{surface};
    if (*before == after) return {};

    std::vector<ScreenRect> raw;
    const auto was = PartsOf(*before), is = PartsOf(after);
    for (size_t i = 0; i < was.size(); ++i) {
        if (was[i] == is[i]) continue;
        for (const Part* p : {&was[i], &is[i]})
            if (p->shown) raw.insert(raw.end(), p->areas.begin(), p->areas.end());
    }
    // The brightened inside shows the frozen screen wherever it lies: only what went in or out changes.
    const ScreenRect a = BrightArea(*before), b = BrightArea(after);
    Subtract(a, b, raw);
    Subtract(b, a, raw);
    return ClipAndMerge(raw, surface);
}

std::vector<ScreenRect> FrameAreas(const SelectionFrame& f) {
    std::vector<ScreenRect> raw;
    for (const Part& p : PartsOf(f))
        if (p.shown) raw.insert(raw.end(), p.areas.begin(), p.areas.end());
    if (const ScreenRect bright = BrightArea(f); !RectEmpty(bright)) raw.push_back(bright);
    return ClipAndMerge(raw, {0, 0, f.sw, f.sh});
}

std::vector<ScreenRect> DisjointAreas(const std::vector<ScreenRect>& areas) {
    std::vector<ScreenRect> out;
    for (const ScreenRect& a : areas) {
        // What of `a` no earlier rectangle covers yet.
        std::vector<ScreenRect> rest{a}, next;
        for (const ScreenRect& o : out) {
            next.clear();
            for (const ScreenRect& r : rest) Subtract(r, o, next);
            rest.swap(next);
        }
        for (const ScreenRect& r : rest)
            if (!RectEmpty(r)) out.push_back(r);
    }
    return out;
}

GridShape GridFor(long width, long height, long step) {
    if (step <= 0) return {};
    const long lastColumn = RoundEven(static_cast<double>(width) / step - 1);
    const long lastRow = RoundEven(static_cast<double>(height) / step - 1);
    return {std::max(lastColumn + 1, 0L), std::max(lastRow + 1, 0L)};
}

std::optional<std::size_t> GridCell(const GridShape& grid, long x, long y, long step) {
    if (x < 0 || y < 0 || step <= 0) return std::nullopt;
    const long column = x / step, row = y / step;
    if (column >= grid.columns || row >= grid.rows) return std::nullopt;
    return static_cast<std::size_t>(column) * static_cast<std::size_t>(grid.rows) + static_cast<std::size_t>(row);
}

ScreenRect ObjectOutline(ScreenRect w, std::span<const ScreenRect> ancestors, long minWidth, long minHeight,
                         long screenWidth, long screenHeight) {
    return ObjectOutline(w, ancestors, minWidth, minHeight, ScreenRect{0, 0, screenWidth, screenHeight});
}

GridShape GridOver(const ScreenRect& screen, long step) { return GridFor(RectWidth(screen), RectHeight(screen), step); }

ScreenPoint GridSample(const ScreenRect& screen, long column, long row, long step) {
    return {screen.Left + column * step, screen.Top + row * step};
}

std::optional<std::size_t> GridCellAt(const GridShape& grid, const ScreenRect& screen, ScreenPoint p, long step) {
    return GridCell(grid, p.x - screen.Left, p.y - screen.Top, step);
}

ScreenRect ObjectOutline(ScreenRect w, std::span<const ScreenRect> ancestors, long minWidth, long minHeight,
                         const ScreenRect& screen) {
    for (const ScreenRect& q : ancestors) {
        const bool beyondAllSides = w.Top < q.Top && w.Bottom > q.Bottom && w.Left < q.Left && w.Right > q.Right;
        const bool overlapping = q.Bottom > w.Top && q.Top < w.Bottom && q.Right > w.Left && q.Left < w.Right;
        if (beyondAllSides && overlapping && RectWidth(q) >= minWidth && RectHeight(q) >= minHeight) w = q;
    }
    w.Left = std::max(w.Left, screen.Left);
    w.Top = std::max(w.Top, screen.Top);
    w.Right = std::min(w.Right, screen.Right);
    w.Bottom = std::min(w.Bottom, screen.Bottom);
    return w;
}

}  // namespace velkaro
