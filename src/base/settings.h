// The settings store: text values addressed by section and key under the application name
// "Velkaro", kept in HKEY_CURRENT_USER\Software\Velkaro\<Section>.
#pragma once

#include <string>

namespace velkaro {

inline constexpr wchar_t kAppName[] = L"Velkaro";

// The stored text, or `def` when the entry is missing or unreadable.
std::wstring GetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& def = L"");
// Creates section and key when missing. False when the store refused the write.
bool SaveSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value);

// Tests point the store at another root below HKEY_CURRENT_USER (empty: "Software\Velkaro").
void SetSettingsRootForTesting(const std::wstring& subkey);
std::wstring SettingsRoot();

}  // namespace velkaro
