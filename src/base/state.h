// The application state: process-wide values that every part of the program reads.
// Loaded once at start from the settings store, changed by the main window, the menus and
// the options dialog, written back partly at once and partly when the main window unloads.
#pragma once

#include <windows.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace win {
class Canvas;
}

namespace velkaro {

// Capture mode names and their stored numbers.
inline constexpr wchar_t kModeFenster[] = L"Fenster";        // 1
inline constexpr wchar_t kModeBildschirm[] = L"Bildschirm";  // 2
inline constexpr wchar_t kModeObjekt[] = L"Objekt";          // 3
inline constexpr wchar_t kModeAuswahl[] = L"Auswahl";        // 4
inline constexpr wchar_t kModeClient[] = L"Client";          // 5

struct MonitorInfo {
    RECT bounds{};    // monitor rectangle, virtual-screen pixels
    RECT workArea{};
    bool primary = false;
    HMONITOR handle = nullptr;
    std::wstring device;  // display device name, e.g. "\\.\DISPLAY1"
};

struct HotkeyRow {
    std::wstring display;  // column 1: display text (filled by the options dialog)
    std::wstring ctrl;     // column 2: "1" or empty
    std::wstring alt;      // column 3: "1" or empty
    std::wstring key;      // column 4: key name
};

struct AppState {
    std::wstring CaptureMode;  // empty until SetCaptureMode got a valid number
    bool CaptureMouse = false;
    int CaptureDelay = 0;  // seconds between the trigger and the capture: 0, 3, 5 or 10
    bool HistoryOn = false;  // every delivered capture is also kept in the history folder
    int HistoryMax = 100;    // the history keeps this many, the newest

    bool OutFile = false, OutClipboard = false, OutWord = false, OutEmail = false, OutApplication = false,
         OutPreview = false;
    bool PreviewHideOnDrag = false;
    bool HideBeforeCapture = false, ShowAfterCapture = false;
    bool ShowTips = false, StartMinimized = false, ShowSplash = false, AutoStart = false;
    bool AskFileName = false, UseOutlook = false;

    std::wstring FileFormat;  // a name of kFileFormats ("JPG", "BMP", "PNG") or empty
    int JpegQuality = 100;
    bool UseNumbering = false;
    int NumberZeros = 0;
    long FileNumber = 1;  // signed 32-bit
    bool AddDate = false;
    std::wstring OutputFolder;
    std::wstring FileBaseName;
    std::wstring DataFolder;  // no trailing separator

    bool HotkeyPrintScreen = false, HotkeySingle = false, HotkeyPerMode = false;
    bool HotkeyCtrl = false, HotkeyAlt = false;
    std::wstring HotkeyKey;
    std::array<HotkeyRow, 5> HotkeyTable;  // rows: Fenster, Client, Bildschirm, Objekt, Auswahl

    HWND TrayHoverWindow = nullptr;
    std::vector<MonitorInfo> Monitors;  // MonitorCount is Monitors.size()

    // The invisible canvases of the main window: the current capture and the scratch area.
    // They stay here rather than in the capture run: the capture outlives the run and is read
    // by the outputs (save, clipboard, Word), the pin window and the editor, which also puts its
    // picture there before its own outputs save it; and the main window's unload clears them,
    // which is how a waiting run learns that the program ends.
    win::Canvas* CapturedPic = nullptr;
    win::Canvas* tmpPicBox = nullptr;
    // Where the current capture's top-left pixel was on the screen; nothing when not known (a
    // picture that did not come from the screen, or a capture that failed).
    std::optional<POINT> CapturedAt;
};

// The one instance.
AppState& App();

}  // namespace velkaro
