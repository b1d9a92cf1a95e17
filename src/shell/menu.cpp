// The menu form: builds the four pop-up menus, keeps their check marks in step with the
// application state and runs the items. The menus are shown with TrackPopupMenu returning
// the chosen command, which then runs like a Click handler; the same handlers run when a
// WM_COMMAND reaches the form.
#include "shell/menu.h"

#include <string_view>

#include "base/capture_settings.h"
#include "base/convert.h"
#include "base/file_formats.h"
#include "base/settings.h"
#include "base/state.h"
#include "output/links.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {
constexpr wchar_t kFormClass[] = L"Velkaro.frmMenu";

void AppendItem(HMENU menu, UINT id, const wchar_t* caption) { ::AppendMenuW(menu, MF_STRING, id, caption); }
void AppendSeparator(HMENU menu) { ::AppendMenuW(menu, MF_SEPARATOR, 0, nullptr); }

// The maker's web address without its scheme, as the caption of the web-site item.
std::wstring WebCaption() {
    std::wstring_view address = kMakerWebAddress;
    for (std::wstring_view scheme : {L"https://", L"http://"}) {
        if (address.starts_with(scheme)) address.remove_prefix(scheme.size());
    }
    return std::wstring(address);
}

// Links a command id to the mode number handed to setCaptureMode and to the mode name that
// SetTrayMenuChecks compares with AppState::CaptureMode for the check mark.
struct ModeItem {
    UINT id;
    int mode;
    const wchar_t* name;
};
// The mode numbers do not follow the menu order: the client item, second in the menu, is mode 5.
constexpr ModeItem kModeItems[] = {
    {mnu_Fenster, 1, kModeFenster},   {mnu_Client, 5, kModeClient}, {mnu_Bildschirm, 2, kModeBildschirm},
    {mnu_Objekt, 3, kModeObjekt},     {mnu_Auswahl, 4, kModeAuswahl},
};

struct OutputItem {
    UINT id;
    // A pointer to a bool member of AppState, so one table drives both the check mark (app.*value)
    // and the toggle of that same field.
    bool AppState::*value;
    MainButton button;
};
// Each output switch with the main window button that mirrors it; OutputItem_Click flips the
// field, sets the check mark and passes the new value to that button.
constexpr OutputItem kOutputItems[] = {
    {mnu_Word, &AppState::OutWord, MainButton::bWord},
    {mnu_Clipboard, &AppState::OutClipboard, MainButton::bClipboard},
    {mnu_Datei, &AppState::OutFile, MainButton::bDatei},
    {mnu_Email, &AppState::OutEmail, MainButton::btnEmail},
    {mnu_Anwendung, &AppState::OutApplication, MainButton::bAnwendung},
    {mnu_Vorschau, &AppState::OutPreview, MainButton::bVorschau},
};
// Items that only hand over to another window or to the shell.
struct HookItem {
    UINT id;
    // A pointer to a member of MenuHooks; Invoke copies the function it names before calling it.
    std::function<void()> MenuHooks::*hook;
};
constexpr HookItem kHookItems[] = {
    {mnu_Feedback, &MenuHooks::sendFeedback}, {mnuInfo, &MenuHooks::showAbout},
    {mnueinstellungen, &MenuHooks::showOptions}, {mnu_Open, &MenuHooks::openPicture},
    {mnu_Infos, &MenuHooks::showInfoBalloon}, {mnubeenden, &MenuHooks::unloadMainWindow},
    {mnu_Anheften, &MenuHooks::pinLastCapture}, {mnu_LetzterBereich, &MenuHooks::captureLastRegion},
    {mnu_Verlaufsordner, &MenuHooks::openHistoryFolder}, {mnu_Drucken, &MenuHooks::printLastCapture},
};

struct UrlItem {
    UINT id;
    const wchar_t* url;
};
// Items that only hand a fixed address to hooks.openUrl.
constexpr UrlItem kUrlItems[] = {{mnu_Tessarin, kMakerWebAddress}, {mnu_Help, kHelpPage}, {mnu_Update, kDownloadPage}};
}  // namespace

