// `frmMenu`: the hidden form that carries all pop-up menus of the program: the icon's menu
// `popExit`, the format menu `mnu_popup`, the hide/show menu `mnu_Optionen_Pop` and the
// preview editor's drag menu `mnu_Preview`. Every item is a real menu item with a command id;
// Invoke runs an item's Click handler exactly as choosing it in the menu does.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/program_actions.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

// Command ids of the menu items.
enum MenuCommand : UINT {
    // popExit
    mnu_Tessarin = 100,
    mnu_Help,
    mnu_Update,
    mnu_Feedback,
    mnuInfo,
    mnueinstellungen,
    mnu_zuruecksetzen,  // "Fensterposition zurücksetzen"
    mnu_Open,
    mnu_Infos,
    mnubeenden,
    mnu_Anheften,  // "Letzte Aufnahme anheften"
    mnu_LetzterBereich,  // "Letzten Bereich aufnehmen"
    mnu_Verlaufsordner,  // "Verlaufsordner öffnen"
    mnu_Drucken,  // "Letzte Aufnahme drucken"
    // popExit > Aufnahme
    mnu_Fenster = 200,
    mnu_Client,
    mnu_Bildschirm,
    mnu_Objekt,
    mnu_Auswahl,
    mnu_MouseCap,
    // popExit > Ausgabe
    mnu_Word = 300,
    mnu_Clipboard,
    mnu_Datei,
    mnu_Email,
    mnu_Anwendung,
    mnu_Vorschau,
    // mnu_popup
    mnu_jpg = 400,
    mnu_bmp,
    mnu_png,
    // mnu_Optionen_Pop
    mnu_Ausblenden = 500,
    mnu_Einblenden,
    // mnu_Preview
    mnu_Preview_Hide = 600,
    // popExit > Verzögerung: no delay, 3, 5, 10 seconds
    mnu_Delay0 = 700,
    mnu_Delay3,
    mnu_Delay5,
    mnu_Delay10,
    // popExit > Letzte Aufnahmen: the newest captures of the history, newest first
    mnu_Verlauf0 = 800,
    mnu_VerlaufLeer = mnu_Verlauf0 + 10,  // "Keine Aufnahmen", greyed
};
inline constexpr int kHistoryMenuItems = 10;

// One entry of "Letzte Aufnahmen".
struct RecentCapture {
    std::wstring caption;
    std::wstring path;
};

// The main window's toggle buttons whose `Value` the menu items set.
enum class MainButton { bMouse, bWord, bClipboard, bDatei, btnEmail, bAnwendung, bVorschau };

// What the items do outside the menu form. Empty hooks do nothing.
struct MenuHooks {
    std::function<void(int mode)> setCaptureMode{};
    std::function<void(MainButton button, bool value)> setButtonValue{};
    std::function<HWND()> mainWindow{};
    std::function<void()> unloadMainWindow{};  // "Beenden"
    std::function<void(const std::wstring& url)> openUrl{};
    std::function<void()> sendFeedback{};  // "Feedback senden"
    std::function<void()> showAbout{};     // "Über Velkaro..."
    std::function<void()> showOptions{};   // "Einstellungen"
    std::function<void()> openPicture{};   // "Bild öffnen...": the preview editor
    std::function<void()> showInfoBalloon{};  // "Infos anzeigen": the info balloon, staying until closed
    std::function<void()> pinLastCapture{};   // "Letzte Aufnahme anheften"
    std::function<bool()> hasLastCapture{};   // the items are greyed out while this is false or empty
    std::function<void()> printLastCapture{};  // "Letzte Aufnahme drucken"
    std::function<void()> captureLastRegion{};  // "Letzten Bereich aufnehmen"
    std::function<bool()> hasLastRegion{};      // the item is greyed out while this is false or empty
    std::function<std::vector<RecentCapture>()> recentCaptures{};  // newest first, at most ten
    std::function<void(const std::wstring& path)> openCapture{};   // an entry of "Letzte Aufnahmen"
    std::function<void()> openHistoryFolder{};                      // "Verlaufsordner öffnen"
};
// The menus' hooks: the main window's actions and the delivery actions.
MenuHooks MenuHooksFor(const ProgramActions& actions);

class FrmMenu : public win::Window {
public:
    explicit FrmMenu(MenuHooks hooks);
    ~FrmMenu() override;

    // Creates the hidden window and the four menus (once); the format menu's check follows
    // FileFormat. Every other member loads the form when needed.
    bool Load();
    // Destroys the menus and the window; a later use loads them again.
    void Unload();
    bool Loaded() const { return IsAlive(); }

    HMENU popExit();
    HMENU mnu_popup();
    HMENU mnu_Optionen_Pop();
    HMENU mnu_Preview();

    // Sets the check marks and shows the menu at the pointer; the chosen item runs before
    // the call returns. The icon's menu brings the form to the foreground first, so that the
    // menu closes when the user clicks elsewhere.
    void ShowTrayMenu();
    void ShowFormatMenu();
    void ShowOptionsMenu();
    void ShowPreviewMenu();

    // The check marks (and the icon's menu: the greyed items) each menu gets when it opens.
    void SetTrayMenuChecks();
    void SetFormatMenuChecks();
    void SetOptionsMenuChecks();
    void SetPreviewMenuChecks();

    // Runs the Click handler of item `id`; false for an unknown id.
    bool Invoke(UINT id);

    MenuHooks hooks;

protected:
    bool OnCommand(int id, int code, HWND control) override;
    // The main window's unload destroys every other window of the program: the menus go
    // with the form's window.
    void OnDestroy() override;

private:
    bool Check(UINT id, bool on);
    void ShowAt(HMENU menu);

    void ModeItem_Click(UINT id, int mode);
    void OutputItem_Click(UINT id, bool& value, MainButton button);
    void mnu_MouseCap_Click();
    void mnu_zuruecksetzen_Click();
    void FormatItem_Click(int format);  // its stored index
    void SwitchItem_Click(UINT id, bool& value, const wchar_t* key);
    void mnu_Preview_Hide_Click();
    void DelayItem_Click(int seconds);
    void FillRecentCaptures();
    void RecentItem_Click(int index);

    win::Menu popExit_, popup_, optionen_, preview_;  // the submenus belong to popExit_
    HMENU recent_ = nullptr;                           // "Letzte Aufnahmen", in popExit_
    std::vector<RecentCapture> recentShown_;           // what its items stand for
};

// The program's one menu form with the default hooks; it is loaded at its first use.
FrmMenu& frmMenu();

}  // namespace velkaro
