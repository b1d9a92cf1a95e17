// The program's tool factory: every tool of the editor's tool bar for one host.
#pragma once

#include "editor/editor_tool.h"

namespace velkaro {

// Every module's tools but the window's own (the view tools, undo and redo, the picture's
// actions: view_tools.h), all in one context.
EditorTools MakeEditorTools(ToolHost& host);

}  // namespace velkaro
