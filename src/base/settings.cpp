// The store of the program's settings: the per-user registry, or the portable copy's
// Velkaro.ini. The file is read once and held in memory; every write rewrites it through a
// temporary file beside it, so a failed write leaves the old file whole. When the file cannot be
// written (a write-protected stick), the values stay in memory and the user is told once.
#include "base/settings.h"

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "base/ini_store.h"
#include "base/messages.h"
#include "base/system.h"
#include "text/text.h"
#include "win/handles.h"

namespace velkaro {

namespace {

// Larger files are not a settings file of ours: read as empty, and never overwritten.
constexpr LONGLONG kLargestFile = 256LL * 1024 * 1024;

struct FileStore {
    std::wstring path;
    IniDocument doc;
    bool writable = true;
};

std::wstring g_root;  // empty: the product's own key
bool g_chosen = false;
std::optional<FileStore> g_file;
bool g_warned = false;

bool IsFile(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// The file's bytes; nothing when it cannot be read whole.
std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    win::File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > kLargestFile) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!bytes.empty() && (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
                           got != bytes.size()))
        return std::nullopt;
    return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::string& bytes, DWORD disposition) {
    win::File file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    return file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size() && ::FlushFileBuffers(file.get());
}

// May the file be written? Asked without changing it. A file marked read-only is not written,
// even where the system would let the user (an administrator, a server's share).
bool CanWrite(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY)) return false;
    win::File file(::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return static_cast<bool>(file);
}

FileStore LoadFile(const std::wstring& path) {
    const std::optional<std::string> bytes = ReadFileBytes(path);
    FileStore store{path, IniDocument::Parse(bytes.value_or(std::string())), bytes.has_value() && CanWrite(path)};
    return store;
}

// The new text goes to a file beside the old one and then takes its place; where no file can be
// made beside it, the old one is overwritten in place.
bool SaveFile(FileStore& store) {
    if (!CanWrite(store.path)) return store.writable = false;
    const std::string bytes = store.doc.Serialise();
    const std::wstring temp = store.path + L".neu";
    if (WriteFileBytes(temp, bytes, CREATE_ALWAYS) &&
        ::MoveFileExW(temp.c_str(), store.path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        store.writable = true;
    } else {
        ::DeleteFileW(temp.c_str());
        store.writable = WriteFileBytes(store.path, bytes, TRUNCATE_EXISTING);
    }
    return store.writable;
}

FileStore* File() {
    if (!g_chosen) {
        g_chosen = true;
        const std::wstring path = ProgramFolder() + L"\\" + kSettingsFileName;
        if (IsFile(path)) g_file = LoadFile(path);
    }
    return g_file ? &*g_file : nullptr;
}

}  // namespace

void SetSettingsRootForTesting(const std::wstring& subkey) { g_root = subkey; }

void SetSettingsFileForTesting(const std::wstring& path) {
    g_chosen = !path.empty();
    g_file.reset();
    if (!path.empty()) g_file = LoadFile(path);
}

std::wstring SettingsRoot() { return g_root.empty() ? std::wstring(L"Software\\") + kAppName : g_root; }

bool PortableMode() { return File() != nullptr; }

std::wstring SettingsFile() { return File() ? File()->path : std::wstring(); }

bool SettingsCanBeSaved() { return !File() || File()->writable; }

void WarnIfSettingsCannotBeSaved() {
    if (g_warned || SettingsCanBeSaved()) return;
    g_warned = true;
    ShowMessage(TxFill(TextId::SettingsNotSaved, {File()->path}), MB_OK | MB_ICONWARNING);
}

std::wstring GetSetting(const std::wstring& section, const std::wstring& key, const std::wstring& def) {
    if (FileStore* file = File()) return file->doc.Get(section, key).value_or(def);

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
    if (FileStore* file = File()) {
        // Unchanged values cost no write (the unload stores a dozen of them).
        if (file->doc.Get(section, key) == value && file->writable) return true;
        file->doc.Set(section, key, value);
        if (SaveFile(*file)) return true;
        WarnIfSettingsCannotBeSaved();
        return false;
    }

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
