// The main window under Wine: the mode group, the output toggles and when they reach the
// store, the orderly unload, the end of a session, the skin at another DPI, the saved position,
// and that creating canvases and buttons over and over leaks nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../../res/layout.h"
#include "app/frm_velkaro.h"
#include "app/mod_main.h"
#include "base/convert.h"
#include "base/messages.h"
#include "capture/controller.h"
#include "editor/frm_vorschau.h"
#include "shell/load_settings.h"
#include "accessibility_support.h"
#include "app_fixture.h"
#include "shell/skin.h"
#include "text/text.h"
#include "ui_support.h"
#include "win/failure.h"
#include "win/file_dialog.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {
namespace {

using ::testing::ElementsAre;

// Pumps until the input sent last has left the thread's queue, handled by its window.
void AwaitInput() {
    const ULONGLONG end = ::GetTickCount64() + 1000;
    win::PumpUntil([&] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0 || ::GetTickCount64() >= end; }, 5);
    EXPECT_EQ(HIWORD(::GetQueueStatus(QS_INPUT)), 0) << "input not handled";
}

// A real left click in the middle of a control: pointer, button down, button up, each handled
// before the next is sent.
void ClickCenter(HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::SetCursorPos((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    AwaitInput();
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in[0], sizeof(INPUT));
    AwaitInput();
    ::SendInput(1, &in[1], sizeof(INPUT));
    AwaitInput();
}

// The visible dialog boxes of this thread: message boxes and file dialogs.
std::vector<HWND> DialogBoxes() {
    std::vector<HWND> boxes;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND w, LPARAM found) -> BOOL {
            wchar_t name[16] = L"";
            ::GetClassNameW(w, name, 16);
            if (::IsWindowVisible(w) && std::wstring(name) == L"#32770")
                reinterpret_cast<std::vector<HWND>*>(found)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&boxes));
    return boxes;
}

// A message box's text, and a press on one of its buttons as a click on it makes.
std::wstring BoxText(HWND box) { return uitest::TextOf(::GetDlgItem(box, 0xFFFF)); }
void Press(HWND box, int button) {
    ::PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(::GetDlgItem(box, button)));
}

class MainWindowTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        win::OverrideScreenDpi(0);
    }
    void TearDown() override {
        form_.reset();
        win::OverrideScreenDpi(0);
        StoreTest::TearDown();
    }
    // Start steps 4 to 7 of the program, in process.
    FrmVelkaro& Start(bool show = true) {
        form_ = std::make_unique<FrmVelkaro>();
        EXPECT_TRUE(form_->Create());
        LoadSettings(MainWindowActions());
        form_->SyncButtons();
        form_->Form_Load();
        if (show) {
            ::SetWindowPos(form_->hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
            ::SetForegroundWindow(form_->hwnd());
            const ULONGLONG end = ::GetTickCount64() + 2000;
            win::PumpUntil([&] {
                return (::GetForegroundWindow() == form_->hwnd() && ::IsWindowVisible(form_->hwnd())) ||
                       ::GetTickCount64() >= end;
            }, 5);
            EXPECT_EQ(::GetForegroundWindow(), form_->hwnd());
        }
        return *form_;
    }
    std::unique_ptr<FrmVelkaro> form_;
};

TEST_F(MainWindowTest, SetCaptureModeSelectsOneButtonAndStoresTheNumber) {
    FrmVelkaro& f = Start(false);
    struct Case {
        int mode;
        const wchar_t* name;
        dcButton* pressed;
    } cases[] = {{1, L"Fenster", &f.bFenster}, {2, L"Bildschirm", &f.bBildschirm}, {3, L"Objekt", &f.bObjekt},
                 {4, L"Auswahl", &f.bAuswahl}, {5, L"Client", &f.bClient}};
    dcButton* group[] = {&f.bFenster, &f.bClient, &f.bBildschirm, &f.bObjekt, &f.bAuswahl};
    for (const Case& c : cases) {
        f.SetCaptureMode(c.mode);
        EXPECT_EQ(App().CaptureMode, c.name);
        EXPECT_EQ(GetSetting(L"CapMode", L"Mode"), std::to_wstring(c.mode));
        for (dcButton* b : group) EXPECT_EQ(b->Value(), b == c.pressed) << c.mode;
    }
    // Numbers outside 1 to 5 change nothing: state, buttons and store stay.
    for (int bad : {0, 6, -1, 32767}) {
        f.SetCaptureMode(bad);
        EXPECT_EQ(App().CaptureMode, L"Client");
        EXPECT_TRUE(f.bClient.Value());
        EXPECT_EQ(GetSetting(L"CapMode", L"Mode"), L"5");
    }
}

// A stored mode outside 1 to 5 would leave the capture without a mode while "Fenster" shows
// pressed; it starts in "Fenster", the mode the button shows.
TEST_F(MainWindowTest, StoredModeOutOfRangeStartsInTheModeThePressedButtonShows) {
    for (const wchar_t* stored : {L"0", L"6", L"-1", L"9"}) {
        SCOPED_TRACE(stored);
        form_.reset();
        SaveSetting(L"CapMode", L"Mode", stored);
        FrmVelkaro& f = Start(false);
        EXPECT_EQ(App().CaptureMode, L"Fenster");
        EXPECT_TRUE(f.bFenster.Value());
        EXPECT_FALSE(f.bClient.Value() || f.bBildschirm.Value() || f.bObjekt.Value() || f.bAuswahl.Value());
    }
}

