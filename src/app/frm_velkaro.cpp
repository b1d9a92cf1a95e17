// The main window: skin, buttons, saved position, the capture-mode group, the output
// switches and the orderly end of the program.
#include "app/frm_velkaro.h"

#include <cmath>
#include <cwchar>

#include "../../res/layout.h"
#include "base/convert.h"
#include "base/settings.h"
#include "base/state.h"
#include "shell/skin.h"
#include "text/text.h"
#include "win/failure.h"
#include "win/units.h"

namespace velkaro {

namespace {

constexpr wchar_t kClassName[] = L"Velkaro.FrmVelkaro";
constexpr COLORREF kContentBack = 12230304;  // 0x00BA9EA0
constexpr COLORREF kTitleBack = 16711680;    // 0x00FF0000
constexpr COLORREF kLabelColor = RGB(255, 128, 0);

FrmVelkaro* g_main = nullptr;

// One row of the button table: where a button sits in the 96-DPI layout and what it shows.
struct ButtonPlace {
    dcButton FrmVelkaro::*member;
    int picture;
    int x, y;
    TextId tip;
    bool toggle;
};

constexpr int Col(int i) { return kLeftColumn + i * kButtonPitch; }
constexpr int RightCol(int i) { return kRightColumn + i * kButtonPitch; }
constexpr int kMouseColumn = kLeftColumn + 5 * kButtonPitch + 12;

// In reading order, which is the Tab order: the top row, then the bottom row.
const ButtonPlace kButtons[] = {
    {&FrmVelkaro::bFenster, kPicFenster, Col(0), kRow1Top, TextId::MainFenster, true},
    {&FrmVelkaro::bClient, kPicClient, Col(1), kRow1Top, TextId::MainClient, true},
    {&FrmVelkaro::bBildschirm, kPicBildschirm, Col(2), kRow1Top, TextId::MainBildschirm, true},
    {&FrmVelkaro::bObjekt, kPicObjekt, Col(3), kRow1Top, TextId::MainObjekt, true},
    {&FrmVelkaro::bAuswahl, kPicAuswahl, Col(4), kRow1Top, TextId::MainAuswahl, true},
    {&FrmVelkaro::bMouse, kPicMouse, kMouseColumn, kRow1Top, TextId::MainMouse, true},
    {&FrmVelkaro::btnOpen, kPicOpen, RightCol(1), kRow1Top, TextId::MainOpen, false},
    {&FrmVelkaro::btnExplorer, kPicExplorer, RightCol(2), kRow1Top, TextId::MainExplorer, false},
    {&FrmVelkaro::bDatei, kPicDatei, Col(0), kRow2Top, TextId::MainDatei, true},
    {&FrmVelkaro::bClipboard, kPicClipboard, Col(1), kRow2Top, TextId::MainClipboard, true},
    {&FrmVelkaro::bWord, kPicWord, Col(2), kRow2Top, TextId::MainWord, true},
    {&FrmVelkaro::btnEmail, kPicEmail, Col(3), kRow2Top, TextId::MainEmail, true},
    {&FrmVelkaro::bAnwendung, kPicAnwendung, Col(4), kRow2Top, TextId::MainAnwendung, true},
    {&FrmVelkaro::bVorschau, kPicVorschau, kMouseColumn, kRow2Top, TextId::MainVorschau, true},
    {&FrmVelkaro::btnOptions, kPicOptions, RightCol(0), kRow2Top, TextId::MainOptions, false},
    {&FrmVelkaro::bInfo, kPicInfo, RightCol(1), kRow2Top, TextId::MainInfo, false},
    {&FrmVelkaro::bClose, kPicClose, RightCol(2), kRow2Top, TextId::MainClose, false},
};

// The caption buttons at the right end of the title band.
struct TitleButton {
    dcButton FrmVelkaro::*member;
    const wchar_t* caption;  // a symbol, the same in every language
    TextId tip;
    int slot;  // from the right edge
};
const TitleButton kTitleButtons[] = {
    {&FrmVelkaro::btnTitleClose, L"X", TextId::TitleClose, 1},
    {&FrmVelkaro::btnTitleMinimize, L"---", TextId::TitleMinimize, 2},
    {&FrmVelkaro::btnHelp, L"?", TextId::MainHelp, 3},
};

// Stored mode numbers and what they select.
struct CaptureModeEntry {
    int number;
    const wchar_t* name;
    dcButton FrmVelkaro::*button;
};
const CaptureModeEntry kModes[] = {
    {1, kModeFenster, &FrmVelkaro::bFenster},   {2, kModeBildschirm, &FrmVelkaro::bBildschirm},
    {3, kModeObjekt, &FrmVelkaro::bObjekt},     {4, kModeAuswahl, &FrmVelkaro::bAuswahl},
    {5, kModeClient, &FrmVelkaro::bClient},
};

// The entry of a stored mode number; null for numbers outside 1 to 5.
const CaptureModeEntry* FindMode(int number) {
    for (const CaptureModeEntry& m : kModes)
        if (m.number == number) return &m;
    return nullptr;
}

const wchar_t* SwitchText(bool on) { return on ? L"1" : L"0"; }

// The program's forms are the top-level windows of its own classes ("Velkaro." names); windows
// of the system or of components on this thread are left to their owners.
BOOL CALLBACK UnloadOtherForm(HWND hwnd, LPARAM mainWindow) {
    const HWND main = reinterpret_cast<HWND>(mainWindow);
    wchar_t name[64] = L"";
    ::GetClassNameW(hwnd, name, 64);
    if (hwnd != main && ::GetWindow(hwnd, GW_OWNER) != main && std::wcsncmp(name, L"Velkaro.", 8) == 0)
        ::DestroyWindow(hwnd);
    return TRUE;
}

// Why the program holds the end of a session, for the system's list of programs that do.

SessionBlockFunction& SessionBlock() {
    static SessionBlockFunction block;
    return block;
}

void BlockSessionEnd(HWND main, const wchar_t* reason) {
    if (SessionBlock()) SessionBlock()(main, reason);
    else if (reason) ::ShutdownBlockReasonCreate(main, reason);
    else ::ShutdownBlockReasonDestroy(main);
}

}  // namespace

FrmVelkaro* MainForm() { return g_main; }

void SetSessionBlockForTesting(SessionBlockFunction block) { SessionBlock() = std::move(block); }

FrmVelkaro::FrmVelkaro() { g_main = this; }

FrmVelkaro::~FrmVelkaro() {
    sessionHeld_.Stop();
    TKeyboard.Stop();
    keyPresses.Stop();
    tMousePos.Stop();
    tBalloon.Stop();
    Destroy();
    if (g_main == this) g_main = nullptr;
    AppState& a = App();
    if (a.CapturedPic == &CapturedPic) a.CapturedPic = nullptr;
    if (a.tmpPicBox == &tmpPicBox) a.tmpPicBox = nullptr;
}

bool FrmVelkaro::Create() {
    RegisterClass({.name = kClassName,
                   .style = CS_DBLCLKS,
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO))});
    if (!Window::Create(kClassName, {.title = L"Velkaro",
                                     .style = WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN,
                                     .exStyle = WS_EX_APPWINDOW | WS_EX_CONTROLPARENT,  // dialog navigation
                                     .x = 0, .y = 0, .width = kSkinWidth, .height = kSkinHeight}))
        return false;

    // The skin box holds the skin picture for the window's DPI; it is never shown.
    picMainSkin.Create({.parent = hwnd_, .backColor = RGB(255, 0, 255)});
    picMainSkin.SetAutoSize(true);
    CreateButtons();
    LoadPictures();

    TKeyboard.SetHandler([this] { if (hooks.keyboardTick) hooks.keyboardTick(); });
    tMousePos.SetHandler([this] { if (hooks.trayHoverTick) hooks.trayHoverTick(); });
    tBalloon.SetHandler([this] { if (hooks.balloonTick) hooks.balloonTick(); });
    tBalloon.SetInterval(2500);
    return true;
}

