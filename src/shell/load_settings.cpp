// Loading the application state from the settings store at start.
#include "shell/load_settings.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>

#include "base/capture_settings.h"
#include "base/convert.h"
#include "base/file_formats.h"
#include "base/settings.h"
#include "base/state.h"
#include "base/system.h"
#include "output/jpeg.h"

namespace velkaro {

namespace {

bool Switch(const wchar_t* section, const wchar_t* key, const wchar_t* def) {
    return GetSetting(section, key, def) == L"1";
}

int Int16Setting(const wchar_t* section, const wchar_t* key, int16_t def) {
    return ToInt16(GetSetting(section, key, std::to_wstring(def))).value_or(def);
}

}  // namespace

std::wstring DataFolderUnder(const std::wstring& base) {
    const std::wstring folder = base + L"\\Velkaro";
    // Without a base folder the name would point at the root of the current drive.
    if (!base.empty() && !DirExists(folder)) ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

int StoredJpegQuality() {
    const int quality = Int16Setting(L"Formats", L"Quality", 100);
    return quality >= 1 && quality <= 100 ? quality : kJpegDefaultQuality;
}

std::wstring ComputeDataFolder() {
    // The portable copy keeps everything in its own folder.
    if (PortableMode()) {
        const std::wstring folder = ProgramFolder() + L"\\Daten";
        if (!DirExists(folder)) ::CreateDirectoryW(folder.c_str(), nullptr);
        return folder;
    }
    const std::wstring os = OsVersionName();
    return DataFolderUnder((os == L"ME" || os == L"98") ? ProgramFolder() : SpecialFolderPath(CSIDL_APPDATA));
}

void LoadSettings(const ProgramActions& actions) {
    AppState& a = App();

    // 1. The stored mode selects the buttons and the state. A number outside the mode table is
    // taken like a text that does not convert: mode 1, the button the window shows pressed, so a
    // key press never runs without a mode.
    const int mode = Int16Setting(L"CapMode", L"Mode", 1);
    if (actions.setCaptureMode) actions.setCaptureMode(mode >= 1 && mode <= 5 ? mode : 1);
    // 2.-8. Switches.
    a.CaptureMouse = Switch(L"CapMode", L"MouseCap", L"0");
    a.CaptureDelay = ParseDelaySeconds(GetSetting(L"CapMode", L"Delay", L"0"));
    a.HistoryOn = Switch(L"Verlauf", L"On", L"0");
    a.HistoryMax = ParseHistoryMax(GetSetting(L"Verlauf", L"Max", L"100"));
    a.StartMinimized = Switch(L"WindowPos", L"StartMinimized", L"0");
    a.ShowSplash = Switch(L"WindowPos", L"ShowSplash", L"1");
    a.OutPreview = Switch(L"Preview", L"Show", L"1");
    a.PreviewHideOnDrag = Switch(L"Preview", L"Hide", L"0");
    a.OutWord = Switch(L"Ausgabe", L"Word", L"0");
    a.OutClipboard = Switch(L"Ausgabe", L"Clipboard", L"0");
    a.OutFile = Switch(L"Ausgabe", L"File", L"1");
    a.AskFileName = Switch(L"SaveIndividual", L"Val", L"1");
    a.UseOutlook = Switch(L"Ausgabe", L"Outlook", L"0");
    a.OutEmail = Switch(L"Ausgabe", L"Email", L"0");
    a.OutApplication = Switch(L"Ausgabe", L"Anwendung", L"0");
    a.AutoStart = Switch(L"WindowPos", L"AutoStart", L"0");

    // 9.-11. File naming.
    a.OutputFolder = GetSetting(L"Formats", L"Folder", SpecialFolderPath(CSIDL_MYPICTURES));
    a.FileBaseName = GetSetting(L"Formats", L"Filename", L"Screenshot");
    // A format outside the list would make every automatic save write nothing and still report
    // success: it counts as the default, JPEG. A quality outside 1 to 100 is what the encoder
    // ignores, so the file gets the encoder's own quality.
    const FileFormatEntry* format = FileFormatAt(Int16Setting(L"Formats", L"Format", 0));
    a.FileFormat = format ? format->name : kFileFormats[0].name;
    a.JpegQuality = StoredJpegQuality();
    a.UseNumbering = Switch(L"Formats", L"Numbering", L"0");
    // Zeros outside 1 to 10 stand as stored: the name rule writes the plain number for them.
    a.NumberZeros = Int16Setting(L"Formats", L"Zeros", 0);
    a.FileNumber = ToInt32(GetSetting(L"Formats", L"Number", L"1")).value_or(1);
    a.AddDate = Switch(L"Formats", L"AddDate", L"1");

    // 12. The data folder.
    a.DataFolder = ComputeDataFolder();

    // 13.-16. Window switches and activation.
    a.ShowAfterCapture = Switch(L"WindowPos", L"Show", L"1");
    a.HideBeforeCapture = Switch(L"WindowPos", L"Hide", L"1");
    a.ShowTips = Switch(L"WindowPos", L"ShowTips", L"1");
    const std::wstring activation = GetSetting(L"Aktivierung", L"Mode", L"0");
    a.HotkeyPrintScreen = activation == L"0";
    a.HotkeySingle = activation == L"1";
    a.HotkeyPerMode = activation == L"2";
    a.HotkeyKey = GetSetting(L"Aktivierung", L"HotKey", L"F12");
    a.HotkeyCtrl = Switch(L"Aktivierung", L"HKCTRL", L"0");
    a.HotkeyAlt = Switch(L"Aktivierung", L"HKALT", L"0");
    for (int row = 1; row <= 5; ++row) {
        const std::wstring section = std::to_wstring(row) + L"Key";
        HotkeyRow& r = a.HotkeyTable[static_cast<size_t>(row - 1)];
        r.ctrl = GetSetting(section, L"Ctrl", L"");
        r.alt = GetSetting(section, L"Alt", L"");
        r.key = GetSetting(section, L"Key", std::to_wstring(row));
    }
}

}  // namespace velkaro
