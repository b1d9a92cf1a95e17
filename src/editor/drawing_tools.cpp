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

#include "editor/tool_factory.h"
#include "editor/marking_tools.h"
#include "editor/tool_painting.h"
#include "image/mod_effect.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/window.h"

namespace velkaro {

using editor::Pt;
using editor::ToolDescriptor;
using painting::At;
using painting::Painter;

namespace {

// --- the tools ----------------------------------------------------------------------------

using editor::kLineWidthAndBrushPanels;
using editor::kLineWidthAndFillPanels;
using editor::kLineWidthPanel;

class DrawingTool : public EditorTool {
public:
    DrawingTool(ToolContext& context, const ToolDescriptor& descriptor) : host_(context.host), descriptor_(descriptor) {}

protected:
    win::Canvas& canvas() { return host_.picPaint(); }
    int PenWidth() const { return host_.DotSize() + 1; }
    COLORREF Back() { return canvas().BackColor(); }
    COLORREF XorFore() { return host_.ForeColor() ^ Back(); }
    static bool Left(int button) { return button == win::kLeftButton; }
    void RecordOnRelease(int button) {
        if (Left(button) && descriptor_.releaseRecordsUndo) host_.SetImageBuffer();
    }
    ToolHost& host_;

private:
    const ToolDescriptor& descriptor_;
};

// Eraser, spray, brush and special fill: one dab at the press and one at every move with the
// left button held, the undo step on release. Each of them says only what a dab does.
class DabTool : public DrawingTool {
public:
    using DrawingTool::DrawingTool;
    void OnMouseDown(int button, int, double x, double y) final {
        if (Left(button)) Dab(x, y);
    }
    void OnMouseMove(int buttons, int, double x, double y) final {
        if (buttons & win::kLeftButton) Dab(x, y);
    }
    void OnMouseUp(int button, int, double, double) final { RecordOnRelease(button); }

protected:
    virtual void Dab(double x, double y) = 0;
};

// Left press takes the foreground colour, right press the fill colour.
class PickerTool final : public DrawingTool {
public:
    static constexpr ToolDescriptor kDescriptor{
        .index = kToolPicker, .toolTip = TextId::ToolPicker, .checkable = true, .keepsZoom = true};
    explicit PickerTool(ToolContext& context) : DrawingTool(context, kDescriptor) {}
    void OnMouseDown(int button, int, double x, double y) override {
        const COLORREF c = canvas().Point(editor::Rnd(x), editor::Rnd(y));
        if (c == CLR_INVALID) return;
        if (button == win::kLeftButton) host_.SetForeColor(c);
        else if (button == win::kRightButton) host_.SetFillColor(c);
    }
};

// A white square the pen's width wide, at the press and at every move.
class EraserTool final : public DabTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolEraser, .toolTip = TextId::ToolEraser, .checkable = true,
                                                .panels = kLineWidthPanel, .releaseRecordsUndo = true};
    explicit EraserTool(ToolContext& context) : DabTool(context, kDescriptor) {}

private:
    void Dab(double x, double y) override {
        const int w = PenWidth();
        const Pt p = At(x, y);
        Painter(canvas(), R2_COPYPEN, Back(), w).Box(p, {p.x + w, p.y - w});
    }
};

// Fills the connected pixels of exactly the clicked colour with the foreground colour.
class FloodFillTool final : public DrawingTool {
public:
    static constexpr ToolDescriptor kDescriptor{
        .index = kToolFill, .toolTip = TextId::ToolFill, .checkable = true, .releaseRecordsUndo = true};
    explicit FloodFillTool(ToolContext& context) : DrawingTool(context, kDescriptor) {}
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
    void OnMouseUp(int button, int, double, double) override { RecordOnRelease(button); }
};

// A dot at the press, then a line from each pointer position to the next.
class PenTool final : public DrawingTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolPen, .toolTip = TextId::ToolPen, .checkable = true,
                                                .panels = kLineWidthPanel, .releaseRecordsUndo = true, .letter = L'P'};
    explicit PenTool(ToolContext& context) : DrawingTool(context, kDescriptor) {}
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
    void OnMouseUp(int button, int, double, double) override { RecordOnRelease(button); }

private:
    Pt last_;
};

