// The options dialog. Its three pages are groups of system controls on the skinned window;
// a page button shows its group and hides the other two.
//
// OK runs in a fixed order: the output and window settings are stored and applied first, then
// the activation mode (the keyboard watcher reads it at its next tick), then the per-mode rows
// are checked for duplicates. Only without duplicates are the rows and the output folder
// taken over and the dialog closed; with duplicates the user corrects the rows and presses OK
// again, and what was already stored stays stored.
#include "shell/frm_options.h"

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

#include "../../res/layout.h"
#include "base/capture_settings.h"
#include "base/convert.h"
#include "base/file_formats.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/state.h"
#include "base/system.h"
#include "output/browse_folder.h"
#include "shell/autostart.h"
#include "shell/frm_druck_hinweis.h"
#include "shell/load_settings.h"
#include "shell/print_screen_hint.h"
#include "text/text.h"

namespace velkaro {

namespace {

constexpr wchar_t kClassName[] = L"Velkaro.FrmOptions";
constexpr int kPageTop = 82;
constexpr int kLeft = 26;
constexpr int kLargeChange = 10;  // the quality bar's page step

std::unique_ptr<FrmOptions> g_options;

bool Checked(HWND box) { return ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED; }
void SetChecked(HWND box, bool on) { ::SendMessageW(box, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }
const wchar_t* SwitchText(bool on) { return on ? L"1" : L"0"; }
const wchar_t* FlagText(bool on) { return on ? L"1" : L""; }

// A check box's state, taken over into the application state and stored.
void StoreSwitch(bool& field, HWND box, const wchar_t* section, const wchar_t* key) {
    field = Checked(box);
    SaveSetting(section, key, SwitchText(field));
}

std::wstring TextOf(HWND control) {
    std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<size_t>(::GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text;
}

int ListIndex(HWND list) { return static_cast<int>(::SendMessageW(list, CB_GETCURSEL, 0, 0)); }

std::wstring ListEntry(HWND list, int index) {
    std::wstring text(static_cast<size_t>(::SendMessageW(list, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(::SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()))));
    return text;
}

std::wstring ListText(HWND list) {
    const int index = ListIndex(list);
    return index < 0 ? L"" : ListEntry(list, index);
}

std::wstring KeyText(HWND list) { return StoredKeyName(ListText(list)); }

// Selects the entry whose text is exactly `text` (the empty entry too); a text that is not
// in the list leaves the selection as it was.
bool SelectListText(HWND list, const std::wstring& text) {
    const int count = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        if (ListEntry(list, i) == text) {
            ::SendMessageW(list, CB_SETCURSEL, i, 0);
            return true;
        }
    }
    return false;
}

void AddListEntries(HWND list, std::initializer_list<const wchar_t*> entries) {
    for (const wchar_t* e : entries) ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(e));
}

// The key lists show the keys' names in the program's language and give back the stored names.
void AddKeyNames(HWND list) {
    for (const wchar_t* name : HotkeyKeyNames())
        ::SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(KeyCaption(name).c_str()));
}

constexpr TextId kRowNames[5] = {TextId::OptRowFenster, TextId::OptRowClient, TextId::OptRowBildschirm,
                                 TextId::OptRowObjekt, TextId::OptRowAuswahl};

}  // namespace

FrmOptions::FrmOptions() = default;

FrmOptions::~FrmOptions() { Destroy(); }

void FrmOptions::Add(int page, HWND control) { pages_[static_cast<size_t>(page)].push_back(control); }

// A label's "&" marks its access key: Alt and the letter go to the control that follows it.
HWND FrmOptions::Label(int page, const wchar_t* text, int x, int y, int width, DWORD style) {
    HWND h = AddControl(L"STATIC", text, style, x, y + 3, width, 18);
    Add(page, h);
    return h;
}
HWND FrmOptions::Check(int page, UINT id, const wchar_t* text, int x, int y, int width, DWORD style) {
    HWND h = AddControl(L"BUTTON", text, BS_AUTOCHECKBOX | WS_TABSTOP | style, x, y, width, 22, id);
    Add(page, h);
    return h;
}
// Option buttons: the first of the group carries WS_GROUP; the checked one is the tab stop
// (the button control moves WS_TABSTOP with the check), the arrow keys choose among them (the
// dialog navigation clicks an automatic option button it moves to).
HWND FrmOptions::Option(int page, UINT id, const wchar_t* text, int x, int y, int width, DWORD style) {
    HWND h = AddControl(L"BUTTON", text, BS_AUTORADIOBUTTON | style, x, y, width, 22, id);
    Add(page, h);
    return h;
}
HWND FrmOptions::List(int page, UINT id, int x, int y, int width) {
    HWND h = AddControl(L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, width, 240, id);
    Add(page, h);
    return h;
}
HWND FrmOptions::Text(int page, UINT id, int x, int y, int width, DWORD style) {
    HWND h = AddControl(L"EDIT", L"", ES_AUTOHSCROLL | WS_TABSTOP | style, x, y, width, 22, id, WS_EX_CLIENTEDGE);
    Add(page, h);
    return h;
}

