// Operating-system name, special folders and existence tests.
#include "base/system.h"

#include <windows.h>
#include <shlobj.h>

#include <cwctype>
#include <vector>

#include "win/handles.h"

namespace velkaro {

// Platform 1 with minor 10 gives "98"; platform 2 with major 5, minor 1 gives "XP"; platform 2
// with any major other than 3, 4 or 5 gives "Vista". Other platforms and unlisted minors give
// empty text.
std::wstring OsVersionNameFor(unsigned long platform, unsigned long major, unsigned long minor) {
    switch (platform) {
    case 0:
        return L"Win32s für Windows 3.x";
    case 1:
        return minor == 0 ? L"95" : minor == 10 ? L"98" : minor == 90 ? L"ME" : L"";
    case 2:
        if (major == 3) return L"Windows NT 3." + std::to_wstring(minor);
        if (major == 4) return L"Windows NT 4.0";
        if (major == 5) return minor == 0 ? L"W2K" : minor == 1 ? L"XP" : L"";
        return L"Vista";
    default:
        return L"";
    }
}

std::wstring OsVersionName() {
    // GetVersionEx reports at most the manifest's version; every later system is "Vista" anyway.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Failure gives empty text, as an unknown platform does.
    if (!::GetVersionExW(&info)) return L"";
#pragma GCC diagnostic pop
    return OsVersionNameFor(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion);
}

std::wstring SpecialFolderPath(int csidl) {
    PIDLIST_ABSOLUTE pidl = nullptr;
    // Any failure, a null list included, gives an empty path.
    if (FAILED(::SHGetSpecialFolderLocation(nullptr, csidl, &pidl)) || !pidl) return L"";
    win::CoTaskMemory owner(pidl);
    wchar_t path[MAX_PATH] = L"";
    return ::SHGetPathFromIDListW(pidl, path) ? std::wstring(path) : std::wstring();
}

std::wstring ProgramFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    DWORD n = 0;
    // A full buffer means the path was cut, so the buffer doubles until the length falls short:
    // 260, 520, 1040.
    while ((n = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()))) == buffer.size())
        buffer.resize(buffer.size() * 2);
    const std::wstring path(buffer.data(), n);
    const size_t slash = path.find_last_of(L"\\/");
    // Both separators count; "C:\Tools\Velkaro.exe" gives "C:\Tools", a bare name gives ".".
    return slash == std::wstring::npos ? L"." : path.substr(0, slash);
}

bool DirExists(const std::wstring& path) {
    if (path.empty()) return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool PathExists(const std::wstring& path) {
    // Empty text or only spaces and tabs never exists.
    if (path.find_first_not_of(L" \t") == std::wstring::npos) return false;
    std::wstring p = path;
    const auto isDrive = [](wchar_t c) { c = static_cast<wchar_t>(std::towlower(c)); return c >= L'a' && c <= L'z'; };
    // A lone drive letter, with or without its colon, is tested as its root: "d" and "d:" both
    // become "d:\".
    if (p.size() == 1 && isDrive(p[0])) p += L":\\";
    else if (p.size() == 2 && isDrive(p[0]) && p[1] == L':') p += L"\\";
    // Files and folders both count.
    return ::GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace velkaro