// What sets one shape apart: its descriptor, whether it can be filled, whether Shift holds it
// to an axis (else to a square or a circle), when it is worth drawing, and how it is drawn from
// `a` to `b` with the pen (and, for a filled one, the brush) given.
struct ShapeKind {
    ToolDescriptor descriptor;
    bool filled = false, axis = false;
    bool (*drawable)(Pt a, Pt b) = nullptr;  // null: always
    void (*draw)(win::Canvas& canvas, Pt a, Pt b, COLORREF pen, std::optional<COLORREF> brush, int width, int rop) = nullptr;
};

// A rubber band from the press to the pointer, the final shape on release.
class ShapeTool : public DrawingTool {
public:
    ShapeTool(ToolContext& context, const ShapeKind& kind) : DrawingTool(context, kind.descriptor), kind_(kind) {}

    void OnMouseDown(int button, int, double x, double y) final {
        if (!Left(button)) return;
        start_ = end_ = At(x, y);
        shown_ = false;
        pressed_ = true;
        width_ = PenWidth();
        fore_ = host_.ForeColor();
        fill_ = host_.FillColor();
        fillType_ = kind_.filled ? host_.FillType() : editor::kFillOutline;
    }
    void OnMouseMove(int buttons, int shift, double x, double y) final {
        if (!pressed_ || !(buttons & win::kLeftButton)) return;
        Erase();
        end_ = editor::ConstrainEnd(start_, x, y, shift, kind_.axis);
        if (Drawable()) {
            Draw(true);
            shown_ = true;
        }
    }
    void OnMouseUp(int button, int shift, double x, double y) final {
        if (!Left(button) || !pressed_) return;
        pressed_ = false;
        Erase();
        end_ = editor::ConstrainEnd(start_, x, y, shift, kind_.axis);
        if (Drawable()) Draw(false);
        RecordOnRelease(button);
    }

private:
    bool Drawable() const { return !kind_.drawable || kind_.drawable(start_, end_); }
    void Erase() {
        if (shown_) Draw(true);
        shown_ = false;
    }
    // The XOR preview shows the same colours as the final shape over the white background.
    void Draw(bool preview) {
        const COLORREF back = preview ? Back() : 0;
        COLORREF pen = fore_;
        std::optional<COLORREF> brush;
        if (fillType_ == editor::kFillAndOutline) brush = fill_;
        if (fillType_ == editor::kFillOnly) pen = fill_, brush = fill_;
        pen ^= back;
        if (brush) *brush ^= back;
        kind_.draw(canvas(), start_, end_, pen, brush, width_, preview ? R2_XORPEN : R2_COPYPEN);
    }

    const ShapeKind& kind_;
    Pt start_, end_;
    bool shown_ = false, pressed_ = false;
    int width_ = 1, fillType_ = 0;
    COLORREF fore_ = 0, fill_ = 0;
};

// The tool of one shape.
template <const ShapeKind& Kind>
class Shape final : public ShapeTool {
public:
    static constexpr const ToolDescriptor& kDescriptor = Kind.descriptor;
    explicit Shape(ToolContext& context) : ShapeTool(context, Kind) {}
};

constexpr ShapeKind kLine{
    .descriptor = {.index = kToolLine, .toolTip = TextId::ToolLine, .checkable = true, .panels = kLineWidthPanel,
                   .releaseRecordsUndo = true, .letter = L'L'},
    .axis = true,
    .draw = [](win::Canvas& c, Pt a, Pt b, COLORREF pen, std::optional<COLORREF>, int width, int rop) {
        Painter(c, rop, pen, width).Line(a, b);
    }};
using LineTool = Shape<kLine>;

constexpr ShapeKind kArrow{
    .descriptor = {.index = kToolArrow, .toolTip = TextId::ToolArrow, .checkable = true, .panels = kLineWidthPanel,
                   .releaseRecordsUndo = true, .letter = L'A'},
    .axis = true,
    .draw = [](win::Canvas& c, Pt a, Pt b, COLORREF pen, std::optional<COLORREF>, int width, int rop) {
        DrawArrowOn(c, a, b, pen, width, rop);
    }};
using ArrowTool = Shape<kArrow>;