// Only stores the hooks; the window and the menus are built by the first Load.
FrmMenu::FrmMenu(MenuHooks h) : hooks(std::move(h)) {}

// Destroying the window makes OnDestroy release the menus as well.
FrmMenu::~FrmMenu() { Unload(); }

// Does nothing more while the window is alive, so every getter and Show call can call it freely.
// The zero-size popup tool window is never shown; it owns the menus and is the window
// TrackPopupMenu reports to. If Create fails, no menu is built, false is returned and the getters
// give nullptr.
bool FrmMenu::Load() {
    if (IsAlive()) return true;
    RegisterClass({.name = kFormClass});
    if (!Create(kFormClass, {.title = L"frmMenu", .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW, .x = 0, .y = 0,
                             .width = 0, .height = 0}))
        return false;

    // Submenus are owned by their parent menu and destroyed with it.
    HMENU aufnahme = ::CreatePopupMenu();
    AppendItem(aufnahme, mnu_Fenster, Tx(TextId::MenuFenster));
    AppendItem(aufnahme, mnu_Client, Tx(TextId::MenuClient));
    AppendItem(aufnahme, mnu_Bildschirm, Tx(TextId::MenuBildschirm));
    AppendItem(aufnahme, mnu_Objekt, Tx(TextId::MenuObjekt));
    AppendItem(aufnahme, mnu_Auswahl, Tx(TextId::MenuAuswahl));
    AppendSeparator(aufnahme);
    // Mouse capture comes after the separator; Invoke's switch handles it, not the mode table.
    AppendItem(aufnahme, mnu_MouseCap, Tx(TextId::MenuMouseCap));

    HMENU ausgabe = ::CreatePopupMenu();
    AppendItem(ausgabe, mnu_Word, Tx(TextId::MenuWord));
    AppendItem(ausgabe, mnu_Clipboard, Tx(TextId::MenuClipboard));
    AppendItem(ausgabe, mnu_Datei, Tx(TextId::MenuDatei));
    AppendItem(ausgabe, mnu_Email, Tx(TextId::MenuEmail));
    AppendItem(ausgabe, mnu_Anwendung, Tx(TextId::MenuAnwendung));
    AppendItem(ausgabe, mnu_Vorschau, Tx(TextId::MenuVorschau));

    HMENU delay = ::CreatePopupMenu();
    // Ids mnu_Delay0 to mnu_Delay0 + 3 follow the order of kDelayChoices, so Invoke finds the
    // seconds as kDelayChoices[id - mnu_Delay0]. The temporary caption string lives until the call
    // returns.
    for (int i = 0; i < 4; ++i) AppendItem(delay, mnu_Delay0 + i, DelayCaption(kDelayChoices[i]).c_str());

    // Only the four top menus are held by owners; the submenus attached below with MF_POPUP belong
    // to popExit_ from then on.
    popExit_.reset(::CreatePopupMenu());
    HMENU m = popExit_.get();
    // The temporary from WebCaption lives until AppendItem returns, which is all the call needs.
    AppendItem(m, mnu_Tessarin, WebCaption().c_str());
    AppendItem(m, mnu_Help, Tx(TextId::MenuHelp));
    AppendItem(m, mnu_Update, Tx(TextId::MenuUpdate));
    AppendItem(m, mnu_Feedback, Tx(TextId::MenuFeedback));
    AppendSeparator(m);
    AppendItem(m, mnuInfo, Tx(TextId::MenuInfo));
    AppendSeparator(m);
    AppendItem(m, mnueinstellungen, Tx(TextId::MenuEinstellungen));
    AppendItem(m, mnu_zuruecksetzen, Tx(TextId::MenuZuruecksetzen));
    AppendSeparator(m);
    ::AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(aufnahme), Tx(TextId::MenuAufnahme));
    ::AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(ausgabe), Tx(TextId::MenuAusgabe));
    ::AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(delay), Tx(TextId::MenuVerzoegerung));
    AppendItem(m, mnu_Open, Tx(TextId::MenuOpen));
    AppendItem(m, mnu_Anheften, Tx(TextId::MenuAnheften));
    AppendItem(m, mnu_Drucken, Tx(TextId::MenuDrucken));
    AppendItem(m, mnu_LetzterBereich, Tx(TextId::MenuLetzterBereich));
    // A raw handle, because popExit_ owns this submenu; it is refilled on every SetTrayMenuChecks.
    recent_ = ::CreatePopupMenu();
    ::AppendMenuW(m, MF_POPUP, reinterpret_cast<UINT_PTR>(recent_), Tx(TextId::MenuLetzteAufnahmen));
    AppendItem(m, mnu_Verlaufsordner, Tx(TextId::MenuVerlaufsordner));
    AppendSeparator(m);
    AppendItem(m, mnu_Infos, Tx(TextId::MenuInfos));
    AppendSeparator(m);
    AppendItem(m, mnubeenden, Tx(TextId::MenuBeenden));

    popup_.reset(::CreatePopupMenu());
    // Item i has id mnu_jpg + i, so FormatItem_Click can recover the table index as id - mnu_jpg.
    for (int i = 0; i < kFileFormatCount; ++i) AppendItem(popup_.get(), mnu_jpg + i, kFileFormats[i].name);

    optionen_.reset(::CreatePopupMenu());
    AppendItem(optionen_.get(), mnu_Ausblenden, Tx(TextId::MenuAusblenden));
    AppendItem(optionen_.get(), mnu_Einblenden, Tx(TextId::MenuEinblenden));

    preview_.reset(::CreatePopupMenu());
    AppendItem(preview_.get(), mnu_Preview_Hide, Tx(TextId::MenuPreviewHide));

    // The format checks are set at load time, before the format menu is ever shown.
    SetFormatMenuChecks();
    return true;
}

