// The menu form: captions and order of the four menus, their check marks, what each item
// changes (and what it leaves unstored), and a menu really shown at the pointer.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "shell/menu.h"
#include "text/text.h"
#include "win/units.h"
#include "shell_fixture.h"
#include "win/handles.h"

namespace {

using namespace velkaro;

// Reads the caption at a zero-based position. A separator reads as "-", and a position the menu
// lacks reads as "<missing>". The buffer is zero-filled and cch passes one less than its size, so
// its last character stays 0 even if a caption is cut short.
std::wstring Caption(HMENU menu, UINT pos) {
    wchar_t text[128] = {};
    MENUITEMINFOW info{.cbSize = sizeof info, .fMask = MIIM_FTYPE | MIIM_STRING};
    info.dwTypeData = text;
    info.cch = 127;
    if (!::GetMenuItemInfoW(menu, pos, TRUE, &info)) return L"<missing>";
    return (info.fType & MFT_SEPARATOR) ? L"-" : text;
}

// Returns every caption in display order. GetMenuItemCount gives -1 for an invalid handle, which
// leaves the list empty.
std::vector<std::wstring> Captions(HMENU menu) {
    std::vector<std::wstring> captions;
    for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) captions.push_back(Caption(menu, i));
    return captions;
}

// Looks the item up by command identifier rather than position, which also finds it inside
// submenus. An identifier the menu lacks counts as unchecked.
bool Checked(HMENU menu, UINT id) {
    MENUITEMINFOW info{.cbSize = sizeof info, .fMask = MIIM_STATE};
    return ::GetMenuItemInfoW(menu, id, FALSE, &info) && (info.fState & MFS_CHECKED);
}

// Each hook from Recording writes into these members, so a test sees what the menu asked of the
// rest of the program without building a main window.
class MenuTest : public shelltest::ShellTest {
protected:
    std::vector<int> modes;
    std::map<MainButton, bool> buttons;
    std::vector<std::wstring> calls;
    // The mainWindow hook returns this. It stays null unless a test creates a window for the
    // position reset.
    HWND mainWindow = nullptr;
    // hasCapture answers the hasLastCapture hook, which decides whether the pin and print items
    // are greyed.
    bool hasCapture = false;
    // hasRegion answers hasLastRegion, which greys or enables "Letzten Bereich aufnehmen".
    bool hasRegion = false;
    // recentCaptures returns this list by value, so the form gets a copy, and later edits here
    // cannot reach a menu that is already filled.
    std::vector<RecentCapture> recent;

    // log turns a label into a call that appends the label. The URL and file hooks append their
    // argument after a prefix, so one calls list shows both what ran and with what.
    MenuHooks Recording() {
        auto log = [this](const wchar_t* what) { return [this, what] { calls.push_back(what); }; };
        return {.setCaptureMode = [this](int mode) { modes.push_back(mode); },
                .setButtonValue = [this](MainButton b, bool v) { buttons[b] = v; },
                .mainWindow = [this] { return mainWindow; },
                .unloadMainWindow = log(L"unload"),
                .openUrl = [this](const std::wstring& url) { calls.push_back(L"url " + url); },
                .sendFeedback = log(L"feedback"),
                .showAbout = log(L"about"),
                .showOptions = log(L"options"),
                .openPicture = log(L"open"),
                .showInfoBalloon = log(L"infos"),
                .pinLastCapture = log(L"pin"),
                .hasLastCapture = [this] { return hasCapture; },
                .printLastCapture = log(L"print"),
                .captureLastRegion = log(L"last region"),
                .hasLastRegion = [this] { return hasRegion; },
                .recentCaptures = [this] { return recent; },
                .openCapture = [this](const std::wstring& path) { calls.push_back(L"open " + path); },
                .openHistoryFolder = log(L"history folder")};
    }

    // Every checked item of the icon's menu, its submenus included.
    std::vector<UINT> CheckedTrayItems(FrmMenu& form) {
        // The result keeps the order of this list, not the menu's order, so expectations must name
        // items in this order. The delay, pin, print, last-region, history folder and recent-entry
        // items are not scanned.
        std::vector<UINT> on;
        for (UINT id : {mnu_Tessarin, mnu_Help, mnu_Update, mnu_Feedback, mnuInfo, mnueinstellungen,
                        mnu_zuruecksetzen, mnu_Open, mnu_Infos, mnubeenden, mnu_Fenster, mnu_Client, mnu_Bildschirm,
                        mnu_Objekt, mnu_Auswahl, mnu_MouseCap, mnu_Word, mnu_Clipboard, mnu_Datei, mnu_Email,
                        mnu_Anwendung, mnu_Vorschau})
            if (Checked(form.popExit(), id)) on.push_back(id);
        return on;
    }
};

