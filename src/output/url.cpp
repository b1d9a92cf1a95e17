// Opening web pages and files through the shell.
#include "output/delivery.h"

#include <shellapi.h>

namespace velkaro {

bool OpenUrl(const std::wstring& url, int showCommand, const std::wstring& verb) {
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, verb.c_str(), url.c_str(), nullptr, nullptr, showCommand));
    return result > 32;
}

void OpenMaximized(HWND owner, const std::wstring& path) {
    // Starting a browser can take a while: show that something is happening.
    ::SetCursor(::LoadCursorW(nullptr, IDC_WAIT));
    ::ShellExecuteW(owner, L"Open", path.c_str(), L"", L"", SW_SHOWMAXIMIZED);
    ::SetCursor(::LoadCursorW(nullptr, IDC_ARROW));
}

}  // namespace velkaro
