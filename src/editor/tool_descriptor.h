// What the editor knows about a button of its tool bar besides its place: the tooltip and how
// the window treats it. Every tool class carries its own as `kDescriptor`; the window and the
// tests read them through the tool table (tool_table.h).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "editor/tool_index.h"
#include "text/text.h"

namespace velkaro::editor {

// The option panels shown under the tool bar while a tool is current.
struct OptionPanels {
    bool lineWidth = false, fillType = false, brush = false;
    bool operator==(const OptionPanels&) const = default;
};
inline constexpr OptionPanels kLineWidthPanel{.lineWidth = true};
inline constexpr OptionPanels kLineWidthAndFillPanels{.lineWidth = true, .fillType = true};
inline constexpr OptionPanels kLineWidthAndBrushPanels{.lineWidth = true, .brush = true};

struct ToolDescriptor {
    int index = -1;  // the tool's identity (EditorToolIndex)
    TextId toolTip = kNoText;
    TextId readerName = kNoText;  // what a screen reader calls it where the tooltip is silent
    // A tool: its button stays pressed while it is current. The others are actions that act
    // once on their click.
    bool checkable = false;
    OptionPanels panels;
    bool keepsZoom = false;  // choosing it keeps the zoomed view
    // Its release records an undo step at once; the others record when they commit, or never
    // (the view tools and the colour picker change no pixel).
    bool releaseRecordsUndo = false;
    // A press on its button runs the commit routine and a click returns the view to 100 %
    // first. Not the font dialog: it acts on the text box that is open.
    bool commitsFirst = true;
    bool focusesCanvas = true;  // the canvas takes the focus after its click
    // A colour of its own (0x00BBGGRR) that the foreground or the fill swatch shows while the
    // tool is current, starting at this one; a swatch change then changes the tool's colour,
    // and the editor's shared colour comes back with the next tool.
    std::optional<uint32_t> ownFore, ownFill;
    // The letter that chooses the tool without a modifier (editor_shortcuts.h), or 0; the keys
    // of an action as its tooltip names them, or kNoText.
    wchar_t letter = 0;
    TextId keys = kNoText;
};

// The tooltip with the keys that run the button: "Rechteck (R)", "Rückgängig (Strg+Z)".
inline std::wstring ToolTipText(const ToolDescriptor& tool) {
    std::wstring tip = Tx(tool.toolTip);
    if (tool.keys != kNoText) tip += std::wstring(L" (") + Tx(tool.keys) + L")";
    else if (tool.letter) tip += std::wstring(L" (") + tool.letter + L")";
    return tip;
}

}  // namespace velkaro::editor
