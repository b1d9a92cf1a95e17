// The editor's drawing tools on the canvas: colour picker, eraser, flood fill, pen, line,
// rectangle, ellipse, arrow, spray, rounded rectangle, region, curve, special fill and brush,
// and the covering and marking tools of marking_tools.h.
// Each is an EditorTool the editor window forwards canvas input to.
#pragma once

#include <memory>

#include "editor/editor_tool.h"
#include "editor/tool_geometry.h"

namespace velkaro {

// The tool for `index`, or null for the indexes other parts of the editor serve (selection,
// text, zoom, pan and the action buttons).
std::unique_ptr<EditorTool> MakeDrawingTool(int index, ToolHost& host);
// Every drawing tool of one host, at its index.
EditorTools MakeDrawingTools(ToolHost& host);

// Draws the arrow from `tail` to `tip` on the canvas with the given pen (XOR or copy), as the
// arrow tool does; used by the tool and by anyone who needs the same arrow.
void DrawArrowOn(win::Canvas& canvas, editor::Pt tail, editor::Pt tip, COLORREF colour, int width, int rop2);

}  // namespace velkaro
