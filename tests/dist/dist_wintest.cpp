// The release files as a user meets them, in a Wine prefix of their own (tests/dist/
// fresh_session.sh): the setup installs silently, the installed program captures, a second
// setup over the running program ends it through its window and keeps the settings, the
// silent uninstall leaves nothing of the program behind but the settings. The portable copy
// has its own test (portable_wintest.cpp).
#include <gtest/gtest.h>
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "base/settings.h"
#include "e2e/e2e_support.h"
#include "e2e/program.h"
#include "output/links.h"
#include "shell/autostart.h"
#include "shell/options_core.h"
#include "version.h"
#include "win/com.h"

namespace {

using namespace e2e;

constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Velkaro";
// fresh_session.sh unpacks the portable zip here.
constexpr wchar_t kPortableFolder[] = L"C:\\Werkzeuge für unterwegs\\Velkaro";

std::wstring Wide(const char* s) { return std::wstring(s, s + std::char_traits<char>::length(s)); }
std::string Narrow(const std::wstring& s) {
    std::string out(s.size() * 3, '\0');
    out.resize(static_cast<size_t>(::WideCharToMultiByte(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), out.data(),
                                                         static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

std::wstring Folder(int csidl) {
    wchar_t path[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

std::wstring SetupProgram() {
    return WindowsPath(VELKARO_DIST_DIR) + L"\\Velkaro-" + Wide(VELKARO_VERSION_TEXT) + L"-Setup.exe";
}
// An older release's setup, made by the build for the update (the build's files, version 0.9.0).
std::wstring OlderSetupProgram() { return WindowsPath(VELKARO_OLDER_SETUP); }
std::wstring InstallFolder() { return Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Velkaro"; }
std::wstring StartMenuShortcut() { return Folder(CSIDL_PROGRAMS) + L"\\Velkaro.lnk"; }
std::wstring DesktopShortcut() { return Folder(CSIDL_DESKTOPDIRECTORY) + L"\\Velkaro.lnk"; }

bool PathExists(const std::wstring& path) { return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Runs a command line and waits for its end; the exit code, or nothing when it did not start
// or did not end within `ms`.
std::optional<DWORD> RunAndWait(std::wstring commandLine, DWORD ms = 60000) {
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return {};
    win::Handle process(pi.hProcess), thread(pi.hThread);
    if (!PumpUntil([&] { return ::WaitForSingleObject(process.get(), 0) == WAIT_OBJECT_0; }, ms)) return {};
    DWORD code = 0;
    ::GetExitCodeProcess(process.get(), &code);
    return code;
}

std::optional<DWORD> GetDword(HKEY root, const std::wstring& key, const wchar_t* name) {
    DWORD value = 0, bytes = sizeof value;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &bytes) != ERROR_SUCCESS) return {};
    return value;
}

bool KeyExists(const std::wstring& key) {
    win::RegKey k;
    return ::RegOpenKeyExW(HKEY_CURRENT_USER, key.c_str(), 0, KEY_READ, k.put()) == ERROR_SUCCESS;
}

// The file a shortcut starts.
std::wstring ShortcutTarget(const std::wstring& lnk) {
    win::ComApartment com;
    win::ComPtr<IShellLinkW> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.put_void())))
        return L"";
    win::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.put_void())) || FAILED(file->Load(lnk.c_str(), STGM_READ)))
        return L"";
    wchar_t target[MAX_PATH] = L"";
    if (FAILED(link->GetPath(target, MAX_PATH, nullptr, 0))) return L"";
    return target;
}

// The program file of a running process.
std::wstring ProcessFile(DWORD id) {
    win::Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id));
    wchar_t path[MAX_PATH] = L"";
    DWORD size = MAX_PATH;
    if (!process || !::QueryFullProcessImageNameW(process.get(), 0, path, &size)) return L"";
    return path;
}

std::optional<std::wstring> Setting(const wchar_t* section, const wchar_t* key) {
    return GetString(HKEY_CURRENT_USER, std::wstring(L"Software\\Velkaro\\") + section, key);
}

