// The seam between the preview editor's window and its drawing tools.
//
// The window owns the canvas `picPaint`, the colours, the line width and the undo ring; a tool
// owns the state of its own gesture. The window forwards canvas input to the current tool and
// runs the commit routine before any tool change, undo, redo and paste. A tool index without a
// tool (the factory returned null) can be selected and does nothing on the canvas. Zoom, pan,
// undo and redo are tools of the window itself (view_tools.h); what every button is and how
// the window treats it is in the tool table (tool_table.h).
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "editor/tool_index.h"

namespace win {
class Canvas;
}

namespace velkaro {

// What a tool may use of the editor. Implemented by FrmVorschau; tests of a tool may give it a
// small host of their own around a bare canvas.
class ToolHost {
public:
    virtual ~ToolHost() = default;
    // The canvas: scale mode pixels, retained image on, background white.
    virtual win::Canvas& picPaint() = 0;
    virtual HWND hwnd() const = 0;  // the editor window, owner of dialogs
    virtual int CurrentTool() const = 0;  // intTool

    // The two swatches. SetForeColor also sets the text colour, as a left press on the palette.
    virtual COLORREF ForeColor() const = 0;
    virtual void SetForeColor(COLORREF colour) = 0;
    virtual COLORREF FillColor() const = 0;
    virtual void SetFillColor(COLORREF colour) = 0;
    virtual int DotSize() const = 0;     // intDotSize 0..7; the pen is DotSize() + 1 pixels wide
    virtual int BrushShape() const = 0;  // intBrushShape 0..9
    virtual int FillType() const = 0;    // intFillType 0 outline, 1 fill + outline, 2 fill only

    // Records the canvas as a new undo step and marks the picture modified: call it once when a
    // change of the canvas is complete.
    virtual void SetImageBuffer() = 0;
    // The last number the numbering tool placed on the picture as shown. It is kept with each
    // undo step (a new step starts with its predecessor's), so undo and redo take it along;
    // 0 for a new picture.
    virtual int LastNumber() const = 0;
    virtual void SetLastNumber(int number) = 0;
    // The commit routine (picPaint_DblClick): commits whatever the tools hold open.
    virtual void CommitPending() = 0;
    // After a change of the canvas size (crop, insert): size handles, size label, scroll bars.
    virtual void CanvasSizeChanged() = 0;
    // Selects tool `index` as a click on its button does (SelectTool, a tool's index).
    virtual void SelectTool(int index) = 0;
    // Enables or disables an action button (Paste after a copy, Crop with a piece).
    virtual void EnableAction(int index, bool enabled) = 0;
    // The editor's messages: 0 shows `text`, 1 to 4 the fixed messages.
    virtual void ShowError(int code, const std::wstring& text = L"") = 0;
};

// One tool. Coordinates are canvas pixels (fractions possible); `button` is win::MouseButton,
// `shift` win::ShiftFlags. Presses reach the tool only while the canvas has a picture; moves and
// releases only after the first left press on the canvas (the editor's latch). A right or middle
// press arrives as a press; only the left button double-clicks.
class EditorTool {
public:
    virtual ~EditorTool() = default;
    virtual void OnMouseDown(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    virtual void OnMouseMove(int /*buttons*/, int /*shift*/, double /*x*/, double /*y*/) {}
    virtual void OnMouseUp(int /*button*/, int /*shift*/, double /*x*/, double /*y*/) {}
    // A key released on the canvas (Enter already ran the commit routine).
    virtual void OnKeyUp(int /*keyCode*/, int /*shift*/) {}

    // The commit routine, in its order: first the current tool's Commit(), then CommitAlways()
    // of every tool (an open text box and an inserted picture are committed whatever the tool).
    virtual void Commit() {}
    virtual void CommitAlways() {}
    // Removes and redraws an XOR preview around a colour or width change;
    // called on the current tool, once before and once after the change.
    virtual void RedrawPreview() {}
    // A new picture (Set_Picture, Open): drop whatever is open without drawing it.
    virtual void Reset() {}
    // The tool's button was clicked (after SelectTool), e.g. to prepare the zoom copy.
    virtual void Selected() {}
};

// The tools of one editor by index (null: none at that index).
using EditorTools = std::array<std::unique_ptr<EditorTool>, kEditorToolCount>;
// Makes every tool for one host; the editor calls it each time it loads. The program's factory
// is MakeEditorTools (tool_factory.h); tests may give the editor fewer tools.
using EditorToolFactory = std::function<EditorTools(ToolHost& host)>;
void SetEditorToolFactory(EditorToolFactory factory);

}  // namespace velkaro
