// What the main window offers the rest of the program: choosing the mode, starting a
// capture, showing, hiding and unloading the main window.
#pragma once

#include <windows.h>

#include <string>

namespace velkaro {

// Selects capture mode 1 to 5 (1 Fenster, 2 Bildschirm, 3 Objekt, 4 Auswahl, 5 Client);
// other numbers change nothing.
void SetCaptureMode(int mode);
// Starts one capture unless one is running; a trigger during a countdown ends the countdown.
void TriggerCapture();
// Captures the last selected region again, at once, unless a capture is running.
void TriggerLastRegionCapture();
// Opens a picture of the capture history in the editor; its OK delivers it like a new capture.
// Nothing while a capture is running.
void OpenCaptureFromHistory(const std::wstring& path);
// The main window (null before it is created and after it unloaded).
HWND MainWindow();
void ShowMainWindow();
void HideMainWindow();
// Orderly end: the unload steps, then the message loop ends.
void UnloadMainWindow();

}  // namespace velkaro
