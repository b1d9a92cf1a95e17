#include "editor/view_tools.h"

#include <memory>

#include "editor/tool_geometry.h"
#include "text/text.h"
#include "win/units.h"
#include "win/window.h"

namespace velkaro {

namespace {

using editor::ToolDescriptor;

// A click with the zoom tool: in by 1.25 up to the size limit, out with Ctrl alone.
class ZoomTool final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{
        .index = kToolZoom, .toolTip = TextId::ToolZoom, .checkable = true};
    explicit ZoomTool(EditorView& view) : view_(view) {}

    void OnMouseUp(int button, int shift, double x, double y) override {
        if (button != win::kLeftButton) return;
        if (view_.Zoom() == 1.0f) view_.TakeUnzoomedImage();
        const double tx = view_.TwipsPerPixel(), ty = tx;
        float zoom = 0;
        editor::Pt target;
        if (shift == win::kCtrl) {
            zoom = editor::ZoomOut(view_.Zoom());
            target = editor::ZoomTarget(x, y, false, tx, ty);
        } else {
            const auto next = editor::ZoomIn(view_.Zoom(), editor::Rnd(view_.UnzoomedWidth() * tx),
                                             editor::Rnd(view_.UnzoomedHeight() * ty));
            if (!next) {
                view_.Relayout();
                return;
            }
            zoom = *next;
            target = editor::ZoomTarget(x, y, true, tx, ty);
        }
        view_.ZoomTo(zoom, target.x, target.y);
        view_.Relayout();
    }

    // Chosen at 100 % the zoom takes the canvas as its 100 % image; chosen while zoomed the
    // window has just returned to the 100 % image it had, as the enlarged view is no picture of
    // its own.
    void Selected() override {
        if (view_.Zoom() == 1.0f) view_.TakeUnzoomedImage();
    }

private:
    EditorView& view_;
};

// The pan: the point grabbed on the canvas follows the pointer, within the scroll bars' range.
class PanTool final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{
        .index = kToolPan, .toolTip = TextId::ToolPan, .checkable = true, .keepsZoom = true};
    explicit PanTool(EditorView& view) : view_(view) {}

    void OnMouseDown(int button, int, double x, double y) override {
        if (button != win::kLeftButton) return;
        pressX_ = editor::Rnd(x * view_.TwipsPerPixel()) + view_.CanvasLeft();
        pressY_ = editor::Rnd(y * view_.TwipsPerPixel()) + view_.CanvasTop();
        grabLeft_ = view_.CanvasLeft();
        grabTop_ = view_.CanvasTop();
        panning_ = true;
    }
    void OnMouseMove(int buttons, int, double x, double y) override {
        if (!panning_ || !(buttons & win::kLeftButton)) return;
        const long pointerX = view_.CanvasLeft() + editor::Rnd(x * view_.TwipsPerPixel());
        const long pointerY = view_.CanvasTop() + editor::Rnd(y * view_.TwipsPerPixel());
        if (const auto range = view_.ScrollBarRange(false))
            view_.ScrollTo(false, editor::PanScrollValue(grabLeft_, pressX_, pointerX, range->minimum, range->maximum));
        if (const auto range = view_.ScrollBarRange(true))
            view_.ScrollTo(true, editor::PanScrollValue(grabTop_, pressY_, pointerY, range->minimum, range->maximum));
    }
    // A pan moves the view only: nothing to record.
    void OnMouseUp(int button, int, double, double) override {
        if (button == win::kLeftButton) panning_ = false;
    }

private:
    EditorView& view_;
    // The press point and the canvas's corner at the press, viewport twips.
    long pressX_ = 0, pressY_ = 0, grabLeft_ = 0, grabTop_ = 0;
    bool panning_ = false;
};

// An action of the window itself: a click on its button runs `Run` once.
template <const ToolDescriptor& Descriptor, void (EditorView::*Run)()>
class ViewAction final : public EditorTool {
public:
    static constexpr const ToolDescriptor& kDescriptor = Descriptor;
    explicit ViewAction(EditorView& view) : view_(view) {}
    void Selected() override { (view_.*Run)(); }

private:
    EditorView& view_;
};

// Undo and redo leave the focus where it is.
constexpr ToolDescriptor kUndo{.index = kActionUndo, .toolTip = TextId::ToolUndo, .focusesCanvas = false, .keys = TextId::KeysUndo};
using UndoAction = ViewAction<kUndo, &EditorView::Undo>;
constexpr ToolDescriptor kRedo{.index = kActionRedo, .toolTip = TextId::ToolRedo, .focusesCanvas = false, .keys = TextId::KeysRedo};
using RedoAction = ViewAction<kRedo, &EditorView::Redo>;
// The picture's own actions: turning or mirroring it from a menu at the button, a new size
// from a dialog.
constexpr ToolDescriptor kRotate{.index = kActionRotate, .toolTip = TextId::ToolRotate};
using RotateAction = ViewAction<kRotate, &EditorView::ShowTurnMenu>;
constexpr ToolDescriptor kResize{.index = kActionResize, .toolTip = TextId::ToolResize};
using ResizeAction = ViewAction<kResize, &EditorView::ShowResizeDialog>;

constexpr ToolEntry kViewTools[] = {EntryOf<ZoomTool>(),   EntryOf<PanTool>(),      EntryOf<UndoAction>(),
                                    EntryOf<RedoAction>(), EntryOf<RotateAction>(), EntryOf<ResizeAction>()};

}  // namespace

std::span<const ToolEntry> ViewTools() { return kViewTools; }

void AddViewTools(EditorTools& tools, ToolHost& host, EditorView& view) {
    ToolContext context(host, &view);
    for (const ToolEntry& entry : ViewTools())
        tools[static_cast<size_t>(entry.descriptor->index)] = entry.make(context);
}

}  // namespace velkaro
