// The drawing tools of the preview editor.
//
// Every tool draws with GDI straight onto the canvas's retained image and then invalidates only
// the pixels it may have touched: a thin band along a line or an outline, the box of a filled
// shape. A pointer move thus costs the same on a 4K picture as on a small one; nothing copies or
// repaints the whole canvas while a gesture runs.
//
// Rubber bands (line, rectangle, ellipse, rounded rectangle, arrow, region segments, the curve)
// are drawn in XOR mode with the wanted colour XOR the canvas background, so drawing the same
// shape twice restores the pixels. The final shape is drawn in copy mode once the preview has
// been taken away, so no XOR remnant can stay behind where the final pixels differ.
#include "editor/drawing_tools.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "editor/marking_tools.h"
#include "editor/tool_table.h"
#include "image/mod_effect.h"
#include "win/canvas.h"
#include "win/window.h"

namespace velkaro {

using editor::Pt;

namespace {

constexpr int kCornerSize = 10;  // rounded rectangle corner ellipse, pixels

// --- painting on the canvas ---------------------------------------------------------------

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

    void InvalidateBox(long l, long t, long r, long b) {
        if (!canvas_.hwnd()) return;
        const int m = Margin();
        RECT rc{l - m, t - m, r + m, b + m};
        ::InvalidateRect(canvas_.hwnd(), &rc, FALSE);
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

// --- the tools ----------------------------------------------------------------------------

class DrawingTool : public EditorTool {
public:
    explicit DrawingTool(ToolHost& host) : host_(host) {}

protected:
    win::Canvas& canvas() { return host_.picPaint(); }
    int PenWidth() const { return host_.DotSize() + 1; }
    COLORREF Back() { return canvas().BackColor(); }
    COLORREF XorFore() { return host_.ForeColor() ^ Back(); }
    static bool Left(int button) { return button == win::kLeftButton; }
    static Pt At(double x, double y) { return {editor::Rnd(x), editor::Rnd(y)}; }
    void RecordOnRelease(int button, int tool) {
        if (Left(button) && editor::Describe(tool).releaseRecordsUndo) host_.SetImageBuffer();
    }
    ToolHost& host_;
};

// Eraser, spray, brush and special fill: one dab at the press and one at every move with the
// left button held, the undo step on release. Each of them says only what a dab does.
class DabTool : public DrawingTool {
public:
    DabTool(ToolHost& host, int tool) : DrawingTool(host), tool_(tool) {}
    void OnMouseDown(int button, int, double x, double y) final {
        if (Left(button)) Dab(x, y);
    }
    void OnMouseMove(int buttons, int, double x, double y) final {
        if (buttons & win::kLeftButton) Dab(x, y);
    }
    void OnMouseUp(int button, int, double, double) final { RecordOnRelease(button, tool_); }

protected:
    virtual void Dab(double x, double y) = 0;

private:
    int tool_;
};

// Tool 1: left press takes the foreground colour, right press the fill colour.
class PickerTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) override {
        const COLORREF c = canvas().Point(editor::Rnd(x), editor::Rnd(y));
        if (c == CLR_INVALID) return;
        if (button == win::kLeftButton) host_.SetForeColor(c);
        else if (button == win::kRightButton) host_.SetFillColor(c);
    }
    void OnMouseUp(int button, int, double, double) override { RecordOnRelease(button, kToolPicker); }
};

// Tool 2: a white square the pen's width wide, at the press and at every move.
class EraserTool : public DabTool {
public:
    explicit EraserTool(ToolHost& host) : DabTool(host, kToolEraser) {}

private:
    void Dab(double x, double y) override {
        const int w = PenWidth();
        const Pt p = At(x, y);
        Painter(canvas(), R2_COPYPEN, Back(), w).Box(p, {p.x + w, p.y - w});
    }
};

// Tool 3: fills the connected pixels of exactly the clicked colour with the foreground colour.
class FloodFillTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) override {
        if (!Left(button)) return;
        const Pt p = At(x, y);
        const COLORREF target = canvas().Point(p.x, p.y);
        if (target == CLR_INVALID) return;
        HDC dc = canvas().hDC();
        win::Brush brush(::CreateSolidBrush(host_.ForeColor()));
        win::SelectScope sel(dc, brush.get());
        const int rop = ::SetROP2(dc, R2_COPYPEN);
        ::ExtFloodFill(dc, p.x, p.y, target, FLOODFILLSURFACE);
        ::SetROP2(dc, rop);
        // The fill may reach any pixel: one repaint per click, not per move.
        canvas().Invalidate();
    }
    void OnMouseUp(int button, int, double, double) override { RecordOnRelease(button, kToolFill); }
};

