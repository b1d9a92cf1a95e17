// Reading single registry values of any type into a typed holder, with the failure kept
// in the reader for the caller to inspect.
#include "base/registry.h"

#include <cstring>

#include "win/handles.h"

namespace velkaro {

namespace {

std::wstring SystemErrorText(long number) {
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(number), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer ? buffer : L"", length);
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
    return text;
}

}  // namespace

void clsRegError::Set(long number, const std::wstring& source) {
    Number = number;
    Description = SystemErrorText(number);
    Source = source;
}

std::vector<std::wstring> SplitMultiString(const wchar_t* data, size_t units) {
    // The block ends in one or two terminators; they separate nothing.
    while (units > 0 && data[units - 1] == L'\0') --units;
    std::vector<std::wstring> texts;
    if (units == 0) return texts;
    size_t start = 0;
    for (size_t i = 0; i <= units; ++i) {
        if (i == units || data[i] == L'\0') {
            texts.emplace_back(data + start, i - start);
            start = i + 1;
        }
    }
    return texts;
}

std::optional<clsRegSetting> clsRegistry::ReadSetting(HKEY root, const std::wstring& keyPath,
                                                      const std::wstring& valueName) {
    static constexpr wchar_t kSource[] = L"clsRegistry.ReadSetting";
    error_.Clear();

    // Callers may write the key with a trailing separator; the registry does not want it.
    std::wstring path = keyPath;
    while (!path.empty() && path.back() == L'\\') path.pop_back();

    win::RegKey key;
    LONG status = ::RegOpenKeyExW(root, path.c_str(), 0, KEY_QUERY_VALUE, key.put());
    if (status != ERROR_SUCCESS) {
        error_.Set(status, kSource);
        return std::nullopt;
    }

    // The value may grow between the size query and the read; ask again until it fits.
    DWORD type = REG_NONE, bytes = 0;
    std::vector<uint8_t> data;
    for (;;) {
        status = ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, nullptr, &bytes);
        if (status != ERROR_SUCCESS) break;
        data.assign(bytes + sizeof(wchar_t) * 2, 0);  // room for missing terminators
        DWORD got = bytes;
        status = ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, data.data(), &got);
        if (status == ERROR_MORE_DATA) continue;
        bytes = got;
        break;
    }
    if (status != ERROR_SUCCESS) {
        error_.Set(status, kSource);
        return std::nullopt;
    }

    clsRegSetting result;
    result.Type = type;
    const auto* text = reinterpret_cast<const wchar_t*>(data.data());
    switch (type) {
    case REG_DWORD:
        if (bytes != sizeof(uint32_t)) {
            error_.Set(ERROR_INVALID_DATA, kSource);
            return std::nullopt;
        } else {
            uint32_t number = 0;
            std::memcpy(&number, data.data(), sizeof number);
            result.Setting = number;
        }
        break;
    case REG_SZ:
    case REG_EXPAND_SZ:
        result.Setting = std::wstring(text, ::wcsnlen(text, bytes / sizeof(wchar_t)));
        break;
    case REG_MULTI_SZ:
        result.Setting = SplitMultiString(text, bytes / sizeof(wchar_t));
        break;
    default:
        data.resize(bytes);
        result.Setting = std::move(data);
        break;
    }
    return result;
}

}  // namespace velkaro