// OnDestroy then releases the menus; the next use of any getter loads everything again.
void FrmMenu::Unload() { Destroy(); }

// Resetting the four owners destroys every menu, submenus included. recent_ and recentShown_
// described items of the destroyed popExit_, so they are cleared too.
void FrmMenu::OnDestroy() {
    recent_ = nullptr;
    recentShown_.clear();
    popExit_.reset();
    popup_.reset();
    optionen_.reset();
    preview_.reset();
}

// These getters load the form on demand and give nullptr when the window cannot be created.
HMENU FrmMenu::popExit() { return Load() ? popExit_.get() : nullptr; }
HMENU FrmMenu::mnu_popup() { return Load() ? popup_.get() : nullptr; }
HMENU FrmMenu::mnu_Optionen_Pop() { return Load() ? optionen_.get() : nullptr; }
HMENU FrmMenu::mnu_Preview() { return Load() ? preview_.get() : nullptr; }

// CheckMenuItem returns -1 when the id is in neither the menu nor its submenus, so the search
// moves on to the next menu. It returns true at the first hit and false when no menu has the id;
// null handles after an unload are skipped.
bool FrmMenu::Check(UINT id, bool on) {
    // The item may sit in any of the menus; by-command lookup searches the submenus too.
    for (HMENU menu : {popExit_.get(), popup_.get(), optionen_.get(), preview_.get()}) {
        if (menu && ::CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)) != static_cast<DWORD>(-1))
            return true;
    }
    return false;
}

// Runs before the icon's menu opens. Delay items are checked only when CaptureDelay equals one of
// kDelayChoices, so any other stored delay leaves all four unchecked.
void FrmMenu::SetTrayMenuChecks() {
    if (!Load()) return;
    const AppState& app = App();
    for (const ModeItem& item : kModeItems) Check(item.id, app.CaptureMode == item.name);
    for (const OutputItem& item : kOutputItems) Check(item.id, app.*item.value);
    Check(mnu_MouseCap, app.CaptureMouse);
    // An empty hook counts as false, so pinning and printing stay greyed.
    const bool canPin = hooks.hasLastCapture && hooks.hasLastCapture();
    for (UINT item : {mnu_Anheften, mnu_Drucken})
        ::EnableMenuItem(popExit_.get(), item, MF_BYCOMMAND | (canPin ? MF_ENABLED : MF_GRAYED));
    for (int i = 0; i < 4; ++i) Check(mnu_Delay0 + i, app.CaptureDelay == kDelayChoices[i]);
    const bool hasRegion = hooks.hasLastRegion && hooks.hasLastRegion();
    ::EnableMenuItem(popExit_.get(), mnu_LetzterBereich, MF_BYCOMMAND | (hasRegion ? MF_ENABLED : MF_GRAYED));
    FillRecentCaptures();
}

