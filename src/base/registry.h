// A small general reader for arbitrary registry values (the settings store has its own
// code). The program reads the display scaling through it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velkaro {

// The last failure of a registry operation: Windows error number, its text and where it
// happened ("clsRegistry.ReadSetting"). Number 0 means no failure.
class clsRegError {
public:
    long Number = 0;
    std::wstring Description;
    std::wstring Source;

    void Clear() { *this = {}; }
    void Set(long number, const std::wstring& source);
};

// A value read from the registry. `Setting` holds a 32-bit number for REG_DWORD, a text for
// REG_SZ and REG_EXPAND_SZ, the list of texts for REG_MULTI_SZ and the raw bytes otherwise.
class clsRegSetting {
public:
    using Value = std::variant<uint32_t, std::wstring, std::vector<std::wstring>, std::vector<uint8_t>>;
    DWORD Type = REG_NONE;
    Value Setting;
};

class clsRegistry {
public:
    // Nothing when the key or the value cannot be read; LastError() then says why.
    std::optional<clsRegSetting> ReadSetting(HKEY root, const std::wstring& keyPath, const std::wstring& valueName);
    const clsRegError& LastError() const { return error_; }

private:
    clsRegError error_;
};

// The texts of a REG_MULTI_SZ block (UTF-16 units, with or without its terminators).
std::vector<std::wstring> SplitMultiString(const wchar_t* data, size_t units);

}  // namespace velkaro