// Positions count separators, so of the 23 entries the capture, output and delay submenus sit at
// 10, 11 and 12, and the recent captures at 17.
TEST_F(MenuTest, CaptionsInDisplayOrder) {
    FrmMenu form(Recording());
    EXPECT_EQ(Captions(form.popExit()),
              (std::vector<std::wstring>{L"www.velkaro.de", L"Online Hilfe", L"Nach Updates suchen...", L"Feedback senden",
                                         L"-", L"Über Velkaro...", L"-", L"Einstellungen",
                                         L"Fensterposition zurücksetzen", L"-", L"Aufnahme", L"Ausgabe",
                                         L"Verzögerung", L"Bild öffnen...", L"Letzte Aufnahme anheften",
                                         L"Letzte Aufnahme drucken",
                                         L"Letzten Bereich aufnehmen", L"Letzte Aufnahmen", L"Verlaufsordner öffnen",
                                         L"-", L"Infos anzeigen", L"-", L"Beenden"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 10)),
              (std::vector<std::wstring>{L"Aktives Fenster", L"Fensterinnenbereich", L"Bildschirm", L"Objekte aufnehmen",
                                         L"Auswahl", L"-", L"Mauszeiger mit aufnehmen"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 11)),
              (std::vector<std::wstring>{L"In Word einfügen", L"In Zwischenablage einfügen", L"Als Datei speichern",
                                         L"Per E-Mail versenden", L"In Standardanwendung öffnen", L"Vorschau anzeigen"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 12)),
              (std::vector<std::wstring>{L"Keine", L"3 Sekunden", L"5 Sekunden", L"10 Sekunden"}));
    // The format, options and drag-preview menus are separate popups, each reached through its own
    // accessor.
    EXPECT_EQ(Captions(form.mnu_popup()), (std::vector<std::wstring>{L"JPG", L"BMP", L"PNG"}));
    EXPECT_EQ(Captions(form.mnu_Optionen_Pop()), (std::vector<std::wstring>{L"Velkaro vor der Aufnahme ausblenden",
                                                                            L"Velkaro nach der Aufnahme einblenden"}));
    EXPECT_EQ(Captions(form.mnu_Preview()), (std::vector<std::wstring>{L"Vorschau bei Drag 'n Drop ausblenden"}));
}

// The same menus in English: every caption from the English table, the same order.
TEST_F(MenuTest, CaptionsInEnglish) {
    // The language is switched before the form is built. The first entry and the separators read
    // the same as in German.
    SetLanguage(Language::English);
    FrmMenu form(Recording());
    EXPECT_EQ(Captions(form.popExit()),
              (std::vector<std::wstring>{L"www.velkaro.de", L"Online help", L"Check for updates...", L"Send feedback",
                                         L"-", L"About Velkaro...", L"-", L"Settings", L"Reset window position", L"-",
                                         L"Capture", L"Output", L"Delay", L"Open picture...", L"Pin last capture",
                                         L"Print last capture", L"Capture last region", L"Recent captures",
                                         L"Open history folder", L"-", L"Show info", L"-", L"Exit"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 10)),
              (std::vector<std::wstring>{L"Active window", L"Window inside", L"Screen", L"Object", L"Selection", L"-",
                                         L"Include mouse pointer"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 11)),
              (std::vector<std::wstring>{L"Insert into Word", L"Copy to clipboard", L"Save as file", L"Send by e-mail",
                                         L"Open in default app", L"Show preview"}));
    EXPECT_EQ(Captions(::GetSubMenu(form.popExit(), 12)),
              (std::vector<std::wstring>{L"None", L"3 seconds", L"5 seconds", L"10 seconds"}));
    EXPECT_EQ(Captions(form.mnu_Optionen_Pop()),
              (std::vector<std::wstring>{L"Hide Velkaro before capture", L"Show Velkaro after capture"}));
    EXPECT_EQ(Captions(form.mnu_Preview()), (std::vector<std::wstring>{L"Hide preview while dragging"}));
}

