// Loading the state from the registry store: every default of an empty store, and stored
// texts that do not convert or lie outside their range.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "app/app_fixture.h"
#include "base/system.h"
#include "app/mod_main.h"
#include "shell/load_settings.h"

namespace velkaro {
namespace {

using SettingsTest = test::StoreTest;

TEST_F(SettingsTest, StoreRoundTripsTextsAndAnswersDefaults) {
    EXPECT_EQ(GetSetting(L"Formats", L"Filename", L"dflt"), L"dflt");
    ASSERT_TRUE(SaveSetting(L"Formats", L"Filename", L"Bildschirmfoto äöü ß"));
    EXPECT_EQ(GetSetting(L"Formats", L"Filename", L"dflt"), L"Bildschirmfoto äöü ß");
    ASSERT_TRUE(SaveSetting(L"Formats", L"Filename", L""));
    EXPECT_EQ(GetSetting(L"Formats", L"Filename", L"dflt"), L"");  // stored empty is not missing
}

TEST_F(SettingsTest, EmptyStoreGivesEveryDefault) {
    LoadSettings(MainWindowActions());
    const AppState& a = App();
    EXPECT_EQ(a.CaptureMode, L"Fenster");
    EXPECT_EQ(GetSetting(L"CapMode", L"Mode"), L"1");  // selecting the mode stores it
    EXPECT_FALSE(a.CaptureMouse);
    EXPECT_FALSE(a.StartMinimized);
    EXPECT_TRUE(a.ShowSplash);
    EXPECT_TRUE(a.ShowAfterCapture);
    EXPECT_TRUE(a.HideBeforeCapture);
    EXPECT_TRUE(a.ShowTips);
    EXPECT_FALSE(a.AutoStart);
    EXPECT_TRUE(a.OutPreview);
    EXPECT_FALSE(a.PreviewHideOnDrag);
    EXPECT_FALSE(a.OutWord);
    EXPECT_FALSE(a.OutClipboard);
    EXPECT_TRUE(a.OutFile);
    EXPECT_FALSE(a.OutEmail);
    EXPECT_FALSE(a.OutApplication);
    EXPECT_FALSE(a.UseOutlook);
    EXPECT_TRUE(a.AskFileName);
    EXPECT_EQ(a.OutputFolder, SpecialFolderPath(CSIDL_MYPICTURES));
    EXPECT_EQ(a.FileBaseName, L"Screenshot");
    EXPECT_EQ(a.FileFormat, L"JPG");
    EXPECT_EQ(a.JpegQuality, 100);
    EXPECT_FALSE(a.UseNumbering);
    EXPECT_EQ(a.NumberZeros, 0);
    EXPECT_EQ(a.FileNumber, 1);
    EXPECT_TRUE(a.AddDate);
    EXPECT_TRUE(a.HotkeyPrintScreen);
    EXPECT_FALSE(a.HotkeySingle);
    EXPECT_FALSE(a.HotkeyPerMode);
    EXPECT_EQ(a.HotkeyKey, L"F12");
    EXPECT_FALSE(a.HotkeyCtrl);
    EXPECT_FALSE(a.HotkeyAlt);
    for (int row = 0; row < 5; ++row) {
        EXPECT_EQ(a.HotkeyTable[row].ctrl, L"");
        EXPECT_EQ(a.HotkeyTable[row].alt, L"");
        EXPECT_EQ(a.HotkeyTable[row].key, std::to_wstring(row + 1));
        EXPECT_EQ(a.HotkeyTable[row].display, L"");
    }
    // The data folder exists after the start and has no trailing separator.
    EXPECT_EQ(a.DataFolder, SpecialFolderPath(CSIDL_APPDATA) + L"\\Velkaro");
    EXPECT_TRUE(DirExists(a.DataFolder));
}

// Earlier tests leave the real data folder behind, so its creation is tried under a fresh base:
// created when missing, kept when there, and not made when the base itself is missing.
TEST_F(SettingsTest, DataFolderIsCreatedOneLevelUnderItsBase) {
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring base = std::wstring(temp) + L"velkaro_base_" + std::to_wstring(::GetCurrentProcessId());
    ASSERT_TRUE(::CreateDirectoryW(base.c_str(), nullptr));
    ASSERT_FALSE(DirExists(base + L"\\Velkaro"));

    EXPECT_EQ(DataFolderUnder(base), base + L"\\Velkaro");
    EXPECT_TRUE(DirExists(base + L"\\Velkaro"));
    EXPECT_EQ(DataFolderUnder(base), base + L"\\Velkaro");  // an existing folder is fine

    const std::wstring missing = base + L"\\gone";
    EXPECT_EQ(DataFolderUnder(missing), missing + L"\\Velkaro");
    EXPECT_FALSE(DirExists(missing + L"\\Velkaro"));

    ::RemoveDirectoryW((base + L"\\Velkaro").c_str());
    ::RemoveDirectoryW(base.c_str());
}

TEST_F(SettingsTest, StoredSwitchesOnlyTurnOnWithOne) {
    SaveSetting(L"Ausgabe", L"Word", L"1");
    SaveSetting(L"Ausgabe", L"File", L"0");
    SaveSetting(L"Ausgabe", L"Clipboard", L"-1");  // the run-time's True is not "1"
    SaveSetting(L"CapMode", L"MouseCap", L"1");
    SaveSetting(L"Aktivierung", L"Mode", L"2");
    SaveSetting(L"2Key", L"Ctrl", L"1");
    SaveSetting(L"2Key", L"Key", L"F5");
    LoadSettings(MainWindowActions());
    EXPECT_TRUE(App().OutWord);
    EXPECT_FALSE(App().OutFile);
    EXPECT_FALSE(App().OutClipboard);
    EXPECT_TRUE(App().CaptureMouse);
    EXPECT_TRUE(App().HotkeyPerMode);
    EXPECT_FALSE(App().HotkeyPrintScreen);
    EXPECT_EQ(App().HotkeyTable[1].ctrl, L"1");
    EXPECT_EQ(App().HotkeyTable[1].key, L"F5");
}

// Stored numbers that do not convert read as the key's default. A mode or format outside its
// list reads as the default as well (a key press must never run without a mode or a format),
// a quality outside 1 to 100 as the encoder's own 92, and zeros outside 1 to 10 stand as stored
// (the name rule writes the plain number for them).
TEST_F(SettingsTest, UnconvertibleAndOutOfRangeNumbers) {
    struct Case {
        const wchar_t* section;
        const wchar_t* key;
        const wchar_t* stored;
        std::function<void()> check;
    };
    const AppState& a = App();
    const Case cases[] = {
        {L"CapMode", L"Mode", L"99999999999", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"abc", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"7", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"0", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"6", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"-1", [&] { EXPECT_EQ(a.CaptureMode, L"Fenster"); }},
        {L"CapMode", L"Mode", L"5", [&] { EXPECT_EQ(a.CaptureMode, L"Client"); }},
        {L"CapMode", L"Mode", L"2", [&] { EXPECT_EQ(a.CaptureMode, L"Bildschirm"); }},
        {L"Formats", L"Quality", L"", [&] { EXPECT_EQ(a.JpegQuality, 100); }},
        {L"Formats", L"Quality", L"abc", [&] { EXPECT_EQ(a.JpegQuality, 100); }},
        {L"Formats", L"Quality", L"0", [&] { EXPECT_EQ(a.JpegQuality, 92); }},
        {L"Formats", L"Quality", L"-7", [&] { EXPECT_EQ(a.JpegQuality, 92); }},
        {L"Formats", L"Quality", L"500", [&] { EXPECT_EQ(a.JpegQuality, 92); }},
        {L"Formats", L"Quality", L"1", [&] { EXPECT_EQ(a.JpegQuality, 1); }},
        {L"Formats", L"Quality", L"75", [&] { EXPECT_EQ(a.JpegQuality, 75); }},
        {L"Formats", L"Zeros", L"-3", [&] { EXPECT_EQ(a.NumberZeros, -3); }},
        {L"Formats", L"Zeros", L"15", [&] { EXPECT_EQ(a.NumberZeros, 15); }},
        {L"Formats", L"Zeros", L"10", [&] { EXPECT_EQ(a.NumberZeros, 10); }},
        {L"Formats", L"Zeros", L"vier", [&] { EXPECT_EQ(a.NumberZeros, 0); }},
        {L"Formats", L"Number", L"abc", [&] { EXPECT_EQ(a.FileNumber, 1); }},
        {L"Formats", L"Number", L"2147483647", [&] { EXPECT_EQ(a.FileNumber, 2147483647); }},
        {L"Formats", L"Number", L"2147483648", [&] { EXPECT_EQ(a.FileNumber, 1); }},
        {L"Formats", L"Format", L"1", [&] { EXPECT_EQ(a.FileFormat, L"BMP"); }},
        {L"Formats", L"Format", L"2", [&] { EXPECT_EQ(a.FileFormat, L"PNG"); }},
        {L"Formats", L"Format", L"3", [&] { EXPECT_EQ(a.FileFormat, L"JPG"); }},
        {L"Formats", L"Format", L"-1", [&] { EXPECT_EQ(a.FileFormat, L"JPG"); }},
        {L"Formats", L"Format", L"x", [&] { EXPECT_EQ(a.FileFormat, L"JPG"); }},
        {L"Aktivierung", L"Mode", L"3", [&] {
             EXPECT_FALSE(a.HotkeyPrintScreen || a.HotkeySingle || a.HotkeyPerMode);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::wstring(c.section) + L"/" + c.key + L"=" + c.stored);
        TearDown();
        SetUp();
        SaveSetting(c.section, c.key, c.stored);
        LoadSettings(MainWindowActions());
        c.check();
    }
}

}  // namespace
}  // namespace velkaro
