// The editor's key table: every row of the shortcuts the README lists, and the keys it leaves
// to the focused control.
#include <gtest/gtest.h>


#include "editor/editor_shortcuts.h"
#include "editor/tool_index.h"

namespace velkaro::editor {
namespace {

using C = EditorCommand;
constexpr int kNone = 0, kCtrl = kKeyCtrl, kShift = kKeyShift, kAlt = kKeyAlt;

// The tools' letters as the README lists them (the window hands over those of the tools'
// descriptors; tool_table_wintest.cpp checks that they are these).
constexpr ToolLetter kLetters[] = {{L'P', kToolPen},    {L'L', kToolLine},        {L'R', kToolRectangle},
                                   {L'E', kToolEllipse}, {L'T', kToolText},       {L'A', kToolArrow},
                                   {L'S', kToolSelect},  {L'H', kToolHighlighter}, {L'N', kToolNumber},
                                   {L'X', kToolRedact},  {L'B', kToolPixelate}};

TEST(EditorShortcuts, CommandsOfTheTable) {
    struct Case {
        const char* keys;
        int key, modifiers;
        Shortcut want;
    } cases[] = {
        {"Strg+Z", 'Z', kCtrl, {C::Undo}},
        {"Strg+Y", 'Y', kCtrl, {C::Redo}},
        {"Strg+Umschalt+Z", 'Z', kCtrl | kShift, {C::Redo}},
        {"Strg+C", 'C', kCtrl, {C::Copy}},
        {"Strg+V", 'V', kCtrl, {C::Paste}},
        {"Strg+X", 'X', kCtrl, {C::Cut}},
        {"Strg+A", 'A', kCtrl, {C::SelectAll}},
        {"Strg+S", 'S', kCtrl, {C::Save}},
        {"Strg+P", 'P', kCtrl, {C::Print}},
        {"Entf", vk::kDelete, kNone, {C::Delete}},
        {"Eingabe", vk::kReturn, kNone, {C::Ok}},
        {"Esc", vk::kEscape, kNone, {C::Escape}},
        {"Strg+Plus", vk::kOemPlus, kCtrl, {C::ZoomIn}},
        {"Strg+Plus (Ziffernblock)", vk::kAdd, kCtrl, {C::ZoomIn}},
        {"Strg+Minus", vk::kOemMinus, kCtrl, {C::ZoomOut}},
        {"Strg+Minus (Ziffernblock)", vk::kSubtract, kCtrl, {C::ZoomOut}},
        {"Strg+0", '0', kCtrl, {C::ZoomReset}},
        {"Strg+0 (Ziffernblock)", vk::kNumpad0, kCtrl, {C::ZoomReset}},
        {"P", 'P', kNone, {C::ChooseTool, kToolPen}},
        {"L", 'L', kNone, {C::ChooseTool, kToolLine}},
        {"R", 'R', kNone, {C::ChooseTool, kToolRectangle}},
        {"E", 'E', kNone, {C::ChooseTool, kToolEllipse}},
        {"T", 'T', kNone, {C::ChooseTool, kToolText}},
        {"A", 'A', kNone, {C::ChooseTool, kToolArrow}},
        {"S", 'S', kNone, {C::ChooseTool, kToolSelect}},
        {"H", 'H', kNone, {C::ChooseTool, kToolHighlighter}},
        {"N", 'N', kNone, {C::ChooseTool, kToolNumber}},
        {"X", 'X', kNone, {C::ChooseTool, kToolRedact}},
        {"B", 'B', kNone, {C::ChooseTool, kToolPixelate}},
        // Left to the control with the focus: other letters, Shift or Alt with a letter, the
        // navigation keys, Ctrl with keys the table does not know.
        {"F", 'F', kNone, {}},
        {"Umschalt+R", 'R', kShift, {}},
        {"Alt+R", 'R', kAlt, {}},
        {"Strg+Alt+Z", 'Z', kCtrl | kAlt, {}},
        {"Strg+Umschalt+C", 'C', kCtrl | kShift, {}},
        {"Strg+R", 'R', kCtrl, {}},
        {"Tab", 0x09, kNone, {}},
        {"Pfeil links", 0x25, kNone, {}},
        {"Umschalt+Eingabe", vk::kReturn, kShift, {}},
        {"Strg+Entf", vk::kDelete, kCtrl, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(ShortcutFor(c.key, c.modifiers, kLetters), c.want);
    }
}

}  // namespace
}  // namespace velkaro::editor