std::optional<std::wstring> AutoStartEntry() { return GetString(HKEY_CURRENT_USER, velkaro::kRunKey, velkaro::kAutoStartValue); }

class Release : public testing::Test {
protected:
    void SetUp() override {
        // The program starts quietly, captures the whole screen on Print Screen into a folder
        // of its own, and asks no server for updates.
        out_ = FreshFolder(L"release_shots");
        StoreQuietStart(out_);
        StoreSetting(L"CapMode", L"Mode", L"2");
        StoreSetting(L"Update", L"Url", L"http://127.0.0.1:9/Velkaro/Update.txt");
    }

    // Starts the program file, checks that it runs from there, and presses Print Screen until
    // the next picture is written.
    void StartAndCapture(const std::wstring& exe, Program& program, const wchar_t* picture) {
        ASSERT_TRUE(program.ok()) << "no main window of " << Narrow(exe);
        EXPECT_TRUE(SamePath(ProcessFile(program.id()), exe));
        const std::wstring shot = out_ + L"\\" + picture;
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return FileExists(shot); }, 20000));
        ASSERT_TRUE(PumpUntil([&] { return DecodeFile(shot).width > 0; }, 10000)) << "the picture stays unreadable";
    }

    static void InstallSilently(const wchar_t* switches = L"/S", const std::wstring& setup = SetupProgram()) {
        const DWORD start = ::GetTickCount();
        ASSERT_EQ(RunAndWait(L"\"" + setup + L"\" " + switches), std::optional<DWORD>(0));
        std::printf("silent install (%ls): %lu ms\n", switches, ::GetTickCount() - start);
    }

    // Runs the registered quiet uninstall command and waits until its registration is gone,
    // which the uninstaller removes last: it works on from a copy of itself after the command
    // has returned.
    static void UninstallSilently() {
        const std::optional<std::wstring> quiet = GetString(HKEY_CURRENT_USER, kUninstallKey, L"QuietUninstallString");
        ASSERT_TRUE(quiet);
        ASSERT_EQ(RunAndWait(*quiet), std::optional<DWORD>(0));
        ASSERT_TRUE(PumpUntil([] { return !KeyExists(kUninstallKey); }, 30000)) << "the uninstaller did not finish";
    }

    std::wstring out_;
};