// SetTrayMenuChecks derives the marks from AppState on every call. Mode Objekt with file and
// preview output leaves exactly those three items checked.
TEST_F(MenuTest, IconMenuChecksFollowTheState) {
    FrmMenu form(Recording());
    AppState& app = App();
    app.CaptureMode = L"Objekt";
    app.OutFile = app.OutPreview = true;
    form.SetTrayMenuChecks();
    EXPECT_EQ(CheckedTrayItems(form), (std::vector<UINT>{mnu_Objekt, mnu_Datei, mnu_Vorschau}));

    // Stale marks go when the state changed elsewhere (main window, options dialog).
    app.CaptureMode = L"Client";
    app.OutFile = app.OutPreview = false;
    app.CaptureMouse = app.OutWord = app.OutClipboard = app.OutEmail = app.OutApplication = true;
    form.SetTrayMenuChecks();
    // Listed in CheckedTrayItems' order: the earlier Objekt, Datei and Vorschau marks are gone,
    // not kept beside the new ones.
    EXPECT_EQ(CheckedTrayItems(form), (std::vector<UINT>{mnu_Client, mnu_MouseCap, mnu_Word, mnu_Clipboard,
                                                         mnu_Email, mnu_Anwendung}));
    app.CaptureMode = L"";  // an invalid stored mode: no mode item checked
    form.SetTrayMenuChecks();
    // An empty mode matches no mode item, so even Client's mark from the call above is cleared.
    EXPECT_FALSE(Checked(form.popExit(), mnu_Client));
}

// Each mode item reports its number through setCaptureMode: Objekt 3, Fenster 1, Client 5,
// Bildschirm 2, Auswahl 4. CheckedTrayItems scans every mode and switch item, so a one-item result
// shows that the previous mode lost its mark.
TEST_F(MenuTest, ModeItemsCheckOnlyThemselvesAndSelectTheirMode) {
    FrmMenu form(Recording());
    const struct {
        UINT id;
        int mode;
    } items[] = {{mnu_Objekt, 3}, {mnu_Fenster, 1}, {mnu_Client, 5}, {mnu_Bildschirm, 2}, {mnu_Auswahl, 4}};
    for (const auto& item : items) {
        form.Invoke(item.id);
        EXPECT_EQ(modes.back(), item.mode);
        EXPECT_EQ(CheckedTrayItems(form), std::vector<UINT>{item.id});
    }
    // One setCaptureMode call per click: five items give five entries.
    EXPECT_EQ(modes.size(), 5u);
}

// Each switch item is clicked twice, so from a false start it turns true and then false again.
// Every click must flip the AppState flag, the item's own mark and its main-window button through
// setButtonValue.
TEST_F(MenuTest, SwitchItemsInvertTheStateAndTheButtonsButStoreNothing) {
    FrmMenu form(Recording());
    const struct {
        UINT id;
        // A pointer to member lets one table name the flag each item flips; it is read back as
        // App().*value.
        bool AppState::*value;
        MainButton button;
    } items[] = {
        {mnu_MouseCap, &AppState::CaptureMouse, MainButton::bMouse},
        {mnu_Word, &AppState::OutWord, MainButton::bWord},
        {mnu_Clipboard, &AppState::OutClipboard, MainButton::bClipboard},
        {mnu_Datei, &AppState::OutFile, MainButton::bDatei},
        {mnu_Email, &AppState::OutEmail, MainButton::btnEmail},
        {mnu_Anwendung, &AppState::OutApplication, MainButton::bAnwendung},
        {mnu_Vorschau, &AppState::OutPreview, MainButton::bVorschau},
    };
    for (const auto& item : items) {
        for (bool expected : {true, false}) {
            form.Invoke(item.id);
            EXPECT_EQ(App().*item.value, expected) << "item " << item.id;
            EXPECT_EQ(Checked(form.popExit(), item.id), expected) << "item " << item.id;
            // ASSERT stops the check if the button hook never ran, because operator[] below would
            // otherwise insert false and hide that.
            ASSERT_TRUE(buttons.count(item.button)) << "item " << item.id;
            EXPECT_EQ(buttons[item.button], expected) << "item " << item.id;
        }
    }
    for (const wchar_t* key : {L"Word", L"Clipboard", L"File", L"Email", L"Anwendung"})
        EXPECT_EQ(Stored(L"Ausgabe", key), L"<none>") << key;
    EXPECT_EQ(Stored(L"CapMode", L"MouseCap"), L"<none>");
    EXPECT_EQ(Stored(L"Preview", L"Show"), L"<none>");
}

