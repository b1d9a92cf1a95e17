// The editor's rectangular selection with its floating piece, the internal copy buffer, crop,
// the text box with its font dialog, and the inserted picture with its eight handles.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "editor/editor_tool.h"
#include "win/canvas.h"

namespace velkaro {

// The modules' tools (tool_table.h): the selection with copy, paste and crop; the text with
// its font dialog; inserting a picture or a symbol. The tools of a module share one state (the
// floating piece and the copy buffer, the text box, the inserted picture) within one context.
std::span<const ToolEntry> SelectionTools();
std::span<const ToolEntry> TextTools();
std::span<const ToolEntry> InsertTools();
// The tools of those three modules for one host; null at every other index.
EditorTools MakeSelectionAndTextTools(ToolHost& host);

// What the keyboard does with the selection beyond the buttons; the selection tool
// (kToolSelect) offers it.
class SelectionCommands {
public:
    virtual ~SelectionCommands() = default;
    virtual bool HasSelection() const = 0;  // a piece floats on the canvas
    // The whole picture becomes the piece, as if dragged from corner to corner.
    virtual void SelectAll() = 0;
    // The piece goes and the canvas shows the background colour where it came from (a pasted
    // piece leaves nothing); one undo step.
    virtual void DeleteSelection() = 0;
    // The copy of the tool bar's "Kopieren", then the piece deleted.
    virtual void CutSelection() = 0;
};

// The font dialog, preset with `font`; false when cancelled. Tests answer in its place.
using TextFontDialogFunction = std::function<bool(HWND owner, win::CanvasFont& font)>;
void SetTextFontDialogForTesting(TextFontDialogFunction dialog);  // null: the system's box

}  // namespace velkaro
