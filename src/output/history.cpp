// The history folder: writing through the save routine's replace step (a failed write leaves
// no partial file), pruning to the limit, and listing the files the menu offers.
#include "output/history.h"

#include <shellapi.h>
#include <shlobj.h>

#include "base/settings.h"
#include "base/system.h"
#include "output/save.h"
#include "win/handles.h"

namespace velkaro {

namespace {

std::wstring& FolderOverride() {
    static std::wstring folder;
    return folder;
}

std::vector<std::wstring> FileNamesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    const win::FindHandle find(::FindFirstFileW((folder + L"\\*").c_str(), &data));
    if (!find) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.emplace_back(data.cFileName);
    } while (::FindNextFileW(find.get(), &data));
    return names;
}

bool MakeFolder(const std::wstring& folder) {
    if (DirExists(folder)) return true;
    const int result = ::SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
    return result == ERROR_SUCCESS || result == ERROR_ALREADY_EXISTS || result == ERROR_FILE_EXISTS;
}

// Creates `path` with `bytes`; a file that could not be written whole is removed again.
bool WriteNew(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    win::File out(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!out) return false;
    DWORD done = 0;
    const bool ok = bytes.size() <= MAXDWORD &&
                    ::WriteFile(out.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                    done == bytes.size();
    out.reset();
    if (!ok) ::DeleteFileW(path.c_str());
    return ok;
}

HistoryName NameNow(const std::wstring& folder) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    HistoryName name{{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond}, 1};
    while (PathExists(folder + L"\\" + HistoryFileName(name))) ++name.sequence;
    return name;
}

}  // namespace

std::wstring HistoryFolder() {
    if (!FolderOverride().empty()) return FolderOverride();
    // The portable copy writes nothing outside its own folder.
    if (PortableMode()) return ProgramFolder() + L"\\Daten\\Verlauf";
    return SpecialFolderPath(CSIDL_LOCAL_APPDATA) + L"\\Velkaro\\Verlauf";
}

void SetHistoryFolderForTesting(const std::wstring& folder) { FolderOverride() = folder; }

std::wstring AddToHistory(const win::Picture& picture, int keep) {
    const std::wstring folder = HistoryFolder();
    if (picture.Empty() || !MakeFolder(folder)) return {};
    const std::wstring path = folder + L"\\" + HistoryFileName(NameNow(folder));
    // The history has its own folder: the output folder's check does not apply to it.
    std::vector<uint8_t> png;
    if (EncodePng(picture, png) != cPng::Result::Encoded) return {};
    if (!WriteFileReplacing(path, [&](const std::wstring& temp) { return WriteNew(temp, png); }).Written()) return {};
    // Only what is a picture goes: a file of our name that does not decode is not ours to remove.
    for (const std::wstring& old : HistoryBeyondLimit(FileNamesIn(folder), keep)) {
        const std::wstring oldPath = folder + L"\\" + old;
        if (!win::Picture::Load(oldPath).Empty()) ::DeleteFileW(oldPath.c_str());
    }
    return path;
}

std::vector<HistoryEntry> RecentHistory(size_t count) {
    const std::wstring folder = HistoryFolder();
    std::vector<HistoryEntry> entries;
    for (const std::wstring& name : HistoryNewestFirst(FileNamesIn(folder))) {
        if (entries.size() >= count) break;
        const std::wstring path = folder + L"\\" + name;
        const win::Picture picture = win::Picture::Load(path);
        if (picture.Empty()) continue;  // not a picture after all: left alone
        entries.push_back({path, ParseHistoryFileName(name)->time, picture.Width(), picture.Height()});
    }
    return entries;
}

void OpenHistoryFolder(HWND owner) {
    const std::wstring folder = HistoryFolder();
    MakeFolder(folder);
    ::ShellExecuteW(owner, L"explore", folder.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace velkaro
