// FrmVelkaro: the program's main window. Borderless and skinned, it holds the capture-mode
// and output buttons, the invisible canvases every capture travels through, and the timers
// of the keyboard and tray watchers. It never starts a capture by itself.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/dc_button.h"
#include "win/canvas.h"
#include "win/handles.h"
#include "win/key_hook.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

class FrmVelkaro : public win::Window {
public:
    FrmVelkaro();
    ~FrmVelkaro() override;

    // Creates the window and its controls without showing it.
    bool Create();
    // The load steps: skin, position, canvases, tray icon, tips window, update check.
    void Form_Load();
    // The unload steps in their order; a failing step is reported and the next one runs.
    // Destroys the window. First the preview editor closes as its close box makes it close: when
    // the user cancels its question about unsaved changes, nothing is unloaded and the result is
    // false.
    // `stillWanted`, when given, is asked again once the editor's question has been answered:
    // false (whoever asked for the end has gone meanwhile) keeps the program running.
    bool Form_Unload(const std::function<bool()>& stillWanted = {});
    // Mirrors the loaded switches in the toggle buttons.
    void SyncButtons();

    void SetCaptureMode(int mode);
    // Runs CaptureAndDeliver unless a run is going on already (a hotkey held, or pressed again
    // while the run waits for an overlay or the editor).
    void TriggerCapture();
    // Runs CaptureLastRegion under the same guard.
    void TriggerLastRegion();
    // Runs DeliverFromHistory with the file under the same guard.
    void TriggerFromHistory(const std::wstring& path);
    bool CaptureBusy() const { return captureBusy_; }
    // Stores the output switches, the preview switches and the counter (unload step 3).
    void StoreSwitches();
    // Stores the window position in twips (unload step 2).
    void StorePosition();

    // Posts WM_QUIT when the window is destroyed (the program's own main window).
    bool EndsProgram = false;

    // A setup that replaces the program asks it to end with WM_CLOSE carrying this in wParam and
    // its process id in lParam (installer/velkaro.nsi). The request holds only while that setup
    // runs: one that has given up, while the editor's question waited for an answer, ends nothing.
    static constexpr WPARAM kCloseForSetup = 0x56454C4B;  // "VELK"

    // The capture and the modules around the main window plug in here.
    std::function<void()> CaptureAndDeliver;
    std::function<void()> CaptureLastRegion;
    std::function<void(const std::wstring& path)> DeliverFromHistory;
    struct Hooks {
        std::function<void()> keyboardTick;      // TKeyboard, every 20 ms
        std::function<void(const win::KeyPress&)> keyPressed;  // a key pressed anywhere, at once
        std::function<void()> trayHoverTick;     // tMousePos, every 20 ms
        std::function<void()> balloonTick;       // tBalloon, after 2500 ms
        std::function<void()> addTrayIcon;       // load step 5
        std::function<void()> removeTrayIcon;    // unload step 4
        std::function<void()> showTips;          // load step 7 (first start)
        std::function<void()> showSplash;        // start step 7, when ShowSplash is on
        std::function<void()> checkUpdate;       // load step 8
        std::function<void()> showOptions, showAbout, showEditorForOpen, showInfoBalloon;
        std::function<void()> showFormatMenu, showOptionsMenu;  // right button on bDatei / btnOptions
        std::function<void()> openOutputFolder, openHelp;
        // The preview editor at the program's end: whether closing it would ask about unsaved
        // changes, whether that question is up now, and closing it (false: the user cancelled,
        // or the question was up already, and it stays open).
        std::function<bool()> editorHasChanges, editorAsking, unloadEditor;
    } hooks;

    // Controls, named as the window's designer named them.
    dcButton bFenster, bClient, bBildschirm, bObjekt, bAuswahl;
    dcButton bMouse, bWord, bClipboard, bDatei, btnEmail, bAnwendung, bVorschau;
    dcButton btnOptions, bInfo, btnOpen, btnExplorer, bClose;
    dcButton btnTitleMinimize, btnTitleClose, btnHelp;
    win::Canvas CapturedPic, tmpPicBox, picMainSkin;
    win::Timer TKeyboard, tMousePos, tBalloon;
    // Wakes the keyboard watcher at a key press, between its ticks.
    win::KeyPressHook keyPresses;
    static constexpr UINT kMsgKeyPressed = WM_APP + 20;  // a press as win::PostedPress reads it

    // The skin in use after Form_Load: picMainSkin, holding the skin for the window's DPI.
    win::Canvas* Skin() const { return skin_; }
    // The shell32 handle held from start to unload.
    void HoldShell32(win::Module module) { shell32_ = std::move(module); }

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void CreateButtons();
    void LoadPictures();
    void LayoutButtons();
    void ApplySkin();
    void PlaceWindow();
    bool QueryEndSession();
    // WM_CLOSE: the window's close, or a setup's request (kCloseForSetup).
    void Close(WPARAM wp, LPARAM lp);
    void RunGuarded(const std::function<void()>& run);

    win::Canvas* skin_ = nullptr;
    double scale_ = 1.0;  // the window's DPI relative to the 96-DPI layout
    win::Font labelFont_;
    win::Module shell32_;
    bool unloading_ = false;
    bool captureBusy_ = false;
    // Holds the end of the session for as long as the editor's question stays up.
    win::Timer sessionHeld_;
};

// The one main window (null when there is none).
FrmVelkaro* MainForm();

// The main window's actions for the rest of the program, on the one main window; without one
// they do nothing, except that a mode chosen still reaches the state and the store.
// Selects capture mode 1 to 5 (1 Fenster, 2 Bildschirm, 3 Objekt, 4 Auswahl, 5 Client);
// other numbers change nothing.
void SetCaptureMode(int mode);
// Starts one capture unless one is running; a trigger during a countdown ends the countdown.
void TriggerCapture();
// Captures the last selected region again, at once, unless a capture is running.
void TriggerLastRegionCapture();
// Opens a picture of the capture history in the editor; its OK delivers it like a new capture.
// Nothing while a capture is running.
void OpenCaptureFromHistory(const std::wstring& path);
// The main window (null before it is created and after it unloaded).
HWND MainWindow();
void ShowMainWindow();
// Orderly end: the unload steps, then the message loop ends.
void UnloadMainWindow();

// Tells the system why the program holds the end of the Windows session (`reason`), or that it
// holds it no longer (null). Tests watch the calls in place of the system.
using SessionBlockFunction = std::function<void(HWND main, const wchar_t* reason)>;
void SetSessionBlockForTesting(SessionBlockFunction block);  // null: the system's

}  // namespace velkaro
