// The shell's remaining windows in-process, driven with real mouse input where a user clicks:
// the options dialog (filling, pages, OK in its order, the duplicate check, Abbrechen and X,
// autostart at once, numbering/date, the quality bar), the info balloon (text, rise, wait,
// sinking, replaced text, X), the welcome window, the splash and the about box.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <cwctype>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/frm_velkaro.h"
#include "base/messages.h"
#include "base/settings.h"
#include "output/links.h"
#include "shell/autostart.h"
#include "shell/frm_druck_hinweis.h"
#include "shell/frm_options.h"
#include "shell/frm_start.h"
#include "shell/frm_tooltip.h"
#include "shell/options_core.h"
#include "accessibility_support.h"
#include "shell_fixture.h"
#include "text/text.h"
#include "ui_support.h"
#include "win/handles.h"
#include "win/units.h"

namespace {

using namespace velkaro;
using shelltest::PumpFor;
using uitest::CentreOf;
using uitest::ClickAt;
using uitest::TextOf;

// Only BST_CHECKED counts; an indeterminate box reads as unchecked.
bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }

// Returns every item of a combo box in list order; an empty list gives an empty vector.
std::vector<std::wstring> ListTexts(HWND list) {
    std::vector<std::wstring> texts;
    // The count is asked for again on each pass, so the loop follows the list as it stands.
    for (LRESULT i = 0; i < ::SendMessageW(list, CB_GETCOUNT, 0, 0); ++i) {
        wchar_t text[64] = L"";
        ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

std::wstring ListText(HWND list) {
    const LRESULT i = ::SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (i < 0) return L"<none>";
    wchar_t text[64] = L"";
    ::SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
    return text;
}

// Selects by the item's index in HotkeyKeyNames, so it assumes the list was filled in that order.
// A text that matches no name leaves the selection as it was. CB_SETCURSEL sends no CBN_SELCHANGE,
// so the dialog only sees the choice when it reads the list, unless a test sends the notification
// itself.
void SelectList(HWND list, const wchar_t* text) {
    const auto& names = HotkeyKeyNames();
    for (size_t i = 0; i < names.size(); ++i)
        if (std::wstring(names[i]) == text) ::SendMessageW(list, CB_SETCURSEL, i, 0);
}

// A real click in the middle of a window; `done` says when its effect has arrived.
bool Click(HWND control, const std::function<bool()>& done) {
    // The click goes through real mouse input to the control's centre on screen, so the control
    // must be visible and uncovered.
    ClickAt(CentreOf(control));
    // Pumps messages for at most three seconds, stopping early once `done` holds.
    PumpFor(3000, done);
    // Asks `done` once more, so a caller's ASSERT fails when the effect never arrived instead of
    // the test going on in a wrong state.
    return done();
}

// Reads the autostart entry from the user's Run key; nullopt when the value is missing or cannot
// be read. RRF_RT_ANY accepts any type, so callers can check the reported type themselves through
// the optional out-parameter.
std::optional<std::wstring> RunValue(DWORD* type = nullptr) {
    wchar_t buffer[1024];
    DWORD bytes = sizeof buffer, t = 0;
    // On input `bytes` is the buffer's size in bytes; on success it holds the bytes written, the
    // terminating null included.
    if (::RegGetValueW(HKEY_CURRENT_USER, kRunKey, kAutoStartValue, RRF_RT_ANY, &t, buffer, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    if (type) *type = t;
    // Drops the terminating null: a stored L"ab" arrives as 6 bytes, which gives 6 / 2 - 1 = 2
    // characters.
    return std::wstring(buffer, bytes / sizeof(wchar_t) - 1);
}

// Adds three things to the clean store and state of each test: a capture of every message box,
// removal of the real autostart entry, and the default per-mode keys.
class FormsTest : public shelltest::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Messages are recorded in order instead of shown, and each is answered with IDOK, so no
        // modal box blocks the test. The caption and the third argument are ignored.
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages.push_back(text);
            return IDOK;
        });
        // The Run key lies in the real HKEY_CURRENT_USER, outside the test store root that the
        // base class clears, so the entry is removed here and again in TearDown.
        RemoveAutoStart(kAutoStartValue);
        // The per-mode keys as a start with an empty store loads them.
        App().HotkeyTable = {{{L"", L"", L"", L"1"}, {L"", L"", L"", L"2"}, {L"", L"", L"", L"3"},
                              {L"", L"", L"", L"4"}, {L"", L"", L"", L"5"}}};
    }
    // Destroys any window still open before the state and store are reset, so no window acts on a
    // state that has already been wiped.
    void TearDown() override {
        if (FrmOptions* o = OptionsDialog()) o->Destroy();
        if (FrmTooltip* b = InfoBalloon()) b->Destroy();
        if (FrmTip* t = Welcome()) t->Destroy();
        if (FrmInfo* i = AboutBox()) i->Destroy();
        RemoveAutoStart(kAutoStartValue);
        SetMessageSink(nullptr);
        ShellTest::TearDown();
    }
    // Pumps 200 ms after showing, so the dialog is laid out and painted before real clicks aim at
    // its controls.
    FrmOptions& OpenOptions() {
        ShowOptionsDialog();
        FrmOptions* dialog = OptionsDialog();
        EXPECT_NE(dialog, nullptr);
        PumpFor(200);
        return *dialog;
    }
    // Clicks the page button and waits until the dialog reports page `index`, where 0, 1 and 2
    // stand for Ausgabe, Aufnahme and Optionen.
    bool PressPage(FrmOptions& d, dcButton& page, int index) {
        return Click(page.hwnd(), [&] { return d.CurrentPage() == index; });
    }
    // Every message text shown through the sink, in the order it was shown.
    std::vector<std::wstring> messages;
};

// --- the options dialog -----------------------------------------------------------------------

