// `ModGeneral.ShowError`: the editor's one way of telling the user that something failed.
#include "editor/mod_general.h"

#include <windows.h>

#include "base/messages.h"
#include "base/settings.h"

namespace velkaro {

std::wstring ErrorText(int code, const std::wstring& text) {
    static constexpr const wchar_t* kParts[4][2] = {
        {L"Cannot write to the disk.", L"Make sure the disk is not full or write-protected."},
        {L"Cannot print the file.", L"Make sure the print is ready."},
        {L"Cannot open the file.", L"The file may be corrupt or not a valid picture file."},
        {L"Cannot drawing using the selected tool.", L"The needed file may be missing."},
    };
    if (code == 0) return text;
    if (code < 1 || code > 4) return {};
    return std::wstring(kParts[code - 1][0]) + L"\r\n\r\n" + kParts[code - 1][1];
}

void ShowError(int code, const std::wstring& text) {
    if (code < 0 || code > 4) return;
    ShowMessage(ErrorText(code, text), MB_OK | MB_ICONERROR, kAppName);
}

}  // namespace velkaro