TEST_F(MainWindowTest, ClickingModeButtonsWorksAsOneGroup) {
    FrmVelkaro& f = Start();
    ClickCenter(f.bAuswahl.hwnd());
    EXPECT_EQ(App().CaptureMode, L"Auswahl");
    EXPECT_TRUE(f.bAuswahl.Value());
    EXPECT_FALSE(f.bFenster.Value());
    // The pressed button stays pressed and stores its number again.
    SaveSetting(L"CapMode", L"Mode", L"");
    ClickCenter(f.bAuswahl.hwnd());
    EXPECT_TRUE(f.bAuswahl.Value());
    EXPECT_EQ(App().CaptureMode, L"Auswahl");
    EXPECT_EQ(GetSetting(L"CapMode", L"Mode"), L"4");
}

namespace {
void Tap(WORD vk) {
    INPUT in[2]{};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = vk;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, in, sizeof(INPUT));
    AwaitInput();
}
bool FocusReaches(HWND control) {
    const ULONGLONG end = ::GetTickCount64() + 2000;
    win::PumpUntil([&] { return ::GetFocus() == control || ::GetTickCount64() >= end; }, 5);
    return ::GetFocus() == control;
}
}  // namespace

// Tab goes through the buttons row by row; within the modes the arrow keys choose the mode, and
// Leertaste switches an output.
TEST_F(MainWindowTest, ButtonsAreReachedAndPressedFromTheKeyboard) {
    FrmVelkaro& f = Start();
    ::SetFocus(f.bFenster.hwnd());
    const std::vector<dcButton*> order = {&f.bClient, &f.bBildschirm, &f.bObjekt, &f.bAuswahl, &f.bMouse, &f.btnOpen,
                                          &f.btnExplorer, &f.bDatei, &f.bClipboard, &f.bWord, &f.btnEmail,
                                          &f.bAnwendung, &f.bVorschau, &f.btnOptions, &f.bInfo, &f.bClose, &f.bFenster};
    for (dcButton* b : order) {
        Tap(VK_TAB);
        EXPECT_TRUE(FocusReaches(b->hwnd())) << "expected " << testing::PrintToString(b->ToolTipText());
    }
    Tap(VK_RIGHT);
    EXPECT_TRUE(FocusReaches(f.bClient.hwnd()));
    EXPECT_EQ(App().CaptureMode, L"Client");
    EXPECT_TRUE(f.bClient.Value());
    EXPECT_FALSE(f.bFenster.Value());
    Tap(VK_LEFT);
    Tap(VK_LEFT);  // round to the group's end
    EXPECT_TRUE(FocusReaches(f.bAuswahl.hwnd()));
    EXPECT_EQ(App().CaptureMode, L"Auswahl");

    ::SetFocus(f.bClipboard.hwnd());
    const bool before = App().OutClipboard;
    Tap(VK_SPACE);
    EXPECT_NE(App().OutClipboard, before);
    EXPECT_NE(f.bClipboard.Value(), before);
}

// A screen reader hears every button by its tooltip, the modes as option buttons of which one is
// checked, the outputs as check buttons.
TEST_F(MainWindowTest, ScreenReadersHearEveryButtonOfTheMainWindow) {
    FrmVelkaro& f = Start();
    SetCaptureMode(3);
    f.bWord.SetValue(true);
    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(f.hwnd());
    const struct {
        dcButton* button;
        const wchar_t* name;
        long role;
        bool checked;
    } expected[] = {
        {&f.bFenster, L"Aktives Fenster aufnehmen", ROLE_SYSTEM_RADIOBUTTON, false},
        {&f.bObjekt, L"Objekte Aufnehmen", ROLE_SYSTEM_RADIOBUTTON, true},
        {&f.bMouse, L"Mauszeiger mit aufnehmen", ROLE_SYSTEM_CHECKBUTTON, false},
        {&f.bWord, L"Automatisch in Word einfügen", ROLE_SYSTEM_CHECKBUTTON, true},
        {&f.btnOptions, L"Einstellungen", ROLE_SYSTEM_PUSHBUTTON, false},
        {&f.bClose, L"In Info Bereich minimieren", ROLE_SYSTEM_PUSHBUTTON, false},
        {&f.btnTitleClose, L"Schließen", ROLE_SYSTEM_PUSHBUTTON, false},
    };
    for (const auto& e : expected) {
        const uitest::AccessibleControl* seen = uitest::Find(controls, e.button->hwnd());
        ASSERT_NE(seen, nullptr) << testing::PrintToString(std::wstring(e.name));
        EXPECT_EQ(seen->name, e.name);
        EXPECT_EQ(seen->role, e.role) << testing::PrintToString(std::wstring(e.name));
        EXPECT_EQ((seen->state & STATE_SYSTEM_CHECKED) != 0, e.checked) << testing::PrintToString(std::wstring(e.name));
    }
    // No visible control without a name.
    EXPECT_GE(controls.size(), 19u);
    for (const uitest::AccessibleControl& c : controls) EXPECT_FALSE(c.name.empty());
}

