// Pictures of the preview editor: the tool bar (16 x 16, in the order of its buttons) and the
// delivery column (32 x 32), shared by the artwork generator and the editor window.
#pragma once

#define IDB_EDITOR_TOOL_BASE 300
#define IDB_EDITOR_ACTION_BASE 340

inline constexpr int kEditorToolPictureCount = 32;
inline constexpr int kEditorToolPictureSize = 16;
inline constexpr int kEditorActionPictureSize = 32;

// The delivery column's pictures (new ones at the end; the column's order is the editor's).
enum EditorActionPicture : int {
    kPicEdOpen, kPicEdSave, kPicEdWord, kPicEdClipboard, kPicEdDatei, kPicEdEmail, kPicEdAnwendung,
    kPicEdCancel, kPicEdOk, kPicEdPin, kPicEdPrint,
    kEditorActionPictureCount
};
