// The covering and marking tools. The two covering tools and the highlighter change pixels
// through the portable cores of image/redaction.h: they copy the piece of the canvas they
// touch out, let the core work on it and write it back, so a gesture costs what its piece
// costs, whatever the picture's size. The numbering tool draws with GDI.
#include "editor/marking_tools.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "editor/tool_geometry.h"
#include "editor/tool_painting.h"
#include "image/redaction.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/window.h"

namespace velkaro {

using editor::Pt;
using editor::ToolDescriptor;
using painting::At;
using painting::Painter;

namespace {

std::optional<uint32_t>& TestSeed() {
    static std::optional<uint32_t> seed;
    return seed;
}

uint32_t PixelateSeed() {
    if (TestSeed()) return *TestSeed();
    std::random_device device;
    return device();
}

void InvalidateOn(win::Canvas& canvas, const PixelRect& r) { painting::InvalidateBox(canvas, r.left, r.top, r.right, r.bottom); }

// A piece of the canvas copied out for the pixel cores, whose rows run bottom-up in memory,
// and written back. The canvas keeps its own fourth byte of every pixel.
class CanvasPiece {
public:
    CanvasPiece(win::Canvas& canvas, const PixelRect& wanted) : canvas_(canvas) {
        const int w = canvas.PixelWidth(), h = canvas.PixelHeight();
        area_ = {std::max(wanted.left, 0), std::max(wanted.top, 0), std::min(wanted.right, w),
                 std::min(wanted.bottom, h)};
        const uint32_t* bits = canvas.Bits();
        if (area_.Empty() || !bits) {
            area_ = {};
            return;
        }
        width_ = area_.right - area_.left;
        height_ = area_.bottom - area_.top;
        pixels_.resize(static_cast<size_t>(width_) * height_);
        for (int y = 0; y < height_; ++y)
            std::memcpy(Row(y), bits + static_cast<size_t>(area_.top + y) * w + area_.left, static_cast<size_t>(width_) * 4);
    }

    PixelView View() { return {reinterpret_cast<uint8_t*>(pixels_.data()), width_, height_}; }
    // A rectangle of the canvas in the piece's coordinates.
    PixelRect Local(const PixelRect& r) const {
        return {r.left - area_.left, r.top - area_.top, r.right - area_.left, r.bottom - area_.top};
    }

    void WriteBack() {
        uint32_t* bits = canvas_.Bits();
        if (area_.Empty() || !bits) return;
        const int w = canvas_.PixelWidth();
        for (int y = 0; y < height_; ++y) {
            uint32_t* to = bits + static_cast<size_t>(area_.top + y) * w + area_.left;
            const uint32_t* from = Row(y);
            for (int x = 0; x < width_; ++x) to[x] = (to[x] & 0xFF000000u) | (from[x] & 0x00FFFFFFu);
        }
        InvalidateOn(canvas_, area_);
    }

private:
    // Row `y` counted from the piece's top.
    uint32_t* Row(int y) { return pixels_.data() + static_cast<size_t>(height_ - 1 - y) * width_; }

    win::Canvas& canvas_;
    PixelRect area_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> pixels_;
};

// A rectangle dragged from the press to the release, shown meanwhile as an inverted outline;
// on the release the rectangle (both corners inside) is covered and recorded as one step.
class CoverTool : public EditorTool {
public:
    explicit CoverTool(ToolContext& context) : host_(context.host) {}