void FrmVelkaro::CreateButtons() {
    for (const ButtonPlace& place : kButtons) {
        dcButton& b = this->*place.member;
        b.Create({.parent = hwnd_, .x = place.x, .y = place.y, .width = kButtonSize, .height = kButtonSize,
                  .style = 3, .backColor = kContentBack, .checkBox = place.toggle, .toolTip = Tx(place.tip)});
        b.SetUseMaskColor(true);
        b.SetMaskColor(RGB(255, 0, 255));
        b.SetPictureAlignment(PictureAlign::Behind);
    }
    for (const TitleButton& title : kTitleButtons) {
        dcButton& b = this->*title.member;
        b.Create({.parent = hwnd_, .width = kTitleButtonWidth, .height = kTitleButtonHeight, .caption = title.caption,
                  .style = 3, .backColor = kTitleBack, .toolTip = Tx(title.tip)});
        b.SetForeColor(RGB(255, 255, 255));
        b.SetFont({.name = L"Arial", .size = 8, .bold = true});
        b.SetTabStop(false);  // like a title bar's buttons; the grid has "In Info Bereich minimieren"
    }
    // The arrow keys move within a group: the modes, the pointer, the two file buttons of the top
    // row, the outputs, the three buttons at the bottom right.
    for (dcButton* first : {&bFenster, &bMouse, &btnOpen, &bDatei, &btnOptions}) first->SetGroupStart();
    bFenster.SetValue(true);  // the designed state until a mode is selected

    // A mode button has toggled itself when its Click arrives; selecting the mode puts the
    // whole group right again, so a click on the pressed button leaves it pressed.
    for (const CaptureModeEntry& m : kModes) {
        (this->*m.button).Click = [this, n = m.number] { SetCaptureMode(n); };
        (this->*m.button).SetRadioBehaviour(true);  // one of five: the arrow keys choose
    }
    bMouse.Click = [this] {
        App().CaptureMouse = bMouse.Value();
        SaveSetting(L"CapMode", L"MouseCap", SwitchText(App().CaptureMouse));
    };
    bWord.Click = [this] { App().OutWord = bWord.Value(); };
    bClipboard.Click = [this] { App().OutClipboard = bClipboard.Value(); };
    bDatei.Click = [this] { App().OutFile = bDatei.Value(); };
    btnEmail.Click = [this] { App().OutEmail = btnEmail.Value(); };
    bAnwendung.Click = [this] { App().OutApplication = bAnwendung.Value(); };
    bVorschau.Click = [this] { App().OutPreview = bVorschau.Value(); };
    bDatei.MouseDown = [this](int button, int, int, int) {
        if (button == win::kRightButton && hooks.showFormatMenu) hooks.showFormatMenu();
    };
    btnOptions.MouseDown = [this](int button, int, int, int) {
        if (button == win::kRightButton && hooks.showOptionsMenu) hooks.showOptionsMenu();
    };
    btnOptions.Click = [this] { if (hooks.showOptions) hooks.showOptions(); };
    bInfo.Click = [this] { if (hooks.showAbout) hooks.showAbout(); };
    btnOpen.Click = [this] { if (hooks.showEditorForOpen) hooks.showEditorForOpen(); };
    btnExplorer.Click = [this] { if (hooks.openOutputFolder) hooks.openOutputFolder(); };
    btnHelp.Click = [this] { if (hooks.openHelp) hooks.openHelp(); };
    bClose.Click = [this] {
        Hide();
        if (App().ShowTips && hooks.showInfoBalloon) hooks.showInfoBalloon();
    };
    btnTitleMinimize.Click = [this] { ::ShowWindow(hwnd_, SW_MINIMIZE); };
    btnTitleClose.Click = [this] { ::PostMessageW(hwnd_, WM_CLOSE, 0, 0); };
}

