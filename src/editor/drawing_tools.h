// The editor's drawing tools on the canvas: colour picker, eraser, flood fill, pen, line,
// rectangle, ellipse, arrow, spray, rounded rectangle, region, curve, special fill and brush,
// and the covering and marking tools of marking_tools.h.
// Each is an EditorTool the editor window forwards canvas input to.
#pragma once

#include <span>

#include "editor/editor_tool.h"
#include "editor/tool_geometry.h"

namespace velkaro {

// The module's tools (tool_table.h).
std::span<const ToolEntry> DrawingTools();
// Every drawing tool and every covering and marking tool of one host, at its index.
EditorTools MakeDrawingTools(ToolHost& host);

// Draws the arrow from `tail` to `tip` on the canvas with the given pen (XOR or copy), as the
// arrow tool does; used by the tool and by anyone who needs the same arrow.
void DrawArrowOn(win::Canvas& canvas, editor::Pt tail, editor::Pt tip, COLORREF colour, int width, int rop2);

}  // namespace velkaro