    void OnMouseDown(int button, int, double x, double y) override {
        if (button != win::kLeftButton) return;
        start_ = end_ = At(x, y);
        pressed_ = true;
        shown_ = false;
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!pressed_ || !(buttons & win::kLeftButton)) return;
        Outline(false);
        end_ = At(x, y);
        Outline(true);
    }
    void OnMouseUp(int button, int, double x, double y) override {
        if (button != win::kLeftButton || !pressed_) return;
        pressed_ = false;
        Outline(false);
        end_ = At(x, y);
        if (start_ == end_) return;  // a click covers nothing
        Cover(Dragged());
        host_.SetImageBuffer();
    }
    // A new picture: the outline went with the old one.
    void Reset() override { pressed_ = shown_ = false; }

protected:
    virtual void Cover(const PixelRect& r) = 0;
    win::Canvas& canvas() { return host_.picPaint(); }
    ToolHost& host_;

private:
    // The rectangle from the press to the pointer, both corners inside.
    PixelRect Dragged() const {
        return {static_cast<int32_t>(std::min(start_.x, end_.x)), static_cast<int32_t>(std::min(start_.y, end_.y)),
                static_cast<int32_t>(std::max(start_.x, end_.x) + 1), static_cast<int32_t>(std::max(start_.y, end_.y) + 1)};
    }

    // Inverting twice gives the pixels back: the outline is taken away by drawing it again.
    void Outline(bool show) {
        if (shown_ == show) return;
        shown_ = show;
        Painter(canvas(), R2_NOT, 0, 1).Box(start_, end_);
    }

    Pt start_, end_;
    bool pressed_ = false, shown_ = false;
};

// "Schwärzen": the rectangle becomes the fill colour, black at first.
class RedactTool final : public CoverTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolRedact, .toolTip = TextId::ToolRedact, .checkable = true,
                                                .releaseRecordsUndo = true, .ownFill = 0x000000, .letter = L'X'};
    using CoverTool::CoverTool;

private:
    void Cover(const PixelRect& r) override {
        CanvasPiece piece(canvas(), r);
        FillSolid(piece.View(), piece.Local(r), host_.FillColor());
        piece.WriteBack();
    }
};

// "Verpixeln": blocks made from the ring of pixels around the rectangle and a seed, so the
// pixels inside leave nothing behind.
class PixelateTool final : public CoverTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolPixelate, .toolTip = TextId::ToolPixelate, .checkable = true,
                                                .panels = editor::kLineWidthPanel, .releaseRecordsUndo = true,
                                                .letter = L'B'};
    using CoverTool::CoverTool;

private:
    void Cover(const PixelRect& r) override {
        CanvasPiece piece(canvas(), {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1});
        PixelateFromRing(piece.View(), piece.Local(r), editor::PixelateBlockSize(host_.DotSize()), PixelateSeed());
        piece.WriteBack();
    }
};

// "Textmarker": a broad band in the foreground colour that multiplies the pixels under it.
// Every pixel is multiplied once per stroke, however often the stroke passes over it, so the
// band is as even as a marker's and black text under it stays black. It starts in yellow.
class HighlighterTool final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolHighlighter, .toolTip = TextId::ToolHighlighter, .checkable = true,
                                                .panels = editor::kLineWidthPanel, .releaseRecordsUndo = true,
                                                .ownFore = 0x00FFFF, .letter = L'H'};
    explicit HighlighterTool(ToolContext& context) : host_(context.host) {}

    void OnMouseDown(int button, int, double x, double y) override {
        if (button != win::kLeftButton) return;
        win::Canvas& c = host_.picPaint();
        width_ = editor::HighlighterWidth(host_.DotSize());
        colour_ = host_.ForeColor();
        canvasW_ = c.PixelWidth();
        canvasH_ = c.PixelHeight();
        covered_.assign(static_cast<size_t>(canvasW_) * canvasH_, 0);
        last_ = At(x, y);
        pressed_ = true;
        Stroke(last_, last_);
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!pressed_ || !(buttons & win::kLeftButton)) return;
        const Pt p = At(x, y);
        Stroke(last_, p);
        last_ = p;
    }
    void OnMouseUp(int button, int, double x, double y) override {
        if (button != win::kLeftButton || !pressed_) return;
        Stroke(last_, At(x, y));
        pressed_ = false;
        covered_ = {};
        host_.SetImageBuffer();
    }
    void Reset() override {
        pressed_ = false;
        covered_ = {};
    }