TEST_F(FormsTest, OptionsAreFilledFromTheStoreAndTheStateAndOkStoresAndAppliesThem) {
    // The non-ASCII letter checks that the folder survives the store and the dialog unchanged.
    const std::wstring folder = L"C:\\Ausgabe Ä";
    SaveSetting(L"Formats", L"Filename", L"Bild");
    // The store keeps the format as a list index: 1 shows BMP, since the list holds Jpg, BMP and
    // PNG in that order.
    SaveSetting(L"Formats", L"Format", L"1");
    SaveSetting(L"Formats", L"Folder", folder);
    SaveSetting(L"WindowPos", L"Show", L"0");
    SaveSetting(L"WindowPos", L"Hide", L"1");
    SaveSetting(L"Formats", L"Quality", L"55");
    SaveSetting(L"Formats", L"Numbering", L"1");
    SaveSetting(L"Formats", L"Zeros", L"3");
    SaveSetting(L"Formats", L"AddDate", L"0");
    AppState& a = App();
    // The start number and these switches come from the state, not the store; the dialog shows
    // both sources at once.
    a.FileNumber = 17;
    a.StartMinimized = true;
    a.ShowTips = true;
    a.HotkeySingle = true;
    a.HotkeyCtrl = true;
    a.HotkeyKey = L"F5";
    a.AskFileName = true;
    // Per row, the second field sets the Ctrl box, the third the Alt box and the fourth the key,
    // as the checks below show for rows 2 and 3.
    a.HotkeyTable = {{{L"", L"", L"", L"1"}, {L"", L"", L"", L"2"}, {L"", L"1", L"", L"F3"}, {L"", L"", L"1", L"4"},
                      {L"", L"", L"", L"5"}}};

    FrmOptions& d = OpenOptions();
    EXPECT_EQ(TextOf(d.hwnd()), L"Optionen");
    EXPECT_EQ(TextOf(d.TFilename), L"Bild");
    EXPECT_EQ(ListText(d.coFormat), L"BMP");
    EXPECT_THAT(ListTexts(d.coFormat), testing::ElementsAre(L"Jpg", L"BMP", L"PNG"));
    EXPECT_EQ(TextOf(d.TPfad), folder);
    EXPECT_FALSE(Checked(d.ckShowWindow));
    EXPECT_TRUE(Checked(d.ckHideWindow));
    EXPECT_EQ(::GetScrollPos(d.HScroll1, SB_CTL), 55);
    EXPECT_EQ(TextOf(d.TKompress), L"55");
    EXPECT_TRUE(Checked(d.ckNummerierung));
    EXPECT_FALSE(Checked(d.ckDatum));
    EXPECT_EQ(ListText(d.coNullen), L"3");
    // Opening the dialog already carries the stored zeros into the state, before any OK.
    EXPECT_EQ(a.NumberZeros, 3);
    EXPECT_EQ(TextOf(d.TNummer), L"17");
    EXPECT_TRUE(Checked(d.ckMinimized));
    EXPECT_FALSE(Checked(d.ckAutostart));
    EXPECT_TRUE(Checked(d.ckTips));
    EXPECT_FALSE(Checked(d.ckSplash));
    EXPECT_TRUE(Checked(d.ckAufforderung));
    EXPECT_FALSE(Checked(d.optDrucktaste));
    EXPECT_TRUE(Checked(d.optHotkey));
    EXPECT_FALSE(Checked(d.optAuswahl));
    EXPECT_TRUE(Checked(d.ckHKCtrl));
    EXPECT_FALSE(Checked(d.ckHKAlt));
    EXPECT_EQ(ListText(d.coHKTaste), L"F5");
    EXPECT_TRUE(Checked(d.ckCtrl[2]));
    EXPECT_EQ(ListText(d.cTasten[2]), L"F3");
    EXPECT_TRUE(Checked(d.ckAlt[3]));
    EXPECT_EQ(ListText(d.cTasten[0]), L"1");
    // Each per-mode row offers 24 keys and the zeros list 11 entries.
    EXPECT_EQ(::SendMessageW(d.cTasten[4], CB_GETCOUNT, 0, 0), 24);
    EXPECT_EQ(::SendMessageW(d.coNullen, CB_GETCOUNT, 0, 0), 11);

    // Page "Ausgabe" first; a page button shows its page alone and releases the other two.
    EXPECT_TRUE(::IsWindowVisible(d.coFormat));
    // The option buttons belong to page Aufnahme, so they are hidden while Ausgabe shows.
    EXPECT_FALSE(::IsWindowVisible(d.optHotkey));
    EXPECT_TRUE(d.btnAusgabe.Value());
    ASSERT_TRUE(PressPage(d, d.btnOptionen, 2));
    EXPECT_TRUE(::IsWindowVisible(d.ckHideWindow));
    EXPECT_FALSE(::IsWindowVisible(d.coFormat));
    EXPECT_FALSE(::IsWindowVisible(d.optAuswahl));
    EXPECT_TRUE(d.btnOptionen.Value());
    EXPECT_FALSE(d.btnAusgabe.Value());
    // A pressed page button acts like a radio button, not a toggle: clicking it again keeps it
    // pressed and the page unchanged.
    ASSERT_TRUE(Click(d.btnOptionen.hwnd(), [&] { return d.btnOptionen.Value(); }));  // pressed stays pressed
    EXPECT_EQ(d.CurrentPage(), 2);

    // Changes by the user: hide box off (tips stay on), per-mode hotkeys, an empty base name,
    // a start number with leading zeros, JPEG.
    ASSERT_TRUE(Click(d.ckHideWindow, [&] { return !Checked(d.ckHideWindow); }));
    ASSERT_TRUE(PressPage(d, d.btnAufnahme, 1));
    ASSERT_TRUE(Click(d.optAuswahl, [&] { return Checked(d.optAuswahl); }));
    EXPECT_FALSE(Checked(d.optHotkey));
    EXPECT_FALSE(Checked(d.optDrucktaste));
    // Set without a notification; OK reads the row's selection directly.
    SelectList(d.cTasten[4], L"F9");
    ::SendMessageW(d.coFormat, CB_SETCURSEL, 0, 0);
    ::SetWindowTextW(d.TFilename, L"");
    ::SetWindowTextW(d.TNummer, L"0042");
    // OK closes the dialog when no check fails; waiting for OptionsDialog() to become null shows
    // that the dialog has gone.
    ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));

    // An empty base name is no error: it gives no message and is replaced by Screenshot in both
    // the store and the state.
    EXPECT_THAT(messages, testing::IsEmpty());
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Screenshot");
    EXPECT_EQ(a.FileBaseName, L"Screenshot");
    // The format is stored as its list index and applied as its name.
    EXPECT_EQ(Stored(L"Formats", L"Format"), L"0");
    EXPECT_EQ(a.FileFormat, L"JPG");
    // The number is stored as typed, leading zeros kept, while the state holds the parsed 42.
    EXPECT_EQ(Stored(L"Formats", L"Number"), L"0042");
    EXPECT_EQ(a.FileNumber, 42);
    EXPECT_EQ(Stored(L"Formats", L"Quality"), L"55");
    EXPECT_EQ(a.JpegQuality, 55);
    EXPECT_EQ(Stored(L"Formats", L"Numbering"), L"1");
    EXPECT_EQ(Stored(L"Formats", L"AddDate"), L"0");
    EXPECT_EQ(Stored(L"Formats", L"Zeros"), L"3");
    // Unchecking the hide box changes only HideBeforeCapture; the tips box is stored from its own
    // check.
    EXPECT_EQ(Stored(L"WindowPos", L"Hide"), L"0");  // the hide box is stored and applied
    EXPECT_FALSE(a.HideBeforeCapture);
    EXPECT_EQ(Stored(L"WindowPos", L"ShowTips"), L"1");  // and the balloon stays on as checked
    EXPECT_TRUE(a.ShowTips);
    EXPECT_EQ(Stored(L"WindowPos", L"Show"), L"0");
    EXPECT_EQ(Stored(L"WindowPos", L"StartMinimized"), L"1");
    EXPECT_EQ(Stored(L"WindowPos", L"ShowSplash"), L"0");
    EXPECT_EQ(Stored(L"SaveIndividual", L"Val"), L"1");
    EXPECT_EQ(Stored(L"Ausgabe", L"Outlook"), L"0");
    // The activation mode is stored as 0 for Print Screen, 1 for the single hotkey and 2 for the
    // per-mode keys, and only the chosen flag stays on in the state.
    EXPECT_EQ(Stored(L"Aktivierung", L"Mode"), L"2");
    EXPECT_TRUE(a.HotkeyPerMode);
    EXPECT_FALSE(a.HotkeySingle);
    EXPECT_FALSE(a.HotkeyPrintScreen);
    // Row sections count from one: row index 2 is stored under 3Key.
    EXPECT_EQ(Stored(L"3Key", L"Ctrl"), L"1");
    // An unchecked row box is stored as an empty text, whereas the single hotkey's boxes store 0.
    EXPECT_EQ(Stored(L"3Key", L"Alt"), L"");
    EXPECT_EQ(Stored(L"3Key", L"Key"), L"F3");
    EXPECT_EQ(Stored(L"5Key", L"Key"), L"F9");
    // The display text is rebuilt from the boxes and the key, with Ctrl and ALT written as shown
    // here.
    EXPECT_EQ(a.HotkeyTable[2].display, L"Ctrl + F3");
    EXPECT_EQ(a.HotkeyTable[3].display, L"ALT + 4");
    EXPECT_EQ(a.HotkeyTable[4].key, L"F9");
    EXPECT_EQ(Stored(L"Formats", L"Folder"), folder);
    EXPECT_EQ(a.OutputFolder, folder);
}

TEST_F(FormsTest, DuplicateRowsShowTheMessageAndKeepTheDialogOpen) {
    // `option` points to the FrmOptions member of the activation's option button, so each case can
    // click a different one.
    struct Case {
        const char* what;
        HWND FrmOptions::*option;
        bool ctrl;
        const wchar_t* key;
    };
    // Both cases leave rows 0 and 1 identical: Ctrl + F1 in one, no key and no boxes in the other.
    const Case cases[] = {
        {"rows 0 and 1 both Ctrl + F1 under the Print Screen option", &FrmOptions::optDrucktaste, true, L"F1"},
        {"rows 0 and 1 both without a key and boxes", &FrmOptions::optAuswahl, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the base SetUp runs, which resets the store and the state; the message sink and the
        // autostart removal from FormsTest::SetUp stay in force.
        ShellTest::SetUp();
        messages.clear();
        // The state reset cleared the hotkey table, so the default keys 1 to 5 are set again.
        App().HotkeyTable = {{{L"", L"", L"", L"1"}, {L"", L"", L"", L"2"}, {L"", L"", L"", L"3"}, {L"", L"", L"", L"4"},
                              {L"", L"", L"", L"5"}}};
        App().OutputFolder = L"C:\\Alt";
        App().FileNumber = 9;
        FrmOptions& d = OpenOptions();
        ASSERT_TRUE(PressPage(d, d.btnAufnahme, 1));
        // `d.*c.option` picks the case's option button out of this dialog.
        ASSERT_TRUE(Click(d.*c.option, [&] { return Checked(d.*c.option); }));
        for (int row : {0, 1}) {
            // With `ctrl` set, the Ctrl box is clicked in both rows, so the two rows stay equal.
            if (c.ctrl) {
                ASSERT_TRUE(Click(d.ckCtrl[row], [&] { return Checked(d.ckCtrl[row]); }));
            }
            SelectList(d.cTasten[row], c.key);
        }
        ::SetWindowTextW(d.TNummer, L"12a");
        ::SetWindowTextW(d.TPfad, L"C:\\Neu");
        ::SendMessageW(d.coFormat, CB_SETCURSEL, 2, 0);
        // Waits for the message rather than for the dialog to close, since a duplicate must keep
        // it open.
        ASSERT_TRUE(Click(d.btnOK.hwnd(), [&] { return !messages.empty(); }));
        // Exactly one message, the duplicate text: the number "12a" adds no message of its own.
        EXPECT_THAT(messages, testing::ElementsAre(std::wstring(Tx(TextId::OptDoppelbelegung))));
        ASSERT_EQ(OptionsDialog(), &d);
        EXPECT_TRUE(::IsWindowVisible(d.hwnd()));
        // Steps before the check are stored; the rows and the output folder are not taken over.
        EXPECT_EQ(Stored(L"Aktivierung", L"Mode"), c.option == &FrmOptions::optDrucktaste ? L"0" : L"2");
        EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Screenshot");
        // List index 2 is PNG, stored and applied before the check.
        EXPECT_EQ(Stored(L"Formats", L"Format"), L"2");
        EXPECT_EQ(App().FileFormat, L"PNG");
        // The rows are neither stored nor applied while two of them are equal.
        EXPECT_EQ(Stored(L"1Key", L"Key"), L"<none>");
        EXPECT_EQ(App().HotkeyTable[0].key, L"1");
        EXPECT_EQ(App().OutputFolder, L"C:\\Alt");
        // A number that does not convert is neither stored nor applied, and gives no message.
        EXPECT_EQ(Stored(L"Formats", L"Number"), L"<none>");  // "12a" is no number
        EXPECT_EQ(App().FileNumber, 9);

        // Corrected and OK again: the rows and the folder are taken over and the dialog closes.
        SelectList(d.cTasten[1], L"F2");
        // Row 1 now differs, so this OK passes the check and closes the dialog.
        ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));
        // The second OK added no message.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_EQ(Stored(L"1Key", L"Key"), c.key);
        // The Ctrl box is stored as "1" when checked and as an empty text otherwise.
        EXPECT_EQ(Stored(L"1Key", L"Ctrl"), c.ctrl ? L"1" : L"");
        EXPECT_EQ(Stored(L"2Key", L"Key"), L"F2");
        // The applied display text follows HotkeyDisplayText for the same boxes and key.
        EXPECT_EQ(App().HotkeyTable[0].display, HotkeyDisplayText(c.ctrl, false, c.key));
        EXPECT_EQ(App().OutputFolder, L"C:\\Neu");
    }
}