// Deletes position 0 until the submenu is empty, then rebuilds it. recentShown_ keeps exactly the
// entries that are shown, so an item's offset from mnu_Verlauf0 is its index.
void FrmMenu::FillRecentCaptures() {
    while (::GetMenuItemCount(recent_) > 0) ::DeleteMenu(recent_, 0, MF_BYPOSITION);
    recentShown_ = hooks.recentCaptures ? hooks.recentCaptures() : std::vector<RecentCapture>();
    // Capped at kHistoryMenuItems: with 14 entries only the first ten appear, as ids 800 to 809,
    // which are the ten ids Invoke's switch accepts.
    if (recentShown_.size() > static_cast<size_t>(kHistoryMenuItems)) recentShown_.resize(kHistoryMenuItems);
    for (size_t i = 0; i < recentShown_.size(); ++i)
        AppendItem(recent_, mnu_Verlauf0 + static_cast<UINT>(i), recentShown_[i].caption.c_str());
    // The greyed placeholder takes id mnu_VerlaufLeer (810); Invoke has no case for it and returns
    // false.
    if (recentShown_.empty()) ::AppendMenuW(recent_, MF_STRING | MF_GRAYED, mnu_VerlaufLeer, Tx(TextId::MenuKeineAufnahmen));
}

void FrmMenu::RecentItem_Click(int index) {
    // An index the current list does not cover, for example from a command sent after the list
    // shrank, is ignored.
    if (index < 0 || static_cast<size_t>(index) >= recentShown_.size()) return;
    // A copy: opening the picture may show this menu's form again.
    const std::wstring path = recentShown_[static_cast<size_t>(index)].path;
    if (hooks.openCapture) hooks.openCapture(path);
}

void FrmMenu::SetFormatMenuChecks() {
    if (!Load()) return;
    for (int i = 0; i < kFileFormatCount; ++i) Check(mnu_jpg + i, App().FileFormat == kFileFormats[i].name);
}

void FrmMenu::SetOptionsMenuChecks() {
    if (!Load()) return;
    Check(mnu_Ausblenden, App().HideBeforeCapture);
    Check(mnu_Einblenden, App().ShowAfterCapture);
}

void FrmMenu::SetPreviewMenuChecks() {
    if (!Load()) return;
    Check(mnu_Preview_Hide, App().PreviewHideOnDrag);
}

void FrmMenu::ShowAt(HMENU menu) {
    POINT pt{};
    ::GetCursorPos(&pt);
    // TPM_RETURNCMD makes TrackPopupMenu return the chosen id, or 0 when the menu is dismissed.
    // TPM_NONOTIFY keeps it from also sending WM_COMMAND, so the item does not run twice.
    const UINT id = static_cast<UINT>(
        ::TrackPopupMenu(menu, TPM_RIGHTBUTTON | TPM_RETURNCMD | TPM_NONOTIFY, pt.x, pt.y, 0, hwnd_, nullptr));
    // Lets the shell see that the menu is finished (a menu of a background window otherwise
    // stays open or reopens badly the next time).
    ::PostMessageW(hwnd_, WM_NULL, 0, 0);
    // Nothing of this object may be touched after the item ran: "Beenden" unloads the form.
    if (id) Invoke(id);
}

void FrmMenu::ShowTrayMenu() {
    if (!Load()) return;
    ::SetForegroundWindow(hwnd_);
    SetTrayMenuChecks();
    ShowAt(popExit_.get());
}

void FrmMenu::ShowFormatMenu() {
    if (!Load()) return;
    SetFormatMenuChecks();
    ShowAt(popup_.get());
}

