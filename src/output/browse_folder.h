// The shell's folder picker.
#pragma once

#include <string>

namespace velkaro {

// Shows the folder picker (new dialog style) owned by the active window, with
// `currentPath` as its title line. The chosen folder's path, or empty when cancelled.
std::wstring BrowseForFolder(const std::wstring& currentPath);

}  // namespace velkaro
