// The indexes of the editor's tool bar, shared by the window, the tools and their portable
// arithmetic.
#pragma once

namespace velkaro {

// Tool indexes of the tool bar (the buttons `optTools`): 0 to 17 are the original tools and 18
// to 25 the actions, in their long-standing numbers; the tools added later follow from 26 on,
// then the picture's own actions (turn and mirror, new size). New ones only ever go at the end.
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

}  // namespace velkaro
