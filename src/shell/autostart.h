// `ModAutoStart`: the program's entry in the user's Run key, so that Windows starts it at
// logon. Failures are returned, never shown.
#pragma once

#include <string>

namespace velkaro {

inline constexpr wchar_t kRunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kAutoStartValue[] = L"Velkaro";

// Writes `command` as the Unicode string value `valueName` of the Run key (the key is created
// when missing). False when the key cannot be opened or the write fails.
bool SetAutoStart(const std::wstring& valueName, const std::wstring& command);
// Deletes the value; false when it cannot be deleted (also when there is none).
bool RemoveAutoStart(const std::wstring& valueName);

// The full path of the running program file.
std::wstring ProgramPath();

}  // namespace velkaro
