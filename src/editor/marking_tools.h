// The editor's covering and marking tools: "Schwärzen" and "Verpixeln" cover a dragged
// rectangle for good, the highlighter darkens what it passes over, and the numbering tool
// places numbered circles. Each is an EditorTool like the drawing tools.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "editor/editor_tool.h"

namespace velkaro {

// The module's tools (tool_table.h).
std::span<const ToolEntry> MarkingTools();

// The pixelation draws a fresh random seed for every rectangle; while a test gives a seed it
// uses that one (nothing: random again).
void SetPixelateSeedForTesting(std::optional<uint32_t> seed);

}  // namespace velkaro
