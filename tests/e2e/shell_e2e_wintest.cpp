// The shell's windows in the real Velkaro.exe, driven with real mouse and keyboard input: the
// options dialog opened from the main window and from the icon's menu, what OK changes in the
// next capture, the duplicate message, Abbrechen and the autostart entry; the welcome window
// and the splash at start; the about box; the info balloon after resting on the icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../../res/layout.h"
#include "base/settings.h"
#include "e2e/e2e_support.h"
#include "e2e/program.h"
#include "output/links.h"
#include "shell/autostart.h"
#include "shell/frm_options.h"
#include "text/text.h"
#include "update/test_server.h"

using namespace e2e;
using uitest::CentreOf;
using uitest::ClickAt;
using uitest::TextOf;

namespace {

constexpr wchar_t kOptionsClass[] = L"Velkaro.FrmOptions";
constexpr wchar_t kTooltipClass[] = L"Velkaro.FrmTooltip";
constexpr wchar_t kTipClass[] = L"Velkaro.FrmTip";
constexpr wchar_t kSplashClass[] = L"Velkaro.FrmSplash";
constexpr wchar_t kInfoClass[] = L"Velkaro.FrmInfo";

bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// A click in the middle of a window, and a moment for the program to take it before the keys
// that follow.
void Click(HWND w) {
    ClickAt(CentreOf(w));
    Pump(100);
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

// Replaces the text of an edit field as a user does: click in, select everything, type.
void Retype(HWND edit, const std::wstring& text) {
    Click(edit);
    Tap(VK_END);
    SendKey(VK_SHIFT, true);
    Tap(VK_HOME);
    SendKey(VK_SHIFT, false);
    Tap(VK_DELETE);
    Type(text);
}

// Chooses entry `index` of a drop-down list with the mouse and the keyboard.
void Choose(HWND list, int index) {
    Click(list);
    Pump(200);
    Tap(VK_HOME);
    for (int i = 0; i < index; ++i) Tap(VK_DOWN);
    Tap(VK_RETURN);
    Pump(100);
}

int KeyIndex(const wchar_t* name) {
    const wchar_t* const names[] = {L"F1", L"F2", L"F3", L"F4", L"F5", L"F6", L"F7", L"F8", L"F9", L"F10", L"F11", L"F12",
                                    L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",  L"9",  L"0",   L"Druck", L""};
    for (int i = 0; i < 24; ++i)
        if (std::wstring(names[i]) == name) return i;
    return -1;
}

// A main-window button at its place in the 96-DPI layout.
POINT MainButton(HWND main, int x, int y) {
    RECT r{};
    ::GetWindowRect(main, &r);
    return {r.left + x + kButtonSize / 2, r.top + y + kButtonSize / 2};
}

// A title-band button of a skinned dialog: "X" is slot 1, counted from the right.
POINT TitleButton(HWND form, int slot) {
    RECT r{};
    ::GetWindowRect(form, &r);
    return {r.right - 14 - slot * (kTitleButtonWidth + 2) + kTitleButtonWidth / 2, r.top + kTitleButtonTop + 9};
}

// The dcButton children of a form, in creation order, by caption.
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

std::optional<std::wstring> RunValue() {
    return GetString(HKEY_CURRENT_USER, velkaro::kRunKey, velkaro::kAutoStartValue);
}

std::wstring Stored(const wchar_t* section, const wchar_t* key) { return velkaro::GetSetting(section, key, L"<none>"); }

// The window under the pointer and the tray host: the shell's callback for the icon.
HWND TrayHost(const Program& p) {
    for (HWND w = nullptr; (w = ::FindWindowExW(HWND_MESSAGE, w, L"Velkaro.PicTray", nullptr));) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == p.id()) return w;
    }
    for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"Velkaro.PicTray", nullptr));) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid == p.id()) return w;
    }
    return nullptr;
}

// The icon's menu through the shell's callback, then item `downs` chosen with the keyboard.
void TrayMenuItem(const Program& p, int downs) {
    ::PostMessageW(TrayHost(p), WM_MOUSEMOVE, 2, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return p.MenuTakesKeys(); }, 5000));
    for (int i = 0; i < downs; ++i) Tap(VK_DOWN);
    Tap(VK_RETURN);
}

