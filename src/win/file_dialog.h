// The system's open and save dialogs behind one replaceable function: the editor and the
// capture run ask for files through it, and tests answer in the system's place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace win {

struct FileDialog {
    bool save = false;
    std::wstring title;          // empty: the system's title
    std::wstring filter;         // "Name|pattern|Name|pattern"
    std::wstring fileName;       // shown when the dialog opens; the chosen file afterwards
    int filterIndex = 1;         // the filter shown, from 1; the chosen one afterwards
    std::wstring initialFolder;  // empty: the system's choice
};

// Shows `dialog` owned by `owner` (or hands it to the test's function); false when cancelled.
// A save dialog asks before it overwrites; an open dialog takes existing files only.
bool ShowFileDialog(HWND owner, FileDialog& dialog);

using FileDialogFunction = std::function<bool(HWND owner, FileDialog& dialog)>;
void SetFileDialogForTesting(FileDialogFunction dialog);  // null: the system's dialogs

}  // namespace win