// "Verzögerung" on page "Aufnahme" and the history on page "Optionen": filled from the state,
// stored and applied by OK. A history that keeps nothing is asked for again and nothing is
// stored meanwhile.
TEST_F(FormsTest, DelayAndHistoryAreChosenInTheOptions) {
    App().CaptureDelay = 5;
    App().HistoryOn = false;
    App().HistoryMax = 100;
    FrmOptions& d = OpenOptions();
    // The delay list offers these four entries in this order.
    EXPECT_EQ(ListTexts(d.coDelay), (std::vector<std::wstring>{L"Keine", L"3 Sekunden", L"5 Sekunden", L"10 Sekunden"}));
    // A delay of 5 in the state selects the entry of that length.
    EXPECT_EQ(ListText(d.coDelay), L"5 Sekunden");
    EXPECT_FALSE(Checked(d.ckVerlauf));
    wchar_t max[16] = L"";
    ::GetWindowTextW(d.TVerlaufMax, max, 16);
    // The maximum is filled from the state even while the history is off.
    EXPECT_STREQ(max, L"100");

    ::SendMessageW(d.coDelay, CB_SETCURSEL, 3, 0);
    ASSERT_TRUE(PressPage(d, d.btnOptionen, 2));
    ASSERT_TRUE(Click(d.ckVerlauf, [&] { return Checked(d.ckVerlauf); }));
    ::SetWindowTextW(d.TVerlaufMax, L"0");
    // A maximum of 0 gives the OptVerlaufMindestens message and keeps the dialog open.
    ASSERT_TRUE(Click(d.btnOK.hwnd(), [&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::wstring>{Tx(TextId::OptVerlaufMindestens)}));
    EXPECT_EQ(OptionsDialog(), &d);
    // Neither the delay, chosen before this OK, nor the history is stored until the maximum is
    // accepted.
    EXPECT_EQ(Stored(L"CapMode", L"Delay"), L"<none>");
    EXPECT_EQ(Stored(L"Verlauf", L"On"), L"<none>");

    ::SetWindowTextW(d.TVerlaufMax, L"25");
    ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));
    // List index 3 gives a delay of 10 in both the state and the store.
    EXPECT_EQ(App().CaptureDelay, 10);
    EXPECT_EQ(Stored(L"CapMode", L"Delay"), L"10");
    EXPECT_TRUE(App().HistoryOn);
    EXPECT_EQ(Stored(L"Verlauf", L"On"), L"1");
    EXPECT_EQ(App().HistoryMax, 25);
    EXPECT_EQ(Stored(L"Verlauf", L"Max"), L"25");
}

TEST_F(FormsTest, SingleHotkeyWithoutAKeyIsStoredAsF12) {
    App().HotkeyPrintScreen = true;
    FrmOptions& d = OpenOptions();
    ASSERT_TRUE(PressPage(d, d.btnAufnahme, 1));
    ASSERT_TRUE(Click(d.optHotkey, [&] { return Checked(d.optHotkey); }));
    ASSERT_TRUE(Click(d.ckHKAlt, [&] { return Checked(d.ckHKAlt); }));
    // Selects the list's empty entry, so the single hotkey has no key.
    SelectList(d.coHKTaste, L"");
    ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));
    EXPECT_THAT(messages, testing::IsEmpty());
    EXPECT_EQ(Stored(L"Aktivierung", L"Mode"), L"1");
    // A single hotkey without a key is stored and applied as F12.
    EXPECT_EQ(Stored(L"Aktivierung", L"HotKey"), L"F12");
    EXPECT_EQ(Stored(L"Aktivierung", L"HKALT"), L"1");
    // The unchecked Ctrl box is stored as "0", next to HKALT "1".
    EXPECT_EQ(Stored(L"Aktivierung", L"HKCTRL"), L"0");
    EXPECT_TRUE(App().HotkeySingle);
    EXPECT_FALSE(App().HotkeyPrintScreen);
    EXPECT_EQ(App().HotkeyKey, L"F12");
    EXPECT_TRUE(App().HotkeyAlt);
}

TEST_F(FormsTest, CancelAndXChangeNothingButTheAutostartEntry) {
    SaveSetting(L"Formats", L"Filename", L"Bild");
    FrmOptions& d = OpenOptions();
    ASSERT_TRUE(PressPage(d, d.btnOptionen, 2));
    // Clicking the autostart box writes the Run entry at once, without waiting for OK.
    ASSERT_TRUE(Click(d.ckAutostart, [] { return RunValue().has_value(); }));
    DWORD type = 0;
    // The command is the program's path in double quotes, stored as REG_SZ.
    EXPECT_EQ(RunValue(&type), L"\"" + ProgramPath() + L"\"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The store and the state follow the box at once as well.
    EXPECT_EQ(Stored(L"WindowPos", L"AutoStart"), L"1");
    EXPECT_TRUE(App().AutoStart);
    ::SetWindowTextW(d.TFilename, L"Anders");
    ASSERT_TRUE(Click(d.ckTips, [&] { return Checked(d.ckTips); }));
    // Abbrechen drops the changed file name and the tips box.
    ASSERT_TRUE(Click(d.btnCancel.hwnd(), [] { return OptionsDialog() == nullptr; }));
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Bild");
    EXPECT_EQ(Stored(L"WindowPos", L"ShowTips"), L"<none>");
    // ShowTips keeps the value of the reset state, since the tips box was never applied.
    EXPECT_FALSE(App().ShowTips);
    EXPECT_TRUE(RunValue().has_value());  // Abbrechen does not undo it

    FrmOptions& again = OpenOptions();
    ASSERT_TRUE(PressPage(again, again.btnOptionen, 2));
    // The reopened dialog shows the autostart box checked, as the earlier click left it.
    EXPECT_TRUE(Checked(again.ckAutostart));
    // Unchecking removes the Run entry at once and stores 0.
    ASSERT_TRUE(Click(again.ckAutostart, [] { return !RunValue().has_value(); }));
    EXPECT_EQ(Stored(L"WindowPos", L"AutoStart"), L"0");
    EXPECT_FALSE(App().AutoStart);
    ::SetWindowTextW(again.TFilename, L"Anders");
    // The title bar's X acts like Abbrechen: the file name stays as stored.
    ASSERT_TRUE(Click(again.btnTitleClose.hwnd(), [] { return OptionsDialog() == nullptr; }));
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"Bild");
    EXPECT_FALSE(RunValue().has_value());
}

// --- the options dialog from the keyboard -----------------------------------------------------

namespace {
void Press(WORD vk) {
    shelltest::TypeKeys({vk});
}
// Alt is held with real input while the key is typed and released when `alt` leaves scope, so the
// dialog receives Alt plus the key.
void AltPress(WORD vk) {
    shelltest::HeldKeys alt{VK_MENU};
    shelltest::TypeKeys({vk});
}
// Waits up to two seconds for the keyboard focus to reach `control`, then reports whether it did.
bool FocusReaches(HWND control) {
    PumpFor(2000, [&] { return ::GetFocus() == control; });
    return ::GetFocus() == control;
}
}  // namespace

