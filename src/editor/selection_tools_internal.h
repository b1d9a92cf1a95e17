// Shared plumbing of the selection, text and insert tools (not part of the editor's seam): the
// state each group of tools shares, made once per editor by the tool factory and handed to
// every tool of the group.
#pragma once

#include <memory>

#include "editor/editor_tool.h"

namespace velkaro::tools {

class Selection;  // the rubber band, the floating piece and the copy buffer (tools 0, 20 to 22)
class TextBox;    // the text box (tools 8 and 23)
class Insert;     // the inserted picture (tools 24 and 25)

std::shared_ptr<Selection> MakeSelection(ToolHost& host);
std::shared_ptr<TextBox> MakeTextBox(ToolHost& host);
std::shared_ptr<Insert> MakeInsert(ToolHost& host);

// The tool for `index` working on the shared state; null for an index of another group.
std::unique_ptr<EditorTool> MakeSelectionTool(int index, std::shared_ptr<Selection> selection);
std::unique_ptr<EditorTool> MakeTextTool(int index, std::shared_ptr<TextBox> box);
std::unique_ptr<EditorTool> MakeInsertTool(int index, std::shared_ptr<Insert> insert);

}  // namespace velkaro::tools
