// The rectangular selection: a dotted XOR rubber band on the canvas, then a floating piece (a
// borderless child canvas holding a copy of the pixels inside the band). Dragging the piece
// lifts its pixels out of the canvas, leaving background colour, unless Ctrl is held, which
// duplicates them. Committing paints the piece back where it floats. Copy keeps the piece's
// image in an internal buffer (never the system clipboard), paste floats that buffer at the
// top-left corner, crop makes the piece the whole canvas.
//
// Whatever frame is on the canvas is drawn in XOR, so drawing it again removes it; the state
// keeps track of which frame is drawn, so a frame is only ever removed where it really is.
#include "editor/selection_tools.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "win/failure.h"
#include "editor/selection_geometry.h"
#include "text/text.h"
#include "win/canvas.h"

namespace velkaro {

namespace {

using editor::PieceRect;
using editor::PixelBox;
using editor::Pt;
using editor::Rnd;

}  // namespace

namespace tools {

// State of the selection, shared by the selection tool and the copy, paste and crop actions of
// one editor.
class Selection {
public:
    explicit Selection(ToolHost& host) : host_(host) {}

    // --- the rubber band (the selection tool's canvas gesture) ----------------------------------
    void BandDown(int button, double x, double y) {
        if (button != win::kLeftButton) return;
        CommitSelection();
        win::Canvas& c = host_.picPaint();
        c.CurrentX = x, c.CurrentY = y;
        start_ = end_ = {Rnd(x), Rnd(y)};
        banding_ = true;
        band_.reset();
    }
    void BandMove(int buttons, int shift, double x, double y) {
        if (!banding_ || !(buttons & win::kLeftButton)) return;
        ShowBand(editor::ConstrainEnd(start_, x, y, shift, false));
    }
    void BandUp(int button, int shift, double x, double y) {
        if (!banding_ || button != win::kLeftButton) return;
        banding_ = false;
        const Pt release{Rnd(x), Rnd(y)};
        const auto piece = editor::SelectionPiece(start_, release);
        if (!piece) {
            HideBand();
            if (picSelect_.IsAlive()) picSelect_.Hide();
            fresh_ = false;
            return;
        }
        ShowBand(editor::ConstrainEnd(start_, x, y, shift, false));
        const auto constrained = editor::SelectionPiece(start_, end_);
        if (!constrained) {  // a Shift square can collapse a drag that was wide enough
            HideBand();
            if (picSelect_.IsAlive()) picSelect_.Hide();
            fresh_ = false;
            return;
        }
        // The band becomes the frame around the new piece.
        frame_ = band_;
        band_.reset();
        piece_ = *constrained;
        if (!EnsurePiece()) return;
        picSelect_.SetPicture(win::Picture::FromDC(host_.picPaint().hDC(), piece_.left, piece_.top, piece_.width,
                                                   piece_.height));
        PlacePiece();
        picSelect_.Show();
        host_.EnableAction(kActionCrop, true);
        fresh_ = true;
    }

    // --- the floating piece -------------------------------------------------------------------
    void PieceDown(int button, int shift, double x, double y) {
        if (button != win::kLeftButton) return;
        dragging_ = true;
        if (shift != win::kCtrl && fresh_) {
            FillPieceWithBackground();
            fresh_ = false;
        }
        HideFrame();
        grab_ = {Rnd(x), Rnd(y)};
    }
    void PieceMove(int buttons, double x, double y) {
        if (!dragging_ || !(buttons & win::kLeftButton)) return;
        piece_ = editor::DragPiece(piece_, grab_, {Rnd(x), Rnd(y)});
        PlacePiece();
    }
    void PieceUp(int button) {
        if (!dragging_ || button != win::kLeftButton) return;
        ShowFrame();
        fresh_ = false;
        dragging_ = false;
    }

    bool Floating() const { return picSelect_.IsAlive() && picSelect_.Visible(); }

    void CommitSelection() {
        if (!Floating()) return;
        picSelect_.Hide();
        dragging_ = false;
        host_.picPaint().PaintPicture(picSelect_.GetImage(), piece_.left, piece_.top);
        HideFrame();
        if (!fresh_) host_.SetImageBuffer();
    }

    // A new picture: the piece and any frame go without being drawn.
    void Drop() {
        if (picSelect_.IsAlive()) picSelect_.Hide();
        frame_.reset();
        band_.reset();
        banding_ = dragging_ = fresh_ = false;
    }