// Tab and Umschalt+Tab go through each page in reading order, page buttons first and OK and
// Abbrechen last; the labels' access keys reach their controls; the arrow keys choose among
// the option buttons; Leertaste presses a page button.
TEST_F(FormsTest, OptionsDialogIsUsedWithoutAMouse) {
    // With Print Screen chosen, optDrucktaste is the checked option button and so the group's tab
    // stop on page Aufnahme.
    App().HotkeyPrintScreen = true;
    FrmOptions& d = OpenOptions();
    ::SetFocus(d.btnAusgabe.hwnd());
    // The expected stops of Tab from btnAusgabe, in order; the last one shows that focus wraps
    // from Abbrechen back to the first page button.
    const std::vector<HWND> ausgabe = {d.btnAufnahme.hwnd(), d.btnOptionen.hwnd(), d.coFormat, d.HScroll1, d.TKompress,
                                       d.TFilename, d.ckNummerierung, d.TNummer, d.coNullen, d.ckDatum, d.TPfad,
                                       d.bExplorer.hwnd(), d.ckAufforderung, d.btnOK.hwnd(), d.btnCancel.hwnd(),
                                       d.btnAusgabe.hwnd()};
    for (size_t i = 0; i < ausgabe.size(); ++i) {
        Press(VK_TAB);
        // On failure, names the control that actually holds the focus.
        EXPECT_TRUE(FocusReaches(ausgabe[i])) << "Tab " << i + 1 << " reached " << TextOf(::GetFocus()).c_str();
    }
    {
        // Shift is held only within this block; Shift+Tab from btnAusgabe goes back to Abbrechen.
        shelltest::HeldKeys shift{VK_SHIFT};
        Press(VK_TAB);
        EXPECT_TRUE(FocusReaches(d.btnCancel.hwnd()));
    }
    const struct {
        WORD key;
        HWND reached;
    } accessKeys[] = {{'F', d.coFormat}, {'Q', d.HScroll1}, {'D', d.TFilename}, {'B', d.TNummer},
                      {'N', d.coNullen}, {'V', d.TPfad}};
    for (const auto& k : accessKeys) {
        AltPress(k.key);
        EXPECT_TRUE(FocusReaches(k.reached)) << "Alt+" << static_cast<char>(k.key);
    }
    // Alt+U acts on a check box, so it toggles the box instead of only focusing it; the state
    // before is kept to compare.
    const bool datum = Checked(d.ckDatum);
    AltPress('U');
    PumpFor(2000, [&] { return Checked(d.ckDatum) != datum; });
    EXPECT_NE(Checked(d.ckDatum), datum) << "Alt+U toggles \"Uhrzeit/Datum anhängen\"";

    // Page "Aufnahme" from its page button, and its option buttons.
    ::SetFocus(d.btnAufnahme.hwnd());
    // Space on the focused page button switches to its page.
    Press(VK_SPACE);
    PumpFor(2000, [&] { return d.CurrentPage() == 1; });
    ASSERT_EQ(d.CurrentPage(), 1);
    Press(VK_TAB);
    ASSERT_TRUE(FocusReaches(d.btnOptionen.hwnd()));
    Press(VK_TAB);
    // Tab enters the option group at its checked button only.
    ASSERT_TRUE(FocusReaches(d.optDrucktaste)) << "the chosen option button is the group's stop";
    // Inside the group, the arrow key moves the focus and checks the next button too.
    Press(VK_DOWN);
    EXPECT_TRUE(FocusReaches(d.optHotkey));
    EXPECT_TRUE(Checked(d.optHotkey));
    EXPECT_FALSE(Checked(d.optDrucktaste));
    // After the option group, Tab goes on through the delay list, the single hotkey's boxes and
    // key, then row 0's Ctrl box.
    const std::vector<HWND> aufnahme = {d.coDelay, d.ckHKCtrl, d.ckHKAlt, d.coHKTaste, d.ckCtrl[0]};
    for (HWND next : aufnahme) {
        Press(VK_TAB);
        EXPECT_TRUE(FocusReaches(next)) << "reached " << TextOf(::GetFocus()).c_str();
    }
    // Alt+P checks optAuswahl and so unchecks optHotkey.
    AltPress('P');
    PumpFor(2000, [&] { return Checked(d.optAuswahl); });
    EXPECT_TRUE(Checked(d.optAuswahl));
    EXPECT_FALSE(Checked(d.optHotkey));
    AltPress('W');  // "Aus&wahlaufnahme": its row's first box
    EXPECT_TRUE(FocusReaches(d.ckCtrl[4]));

    // Enter takes OK: the choice is stored and the dialog closes.
    Press(VK_RETURN);
    // Enter reaches OK while the focus rests on a check box, so OK acts as the default button.
    PumpFor(3000, [] { return OptionsDialog() == nullptr; });
    EXPECT_EQ(OptionsDialog(), nullptr);
    EXPECT_EQ(Stored(L"Aktivierung", L"Mode"), L"2");
}

// In both languages each page's access keys are its own, and every label, box and option button
// shows its whole text in the place the layout gives it (the layout was made for the German texts).
TEST_F(FormsTest, OptionsTextsFitTheirPlacesAndAccessKeysAreUniquePerPageInBothLanguages) {
    // Both languages run in one test; each pass opens its own dialog with that language's texts.
    for (Language language : {Language::German, Language::English}) {
        SetLanguage(language);
        SCOPED_TRACE(language == Language::German ? "German" : "English");
        FrmOptions& d = OpenOptions();
        // The array's index is the page number CurrentPage reports.
        dcButton* const pages[3] = {&d.btnAusgabe, &d.btnAufnahme, &d.btnOptionen};
        for (int page = 0; page < 3; ++page) {
            ASSERT_TRUE(PressPage(d, *pages[page], page));
            // Access keys are collected per page, so the same key on two pages is allowed.
            std::map<wchar_t, std::wstring> keys;
            // Walks only the dialog's direct children.
            for (HWND c = ::GetWindow(d.hwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
                wchar_t cls[32] = L"";
                ::GetClassNameW(c, cls, 32);
                const std::wstring text = TextOf(c);
                // The Button class covers check boxes, option buttons and push buttons. Among
                // other classes only Static labels are checked, and hidden or empty controls are
                // skipped.
                const bool box = _wcsicmp(cls, L"Button") == 0;
                if (!::IsWindowVisible(c) || (!box && _wcsicmp(cls, L"Static") != 0) || text.empty()) continue;
                // The access key is the letter after the first ampersand, taken in upper case so
                // that Alt+f and Alt+F count as one.
                const size_t amp = text.find(L'&');
                if (amp != std::wstring::npos && amp + 1 < text.size()) {
                    const wchar_t key = static_cast<wchar_t>(std::towupper(text[amp + 1]));
                    // emplace fails when the key is already present, which reports the second
                    // control that uses it.
                    EXPECT_TRUE(keys.emplace(key, text).second)
                        << "page " << page << ": Alt+" << static_cast<char>(key) << " twice";
                }
                // The text as the control draws it, in its font: on one line within its width, or
                // (a note of several lines) within its height.
                RECT place{};
                ::GetClientRect(c, &place);
                // Measures with the control's own font as returned by WM_GETFONT, so the size
                // matches what the control draws.
                win::WindowDC dc(c);
                win::SelectScope font(dc.get(), reinterpret_cast<HFONT>(::SendMessageW(c, WM_GETFONT, 0, 0)));
                // A button's text shares its width with the check glyph plus a 4-pixel gap, which
                // is taken off the width available.
                const int glyph = box ? ::GetSystemMetrics(SM_CXMENUCHECK) + 4 : 0;
                RECT need{0, 0, place.right - glyph, 0};
                // A control taller than 30 pixels counts as a note of several lines: its text is
                // word-wrapped and must fit the height. Any other control must fit its width on
                // one line.
                const bool lines = place.bottom > 30;
                ::DrawTextW(dc.get(), text.c_str(), -1, &need, DT_CALCRECT | (lines ? DT_WORDBREAK : DT_SINGLELINE));
                if (lines) EXPECT_LE(need.bottom, place.bottom) << testing::PrintToString(text);
                else EXPECT_LE(need.right + glyph, place.right) << testing::PrintToString(text);
            }
        }
        // Destroyed before the next language, so the next OpenOptions builds a fresh dialog with
        // the new texts.
        d.Destroy();
        PumpFor(100);
    }
}

// Escape cancels from any control, a text box included; nothing is stored.
TEST_F(FormsTest, EscapeCancelsTheOptionsDialog) {
    FrmOptions& d = OpenOptions();
    ::SetFocus(d.TFilename);
    ::SetWindowTextW(d.TFilename, L"Anders");
    // Escape goes to the focused text box first; the dialog must still treat it as Abbrechen.
    Press(VK_ESCAPE);
    PumpFor(3000, [] { return OptionsDialog() == nullptr; });
    EXPECT_EQ(OptionsDialog(), nullptr);
    // Nothing was stored, since the store answers its own default for the file name.
    EXPECT_EQ(Stored(L"Formats", L"Filename"), L"<none>");
}

// Every visible control of every page has a name, and the program's own buttons the role they
// behave as.
TEST_F(FormsTest, ScreenReadersFindANameForEveryControlOfTheOptionsDialog) {
    FrmOptions& d = OpenOptions();
    for (int page = 0; page < 3; ++page) {
        // Switches pages directly rather than by clicks, since only the accessible tree is
        // checked.
        d.ShowPage(page);
        PumpFor(100);
        const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(d.hwnd());
        // Each page exposes at least eight accessible controls.
        EXPECT_GE(controls.size(), 8u) << "page " << page;
        for (const uitest::AccessibleControl& c : controls) {
            wchar_t cls[64] = L"";
            ::GetClassNameW(c.hwnd, cls, 64);
            // Lists, text boxes and the bar are named by the label before them (the system's
            // objects on Windows); the program's own controls and the buttons name themselves.
            const std::wstring kind = cls;
            // Class names appear both in mixed and in upper case, so both spellings are skipped.
            // These controls take their name from the label before them.
            if (kind == L"Edit" || kind == L"ComboBox" || kind == L"ScrollBar" || kind == L"EDIT" || kind == L"COMBOBOX" ||
                kind == L"SCROLLBAR")
                continue;
            EXPECT_FALSE(c.name.empty()) << "page " << page << ": a " << testing::PrintToString(kind) << " without a name";
        }
        for (dcButton* b : {&d.btnAusgabe, &d.btnAufnahme, &d.btnOptionen}) {
            const uitest::AccessibleControl* seen = uitest::Find(controls, b->hwnd());
            ASSERT_NE(seen, nullptr);
            EXPECT_EQ(seen->role, ROLE_SYSTEM_CHECKBUTTON);
            // The page buttons appear as check buttons, and only the current page's button is
            // marked checked.
            EXPECT_EQ((seen->state & STATE_SYSTEM_CHECKED) != 0, b == (page == 0 ? &d.btnAusgabe : page == 1 ? &d.btnAufnahme : &d.btnOptionen));
        }
        const uitest::AccessibleControl* ok = uitest::Find(controls, d.btnOK.hwnd());
        ASSERT_NE(ok, nullptr);
        EXPECT_EQ(ok->name, L"OK");
        EXPECT_EQ(ok->role, ROLE_SYSTEM_PUSHBUTTON);
        const uitest::AccessibleControl* cancel = uitest::Find(controls, d.btnCancel.hwnd());
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->name, L"Abbrechen");
    }
    // The title bar's close button belongs to no page, so it is looked up among all controls after
    // the page loop.
    const std::vector<uitest::AccessibleControl> all = uitest::AccessibleControls(d.hwnd());
    const uitest::AccessibleControl* close = uitest::Find(all, d.btnTitleClose.hwnd());
    ASSERT_NE(close, nullptr);
    // The X reports the name Schließen, taken from its tooltip.
    EXPECT_EQ(close->name, L"Schließen");  // the tooltip says more than the "X"
}