// The skin and the button pictures as drawn for the window's DPI.
void FrmVelkaro::LoadPictures() {
    picMainSkin.SetPicture(SkinPictureForDpi(IDB_SKIN_MAIN, kSkinWidth, kSkinHeight, Dpi()));
    for (const ButtonPlace& place : kButtons)
        (this->*place.member).SetPictureNormal(win::Picture::FromResource(IDB_BUTTON_BASE + place.picture, Dpi()));
}

void FrmVelkaro::LayoutButtons() {
    auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    for (const ButtonPlace& place : kButtons)
        (this->*place.member).Move(s(place.x), s(place.y), s(kButtonSize), s(kButtonSize));
    const int width = skin_ ? skin_->PixelWidth() : kSkinWidth;
    for (const TitleButton& title : kTitleButtons)
        (this->*title.member)
            .Move(width - s(14) - title.slot * s(kTitleButtonWidth + 2), s(kTitleButtonTop), s(kTitleButtonWidth),
                  s(kTitleButtonHeight));
}

void FrmVelkaro::SyncButtons() {
    const AppState& a = App();
    bMouse.SetValue(a.CaptureMouse);
    bVorschau.SetValue(a.OutPreview);
    bWord.SetValue(a.OutWord);
    bClipboard.SetValue(a.OutClipboard);
    bDatei.SetValue(a.OutFile);
    btnEmail.SetValue(a.OutEmail);
    bAnwendung.SetValue(a.OutApplication);
}

