// The folder picker of the options dialog's target setting.
#include "output/browse_folder.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

namespace velkaro {

std::wstring BrowseForFolder(const std::wstring& currentPath) {
    // The new dialog style needs OLE on this thread; balance only what we started.
    const HRESULT ole = ::OleInitialize(nullptr);

    BROWSEINFOW info{};
    info.hwndOwner = ::GetActiveWindow();
    info.lpszTitle = currentPath.c_str();
    info.ulFlags = BIF_NEWDIALOGSTYLE;
    std::wstring result;
    if (PIDLIST_ABSOLUTE pidl = ::SHBrowseForFolderW(&info)) {
        wchar_t* path = nullptr;
        if (SUCCEEDED(::SHGetNameFromIDList(pidl, SIGDN_FILESYSPATH, &path)) && path) {
            result = path;
            ::CoTaskMemFree(path);
        }
        ::CoTaskMemFree(pidl);
    }
    if (SUCCEEDED(ole)) ::OleUninitialize();
    return result;
}

}  // namespace velkaro
