// The indexes of the editor's tool bar, shared by the window, the tools and their portable
// arithmetic.
#pragma once

namespace velkaro {

// Tool indexes of the tool bar (the buttons `optTools`); 0 to 21 are tools, 22 to 29 actions.
enum EditorToolIndex : int {
    kToolSelect = 0, kToolPicker, kToolEraser, kToolFill, kToolPen, kToolLine, kToolRectangle, kToolEllipse,
    kToolText, kToolArrow, kToolSpray, kToolRoundRect, kToolRegion, kToolCurve, kToolSpecialFill, kToolZoom,
    kToolBrush, kToolPan, kToolRedact, kToolPixelate, kToolHighlighter, kToolNumber,
    kActionUndo, kActionRedo, kActionCopy, kActionPaste, kActionCrop, kActionFont, kActionInsertPicture,
    kActionInsertSymbol,
    kEditorToolCount
};

}  // namespace velkaro
