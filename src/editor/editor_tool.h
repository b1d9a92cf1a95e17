// The seam between the preview editor's window and its drawing tools.
//
// The window owns the canvas `picPaint`, the colours, the line width and the undo ring; a tool
// owns the state of its own gesture. The window forwards canvas input to the current tool and
// runs the commit routine before any tool change, undo, redo and paste. A tool index without a
// tool (the factory returned null) can be selected and does nothing on the canvas. Zoom, pan,
// undo and redo are tools of the window itself (view_tools.h). Each tool class carries its
// descriptor (tool_descriptor.h) and is listed once in its module's entries; where it stands in
// the tool bar is in tool_index.h.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <initializer_list>
#include <span>
#include <string>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "editor/tool_descriptor.h"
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

class EditorView;

// What a tool is made with: the editor it works for, and the state a group of tools shares (the
// selection and its copy buffer, the text box, the inserted picture), made for the first tool
// that asks for it and handed to every later one.
class ToolContext {
public:
    explicit ToolContext(ToolHost& host, EditorView* view = nullptr) : host(host), view(view) {}
    ToolContext(const ToolContext&) = delete;
    ToolContext& operator=(const ToolContext&) = delete;

    ToolHost& host;
    EditorView* const view;  // the window's view; null where tools are made without a window

    template <class State>
    std::shared_ptr<State> Shared() {
        for (const auto& [type, state] : shared_)
            if (type == typeid(State)) return std::static_pointer_cast<State>(state);
        auto state = std::make_shared<State>(host);
        shared_.emplace_back(typeid(State), state);
        return state;
    }

private:
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> shared_;
};

// A tool as its module lists it: the descriptor of its class and how one is made (the maker
// returns null where the tool cannot work, e.g. a view tool without a window).
struct ToolEntry {
    const editor::ToolDescriptor* descriptor;
    std::unique_ptr<EditorTool> (*make)(ToolContext& context);
};

// The entry of tool class `T`: its `kDescriptor`, made from the context (a class made from the
// window's view, from EditorView&; any other from ToolContext&).
template <class T>
constexpr ToolEntry EntryOf() {
    return {&T::kDescriptor, [](ToolContext& context) -> std::unique_ptr<EditorTool> {
                if constexpr (std::is_constructible_v<T, EditorView&>) {
                    if (!context.view) return nullptr;
                    return std::make_unique<T>(*context.view);
                } else {
                    return std::make_unique<T>(context);
                }
            }};
}

// The tools of one editor by index (null: none at that index).
using EditorTools = std::array<std::unique_ptr<EditorTool>, kEditorToolCount>;
// Makes the tools of `modules` (each a module's entries) in one context, each at its index.
EditorTools MakeTools(ToolContext& context, std::initializer_list<std::span<const ToolEntry>> modules);
// Makes every tool for one host; the editor calls it each time it loads. The program's factory
// is MakeEditorTools (tool_factory.h); tests may give the editor fewer tools.
using EditorToolFactory = std::function<EditorTools(ToolHost& host)>;
void SetEditorToolFactory(EditorToolFactory factory);

}  // namespace velkaro