void FrmVelkaro::SetCaptureMode(int mode) {
    const CaptureModeEntry* selected = FindMode(mode);
    if (!selected) return;
    for (const CaptureModeEntry& m : kModes) (this->*m.button).SetValue(&m == selected);
    App().CaptureMode = selected->name;
    SaveSetting(L"CapMode", L"Mode", std::to_wstring(mode));
}

void FrmVelkaro::TriggerCapture() {
    if (!captureBusy_) RunGuarded(CaptureAndDeliver);
}

void FrmVelkaro::TriggerLastRegion() {
    if (!captureBusy_) RunGuarded(CaptureLastRegion);
}

void FrmVelkaro::TriggerFromHistory(const std::wstring& path) {
    if (!captureBusy_ && DeliverFromHistory) RunGuarded([&] { DeliverFromHistory(path); });
}

void FrmVelkaro::RunGuarded(const std::function<void()>& run) {
    captureBusy_ = true;
    // Whatever happens inside, the next hotkey press must capture again.
    struct ClearBusy {
        bool& busy;
        ~ClearBusy() { busy = false; }
    } clearBusy{captureBusy_};
    if (run) run();
}

void FrmVelkaro::ApplySkin() {
    skin_ = &picMainSkin;
    scale_ = static_cast<double>(Dpi()) / win::kDefaultDpi;
    SkinWindow(hwnd_, *skin_);
    LayoutButtons();

    LOGFONTW lf{};
    lf.lfHeight = -static_cast<LONG>(std::lround(12 * 96 / 72.0 * scale_));
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = TRUE;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lstrcpynW(lf.lfFaceName, L"Arial", LF_FACESIZE);
    labelFont_.reset(::CreateFontIndirectW(&lf));
    Invalidate();
}