// In English every button is read, and its tooltip shown, with the English text.
TEST_F(MainWindowTest, ButtonsSpeakEnglishInTheEnglishProgram) {
    SetLanguage(Language::English);
    FrmVelkaro& f = Start();
    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(f.hwnd());
    const std::pair<dcButton*, const wchar_t*> expected[] = {
        {&f.bFenster, L"Capture the active window"},
        {&f.bClient, L"Capture the inside of the active window"},
        {&f.bBildschirm, L"Capture the whole screen"},
        {&f.bObjekt, L"Capture an object"},
        {&f.bAuswahl, L"Capture a rectangular selection"},
        {&f.bMouse, L"Include the mouse pointer"},
        {&f.btnOpen, L"Open picture file"},
        {&f.btnExplorer, L"Open output folder"},
        {&f.bDatei, L"Save as file automatically"},
        {&f.bClipboard, L"Copy to clipboard automatically"},
        {&f.bWord, L"Insert into Word automatically"},
        {&f.btnEmail, L"Send capture by e-mail"},
        {&f.bAnwendung, L"Open with default app automatically"},
        {&f.bVorschau, L"Show preview"},
        {&f.btnOptions, L"Settings"},
        {&f.bInfo, L"About Velkaro"},
        {&f.bClose, L"Minimize to notification area"},
        {&f.btnTitleClose, L"Close"},
        {&f.btnTitleMinimize, L"Minimize"},
        {&f.btnHelp, L"Open online help"},
    };
    for (const auto& [button, name] : expected) {
        const uitest::AccessibleControl* seen = uitest::Find(controls, button->hwnd());
        ASSERT_NE(seen, nullptr) << testing::PrintToString(std::wstring(name));
        EXPECT_EQ(seen->name, name);
    }
}

TEST_F(MainWindowTest, MouseButtonStoresAtOnceWordOnlyAtUnload) {
    FrmVelkaro& f = Start();
    EXPECT_FALSE(f.bMouse.Value());
    ClickCenter(f.bMouse.hwnd());
    EXPECT_TRUE(App().CaptureMouse);
    EXPECT_EQ(GetSetting(L"CapMode", L"MouseCap"), L"1");

    ClickCenter(f.bWord.hwnd());
    EXPECT_TRUE(App().OutWord);
    EXPECT_FALSE(Stored(L"Ausgabe", L"Word"));
    ClickCenter(f.bDatei.hwnd());  // on by default: now off
    EXPECT_FALSE(App().OutFile);

    f.Form_Unload();
    EXPECT_FALSE(f.IsAlive());
    EXPECT_EQ(GetSetting(L"Ausgabe", L"Word"), L"1");
    EXPECT_EQ(GetSetting(L"Ausgabe", L"File"), L"0");
}

