// The editor window's own tools: zoom and pan change the view, not the picture, undo and redo
// step through the window's undo ring, and the picture's own actions turn or resize it. They
// work on the window through EditorView and sit behind the same tool interface as the drawing
// tools, so the canvas only forwards its input.
#pragma once

#include <optional>
#include <span>

#include "editor/editor_tool.h"

namespace velkaro {

// What the view tools and the undo buttons use of the editor window.
class EditorView {
public:
    virtual ~EditorView() = default;

    // --- zoom ------------------------------------------------------------------------------
    virtual float Zoom() const = 0;
    // At 100 %: the canvas's image becomes the 100 % image the zoom enlarges.
    virtual void TakeUnzoomedImage() = 0;
    // The 100 % image's size in pixels.
    virtual long UnzoomedWidth() const = 0;
    virtual long UnzoomedHeight() const = 0;
    // Shows the 100 % image enlarged by `zoom`, scrolled so that (targetX, targetY), twips of
    // the zoomed canvas, comes into view.
    virtual void ZoomTo(float zoom, long targetX, long targetY) = 0;
    // Lays the window out again (scroll bars, handles, the bottom bar).
    virtual void Relayout() = 0;
    // Twips per pixel of the window's DPI: what a pointer position on the canvas is worth.
    virtual double TwipsPerPixel() const = 0;

    // --- scrolling -------------------------------------------------------------------------
    // The canvas's top-left corner in the viewport, twips.
    virtual long CanvasLeft() const = 0;
    virtual long CanvasTop() const = 0;
    struct ScrollRange {
        int minimum = 0, maximum = 0;
    };
    // The range of a scroll bar, or nothing while it is hidden.
    virtual std::optional<ScrollRange> ScrollBarRange(bool vertical) const = 0;
    virtual void ScrollTo(bool vertical, int value) = 0;

    // --- the undo ring ---------------------------------------------------------------------
    virtual void Undo() = 0;
    virtual void Redo() = 0;

    // --- the picture's own actions ---------------------------------------------------------
    virtual void ShowTurnMenu() = 0;      // turn or mirror, chosen from a menu at the button
    virtual void ShowResizeDialog() = 0;  // a new size, asked for in a dialog
};

// The module's tools (tool_table.h); made only with a view.
std::span<const ToolEntry> ViewTools();
// Puts the window's own tools into `tools`, in place of whatever a tool factory made at their
// indexes.
void AddViewTools(EditorTools& tools, ToolHost& host, EditorView& view);

}  // namespace velkaro
