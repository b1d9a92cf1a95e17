// The portable zip as a user carries it, in a Wine prefix of its own (tests/dist/
// fresh_session.sh unpacks it into a folder with a blank and an umlaut): with its Velkaro.ini
// every setting lives in that file, a setting changed in the options dialog and the capture's
// counter come back at the next start, the temporary pictures go to "Daten" beside the
// program, and nothing reaches the registry. A broken settings file starts and keeps its bytes;
// a write-protected one starts, says once that nothing can be saved, and stays as it was.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>
#include <shlobj.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "../../res/layout.h"
#include "base/settings.h"
#include "e2e/e2e_support.h"
#include "e2e/program.h"
#include "shell/autostart.h"
#include "shell/frm_options.h"

namespace {

using namespace e2e;
using uitest::CentreOf;
using uitest::ClickAt;
using uitest::TextOf;

constexpr wchar_t kFolder[] = L"C:\\Werkzeuge für unterwegs\\Velkaro";
constexpr wchar_t kOptionsClass[] = L"Velkaro.FrmOptions";

std::wstring Exe() { return std::wstring(kFolder) + L"\\Velkaro.exe"; }
std::wstring Ini() { return std::wstring(kFolder) + L"\\Velkaro.ini"; }

std::string ReadAll(const std::wstring& path) {
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
void WriteAll(const std::wstring& path, const std::string& bytes) {
    std::ofstream out(path.c_str(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool KeyExists(HKEY root, const wchar_t* key) {
    win::RegKey k;
    return ::RegOpenKeyExW(root, key, 0, KEY_READ, k.put()) == ERROR_SUCCESS;
}

bool IsFolder(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

// What the program's settings file holds now.
std::wstring Stored(const wchar_t* section, const wchar_t* key) {
    velkaro::SetSettingsFileForTesting(Ini());
    return velkaro::GetSetting(section, key, L"<none>");
}

void Tap(WORD vk) {
    SendKey(vk, true);
    SendKey(vk, false);
    Pump(60);
}

void Type(const std::wstring& text) {
    for (wchar_t c : text) {
        INPUT in[2]{};
        in[0].type = in[1].type = INPUT_KEYBOARD;
        in[0].ki.wScan = in[1].ki.wScan = c;
        in[0].ki.dwFlags = KEYEVENTF_UNICODE;
        in[1].ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        ::SendInput(2, in, sizeof in[0]);
        Pump(30);
    }
}

void Click(HWND w) {
    ClickAt(CentreOf(w));
    Pump(100);
}

HWND ButtonWithCaption(HWND form, const wchar_t* caption) {
    for (HWND c = nullptr; (c = ::FindWindowExW(form, c, L"Velkaro.dcButton", nullptr));)
        if (TextOf(c) == caption) return c;
    return nullptr;
}

std::wstring MessageText(HWND box) {
    std::wstring all;
    for (HWND c = nullptr; (c = ::FindWindowExW(box, c, L"Static", nullptr));) all += TextOf(c);
    return all;
}

class Portable : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FileExists(Exe())) << "the portable zip was not unpacked";
        ASSERT_TRUE(FileExists(Ini())) << "the zip has no Velkaro.ini";
        ::SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
        // The test's own writes go to the program's file too, never to the registry.
        velkaro::SetSettingsFileForTesting(Ini());
        out_ = FreshFolder(L"portable_shots");
    }
    void TearDown() override {
        // Whatever the case did, the registry has no store of the program and no autostart.
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Velkaro"));
        EXPECT_FALSE(GetString(HKEY_CURRENT_USER, velkaro::kRunKey, velkaro::kAutoStartValue));
        EXPECT_FALSE(IsFolder(DataFolder())) << "the application-data folder was used";
    }

    // The quiet start of the other release tests, the whole screen on Print Screen, no update
    // server; in the file, as the program reads it.
    void StoreQuietSettings() {
        StoreQuietStart(out_);
        StoreSetting(L"CapMode", L"Mode", L"2");
        StoreSetting(L"Update", L"Url", L"http://127.0.0.1:9/Velkaro/Update.txt");
    }

    void Capture(const wchar_t* picture) {
        const std::wstring shot = out_ + L"\\" + picture;
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return FileExists(shot); }, 20000)) << "no " << picture;
        ASSERT_TRUE(PumpUntil([&] { return DecodeFile(shot).width > 0; }, 10000)) << "the picture stays unreadable";
    }

    std::wstring out_;
};