// Tool 4: a dot at the press, then a line from each pointer position to the next.
class PenTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) override {
        if (!Left(button)) return;
        last_ = At(x, y);
        Painter(canvas(), R2_COPYPEN, host_.ForeColor(), PenWidth()).Box(last_, last_);
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!(buttons & win::kLeftButton)) return;
        const Pt p = At(x, y);
        Painter(canvas(), R2_COPYPEN, host_.ForeColor(), PenWidth()).Line(last_, p);
        last_ = p;
    }
    void OnMouseUp(int button, int, double, double) override { RecordOnRelease(button, kToolPen); }

private:
    Pt last_;
};

// Tools 5, 6, 7, 9, 11: a rubber band from the press to the pointer, the final shape on release.
class ShapeTool : public DrawingTool {
public:
    ShapeTool(ToolHost& host, int tool) : DrawingTool(host), tool_(tool) {}

    void OnMouseDown(int button, int, double x, double y) override {
        if (!Left(button)) return;
        start_ = end_ = At(x, y);
        shown_ = false;
        pressed_ = true;
        width_ = PenWidth();
        fore_ = host_.ForeColor();
        fill_ = host_.FillColor();
        fillType_ = Filled() ? host_.FillType() : editor::kFillOutline;
    }
    void OnMouseMove(int buttons, int shift, double x, double y) override {
        if (!pressed_ || !(buttons & win::kLeftButton)) return;
        Erase();
        end_ = editor::ConstrainEnd(start_, x, y, shift, AllowAxis());
        if (Drawable()) {
            Draw(true);
            shown_ = true;
        }
    }
    void OnMouseUp(int button, int shift, double x, double y) override {
        if (!Left(button) || !pressed_) return;
        pressed_ = false;
        Erase();
        end_ = editor::ConstrainEnd(start_, x, y, shift, AllowAxis());
        if (Drawable()) Draw(false);
        RecordOnRelease(button, tool_);
    }

private:
    bool Filled() const { return tool_ == kToolRectangle || tool_ == kToolEllipse || tool_ == kToolRoundRect; }
    bool AllowAxis() const { return tool_ == kToolLine || tool_ == kToolArrow; }
    bool Drawable() const {
        if (tool_ == kToolRectangle) return !(end_ == start_);
        if (tool_ == kToolEllipse) return end_.x != start_.x;
        return true;
    }
    void Erase() {
        if (shown_) Draw(true);
        shown_ = false;
    }
    // The XOR preview shows the same colours as the final shape over the white background.
    void Draw(bool preview) {
        const COLORREF back = preview ? Back() : 0;
        const int rop = preview ? R2_XORPEN : R2_COPYPEN;
        COLORREF pen = fore_;
        std::optional<COLORREF> brush;
        if (fillType_ == editor::kFillAndOutline) brush = fill_;
        if (fillType_ == editor::kFillOnly) pen = fill_, brush = fill_;
        pen ^= back;
        if (brush) *brush ^= back;
        if (tool_ == kToolArrow) {
            DrawArrowOn(canvas(), start_, end_, pen, width_, rop);
            return;
        }
        Painter p(canvas(), rop, pen, width_, brush);
        switch (tool_) {
            case kToolLine: p.Line(start_, end_); break;
            case kToolRectangle: p.Box(start_, end_); break;
            case kToolEllipse: p.Ellipse(start_, end_); break;
            case kToolRoundRect: p.RoundBox(start_, end_); break;
            default: break;
        }
    }

