// The Run entry. The value is written as a Unicode string holding the quoted program path:
// a path with blanks or characters outside the single-byte code page still starts the right
// program.
#include "shell/autostart.h"

#include <windows.h>

#include <vector>

#include "win/handles.h"

namespace velkaro {

namespace {

// Query, set, create, enumerate, notify and link rights.
constexpr REGSAM kRunKeyAccess = KEY_QUERY_VALUE | KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_ENUMERATE_SUB_KEYS |
                                 KEY_NOTIFY | KEY_CREATE_LINK;  // 63

}  // namespace

bool SetAutoStart(const std::wstring& valueName, const std::wstring& command) {
    win::RegKey key;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, kRunKeyAccess, nullptr, key.put(), nullptr) !=
        ERROR_SUCCESS)
        return false;
    const DWORD bytes = static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t));
    return ::RegSetValueExW(key.get(), valueName.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                            bytes) == ERROR_SUCCESS;
}

bool RemoveAutoStart(const std::wstring& valueName) {
    win::RegKey key;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, kRunKeyAccess, key.put()) != ERROR_SUCCESS) return false;
    return ::RegDeleteValueW(key.get(), valueName.c_str()) == ERROR_SUCCESS;
}

std::wstring ProgramPath() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (n == 0) return L"";
        if (n < buffer.size()) return std::wstring(buffer.data(), n);
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace velkaro
