// The editor's keyboard: which command a key press runs while the editor is the active window
// and neither a text box nor a dialog has the focus. Portable, so the whole table is tested
// without a window; the window reads the keys (frm_vorschau_keys.cpp) and runs each command
// through the same code as its button.
#pragma once

#include <span>

namespace velkaro::editor {

// The modifier flags of a key press (the values of win::ShiftFlags).
inline constexpr int kKeyShift = 1, kKeyCtrl = 2, kKeyAlt = 4;

// Virtual-key codes the table uses (the system's values).
namespace vk {
inline constexpr int kReturn = 0x0D, kEscape = 0x1B, kDelete = 0x2E;
inline constexpr int kAdd = 0x6B, kSubtract = 0x6D, kNumpad0 = 0x60;
inline constexpr int kOemPlus = 0xBB, kOemMinus = 0xBD;
}  // namespace vk

enum class EditorCommand {
    None,
    Undo, Redo,
    Copy, Paste, Cut, SelectAll, Delete,
    Save, Print,
    Ok, Escape,
    ZoomIn, ZoomOut, ZoomReset,
    ChooseTool,  // the tool of `tool`
};

struct Shortcut {
    EditorCommand command = EditorCommand::None;
    int tool = -1;  // for ChooseTool
    bool operator==(const Shortcut&) const = default;
};

// A letter that chooses a tool without a modifier (the tools' descriptors give them).
struct ToolLetter {
    wchar_t letter = 0;
    int tool = -1;
};

// The command of key `key` pressed with `modifiers`; None for every key the editor leaves to
// the control that has the focus. A letter of `tools` chooses its tool.
Shortcut ShortcutFor(int key, int modifiers, std::span<const ToolLetter> tools = {});

}  // namespace velkaro::editor