TEST_F(FormsTest, AutostartEntryHoldsAQuotedUnicodePath) {
    // Spaces and letters outside Latin-1 check both the quoting and the Unicode storage of the
    // command.
    const std::wstring path = L"C:\\Program Files\\Velkaro Ünïcødé Программы\\Velkaro.exe";
    ASSERT_TRUE(SetAutoStart(kAutoStartValue, AutoStartCommand(path)));
    DWORD type = 0;
    EXPECT_EQ(RunValue(&type), L"\"" + path + L"\"");
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_TRUE(RemoveAutoStart(kAutoStartValue));
    EXPECT_FALSE(RunValue().has_value());
    // A second removal finds nothing: it returns false and shows no message.
    EXPECT_FALSE(RemoveAutoStart(kAutoStartValue));  // nothing to remove: false, no message
    EXPECT_THAT(messages, testing::IsEmpty());
}

TEST_F(FormsTest, NumberingAndDateExcludeEachOtherAndTheQualityBarShowsItsValue) {
    SaveSetting(L"Formats", L"Numbering", L"0");
    SaveSetting(L"Formats", L"AddDate", L"1");
    FrmOptions& d = OpenOptions();
    // Checking numbering unchecks the date, and checking the date unchecks numbering.
    ASSERT_TRUE(Click(d.ckNummerierung, [&] { return Checked(d.ckNummerierung); }));
    EXPECT_FALSE(Checked(d.ckDatum));
    ASSERT_TRUE(Click(d.ckDatum, [&] { return Checked(d.ckDatum); }));
    EXPECT_FALSE(Checked(d.ckNummerierung));
    ASSERT_TRUE(Click(d.ckDatum, [&] { return !Checked(d.ckDatum); }));
    EXPECT_FALSE(Checked(d.ckNummerierung));  // unchecking changes nothing else

    // The thumb dragged to the left end, then one page step to the right. The bar follows the
    // drag in a loop of its own, so the whole drag is queued before it starts.
    SCROLLBARINFO bar{sizeof bar};
    // rcScrollBar is in screen coordinates; xyThumbTop and xyThumbBottom are offsets from the
    // bar's left edge for a horizontal bar.
    ASSERT_TRUE(::GetScrollBarInfo(d.HScroll1, OBJID_CLIENT, &bar));
    const int y = (bar.rcScrollBar.top + bar.rcScrollBar.bottom) / 2;
    // The pointer is first put on the thumb's centre, so the press lands on the thumb.
    ASSERT_TRUE(uitest::MovePointerTo({bar.rcScrollBar.left + (bar.xyThumbTop + bar.xyThumbBottom) / 2, y}));
    std::vector<INPUT> drag;
    // Absolute input is scaled to 0 through 65535 over the primary screen: on a screen 1920 pixels
    // wide, x = 960 gives 960 * 65535 / 1919, about 32785.
    auto mouse = [&](DWORD flags, int x) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        in.mi.dx = x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
        in.mi.dy = y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
        drag.push_back(in);
    };
    // The press carries no ABSOLUTE flag; its zeroed offsets keep it where the pointer already
    // stands.
    mouse(MOUSEEVENTF_LEFTDOWN, 0);
    // The moves start near the bar's right end and go left in 40-pixel steps to past the left
    // edge, so the thumb ends at the bar's minimum, 1.
    for (int x = bar.rcScrollBar.right - 40; x > bar.rcScrollBar.left - 40; x -= 40)
        mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, x);
    mouse(MOUSEEVENTF_LEFTUP, 0);
    // The zeroed press and release become relative moves of nothing, so both happen at the
    // pointer's current place.
    drag.front().mi.dx = drag.front().mi.dy = drag.back().mi.dx = drag.back().mi.dy = 0;
    ::SendInput(static_cast<UINT>(drag.size()), drag.data(), sizeof(INPUT));
    PumpFor(3000, [&] { return TextOf(d.TKompress) == L"1"; });
    EXPECT_EQ(TextOf(d.TKompress), L"1");
    EXPECT_EQ(::GetScrollPos(d.HScroll1, SB_CTL), 1);
    // A click 30 pixels inside the right end lands in the track to the right of the thumb: one
    // page step, from 1 to 11.
    ClickAt({bar.rcScrollBar.right - 30, y});
    PumpFor(3000, [&] { return TextOf(d.TKompress) == L"11"; });
    EXPECT_EQ(TextOf(d.TKompress), L"11");
    ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));
    EXPECT_EQ(Stored(L"Formats", L"Quality"), L"11");
    EXPECT_EQ(Stored(L"Formats", L"Numbering"), L"0");
    // Both numbering and date end unchecked, and both are stored as 0.
    EXPECT_EQ(Stored(L"Formats", L"AddDate"), L"0");
}

// The bar holds 1 to 100. Any other stored number is saved with the encoder's own quality, and
// one that is no number with 100: the dialog shows that quality, and OK stores what it shows.
TEST_F(FormsTest, AQualityOutsideTheBarShowsAndStoresTheQualityTheProgramSavesWith) {
    const struct {
        const wchar_t* stored;
        int shown;
    } cases[] = {{L"0", 92}, {L"250", 92}, {L"-7", 92}, {L"hoch", 100}};
    for (const auto& c : cases) {
        // The stored texts are ASCII, so widening each character to char is enough for the trace.
        SCOPED_TRACE(testing::Message() << "stored " << std::string(c.stored, c.stored + wcslen(c.stored)));
        SaveSetting(L"Formats", L"Quality", c.stored);
        FrmOptions& d = OpenOptions();
        // The bar and the text box show the quality the program would save with, not the stored
        // text.
        EXPECT_EQ(::GetScrollPos(d.HScroll1, SB_CTL), c.shown);
        EXPECT_EQ(TextOf(d.TKompress), std::to_wstring(c.shown));
        ASSERT_TRUE(Click(d.btnOK.hwnd(), [] { return OptionsDialog() == nullptr; }));
        EXPECT_EQ(Stored(L"Formats", L"Quality"), std::to_wstring(c.shown));
        EXPECT_EQ(App().JpegQuality, c.shown);
    }
}