private:
    // Multiplies the pixels of the piece from `a` to `b` that the stroke has not covered yet.
    void Stroke(Pt a, Pt b) {
        win::Canvas& c = host_.picPaint();
        if (c.PixelWidth() != canvasW_ || c.PixelHeight() != canvasH_) return;
        const editor::PixelBox box = editor::HighlighterPieceBox(a, b, width_);
        const PixelRect r{static_cast<int32_t>(std::max(box.left, 0L)), static_cast<int32_t>(std::max(box.top, 0L)),
                          static_cast<int32_t>(std::min(box.right + 1, static_cast<long>(canvasW_))),
                          static_cast<int32_t>(std::min(box.bottom + 1, static_cast<long>(canvasH_)))};
        if (r.Empty()) return;
        const int w = r.right - r.left, h = r.bottom - r.top;
        std::vector<uint8_t> mask(static_cast<size_t>(w) * h, 0);
        bool any = false;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                uint8_t& done = covered_[static_cast<size_t>(y) * canvasW_ + x];
                if (done || !editor::HighlighterCovers(x, y, a, b, width_)) continue;
                done = 1;
                mask[static_cast<size_t>(y - r.top) * w + (x - r.left)] = 1;
                any = true;
            }
        if (!any) return;
        CanvasPiece piece(c, r);
        MultiplyMasked(piece.View(), mask, colour_);
        piece.WriteBack();
    }

    ToolHost& host_;
    std::vector<uint8_t> covered_;  // one byte a canvas pixel: multiplied in this stroke
    int width_ = 20, canvasW_ = 0, canvasH_ = 0;
    COLORREF colour_ = 0;
    Pt last_;
    bool pressed_ = false;
};

// "Nummerierung": each click a filled circle in the foreground colour with the next number in
// white. The last number placed is kept with the undo step, so undo takes it back with its
// circle and the next click places it again.
class NumberTool final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{
        .index = kToolNumber, .toolTip = TextId::ToolNumber, .checkable = true, .letter = L'N'};
    explicit NumberTool(ToolContext& context) : host_(context.host) {}

    void OnMouseDown(int button, int, double x, double y) override {
        if (button != win::kLeftButton) return;
        const int number = host_.LastNumber() + 1;
        Draw(At(x, y), number);
        host_.SetImageBuffer();
        host_.SetLastNumber(number);
    }

private:
    void Draw(Pt centre, int number) {
        win::Canvas& c = host_.picPaint();
        HDC dc = c.hDC();
        constexpr int d = editor::kNumberMarkDiameter;
        RECT box{centre.x - d / 2, centre.y - d / 2, centre.x - d / 2 + d, centre.y - d / 2 + d};
        const COLORREF fore = host_.ForeColor();
        Painter(c, R2_COPYPEN, fore, 1, fore).Ellipse({box.left, box.top}, {box.right - 1, box.bottom - 1});
        const std::wstring text = std::to_wstring(number);
        // Up to two figures at full size, more ones smaller so that they stay in the circle.
        const int height = text.size() <= 2 ? 17 : text.size() == 3 ? 13 : 10;
        win::Font font(::CreateFontW(-height, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, c.Font().name.c_str()));
        win::SelectScope selFont(dc, font.get());
        const COLORREF oldText = ::SetTextColor(dc, RGB(255, 255, 255));
        const int oldMode = ::SetBkMode(dc, TRANSPARENT);
        ::DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        ::SetBkMode(dc, oldMode);
        ::SetTextColor(dc, oldText);
        InvalidateOn(c, {static_cast<int32_t>(box.left), static_cast<int32_t>(box.top), static_cast<int32_t>(box.right),
                         static_cast<int32_t>(box.bottom)});
    }

    ToolHost& host_;
};

}  // namespace

void SetPixelateSeedForTesting(std::optional<uint32_t> seed) { TestSeed() = seed; }

namespace {
constexpr ToolEntry kMarkingTools[] = {EntryOf<RedactTool>(), EntryOf<PixelateTool>(), EntryOf<HighlighterTool>(),
                                       EntryOf<NumberTool>()};
}  // namespace

std::span<const ToolEntry> MarkingTools() { return kMarkingTools; }

}  // namespace velkaro