class ShellE2E : public testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, velkaro::kRunKey, velkaro::kAutoStartValue);
        out_ = FreshFolder(L"velkaro_shell_out");
        StoreQuietStart(out_);
        Set(L"WindowPos", L"StartMinimized", L"0");
        Set(L"CapMode", L"Mode", L"5");
        Set(L"Ausgabe", L"File", L"1");
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, velkaro::kRunKey, velkaro::kAutoStartValue);
    }
    static void Set(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        StoreSetting(section, key, value);
    }
    static HWND Item(HWND dialog, UINT id) { return ::GetDlgItem(dialog, static_cast<int>(id)); }
    bool Written(const std::wstring& name) const { return FileExists(out_ + L"\\" + name); }
    std::wstring out_;
};

// A window of our own to capture and to rest the pointer on.
class Front {
public:
    Front(int x, int y, int w, int h) {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = ::DefWindowProcW;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hbrBackground = static_cast<HBRUSH>(::GetStockObject(GRAY_BRUSH));
            wc.lpszClassName = L"VelkaroShellE2E.Front";
            return ::RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, L"VelkaroShellE2E.Front", L"Vorne", WS_POPUP | WS_VISIBLE, x, y, w, h,
                                  nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        ::SetForegroundWindow(hwnd_);
        Pump(200);
    }
    ~Front() { ::DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

private:
    HWND hwnd_ = nullptr;
};

TEST_F(ShellE2E, OptionsFromTheMainWindowChangeTheNextCapture) {
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    const HWND main = velkaro.MainWindow();
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5000));
    ::SetForegroundWindow(main);
    ClickAt(MainButton(main, kRightColumn, kRow2Top));  // btnOptions
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kOptionsClass) != nullptr; }, 10000));
    const HWND d = velkaro.Window(kOptionsClass);
    EXPECT_EQ(TextOf(d), L"Optionen");
    Pump(300);

    // Page "Ausgabe": BMP, one page step down in quality, another base name, counter 12.
    Choose(Item(d, velkaro::idFormat), 1);
    EXPECT_EQ(TextOf(Item(d, velkaro::idFormat)), L"BMP");
    RECT bar{};
    ::GetWindowRect(Item(d, velkaro::idQuality), &bar);
    ClickAt({bar.left + 30, (bar.top + bar.bottom) / 2});
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Item(d, velkaro::idKompress)) == L"90"; }, 3000));
    Retype(Item(d, velkaro::idFilename), L"Neu");
    Retype(Item(d, velkaro::idNummer), L"12");
    EXPECT_EQ(TextOf(Item(d, velkaro::idFilename)), L"Neu");

    // Page "Aufnahme": one hotkey, Ctrl + F8, in the current mode.
    Click(ButtonWithCaption(d, L"Aufnahme"));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Item(d, velkaro::idHotkey)) != FALSE; }, 3000));
    Click(Item(d, velkaro::idHotkey));
    Click(Item(d, velkaro::idHKCtrl));
    ASSERT_TRUE(PumpUntil([&] { return Checked(Item(d, velkaro::idHKCtrl)); }, 3000));
    Choose(Item(d, velkaro::idHKTaste), KeyIndex(L"F8"));
    EXPECT_EQ(TextOf(Item(d, velkaro::idHKTaste)), L"F8");
    Click(ButtonWithCaption(d, L"OK"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); }, 10000));

    EXPECT_EQ(Stored(L"Formats", L"Format"), L"1");
    EXPECT_EQ(Stored(L"Formats", L"Quality"), L"90");
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Neu");
    EXPECT_EQ(Stored(L"Formats", L"Number"), L"12");
    EXPECT_EQ(Stored(L"Aktivierung", L"Mode"), L"1");
    EXPECT_EQ(Stored(L"Aktivierung", L"HotKey"), L"F8");
    EXPECT_EQ(Stored(L"Aktivierung", L"HKCTRL"), L"1");

    // The next capture: Print Screen no longer captures, Ctrl + F8 does, into a BMP file
    // under the new name.
    Front front(300, 200, 160, 96);
    PressKey(VK_SNAPSHOT, 400);
    Pump(1500);
    EXPECT_THAT(FilesIn(out_), testing::IsEmpty());
    SendKey(VK_CONTROL, true);
    const bool written = PressKeyUntil(VK_F8, [&] { return Written(L"Neu012.bmp"); });
    SendKey(VK_CONTROL, false);
    ASSERT_TRUE(written);
    Pump(500);
    EXPECT_THAT(FilesIn(out_), testing::ElementsAre(L"Neu012.bmp"));
    std::ifstream in(std::filesystem::path(out_ + L"\\Neu012.bmp"), std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "BM");
}