TEST_F(MainWindowTest, UnloadStoresInOrderAndEveryStepRunsOnItsOwn) {
    FrmVelkaro& f = Start();
    ::SetWindowPos(f.hwnd(), nullptr, 123, 77, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    App().FileNumber = 42;
    App().OutPreview = false;
    App().PreviewHideOnDrag = true;
    App().OutEmail = true;
    const std::wstring temp = App().DataFolder + L"\\temp.jpg";
    std::ofstream(std::filesystem::path(temp)) << "x";
    ASSERT_TRUE(std::filesystem::exists(temp));

    // Another window of the program goes with the main window.
    win::Canvas other;
    other.Create({.visible = true});
    ASSERT_TRUE(other.IsAlive());

    bool iconRemoved = false;
    f.hooks.removeTrayIcon = [&] {
        iconRemoved = true;
        // The switches and the counter are stored before the icon goes.
        EXPECT_EQ(GetSetting(L"Formats", L"Number"), L"42");
        EXPECT_FALSE(std::filesystem::exists(temp));
        EXPECT_TRUE(other.IsAlive());  // other windows are unloaded after the icon
        throw std::runtime_error("the shell refused");  // a failing step: the later ones still run
    };
    // The swallowed failure still leaves its trace, once, naming the step and the exception.
    std::vector<std::wstring> reports;
    SetFailureSinkForTesting([&](const std::wstring& line) { reports.push_back(line); });
    EXPECT_NO_THROW(f.Form_Unload());
    SetFailureSinkForTesting(nullptr);
    EXPECT_THAT(reports, ElementsAre(L"Velkaro: Unload: tray icon: the shell refused"));
    EXPECT_TRUE(iconRemoved);
    EXPECT_FALSE(other.IsAlive());
    EXPECT_FALSE(f.IsAlive());
    EXPECT_EQ(GetSetting(L"WindowPos", L"Left"), SingleToText(123.0f * win::TwipsPerPixelX()));
    EXPECT_EQ(GetSetting(L"WindowPos", L"Top"), SingleToText(77.0f * win::TwipsPerPixelY()));
    EXPECT_EQ(GetSetting(L"Preview", L"Show"), L"0");
    EXPECT_EQ(GetSetting(L"Preview", L"Hide"), L"1");
    EXPECT_EQ(GetSetting(L"Ausgabe", L"Email"), L"1");
    EXPECT_EQ(GetSetting(L"Ausgabe", L"Clipboard"), L"0");
    EXPECT_EQ(GetSetting(L"Ausgabe", L"Anwendung"), L"0");
}

// The store refusing every write (a key name longer than the registry allows) and a missing
// "\temp.jpg" keep neither the icon nor the other windows from going.
TEST_F(MainWindowTest, UnloadWithRefusedWritesAndNoTempFileStillRemovesTheIcon) {
    FrmVelkaro& f = Start(false);
    ::DeleteFileW((App().DataFolder + L"\\temp.jpg").c_str());
    win::Canvas other;
    other.Create({.visible = false});
    SetSettingsRootForTesting(L"Software\\" + std::wstring(300, L'v'));
    ASSERT_FALSE(SaveSetting(L"Formats", L"Number", L"5")) << "the store must refuse for this test";
    bool iconRemoved = false;
    f.hooks.removeTrayIcon = [&] { iconRemoved = true; };
    f.Form_Unload();
    EXPECT_TRUE(iconRemoved);
    EXPECT_FALSE(other.IsAlive());
    EXPECT_FALSE(f.IsAlive());
    SetSettingsRootForTesting(root_);
    EXPECT_FALSE(Stored(L"Formats", L"Number"));
}

// The tips window opens at load only until it has been closed once.
TEST_F(MainWindowTest, TipsWindowOnFirstStartOnly) {
    for (const wchar_t* stored : {static_cast<const wchar_t*>(nullptr), L"0", L"1"}) {
        TearDown();
        SetUp();
        if (stored) SaveSetting(L"WindowPos", L"ShowWelcome", stored);
        form_ = std::make_unique<FrmVelkaro>();
        ASSERT_TRUE(form_->Create());
        int shown = 0;
        form_->hooks.showTips = [&] { ++shown; };
        LoadSettings(MainWindowActions());
        form_->Form_Load();
        EXPECT_EQ(shown, stored && std::wstring(stored) == L"1" ? 0 : 1) << (stored ? stored : L"absent");
    }
}

TEST_F(MainWindowTest, FailingCaptureStillClearsTheBusyFlag) {
    FrmVelkaro& f = Start(false);
    int runs = 0;
    f.CaptureAndDeliver = [&] {
        ++runs;
        EXPECT_TRUE(f.CaptureBusy());
        f.TriggerCapture();  // refused while busy
        throw std::runtime_error("capture failed");
    };
    EXPECT_THROW(f.TriggerCapture(), std::runtime_error);
    EXPECT_FALSE(f.CaptureBusy());
    EXPECT_EQ(runs, 1);
}

TEST_F(MainWindowTest, EndOfSessionStoresLikeUnload) {
    FrmVelkaro& f = Start(false);
    App().FileNumber = 7;
    App().OutClipboard = true;
    bool iconRemoved = false;
    f.hooks.removeTrayIcon = [&] { iconRemoved = true; };
    EXPECT_TRUE(::SendMessageW(f.hwnd(), WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
    EXPECT_FALSE(Stored(L"Formats", L"Number"));
    ::SendMessageW(f.hwnd(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(GetSetting(L"Formats", L"Number"), L"7");
    EXPECT_EQ(GetSetting(L"Ausgabe", L"Clipboard"), L"1");
    EXPECT_TRUE(Stored(L"WindowPos", L"Left"));
    EXPECT_TRUE(iconRemoved);
}

// Every way of ending the program closes the preview editor as its close box does. With unsaved
// changes its question comes first: "Abbrechen" keeps the program, the editor and the capture
// that waits for it; "Nein" ends the program with the editor's position and text settings stored
// and its files in the data folder gone. At the end of a session the system is told why the
// program holds it for as long as the question is up, and no longer.
TEST_F(MainWindowTest, EveryWayOfEndingRunsTheEditorsUnload) {
    struct Way {
        const char* name;
        std::function<bool(HWND)> end;  // false: the program refused to end
    } ways[] = {
        {"closing the main window", [](HWND main) { ::SendMessageW(main, WM_CLOSE, 0, 0); return true; }},
        {"Beenden", [](HWND) { UnloadMainWindow(); return true; }},
        {"end of the session",
         [](HWND main) {
             if (!::SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) return false;
             ::SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
             return true;
         }},
    };
    std::vector<std::wstring> blocks;  // what the system was told, in order
    std::vector<std::wstring> questions;
    int answer = IDCANCEL;
    SetSessionBlockForTesting([&](HWND, const wchar_t* reason) {
        blocks.push_back(reason ? L"held: " + std::wstring(reason) : L"released");
    });
    SetMessageSink([&](const std::wstring& text, UINT, const std::wstring&) {
        questions.push_back(text + (blocks.empty() || blocks.back() == L"released" ? L"" : L" (session held)"));
        return answer;
    });
    const std::vector<std::wstring> kHeldThenReleased = {L"held: Die Vorschau enthält ungespeicherte Änderungen.",
                                                          L"released"};
    const long userHandles = win::LiveHandles(win::HandleKind::User), gdiHandles = win::LiveHandles(win::HandleKind::Gdi);
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ++n;
        FrmVelkaro& f = Start(false);
        ConnectEditorToProgramEnd(f);
        const HWND main = f.hwnd();
        const std::wstring dragged = App().DataFolder + L"\\Image.jpg";
        std::ofstream(std::filesystem::path(dragged)) << "x";
        win::Canvas source;
        ASSERT_TRUE(source.Create({.width = 64, .height = 48}));
        FrmVorschau& editor = Vorschau();
        editor.Set_Picture(source.GetImage());
        editor.ShowEditor();
        ::SetWindowPos(editor.hwnd(), nullptr, 100 + 10 * n, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        editor.SetForeColor(RGB(10, 20, n));
        editor.picPaint().Line(5, 5, 40, 40, RGB(0, 0, 255));
        editor.SetImageBuffer();
        bool runAnswered = false;  // a capture run waiting for the editor
        editor.AnswerTo([&](std::optional<win::Picture>) { runAnswered = true; });
        blocks.clear();
        questions.clear();

        answer = IDCANCEL;
        const bool endedOnCancel = way.end(main);
        const bool session = std::string(way.name) == "end of the session";
        EXPECT_EQ(endedOnCancel, !session) << "the session end is refused while the editor stays";
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_EQ(questions[0], session ? L"Änderungen speichern? (session held)" : L"Änderungen speichern?");
        EXPECT_TRUE(::IsWindow(main));
        ASSERT_EQ(VorschauIfLoaded(), &editor);
        EXPECT_TRUE(editor.Modified());
        EXPECT_FALSE(runAnswered) << "the capture still waits for the editor";
        EXPECT_EQ(blocks, session ? kHeldThenReleased : std::vector<std::wstring>{});

        blocks.clear();
        questions.clear();
        answer = IDNO;
        EXPECT_TRUE(way.end(main));
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_FALSE(::IsWindow(main));
        EXPECT_EQ(VorschauIfLoaded(), nullptr);
        EXPECT_TRUE(runAnswered);
        EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewLeft"), std::to_wstring(win::PixelsToTwipsX(100 + 10 * n)));
        EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewTop"), std::to_wstring(win::PixelsToTwipsY(90)));
        EXPECT_EQ(GetSetting(L"Preview", L"ForeColor"), std::to_wstring(static_cast<long>(RGB(10, 20, n))));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dragged)));
        EXPECT_EQ(blocks, session ? kHeldThenReleased : std::vector<std::wstring>{});
        form_.reset();
    }
    SetMessageSink(nullptr);
    SetSessionBlockForTesting(nullptr);
    // The closed editors are released from the message loop; then nothing of them is left.
    const ULONGLONG deadline = ::GetTickCount64() + 5000;
    win::PumpUntil([&] {
        return win::LiveHandles(win::HandleKind::User) <= userHandles || ::GetTickCount64() >= deadline;
    }, 10);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), userHandles);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdiHandles);
}

