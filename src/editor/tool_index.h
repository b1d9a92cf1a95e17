// The editor's tool bar: the identity of every button and the place it stands in. What a button
// is (its tooltip, its panels, how the window treats it) lives with the tool's class
// (tool_descriptor.h); its picture is drawn by the artwork generator under the same identity.
// Portable, shared by the window, the tools, the artwork and their tests.
#pragma once

#include <cstddef>
#include <iterator>

namespace velkaro {

// The identity of each button. The numbers are stored and never change: 0 to 17 are the
// original tools and 18 to 25 the actions, in their long-standing numbers; the ones added later
// follow from 26 on. A new tool takes the next number, before kEditorToolCount.
enum EditorToolIndex : int {
    kToolSelect = 0, kToolPicker, kToolEraser, kToolFill, kToolPen, kToolLine, kToolRectangle, kToolEllipse,
    kToolText, kToolArrow, kToolSpray, kToolRoundRect, kToolRegion, kToolCurve, kToolSpecialFill, kToolZoom,
    kToolBrush, kToolPan,
    kActionUndo, kActionRedo, kActionCopy, kActionPaste, kActionCrop, kActionFont, kActionInsertPicture,
    kActionInsertSymbol,
    kToolRedact, kToolPixelate, kToolHighlighter, kToolNumber,
    kActionRotate, kActionResize,
    kEditorToolCount
};

namespace editor {

// The tool bar as it stands, two buttons a row, row by row and left before right; this is also
// the order Tab goes through them.
inline constexpr EditorToolIndex kToolBar[] = {
    kToolSelect,          kToolZoom,
    kToolPicker,          kToolFill,
    kToolPen,             kToolEraser,
    kToolSpray,           kToolSpecialFill,
    kToolLine,            kToolArrow,
    kToolRectangle,       kToolRoundRect,
    kToolEllipse,         kToolRegion,
    kToolText,            kActionFont,
    kToolBrush,           kToolCurve,
    kActionCopy,          kToolPan,
    kActionCrop,          kActionPaste,
    kActionInsertPicture, kActionInsertSymbol,
    kToolRedact,          kToolPixelate,
    kToolHighlighter,     kToolNumber,
    kActionUndo,          kActionRedo,
};
// The picture's own actions, left to right in their row at the foot of the tool bar's column.
inline constexpr EditorToolIndex kPictureRow[] = {kActionRotate, kActionResize};

inline constexpr int kToolColumns = 2;
inline constexpr int kToolGridRows = (static_cast<int>(std::size(kToolBar)) + kToolColumns - 1) / kToolColumns;
// The row of the picture's own actions, below the grid.
inline constexpr int kImageRow = kToolGridRows;

// A place in the tool bar: the row from the top (kImageRow: the picture's row) and the column.
struct GridCell {
    int row = -1, column = -1;
    bool operator==(const GridCell&) const = default;
};

// Where `tool` stands; {-1, -1} for an index that is no tool.
constexpr GridCell CellOf(int tool) {
    for (size_t i = 0; i < std::size(kToolBar); ++i)
        if (kToolBar[i] == tool) return {static_cast<int>(i) / kToolColumns, static_cast<int>(i) % kToolColumns};
    for (size_t i = 0; i < std::size(kPictureRow); ++i)
        if (kPictureRow[i] == tool) return {kImageRow, static_cast<int>(i)};
    return {};
}

// The tool in a cell, or -1 for an empty cell.
constexpr int ToolAt(GridCell cell) {
    if (cell.column < 0 || cell.column >= kToolColumns || cell.row < 0) return -1;
    const size_t i = static_cast<size_t>(cell.row * kToolColumns + cell.column);
    if (cell.row == kImageRow) return cell.column < static_cast<int>(std::size(kPictureRow)) ? kPictureRow[cell.column] : -1;
    return cell.row < kImageRow && i < std::size(kToolBar) ? kToolBar[i] : -1;
}

namespace tool_index_detail {
constexpr bool EveryToolStandsOnce() {
    int seen[kEditorToolCount] = {};
    for (EditorToolIndex tool : kToolBar) ++seen[tool];
    for (EditorToolIndex tool : kPictureRow) ++seen[tool];
    for (int count : seen)
        if (count != 1) return false;
    return true;
}
}  // namespace tool_index_detail
static_assert(tool_index_detail::EveryToolStandsOnce(), "each tool stands once in the tool bar or the picture's row");

}  // namespace editor
}  // namespace velkaro