bool FrmOptions::Load() {
    const POINT at = CentredOnScreen(kOptionsWidth, kOptionsHeight);
    if (!CreateSkinned({.className = kClassName, .title = Tx(TextId::OptTitle), .skin = IDB_SKIN_OPTIONS, .x = at.x, .y = at.y}))
        return false;
    AddTitleButton(btnTitleMinimize, L"----", Tx(TextId::TitleMinimize), 2);  // no action

    const struct {
        dcButton* button;
        TextId caption;
    } pageButtons[3] = {{&btnAusgabe, TextId::OptPageAusgabe}, {&btnAufnahme, TextId::OptPageAufnahme},
                        {&btnOptionen, TextId::OptPageOptionen}};
    for (int i = 0; i < 3; ++i) {
        dcButton& b = *pageButtons[i].button;
        b.Create({.parent = hwnd_, .x = kLeft + i * 128, .y = 44, .width = 124, .height = 26,
                  .caption = Tx(pageButtons[i].caption), .style = 3, .backColor = PanelColor(), .checkBox = true});
        b.SetFontBold(true);
        b.Click = [this, i] { ShowPage(i); };
    }
    btnOK.Create({.parent = hwnd_, .x = kOptionsWidth - kLeft - 230, .y = kOptionsHeight - 50, .width = 110,
                  .height = 28, .caption = Tx(TextId::ButtonOk), .style = 0});
    btnCancel.Create({.parent = hwnd_, .x = kOptionsWidth - kLeft - 110, .y = kOptionsHeight - 50, .width = 110,
                      .height = 28, .caption = Tx(TextId::ButtonCancel), .style = 0});
    btnOK.SetDefault(true);
    btnCancel.SetCancel(true);
    btnOK.Click = [this] { btnOK_Click(); };
    btnCancel.Click = [this] { btnCancel_Click(); };

    btnAusgabe.SetGroupStart();
    btnOK.SetGroupStart();

    CreatePageAusgabe();
    CreatePageAufnahme();
    CreatePageOptionen();
    // Tab goes through the page buttons, the page shown, then OK and Abbrechen.
    for (HWND h : {btnOK.hwnd(), btnCancel.hwnd()})
        ::SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    LayoutForDpi();
    // Centred at its size at the window's DPI.
    const POINT centred = CentredOnScreen(PixelWidth(), PixelHeight());
    ::SetWindowPos(hwnd_, nullptr, centred.x, centred.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Form_Load();
    ShowPage(0);
    Show(SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    return true;
}

void FrmOptions::CreatePageAusgabe() {
    int y = kPageTop;
    Label(0, Tx(TextId::OptFormat), kLeft, y, 120, WS_GROUP);
    coFormat = List(0, idFormat, 150, y, 90);
    y += 32;
    Label(0, Tx(TextId::OptQualitaet), kLeft, y, 120);
    HScroll1 = AddControl(L"SCROLLBAR", nullptr, SBS_HORZ | WS_TABSTOP, 150, y + 2, 200, 18, idQuality);
    Add(0, HScroll1);
    TKompress = Text(0, idKompress, 358, y, 50, ES_READONLY);
    y += 32;
    Label(0, Tx(TextId::OptDateiname), kLeft, y, 120);
    TFilename = Text(0, idFilename, 150, y, 258);
    y += 32;
    ckNummerierung = Check(0, idNummerierung, Tx(TextId::OptNummerierung), kLeft, y, 260);
    y += 28;
    Label(0, Tx(TextId::OptBeginnen), kLeft + 20, y, 120);
    TNummer = Text(0, idNummer, 150, y, 70);
    ::SendMessageW(TNummer, EM_LIMITTEXT, 5, 0);
    y += 30;
    Label(0, Tx(TextId::OptNullen), kLeft + 20, y, 280);
    coNullen = List(0, idNullen, 330, y, 78);
    y += 32;
    ckDatum = Check(0, idDatum, Tx(TextId::OptDatum), kLeft, y, 260);
    y += 30;
    Label(0, Tx(TextId::OptVerzeichnis), kLeft, y, 200);
    y += 22;
    TPfad = Text(0, idPfad, kLeft, y, 346);
    bExplorer.Create({.parent = hwnd_, .x = kLeft + 352, .y = y - 1, .width = 30, .height = 24, .caption = L"...",
                      .style = 0, .toolTip = Tx(TextId::OptVerzeichnisWaehlen)});
    bExplorer.Click = [this] { bExplorer_Click(); };
    Add(0, bExplorer.hwnd());
    y += 32;
    ckAufforderung = Check(0, idAufforderung, Tx(TextId::OptIndividuell), kLeft, y, 360);
}

void FrmOptions::CreatePageAufnahme() {
    int y = kPageTop;
    // The three option buttons first, so that they form one group; the controls under them follow.
    optDrucktaste = Option(1, idDrucktaste, Tx(TextId::OptDrucktaste), kLeft, y, 220, WS_GROUP);
    optHotkey = Option(1, idHotkey, Tx(TextId::OptHotkey), kLeft, y + 26, 380);
    optAuswahl = Option(1, idAuswahl, Tx(TextId::OptProModus), kLeft, y + 88, 380);
    Label(1, Tx(TextId::OptVerzoegerung), kLeft + 226, y, 78, WS_GROUP);
    coDelay = List(1, idDelay, kLeft + 304, y, 84);
    y += 54;
    ckHKCtrl = Check(1, idHKCtrl, Tx(TextId::OptHKStrg), kLeft + 20, y, 60);
    ckHKAlt = Check(1, idHKAlt, Tx(TextId::OptHKAlt), kLeft + 86, y, 50);
    Label(1, Tx(TextId::OptTaste), kLeft + 150, y, 44);
    coHKTaste = List(1, idHKTaste, kLeft + 196, y, 80);
    y += 64;
    for (int i = 0; i < 5; ++i, y += 28) {
        Label(1, Tx(kRowNames[i]), kLeft + 20, y, 180);
        ckCtrl[i] = Check(1, idCtrl0 + i, Tx(TextId::OptStrg), kLeft + 206, y, 56);
        ckAlt[i] = Check(1, idAlt0 + i, Tx(TextId::OptAlt), kLeft + 266, y, 46);
        cTasten[i] = List(1, idTasten0 + i, kLeft + 314, y, 74);
    }
    // Not one of the page's controls: it shows only while it applies.
    LDruckHinweis = AddControl(L"STATIC", PrintScreenHintShort(SystemBuildNumber()).c_str(), SS_NOPREFIX | SS_LEFT,
                               kLeft, y + 2, kOptionsWidth - 2 * kLeft, 46);
    ::ShowWindow(LDruckHinweis, SW_HIDE);
    ApplyHintFont();
}

void FrmOptions::ApplyHintFont() {
    hintFont_ = win::MakeFont(L"Arial", Scaled(11));
    for (HWND hint : {LDruckHinweis, LSpracheHinweis})
        if (hint) ::SendMessageW(hint, WM_SETFONT, reinterpret_cast<WPARAM>(hintFont_.get()), TRUE);
}

void FrmOptions::OnDpiChanged(int dpi, const RECT& suggested) {
    SkinnedForm::OnDpiChanged(dpi, suggested);
    ApplyHintFont();
}

void FrmOptions::UpdateDruckHinweis() {
    if (!LDruckHinweis) return;
    CaptureKeys keys{.printScreen = Checked(optDrucktaste), .single = Checked(optHotkey),
                     .singleKey = KeyText(coHKTaste), .perMode = Checked(optAuswahl)};
    for (size_t i = 0; i < keys.rowKeys.size(); ++i) keys.rowKeys[i] = KeyText(cTasten[i]);
    const bool show = page_ == 1 && UsesPrintScreen(keys) && SystemTakesPrintScreen();
    ::ShowWindow(LDruckHinweis, show ? SW_SHOW : SW_HIDE);
}

void FrmOptions::CreatePageOptionen() {
    constexpr TextId labels[7] = {TextId::OptAusblenden, TextId::OptEinblenden, TextId::OptTips, TextId::OptMinimiert,
                                  TextId::OptAutostart,  TextId::OptSplash,     TextId::OptOutlook};
    HWND* const boxes[7] = {&ckHideWindow, &ckShowWindow, &ckTips, &ckMinimized, &ckAutostart, &ckSplash, &ckOutlook};
    for (int i = 0; i < 7; ++i)
        *boxes[i] = Check(2, idHideWindow + i, Tx(labels[i]), kLeft, kPageTop + i * 30, 380, i == 0 ? WS_GROUP : 0);
    const int y = kPageTop + 7 * 30;
    ckVerlauf = Check(2, idVerlauf, Tx(TextId::OptVerlauf), kLeft, y, 380);
    Label(2, Tx(TextId::OptHoechstens), kLeft + 20, y + 30, 80);
    TVerlaufMax = Text(2, idVerlaufMax, kLeft + 100, y + 30, 60, ES_NUMBER);
    ::SendMessageW(TVerlaufMax, EM_LIMITTEXT, 6, 0);
    Label(2, Tx(TextId::OptAufnahmen), kLeft + 166, y + 30, 120, SS_NOPREFIX);
    Label(2, Tx(TextId::OptSprache), kLeft, y + 62, 96);
    coSprache = List(2, idSprache, kLeft + 100, y + 62, 110);
    LSpracheHinweis = AddControl(L"STATIC", Tx(TextId::OptSpracheHinweis), SS_NOPREFIX | SS_LEFT, kLeft + 220, y + 58,
                                 kOptionsWidth - 2 * kLeft - 220, 34);
    Add(2, LSpracheHinweis);
    ApplyHintFont();
    if (PortableMode()) DisableAutostartForPortable();
}

// A disabled control gets no mouse messages, so the tip is a place in the dialog, where its
// messages arrive instead.
void FrmOptions::DisableAutostartForPortable() {
    ::EnableWindow(ckAutostart, FALSE);
    autostartTip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                                          WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                                          CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr, win::Instance(), nullptr));
    if (!autostartTip_) return;
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = hwnd_;
    ti.uId = idAutostart;
    ti.lpszText = const_cast<wchar_t*>(Tx(TextId::OptAutostartPortabel));
    ::SendMessageW(autostartTip_.get(), TTM_SETMAXTIPWIDTH, 0, 360);
    ::SendMessageW(autostartTip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    UpdateAutostartTip();
}

// The tip covers the box where it stands now (the layout follows the DPI) and only on its page.
void FrmOptions::UpdateAutostartTip() {
    if (!autostartTip_) return;
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = hwnd_;
    ti.uId = idAutostart;
    ::GetWindowRect(ckAutostart, &ti.rect);
    ::MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&ti.rect), 2);
    ::SendMessageW(autostartTip_.get(), TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&ti));
    ::SendMessageW(autostartTip_.get(), TTM_ACTIVATE, page_ == 2, 0);
}