TEST_F(Release, InstallsCapturesUpdatesOverTheRunningProgramAndUninstallsKeepingTheSettings) {
    const std::wstring dir = InstallFolder(), exe = dir + L"\\Velkaro.exe";
    ASSERT_FALSE(PathExists(dir)) << "the prefix is not fresh";

    // An older release first (the build's own files, unstripped, under version 0.9.0): the
    // program's files and the uninstaller, the Start-menu shortcut, no desktop shortcut unless
    // asked for, and its registration.
    ASSERT_NO_FATAL_FAILURE(InstallSilently(L"/S", OlderSetupProgram()));
    ASSERT_TRUE(FileExists(dir + L"\\Uninstall.exe"));
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, kUninstallKey, L"DisplayVersion"), std::optional<std::wstring>(L"0.9.0"));
    EXPECT_NE(ReadAll(exe), ReadAll(std::wstring(kPortableFolder) + L"\\Velkaro.exe"))
        << "the older setup installed the release's program";
    EXPECT_TRUE(SamePath(ShortcutTarget(StartMenuShortcut()), exe));
    EXPECT_FALSE(PathExists(DesktopShortcut()));

    // The installed program starts from its folder and captures.
    {
        Program velkaro(exe);
        ASSERT_NO_FATAL_FAILURE(StartAndCapture(exe, velkaro, L"Aufnahme007.jpg"));

        // A setting of the user's, and the magnifier frame an older release put beside the program
        // (the program carries it now).
        StoreSetting(L"Formats", L"Quality", L"77");
        const std::string olderUninstaller = ReadAll(dir + L"\\Uninstall.exe");
        WriteAll(dir + L"\\Lupe.png", "an older release's picture");

        // The update over the running program, this time with the desktop shortcut: the
        // program ends through its window, which stores the file counter (only an orderly end
        // does), and the files are this release's.
        ASSERT_NO_FATAL_FAILURE(InstallSilently(L"/S /DESKTOP"));
        EXPECT_EQ(::WaitForSingleObject(velkaro.process(), 0), WAIT_OBJECT_0) << "the program still runs";
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(velkaro.process(), &code);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(Setting(L"Formats", L"Number"), std::optional<std::wstring>(L"8"));
        EXPECT_EQ(Setting(L"Formats", L"Quality"), std::optional<std::wstring>(L"77"));
        const std::string installed = ReadAll(dir + L"\\Velkaro.exe");
        EXPECT_FALSE(installed.empty());
        EXPECT_EQ(installed, ReadAll(std::wstring(kPortableFolder) + L"\\Velkaro.exe")) << "differs from the release's copy";
        EXPECT_FALSE(PathExists(dir + L"\\Lupe.png")) << "the older release's magnifier frame stayed";
        const std::string uninstaller = ReadAll(dir + L"\\Uninstall.exe");
        EXPECT_FALSE(uninstaller.empty());
        EXPECT_NE(uninstaller, olderUninstaller) << "the older release's uninstaller stayed";
        EXPECT_TRUE(SamePath(ShortcutTarget(StartMenuShortcut()), exe));
        EXPECT_TRUE(SamePath(ShortcutTarget(DesktopShortcut()), exe));
    }

    // The registration is this release's.
    const std::wstring quotedUninstaller = L"\"" + dir + L"\\Uninstall.exe\"";
    const struct {
        const wchar_t* name;
        std::wstring value;
    } strings[] = {
        {L"DisplayName", L"Velkaro"},
        {L"DisplayVersion", Wide(VELKARO_VERSION_TEXT)},
        {L"Publisher", velkaro::kMakerName},
        {L"DisplayIcon", exe + L",0"},
        {L"UninstallString", quotedUninstaller},
        {L"QuietUninstallString", quotedUninstaller + L" /S"},
    };
    for (const auto& s : strings) {
        const std::optional<std::wstring> value = GetString(HKEY_CURRENT_USER, kUninstallKey, s.name);
        EXPECT_TRUE(value && SamePath(*value, s.value)) << Narrow(s.name) << ": " << Narrow(value.value_or(L"(none)"));
    }
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kUninstallKey, L"NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(GetDword(HKEY_CURRENT_USER, kUninstallKey, L"NoRepair"), std::optional<DWORD>(1));
    // The size in KB of what lies in the folder, each file rounded up.
    DWORD kb = 0;
    for (const std::wstring& name : FilesIn(dir))
        kb += static_cast<DWORD>((ReadAll(dir + L"\\" + name).size() + 1023) / 1024);
    const std::optional<DWORD> estimated = GetDword(HKEY_CURRENT_USER, kUninstallKey, L"EstimatedSize");
    ASSERT_TRUE(estimated);
    EXPECT_GE(*estimated + 3, kb);
    EXPECT_LE(*estimated, kb + 3);

    // The updated program starts and captures again; then Windows is to start it at logon,
    // the way its options dialog writes that.
    {
        Program velkaro(exe);
        ASSERT_NO_FATAL_FAILURE(StartAndCapture(exe, velkaro, L"Aufnahme008.jpg"));
    }
    ASSERT_TRUE(velkaro::SetAutoStart(velkaro::kAutoStartValue, velkaro::AutoStartCommand(exe)));

    // The silent uninstall: nothing of the program stays but the settings, and the pictures.
    ASSERT_NO_FATAL_FAILURE(UninstallSilently());
    EXPECT_FALSE(PathExists(dir));
    EXPECT_FALSE(PathExists(StartMenuShortcut()));
    EXPECT_FALSE(PathExists(DesktopShortcut()));
    EXPECT_FALSE(AutoStartEntry());
    EXPECT_EQ(Setting(L"Formats", L"Quality"), std::optional<std::wstring>(L"77"));
    EXPECT_EQ(Setting(L"Formats", L"Number"), std::optional<std::wstring>(L"9"));
    EXPECT_TRUE(FileExists(out_ + L"\\Aufnahme007.jpg"));
    EXPECT_TRUE(FileExists(out_ + L"\\Aufnahme008.jpg"));
}

