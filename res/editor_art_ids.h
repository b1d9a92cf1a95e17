// Pictures of the preview editor: the tool bar (16 x 16, one for each tool under its identity,
// IDB_EDITOR_TOOL_BASE + EditorToolIndex) and the delivery column (32 x 32), shared by the
// artwork generator and the editor window.
#pragma once

#include "editor/tool_index.h"

#define IDB_EDITOR_TOOL_BASE 300
#define IDB_EDITOR_ACTION_BASE 340

inline constexpr int kEditorToolPictureCount = velkaro::kEditorToolCount;
static_assert(IDB_EDITOR_TOOL_BASE + kEditorToolPictureCount <= IDB_EDITOR_ACTION_BASE,
              "the tool bar's pictures end before the delivery column's");
inline constexpr int kEditorToolPictureSize = 16;
inline constexpr int kEditorActionPictureSize = 32;

// The delivery column's pictures (new ones at the end; the column's order is the editor's).
enum EditorActionPicture : int {
    kPicEdOpen, kPicEdSave, kPicEdWord, kPicEdClipboard, kPicEdDatei, kPicEdEmail, kPicEdAnwendung,
    kPicEdCancel, kPicEdOk, kPicEdPin, kPicEdPrint,
    kEditorActionPictureCount
};