TEST_F(FormsTest, OpeningAndClosingTheWindowsLeavesNoHandle) {
    // Opens and destroys each window once, then lets pending messages run so the destroyed windows
    // release their handles.
    auto cycle = [&] {
        ShowOptionsDialog();
        OptionsDialog()->Destroy();
        ShowInfoBalloon(BalloonTrigger::Menu);
        InfoBalloon()->Destroy();
        ShowWelcome();
        Welcome()->Destroy();
        ShowAboutBox();
        AboutBox()->Destroy();
        win::DoEvents();
    };
    // The first cycle is left out of the count, since each holder keeps its last object and the
    // handles that come with it.
    cycle();  // each holder keeps the object of its last showing
    // The counts after the first cycle must hold over two more cycles.
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    for (int i = 0; i < 2; ++i) cycle();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
}

// --- the info balloon -------------------------------------------------------------------------

RECT WorkArea() {
    // The desktop area not covered by the task bar.
    RECT work{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return work;
}

// The balloon counts as up when its bottom edge has reached the work area's bottom.
bool BalloonUp() {
    FrmTooltip* b = InfoBalloon();
    return b && b->WindowRect().bottom == WorkArea().bottom;
}

// Puts the balloon's hold time back however the test ends, a failed assertion included.
class ShowTimeRestored {
public:
    // Copying is deleted, so only one object restores ShowTime.
    ShowTimeRestored() = default;
    ShowTimeRestored(const ShowTimeRestored&) = delete;
    ShowTimeRestored& operator=(const ShowTimeRestored&) = delete;
    // Restores the hold time even when an ASSERT leaves the test early, so later tests see the
    // default.
    ~ShowTimeRestored() { FrmTooltip::ShowTime = saved_; }

private:
    // Taken when the guard is built, before the test changes ShowTime.
    long saved_ = FrmTooltip::ShowTime;
};

TEST_F(FormsTest, InfoBalloonRisesAboveTheTaskBarStaysFromTheMenuAndSinksByItself) {
    const ShowTimeRestored restored;
    App().CaptureMode = L"Objekt";
    App().FileFormat = L"BMP";
    App().OutputFolder = L"C:\\Bilder";
    ShowInfoBalloon(BalloonTrigger::Menu);
    FrmTooltip* balloon = InfoBalloon();
    ASSERT_NE(balloon, nullptr);
    // The Menu trigger builds its text with false as the first argument; the hide trigger below
    // uses true.
    EXPECT_EQ(balloon->LInfo(), InfoBalloonText(false, L"Objekt", L"BMP", L"C:\\Bilder"));
    EXPECT_THAT(balloon->LInfo(), testing::HasSubstr(L"Aktueller Aufnahmemodus:Objektaufnahme\n"));
    // The balloon starts right-aligned just below the work area, 320 by 202 pixels, and then
    // rises.
    const RECT start = balloon->WindowRect();
    EXPECT_EQ(start.right, WorkArea().right);
    EXPECT_EQ(start.top, WorkArea().bottom);  // just below the work area
    EXPECT_EQ(start.right - start.left, 320);
    EXPECT_EQ(start.bottom - start.top, 202);
    // The comma runs the pump first, waiting up to five seconds for the rise, then asserts the
    // result.
    ASSERT_TRUE((PumpFor(5000, BalloonUp), BalloonUp()));

    // From the menu it stays, well past the time of the other triggers.
    PumpFor(3500);
    // After 3.5 more seconds the Menu balloon is still the same object and still up.
    ASSERT_EQ(InfoBalloon(), balloon);
    EXPECT_TRUE(BalloonUp());

    // Another trigger while it is up: the text is replaced where it stands, and this one sinks.
    FrmTooltip::ShowTime = 3000;
    App().CaptureMode = L"Auswahl";
    // The handle is kept to show that the text is replaced in the same window.
    const HWND window = balloon->hwnd();
    ShowInfoBalloon(BalloonTrigger::HideMainWindow);
    ASSERT_EQ(InfoBalloon(), balloon);
    EXPECT_EQ(balloon->hwnd(), window);
    EXPECT_TRUE(BalloonUp());
    EXPECT_EQ(balloon->LInfo(), InfoBalloonText(true, L"Auswahl", L"BMP", L"C:\\Bilder"));
    // Half a second later it has not yet started to sink.
    PumpFor(500);
    EXPECT_TRUE(BalloonUp());
    PumpFor(15000, [] { return InfoBalloon() == nullptr; });
    EXPECT_EQ(InfoBalloon(), nullptr);

    // The hover trigger waits five seconds; "X" closes at once.
    ShowInfoBalloon(BalloonTrigger::TrayHover);
    // The hover trigger sets the hold time to five seconds itself.
    EXPECT_EQ(FrmTooltip::ShowTime, 5000);
    // The hover text leaves out the words asking for a click.
    EXPECT_EQ(InfoBalloon()->LInfo().find(L"Klicken"), std::wstring::npos);
    ShowInfoBalloon(BalloonTrigger::Menu);
    // A Menu trigger makes it stay, so the X can be clicked while the balloon is up.
    ASSERT_TRUE((PumpFor(5000, BalloonUp), BalloonUp()));
    ASSERT_TRUE(Click(InfoBalloon()->btnTitleClose.hwnd(), [] { return InfoBalloon() == nullptr; }));
}

// --- welcome window, splash and about box -----------------------------------------------------

TEST_F(FormsTest, WelcomeWindowScrollsItsPictureAndIsNotShownAgainOnceClosed) {
    ShowWelcome();
    FrmTip* tip = Welcome();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(TextOf(tip->hwnd()), L"Tip");
    const RECT r = tip->WindowRect();
    // The window is 553 by 473 pixels, and the picture inside it 845 pixels high.
    EXPECT_EQ(r.right - r.left, 553);
    EXPECT_EQ(r.bottom - r.top, 473);
    EXPECT_EQ(tip->PicTip.PixelHeight(), 845);

    // The bar's range: the picture's height minus the viewport's inner height, in twips.
    SCROLLINFO info{sizeof info, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(tip->VScroll, SB_CTL, &info));
    const RECT inner = tip->PicScroll()->ClientRect();
    // nMax - nPage + 1 is the highest position the bar reaches. The range is in twips at 15 per
    // pixel: with an inner height of 400 pixels, 845 * 15 - 400 * 15 = 6675.
    EXPECT_EQ(info.nMax - static_cast<int>(info.nPage) + 1, 845 * 15 - inner.bottom * 15);
    RECT bar{};
    ::GetWindowRect(tip->VScroll, &bar);
    // The bar is as tall as the viewport's inner area.
    EXPECT_EQ(bar.bottom - bar.top, inner.bottom);

    // The picture's top in the viewport's client coordinates, mapped from its screen rectangle; 0
    // while unscrolled.
    auto pictureTop = [&] {
        RECT p = tip->PicTip.WindowRect();
        ::MapWindowPoints(nullptr, tip->PicScroll()->hwnd(), reinterpret_cast<POINT*>(&p), 2);
        return p.top;
    };
    EXPECT_EQ(pictureTop(), 0);
    // A click into the lower part of the bar: one large change, a tenth of the picture.
    ClickAt({(bar.left + bar.right) / 2, bar.bottom - 40});
    PumpFor(3000, [&] { return pictureTop() != 0; });
    // One large change is a tenth of the picture's twips: 845 * 15 = 12675, and a tenth of that,
    // 1267.5, rounds to 1268.
    EXPECT_EQ(::GetScrollPos(tip->VScroll, SB_CTL), 1268);
    // The picture moves up by the position converted from twips to pixels.
    EXPECT_EQ(pictureTop(), -win::TwipsToPixelsY(1268));
    // A position far past the range stops at the bottom, with the picture's lower edge at the
    // viewport's lower edge.
    tip->VScroll_Change(100000);
    EXPECT_EQ(pictureTop(), -(845 - inner.bottom));

    // The welcome switch is stored only when the window closes, and then as 1.
    EXPECT_EQ(Stored(L"WindowPos", L"ShowWelcome"), L"<none>");
    ASSERT_TRUE(Click(tip->btnTitleClose.hwnd(), [] { return Welcome() == nullptr; }));
    EXPECT_EQ(Stored(L"WindowPos", L"ShowWelcome"), L"1");
}

TEST_F(FormsTest, SplashHandsOverToTheMainWindowAfterTwoSecondsAndAboutBoxChecksForUpdates) {
    // The main window is created once and hidden before each splash, so the splash is what shows
    // it.
    FrmVelkaro form;
    ASSERT_TRUE(form.Create());
    for (bool minimized : {false, true}) {
        SCOPED_TRACE(minimized ? "StartMinimized" : "shown");
        App().StartMinimized = minimized;
        form.Hide();
        const ULONGLONG start = ::GetTickCount64();
        // ShowMainWindow is handed over and runs when the splash ends; it shows the main window
        // unless StartMinimized is set.
        ShowSplash(ShowMainWindow);
        FrmSplash* splash = Splash();
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->LVersion(), L"Version: " + ProgramVersion());
        const RECT r = splash->WindowRect();
        EXPECT_EQ(r.right - r.left, 405);
        EXPECT_EQ(r.bottom - r.top, 218);
        // The main window stays hidden for as long as the splash is up.
        bool shownUnderSplash = false;
        // Records any moment in which the splash and the main window are both visible.
        PumpFor(10000, [&] {
            if (Splash() && form.Visible()) shownUnderSplash = true;
            return Splash() == nullptr;
        });
        ASSERT_EQ(Splash(), nullptr);
        EXPECT_FALSE(shownUnderSplash);
        // At least 1900 ms, a little under two seconds, to allow for the tick count's granularity.
        EXPECT_GE(::GetTickCount64() - start, 1900u);
        // Shown after the splash, unless the start is minimized.
        EXPECT_EQ(form.Visible(), !minimized);
    }

    int updateChecks = 0;
    // The update check is passed in, and showing the box calls it exactly once.
    ShowAboutBox([&] { ++updateChecks; });
    FrmInfo* info = AboutBox();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(updateChecks, 1);
    EXPECT_EQ(TextOf(info->hwnd()), L"Info");
    EXPECT_EQ(TextOf(info->LVersion), ProgramVersion());
    EXPECT_EQ(TextOf(info->LText), L"Haben sie Fragen oder Anregungen zu dieser Software? Dann besuchen sie doch unsere "
                                   L"Homepage und treten mit uns in Kontakt.");
    EXPECT_EQ(info->btnHomepage.Caption(), L"Homepage");
    EXPECT_EQ(info->btnOK.ToolTipText(), L"Schließen");
    // OK closes the about box.
    ASSERT_TRUE(Click(info->btnOK.hwnd(), [] { return AboutBox() == nullptr; }));
}


