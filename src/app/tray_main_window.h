// The shell parts the main window carries: the keyboard watcher, the notification-area icon
// and the menu form, hooked to the main window's timers, load and unload steps, right-button
// menus and toggle buttons. Created right after the main window, before its load steps.
#pragma once

#include "app/frm_velkaro.h"
#include "shell/keyboard.h"
#include "shell/menu.h"
#include "shell/tray.h"
#include "win/handles.h"

namespace velkaro {

class MainWindowShell {
public:
    // `actions` are the main window's, for the watcher, the icon, the menus and the splash.
    MainWindowShell(FrmVelkaro& form, const ProgramActions& actions);
    ~MainWindowShell();
    MainWindowShell(const MainWindowShell&) = delete;
    MainWindowShell& operator=(const MainWindowShell&) = delete;

    KeyboardWatcher keyboard;
    TrayIcon tray;

private:
    FrmVelkaro& form_;
    win::Icon smallIcon_;
};

}  // namespace velkaro