void FrmOptions::Form_Load() {
    AppState& a = App();
    // 1. The lists and their preselections.
    AddListEntries(coFormat, {L"Jpg", L"BMP", L"PNG"});  // in the order of kFileFormats
    for (int i = 0; i <= 10; ++i)
        ::SendMessageW(coNullen, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(std::to_wstring(i).c_str()));
    for (int i = 0; i < 5; ++i) {
        AddKeyNames(cTasten[i]);
        SelectListText(cTasten[i], std::to_wstring(i + 1));
    }
    AddKeyNames(coHKTaste);
    SelectListText(coHKTaste, L"F12");
    for (int seconds : kDelayChoices) AddListEntries(coDelay, {DelayCaption(seconds).c_str()});
    SelectListText(coDelay, DelayCaption(a.CaptureDelay));
    SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE, 1, 100, 0, 0, 0};
    ::SetScrollInfo(HScroll1, SB_CTL, &range, FALSE);

    // 2. From the store.
    ::SetWindowTextW(TFilename, GetSetting(L"Formats", L"Filename", L"Screenshot").c_str());
    const int format = ToInt16(GetSetting(L"Formats", L"Format", L"0")).value_or(0);
    if (FileFormatAt(format)) ::SendMessageW(coFormat, CB_SETCURSEL, format, 0);
    ::SetWindowTextW(TPfad, GetSetting(L"Formats", L"Folder", SpecialFolderPath(39)).c_str());
    SetChecked(ckShowWindow, GetSetting(L"WindowPos", L"Show", L"1") == L"1");
    SetChecked(ckHideWindow, GetSetting(L"WindowPos", L"Hide", L"1") == L"1");
    // The quality the program saves with; OK stores what the bar shows.
    const int quality = StoredJpegQuality();
    ::SetScrollPos(HScroll1, SB_CTL, quality, TRUE);
    ::SetWindowTextW(TKompress, std::to_wstring(quality).c_str());
    SetChecked(ckNummerierung, GetSetting(L"Formats", L"Numbering", L"0") == L"1");
    const int zeros = ToInt16(GetSetting(L"Formats", L"Zeros", L"0")).value_or(0);
    if (zeros >= 0 && zeros <= 10) {
        ::SendMessageW(coNullen, CB_SETCURSEL, zeros, 0);
        a.NumberZeros = zeros;
    }
    // Numbering and date exclude each other: a stored pair of both keeps the date, as
    // checking the date box would.
    if (GetSetting(L"Formats", L"AddDate", L"1") == L"1") {
        SetChecked(ckDatum, true);
        ckDatum_Click();
    }

    // 3. From the application state.
    ::SetWindowTextW(TNummer, std::to_wstring(a.FileNumber).c_str());
    const std::pair<HWND, bool> fromState[] = {
        {ckMinimized, a.StartMinimized}, {ckAutostart, a.AutoStart}, {ckTips, a.ShowTips},
        {ckSplash, a.ShowSplash}, {ckAufforderung, a.AskFileName}, {ckOutlook, a.UseOutlook},
        {optDrucktaste, a.HotkeyPrintScreen}, {optHotkey, a.HotkeySingle}, {optAuswahl, a.HotkeyPerMode},
        {ckHKCtrl, a.HotkeyCtrl}, {ckHKAlt, a.HotkeyAlt},
    };
    for (const auto& [box, on] : fromState) SetChecked(box, on);
    SelectListText(coHKTaste, KeyCaption(a.HotkeyKey));
    SetChecked(ckVerlauf, a.HistoryOn);
    ::SetWindowTextW(TVerlaufMax, std::to_wstring(a.HistoryMax).c_str());
    AddListEntries(coSprache, {Tx(TextId::OptSpracheAuto), Tx(TextId::OptSpracheDeutsch), Tx(TextId::OptSpracheEnglish)});
    ::SendMessageW(coSprache, CB_SETCURSEL, LanguageChoiceIndex(GetSetting(kLanguageSection, kLanguageKey, L"")), 0);

    // 4. The per-mode rows.
    for (int i = 0; i < 5; ++i) {
        const HotkeyRow& row = a.HotkeyTable[static_cast<size_t>(i)];
        SetChecked(ckCtrl[i], row.ctrl == L"1");
        SetChecked(ckAlt[i], row.alt == L"1");
        SelectListText(cTasten[i], KeyCaption(row.key));
    }
}