TEST_F(Release, UninstallLeavesTheAutostartOfAnotherCopy) {
    InstallSilently();
    const std::wstring other = velkaro::AutoStartCommand(std::wstring(kPortableFolder) + L"\\Velkaro.exe");
    ASSERT_TRUE(velkaro::SetAutoStart(velkaro::kAutoStartValue, other));
    UninstallSilently();
    EXPECT_FALSE(PathExists(InstallFolder()));
    EXPECT_EQ(AutoStartEntry(), std::optional<std::wstring>(other));
    velkaro::RemoveAutoStart(velkaro::kAutoStartValue);
}

// A silent update while the preview holds unsaved changes: the setup's request to end raises the
// question "Änderungen speichern?", which nobody answers in time, so the setup gives up with exit
// code 2. Answered "Nein" after that, the question closes the editor alone: the program runs on.
TEST_F(Release, ASilentUpdateThatCannotEndTheProgramGivesUpAndEndsNothingLater) {
    const std::wstring exe = InstallFolder() + L"\\Velkaro.exe";
    ASSERT_NO_FATAL_FAILURE(InstallSilently());
    StoreSetting(L"Preview", L"Show", L"1");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velkaro\\WindowPos", L"Left");  // an earlier end stored it
    {
        Program velkaro(exe);
        ASSERT_TRUE(velkaro.ok());
        // A capture into the editor, and a line drawn on it with the mouse.
        constexpr wchar_t kEditor[] = L"Velkaro.FrmVorschau";
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return velkaro.Window(kEditor) != nullptr; }, 40000));
        const HWND scroll = ::FindWindowExW(velkaro.Window(kEditor), nullptr, L"Velkaro.VorschauScroll", nullptr);
        const HWND canvas = ::FindWindowExW(scroll, nullptr, L"Velkaro.Canvas", nullptr);
        ASSERT_NE(canvas, nullptr);
        POINT from{40, 40}, to{120, 100};
        ::ClientToScreen(canvas, &from);
        ::ClientToScreen(canvas, &to);
        uitest::Drag(from, to, 5);
        ASSERT_TRUE(velkaro.Settled());

        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        std::wstring command = L"\"" + SetupProgram() + L"\" /S";
        ASSERT_TRUE(::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        win::Handle setup(pi.hProcess), thread(pi.hThread);
        ASSERT_TRUE(PumpUntil([&] { return !velkaro.Dialogs().empty(); }, 20000)) << "no question";
        const HWND question = velkaro.Dialogs().front();
        EXPECT_EQ(uitest::TextOf(::GetDlgItem(question, 0xFFFF)), L"Änderungen speichern?");
        ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(setup.get(), 0) == WAIT_OBJECT_0; }, 60000));
        DWORD code = 0;
        ::GetExitCodeProcess(setup.get(), &code);
        EXPECT_EQ(code, 2u);

        ::PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED),
                       reinterpret_cast<LPARAM>(::GetDlgItem(question, IDNO)));
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kEditor) == nullptr; }, 10000));
        // The program runs on: once it has dealt with the answer it still answers, and it has not
        // stored its window position, which its unload does before anything else can reach it.
        EXPECT_TRUE(velkaro.Settled()) << "the program ended after all";
        EXPECT_EQ(Setting(L"WindowPos", L"Left"), std::nullopt) << "the program began to end";
        EXPECT_EQ(::WaitForSingleObject(velkaro.process(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    }
    UninstallSilently();
}

}  // namespace