void FrmMenu::ShowOptionsMenu() {
    if (!Load()) return;
    SetOptionsMenuChecks();
    ShowAt(optionen_.get());
}

void FrmMenu::ShowPreviewMenu() {
    if (!Load()) return;
    SetPreviewMenuChecks();
    ShowAt(preview_.get());
}

// Commands that reach the window run through the same Invoke; the notification code and control
// handle are ignored.
bool FrmMenu::OnCommand(int id, int, HWND) { return Invoke(static_cast<UINT>(id)); }

// Loads first, so a command sent before any menu was shown still finds menus to check. The tables
// are searched in this order and then the switch; the first match handles the id.
bool FrmMenu::Invoke(UINT id) {
    if (!Load()) return false;
    AppState& app = App();
    for (const ModeItem& item : kModeItems) {
        if (item.id == id) {
            ModeItem_Click(id, item.mode);
            return true;
        }
    }
    for (const OutputItem& item : kOutputItems) {
        if (item.id == id) {
            // Passes the AppState field itself, so the toggle changes the application state
            // directly.
            OutputItem_Click(id, app.*item.value, item.button);
            return true;
        }
    }
    for (const UrlItem& item : kUrlItems) {
        if (item.id == id) {
            if (hooks.openUrl) hooks.openUrl(item.url);
            return true;
        }
    }
    for (const HookItem& item : kHookItems) {
        if (item.id == id) {
            // A copy: the hook may change the hooks while it runs (the unload detaches them).
            const std::function<void()> hook = hooks.*item.hook;
            if (hook) hook();
            return true;
        }
    }
    switch (id) {
    case mnu_MouseCap:
        mnu_MouseCap_Click();
        return true;
    case mnu_zuruecksetzen:
        mnu_zuruecksetzen_Click();
        return true;
    case mnu_jpg:
    case mnu_bmp:
    case mnu_png:
        // mnu_jpg, mnu_bmp and mnu_png give indexes 0, 1 and 2.
        FormatItem_Click(static_cast<int>(id - mnu_jpg));
        return true;
    case mnu_Ausblenden:
        // Stored as WindowPos/Hide and WindowPos/Show, the keys LoadSettings reads into
        // HideBeforeCapture and ShowAfterCapture.
        SwitchItem_Click(id, app.HideBeforeCapture, L"Hide");
        return true;
    case mnu_Einblenden:
        SwitchItem_Click(id, app.ShowAfterCapture, L"Show");
        return true;
    case mnu_Preview_Hide:
        mnu_Preview_Hide_Click();
        return true;
    // One case for each of the kHistoryMenuItems ids, 800 to 809.
    case mnu_Verlauf0 + 0: case mnu_Verlauf0 + 1: case mnu_Verlauf0 + 2: case mnu_Verlauf0 + 3:
    case mnu_Verlauf0 + 4: case mnu_Verlauf0 + 5: case mnu_Verlauf0 + 6: case mnu_Verlauf0 + 7:
    case mnu_Verlauf0 + 8: case mnu_Verlauf0 + 9:
        RecentItem_Click(static_cast<int>(id - mnu_Verlauf0));
        return true;
    case mnu_Delay0:
    case mnu_Delay3:
    case mnu_Delay5:
    case mnu_Delay10:
        // The offset 0 to 3 picks the matching entry of kDelayChoices.
        DelayItem_Click(kDelayChoices[id - mnu_Delay0]);
        return true;
    // Unknown ids, the greyed placeholder among them, tell OnCommand the command was not handled.
    default:
        return false;
    }
}

// Works like a radio group: only the chosen mode item is checked and the other four are cleared,
// then the mode goes to the main window.
void FrmMenu::ModeItem_Click(UINT id, int mode) {
    for (const ModeItem& item : kModeItems) Check(item.id, item.id == id);
    if (hooks.setCaptureMode) hooks.setCaptureMode(mode);
}

