// Dragging a file out of the program: an OLE drag of a file list (CF_HDROP) that any drop
// target takes (the desktop, a folder, a mail or a document), offering a copy only.
#pragma once

#include <windows.h>
#include <objidl.h>
#include <oleidl.h>

#include <functional>
#include <string>

namespace win {

// Runs the drag of the file at `path` until the drop or the cancel; returns the effect the
// drop target chose (DROPEFFECT_NONE when cancelled).
DWORD DragFileOut(const std::wstring& path);

// The system's DoDragDrop unless a test takes the drag.
using FileDragFunction = std::function<HRESULT(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect)>;
void SetFileDragForTesting(FileDragFunction drag);  // null: the system's

}  // namespace win