// The window takes the size and outline of the skin drawn for its DPI (480 x 148 scaled by the
// DPI), and its buttons the pictures drawn for it.
// While the editor's own question is up (its close box was clicked), no way of ending the program
// asks again: the end is refused and the question comes to the front; at the end of a session
// the system is told why for as long as the question stays. "Nein" then closes the editor alone,
// its place stored where it stood. The hand that answers works from the question's own loop.
TEST_F(MainWindowTest, NoWayOfEndingAsksAgainWhileTheEditorsQuestionIsUp) {
    struct Way {
        const char* name;
        std::function<bool(HWND)> end;  // true: the program ended
    } ways[] = {
        {"closing the main window", [](HWND main) { ::SendMessageW(main, WM_CLOSE, 0, 0); return !::IsWindow(main); }},
        {"Beenden", [](HWND main) { UnloadMainWindow(); return !::IsWindow(main); }},
        {"end of the session",
         [](HWND main) {
             if (!::SendMessageW(main, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF)) return false;
             ::SendMessageW(main, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
             return true;
         }},
    };
    std::vector<std::wstring> blocks;
    SetSessionBlockForTesting([&](HWND, const wchar_t* reason) {
        blocks.push_back(reason ? L"held: " + std::wstring(reason) : L"released");
    });
    const std::wstring held = L"held: Die Vorschau enthält ungespeicherte Änderungen.";
    int n = 0;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ++n;
        FrmVelkaro& f = Start(true);
        ConnectEditorToProgramEnd(f);
        const HWND main = f.hwnd();
        win::Canvas source;
        ASSERT_TRUE(source.Create({.width = 64, .height = 48}));
        FrmVorschau& editor = Vorschau();
        editor.Set_Picture(source.GetImage());
        editor.ShowEditor();
        ::SetWindowPos(editor.hwnd(), nullptr, 100 + 10 * n, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        editor.picPaint().Line(5, 5, 40, 40, RGB(0, 0, 255));
        editor.SetImageBuffer();
        blocks.clear();

        struct Seen {
            HWND question = nullptr;
            std::wstring text;
            bool mainInFront = false, ended = false, questionInFront = false, secondQuestion = false;
            size_t boxes = 0;
            std::vector<std::wstring> blocks;
        } seen;
        bool busy = false, done = false;
        win::Timer hand([&] {
            const std::vector<HWND> boxes = DialogBoxes();
            if (busy) {
                // A second question, opened by the way of ending: answered "Nein".
                for (HWND box : boxes)
                    if (box != seen.question) {
                        seen.secondQuestion = true;
                        Press(box, IDNO);
                    }
                return;
            }
            if (done) {
                for (HWND box : boxes) Press(box, IDNO);
                return;
            }
            if (boxes.size() != 1) return;
            busy = true;
            seen.question = boxes[0];
            seen.text = BoxText(seen.question);
            // The user is at the main window when the program is asked to end.
            ::SetForegroundWindow(main);
            seen.mainInFront = ::GetForegroundWindow() == main;
            seen.ended = way.end(main);
            seen.boxes = DialogBoxes().size();
            seen.questionInFront = ::GetForegroundWindow() == seen.question;
            seen.blocks = blocks;
            busy = false;
            done = true;
            Press(seen.question, IDNO);
        });
        hand.Start(50);
        ::SendMessageW(editor.hwnd(), WM_CLOSE, 0, 0);  // the editor's close box
        hand.Stop();

        EXPECT_EQ(seen.text, L"Änderungen speichern?");
        EXPECT_TRUE(seen.mainInFront);
        EXPECT_FALSE(seen.ended);
        EXPECT_FALSE(seen.secondQuestion);
        EXPECT_EQ(seen.boxes, 1u);
        EXPECT_TRUE(seen.questionInFront);
        const bool session = std::string(way.name) == "end of the session";
        EXPECT_EQ(seen.blocks, session ? std::vector<std::wstring>{held} : std::vector<std::wstring>{});

        // "Nein": the editor closes at its place, the program runs on and holds the session no longer.
        EXPECT_EQ(VorschauIfLoaded(), nullptr);
        EXPECT_TRUE(::IsWindow(main));
        EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewLeft"), std::to_wstring(win::PixelsToTwipsX(100 + 10 * n)));
        EXPECT_EQ(GetSetting(L"WindowPos", L"PreviewTop"), std::to_wstring(win::PixelsToTwipsY(90)));
        if (session) {
            win::PumpUntil([&] { return !blocks.empty() && blocks.back() == L"released"; }, 10);
            EXPECT_EQ(blocks, (std::vector<std::wstring>{held, L"released"}));
        }
        form_.reset();
    }
    SetSessionBlockForTesting(nullptr);
}

// A setup that replaces the program asks it to end with a WM_CLOSE of its own, naming its
// process. The editor's question comes first: answered while the setup still waits, the program
// ends; answered after the setup has given up, the editor alone closes and the program runs on.
// A request whose setup has gone before it arrived does nothing at all.
TEST_F(MainWindowTest, ASetupsRequestToEndHoldsOnlyWhileTheSetupWaits) {
    struct Case {
        const char* name;
        bool goneBeforeRequest, goneWhileAsked, ends;
    } cases[] = {
        {"answered while the setup waits", false, false, true},
        {"answered after the setup gave up", false, true, false},
        {"the setup gone before its request came", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A process in the setup's place, which ends when the setup gives up.
        wchar_t system[MAX_PATH] = L"";
        ::GetSystemDirectoryW(system, MAX_PATH);
        std::wstring command = std::wstring(system) + L"\\cmd.exe";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(::CreateProcessW(command.c_str(), command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                     nullptr, &si, &pi));
        win::Handle setup(pi.hProcess), thread(pi.hThread);
        const auto giveUp = [&] {
            ::TerminateProcess(setup.get(), 2);
            ::WaitForSingleObject(setup.get(), 5000);
        };

        FrmVelkaro& f = Start(false);
        ConnectEditorToProgramEnd(f);
        const HWND main = f.hwnd();
        win::Canvas source;
        ASSERT_TRUE(source.Create({.width = 64, .height = 48}));
        FrmVorschau& editor = Vorschau();
        editor.Set_Picture(source.GetImage());
        editor.ShowEditor();
        editor.picPaint().Line(5, 5, 40, 40, RGB(0, 0, 255));
        editor.SetImageBuffer();
        std::vector<std::wstring> questions;
        SetMessageSink([&](const std::wstring& text, UINT, const std::wstring&) {
            questions.push_back(text);
            if (c.goneWhileAsked) giveUp();
            return IDNO;
        });
        if (c.goneBeforeRequest) giveUp();

        ::SendMessageW(main, WM_CLOSE, FrmVelkaro::kCloseForSetup, static_cast<LPARAM>(pi.dwProcessId));
        EXPECT_EQ(questions, c.goneBeforeRequest ? std::vector<std::wstring>{}
                                                 : std::vector<std::wstring>{L"Änderungen speichern?"});
        EXPECT_EQ(::IsWindow(main) != FALSE, !c.ends);
        EXPECT_EQ(VorschauIfLoaded() != nullptr, c.goneBeforeRequest);

        if (FrmVorschau* open = VorschauIfLoaded()) open->Unload();  // answered "Nein"
        SetMessageSink(nullptr);
        ::TerminateProcess(setup.get(), 0);
        form_.reset();
    }
}

// A capture that arrives while the editor holds a picture of its own (opened from "Bild Datei
// öffnen", so without OK): unsaved edits are asked about first. "Abbrechen" keeps them and the
// capture writes nothing; "Nein" drops them, "Ja" saves them as the Save button would; then, as
// with an unchanged picture, the capture is on the canvas with OK, and OK delivers it.
TEST_F(MainWindowTest, ACaptureAsksBeforeItReplacesTheEditorsPictureAndComesWithOk) {
    const std::wstring out = std::filesystem::temp_directory_path().wstring() + L"\\velkaro_capture_into_editor";
    const std::wstring saved = out + L"\\Bearbeitet.jpg";
    struct Case {
        const char* name;
        bool edited;
        int answer;  // to "Änderungen speichern?"
        bool takes;  // the editor takes the capture
    } cases[] = {
        {"unchanged picture", false, 0, true},
        {"Abbrechen", true, IDCANCEL, false},
        {"Nein", true, IDNO, true},
        {"Ja", true, IDYES, true},
    };
    SetSoundPlayerForTesting([] {});
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& dialog) {
        dialog.fileName = saved;
        dialog.filterIndex = 1;
        return true;
    });
    const int screenWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), screenHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(out);
        std::filesystem::create_directories(out);
        FrmVelkaro& f = Start(false);
        f.CaptureAndDeliver = [] { CaptureAndDeliver(); };
        SetCaptureWindows({.showPreview = ShowCaptureInEditor, .mainWindow = [&f] { return f.hwnd(); }});
        AppState& a = App();
        a.CaptureMode = kModeBildschirm;
        a.OutPreview = a.OutFile = true;
        a.OutWord = a.OutClipboard = a.OutEmail = a.OutApplication = false;
        a.AskFileName = false;
        a.FileFormat = L"JPG";
        a.OutputFolder = out;

        // The editor as "Bild Datei öffnen" leaves it once a picture was opened.
        win::Canvas source;
        ASSERT_TRUE(source.Create({.width = 64, .height = 48}));
        FrmVorschau& editor = Vorschau();
        editor.HideOkButton();
        editor.Set_Picture(source.GetImage());
        editor.ShowEditor();
        if (c.edited) {
            editor.picPaint().Line(5, 5, 40, 40, RGB(0, 0, 255));
            editor.SetImageBuffer();
        }
        const long ownWidth = editor.CanvasOuterWidth();

        // The user's hand: answers the question, then presses OK once the capture is shown.
        std::wstring question;
        bool okShown = false, okPressed = false;
        win::Timer hand([&] {
            if (const std::vector<HWND> boxes = DialogBoxes(); !boxes.empty()) {
                if (question.empty()) {
                    question = BoxText(boxes[0]);
                    Press(boxes[0], c.answer);
                }
                return;
            }
            FrmVorschau* shown = VorschauIfLoaded();
            if (okPressed || !shown || shown->CanvasOuterWidth() == ownWidth) return;
            okPressed = true;
            okShown = ::IsWindowVisible(shown->btnOK.hwnd());
            if (okShown) ClickCenter(shown->btnOK.hwnd());
            else shown->Unload();  // nothing else ends the run
        });
        hand.Start(50);
        f.TriggerCapture();
        hand.Stop();

        EXPECT_EQ(question, c.edited ? L"Änderungen speichern?" : L"");
        EXPECT_EQ(okShown, c.takes);
        std::vector<std::wstring> written;  // by the capture run
        for (const auto& entry : std::filesystem::directory_iterator(out))
            if (entry.path().wstring() != saved) written.push_back(entry.path().wstring());
        if (c.takes) {
            EXPECT_EQ(VorschauIfLoaded(), nullptr);
            EXPECT_EQ(written.size(), 1u);
            const win::Picture delivered = win::Picture::Load(written.empty() ? L"" : written[0]);
            EXPECT_EQ(delivered.Width(), screenWidth);
            EXPECT_EQ(delivered.Height(), screenHeight);
        } else {
            // Nothing written, and the editor as it was: the edits, the size, no OK.
            EXPECT_TRUE(written.empty());
            ASSERT_EQ(VorschauIfLoaded(), &editor);
            EXPECT_TRUE(editor.Modified());
            EXPECT_EQ(editor.CanvasOuterWidth(), ownWidth);
            EXPECT_FALSE(::IsWindowVisible(editor.btnOK.hwnd()));
            SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });
            editor.Unload();
            SetMessageSink(nullptr);
        }
        if (c.answer == IDYES) {
            // "Ja" saved the edited picture, not the capture.
            const win::Picture edited = win::Picture::Load(saved);
            EXPECT_EQ(edited.Width(), 64);
            EXPECT_EQ(edited.Height(), 48);
        }
        form_.reset();
        SetCaptureWindows({});
    }
    win::SetFileDialogForTesting(nullptr);
    SetSoundPlayerForTesting(nullptr);
    std::filesystem::remove_all(out);
}