// The format is stored as the item's position in the format menu: JPG 0, BMP 1, PNG 2.
TEST_F(MenuTest, FormatMenuWritesTheFormat) {
    // Set before the form exists, so the marks checked next come from loading alone.
    App().FileFormat = L"BMP";
    FrmMenu form(Recording());
    EXPECT_TRUE(Checked(form.mnu_popup(), mnu_bmp)) << "marks follow the format when the form loads";
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_jpg));

    form.Invoke(mnu_jpg);
    EXPECT_EQ(App().FileFormat, L"JPG");
    EXPECT_EQ(Stored(L"Formats", L"Format"), L"0");
    EXPECT_TRUE(Checked(form.mnu_popup(), mnu_jpg));
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_bmp));

    // The same through the command message a shown menu sends.
    ::SendMessageW(form.hwnd(), WM_COMMAND, mnu_bmp, 0);
    // The command message's wParam holds the item's identifier, and its high word is 0 as for a
    // menu choice; it must change the state, the stored value and the marks just as Invoke does.
    EXPECT_EQ(App().FileFormat, L"BMP");
    EXPECT_EQ(Stored(L"Formats", L"Format"), L"1");
    EXPECT_TRUE(Checked(form.mnu_popup(), mnu_bmp));
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_jpg));

    // PNG, the third item: stored as 2, the only mark.
    ::SendMessageW(form.hwnd(), WM_COMMAND, mnu_png, 0);
    // PNG is reached from BMP, so the check below also needs the BMP mark cleared.
    EXPECT_EQ(App().FileFormat, L"PNG");
    EXPECT_EQ(Stored(L"Formats", L"Format"), L"2");
    EXPECT_TRUE(Checked(form.mnu_popup(), mnu_png));
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_jpg));
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_bmp));
    // The marks follow the format whenever they are set from it.
    App().FileFormat = L"BMP";
    // Setting BMP and then PNG shows that SetFormatMenuChecks also clears the previous format's
    // mark rather than only adding the new one.
    form.SetFormatMenuChecks();
    App().FileFormat = L"PNG";
    form.SetFormatMenuChecks();
    EXPECT_TRUE(Checked(form.mnu_popup(), mnu_png));
    EXPECT_FALSE(Checked(form.mnu_popup(), mnu_bmp));
}

// "Verzögerung": one of four checked, taken over and stored at once; the checks follow the state
// when the menu opens. "Letzten Bereich aufnehmen" is greyed while no region is stored.
TEST_F(MenuTest, DelayItemsAndTheLastRegionItem) {
    FrmMenu form(Recording());
    const struct {
        UINT id;
        int seconds;
    } delays[] = {{mnu_Delay5, 5}, {mnu_Delay10, 10}, {mnu_Delay3, 3}, {mnu_Delay0, 0}};
    // The items are clicked in the order 5, 10, 3, 0, so the single mark moves both forward and
    // back. Each click writes the seconds as text at once, 5 as "5".
    for (const auto& d : delays) {
        form.Invoke(d.id);
        EXPECT_EQ(App().CaptureDelay, d.seconds);
        EXPECT_EQ(Stored(L"CapMode", L"Delay"), std::to_wstring(d.seconds));
        for (UINT id : {mnu_Delay0, mnu_Delay3, mnu_Delay5, mnu_Delay10})
            EXPECT_EQ(Checked(form.popExit(), id), id == d.id) << d.seconds;
    }
    App().CaptureDelay = 10;
    // A delay changed outside the menu shows once SetTrayMenuChecks runs again.
    form.SetTrayMenuChecks();
    EXPECT_TRUE(Checked(form.popExit(), mnu_Delay10));
    EXPECT_FALSE(Checked(form.popExit(), mnu_Delay0));

    // Greyed is read from the item's state by identifier; hasRegion, through hasLastRegion,
    // decides it on each SetTrayMenuChecks.
    const auto greyed = [&] { return (::GetMenuState(form.popExit(), mnu_LetzterBereich, MF_BYCOMMAND) & MF_GRAYED) != 0; };
    hasRegion = false;
    form.SetTrayMenuChecks();
    EXPECT_TRUE(greyed());
    hasRegion = true;
    form.SetTrayMenuChecks();
    EXPECT_FALSE(greyed());
}