void FrmMenu::OutputItem_Click(UINT id, bool& value, MainButton button) {
    // The switch only; the main window stores the output switches when it unloads.
    value = !value;
    Check(id, value);
    if (hooks.setButtonValue) hooks.setButtonValue(button, value);
}

void FrmMenu::mnu_MouseCap_Click() {
    // Unlike the main window's button, the menu leaves the stored pointer switch alone.
    bool& value = App().CaptureMouse;
    value = !value;
    Check(mnu_MouseCap, value);
    if (hooks.setButtonValue) hooks.setButtonValue(MainButton::bMouse, value);
}

void FrmMenu::mnu_zuruecksetzen_Click() {
    // Top-left corner at the middle of the primary screen, kept in twips like the stored position.
    const float left = static_cast<float>(win::PixelsToTwipsX(::GetSystemMetrics(SM_CXSCREEN))) / 2;
    const float top = static_cast<float>(win::PixelsToTwipsY(::GetSystemMetrics(SM_CYSCREEN))) / 2;
    // Without a mainWindow hook, or when it returns null, only the stored position changes.
    if (HWND main = hooks.mainWindow ? hooks.mainWindow() : nullptr) {
        const int x = win::TwipsToPixelsX(left), y = win::TwipsToPixelsY(top);
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        // If GetWindowPlacement fails on a minimised window, SetWindowPos is used as for a normal
        // one.
        if (::IsIconic(main) && ::GetWindowPlacement(main, &placement)) {
            // A minimised window would take a new position only for its icon and come back
            // where it was: move the place it is restored to. That place is in work-area
            // coordinates, which a task bar at the left or top shifts against the screen's.
            POINT shift{};
            // Only windows without WS_EX_TOOLWINDOW get the shift; a tool window's restore place
            // is in screen coordinates. A 40 px task bar at the left gives shift.x = 40, so
            // normal.left becomes x - 40, which lands at x on the screen.
            if (!(::GetWindowLongW(main, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) {
                MONITORINFO monitor{};
                monitor.cbSize = sizeof monitor;
                if (::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor))
                    shift = {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
            }
            RECT& normal = placement.rcNormalPosition;
            ::OffsetRect(&normal, x - shift.x - normal.left, y - shift.y - normal.top);
            // The window stays minimised and is not activated; flags 0 sets no special restore
            // behaviour.
            placement.showCmd = SW_SHOWMINNOACTIVE;
            placement.flags = 0;
            ::SetWindowPlacement(main, &placement);
        } else {
            ::SetWindowPos(main, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    // The twip values are stored, not the pixel ones, matching how the window position is kept.
    SaveSetting(L"WindowPos", L"Left", SingleToText(left));
    SaveSetting(L"WindowPos", L"Top", SingleToText(top));
}

void FrmMenu::FormatItem_Click(int format) {
    for (int i = 0; i < kFileFormatCount; ++i) Check(mnu_jpg + i, i == format);
    // Only Invoke's three format cases call this, so format is 0 to 2. The store keeps the index,
    // not the name.
    App().FileFormat = kFileFormats[format].name;
    SaveSetting(L"Formats", L"Format", std::to_wstring(format));
}

void FrmMenu::SwitchItem_Click(UINT id, bool& value, const wchar_t* key) {
    value = !value;
    Check(id, value);
    // The toggle is stored at once as "1" or "0", unlike the output switches.
    SaveSetting(L"WindowPos", key, value ? L"1" : L"0");
}

void FrmMenu::DelayItem_Click(int seconds) {
    for (int i = 0; i < 4; ++i) Check(mnu_Delay0 + i, kDelayChoices[i] == seconds);
    // seconds is always one of kDelayChoices, since DelayItem_Click is called only from Invoke.
    App().CaptureDelay = seconds;
    SaveSetting(L"CapMode", L"Delay", std::to_wstring(seconds));
}

void FrmMenu::mnu_Preview_Hide_Click() {
    // Only the in-memory switch and its check mark change; nothing is stored here and no hook is
    // called.
    bool& value = App().PreviewHideOnDrag;
    value = !value;
    Check(mnu_Preview_Hide, value);
}

}  // namespace velkaro
