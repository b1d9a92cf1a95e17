// `ModGeneral.ShowError`: the editor's one way of telling the user that something failed.
#include "editor/mod_general.h"

#include <windows.h>

#include "base/messages.h"
#include "base/settings.h"
#include "text/text.h"

namespace velkaro {

std::wstring ErrorText(int code, const std::wstring& text) {
    static constexpr TextId kTexts[4] = {TextId::EdErrorWrite, TextId::EdErrorPrint, TextId::EdErrorOpen,
                                         TextId::EdErrorTool};
    if (code == 0) return text;
    if (code < 1 || code > 4) return {};
    return Tx(kTexts[code - 1]);
}

void ShowError(int code, const std::wstring& text) {
    if (code < 0 || code > 4) return;
    ShowMessage(ErrorText(code, text), MB_OK | MB_ICONERROR, kAppName);
}

}  // namespace velkaro
