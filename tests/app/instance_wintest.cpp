// The real program: a second start ends at once while the first keeps running, and an
// orderly end stores the window position and the switches.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>

#include "base/settings.h"
#include "e2e/program.h"

namespace {

using e2e::WindowsPath;

std::wstring ProgramPath() { return WindowsPath(VELKARO_EXE); }

struct Process {
    PROCESS_INFORMATION pi{};
    explicit Process(const std::wstring& exe) {
        STARTUPINFOW si{sizeof si};
        std::wstring cmd = L"\"" + exe + L"\"";
        ok = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi);
    }
    ~Process() {
        if (!ok) return;
        if (::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi.hProcess, 1);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    bool Running() const { return ::WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT; }
    bool ok = false;
};

// The program reads the real store: the tests start from an empty one and leave the user's as
// they found it.
class StoreBackup {
public:
    StoreBackup() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
        HKEY key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kStore, 0, KEY_READ, &key) == ERROR_SUCCESS) {
            HKEY backup = nullptr;
            ::RegCreateKeyExW(HKEY_CURRENT_USER, kBackup, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &backup, nullptr);
            saved_ = backup && ::RegCopyTreeW(key, nullptr, backup) == ERROR_SUCCESS;
            if (backup) ::RegCloseKey(backup);
            ::RegCloseKey(key);
        }
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStore);
    }
    ~StoreBackup() {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStore);
        if (!saved_) return;
        HKEY backup = nullptr, key = nullptr;
        if (::RegOpenKeyExW(HKEY_CURRENT_USER, kBackup, 0, KEY_READ, &backup) == ERROR_SUCCESS &&
            ::RegCreateKeyExW(HKEY_CURRENT_USER, kStore, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) ==
                ERROR_SUCCESS)
            ::RegCopyTreeW(backup, nullptr, key);
        if (key) ::RegCloseKey(key);
        if (backup) ::RegCloseKey(backup);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kBackup);
    }

private:
    static constexpr const wchar_t* kStore = L"Software\\Velkaro";
    static constexpr const wchar_t* kBackup = L"Software\\VelkaroTestBackup";
    bool saved_ = false;
};

HWND WaitForMainWindow(DWORD ms) {
    for (DWORD waited = 0; waited < ms; waited += 50) {
        if (HWND w = ::FindWindowW(L"Velkaro.FrmVelkaro", nullptr); w && ::IsWindowVisible(w)) return w;
        ::Sleep(50);
    }
    return nullptr;
}

int CountMainWindows() {
    int n = 0;
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"Velkaro.FrmVelkaro", nullptr));) ++n;
    return n;
}

TEST(Instance, SecondStartEndsAtOnceFirstKeepsRunning) {
    StoreBackup backup;
    // A quiet first start: no splash, no tips window.
    velkaro::SaveSetting(L"WindowPos", L"ShowSplash", L"0");
    velkaro::SaveSetting(L"WindowPos", L"ShowWelcome", L"1");
    velkaro::SaveSetting(L"Formats", L"Number", L"5");

    Process first(ProgramPath());
    ASSERT_TRUE(first.ok) << ::GetLastError();
    HWND main = WaitForMainWindow(20000);
    ASSERT_NE(main, nullptr);

    Process second(ProgramPath());
    ASSERT_TRUE(second.ok);
    ASSERT_EQ(::WaitForSingleObject(second.pi.hProcess, 10000), WAIT_OBJECT_0);
    DWORD code = 99;
    ::GetExitCodeProcess(second.pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(CountMainWindows(), 1);

    // An orderly end through the window's close: the program ends and keeps its counter.
    ::SetWindowPos(main, nullptr, 40, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_EQ(::WaitForSingleObject(first.pi.hProcess, 10000), WAIT_OBJECT_0);
    EXPECT_EQ(velkaro::GetSetting(L"Formats", L"Number"), L"5");
    EXPECT_EQ(velkaro::GetSetting(L"WindowPos", L"Left"), L"600");
    EXPECT_EQ(velkaro::GetSetting(L"WindowPos", L"Top"), L"900");

    // With the first one gone a new start runs again.
    Process third(ProgramPath());
    ASSERT_TRUE(third.ok);
    EXPECT_NE(WaitForMainWindow(20000), nullptr);
    EXPECT_TRUE(third.Running());
}

// A program started from a downloads folder must not load a library planted beside it. Windows
// takes its known DLLs from the system folder whatever lies beside the program; every other
// library is delay-loaded, after the start routine limited the search to the system folder.
// So the import table of the program may name known DLLs only.
TEST(Instance, ProgramImportsOnlyKnownSystemLibraries) {
    namespace fs = std::filesystem;
    const std::wstring known[] = {L"advapi32.dll", L"comctl32.dll", L"comdlg32.dll", L"gdi32.dll",
                                  L"kernel32.dll", L"msvcrt.dll",   L"ole32.dll",    L"oleaut32.dll",
                                  L"shell32.dll",  L"shlwapi.dll",  L"user32.dll",   L"ws2_32.dll",
                                  L"rpcrt4.dll",   L"combase.dll",  L"imm32.dll",    L"sechost.dll"};
    HMODULE image = ::LoadLibraryExW(ProgramPath().c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(image, nullptr);
    auto* base = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR(3));
    auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    // Mapped as an image resource the sections lie at their virtual addresses.
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    ASSERT_NE(dir.VirtualAddress, 0u);
    int count = 0;
    for (auto* d = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d, ++count) {
        std::string name(reinterpret_cast<const char*>(base + d->Name));
        std::wstring lower(name.begin(), name.end());
        for (wchar_t& c : lower) c = static_cast<wchar_t>(towlower(c));
        EXPECT_NE(std::find(std::begin(known), std::end(known), lower), std::end(known)) << name;
    }
    EXPECT_GT(count, 3);
    ::FreeLibrary(image);
}

}  // namespace