void FrmVelkaro::PlaceWindow() {
    const int screenW = ::GetSystemMetrics(SM_CXSCREEN), screenH = ::GetSystemMetrics(SM_CYSCREEN);
    const float defLeft = static_cast<float>(win::PixelsToTwipsX(screenW)) / 2;
    const float defTop = static_cast<float>(win::PixelsToTwipsY(screenH)) / 2;
    const float left = ToSingle(GetSetting(L"WindowPos", L"Left", SingleToText(defLeft))).value_or(defLeft);
    const float top = ToSingle(GetSetting(L"WindowPos", L"Top", SingleToText(defTop))).value_or(defTop);

    RECT r = WindowRect();
    const int w = r.right - r.left, h = r.bottom - r.top;
    RECT wanted{win::TwipsToPixelsX(left), win::TwipsToPixelsY(top), 0, 0};
    wanted.right = wanted.left + w;
    wanted.bottom = wanted.top + h;
    // A position on no monitor (a screen that is gone) would hide the window for good.
    if (!::MonitorFromRect(&wanted, MONITOR_DEFAULTTONULL)) {
        wanted.left = win::TwipsToPixelsX(defLeft);
        wanted.top = win::TwipsToPixelsY(defTop);
    }
    ::SetWindowPos(hwnd_, nullptr, wanted.left, wanted.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmVelkaro::Form_Load() {
    AppState& a = App();
    // 1. The scratch canvas of window captures.
    tmpPicBox.Create({.parent = hwnd_});
    tmpPicBox.SetScaleMode(win::kScalePixels);
    a.tmpPicBox = &tmpPicBox;
    // 2.-3. Skin and position.
    ApplySkin();
    PlaceWindow();
    // 4. The canvas that holds every capture.
    CapturedPic.Create({.parent = hwnd_});
    CapturedPic.SetScaleMode(win::kScalePixels);
    a.CapturedPic = &CapturedPic;
    // 5. The notification-area icon.
    if (hooks.addTrayIcon) hooks.addTrayIcon();
    // 6.-7. Tips.
    a.ShowTips = GetSetting(L"WindowPos", L"ShowTips", L"1") == L"1";
    if (GetSetting(L"WindowPos", L"ShowWelcome", L"0") == L"0" && hooks.showTips) hooks.showTips();
    // 8. Update check.
    if (hooks.checkUpdate) hooks.checkUpdate();

    TKeyboard.Start(20);
    keyPresses.Start(hwnd_, kMsgKeyPressed);
    tMousePos.Start(20);
}

void FrmVelkaro::StorePosition() {
    WINDOWPLACEMENT placement{sizeof placement};
    RECT r = WindowRect();
    if (::IsIconic(hwnd_) && ::GetWindowPlacement(hwnd_, &placement)) {
        // The restored position is kept in work-area coordinates of its monitor.
        r = placement.rcNormalPosition;
        MONITORINFO mi{sizeof mi};
        if (::GetMonitorInfoW(::MonitorFromRect(&r, MONITOR_DEFAULTTONEAREST), &mi))
            ::OffsetRect(&r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
    }
    SaveSetting(L"WindowPos", L"Left", SingleToText(static_cast<float>(win::PixelsToTwipsX(r.left))));
    SaveSetting(L"WindowPos", L"Top", SingleToText(static_cast<float>(win::PixelsToTwipsY(r.top))));
}

void FrmVelkaro::StoreSwitches() {
    const AppState& a = App();
    SaveSetting(L"Preview", L"Show", SwitchText(a.OutPreview));
    SaveSetting(L"Preview", L"Hide", SwitchText(a.PreviewHideOnDrag));
    SaveSetting(L"Ausgabe", L"Word", SwitchText(a.OutWord));
    SaveSetting(L"Ausgabe", L"Clipboard", SwitchText(a.OutClipboard));
    SaveSetting(L"Ausgabe", L"File", SwitchText(a.OutFile));
    SaveSetting(L"Ausgabe", L"Email", SwitchText(a.OutEmail));
    SaveSetting(L"Ausgabe", L"Anwendung", SwitchText(a.OutApplication));
    SaveSetting(L"Formats", L"Number", std::to_wstring(a.FileNumber));
}

bool FrmVelkaro::Form_Unload(const std::function<bool()>& stillWanted) {
    if (unloading_ || !hwnd_) return false;
    // The editor's own unload first: its question, its stored position and text settings, its
    // files in the data folder. "Abbrechen" there keeps the program running.
    unloading_ = true;
    const bool editorClosed = !hooks.unloadEditor || hooks.unloadEditor();
    if (!editorClosed || !hwnd_ || (stillWanted && !stillWanted())) {
        unloading_ = false;
        return false;
    }
    sessionHeld_.Stop();
    TKeyboard.Stop();
    keyPresses.Stop();
    tMousePos.Stop();
    tBalloon.Stop();
    // Each step stands alone: a missing file, a refused write or a failing hook does not keep
    // the next step from running.
    const auto step = [](const wchar_t* where, auto&& run) {
        try {
            run();
        } catch (...) {
            ReportFailure(where);
        }
    };
    step(L"Unload: temporary picture", [&] { ::DeleteFileW((App().DataFolder + L"\\temp.jpg").c_str()); });
    step(L"Unload: window position", [&] { StorePosition(); });
    step(L"Unload: switches", [&] { StoreSwitches(); });
    step(L"Unload: tray icon", [&] { if (hooks.removeTrayIcon) hooks.removeTrayIcon(); });
    // Every other form of the program; windows owned by this one go with it.
    step(L"Unload: other forms",
         [&] { ::EnumThreadWindows(::GetCurrentThreadId(), UnloadOtherForm, reinterpret_cast<LPARAM>(hwnd_)); });
    step(L"Unload: shell32", [&] { shell32_.reset(); });
    Destroy();
    return true;
}

// The session may end once the editor has no unsaved changes left. While its question is up the
// system is told why the program holds the session.
bool FrmVelkaro::QueryEndSession() {
    if (!hooks.editorHasChanges || !hooks.editorHasChanges()) return true;
    BlockSessionEnd(hwnd_, Tx(TextId::MainSessionHeld));
    const bool closed = !hooks.unloadEditor || hooks.unloadEditor();
    // A question that was up before the session end came (the editor's own close) is not asked
    // again: the session stays held, with its reason, until that question has gone.
    if (!closed && hooks.editorAsking && hooks.editorAsking()) {
        sessionHeld_.SetHandler([this] {
            if (hooks.editorAsking && hooks.editorAsking()) return;
            sessionHeld_.Stop();
            BlockSessionEnd(hwnd_, nullptr);
        });
        sessionHeld_.Start(100);
        return false;
    }
    BlockSessionEnd(hwnd_, nullptr);
    return closed;
}

void FrmVelkaro::Close(WPARAM wp, LPARAM lp) {
    if (wp != kCloseForSetup) {
        Form_Unload();
        return;
    }
    // A request of a setup that has gone already is forgotten.
    win::Handle setup(::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(lp)));
    const auto setupWaits = [&setup] { return setup && ::WaitForSingleObject(setup.get(), 0) == WAIT_TIMEOUT; };
    if (setupWaits()) Form_Unload(setupWaits);
}

void FrmVelkaro::OnDestroy() {
    AppState& a = App();
    if (a.CapturedPic == &CapturedPic) a.CapturedPic = nullptr;
    if (a.tmpPicBox == &tmpPicBox) a.tmpPicBox = nullptr;
    if (EndsProgram) ::PostQuitMessage(0);
}

bool FrmVelkaro::OnPaint(HDC dc) {
    if (skin_) ::BitBlt(dc, 0, 0, skin_->PixelWidth(), skin_->PixelHeight(), skin_->hDC(), 0, 0, SRCCOPY);
    if (labelFont_) {
        win::SelectScope font(dc, labelFont_.get());
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextColor(dc, kLabelColor);
        RECT label{static_cast<LONG>(std::lround(16 * scale_)), 0, static_cast<LONG>(std::lround(200 * scale_)),
                   static_cast<LONG>(std::lround((kTitleHeight - 1) * scale_))};
        ::DrawTextW(dc, L"Velkaro", -1, &label, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    return true;
}

bool FrmVelkaro::OnMouseDown(int button, int, int, int) {
    // The window and its title label are the handle by which the borderless window is dragged.
    if (button != win::kLeftButton) return false;
    DragWithPointer();
    return true;
}

// On a monitor of another scale the window takes the skin, pictures, layout and font drawn for
// it, at the place the system suggests; its size is the skin's.
void FrmVelkaro::OnDpiChanged(int, const RECT& suggested) {
    LoadPictures();
    if (skin_) ApplySkin();
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FrmVelkaro::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_QUERYENDSESSION:
        return QueryEndSession() ? TRUE : FALSE;
    case WM_CLOSE:
        Close(wp, lp);
        return 0;
    case WM_ENDSESSION:
        // The process ends after this message: the whole unload runs now.
        if (wp) Form_Unload();
        return 0;
    case kMsgKeyPressed:
        // A press read after its key went up (the window was busy meanwhile) is over.
        if (hooks.keyPressed && keyPresses.IsDown(static_cast<int>(wp))) hooks.keyPressed(win::PostedPress(wp, lp));
        return 0;
    default:
        return Window::OnMessage(msg, wp, lp);
    }
}

// --- the main window's actions for the rest of the program ------------------------------------
void SetCaptureMode(int mode) {
    if (g_main) {
        g_main->SetCaptureMode(mode);
        return;
    }
    // Without a main window (tests of other parts) the state and the store still follow.
    if (const CaptureModeEntry* selected = FindMode(mode)) {
        App().CaptureMode = selected->name;
        SaveSetting(L"CapMode", L"Mode", std::to_wstring(mode));
    }
}

void TriggerCapture() {
    if (g_main) g_main->TriggerCapture();
}

void TriggerLastRegionCapture() {
    if (g_main) g_main->TriggerLastRegion();
}

void OpenCaptureFromHistory(const std::wstring& path) {
    if (g_main) g_main->TriggerFromHistory(path);
}

HWND MainWindow() { return g_main ? g_main->hwnd() : nullptr; }

void ShowMainWindow() {
    if (!g_main || !g_main->hwnd()) return;
    if (::IsIconic(g_main->hwnd())) ::ShowWindow(g_main->hwnd(), SW_RESTORE);
    g_main->Show(SW_SHOW);
    ::SetForegroundWindow(g_main->hwnd());
}

void UnloadMainWindow() {
    if (g_main) g_main->Form_Unload();
}

}  // namespace velkaro