TEST_F(ShellE2E, OptionsFromTheIconMenuDuplicatesAbbrechenAndAutostart) {
    Set(L"WindowPos", L"StartMinimized", L"1");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    ASSERT_NE(TrayHost(velkaro), nullptr);
    const std::wstring quotedProgram = L"\"" + WindowsPath(VELKARO_EXE) + L"\"";

    // "Einstellungen" is the sixth item; autostart at once, then Abbrechen.
    TrayMenuItem(velkaro, 6);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kOptionsClass) != nullptr; }, 10000));
    HWND d = velkaro.Window(kOptionsClass);
    Pump(300);
    Retype(Item(d, velkaro::idFilename), L"Verworfen");
    Click(ButtonWithCaption(d, L"Optionen"));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Item(d, velkaro::idAutostart)) != FALSE; }, 3000));
    Click(Item(d, velkaro::idAutostart));
    ASSERT_TRUE(PumpUntil([] { return RunValue().has_value(); }, 5000));
    EXPECT_EQ(RunValue(), quotedProgram);
    EXPECT_EQ(Stored(L"WindowPos", L"AutoStart"), L"1");
    Click(ButtonWithCaption(d, L"Abbrechen"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); }, 10000));
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Aufnahme");
    EXPECT_EQ(RunValue(), quotedProgram);

    // Rows 0 and 1 both "1": the message, and the dialog stays.
    TrayMenuItem(velkaro, 6);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kOptionsClass) != nullptr; }, 10000));
    d = velkaro.Window(kOptionsClass);
    Pump(300);
    Click(ButtonWithCaption(d, L"Aufnahme"));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Item(d, velkaro::idTasten0 + 1)) != FALSE; }, 3000));
    Choose(Item(d, velkaro::idTasten0 + 1), KeyIndex(L"1"));
    Click(ButtonWithCaption(d, L"OK"));
    ASSERT_TRUE(PumpUntil([&] { return !velkaro.Dialogs().empty(); }, 10000));
    const HWND box = velkaro.Dialogs().front();
    EXPECT_EQ(MessageText(box), std::wstring(velkaro::Tx(velkaro::TextId::OptDoppelbelegung)));
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
    EXPECT_TRUE(::IsWindowVisible(d));
    EXPECT_EQ(Stored(L"2Key", L"Key"), L"<none>");

    // Autostart off, then "X": the entry is gone, the rows are not stored.
    Click(ButtonWithCaption(d, L"Optionen"));
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(Item(d, velkaro::idAutostart)) != FALSE; }, 3000));
    EXPECT_TRUE(Checked(Item(d, velkaro::idAutostart)));
    Click(Item(d, velkaro::idAutostart));
    ASSERT_TRUE(PumpUntil([] { return !RunValue().has_value(); }, 5000));
    EXPECT_EQ(Stored(L"WindowPos", L"AutoStart"), L"0");
    ClickAt(TitleButton(d, 1));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); }, 10000));
    EXPECT_EQ(Stored(L"2Key", L"Key"), L"<none>");
}

TEST_F(ShellE2E, FirstStartShowsSplashAndWelcomeUntilTheWelcomeWindowWasClosed) {
    Set(L"WindowPos", L"ShowSplash", L"1");
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velkaro\\WindowPos", L"ShowWelcome");
    {
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kSplashClass) && velkaro.Window(kTipClass); }, 5000));
        EXPECT_FALSE(::IsWindowVisible(velkaro.MainWindow()));
        EXPECT_EQ(TextOf(velkaro.Window(kTipClass)), L"Tip");
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kSplashClass) == nullptr; }, 6000));
        EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(velkaro.MainWindow()) != FALSE; }, 3000));
        const HWND tip = velkaro.Window(kTipClass);
        ASSERT_NE(tip, nullptr);
        ::SetForegroundWindow(tip);
        Pump(200);
        ClickAt(TitleButton(tip, 1));
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(tip); }, 10000));
        EXPECT_EQ(Stored(L"WindowPos", L"ShowWelcome"), L"1");
    }
    // The next start: no welcome window; the splash leaves the main window hidden.
    Set(L"WindowPos", L"StartMinimized", L"1");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kSplashClass) != nullptr; }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kSplashClass) == nullptr; }, 6000));
    Pump(500);
    EXPECT_EQ(velkaro.Window(kTipClass), nullptr);
    EXPECT_FALSE(::IsWindowVisible(velkaro.MainWindow()));
}