    int tool_;
    Pt start_, end_;
    bool shown_ = false, pressed_ = false;
    int width_ = 1, fillType_ = 0;
    COLORREF fore_ = 0, fill_ = 0;
};

// Tool 10: dots scattered in a square of side 4 x pen width, a new handful at every event.
class SprayTool : public DabTool {
public:
    explicit SprayTool(ToolHost& host) : DabTool(host, kToolSpray) {}

private:
    void Dab(double x, double y) override {
        const int size = 4 * PenWidth();
        const Pt c = At(x, y);
        // Seeded from the clock at every event, as each spray is its own handful.
        std::mt19937 random(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        Painter p(canvas(), R2_COPYPEN, host_.ForeColor(), 1);
        for (Pt d : editor::SprayDots(c.x, c.y, size, random)) p.Pixel(d, host_.ForeColor());
        p.InvalidateBox(c.x - size, c.y - size, c.x + size + 1, c.y + size + 1);
    }
};

// Tool 16: the chosen brush shape stamped at the press and at every move.
class BrushTool : public DabTool {
public:
    explicit BrushTool(ToolHost& host) : DabTool(host, kToolBrush) {}

private:
    void Dab(double x, double y) override {
        const Pt c = At(x, y);
        const editor::BrushStamp s = editor::StampFor(host_.BrushShape(), c.x, c.y, PenWidth());
        const COLORREF fore = host_.ForeColor();
        const Pt a{s.box.left, s.box.top}, b{s.box.right, s.box.bottom};
        switch (s.kind) {
            case editor::BrushStamp::FilledSquare: Painter(canvas(), R2_COPYPEN, fore, 1, fore).Box(a, b); break;
            case editor::BrushStamp::FilledCircle: Painter(canvas(), R2_COPYPEN, fore, 1, fore).Ellipse(a, b); break;
            case editor::BrushStamp::SquareOutline: Painter(canvas(), R2_COPYPEN, fore, 1).Box(a, b); break;
            case editor::BrushStamp::CircleOutline: Painter(canvas(), R2_COPYPEN, fore, 1).Ellipse(a, b); break;
            case editor::BrushStamp::Lines: {
                Painter p(canvas(), R2_COPYPEN, fore, 1);
                for (const auto& l : s.lines) {
                    p.Line(l[0], l[1]);
                    p.Pixel(l[1], fore);  // both ends belong to a stroke of the stamp
                }
                break;
            }
            case editor::BrushStamp::None: break;
        }
    }
};

// Tool 14: lightens the square around the pointer through the area effect.
class SpecialFillTool : public DabTool {
public:
    explicit SpecialFillTool(ToolHost& host) : DabTool(host, kToolSpecialFill) {}

private:
    void Dab(double x, double y) override {
        const auto box = editor::SpecialFillBox(editor::Rnd(x), editor::Rnd(y), host_.DotSize());
        host_.CommitPending();
        if (!box) return;
        EffectEditor editor{.ReportError = [this](const std::wstring& text) { host_.ShowError(0, text); }};
        AreaEffect(kEffectLighten, canvas(), box->left, box->top, box->right, box->bottom, editor);
    }
};

// The pen of an XOR preview that stays on the canvas between gestures (region, curve). It is
// taken away with the very pen it was drawn with: the colours may change meanwhile (a swatch,
// the stored colours read again when the editor is activated), and XOR with another colour
// would leave a trace. A colour or width change calls Redraw twice: the first call takes the
// preview away, the second draws it with the new pen.
class PreviewPen {
public:
    void Take(COLORREF xorColour, int width) { colour_ = xorColour, width_ = width, hidden_ = false; }
    COLORREF colour() const { return colour_; }
    int width() const { return width_; }
    // Runs `draw` with the pen for the first call of a pair, with the new one for the second.
    template <class Draw>
    void Redraw(COLORREF xorColour, int width, Draw&& draw) {
        if (hidden_) Take(xorColour, width);
        else hidden_ = true;
        draw();
    }

private:
    COLORREF colour_ = 0;
    int width_ = 1;
    bool hidden_ = false;
};

// Tool 12: a polygon made point by point; its segments show as XOR lines until it is closed.
class RegionTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) override {
        if (!Left(button)) return;
        if (open_) {
            points_.push_back(At(x, y));
            DrawSegments(true);
        } else {
            points_ = {At(x, y)};
            pen_.Take(XorFore(), PenWidth());
            open_ = true;
        }
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!open_ || !(buttons & win::kLeftButton)) return;
        if (points_.size() > 1) DrawSegments(true);
        else points_.push_back({});
        points_.back() = At(x, y);
        DrawSegments(true);
    }
    void Commit() override {
        if (!open_) return;
        DrawSegments(false);  // the whole preview goes before the final polygon
        const int type = host_.FillType();
        COLORREF pen = type == editor::kFillOnly ? host_.FillColor() : host_.ForeColor();
        std::optional<COLORREF> fill;
        if (type != editor::kFillOutline) fill = host_.FillColor();
        Painter(canvas(), R2_COPYPEN, pen, PenWidth(), fill).Polygon(points_);
        open_ = false;
        host_.SetImageBuffer();
    }
    void RedrawPreview() override {
        if (open_) pen_.Redraw(XorFore(), PenWidth(), [this] { DrawSegments(false); });
    }
    void Reset() override {
        points_ = {Pt{0, 0}};
        open_ = false;
    }

