// Everything the editor knows about a button of its tool bar, one row a button: the tooltip,
// the picture, the place in the grid and how the window treats the tool. The window, the tools
// and the tests read this table; nothing else keeps a list of tools.
//
// Adding a tool: a new index in tool_index.h (and its picture in the artwork), a row here, a
// class deriving from EditorTool, and the line that makes it in its module's maker (for a
// drawing tool a case in MakeDrawingTool; MakeEditorTools collects every module's tools).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "editor/tool_index.h"
#include "text/text.h"

namespace velkaro::editor {

// The option panels shown under the tool bar while a tool is current.
struct OptionPanels {
    bool lineWidth = false, fillType = false, brush = false;
    bool operator==(const OptionPanels&) const = default;
};

// A place in the tool bar's grid: the row from the top and the column (0 left, 1 right).
struct GridCell {
    int row = 0, column = 0;
    bool operator==(const GridCell&) const = default;
};

struct ToolDescriptor {
    TextId toolTip = kNoText;
    int picture = 0;       // the button's picture, counted from the first tool bar picture
    GridCell cell;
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
    // of an action as its tooltip names them, or null.
    wchar_t letter = 0;
    TextId keys = kNoText;
};

namespace tool_table_detail {
inline constexpr OptionPanels kWidth{.lineWidth = true};
inline constexpr OptionPanels kWidthAndFill{.lineWidth = true, .fillType = true};
inline constexpr OptionPanels kWidthAndBrush{.lineWidth = true, .brush = true};
inline constexpr OptionPanels kNone{};
}  // namespace tool_table_detail

// Indexed by EditorToolIndex.
inline constexpr std::array<ToolDescriptor, kEditorToolCount> kToolTable = [] {
    using namespace tool_table_detail;
    std::array<ToolDescriptor, kEditorToolCount> t{};
    auto tool = [&t](int index, TextId tip, GridCell cell, OptionPanels panels, bool keepsZoom,
                     bool releaseRecordsUndo) {
        t[index] = {.toolTip = tip, .picture = index, .cell = cell, .checkable = true, .panels = panels,
                    .keepsZoom = keepsZoom, .releaseRecordsUndo = releaseRecordsUndo};
    };
    auto action = [&t](int index, TextId tip, GridCell cell) {
        t[index] = {.toolTip = tip, .picture = index, .cell = cell};
    };
    //   index             tooltip                    cell     panels         zoom   undo
    tool(kToolSelect,      TextId::ToolSelect,        {0, 0},  kNone,         false, false);
    tool(kToolPicker,      TextId::ToolPicker,        {1, 0},  kNone,         true,  false);
    tool(kToolEraser,      TextId::ToolEraser,        {2, 1},  kWidth,        false, true);
    tool(kToolFill,        TextId::ToolFill,          {1, 1},  kNone,         false, true);
    tool(kToolPen,         TextId::ToolPen,           {2, 0},  kWidth,        false, true);
    tool(kToolLine,        TextId::ToolLine,          {4, 0},  kWidth,        false, true);
    tool(kToolRectangle,   TextId::ToolRectangle,     {5, 0},  kWidthAndFill, false, true);
    tool(kToolEllipse,     TextId::ToolEllipse,       {6, 0},  kWidthAndFill, false, true);
    tool(kToolText,        TextId::ToolText,          {7, 0},  kNone,         false, false);
    tool(kToolArrow,       TextId::ToolArrow,         {4, 1},  kWidth,        false, true);
    tool(kToolSpray,       TextId::ToolSpray,         {3, 0},  kWidth,        false, true);
    tool(kToolRoundRect,   TextId::ToolRoundRect,     {5, 1},  kWidthAndFill, false, true);
    tool(kToolRegion,      TextId::ToolRegion,        {6, 1},  kWidthAndFill, false, false);
    tool(kToolCurve,       TextId::ToolCurve,         {8, 1},  kWidth,        false, false);
    tool(kToolSpecialFill, TextId::ToolSpecialFill,   {3, 1},  kWidth,        false, true);
    tool(kToolZoom,        TextId::ToolZoom,          {0, 1},  kNone,         false, false);
    tool(kToolBrush,       kNoText,                   {8, 0},  kWidthAndBrush, false, true);
    tool(kToolPan,         TextId::ToolPan,           {9, 1},  kNone,         true,  false);
    tool(kToolRedact,      TextId::ToolRedact,        {12, 0}, kNone,         false, true);
    tool(kToolPixelate,    TextId::ToolPixelate,      {12, 1}, kWidth,        false, true);
    tool(kToolHighlighter, TextId::ToolHighlighter,   {13, 0}, kWidth,        false, true);
    tool(kToolNumber,      TextId::ToolNumber,        {13, 1}, kNone,         false, false);
    action(kActionUndo,          TextId::ToolUndo,        {14, 0});
    action(kActionRedo,          TextId::ToolRedo,       {14, 1});
    action(kActionCopy,          TextId::ToolCopy,          {9, 0});
    action(kActionPaste,         TextId::ToolPaste,          {10, 1});
    action(kActionCrop,          TextId::ToolCrop,       {10, 0});
    action(kActionFont,          TextId::ToolFont, {7, 1});
    action(kActionInsertPicture, TextId::ToolInsertPicture,   {11, 0});
    action(kActionInsertSymbol,  TextId::ToolInsertSymbol,   {11, 1});
    // The picture's own actions, in the row at the foot of the left column (kImageRow).
    action(kActionRotate,        TextId::ToolRotate,   {15, 0});
    action(kActionResize,        TextId::ToolResize,      {15, 1});
    // The keys that choose a tool, as in other paint programs where they do not clash.
    for (auto [index, letter] : {std::pair{kToolPen, L'P'}, {kToolLine, L'L'}, {kToolRectangle, L'R'},
                                 {kToolEllipse, L'E'}, {kToolText, L'T'}, {kToolArrow, L'A'}, {kToolSelect, L'S'},
                                 {kToolHighlighter, L'H'}, {kToolNumber, L'N'}, {kToolRedact, L'X'},
                                 {kToolPixelate, L'B'}})
        t[index].letter = letter;
    t[kActionUndo].keys = TextId::KeysUndo;
    t[kActionRedo].keys = TextId::KeysRedo;
    t[kActionCopy].keys = TextId::KeysCopy;
    t[kActionPaste].keys = TextId::KeysPaste;
    // The font dialog acts on the open text box; undo and redo leave the focus where it is.
    t[kActionFont].commitsFirst = false;
    t[kActionFont].focusesCanvas = false;
    t[kActionUndo].focusesCanvas = t[kActionRedo].focusesCanvas = false;
    // Blacking out starts in black, the highlighter in yellow, whatever the shared colours.
    t[kToolRedact].ownFill = std::optional<uint32_t>{0x000000};
    t[kToolHighlighter].ownFore = std::optional<uint32_t>{0x00FFFF};
    return t;
}();

inline constexpr int kToolGridRows = 15;
// The row below the grid: at the foot of the left column, in the bottom bar.
inline constexpr int kImageRow = kToolGridRows;

inline constexpr ToolDescriptor kNoTool{.commitsFirst = false, .focusesCanvas = false};
// The descriptor of `index`; an index outside the tool bar gets one that does nothing.
constexpr const ToolDescriptor& Describe(int index) {
    return index >= 0 && index < kEditorToolCount ? kToolTable[static_cast<size_t>(index)] : kNoTool;
}

// The tooltip with the keys that run the button: "Rechteck (R)", "Rückgängig (Strg+Z)".
inline std::wstring ToolTipText(int index) {
    const ToolDescriptor& tool = Describe(index);
    std::wstring tip = Tx(tool.toolTip);
    if (tool.keys != kNoText) tip += std::wstring(L" (") + Tx(tool.keys) + L")";
    else if (tool.letter) tip += std::wstring(L" (") + tool.letter + L")";
    return tip;
}

}  // namespace velkaro::editor
