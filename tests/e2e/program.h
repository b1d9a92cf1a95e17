// The real Velkaro.exe as a test starts it: a process of its own, found by its windows, and
// ended through its main window like a user would. Test programs that start the build's own
// program define VELKARO_EXE, its path on the build machine; others name the program file.
#pragma once

#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/settings.h"
#include "text/text.h"
#include "e2e/e2e_support.h"

namespace e2e {

// A path of the build machine as Wine's drive Z: shows it.
inline std::wstring WindowsPath(const std::string& unix) {
    std::wstring path(unix.begin(), unix.end());
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

// The program's data folder (application data + "\Velkaro").
inline std::wstring DataFolder() {
    wchar_t path[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::wstring(path) + L"\\Velkaro";
}

inline constexpr wchar_t kMainClass[] = L"Velkaro.FrmVelkaro";

// One value in the program's store, for the program to read when it starts.
inline void StoreSetting(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    ASSERT_TRUE(velkaro::SaveSetting(section, key, value));
}

// The store of a quiet start: the German texts whatever Wine's display language, no splash, welcome or tips, hidden before a capture and not shown
// after it, Print Screen as the trigger, no preview, and files named automatically from
// "Aufnahme007" on in `folder`. Tests store what they need otherwise afterwards.
inline void StoreQuietStart(const std::wstring& folder) {
    StoreSetting(velkaro::kLanguageSection, velkaro::kLanguageKey, velkaro::kLanguageGerman);
    StoreSetting(L"WindowPos", L"ShowSplash", L"0");
    StoreSetting(L"WindowPos", L"ShowWelcome", L"1");
    StoreSetting(L"WindowPos", L"ShowTips", L"0");
    StoreSetting(L"WindowPos", L"Hide", L"1");
    StoreSetting(L"WindowPos", L"Show", L"0");
    StoreSetting(L"Aktivierung", L"Mode", L"0");
    StoreSetting(L"Preview", L"Show", L"0");
    StoreSetting(L"SaveIndividual", L"Val", L"0");
    StoreSetting(L"Formats", L"Folder", folder);
    StoreSetting(L"Formats", L"Format", L"0");
    StoreSetting(L"Formats", L"Filename", L"Aufnahme");
    StoreSetting(L"Formats", L"Numbering", L"1");
    StoreSetting(L"Formats", L"Zeros", L"3");
    StoreSetting(L"Formats", L"Number", L"7");
    StoreSetting(L"Formats", L"AddDate", L"0");
}

class Program {
public:
#ifdef VELKARO_EXE
    Program() : Program(WindowsPath(VELKARO_EXE)) {}
#endif
    // The program shows its German texts unless `language` names another choice for the store
    // (null: the store is left as it is, and the program follows the display language).
    explicit Program(const std::wstring& exe, const wchar_t* language = velkaro::kLanguageGerman) {
        if (language) velkaro::SaveSetting(velkaro::kLanguageSection, velkaro::kLanguageKey, language);
        STARTUPINFOW si{sizeof si};
        std::wstring cmd = L"\"" + exe + L"\"";
        // Wine now and then refuses a start outright under load (seen once in a full run); such a
        // start is tried again, and a start that still fails says why in the test's log.
        for (int attempt = 0; attempt < 3 && !ok_; ++attempt) {
            if (attempt) ::Sleep(500);
            ok_ = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
            if (!ok_) std::fprintf(stderr, "starting the program failed, error %lu\n", ::GetLastError());
        }
        if (!ok_) return;
        ::WaitForInputIdle(pi_.hProcess, 20000);
        PumpUntil([this] { return MainWindow() != nullptr; }, 20000);
        // The main window exists before the load steps run; it answers once they are done and
        // the window, if it shows at the start, is up and in front.
        Settled(20000);
        Pump(300);  // the first keyboard ticks
    }
    ~Program() {
        if (!ok_) return;
        if (HWND main = MainWindow()) ::PostMessageW(main, WM_CLOSE, 0, 0);
        PumpUntil([this] { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
        if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi_.hProcess, 1);
        ::CloseHandle(pi_.hThread);
        ::CloseHandle(pi_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool ok() const { return ok_ && MainWindow(); }
    DWORD id() const { return pi_.dwProcessId; }
    HANDLE process() const { return pi_.hProcess; }

    HWND MainWindow() const {
        const std::vector<HWND> found = Windows(kMainClass, false);
        return found.empty() ? nullptr : found.front();
    }
    // The visible dialog boxes of the program.
    std::vector<HWND> Dialogs() const { return Windows(L"#32770", true); }

    // The program's top-level windows of a class, all of them or only the visible ones.
    std::vector<HWND> Windows(const wchar_t* className, bool visibleOnly = true) const {
        std::vector<HWND> found;
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, className, nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId && (!visibleOnly || ::IsWindowVisible(w))) found.push_back(w);
        }
        return found;
    }

    // The first visible one, or null.
    HWND Window(const wchar_t* className) const {
        const std::vector<HWND> found = Windows(className);
        return found.empty() ? nullptr : found.front();
    }

    // True once a pop-up menu of the program is on screen and the program has the keyboard, so
    // that keys pressed now reach the menu (keys go to the thread in front when they are sent).
    bool MenuTakesKeys() const {
        if (Windows(L"#32768").empty()) return false;
        DWORD pid = 0;
        ::GetWindowThreadProcessId(::GetForegroundWindow(), &pid);
        return pid == pi_.dwProcessId;
    }

    // Returns once the program's main thread has dealt with everything it was busy with.
    bool Settled(DWORD ms = 10000) const {
        DWORD_PTR result = 0;
        return ::SendMessageTimeoutW(MainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, ms, &result) != 0;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};

}  // namespace e2e