// A rectangle of one pixel is none; an ellipse needs a width.
constexpr ShapeKind kRectangle{
    .descriptor = {.index = kToolRectangle, .toolTip = TextId::ToolRectangle, .checkable = true,
                   .panels = kLineWidthAndFillPanels, .releaseRecordsUndo = true, .letter = L'R'},
    .filled = true,
    .drawable = [](Pt a, Pt b) { return !(a == b); },
    .draw = [](win::Canvas& c, Pt a, Pt b, COLORREF pen, std::optional<COLORREF> brush, int width, int rop) {
        Painter(c, rop, pen, width, brush).Box(a, b);
    }};
using RectangleTool = Shape<kRectangle>;

constexpr ShapeKind kRoundRect{
    .descriptor = {.index = kToolRoundRect, .toolTip = TextId::ToolRoundRect, .checkable = true,
                   .panels = kLineWidthAndFillPanels, .releaseRecordsUndo = true},
    .filled = true,
    .draw = [](win::Canvas& c, Pt a, Pt b, COLORREF pen, std::optional<COLORREF> brush, int width, int rop) {
        Painter(c, rop, pen, width, brush).RoundBox(a, b);
    }};
using RoundRectTool = Shape<kRoundRect>;

constexpr ShapeKind kEllipse{
    .descriptor = {.index = kToolEllipse, .toolTip = TextId::ToolEllipse, .checkable = true,
                   .panels = kLineWidthAndFillPanels, .releaseRecordsUndo = true, .letter = L'E'},
    .filled = true,
    .drawable = [](Pt a, Pt b) { return b.x != a.x; },
    .draw = [](win::Canvas& c, Pt a, Pt b, COLORREF pen, std::optional<COLORREF> brush, int width, int rop) {
        Painter(c, rop, pen, width, brush).Ellipse(a, b);
    }};
using EllipseTool = Shape<kEllipse>;

// Dots scattered in a square of side 4 x pen width, a new handful at every event.
class SprayTool final : public DabTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolSpray, .toolTip = TextId::ToolSpray, .checkable = true,
                                                .panels = kLineWidthPanel, .releaseRecordsUndo = true};
    explicit SprayTool(ToolContext& context) : DabTool(context, kDescriptor) {}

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

// The chosen brush shape stamped at the press and at every move.
class BrushTool final : public DabTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolBrush, .toolTip = kNoText, .readerName = TextId::ToolBrush, .checkable = true,
                                                .panels = kLineWidthAndBrushPanels, .releaseRecordsUndo = true};
    explicit BrushTool(ToolContext& context) : DabTool(context, kDescriptor) {}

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

// Lightens the square around the pointer through the area effect.
class SpecialFillTool final : public DabTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolSpecialFill, .toolTip = TextId::ToolSpecialFill,
                                                .checkable = true, .panels = kLineWidthPanel,
                                                .releaseRecordsUndo = true};
    explicit SpecialFillTool(ToolContext& context) : DabTool(context, kDescriptor) {}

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

// A polygon made point by point; its segments show as XOR lines until it is closed.
class RegionTool final : public DrawingTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolRegion, .toolTip = TextId::ToolRegion,
                                                .checkable = true, .panels = kLineWidthAndFillPanels};
    explicit RegionTool(ToolContext& context) : DrawingTool(context, kDescriptor) {}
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

// One cubic Bezier curve shaped by four handles, committed by the commit routine.
class CurveTool final : public DrawingTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolCurve, .toolTip = TextId::ToolCurve, .checkable = true,
                                                .panels = kLineWidthPanel};
    explicit CurveTool(ToolContext& context) : DrawingTool(context, kDescriptor) {}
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

namespace {

// The module's tools; the order is of no account.
constexpr ToolEntry kDrawingTools[] = {
    EntryOf<PickerTool>(), EntryOf<EraserTool>(),    EntryOf<FloodFillTool>(), EntryOf<PenTool>(),
    EntryOf<LineTool>(),   EntryOf<ArrowTool>(),     EntryOf<RectangleTool>(), EntryOf<RoundRectTool>(),
    EntryOf<EllipseTool>(), EntryOf<SprayTool>(),    EntryOf<BrushTool>(),     EntryOf<SpecialFillTool>(),
    EntryOf<RegionTool>(), EntryOf<CurveTool>(),
};

}  // namespace

std::span<const ToolEntry> DrawingTools() { return kDrawingTools; }

EditorTools MakeDrawingTools(ToolHost& host) {
    ToolContext context(host);
    return MakeTools(context, {DrawingTools(), MarkingTools()});
}

}  // namespace velkaro