void FrmOptions::ShowPage(int page) {
    page_ = page;
    for (int i = 0; i < 3; ++i)
        for (HWND control : pages_[static_cast<size_t>(i)]) ::ShowWindow(control, i == page ? SW_SHOW : SW_HIDE);
    btnAusgabe.SetValue(page == 0);
    btnAufnahme.SetValue(page == 1);
    btnOptionen.SetValue(page == 2);
    UpdateDruckHinweis();
    UpdateAutostartTip();
}

void FrmOptions::btnOK_Click() {
    AppState& a = App();
    // A history that keeps nothing is asked for again before anything is stored.
    const std::wstring historyMax = TextOf(TVerlaufMax);
    const std::optional<int32_t> keep = ToInt32(historyMax);
    if (!keep || *keep < 1) {
        ShowPage(2);
        ShowMessage(Tx(TextId::OptVerlaufMindestens), MB_OK);
        ::SetFocus(TVerlaufMax);
        return;
    }
    // 1. A name is needed for automatic saves.
    if (TextOf(TFilename).empty()) ::SetWindowTextW(TFilename, L"Screenshot");

    // 2. Output and window settings: stored and applied.
    a.FileBaseName = TextOf(TFilename);
    SaveSetting(L"Formats", L"Filename", a.FileBaseName);
    const int format = ListIndex(coFormat);
    if (const FileFormatEntry* entry = FileFormatAt(format)) {
        SaveSetting(L"Formats", L"Format", std::to_wstring(format));
        a.FileFormat = entry->name;
    }
    SaveSetting(L"Formats", L"Folder", TextOf(TPfad));  // taken over at the end, without duplicates
    StoreSwitch(a.ShowAfterCapture, ckShowWindow, L"WindowPos", L"Show");
    StoreSwitch(a.HideBeforeCapture, ckHideWindow, L"WindowPos", L"Hide");
    StoreSwitch(a.AskFileName, ckAufforderung, L"SaveIndividual", L"Val");
    StoreSwitch(a.UseOutlook, ckOutlook, L"Ausgabe", L"Outlook");
    StoreSwitch(a.ShowTips, ckTips, L"WindowPos", L"ShowTips");
    a.JpegQuality = ::GetScrollPos(HScroll1, SB_CTL);
    SaveSetting(L"Formats", L"Quality", std::to_wstring(a.JpegQuality));
    StoreSwitch(a.UseNumbering, ckNummerierung, L"Formats", L"Numbering");
    const int zeros = ListIndex(coNullen);
    if (zeros >= 0) {
        a.NumberZeros = zeros;
        SaveSetting(L"Formats", L"Zeros", std::to_wstring(zeros));
    }
    const std::wstring number = TextOf(TNummer);
    if (const std::optional<long> value = StartNumber(number)) {
        SaveSetting(L"Formats", L"Number", number);
        a.FileNumber = *value;
    }
    StoreSwitch(a.AddDate, ckDatum, L"Formats", L"AddDate");
    StoreSwitch(a.StartMinimized, ckMinimized, L"WindowPos", L"StartMinimized");
    StoreSwitch(a.ShowSplash, ckSplash, L"WindowPos", L"ShowSplash");
    StoreSwitch(a.HistoryOn, ckVerlauf, L"Verlauf", L"On");
    a.HistoryMax = *keep;
    SaveSetting(L"Verlauf", L"Max", std::to_wstring(a.HistoryMax));
    // The language: a change applies from the next start, so only the store takes it.
    const std::wstring language = LanguageChoiceValue(ListIndex(coSprache));
    if (language != LanguageChoiceValue(LanguageChoiceIndex(GetSetting(kLanguageSection, kLanguageKey, L""))))
        SaveSetting(kLanguageSection, kLanguageKey, language);

    const int delay = ListIndex(coDelay);
    if (delay >= 0 && delay < static_cast<int>(std::size(kDelayChoices))) {
        a.CaptureDelay = kDelayChoices[delay];
        SaveSetting(L"CapMode", L"Delay", std::to_wstring(a.CaptureDelay));
    }

    // 3. Activation mode; the keyboard watcher uses it from its next tick.
    if (Checked(optDrucktaste)) {
        SaveSetting(L"Aktivierung", L"Mode", L"0");
        a.HotkeyPrintScreen = true;
        a.HotkeySingle = a.HotkeyPerMode = false;
        a.HotkeyKey = KeyText(coHKTaste);
    } else if (Checked(optHotkey)) {
        SaveSetting(L"Aktivierung", L"Mode", L"1");
        a.HotkeySingle = true;
        a.HotkeyPrintScreen = a.HotkeyPerMode = false;
        a.HotkeyCtrl = Checked(ckHKCtrl);
        a.HotkeyAlt = Checked(ckHKAlt);
        SaveSetting(L"Aktivierung", L"HKCTRL", SwitchText(a.HotkeyCtrl));
        SaveSetting(L"Aktivierung", L"HKALT", SwitchText(a.HotkeyAlt));
        const std::wstring key = KeyText(coHKTaste);
        a.HotkeyKey = key.empty() ? L"F12" : key;
        SaveSetting(L"Aktivierung", L"HotKey", a.HotkeyKey);
    } else if (Checked(optAuswahl)) {
        SaveSetting(L"Aktivierung", L"Mode", L"2");
        a.HotkeyPerMode = true;
        a.HotkeyPrintScreen = a.HotkeySingle = false;
    }

    // 4.-5. The per-mode rows, whatever the activation mode.
    std::array<HotkeyChoice, 5> rows;
    for (int i = 0; i < 5; ++i) rows[static_cast<size_t>(i)] = {Checked(ckCtrl[i]), Checked(ckAlt[i]), KeyText(cTasten[i])};
    if (!DuplicateHotkeyRows(rows).empty()) {
        ShowMessage(Tx(TextId::OptDoppelbelegung), MB_OK);
        return;
    }
    // 6. The rows, stored and in the table.
    for (int i = 0; i < 5; ++i) {
        const HotkeyChoice& r = rows[static_cast<size_t>(i)];
        const std::wstring section = std::to_wstring(i + 1) + L"Key";
        SaveSetting(section, L"Ctrl", FlagText(r.ctrl));
        SaveSetting(section, L"Alt", FlagText(r.alt));
        SaveSetting(section, L"Key", r.key);
        a.HotkeyTable[static_cast<size_t>(i)] = {HotkeyDisplayText(r.ctrl, r.alt, r.key), FlagText(r.ctrl),
                                                 FlagText(r.alt), r.key};
    }
    // 7.-8.
    a.OutputFolder = TextOf(TPfad);
    Destroy();
}