    void SelectAll() {
        CommitSelection();
        HideBand();
        banding_ = dragging_ = false;
        win::Canvas& c = host_.picPaint();
        piece_ = {0, 0, c.PixelWidth(), c.PixelHeight()};
        if (!EnsurePiece()) return;
        picSelect_.SetPicture(win::Picture::FromDC(c.hDC(), 0, 0, piece_.width, piece_.height));
        PlacePiece();
        ShowFrame();
        picSelect_.Show();
        host_.EnableAction(kActionCrop, true);
        fresh_ = true;
    }

    void Delete() {
        if (!Floating()) return;
        picSelect_.Hide();
        HideFrame();
        if (fresh_) FillPieceWithBackground();
        fresh_ = dragging_ = false;
        host_.SetImageBuffer();
        host_.EnableAction(kActionCrop, false);
    }

    // --- copy, paste, crop ------------------------------------------------------------------
    void Copy() {
        if (!picSelect_.IsAlive() || picSelect_.GetPicture().Empty()) return;
        clipboard_ = picSelect_.GetImage();
        host_.EnableAction(kActionPaste, true);
    }

    void Paste() {
        if (clipboard_.Empty()) return;
        host_.CommitPending();
        if (!fresh_) CommitSelection();
        if (!EnsurePiece()) return;
        // A fresh piece still floating is dropped; its pixels never left the canvas.
        if (Floating()) picSelect_.Hide();
        HideFrame();
        fresh_ = false;
        picSelect_.SetPicture(clipboard_);
        piece_ = {0, 0, clipboard_.Width(), clipboard_.Height()};
        PlacePiece();
        ShowFrame();
        picSelect_.Show();
        if (host_.CurrentTool() != kToolSelect) host_.SelectTool(kToolSelect);
        host_.EnableAction(kActionCrop, true);
    }

    void Crop() {
        if (!picSelect_.IsAlive() || picSelect_.GetPicture().Empty()) return;
        picSelect_.Hide();
        frame_.reset();
        fresh_ = dragging_ = false;
        host_.picPaint().SetPicture(picSelect_.GetImage());
        host_.SetImageBuffer();
        host_.CanvasSizeChanged();
        host_.EnableAction(kActionCrop, false);
    }

private:
    // The piece's place on the canvas in the background colour: its pixels lifted out.
    void FillPieceWithBackground() {
        win::Canvas& c = host_.picPaint();
        const int mode = c.DrawMode(), width = c.DrawWidth(), style = c.DrawStyle();
        c.SetDrawMode(win::kDrawCopyPen);
        c.SetDrawWidth(1);
        c.SetDrawStyle(win::kDrawSolid);
        c.Line(piece_.left, piece_.top, piece_.left + piece_.width - 1, piece_.top + piece_.height - 1, c.BackColor(),
               win::LineKind::BoxFilled);
        c.SetDrawMode(mode), c.SetDrawWidth(width), c.SetDrawStyle(style);
    }

    bool EnsurePiece() {
        if (picSelect_.IsAlive()) return true;
        HWND canvas = host_.picPaint().hwnd();
        // Children of the canvas must not be painted over by it.
        ::SetWindowLongPtrW(canvas, GWL_STYLE, ::GetWindowLongPtrW(canvas, GWL_STYLE) | WS_CLIPCHILDREN);
        if (!picSelect_.Create({.parent = canvas, .width = 1, .height = 1})) {
            host_.ShowError(0, Tx(TextId::EdSelectionFailed));
            return false;
        }
        picSelect_.SetScaleMode(win::kScalePixels);
        picSelect_.SetAutoSize(true);
        picSelect_.MouseDown = [this](int b, int s, double x, double y) { Guard([&] { PieceDown(b, s, x, y); }); };
        picSelect_.MouseMove = [this](int b, int, double x, double y) { Guard([&] { PieceMove(b, x, y); }); };
        picSelect_.MouseUp = [this](int b, int, double, double) { Guard([&] { PieceUp(b); }); };
        picSelect_.DblClick = [this] { Guard([&] { host_.CommitPending(); }); };
        return true;
    }
    template <class F>
    void Guard(F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            host_.ShowError(0, ExceptionText(e));
        }
    }

    void PlacePiece() {
        picSelect_.MoveTo(piece_.left, piece_.top);
        picSelect_.Resize(piece_.width, piece_.height);
    }