// "Letzte Aufnahmen" lists what the history offers when the menu opens, at most ten, and an
// entry opens the file it was shown for; an empty history shows one greyed line.
TEST_F(MenuTest, RecentCapturesFollowTheHistoryWhenTheMenuOpens) {
    FrmMenu form(Recording());
    // Position 17 is the recent-captures submenu, which SetTrayMenuChecks fills.
    HMENU sub = ::GetSubMenu(form.popExit(), 17);
    form.SetTrayMenuChecks();
    // An empty history gives one greyed placeholder line at position 0.
    EXPECT_EQ(Captions(sub), (std::vector<std::wstring>{L"Keine Aufnahmen"}));
    EXPECT_TRUE(::GetMenuState(sub, 0, MF_BYPOSITION) & MF_GRAYED);

    // Twelve entries labelled 12:00:10 to 12:00:21, with paths C:\v\0 to C:\v\11. Only the first
    // ten, 12:00:10 to 12:00:19, are shown.
    for (int i = 0; i < 12; ++i) recent.push_back({L"12:00:" + std::to_wstring(10 + i), L"C:\\v\\" + std::to_wstring(i)});
    form.SetTrayMenuChecks();
    const std::vector<std::wstring> shown = Captions(sub);
    ASSERT_EQ(shown.size(), 10u);
    EXPECT_EQ(shown.front(), L"12:00:10");
    EXPECT_EQ(shown.back(), L"12:00:19");
    // Chosen after the history changed: the item still opens what it showed.
    recent.erase(recent.begin());
    // After the erase, index 2 of the list would hold C:\v\3, yet the third item still opens
    // C:\v\2, because the form kept the entries it showed.
    form.Invoke(mnu_Verlauf0 + 2);
    EXPECT_EQ(calls, (std::vector<std::wstring>{L"open C:\\v\\2"}));
}

// The program's own test of a stored region: a value that is no rectangle greys the item.
TEST_F(MenuTest, LastRegionItemFollowsTheStoredValue) {
    // MenuHooksFor({}) gives the program's own hooks, whose last-region answer comes from the
    // stored CapMode/LastRegion value rather than a fixture flag.
    FrmMenu form(MenuHooksFor({}));
    const struct {
        const wchar_t* stored;
        bool enabled;
    } cases[] = {{L"10,20,300,200", true}, {L"1,2,3", false}, {L"0,0,0,0", false}, {L"9e99,0,10,10", false}};
    // Only the first value, four plain numbers, enables the item. Three numbers, all zeros and an
    // out-of-range number all grey it. The trace prints the text's length, 13, 5, 7 or 12, which
    // tells the cases apart.
    for (const auto& c : cases) {
        SaveSetting(L"CapMode", L"LastRegion", c.stored);
        form.SetTrayMenuChecks();
        EXPECT_EQ((::GetMenuState(form.popExit(), mnu_LetzterBereich, MF_BYCOMMAND) & MF_GRAYED) == 0, c.enabled)
            << std::wstring(c.stored).size();
    }
}

TEST_F(MenuTest, HideShowItemsToggleAndStoreAtOnce) {
    FrmMenu form(Recording());
    App().ShowAfterCapture = true;
    // ShowAfterCapture is set before SetOptionsMenuChecks, so the Einblenden mark follows it while
    // Ausblenden stays clear.
    form.SetOptionsMenuChecks();
    EXPECT_FALSE(Checked(form.mnu_Optionen_Pop(), mnu_Ausblenden));
    EXPECT_TRUE(Checked(form.mnu_Optionen_Pop(), mnu_Einblenden));

    const struct {
        UINT id;
        bool AppState::*value;
        const wchar_t* key;
    } items[] = {{mnu_Ausblenden, &AppState::HideBeforeCapture, L"Hide"},
                 {mnu_Einblenden, &AppState::ShowAfterCapture, L"Show"}};
    // Each item is clicked twice from its current value, so it flips and comes back. Each click
    // writes "1" or "0" under WindowPos at once and moves the item's mark with it.
    for (const auto& item : items) {
        const bool before = App().*item.value;
        for (bool expected : {!before, before}) {
            form.Invoke(item.id);
            EXPECT_EQ(App().*item.value, expected) << item.key;
            EXPECT_EQ(Stored(L"WindowPos", item.key), expected ? L"1" : L"0") << item.key;
            EXPECT_EQ(Checked(form.mnu_Optionen_Pop(), item.id), expected) << item.key;
        }
    }

    // The drag menu's item: the switch and its mark, nothing stored.
    form.Invoke(mnu_Preview_Hide);
    // Unlike the two items above, the drag item stores nothing, and SetPreviewMenuChecks
    // re-derives its mark from the state.
    EXPECT_TRUE(App().PreviewHideOnDrag);
    EXPECT_TRUE(Checked(form.mnu_Preview(), mnu_Preview_Hide));
    App().PreviewHideOnDrag = false;
    form.SetPreviewMenuChecks();
    EXPECT_FALSE(Checked(form.mnu_Preview(), mnu_Preview_Hide));
    EXPECT_EQ(Stored(L"Preview", L"Hide"), L"<none>");
}