private:
    // The last segment only, or every segment from the first point (the preview is not closed).
    void DrawSegments(bool lastOnly) {
        if (points_.size() < 2) return;
        Painter p(canvas(), R2_XORPEN, pen_.colour(), pen_.width());
        const size_t from = lastOnly ? points_.size() - 1 : 1;
        for (size_t i = from; i < points_.size(); ++i) p.Line(points_[i - 1], points_[i]);
    }
    std::vector<Pt> points_{Pt{0, 0}};
    bool open_ = false;
    PreviewPen pen_;
};

// One of the curve's four handles: a small square on the canvas that can be dragged.
class CurveHandle : public win::Window {
public:
    std::function<void(int dx, int dy)> Dragged;
    std::function<void()> Released;

    bool Create(HWND canvas) {
        RegisterClass({.name = L"Velkaro.CurveHandle", .cursor = ::LoadCursorW(nullptr, IDC_SIZEALL)});
        return Window::Create(L"Velkaro.CurveHandle", {.style = WS_CHILD, .width = editor::kCurveHandleSize,
                                                         .height = editor::kCurveHandleSize, .parent = canvas});
    }
    Pt corner;
    void Place(Pt p) {
        corner = p;
        ::SetWindowPos(hwnd_, HWND_TOP, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    }

protected:
    bool OnPaint(HDC dc) override {
        RECT r{0, 0, editor::kCurveHandleSize, editor::kCurveHandleSize};
        ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
        ::InflateRect(&r, -1, -1);
        ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        return true;
    }
    bool OnMouseDown(int button, int, int x, int y) override {
        if (button != win::kLeftButton) return true;
        grabX_ = x;
        grabY_ = y;
        dragging_ = true;
        ::SetCapture(hwnd_);
        return true;
    }
    bool OnMouseMove(int, int, int x, int y) override {
        if (dragging_ && Dragged) Dragged(x - grabX_, y - grabY_);
        return true;
    }
    bool OnMouseUp(int, int, int, int) override {
        if (!dragging_) return true;
        dragging_ = false;
        if (::GetCapture() == hwnd_) ::ReleaseCapture();
        if (Released) Released();
        return true;
    }

private:
    int grabX_ = 0, grabY_ = 0;
    bool dragging_ = false;
};

// Tool 13: one cubic Bezier curve shaped by four handles, committed by the commit routine.
class CurveTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) override {
        if (!Left(button)) return;
        if (!open_) {
            MakeHandles();
            const auto corners = editor::CurveHandlesAt(x, y);
            for (int i = 0; i < 4; ++i) {
                handles_[i].Place(corners[i]);
                handles_[i].Show(SW_SHOWNOACTIVATE);
            }
            open_ = true;
            pen_.Take(XorFore(), PenWidth());
            Draw(true);
        }
        last_ = At(x, y);
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!open_ || !(buttons & win::kLeftButton)) return;
        const Pt p = At(x, y);
        Draw(true);
        for (auto& h : handles_) h.Place({h.corner.x + p.x - last_.x, h.corner.y + p.y - last_.y});
        Draw(true);
        last_ = p;
    }
    void Commit() override {
        if (!open_) return;
        Draw(true);
        Draw(false);
        Hide();
        host_.SetImageBuffer();
    }
    void RedrawPreview() override {
        if (open_) pen_.Redraw(XorFore(), PenWidth(), [this] { Draw(true); });
    }
    void Reset() override { Hide(); }

