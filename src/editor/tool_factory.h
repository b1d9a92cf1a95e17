// The program's tool factory: every tool of the editor's tool bar for one host.
#pragma once

#include "editor/editor_tool.h"

namespace velkaro {

// Selection, text and insert (with the state each group shares), then the drawing tools. The
// view tools and the undo buttons are the window's own (view_tools.h).
EditorTools MakeEditorTools(ToolHost& host);

}  // namespace velkaro