void FrmOptions::ckAutostart_Click() {
    if (PortableMode()) return;  // the box is unavailable there; the Run key is the registry
    AppState& a = App();
    a.AutoStart = Checked(ckAutostart);
    // The Run entry's own result is not shown: the choice is stored either way.
    if (a.AutoStart)
        SetAutoStart(kAutoStartValue, AutoStartCommand(ProgramPath()));
    else
        RemoveAutoStart(kAutoStartValue);
    SaveSetting(L"WindowPos", L"AutoStart", SwitchText(a.AutoStart));
}

void FrmOptions::bExplorer_Click() {
    const std::wstring folder = BrowseForFolder(TextOf(TPfad));
    if (!folder.empty()) ::SetWindowTextW(TPfad, folder.c_str());
}

void FrmOptions::ckNummerierung_Click() {
    if (Checked(ckNummerierung)) SetChecked(ckDatum, false);
}

void FrmOptions::ckDatum_Click() {
    if (Checked(ckDatum)) SetChecked(ckNummerierung, false);
}

void FrmOptions::HScroll1_Scroll(int value) { ::SetWindowTextW(TKompress, std::to_wstring(value).c_str()); }

bool FrmOptions::OnCommand(int id, int code, HWND control) {
    (void)id;
    if (code == CBN_SELCHANGE) {
        UpdateDruckHinweis();
        return false;
    }
    if (code != BN_CLICKED) return false;
    if (control == ckAutostart) ckAutostart_Click();
    else if (control == ckNummerierung) ckNummerierung_Click();
    else if (control == ckDatum) ckDatum_Click();
    else if (control == optDrucktaste || control == optHotkey || control == optAuswahl) {
        // One of three: the chosen option alone is set.
        for (HWND option : {optDrucktaste, optHotkey, optAuswahl}) SetChecked(option, option == control);
        UpdateDruckHinweis();
    } else {
        return false;
    }
    return true;
}