private:
    void MakeHandles() {
        if (handles_[0].IsAlive()) return;
        // Children of the canvas: its repaints must leave them alone.
        HWND c = canvas().hwnd();
        ::SetWindowLongPtrW(c, GWL_STYLE, ::GetWindowLongPtrW(c, GWL_STYLE) | WS_CLIPCHILDREN);
        for (int i = 0; i < 4; ++i) {
            handles_[i].Create(c);
            handles_[i].Dragged = [this, i](int dx, int dy) {
                Draw(true);
                handles_[i].Place({handles_[i].corner.x + dx, handles_[i].corner.y + dy});
                Draw(true);
            };
        }
    }
    void Hide() {
        for (auto& h : handles_)
            if (h.IsAlive()) h.Hide();
        open_ = false;
    }
    void Draw(bool preview) {
        std::array<Pt, 4> pts;
        for (int i = 0; i < 4; ++i) pts[i] = editor::CurvePoint(handles_[i].corner);
        if (preview) Painter(canvas(), R2_XORPEN, pen_.colour(), pen_.width()).Bezier(pts);
        else Painter(canvas(), R2_COPYPEN, host_.ForeColor(), PenWidth()).Bezier(pts);
    }
    std::array<CurveHandle, 4> handles_;
    bool open_ = false;
    PreviewPen pen_;
    Pt last_;
};

}  // namespace

void DrawArrowOn(win::Canvas& canvas, Pt tail, Pt tip, COLORREF colour, int width, int rop2) {
    const editor::ArrowHead head = editor::ArrowHeadFor(tail, tip);
    Painter p(canvas, rop2, colour, width);
    p.Line(tail, tip);
    p.Line(tip, head.p);
    p.Line(tip, head.q);
}

std::unique_ptr<EditorTool> MakeDrawingTool(int index, ToolHost& host) {
    switch (index) {
        case kToolPicker: return std::make_unique<PickerTool>(host);
        case kToolEraser: return std::make_unique<EraserTool>(host);
        case kToolFill: return std::make_unique<FloodFillTool>(host);
        case kToolPen: return std::make_unique<PenTool>(host);
        case kToolLine: case kToolRectangle: case kToolEllipse: case kToolArrow: case kToolRoundRect:
            return std::make_unique<ShapeTool>(host, index);
        case kToolSpray: return std::make_unique<SprayTool>(host);
        case kToolRegion: return std::make_unique<RegionTool>(host);
        case kToolCurve: return std::make_unique<CurveTool>(host);
        case kToolSpecialFill: return std::make_unique<SpecialFillTool>(host);
        case kToolBrush: return std::make_unique<BrushTool>(host);
        case kToolRedact: case kToolPixelate: case kToolHighlighter: case kToolNumber: return MakeMarkingTool(index, host);
        default: return nullptr;
    }
}

EditorTools MakeDrawingTools(ToolHost& host) {
    EditorTools made;
    for (int index = 0; index < kEditorToolCount; ++index) made[static_cast<size_t>(index)] = MakeDrawingTool(index, host);
    return made;
}

}  // namespace velkaro
