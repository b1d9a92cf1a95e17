// The editor's shortcut table: Ctrl with a letter for the commands of the tool bar and the
// delivery column, Enter and Escape for OK and Abbrechen, Ctrl with plus, minus and 0 for the
// zoom, and a single letter for a tool, as the tools' descriptors give it.
#include "editor/editor_shortcuts.h"

namespace velkaro::editor {

namespace {

Shortcut Run(EditorCommand command) { return {.command = command}; }

Shortcut WithCtrl(int key, bool shift) {
    switch (key) {
        case 'Z': return Run(shift ? EditorCommand::Redo : EditorCommand::Undo);
        default: break;
    }
    if (shift) return {};
    switch (key) {
        case 'Y': return Run(EditorCommand::Redo);
        case 'C': return Run(EditorCommand::Copy);
        case 'V': return Run(EditorCommand::Paste);
        case 'X': return Run(EditorCommand::Cut);
        case 'A': return Run(EditorCommand::SelectAll);
        case 'S': return Run(EditorCommand::Save);
        case 'P': return Run(EditorCommand::Print);
        case vk::kOemPlus: case vk::kAdd: return Run(EditorCommand::ZoomIn);
        case vk::kOemMinus: case vk::kSubtract: return Run(EditorCommand::ZoomOut);
        case '0': case vk::kNumpad0: return Run(EditorCommand::ZoomReset);
        default: return {};
    }
}

}  // namespace

Shortcut ShortcutFor(int key, int modifiers, std::span<const ToolLetter> tools) {
    if (modifiers & kKeyAlt) return {};  // Alt belongs to the system's menu keys
    if (modifiers & kKeyCtrl) return WithCtrl(key, (modifiers & kKeyShift) != 0);
    if (modifiers & kKeyShift) return {};
    switch (key) {
        case vk::kReturn: return Run(EditorCommand::Ok);
        case vk::kEscape: return Run(EditorCommand::Escape);
        case vk::kDelete: return Run(EditorCommand::Delete);
        default: break;
    }
    if (key >= 'A' && key <= 'Z')
        for (const ToolLetter& tool : tools)
            if (tool.letter == key) return {.command = EditorCommand::ChooseTool, .tool = tool.tool};
    return {};
}

}  // namespace velkaro::editor
