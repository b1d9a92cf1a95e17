// Connects the keyboard watcher, the icon and the menus to the main window. The main window
// only knows its hooks; everything shell-specific is wired here, in one place.
#include "app/tray_main_window.h"

#include "../../res/resource.h"
#include "shell/frm_options.h"
#include "shell/frm_start.h"
#include "shell/frm_tooltip.h"

namespace velkaro {

namespace {
// Maps a MainButton to the form's toggle button. bVorschau and any value outside the listed cases
// reach the final return, so every call yields a reference to an existing button.
dcButton& ButtonOf(FrmVelkaro& form, MainButton button) {
    switch (button) {
    case MainButton::bMouse: return form.bMouse;
    case MainButton::bWord: return form.bWord;
    case MainButton::bClipboard: return form.bClipboard;
    case MainButton::bDatei: return form.bDatei;
    case MainButton::btnEmail: return form.btnEmail;
    case MainButton::bAnwendung: return form.bAnwendung;
    case MainButton::bVorschau: break;
    }
    return form.bVorschau;
}
}  // namespace

// The keyboard watcher and the tray icon get their actions before the body runs. form_ is kept so
// the destructor can clear the same hooks later. smallIcon_ stays empty when LoadImageW fails, and
// addTrayIcon then falls back to the stock application icon.
MainWindowShell::MainWindowShell(FrmVelkaro& form, const ProgramActions& actions)
    : keyboard(KeyboardActionsFor(actions)), tray(form.tBalloon, TrayHooksFor(actions)), form_(form) {
    // The notification area shows small icons; the program's icon at that size.
    smallIcon_.reset(static_cast<HICON>(::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO), IMAGE_ICON,
                                                     ::GetSystemMetrics(SM_CXSMICON),
                                                     ::GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));

    // These hooks capture `this`, so they must be cleared before this object is destroyed; the
    // destructor does that.
    auto& h = form.hooks;
    h.keyboardTick = [this] { keyboard.Tick(); };
    h.keyPressed = [this](const win::KeyPress& press) { keyboard.KeyPressed(press); };
    h.trayHoverTick = [this] { tray.tMousePos_Timer(); };
    h.balloonTick = [this] { tray.tBalloon_Timer(); };
    h.addTrayIcon = [this] {
        tray.Add(smallIcon_ ? smallIcon_.get() : ::LoadIconW(nullptr, IDI_APPLICATION));
    };
    h.removeTrayIcon = [this] { tray.Remove(); };
    h.showFormatMenu = [] { frmMenu().ShowFormatMenu(); };
    h.showOptionsMenu = [] { frmMenu().ShowOptionsMenu(); };
    h.showOptions = [] { ShowOptionsDialog(); };
    // checkUpdate and showMainWindow are copied into the lambdas, so these hooks do not depend on
    // `actions` outliving the constructor.
    h.showAbout = [check = actions.checkUpdate] { ShowAboutBox(check); };
    h.showInfoBalloon = [] { ShowInfoBalloon(BalloonTrigger::HideMainWindow); };
    h.showTips = [] { ShowWelcome(); };
    h.showSplash = [show = actions.showMainWindow] { ShowSplash(show); };
    // MenuHooksFor replaces the whole menu hook set. setButtonValue is assigned after it because
    // the assignment of the whole set would otherwise overwrite it.
    frmMenu().hooks = MenuHooksFor(actions);
    frmMenu().hooks.setButtonValue = [this](MainButton button, bool value) { ButtonOf(form_, button).SetValue(value); };
}

// Clears every hook that captured `this`, including the menu's setButtonValue, so none of them
// keeps pointing at this object once it is gone. The tray icon is then removed from the
// notification area.
MainWindowShell::~MainWindowShell() {
    auto& h = form_.hooks;
    h.keyboardTick = h.trayHoverTick = h.balloonTick = h.addTrayIcon = h.removeTrayIcon = nullptr;
    h.keyPressed = nullptr;
    h.showFormatMenu = h.showOptionsMenu = nullptr;
    h.showOptions = h.showAbout = h.showInfoBalloon = h.showTips = h.showSplash = nullptr;
    frmMenu().hooks.setButtonValue = nullptr;
    tray.Remove();
}

}  // namespace velkaro
