// The settings store: text values addressed by section and key under the application name
// "Velkaro", kept in HKEY_CURRENT_USER\Software\Velkaro\<Section>; or, for the portable copy,
// when a file Velkaro.ini stands beside the program, in that file ("[Section]", "Key=Value"),
// and then nothing at all goes to the registry.
#pragma once

#include <string>

namespace velkaro {

inline constexpr wchar_t kAppName[] = L"Velkaro";
inline constexpr wchar_t kSettingsFileName[] = L"Velkaro.ini";

// The stored text, or `def` when the entry is missing or unreadable.
std::wstring GetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& def = L"");
// Creates section and key when missing. False when the store refused the write; a portable copy
// keeps the value in memory then, for the rest of the run.
bool SaveSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value);

// True when the settings live in Velkaro.ini beside the program (chosen at the store's first use).
bool PortableMode();
// The settings file of the portable copy, or empty.
std::wstring SettingsFile();
// False while the portable copy's settings file cannot be written.
bool SettingsCanBeSaved();
// Tells the user that settings cannot be saved, the first time only, and only when it is so.
void WarnIfSettingsCannotBeSaved();

// Tests point the store at another root below HKEY_CURRENT_USER (empty: "Software\Velkaro"),
// or at a settings file (read anew at each call; empty: the choice by the program's folder).
void SetSettingsRootForTesting(const std::wstring& subkey);
void SetSettingsFileForTesting(const std::wstring& path);
std::wstring SettingsRoot();

}  // namespace velkaro
