#include "editor/view_tools.h"

#include <memory>

#include "editor/tool_geometry.h"
#include "win/units.h"
#include "win/window.h"

namespace velkaro {

namespace {

// A click with the zoom tool: in by 1.25 up to the size limit, out with Ctrl alone.
class ZoomTool final : public EditorTool {
public:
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

class UndoAction final : public EditorTool {
public:
    UndoAction(EditorView& view, bool redo) : view_(view), redo_(redo) {}
    void Selected() override {
        if (redo_) view_.Redo();
        else view_.Undo();
    }

private:
    EditorView& view_;
    bool redo_;
};

}  // namespace

void AddViewTools(EditorTools& tools, EditorView& view) {
    tools[kToolZoom] = std::make_unique<ZoomTool>(view);
    tools[kToolPan] = std::make_unique<PanTool>(view);
    tools[kActionUndo] = std::make_unique<UndoAction>(view, false);
    tools[kActionRedo] = std::make_unique<UndoAction>(view, true);
}

}  // namespace velkaro