// Each item must make exactly one hook call, so calls is cleared before every item.
TEST_F(MenuTest, ItemsThatOpenPagesWindowsOrEndTheProgram) {
    FrmMenu form(Recording());
    const struct {
        UINT id;
        const wchar_t* call;
    } items[] = {
        {mnu_Tessarin, L"url https://www.velkaro.de"},     {mnu_Help, L"url https://www.velkaro.de/hilfe/"},
        {mnu_Update, L"url https://www.velkaro.de/download/"}, {mnu_Feedback, L"feedback"},
        {mnuInfo, L"about"},                               {mnueinstellungen, L"options"},
        {mnu_Open, L"open"},                               {mnu_Infos, L"infos"},
        {mnubeenden, L"unload"},                           {mnu_Anheften, L"pin"},
        {mnu_LetzterBereich, L"last region"},              {mnu_Verlaufsordner, L"history folder"},
        {mnu_Drucken, L"print"},
    };
    for (const auto& item : items) {
        calls.clear();
        EXPECT_TRUE(form.Invoke(item.id));
        EXPECT_EQ(calls, std::vector<std::wstring>{item.call}) << "item " << item.id;
    }
    // 9999 is no item's identifier, so Invoke reports it as not handled.
    EXPECT_FALSE(form.Invoke(9999));

    // Empty hooks (windows not built yet) do nothing.
    FrmMenu bare(MenuHooks{});
    // With default-built hooks every item is still handled and returns true; the empty hooks are
    // not called.
    for (const auto& item : items) EXPECT_TRUE(bare.Invoke(item.id));
}

TEST_F(MenuTest, PinAndPrintItemsAreGreyedUntilThereIsACapture) {
    FrmMenu form(Recording());
    // Each item is tried with hasCapture false, true, false, so its grey is set, removed and set
    // again.
    for (UINT item : {mnu_Anheften, mnu_Drucken}) {
        SCOPED_TRACE(item);
        const auto greyed = [&form, item] { return (::GetMenuState(form.popExit(), item, MF_BYCOMMAND) & MF_GRAYED) != 0; };
        for (const bool capture : {false, true, false}) {
            hasCapture = capture;
            form.SetTrayMenuChecks();
            EXPECT_EQ(greyed(), !capture) << "capture " << capture;
        }
        // Without the hook (no main window yet) there is nothing to pin or print either.
        FrmMenu bare(MenuHooks{});
        // Default-built hooks have no hasLastCapture, and that greys the item too.
        bare.SetTrayMenuChecks();
        EXPECT_TRUE((::GetMenuState(bare.popExit(), item, MF_BYCOMMAND) & MF_GRAYED) != 0);
    }
}

TEST_F(MenuTest, WindowPositionResetMovesAndStoresAtOnce) {
    // At 96 DPI a pixel is 1440 / 96 = 15 twips, which the stored values below assume.
    ASSERT_EQ(win::ScreenDpi(), 96) << "the stored twips below are those of 96 DPI";
    win::OwnedWindow main(::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                            nullptr, nullptr, nullptr));
    mainWindow = main.get();
    FrmMenu form(Recording());
    // The reset puts the window's top-left corner at the screen's centre and keeps its size.
    form.Invoke(mnu_zuruecksetzen);

    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    RECT r{};
    ::GetWindowRect(main.get(), &r);
    EXPECT_EQ(r.left, cx / 2);
    EXPECT_EQ(r.top, cy / 2);
    EXPECT_EQ(r.right - r.left, 200) << "the size stays";
    // On a screen 1920 pixels wide, the left edge moves to 960 and the stored value is 960 × 15 =
    // 14400, which cx * 15 / 2 gives directly.
    EXPECT_EQ(Stored(L"WindowPos", L"Left"), std::to_wstring(cx * 15 / 2));  // twips at 96 DPI
    EXPECT_EQ(Stored(L"WindowPos", L"Top"), std::to_wstring(cy * 15 / 2));

    // Minimised: the window comes back at the centre when it is restored.
    ::SetWindowPos(main.get(), nullptr, 30, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ::ShowWindow(main.get(), SW_MINIMIZE);
    // The window is first moved off the centre, so only the reset can bring it back there.
    ASSERT_TRUE(::IsIconic(main.get()));
    // A reset while minimised must leave the window iconic but set the place it returns to when
    // restored.
    form.Invoke(mnu_zuruecksetzen);
    EXPECT_TRUE(::IsIconic(main.get())) << "it stays minimised";
    ::ShowWindow(main.get(), SW_RESTORE);
    ::GetWindowRect(main.get(), &r);
    EXPECT_EQ(r.left, cx / 2);
    EXPECT_EQ(r.top, cy / 2);
    EXPECT_EQ(r.right - r.left, 200);
}