LRESULT FrmOptions::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEMOVE) UpdateAutostartTip();
    if (msg != WM_HSCROLL || reinterpret_cast<HWND>(lp) != HScroll1) return SkinnedForm::OnMessage(msg, wp, lp);
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(HScroll1, SB_CTL, &info);
    const std::optional<int> wanted = win::ScrollRequest(LOWORD(wp), info, 1, kLargeChange);
    if (!wanted) return 0;
    const int value = std::clamp(*wanted, info.nMin, info.nMax);
    ::SetScrollPos(HScroll1, SB_CTL, value, TRUE);
    HScroll1_Scroll(value);
    return 0;
}

void FrmOptions::PaintContent(HDC dc) {
    // A rule between the page buttons and the page.
    win::Brush line(::CreateSolidBrush(RGB(200, 196, 214)));
    RECT r{kLeft, 74, kOptionsWidth - kLeft, 75};
    ::FillRect(dc, &r, line.get());
}

FrmOptions* OptionsDialog() { return g_options && g_options->IsAlive() ? g_options.get() : nullptr; }

void ShowOptionsDialog() {
    if (FrmOptions* open = OptionsDialog()) {
        ::SetForegroundWindow(open->hwnd());
        return;
    }
    g_options = std::make_unique<FrmOptions>();
    g_options->Load();
}

}  // namespace velkaro
