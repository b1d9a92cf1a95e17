#include "win/file_dialog.h"

#include <commdlg.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace win {

namespace {

FileDialogFunction& Override() {
    static FileDialogFunction dialog;
    return dialog;
}

bool SystemFileDialog(HWND owner, FileDialog& d) {
    std::wstring filter = d.filter + L"|";
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    std::vector<wchar_t> file(32768, L'\0');
    d.fileName.copy(file.data(), file.size() - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(d.filterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = d.title.empty() ? nullptr : d.title.c_str();
    ofn.lpstrInitialDir = d.initialFolder.empty() ? nullptr : d.initialFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (d.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL ok = d.save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!ok) return false;
    d.fileName = file.data();
    d.filterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

}  // namespace

bool ShowFileDialog(HWND owner, FileDialog& dialog) {
    return Override() ? Override()(owner, dialog) : SystemFileDialog(owner, dialog);
}

void SetFileDialogForTesting(FileDialogFunction dialog) { Override() = std::move(dialog); }

}  // namespace win
