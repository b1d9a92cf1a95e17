// `FrmOptions` ("Optionen"): the dialog in which the user changes the output, naming, hotkey
// and start-up settings. It reads its values from the store and the application state when
// it opens, and OK stores them, applies them to the running program and checks the per-mode
// hotkeys for duplicates. The autostart box acts at once.
#pragma once

#include <windows.h>

#include <array>
#include <string>

#include "shell/options_core.h"
#include "shell/skinned_form.h"

namespace velkaro {

// Child-window ids of the controls, for the keyboard and for programs that look at the dialog.
enum OptionsControl : UINT {
    idFormat = 1001, idQuality, idKompress, idFilename, idNummerierung, idNummer, idNullen, idDatum, idPfad,
    idAufforderung,
    idDrucktaste = 1101, idHotkey, idAuswahl, idHKCtrl, idHKAlt, idHKTaste,
    idCtrl0 = 1111, idAlt0 = 1121, idTasten0 = 1131,  // + row
    idDelay = 1141,
    idHideWindow = 1201, idShowWindow, idTips, idMinimized, idAutostart, idSplash, idOutlook, idVerlauf,
    idVerlaufMax, idSprache,
};

class FrmOptions : public SkinnedForm {
public:
    FrmOptions();
    ~FrmOptions() override;

    // Creates the dialog, fills it (Form_Load) and shows page "Ausgabe".
    bool Load();

    // The page buttons and the buttons below the pages.
    dcButton btnAusgabe, btnAufnahme, btnOptionen, btnOK, btnCancel, btnTitleMinimize /* "----" */;
    // The pages: Tab1(0) "Ausgabe", Tab1(1) "Aufnahme", Tab1(2) "Optionen".
    int CurrentPage() const { return page_; }

    // Page "Ausgabe".
    HWND coFormat = nullptr, HScroll1 = nullptr, TKompress = nullptr, TFilename = nullptr, ckNummerierung = nullptr,
         TNummer = nullptr, coNullen = nullptr, ckDatum = nullptr, TPfad = nullptr, ckAufforderung = nullptr;
    dcButton bExplorer;
    // Page "Aufnahme".
    HWND optDrucktaste = nullptr, optHotkey = nullptr, optAuswahl = nullptr, ckHKCtrl = nullptr, ckHKAlt = nullptr,
         coHKTaste = nullptr;
    std::array<HWND, 5> ckCtrl{}, ckAlt{}, cTasten{};
    // "Verzögerung": the seconds between the trigger and the capture.
    HWND coDelay = nullptr;
    // Under the key rows while a chosen key is Print Screen and Windows gives that key to its
    // snipping tool.
    HWND LDruckHinweis = nullptr;
    // Page "Optionen".
    HWND ckHideWindow = nullptr, ckShowWindow = nullptr, ckTips = nullptr, ckMinimized = nullptr,
         ckAutostart = nullptr, ckSplash = nullptr, ckOutlook = nullptr;
    // The capture history: kept or not, and how many captures.
    HWND ckVerlauf = nullptr, TVerlaufMax = nullptr;
    // "Sprache": Automatisch, Deutsch or English, from the next start on (the note beside says so).
    HWND coSprache = nullptr, LSpracheHinweis = nullptr;

    // The handlers, as the controls' events call them.
    void btnOK_Click();
    void btnCancel_Click() { Destroy(); }
    void ckAutostart_Click();
    void bExplorer_Click();
    void ckNummerierung_Click();
    void ckDatum_Click();
    void HScroll1_Scroll(int value);
    void ShowPage(int page);
    // Shows or hides LDruckHinweis for the keys chosen now.
    void UpdateDruckHinweis();

protected:
    void PaintContent(HDC dc) override;
    bool OnCommand(int id, int code, HWND control) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void CreatePageAusgabe();
    // The hint's own small font, at the window's DPI.
    void ApplyHintFont();
    void CreatePageAufnahme();
    void CreatePageOptionen();
    void Form_Load();
    HWND Label(int page, const wchar_t* text, int x, int y, int width, DWORD style = 0);
    HWND Check(int page, UINT id, const wchar_t* text, int x, int y, int width, DWORD style = 0);
    HWND List(int page, UINT id, int x, int y, int width);
    HWND Text(int page, UINT id, int x, int y, int width, DWORD style = 0);
    HWND Option(int page, UINT id, const wchar_t* text, int x, int y, int width, DWORD style = 0);
    void Add(int page, HWND control);
    // The portable copy's autostart box: unavailable, its reason in a tooltip over its place.
    void DisableAutostartForPortable();
    void UpdateAutostartTip();

    std::array<std::vector<HWND>, 3> pages_;
    int page_ = -1;
    win::Font hintFont_;
    win::OwnedWindow autostartTip_;
};

// Opens the options dialog, or brings it to the front when it is open.
void ShowOptionsDialog();
// The dialog while it is open, or null.
FrmOptions* OptionsDialog();

}  // namespace velkaro