// --- the Print Screen notice ----------------------------------------------------------------

constexpr wchar_t kKeyboardKey[] = L"Control Panel\\Keyboard";
// A DWORD under the user's keyboard settings.
constexpr wchar_t kSnippingValue[] = L"PrintScreenKeyForSnippingEnabled";
// The command that the ms-settings protocol runs; a test writes it under HKEY_LOCAL_MACHINE.
constexpr wchar_t kSettingsCommand[] = L"Software\\Classes\\ms-settings\\shell\\open\\command";

// The system's setting: a value, or none at all.
void SetSnipping(std::optional<DWORD> value) {
    // An empty value deletes the setting; any other is written as REG_DWORD. A failed write ends
    // only this function through the ASSERT and marks the test as failed.
    if (!value) {
        ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKeyboardKey, kSnippingValue);
        return;
    }
    ASSERT_EQ(::RegSetKeyValueW(HKEY_CURRENT_USER, kKeyboardKey, kSnippingValue, REG_DWORD, &*value, sizeof *value),
              ERROR_SUCCESS);
}

// The file where the test's settings command logs what it was asked to open.
std::wstring ShellLogPath() {
    wchar_t dir[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, dir);
    return std::wstring(dir) + L"velkaro_settings_page.log";
}

// Reads the whole file in 4 KB chunks, or returns an empty text when it cannot be opened. Sharing
// for writing lets it read while cmd still holds the file open.
std::string ReadFileText(const std::wstring& path) {
    std::string text;
    win::File f(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                              nullptr));
    if (!f) return text;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(f.get(), buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

RECT WindowRectOf(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return r;
}

// The screen as a user sees it, for looking at afterwards.
void SaveScreen(const wchar_t* path) {
    // Captures the whole primary screen as a bitmap file.
    win::WindowDC screen(nullptr);
    win::Picture::FromDC(screen, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)).SaveBmp(path);
}

class PrintScreenNoticeTest : public FormsTest {
protected:
    // Records the system's setting before the test so TearDown can put it back. When it is
    // missing, previous_ stays empty and TearDown deletes the value again.
    void SetUp() override {
        FormsTest::SetUp();
        DWORD value = 0, size = sizeof value;
        if (::RegGetValueW(HKEY_CURRENT_USER, kKeyboardKey, kSnippingValue, RRF_RT_REG_DWORD, nullptr, &value, &size) ==
            ERROR_SUCCESS)
            previous_ = value;
        // Every test here starts with Print Screen as the only activation.
        App().HotkeyPrintScreen = true;
        App().HotkeySingle = App().HotkeyPerMode = false;
        App().HotkeyKey = L"F12";
    }
    // Closes any notice before the setting is restored, then removes the ms-settings class a test
    // may have written.
    void TearDown() override {
        if (FrmDruckHinweis* n = OpenPrintScreenNotice()) n->Destroy();
        SetSnipping(previous_);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ms-settings");
        FormsTest::TearDown();
    }
    std::optional<DWORD> previous_;
};

// The system's build as the kernel reports it, whatever a program's manifest makes
// GetVersionEx say.
uint32_t KernelBuildNumber() {
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion is found by name in ntdll. The cast through a plain function pointer turns the
    // FARPROC into its own signature.
    const auto get = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Returns 0 when the function is missing or reports a failure; only a status of 0 gives the
    // build.
    return get && get(&info) == 0 ? info.dwBuildNumber : 0;
}

TEST_F(PrintScreenNoticeTest, TheProgramReadsTheSystemsTrueBuild) {
    ASSERT_NE(KernelBuildNumber(), 0u);
    // The program's own reading must match the kernel's, so a manifest cannot make it see an older
    // build.
    EXPECT_EQ(SystemBuildNumber(), KernelBuildNumber());
}

TEST_F(PrintScreenNoticeTest, ShownAtTheStartOnlyWhileWindowsTakesAKeyVelkaroUses) {
    struct Case {
        const char* name;
        std::optional<DWORD> setting;
        bool printScreenActivation;
        const wchar_t* dismissed;  // the store's switch, or null for none
        bool shown;
    } cases[] = {
        {"setting on, Print Screen active", 1u, true, nullptr, true},
        {"setting off", 0u, true, nullptr, false},
        {"Print Screen not among the keys", 1u, false, nullptr, false},
        {"after Nicht mehr anzeigen", 1u, true, L"0", false},
        // Without the setting the build decides: on from Windows 11 22H2 (build 22621) on. The
        // build is the kernel's own, not the program's reading of it.
        {"no setting on this system's build", std::nullopt, true, nullptr, KernelBuildNumber() >= 22621},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetSnipping(c.setting);
        App().HotkeyPrintScreen = c.printScreenActivation;
        // Without Print Screen, a single F12 is the activation, so no key of the system is in use.
        App().HotkeySingle = !c.printScreenActivation;  // F12 alone
        ::RegDeleteTreeW(HKEY_CURRENT_USER, shelltest::kStoreRoot);
        if (c.dismissed) {
            // A stored "0" under the notice's switch means the user asked not to see it again.
            ASSERT_TRUE(SaveSetting(kNoticeSection, kNoticeKey, c.dismissed));
        }
        // Decides by the setting, the activation and the switch, and opens the notice only when
        // all call for it.
        ShowPrintScreenNoticeAtStart();
        FrmDruckHinweis* notice = OpenPrintScreenNotice();
        EXPECT_EQ(notice != nullptr, c.shown);
        // No notice opened, so there is nothing to check or close.
        if (!notice) continue;
        EXPECT_TRUE(::IsWindowVisible(notice->hwnd()));
        // The notice shows the long text with the settings path for this system's build.
        EXPECT_EQ(TextOf(notice->LHinweis), PrintScreenHintText(SystemBuildNumber()));
        EXPECT_EQ(notice->btnEinstellung.Caption(), L"Einstellung öffnen");
        EXPECT_EQ(notice->btnSpaeter.Caption(), L"Später");
        EXPECT_EQ(TextOf(notice->ckNichtMehr), L"Nicht mehr anzeigen");
        // Only the first case keeps a picture of the screen.
        if (std::string(c.name) == "setting on, Print Screen active") {
            PumpFor(300);
            ::CreateDirectoryW(L"C:\\velkaro_shots", nullptr);
            SaveScreen(L"C:\\velkaro_shots\\druck_hinweis.bmp");
        }
        // "Später" without the box: nothing stored, the next start tells again.
        ASSERT_TRUE(Click(notice->btnSpaeter.hwnd(), [] { return OpenPrintScreenNotice() == nullptr; }));
        // Closing with Später stores nothing, so the next start shows the notice again.
        EXPECT_EQ(GetSetting(kNoticeSection, kNoticeKey, L"<none>"), L"<none>");
    }
}