TEST_F(MainWindowTest, SkinFollowsTheScreenDpi) {
    struct Case {
        int dpi;
        int width, height;
        int picture;  // side of a button picture
        const char* percent;  // of the drawn set, as the generator names its files
    } cases[] = {{96, kSkinWidth, kSkinHeight, 24, "100"},
                 {120, 600, 185, 30, "125"},
                 {144, 720, 222, 36, "150"},
                 {192, 960, 296, 48, "200"}};
    // The pixels of a canvas's retained image, each as 0x00RRGGBB.
    auto RgbOf = [](const win::Canvas& c) {
        std::vector<uint32_t> rgb(c.Bits(), c.Bits() + c.PixelWidth() * c.PixelHeight());
        for (uint32_t& p : rgb) p &= 0xFFFFFF;
        return rgb;
    };
    // The generator's file of a picture.
    auto artFile = [&](const std::string& name) {
        std::wstring path = L"Z:";
        for (char ch : std::string(VELKARO_ART_DIR) + "/" + name) path += ch == '/' ? L'\\' : static_cast<wchar_t>(ch);
        win::Canvas c;
        c.Create({});
        c.SetAutoSize(true);
        c.SetPicture(win::Picture::Load(path));
        return RgbOf(c);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dpi);
        win::OverrideScreenDpi(c.dpi);
        FrmVelkaro& f = Start(false);
        EXPECT_EQ(f.Dpi(), c.dpi);
        EXPECT_EQ(f.Skin(), &f.picMainSkin);
        EXPECT_EQ(f.Skin()->PixelWidth(), c.width);
        // At 96 DPI the skin is the one the window always had; at every DPI it is the drawn
        // set of that scale, pixel for pixel.
        const win::Canvas& skin = *f.Skin();
        EXPECT_EQ(RgbOf(skin), artFile(std::string("skin_main_") + c.percent + ".png"));
        for (const dcButton* b : {&f.bFenster, &f.bVorschau, &f.bClose}) {
            EXPECT_EQ(b->PictureNormal().Width(), c.picture);
            EXPECT_EQ(b->PictureNormal().Height(), c.picture);
        }
        const RECT r = f.WindowRect();
        EXPECT_EQ(r.right - r.left, c.width);
        EXPECT_EQ(r.bottom - r.top, c.height);
        win::Region expected = SkinRegion(*f.Skin());
        win::Region actual(::CreateRectRgn(0, 0, 0, 0));
        ASSERT_NE(::GetWindowRgn(f.hwnd(), actual.get()), ERROR);
        EXPECT_TRUE(::EqualRgn(expected.get(), actual.get()));
        // The rounded corner is outside, the middle of the edge inside.
        EXPECT_FALSE(::PtInRegion(actual.get(), 0, 0));
        EXPECT_TRUE(::PtInRegion(actual.get(), c.width / 2, 0));
        EXPECT_TRUE(::PtInRegion(actual.get(), c.width / 2, c.height / 2));
        // Buttons scale with the skin.
        const RECT b = f.bFenster.WindowRect();
        EXPECT_EQ(b.right - b.left, static_cast<LONG>(std::lround(kButtonSize * c.width / double(kSkinWidth))));
        form_.reset();
    }
}

TEST_F(MainWindowTest, StoredPositionOnNoMonitorOrNotANumberFallsBackToTheCentre) {
    const int cx = ::GetSystemMetrics(SM_CXSCREEN) / 2, cy = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    struct Case {
        const wchar_t* left;
        const wchar_t* top;
        int x, y;
    } cases[] = {
        {nullptr, nullptr, cx, cy},
        {L"1500", L"3000", 100, 200},
        {L"abc", L"", cx, cy},
        {L"-999999", L"300", cx, cy},
        {L"99999999", L"99999999", cx, cy},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        if (c.left) SaveSetting(L"WindowPos", L"Left", c.left);
        if (c.top) SaveSetting(L"WindowPos", L"Top", c.top);
        FrmVelkaro& f = Start(false);
        const RECT r = f.WindowRect();
        EXPECT_EQ(r.left, c.x) << (c.left ? c.left : L"-");
        EXPECT_EQ(r.top, c.y);
    }
}

TEST(WinLayerLeaks, ThousandCanvasesAndButtonsLeaveNoHandle) {
    win::Canvas parent;
    parent.Create({.width = 200, .height = 100, .visible = true});
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    const DWORD gdiSys = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD userSys = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 1000; ++i) {
        win::Canvas c;
        c.Create({.parent = parent.hwnd(), .width = 40, .height = 30, .visible = true});
        c.SetScaleMode(win::kScalePixels);
        c.SetFont({.name = L"Arial", .size = 10, .bold = true});
        c.Line(0, 0, 39, 29);
        c.Circle(20, 15, 8);
        c.Print(L"ä");
        c.SetPicture(c.GetImage());
        dcButton b;
        b.Create({.parent = parent.hwnd(), .width = 40, .height = 40, .caption = L"&Ok", .checkBox = true,
                  .toolTip = L"Tipp"});
        b.SetPictureNormal(c.GetImage());
        b.SetValue(true);
        b.Refresh();
        if (i % 100 == 0) win::DoEvents();
    }
    win::DoEvents();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
    // Real Windows also counts for itself (Wine answers 0).
    if (gdiSys) {
        EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdiSys + 5);
    }
    if (userSys) {
        EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), userSys + 5);
    }
}

}  // namespace
}  // namespace velkaro
