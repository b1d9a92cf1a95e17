// What the editor's tools share for painting on the canvas: the pointer position as a pixel, a
// pen and brush that draw on the canvas's retained image and invalidate only the pixels they may
// have touched, and the invalidation of a box. Not part of the editor's seam.
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "editor/tool_geometry.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro::painting {

using editor::Pt;

// The canvas pixel under a pointer position.
inline Pt At(double x, double y) { return {editor::Rnd(x), editor::Rnd(y)}; }

// Repaints the canvas's pixels from (left, top) to (right, bottom), the latter two outside.
inline void InvalidateBox(win::Canvas& canvas, long left, long top, long right, long bottom) {
    if (!canvas.hwnd() || right <= left || bottom <= top) return;
    RECT rc{left, top, right, bottom};
    ::InvalidateRect(canvas.hwnd(), &rc, FALSE);
}

inline constexpr int kCornerSize = 10;  // rounded rectangle corner ellipse, pixels

// One pen (and optional brush) on the canvas's image for a few calls; invalidates what it draws.
class Painter {
public:
    Painter(win::Canvas& canvas, int rop2, COLORREF pen, int width, std::optional<COLORREF> fill = std::nullopt)
        : canvas_(canvas), dc_(canvas.hDC()), width_(std::max(width, 1)), pen_(::CreatePen(PS_SOLID, width_, pen)),
          brush_(fill ? ::CreateSolidBrush(*fill) : nullptr), selPen_(dc_, pen_.get()),
          selBrush_(dc_, brush_ ? static_cast<HGDIOBJ>(brush_.get()) : ::GetStockObject(NULL_BRUSH)) {
        oldRop_ = ::SetROP2(dc_, rop2);
    }
    ~Painter() { ::SetROP2(dc_, oldRop_); }
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // A GDI line: the last pixel is left out, as lines join on it.
    void Line(Pt a, Pt b) {
        ::MoveToEx(dc_, a.x, a.y, nullptr);
        ::LineTo(dc_, b.x, b.y);
        InvalidateSegment(a, b);
    }
    // A box with both corners inside, outlined with the pen and filled with the brush.
    void Box(Pt a, Pt b) {
        const RECT r = Normal(a, b);
        ::Rectangle(dc_, r.left, r.top, r.right, r.bottom);
        InvalidateShape(r);
    }
    void Ellipse(Pt a, Pt b) {
        const RECT r = Normal(a, b);
        ::Ellipse(dc_, r.left, r.top, r.right, r.bottom);
        InvalidateShape(r, true);
    }
    void RoundBox(Pt a, Pt b) {
        const RECT r = Normal(a, b);
        ::RoundRect(dc_, r.left, r.top, r.right, r.bottom, kCornerSize, kCornerSize);
        InvalidateShape(r);
    }
    void Polygon(const std::vector<Pt>& pts) {
        std::vector<POINT> p = ToPoints(pts);
        ::Polygon(dc_, p.data(), static_cast<int>(p.size()));
        InvalidateBounds(pts);
    }
    void Bezier(const std::array<Pt, 4>& pts) {
        std::vector<POINT> p = ToPoints({pts.begin(), pts.end()});
        ::PolyBezier(dc_, p.data(), 4);
        InvalidateBounds({pts.begin(), pts.end()});
    }
    void Pixel(Pt p, COLORREF c) {
        ::SetPixelV(dc_, p.x, p.y, c);
    }

    // The box from (l, t) to (r, b) and the pen's margin around it.
    void InvalidateBox(long l, long t, long r, long b) {
        const int m = Margin();
        painting::InvalidateBox(canvas_, l - m, t - m, r + m, b + m);
    }

private:
    int Margin() const { return width_ / 2 + 2; }
    static RECT Normal(Pt a, Pt b) {
        return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1};
    }
    static std::vector<POINT> ToPoints(const std::vector<Pt>& pts) {
        std::vector<POINT> p;
        for (Pt q : pts) p.push_back({q.x, q.y});
        return p;
    }
    void InvalidateBounds(const std::vector<Pt>& pts) {
        long l = pts[0].x, t = pts[0].y, r = l, b = t;
        for (Pt p : pts) l = std::min(l, p.x), t = std::min(t, p.y), r = std::max(r, p.x), b = std::max(b, p.y);
        InvalidateBox(l, t, r + 1, b + 1);
    }
    // A band around the segment, so a long diagonal does not repaint its whole bounding box.
    void InvalidateSegment(Pt a, Pt b) {
        if (!canvas_.hwnd()) return;
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (std::abs(dx) < 64 || std::abs(dy) < 64 || len < 1) {
            InvalidateBox(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1);
            return;
        }
        const double m = Margin(), ux = dx / len * m, uy = dy / len * m;
        POINT band[4] = {{LONG(std::lround(a.x - ux - uy)), LONG(std::lround(a.y - uy + ux))},
                         {LONG(std::lround(b.x + ux - uy)), LONG(std::lround(b.y + uy + ux))},
                         {LONG(std::lround(b.x + ux + uy)), LONG(std::lround(b.y + uy - ux))},
                         {LONG(std::lround(a.x - ux + uy)), LONG(std::lround(a.y - uy - ux))}};
        win::Region rgn(::CreatePolygonRgn(band, 4, WINDING));
        ::InvalidateRgn(canvas_.hwnd(), rgn.get(), FALSE);
    }
    // Filled shapes change their whole box; an outline only a band along its edges.
    void InvalidateShape(const RECT& r, bool elliptic = false) {
        if (!canvas_.hwnd()) return;
        const int m = Margin();
        const long w = r.right - r.left, h = r.bottom - r.top;
        if (brush_ || w <= 4 * m || h <= 4 * m) {
            InvalidateBox(r.left, r.top, r.right, r.bottom);
            return;
        }
        if (elliptic) {
            win::Region outer(::CreateEllipticRgn(r.left - m, r.top - m, r.right + m, r.bottom + m));
            win::Region inner(::CreateEllipticRgn(r.left + m, r.top + m, r.right - m, r.bottom - m));
            ::CombineRgn(outer.get(), outer.get(), inner.get(), RGN_DIFF);
            ::InvalidateRgn(canvas_.hwnd(), outer.get(), FALSE);
            return;
        }
        // Rounded corners lie within the corner ellipse, well inside a band of the corner size.
        const int band = std::max(m, kCornerSize / 2 + 2);
        InvalidateBox(r.left, r.top, r.right, r.top + band);
        InvalidateBox(r.left, r.bottom - band, r.right, r.bottom);
        InvalidateBox(r.left, r.top, r.left + band, r.bottom);
        InvalidateBox(r.right - band, r.top, r.right, r.bottom);
    }

    win::Canvas& canvas_;
    HDC dc_;
    int width_;
    win::Pen pen_;
    win::Brush brush_;
    win::SelectScope selPen_, selBrush_;
    int oldRop_ = R2_COPYPEN;
};

}  // namespace velkaro::painting