TEST_F(Portable, KeepsItsSettingsInItsOwnFolderAcrossStarts) {
    EXPECT_EQ(ReadAll(Ini()), "") << "the zip's settings file is to be empty";
    StoreQuietSettings();
    {
        Program velkaro(Exe());
        ASSERT_TRUE(velkaro.ok());
        const HWND main = velkaro.MainWindow();
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 10000));

        // The options dialog: another file name; the autostart box is unavailable and says why.
        ::SetForegroundWindow(main);
        RECT r{};
        ::GetWindowRect(main, &r);
        ClickAt({r.left + kRightColumn + kButtonSize / 2, r.top + kRow2Top + kButtonSize / 2});  // btnOptions
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kOptionsClass) != nullptr; }, 10000));
        const HWND d = velkaro.Window(kOptionsClass);
        Pump(300);
        Click(::GetDlgItem(d, velkaro::idFilename));
        Tap(VK_END);
        SendKey(VK_SHIFT, true);
        Tap(VK_HOME);
        SendKey(VK_SHIFT, false);
        Tap(VK_DELETE);
        Type(L"Tragbar");
        ASSERT_EQ(TextOf(::GetDlgItem(d, velkaro::idFilename)), L"Tragbar");

        Click(ButtonWithCaption(d, L"Optionen"));
        const HWND autostart = ::GetDlgItem(d, velkaro::idAutostart);
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(autostart) != FALSE; }, 3000));
        EXPECT_FALSE(::IsWindowEnabled(autostart));
        Click(autostart);
        // Its reason is a tooltip over its place (the tip's showing on hover is not checked: Wine
        // routes the pointer over a disabled control differently from Windows).
        bool tipOverBox = false;
        for (HWND tip : velkaro.Windows(TOOLTIPS_CLASSW, false))
            tipOverBox = tipOverBox || ::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0) == 1;
        EXPECT_TRUE(tipOverBox);
        EXPECT_EQ(::SendMessageW(autostart, BM_GETCHECK, 0, 0), BST_UNCHECKED);
        Click(ButtonWithCaption(d, L"OK"));
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); }, 10000));
        EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Tragbar");
        EXPECT_NE(Stored(L"WindowPos", L"AutoStart"), L"1");

        ASSERT_NO_FATAL_FAILURE(Capture(L"Tragbar007.jpg"));
    }
    // The orderly end stored the counter; the temporary pictures' folder is beside the program.
    EXPECT_EQ(Stored(L"Formats", L"Number"), L"8");
    EXPECT_TRUE(IsFolder(std::wstring(kFolder) + L"\\Daten"));

    // The second start reads it all back: the new name and the next number.
    {
        Program velkaro(Exe());
        ASSERT_TRUE(velkaro.ok());
        ASSERT_NO_FATAL_FAILURE(Capture(L"Tragbar008.jpg"));
    }
    EXPECT_EQ(Stored(L"Formats", L"Number"), L"9");
}

TEST_F(Portable, BrokenSettingsFileStartsAndLosesNothing) {
    // Binary garbage, a 10 MB line, a section of nobody's, then the settings of a quiet start.
    std::string broken;
    for (int i = 0; i < 4096; ++i) broken += static_cast<char>((i * 7919 + 13) % 256);
    broken += "\r\n" + std::string(10 * 1024 * 1024, 'x') + "\r\n[Unbekannt]\r\nSchlüssel=bleibt\r\n";
    WriteAll(Ini(), broken);
    velkaro::SetSettingsFileForTesting(Ini());
    StoreQuietSettings();
    const std::string before = ReadAll(Ini());
    ASSERT_EQ(before.substr(0, broken.size()), broken);
    {
        Program velkaro(Exe());
        ASSERT_TRUE(velkaro.ok());
        ASSERT_NO_FATAL_FAILURE(Capture(L"Aufnahme007.jpg"));
    }
    const std::string after = ReadAll(Ini());
    EXPECT_EQ(after.substr(0, broken.size()), broken) << "the file's own lines changed";
    EXPECT_EQ(Stored(L"Unbekannt", L"Schlüssel"), L"bleibt");
    EXPECT_EQ(Stored(L"Formats", L"Number"), L"8");
}

TEST_F(Portable, WriteProtectedSettingsFileIsToldOnceAndStaysAsItWas) {
    WriteAll(Ini(), "");
    velkaro::SetSettingsFileForTesting(Ini());
    StoreQuietSettings();
    ASSERT_TRUE(::SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string before = ReadAll(Ini());
    {
        Program velkaro(Exe());
        ASSERT_TRUE(velkaro.ok());
        ASSERT_TRUE(PumpUntil([&] { return !velkaro.Dialogs().empty(); }, 10000)) << "the user was not told";
        const HWND box = velkaro.Dialogs().front();
        EXPECT_EQ(MessageText(box), velkaro::TxFill(velkaro::TextId::SettingsNotSaved, {Ini()}));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
        // Without a window manager the keyboard focus is nowhere once the box has gone.
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(velkaro.MainWindow()) != FALSE; }, 10000));
        ::SetForegroundWindow(velkaro.MainWindow());

        // It runs on with what it read: the quiet settings, the counter in memory.
        ASSERT_NO_FATAL_FAILURE(Capture(L"Aufnahme007.jpg"));
        ASSERT_NO_FATAL_FAILURE(Capture(L"Aufnahme008.jpg"));

        // An orderly end without a second message.
        ::PostMessageW(velkaro.MainWindow(), WM_CLOSE, 0, 0);
        ASSERT_TRUE(PumpUntil([&] { return ::WaitForSingleObject(velkaro.process(), 0) == WAIT_OBJECT_0; }, 10000))
            << "the end waits on a message";
        DWORD code = STILL_ACTIVE;
        ::GetExitCodeProcess(velkaro.process(), &code);
        EXPECT_EQ(code, 0u);
    }
    EXPECT_EQ(ReadAll(Ini()), before);
    EXPECT_FALSE(FileExists(Ini() + L".neu"));
    ::SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace
