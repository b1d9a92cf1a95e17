// The icon and the menus hooked to the real main window: its mode group, toggle buttons,
// showing and unloading.
#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <vector>

#include "app/frm_velkaro.h"
#include "app/tray_main_window.h"
#include "app/mod_main.h"
#include "shell/shell_fixture.h"

namespace {

using namespace velkaro;

// Returns the check state of a popExit item looked up by command id, not by position, and reports
// false when the lookup fails.
bool Checked(UINT id) {
    MENUITEMINFOW info{.cbSize = sizeof info, .fMask = MIIM_STATE};
    return ::GetMenuItemInfoW(frmMenu().popExit(), id, FALSE, &info) && (info.fState & MFS_CHECKED);
}

// Presses keys once the tracked menu is up, and records the checks it was shown with.
struct Driver {
    // The key presses typed once the menu appears.
    static inline std::vector<WORD> keys;
    // Items found checked at the moment the menu was first seen, before any key could change them.
    static inline std::vector<UINT> checkedWhenShown;
    static inline int ticks = 0;
    static inline bool sent = false;
    // Timer callback that runs inside the menu loop; it does nothing until
    // shelltest::MenuShownFirstTime reports the menu, given the tick counter, a limit of 60 and
    // the sent flag, and records the checks before typing so they show the menu's initial state.
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        if (!shelltest::MenuShownFirstTime(id, ticks, 60, sent)) return;
        for (UINT item : {mnu_Fenster, mnu_Client, mnu_Bildschirm, mnu_Objekt, mnu_Auswahl, mnu_MouseCap, mnu_Word,
                          mnu_Clipboard, mnu_Datei, mnu_Email, mnu_Anwendung, mnu_Vorschau})
            if (Checked(item)) checkedWhenShown.push_back(item);
        shelltest::TypeKeys(keys);
    }
};

class MainWindowShellTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        ASSERT_TRUE(form.Create());
        shell = std::make_unique<MainWindowShell>(form, MainWindowActions());
        // The tray icon creates the host window, so host can only be read after this call.
        form.hooks.addTrayIcon();  // load step 5
        host = shell->tray.Data().hWnd;
        ASSERT_TRUE(::IsWindow(host));
    }
    void TearDown() override {
        shell.reset();
        frmMenu().Unload();
        ShellTest::TearDown();
    }
    FrmVelkaro form;
    std::unique_ptr<MainWindowShell> shell;
    HWND host = nullptr;
};

TEST_F(MainWindowShellTest, RightClickOnTheIconAndChoosingObjekte) {
    // Mode 1 together with OutFile and OutPreview gives the three checks expected below: Fenster,
    // Datei and Vorschau.
    SetCaptureMode(1);
    App().OutFile = App().OutPreview = true;
    form.Show();
    ::SetForegroundWindow(form.hwnd());
    shelltest::PumpFor(100);

    // Down to "Aufnahme" (the eighth item that is not a separator), into it, down to "Objekte aufnehmen".
    Driver::keys = std::vector<WORD>(8, VK_DOWN);
    Driver::keys.insert(Driver::keys.end(), {VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN});
    // The send below blocks while the menu is tracked, so the timer must exist before it and its
    // ticks arrive from inside the menu loop.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, Driver::Tick);
    ::SendMessageW(host, 512, 2, WM_RBUTTONUP);  // the shell's callback
    ::KillTimer(nullptr, timer);

    // sent stays false if the menu was never seen, and then the later checks would mean nothing.
    ASSERT_TRUE(Driver::sent) << "no menu seen";
    EXPECT_EQ(Driver::checkedWhenShown, (std::vector<UINT>{mnu_Fenster, mnu_Datei, mnu_Vorschau}));
    EXPECT_EQ(App().CaptureMode, L"Objekt");
    // The chosen Objekt mode is stored as 3.
    EXPECT_EQ(Stored(L"CapMode", L"Mode"), L"3");
    EXPECT_TRUE(form.bObjekt.Value());
    for (dcButton* other : {&form.bFenster, &form.bClient, &form.bBildschirm, &form.bAuswahl})
        EXPECT_FALSE(other->Value());
    for (UINT item : {mnu_Fenster, mnu_Client, mnu_Bildschirm, mnu_Auswahl}) EXPECT_FALSE(Checked(item));
    EXPECT_TRUE(Checked(mnu_Objekt));
}

TEST_F(MainWindowShellTest, MenuSwitchesMoveTheButtons) {
    frmMenu().Invoke(mnu_MouseCap);
    EXPECT_TRUE(App().CaptureMouse);
    EXPECT_TRUE(form.bMouse.Value());
    EXPECT_EQ(Stored(L"CapMode", L"MouseCap"), L"<none>");
    frmMenu().Invoke(mnu_Email);
    EXPECT_TRUE(form.btnEmail.Value());
    // A second invoke turns the button off again, so the item toggles rather than sets.
    frmMenu().Invoke(mnu_Email);
    EXPECT_FALSE(form.btnEmail.Value());
}

TEST_F(MainWindowShellTest, DoubleClickOnTheIconShowsTheHiddenWindow) {
    form.Hide();
    ASSERT_FALSE(::IsWindowVisible(form.hwnd()));
    ::SendMessageW(host, 512, 2, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(::IsWindowVisible(form.hwnd()));
}

TEST_F(MainWindowShellTest, BeendenUnloadsTheMainWindowAndRemovesTheIcon) {
    App().OutWord = true;
    // A copy is taken because TrayIconData() returns null after the unload, and modifying an icon
    // that has been removed fails.
    NOTIFYICONDATAW icon = *TrayIconData();
    frmMenu().Invoke(mnubeenden);
    EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &icon)) << "the icon is gone from the notification area";
    EXPECT_FALSE(::IsWindow(form.hwnd()));
    EXPECT_FALSE(::IsWindow(host));
    EXPECT_EQ(TrayIconData(), nullptr);
    EXPECT_FALSE(frmMenu().Loaded());
    // OutWord was set before Beenden, so a stored 1 shows that the unload wrote the switches.
    EXPECT_EQ(Stored(L"Ausgabe", L"Word"), L"1") << "the unload stored the switches";
}

}  // namespace