// While a menu is tracked: where it appeared, then keys that choose an item. A menu that
// does not react is closed after two seconds, so the test fails instead of hanging.
struct MenuDriver {
    static inline RECT shownAt{};
    static inline std::vector<WORD> keys;
    static inline int ticks = 0;
    static inline bool sent = false;
    static void Start() {
        shownAt = {};
        ticks = 0;
        sent = false;
    }
    static void CALLBACK Tick(HWND, UINT, UINT_PTR id, DWORD) {
        // MenuShownFirstTime gives the popup only on the tick it first appears; the rectangle is
        // then read and the keys typed once. With the tests' 50 ms timer, 40 ticks make the two
        // seconds mentioned above.
        HWND popup = shelltest::MenuShownFirstTime(id, ticks, 40, sent);
        if (!popup) return;
        ::GetWindowRect(popup, &shownAt);
        shelltest::TypeKeys(keys);
    }
};

// ShowFormatMenu and ShowTrayMenu return only when tracking ends. The thread timer still fires
// meanwhile, because the menu's own message loop dispatches it.
TEST_F(MenuTest, MenusAreShownAtThePointerAndRunTheChosenItem) {
    // The menus open from a click on the active main window.
    win::OwnedWindow main(::CreateWindowExW(0, L"STATIC", L"main", WS_POPUP | WS_VISIBLE, 10, 20, 200, 100, nullptr,
                                            nullptr, nullptr, nullptr));
    ::SetForegroundWindow(main.get());
    shelltest::PumpFor(100);
    App().FileFormat = L"JPG";
    FrmMenu form(Recording());
    ::SetCursorPos(300, 200);

    // Start runs before the keys are set and the timer begins, so nothing from an earlier menu
    // carries over.
    MenuDriver::Start();
    MenuDriver::keys = {VK_DOWN, VK_DOWN, VK_RETURN};  // the second item, "BMP"
    UINT_PTR timer = ::SetTimer(nullptr, 0, 50, MenuDriver::Tick);
    form.ShowFormatMenu();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(MenuDriver::sent) << "no menu seen";
    // The popup's top-left corner must sit where SetCursorPos put the pointer.
    EXPECT_EQ(MenuDriver::shownAt.left, 300);
    EXPECT_EQ(MenuDriver::shownAt.top, 200);
    EXPECT_EQ(App().FileFormat, L"BMP");
    EXPECT_EQ(Stored(L"Formats", L"Format"), L"1");

    // "Beenden" (the last item) from the icon's menu unloads the menu form itself.
    form.hooks.unloadMainWindow = [&] { form.Unload(); };
    // With no item highlighted, Up selects the last item, Beenden, and the unload hook now unloads
    // this form.
    MenuDriver::Start();
    MenuDriver::keys = {VK_UP, VK_RETURN};
    // User handles are counted before the menu opens, so the unload must free five: the window and
    // the four menus.
    const long before = win::LiveHandles(win::HandleKind::User);
    timer = ::SetTimer(nullptr, 0, 50, MenuDriver::Tick);
    form.ShowTrayMenu();
    ::KillTimer(nullptr, timer);
    EXPECT_TRUE(MenuDriver::sent) << "no menu seen";
    EXPECT_FALSE(form.Loaded());
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), before - 5) << "the window and the four menus";
    // popExit builds the form again after the unload.
    EXPECT_TRUE(form.popExit() != nullptr) << "loaded again at its next use";
}

}  // namespace
