// What the main window offers the rest of the program: choosing the mode, starting a
// capture, showing, hiding and unloading the main window.
#pragma once

#include <windows.h>

namespace velkaro {

// Selects capture mode 1 to 5 (1 Fenster, 2 Bildschirm, 3 Objekt, 4 Auswahl, 5 Client);
// other numbers change nothing.
void SetCaptureMode(int mode);
// Starts one capture unless one is running.
void TriggerCapture();
// The main window (null before it is created and after it unloaded).
HWND MainWindow();
void ShowMainWindow();
void HideMainWindow();
// Orderly end: the unload steps, then the message loop ends.
void UnloadMainWindow();

}  // namespace velkaro