TEST_F(ShellE2E, AboutBoxAndTheInfoBalloonAfterRestingOnTheIcon) {
    // The version file names this very version: no notice comes between the windows.
    const std::wstring updatePath = L"/version/" + velkaro::ProgramVersion();
    Set(L"Update", L"Url", Url(updatePath));
    Set(L"Formats", L"Format", L"1");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    const HWND main = velkaro.MainWindow();
    ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 5000));

    // The about box: its version and text, and the update request it makes again (the first
    // one is the start's own).
    ASSERT_TRUE(PumpUntil([&] { return ServerCount("closed", updatePath) == 1; }, 10000));
    ::SetForegroundWindow(main);
    ClickAt(MainButton(main, kRightColumn + kButtonPitch, kRow2Top));  // bInfo
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kInfoClass) != nullptr; }, 10000));
    EXPECT_TRUE(PumpUntil([&] { return ServerCount("request", updatePath) == 2; }, 10000));
    const HWND info = velkaro.Window(kInfoClass);
    EXPECT_EQ(TextOf(info), L"Info");
    std::vector<std::wstring> texts;
    for (HWND c = nullptr; (c = ::FindWindowExW(info, c, L"Static", nullptr));) texts.push_back(TextOf(c));
    EXPECT_THAT(texts, testing::Contains(velkaro::ProgramVersion()));
    Click(ButtonWithCaption(info, L"OK"));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(info); }, 10000));

    // Resting on the icon: the shell reports the pointer over the icon; the pointer stays on
    // one window. A pass shorter than 2.5 s brings nothing.
    Front rest(100, 100, 120, 80), elsewhere(400, 100, 120, 80);
    const HWND host = TrayHost(velkaro);
    ::SetCursorPos(160, 140);
    Pump(100);
    ::PostMessageW(host, WM_MOUSEMOVE, 2, WM_MOUSEMOVE);
    Pump(1000);
    ::SetCursorPos(460, 140);
    Pump(3000);
    EXPECT_EQ(velkaro.Window(kTooltipClass), nullptr);

    ::SetCursorPos(160, 140);
    Pump(100);
    const ULONGLONG start = ::GetTickCount64();
    ::PostMessageW(host, WM_MOUSEMOVE, 2, WM_MOUSEMOVE);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kTooltipClass) != nullptr; }, 6000));
    EXPECT_GE(::GetTickCount64() - start, 2400u);
    const HWND balloon = velkaro.Window(kTooltipClass);
    // Up above the work area's bottom, then down again by itself after its five seconds.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    ASSERT_TRUE(PumpUntil([&] {
        RECT r{};
        ::GetWindowRect(balloon, &r);
        return r.bottom == work.bottom;
    }, 5000));
    ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(balloon); }, 12000));

    // "Infos anzeigen" (the seventeenth item, below the greyed "Letzte Aufnahme anheften",
    // "Letzte Aufnahme drucken" and "Letzten Bereich aufnehmen" and the history's two items): it
    // stays until "X".
    TrayMenuItem(velkaro, 17);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kTooltipClass) != nullptr; }, 5000));
    const HWND staying = velkaro.Window(kTooltipClass);
    Pump(7000);
    ASSERT_TRUE(::IsWindowVisible(staying));
    RECT r{};
    ::GetWindowRect(staying, &r);
    EXPECT_EQ(r.bottom, work.bottom);
    ClickAt(TitleButton(staying, 1));
    EXPECT_TRUE(PumpUntil([&] { return !::IsWindow(staying); }, 10000));
}

}  // namespace