    // One XOR drawing of a dotted frame in the background colour.
    void XorFrame(const PixelBox& b) {
        win::Canvas& c = host_.picPaint();
        const int mode = c.DrawMode(), width = c.DrawWidth(), style = c.DrawStyle();
        c.SetDrawMode(win::kDrawXorPen);
        c.SetDrawWidth(1);
        c.SetDrawStyle(win::kDrawDot);
        c.Line(b.left, b.top, b.right, b.bottom, c.BackColor(), win::LineKind::Box);
        c.SetDrawMode(mode), c.SetDrawWidth(width), c.SetDrawStyle(style);
    }
    void ShowBand(Pt end) {
        if (band_ && end == end_) return;
        if (band_) XorFrame(*band_);
        end_ = end;
        band_ = PixelBox{std::min(start_.x, end_.x), std::min(start_.y, end_.y), std::max(start_.x, end_.x),
                         std::max(start_.y, end_.y)};
        XorFrame(*band_);
    }
    void HideBand() {
        if (band_) XorFrame(*band_);
        band_.reset();
    }
    void ShowFrame() {
        if (frame_) return;
        frame_ = editor::SelectionFrame(piece_);
        XorFrame(*frame_);
    }
    void HideFrame() {
        if (frame_) XorFrame(*frame_);
        frame_.reset();
    }

    ToolHost& host_;
    win::Canvas picSelect_;
    win::Picture clipboard_;  // picClipboard
    PieceRect piece_;
    Pt start_, end_, grab_;
    std::optional<PixelBox> band_, frame_;
    bool banding_ = false, dragging_ = false;
    bool fresh_ = false;  // blnSelFresh: made and not moved; the canvas still holds its pixels
};

namespace {

using editor::ToolDescriptor;

class SelectionTool final : public EditorTool, public SelectionCommands {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolSelect, .toolTip = TextId::ToolSelect, .checkable = true,
                                                .letter = L'S'};
    explicit SelectionTool(ToolContext& context) : selection_(context.Shared<Selection>()) {}
    bool HasSelection() const override { return selection_->Floating(); }
    void SelectAll() override { selection_->SelectAll(); }
    void DeleteSelection() override { selection_->Delete(); }
    void CutSelection() override {
        selection_->Copy();
        selection_->Delete();
    }
    void OnMouseDown(int button, int, double x, double y) override { selection_->BandDown(button, x, y); }
    void OnMouseMove(int buttons, int shift, double x, double y) override { selection_->BandMove(buttons, shift, x, y); }
    void OnMouseUp(int button, int shift, double x, double y) override { selection_->BandUp(button, shift, x, y); }
    void Commit() override { selection_->CommitSelection(); }
    void Reset() override { selection_->Drop(); }

private:
    std::shared_ptr<Selection> selection_;
};

// Copy, paste and crop act once, when their button is clicked.
template <const ToolDescriptor& Descriptor, void (Selection::*Run)()>
class SelectionAction final : public EditorTool {
public:
    static constexpr const ToolDescriptor& kDescriptor = Descriptor;
    explicit SelectionAction(ToolContext& context) : selection_(context.Shared<Selection>()) {}
    void Selected() override { ((*selection_).*Run)(); }

private:
    std::shared_ptr<Selection> selection_;
};

constexpr ToolDescriptor kCopy{.index = kActionCopy, .toolTip = TextId::ToolCopy, .keys = TextId::KeysCopy};
using CopyAction = SelectionAction<kCopy, &Selection::Copy>;
constexpr ToolDescriptor kPaste{.index = kActionPaste, .toolTip = TextId::ToolPaste, .keys = TextId::KeysPaste};
using PasteAction = SelectionAction<kPaste, &Selection::Paste>;
constexpr ToolDescriptor kCrop{.index = kActionCrop, .toolTip = TextId::ToolCrop};
using CropAction = SelectionAction<kCrop, &Selection::Crop>;

constexpr ToolEntry kSelectionTools[] = {EntryOf<SelectionTool>(), EntryOf<CopyAction>(), EntryOf<PasteAction>(),
                                         EntryOf<CropAction>()};

}  // namespace

}  // namespace tools

std::span<const ToolEntry> SelectionTools() { return tools::kSelectionTools; }

EditorTools MakeSelectionAndTextTools(ToolHost& host) {
    ToolContext context(host);
    return MakeTools(context, {SelectionTools(), TextTools(), InsertTools()});
}

}  // namespace velkaro
