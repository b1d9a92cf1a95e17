// Message boxes of the program. Every box goes through here, so tests can take the text
// instead of a modal window and answer for the user.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace velkaro {

// Shows a message box owned by the active window; returns the button pressed (IDOK, IDYES...).
// Title defaults to "Velkaro".
int ShowMessage(const std::wstring& text, UINT flags = MB_OK, const std::wstring& title = L"Velkaro");
// The same, owned by `owner`: a question about that window, which waits for the answer.
int ShowMessage(HWND owner, const std::wstring& text, UINT flags, const std::wstring& title);

// Replaces the message box (null restores it). The sink returns the button to report.
using MessageSink = std::function<int(const std::wstring& text, UINT flags, const std::wstring& title)>;
void SetMessageSink(MessageSink sink);

}  // namespace velkaro