namespace {

// The text of the program's tooltip on screen, or empty.
std::wstring ShownTooltip(const Program& p) {
    for (HWND tip : p.Windows(TOOLTIPS_CLASSW)) {
        std::wstring text = TextOf(tip);
        if (!text.empty()) return text;
    }
    return L"";
}

// A static control of the dialog with this text, or null.
HWND StaticWithText(HWND dialog, const std::wstring& text) {
    for (HWND c = nullptr; (c = ::FindWindowExW(dialog, c, L"Static", nullptr));)
        if (TextOf(c) == text) return c;
    return nullptr;
}

std::wstring ListEntry(HWND list, int index) {
    wchar_t text[128] = L"";
    if (::SendMessageW(list, CB_GETLBTEXTLEN, index, 0) >= 128) return L"";
    ::SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

}  // namespace

// With no choice stored the program speaks the Windows display language (Wine's here is not
// German, so English); the choice "Deutsch" in the options is stored, changes nothing until the
// next start, and then gives the German texts of the main window and the options dialog.
TEST_F(ShellE2E, TextsFollowTheDisplayLanguageUntilTheOptionsChooseOne) {
    ASSERT_NE(PRIMARYLANGID(::GetUserDefaultUILanguage()), LANG_GERMAN) << "the case needs a display language other than German";
    ::RegDeleteKeyValueW(HKEY_CURRENT_USER, L"Software\\Velkaro\\Optionen", L"Sprache");
    using velkaro::Language;
    using velkaro::TextId;
    using velkaro::Tx;
    const POINT optionsButton{kRightColumn + kButtonSize / 2, kRow2Top + kButtonSize / 2};

    // Opens the options from the main window and checks its texts in `language`; `choose` >= 0
    // chooses that entry of "Sprache" and takes it with OK, else the dialog is cancelled.
    const auto checkStart = [&](const Program& velkaro, Language language, int shownChoice, int choose) {
        SCOPED_TRACE(language == Language::English ? "English" : "German");
        const HWND main = velkaro.MainWindow();
        ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(main) != FALSE; }, 10000));
        ::SetForegroundWindow(main);
        RECT r{};
        ::GetWindowRect(main, &r);
        const POINT over{r.left + optionsButton.x, r.top + optionsButton.y};
        // The main window: its buttons' tooltips.
        ASSERT_TRUE(uitest::MovePointerTo(over));
        EXPECT_TRUE(PumpUntil([&] { return ShownTooltip(velkaro) == Tx(TextId::MainOptions, language); }, 8000))
            << "tooltip: " << testing::PrintToString(ShownTooltip(velkaro));

        // The options dialog: page buttons, labels, OK and Abbrechen, the language list and its note.
        ClickAt(over);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kOptionsClass) != nullptr; }, 10000));
        const HWND d = velkaro.Window(kOptionsClass);
        Pump(300);
        EXPECT_EQ(TextOf(d), Tx(TextId::OptTitle, language));
        for (TextId page : {TextId::OptPageAusgabe, TextId::OptPageAufnahme, TextId::OptPageOptionen})
            EXPECT_NE(ButtonWithCaption(d, Tx(page, language)), nullptr) << Tx(page, language);
        EXPECT_NE(ButtonWithCaption(d, Tx(TextId::ButtonCancel, language)), nullptr);
        EXPECT_NE(StaticWithText(d, Tx(TextId::OptDateiname, language)), nullptr);
        EXPECT_NE(StaticWithText(d, Tx(TextId::OptSpracheHinweis, language)), nullptr);
        const HWND list = Item(d, velkaro::idSprache);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ListEntry(list, 0), Tx(TextId::OptSpracheAuto, language));
        EXPECT_EQ(ListEntry(list, 1), L"Deutsch");
        EXPECT_EQ(ListEntry(list, 2), L"English");
        EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), shownChoice);
        if (choose >= 0) {
            Click(ButtonWithCaption(d, Tx(TextId::OptPageOptionen, language)));
            ASSERT_TRUE(PumpUntil([&] { return ::IsWindowVisible(list) != FALSE; }, 3000));
            Choose(list, choose);
            EXPECT_EQ(::SendMessageW(list, CB_GETCURSEL, 0, 0), choose);
            Click(ButtonWithCaption(d, Tx(TextId::ButtonOk, language)));
        } else {
            Click(ButtonWithCaption(d, Tx(TextId::ButtonCancel, language)));
        }
        ASSERT_TRUE(PumpUntil([&] { return !::IsWindow(d); }, 10000));
    };

    {
        Program velkaro(WindowsPath(VELKARO_EXE), nullptr);  // the store's choice left alone: none
        ASSERT_TRUE(velkaro.ok());
        ASSERT_NO_FATAL_FAILURE(checkStart(velkaro, Language::English, 0, 1));
        EXPECT_EQ(Stored(L"Optionen", L"Sprache"), L"de");
        // Until the next start the program keeps its language.
        ASSERT_NO_FATAL_FAILURE(checkStart(velkaro, Language::English, 1, -1));
    }
    {
        Program velkaro(WindowsPath(VELKARO_EXE), nullptr);
        ASSERT_TRUE(velkaro.ok());
        ASSERT_NO_FATAL_FAILURE(checkStart(velkaro, Language::German, 1, -1));
    }
}
