// The preview editor's message routine: code 0 shows a text, codes 1 to 4 fixed messages.
#pragma once

#include <string>

namespace velkaro {

// The text ShowError shows for `code` (empty: nothing is shown).
std::wstring ErrorText(int code, const std::wstring& text);
// A message box with the critical icon and OK, titled with the application title.
void ShowError(int code, const std::wstring& text = L"");

}  // namespace velkaro