// The notice is used from the keyboard: Tab through
// the box and the buttons, Escape for "Später"; a reader hears every control by name.
TEST_F(PrintScreenNoticeTest, TheNoticeIsUsedWithoutAMouseAndNamesEveryControl) {
    SetSnipping(1u);
    ShowPrintScreenNoticeAtStart();
    FrmDruckHinweis* notice = OpenPrintScreenNotice();
    ASSERT_NE(notice, nullptr);
    ::SetForegroundWindow(notice->hwnd());
    ::SetFocus(notice->hwnd());  // the window itself: Tab goes to its first control
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(notice->ckNichtMehr));
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(notice->btnEinstellung.hwnd()));
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(notice->btnSpaeter.hwnd()));

    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(notice->hwnd());
    const struct {
        HWND hwnd;
        const wchar_t* name;
        long role;
    } expected[] = {{notice->ckNichtMehr, L"Nicht mehr anzeigen", ROLE_SYSTEM_CHECKBUTTON},
                    {notice->btnEinstellung.hwnd(), L"Einstellung öffnen", ROLE_SYSTEM_PUSHBUTTON},
                    {notice->btnSpaeter.hwnd(), L"Später", ROLE_SYSTEM_PUSHBUTTON}};
    for (const auto& e : expected) {
        const uitest::AccessibleControl* seen = uitest::Find(controls, e.hwnd);
        ASSERT_NE(seen, nullptr) << testing::PrintToString(std::wstring(e.name));
        EXPECT_EQ(seen->name, e.name);
        // The role check is skipped for the check box, which is the system's own control.
        if (e.hwnd != notice->ckNichtMehr) {
            EXPECT_EQ(seen->role, e.role);  // the system's box is the system's
        }
    }
    // Every accessible control of the notice has a name.
    for (const uitest::AccessibleControl& c : controls) EXPECT_FALSE(c.name.empty());

    // Escape acts like Später: the notice closes and nothing is stored.
    Press(VK_ESCAPE);
    PumpFor(3000, [] { return OpenPrintScreenNotice() == nullptr; });
    EXPECT_EQ(OpenPrintScreenNotice(), nullptr);
    EXPECT_EQ(GetSetting(kNoticeSection, kNoticeKey, L"<none>"), L"<none>") << "Später stores nothing";
}

// The about box and the welcome window: Tab from the window to its buttons, Escape
// closes; the about box's buttons are named for readers.
TEST_F(FormsTest, AboutBoxAndWelcomeWindowAreUsedWithoutAMouse) {
    // An empty update check, since only the keyboard is tested.
    ShowAboutBox([] {});
    FrmInfo* info = AboutBox();
    ASSERT_NE(info, nullptr);
    ::SetForegroundWindow(info->hwnd());
    ::SetFocus(info->hwnd());
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(info->btnHomepage.hwnd()));
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(info->btnOK.hwnd()));
    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(info->hwnd());
    const uitest::AccessibleControl* homepage = uitest::Find(controls, info->btnHomepage.hwnd());
    ASSERT_NE(homepage, nullptr);
    EXPECT_EQ(homepage->name, L"Homepage");
    const uitest::AccessibleControl* ok = uitest::Find(controls, info->btnOK.hwnd());
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->name, L"OK");
    // OK is marked as the default button.
    EXPECT_TRUE(ok->state & STATE_SYSTEM_DEFAULT);
    Press(VK_ESCAPE);
    PumpFor(3000, [] { return AboutBox() == nullptr; });
    EXPECT_EQ(AboutBox(), nullptr);

    ShowWelcome();
    FrmTip* tip = Welcome();
    ASSERT_NE(tip, nullptr);
    ::SetForegroundWindow(tip->hwnd());
    ::SetFocus(tip->hwnd());
    Press(VK_TAB);
    EXPECT_TRUE(FocusReaches(tip->btnOK.hwnd()));
    Press(VK_ESCAPE);
    PumpFor(3000, [] { return Welcome() == nullptr; });
    EXPECT_EQ(Welcome(), nullptr);
    // Closing the welcome window with Escape stores its switch too.
    EXPECT_EQ(Stored(L"WindowPos", L"ShowWelcome"), L"1");
}

TEST_F(PrintScreenNoticeTest, NichtMehrAnzeigenIsStoredAndEinstellungOeffnenOpensTheSettingsPage) {
    // The settings page is a command that writes down what it was asked to open (Wine reads
    // protocol classes from the machine's part of the registry).
    const std::wstring log = ShellLogPath();
    ::DeleteFileW(log.c_str());
    // cmd appends "opened" and the URL it gets as %1 to the log file.
    const std::wstring command = L"cmd.exe /c echo opened %1>> \"" + log + L"\"";
    // The empty "URL Protocol" value marks ms-settings as a protocol class; its size is one null
    // character.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ms-settings", L"URL Protocol", REG_SZ, L"",
                                sizeof(wchar_t)),
              ERROR_SUCCESS);
    // The command key's default value, with its size counting the terminating null.
    ASSERT_EQ(::RegSetKeyValueW(HKEY_LOCAL_MACHINE, kSettingsCommand, nullptr, REG_SZ, command.c_str(),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
    SetSnipping(1u);
    // The setting's value before the click, to show that opening the page leaves it as it was.
    DWORD before = 0, size = sizeof before;
    ::RegGetValueW(HKEY_CURRENT_USER, kKeyboardKey, kSnippingValue, RRF_RT_REG_DWORD, nullptr, &before, &size);

    ShowPrintScreenNoticeAtStart();
    FrmDruckHinweis* notice = OpenPrintScreenNotice();
    ASSERT_NE(notice, nullptr);
    // The box is checked first, so the click on Einstellung öffnen stores the dismissal too.
    ASSERT_TRUE(Click(notice->ckNichtMehr, [&] { return Checked(notice->ckNichtMehr); }));
    ASSERT_TRUE(Click(notice->btnEinstellung.hwnd(), [] { return OpenPrintScreenNotice() == nullptr; }));
    // cmd writes the line and its ending apart: the whole line is there once its ending is.
    PumpFor(10000, [&] { return ReadFileText(log).find("\r\n") != std::string::npos; });
    // The page opened is the keyboard page of the accessibility settings.
    EXPECT_EQ(ReadFileText(log), "opened ms-settings:easeofaccess-keyboard\r\n");
    // The switch is stored as 0.
    EXPECT_EQ(GetSetting(kNoticeSection, kNoticeKey), L"0");
    DWORD after = 0;
    size = sizeof after;
    ::RegGetValueW(HKEY_CURRENT_USER, kKeyboardKey, kSnippingValue, RRF_RT_REG_DWORD, nullptr, &after, &size);
    EXPECT_EQ(after, before) << "Velkaro leaves the system's setting alone";

    // The next start tells nothing.
    ShowPrintScreenNoticeAtStart();
    // After the dismissal, the next start opens no notice.
    EXPECT_EQ(OpenPrintScreenNotice(), nullptr);
}

TEST_F(PrintScreenNoticeTest, OptionsShowTheHintUnderTheKeyRowsWhilePrintScreenIsChosen) {
    SetSnipping(1u);
    // Per-mode keys 1 to 5 use no Druck, so the hint stays hidden.
    App().HotkeyPrintScreen = false;
    App().HotkeyPerMode = true;
    FrmOptions& d = OpenOptions();
    ASSERT_TRUE(PressPage(d, d.btnAufnahme, 1));
    EXPECT_FALSE(::IsWindowVisible(d.LDruckHinweis)) << "keys 1 to 5";
    // Choosing Print Screen shows the short hint for this build.
    ASSERT_TRUE(Click(d.optDrucktaste, [&] { return Checked(d.optDrucktaste); }));
    EXPECT_TRUE(::IsWindowVisible(d.LDruckHinweis));
    EXPECT_EQ(TextOf(d.LDruckHinweis), PrintScreenHintShort(SystemBuildNumber()));
    {
        const RECT hint = WindowRectOf(d.LDruckHinweis), lastRow = WindowRectOf(d.cTasten[4]);
        const RECT ok = WindowRectOf(d.btnOK.hwnd());
        // Two pixels of overlap with the last row are allowed.
        EXPECT_GE(hint.top, lastRow.bottom - 2) << "under the key rows";
        EXPECT_LE(hint.bottom, ok.top) << "above the buttons";
    }
    PumpFor(300);
    ::CreateDirectoryW(L"C:\\velkaro_shots", nullptr);
    SaveScreen(L"C:\\velkaro_shots\\optionen_hinweis.bmp");
    // A per-mode row on Druck shows it too; another page hides it.
    ASSERT_TRUE(Click(d.optAuswahl, [&] { return Checked(d.optAuswahl); }));
    EXPECT_FALSE(::IsWindowVisible(d.LDruckHinweis));
    SelectList(d.cTasten[2], L"Druck");
    ::SendMessageW(d.hwnd(), WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(d.cTasten[2]), CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(d.cTasten[2]));
    // SelectList sends no notification, so CBN_SELCHANGE is sent by hand; it makes the dialog
    // check row 2's Druck again and show the hint.
    EXPECT_TRUE(::IsWindowVisible(d.LDruckHinweis));
    ASSERT_TRUE(PressPage(d, d.btnAusgabe, 0));
    // On another page the hint is hidden along with the rest of page Aufnahme.
    EXPECT_FALSE(::IsWindowVisible(d.LDruckHinweis));
    // With the system's tool off there is nothing to tell.
    SetSnipping(0u);
    ASSERT_TRUE(PressPage(d, d.btnAufnahme, 1));
    // The setting is read again when page Aufnahme shows; with it off, the hint stays hidden
    // though Druck is still chosen.
    EXPECT_FALSE(::IsWindowVisible(d.LDruckHinweis));
}

}  // namespace
