// The editor's tools by identity: every module's entries, read by the window and the tests.
// Adding a tool is its class with its descriptor (and the class's line in its module's entries),
// its place in tool_index.h and its picture in the artwork (tools/artgen/editor_art.h).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "editor/editor_shortcuts.h"
#include "editor/editor_tool.h"
#include "editor/tool_descriptor.h"

namespace velkaro::editor {

// The entries of every module of tools, the window's own among them.
std::span<const std::span<const ToolEntry>> ToolModules();

// The entry of `index`, or null for an index that is no tool.
const ToolEntry* FindTool(int index);

inline constexpr ToolDescriptor kNoTool{.commitsFirst = false, .focusesCanvas = false};
// The descriptor of `index`; an index outside the tool bar gets one that does nothing.
const ToolDescriptor& Describe(int index);

// The tooltip of `index` with the keys that run it: "Rechteck (R)", "Rückgängig (Strg+Z)".
inline std::wstring ToolTipText(int index) { return ToolTipText(Describe(index)); }

// The letters that choose a tool (editor_shortcuts.h).
std::span<const ToolLetter> ToolLetters();

}  // namespace velkaro::editor
