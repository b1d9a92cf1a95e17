// What the main window offers the windows of the shell: choosing the mode, starting a capture,
// opening a picture of the history, showing and unloading the main window, the update check.
// The composition root (app/mod_main.cpp) builds it when it builds the program and hands it to
// the keyboard watcher, the icon, the menus, the splash, the about box and the settings load;
// nothing here knows the main window.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace velkaro {

struct ProgramActions {
    // Selects capture mode 1 to 5 (1 Fenster, 2 Bildschirm, 3 Objekt, 4 Auswahl, 5 Client);
    // other numbers change nothing.
    std::function<void(int mode)> setCaptureMode{};
    // Starts one capture unless one is running; a trigger during a countdown ends the countdown.
    std::function<void()> triggerCapture{};
    // Captures the last selected region again, at once, unless a capture is running.
    std::function<void()> triggerLastRegionCapture{};
    // Opens a picture of the capture history in the editor; its OK delivers it like a new
    // capture. Nothing while a capture is running.
    std::function<void(const std::wstring& path)> openCaptureFromHistory{};
    // The main window (null before it is created and after it unloaded).
    std::function<HWND()> mainWindow{};
    std::function<void()> showMainWindow{};
    // Orderly end: the unload steps, then the message loop ends.
    std::function<void()> unloadMainWindow{};
    // The update check (the about box starts it when it opens).
    std::function<void()> checkUpdate{};
};

}  // namespace velkaro
