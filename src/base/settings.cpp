// The per-user registry store of the program's settings.
#include "base/settings.h"

#include <windows.h>

#include <vector>

#include "win/handles.h"

namespace velkaro {

namespace {
std::wstring g_root;  // empty: the product's own key
}

void SetSettingsRootForTesting(const std::wstring& subkey) { g_root = subkey; }

std::wstring SettingsRoot() { return g_root.empty() ? std::wstring(L"Software\\") + kAppName : g_root; }

std::wstring GetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& def) {
    win::RegKey hkey;
    const std::wstring path = SettingsRoot() + L"\\" + section;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_QUERY_VALUE, hkey.put()) != ERROR_SUCCESS) return def;
    DWORD type = 0, bytes = 0;
    if (::RegQueryValueExW(hkey.get(), key.c_str(), nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS) return def;
    if (type != REG_SZ && type != REG_EXPAND_SZ) return def;
    std::vector<wchar_t> buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
    if (::RegQueryValueExW(hkey.get(), key.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes) !=
        ERROR_SUCCESS)
        return def;
    return std::wstring(buffer.data());  // cut at the first NUL
}

bool SaveSetting(const std::wstring& section, const std::wstring& key, const std::wstring& value) {
    win::RegKey hkey;
    const std::wstring path = SettingsRoot() + L"\\" + section;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, hkey.put(),
                          nullptr) != ERROR_SUCCESS)
        return false;
    const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(hkey.get(), key.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()), bytes) ==
           ERROR_SUCCESS;
}

}  // namespace velkaro
