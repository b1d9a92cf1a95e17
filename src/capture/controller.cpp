// The capture controller (`ModCapture.CaptureAndDeliver`): one capture run from the key press
// to the last output.
//
// A run prepares the capture canvas, takes the picture in the current mode, turns the pixels
// outside a shaped window white through the drop-shadow class, plays the capture sound, waits
// for the preview editor when it is on, and then runs the outputs in their fixed order on the
// same picture: file, Word, clipboard, e-mail, default application. The balloon and the final
// show of the main window close the run. Everything happens on the user-interface thread; the
// waits dispatch events so timers and input stay live, and CaptureBusy (set by TriggerCapture)
// keeps a second run out meanwhile.
//
// A failure in a step that does not ignore its errors ends the run with one message box of a
// fixed form: the description, "Activate Cap" and the number of the step.
#include "capture/controller.h"

#include <mmsystem.h>

#include <exception>
#include <memory>
#include <new>
#include <string>

#include "app/frm_velkaro.h"
#include "base/messages.h"
#include "base/state.h"
#include "capture/capture.h"
#include "capture/monitors.h"
#include "image/alpha_dib_section.h"
#include "image/dib_shadow_creator.h"
#include "output/delivery.h"
#include "output/naming.h"
#include "output/naming_app.h"
#include "output/save.h"
#include "shell/tray.h"
#include "win/canvas.h"
#include "win/file_dialog.h"
#include "win/timer.h"

namespace velkaro {

namespace {

constexpr int kCaptureSoundId = 101;
constexpr wchar_t kCaptureSoundType[] = L"CAPSOUND";
constexpr wchar_t kBalloonTitle[] = L"Aufnahme erfolgreich!";
constexpr wchar_t kNoCanvas[] = L"Objektvariable oder With-Blockvariable nicht festgelegt";
constexpr wchar_t kOutOfMemory[] = L"Nicht genügend Speicher";

// Step numbers shown in the error message; tens, so that a step can be split later.
enum Step : int {
    kStepPrepare = 10,
    kStepWindow = 20,
    kStepScreen = 30,
    kStepClient = 40,
    kStepObject = 50,
    kStepSelection = 60,
    kStepShape = 70,
    kStepSound = 80,
    kStepPreview = 90,
    kStepFile = 100,
    kStepWord = 110,
    kStepClipboard = 120,
    kStepMail = 130,
    kStepApplication = 140,
    kStepBalloon = 150,
    kStepShow = 160,
};

// The blank-screen wait of mode "Auswahl" gives up after this long and opens the overlay anyway:
// a display that shows one colour only would otherwise keep the run waiting for ever.
constexpr DWORD kBlankScreenLimitMs = 2000;

CaptureWindows& Windows() {
    static CaptureWindows windows;
    return windows;
}

HandOvers& HandOverOverride() {
    static HandOvers handOvers;
    return handOvers;
}

void SendMailWith(const std::wstring& file) {
    if (HandOverOverride().sendMail) HandOverOverride().sendMail(file);
    else SendCaptureMail(file);  // the mail program's windows stand on their own
}

void OpenWithApplication(const std::wstring& file) {
    if (HandOverOverride().openWithDefaultApp) HandOverOverride().openWithDefaultApp(file);
    else OpenWithDefaultApp(file);
}

std::function<void()>& SoundPlayer() {
    static std::function<void()> player;
    return player;
}

// What the save dialog showed the previous time: the dialog starts from there.
struct SaveDialogMemory {
    std::wstring fileName;
    int filterIndex = 1;
};
SaveDialogMemory& LastSaveDialog() {
    static SaveDialogMemory memory;
    return memory;
}

// Ends a run early: the outputs not reached, the balloon and the final show are skipped.
struct RunEnded {
    std::wstring description;
    int step;
};

[[noreturn]] void Fail(std::wstring description, int step) { throw RunEnded{std::move(description), step}; }

// A quiet early end (a cancelled overlay, the program ending during a wait).
struct RunCancelled {};

std::wstring Widen(const char* text) {
    std::wstring out;
    for (const char* p = text; *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

HWND MainWindow() {
    FrmVelkaro* form = MainForm();
    return form ? form->hwnd() : nullptr;
}

void ShowMainWindow(bool show) {
    if (HWND main = MainWindow()) ::ShowWindow(main, show ? SW_SHOW : SW_HIDE);
}

// Turns the key-colour pixels of the canvas's picture white: the drop shadow with no blur,
// no offset and (for "Fenster") no opacity keys them out, and the keyed picture is blended
// onto the canvas's white background.
void FinishShape(win::Canvas& canvas, bool transparentShadow) {
    auto source = std::make_shared<cAlphaDibSection>();
    source->CreateFromPicture(canvas.GetPicture());
    canvas.SetPicture({});

    cDibShadowCreator shadow;
    shadow.SetDibSource(source);
    shadow.SetTransparentColor(static_cast<int32_t>(KeyColour));
    shadow.SetOffsetX(0);
    shadow.SetOffsetY(0);
    shadow.SetMatrixSize(0);
    if (transparentShadow) shadow.SetOpacity(0);
    shadow.SetShadowColor(0);
    shadow.CreateShadow();

    if (const auto result = shadow.DibResult()) result->AlphaPaintPicture(canvas.hDC(), 0, 0, -1, -1, 0, 0, 255);
    canvas.SetPicture(canvas.GetImage());
}

// The canvas this run works on. Ending the program during a wait unloads the main window,
// which releases the canvas and clears App().CapturedPic; the run must then touch nothing.
win::Canvas* g_runCanvas = nullptr;

// Dispatches events until `done`. A program that ends meanwhile ends the run quietly, whether
// the end is seen as the quit message or as the canvas gone, and whatever `done` says then.
void WaitUntil(const std::function<bool()>& done) {
    for (;;) {
        const bool running = win::DoEvents();
        if (!running || App().CapturedPic != g_runCanvas) throw RunCancelled{};
        if (done()) return;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

// --- the capture modes --------------------------------------------------------------------

// The previous capture is let go before the screen is copied, so that its memory can take the
// new copy.
void LetGoOfPreviousCapture(win::Canvas& canvas) { canvas.SetPicture({}); }

void CaptureWindowMode(win::Canvas& canvas) {
    LetGoOfPreviousCapture(canvas);
    canvas.SetBackColor(RGB(255, 255, 255));
    canvas.SetAutoRedraw(true);
    if (const CaptureOutcome outcome = CaptureActiveWindow(); !outcome) Fail(outcome.error, kStepWindow);
    canvas.SetAutoRedraw(true);
    canvas.SetScaleMode(win::kScalePixels);
    FinishShape(canvas, true);
}

void CaptureScreenMode(win::Canvas& canvas) {
    LetGoOfPreviousCapture(canvas);
    const auto& monitors = App().Monitors;
    if (monitors.size() >= 2) {
        for (const MonitorInfo& m : monitors) canvas.Resize(m.bounds.right, m.bounds.bottom);
        canvas.SetAutoRedraw(true);
    }
    HWND captured = nullptr;
    canvas.SetPictureFitted(CaptureByMode(kCaptureDesktop, captured));
    if (App().CaptureMouse) CapMouse(canvas, captured);
}

void CaptureClientMode(win::Canvas& canvas) {
    LetGoOfPreviousCapture(canvas);
    HWND captured = nullptr;
    canvas.SetPictureFitted(CaptureByMode(kCaptureForegroundClient, captured));
    if (App().CaptureMouse) CapMouse(canvas, captured);
}

// Closes the object overlay however the run leaves the mode.
struct ObjectOverlayScope {
    ~ObjectOverlayScope() {
        if (Windows().closeObjectOverlay) Windows().closeObjectOverlay();
    }
};

void CaptureObjectMode(win::Canvas& canvas) {
    AppState& a = App();
    LetGoOfPreviousCapture(canvas);
    if (!Windows().showObjectOverlay) throw RunCancelled{};
    a.TargetWindow = nullptr;
    ObjectOverlayScope overlay;
    // Set before the overlay opens, so an overlay that cannot load and clears it ends the wait.
    a.ObjectPickRunning = true;
    Windows().showObjectOverlay();

    // Escape ends the run whether the overlay's own key handler or this wait sees it first; the
    // overlay names no target window then.
    bool escape = false;
    WaitUntil([&] {
        escape = ::GetAsyncKeyState(VK_ESCAPE) < 0;
        return escape || !a.ObjectPickRunning;
    });
    if (escape || !a.TargetWindow) {
        a.ObjectPickRunning = false;
        throw RunCancelled{};
    }

    ::SetFocus(a.TargetWindow);
    HWND captured = nullptr;
    canvas.SetPictureFitted(CaptureByMode(kCaptureTargetWindow, captured));
    if (a.CaptureMouse) CapMouse(canvas, a.TargetWindow);
    ShowMainWindow(true);
    canvas.SetBackColor(RGB(255, 255, 255));
    canvas.SetAutoRedraw(true);
    ApplyWindowShape(captured, canvas);
    canvas.SetPicture(canvas.GetImage());
    FinishShape(canvas, false);
}

void CaptureSelectionMode(win::Canvas& canvas) {
    AppState& a = App();
    if (!Windows().showSelectionOverlay) throw RunCancelled{};
    // An earlier capture must not survive an overlay cancelled with Escape either.
    LetGoOfPreviousCapture(canvas);

    // One copy of the screen, waited for until it is not blank, is what the overlay freezes.
    ScreenWait screen = WaitForUsableScreen(kBlankScreenLimitMs,
                                            [] { return win::DoEvents() && App().CapturedPic == g_runCanvas; });
    if (screen.cancelled) throw RunCancelled{};

    a.SelectionActive = true;
    Windows().showSelectionOverlay(std::move(screen.picture));
    WaitUntil([&] { return !a.SelectionActive; });
    if (Windows().releaseSelectionOverlay) Windows().releaseSelectionOverlay();
    if (canvas.GetPicture().Empty()) throw RunCancelled{};
    canvas.Refresh();
}

// --- the outputs --------------------------------------------------------------------------

// A failed save is told in the run's own message form; the run goes on with the other outputs,
// so the picture still reaches the clipboard, Word or the mail. (A missing output folder has
// been told by the save routine itself.)
void ReportSaveFailure(const SaveResult& result, int step) {
    if (result.status == SaveStatus::Failed)
        ShowMessage(result.error + L"\nActivate Cap\n Line: " + std::to_wstring(step), MB_OK);
}

// What the file step left for the steps after it.
struct FileStepResult {
    std::wstring path;     // the balloon's text, and the file Word, mail and application get
    bool written = false;  // a file of this run is at `path`
    bool failed = false;   // a save was tried and wrote nothing
};

FileStepResult SaveAs(std::wstring path, int format) {
    const SaveResult result = SaveCapture(path, format, App().JpegQuality);
    ReportSaveFailure(result, kStepFile);
    return {std::move(path), result.Written(), !result.Written()};
}

// Automatic naming: the output folder, the next name and the format's extension.
FileStepResult SaveWithAutomaticName() {
    const AppState& a = App();
    const FileNameResult name = CreateFilename();
    if (!name.ok()) Fail(name.error, kStepFile);
    std::wstring path = FolderWithSeparator(a.OutputFolder) + name.name;
    if (const FileFormatEntry* format = FindFileFormat(a.FileFormat))
        return SaveAs(path + format->extension, format->saveCode);
    return {std::move(path), false, false};
}

// The save dialog: the name exactly as the user typed it, the format from the chosen filter.
// A cancelled dialog saves nothing and leaves the folder path.
FileStepResult SaveWithDialog() {
    const AppState& a = App();
    std::wstring path = FolderWithSeparator(a.OutputFolder);
    SaveDialogMemory& last = LastSaveDialog();
    win::FileDialog dialog{.save = true,
                           .filter = L"JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG",
                           .fileName = last.fileName,
                           .filterIndex = last.filterIndex,
                           .initialFolder = a.OutputFolder};
    if (!win::ShowFileDialog(MainWindow(), dialog)) return {std::move(path), false, false};
    last = {dialog.fileName, dialog.filterIndex};
    if (const FileFormatEntry* format = FileFormatAt(dialog.filterIndex - 1))
        return SaveAs(dialog.fileName, format->saveCode);
    return {dialog.fileName, false, false};
}

// A JPEG of its own for the e-mail or the default application. The file of an earlier run is
// removed first, so that a save that writes nothing cannot leave it to be sent or opened;
// empty when nothing was written.
std::wstring SaveTemporaryJpeg(const wchar_t* name, int step) {
    const std::wstring path = App().DataFolder + name;
    ::DeleteFileW(path.c_str());
    const SaveResult result = SaveCapture(path, kSaveJpeg, 100);
    ReportSaveFailure(result, step);
    return result.Written() ? path : std::wstring();
}

void Deliver() {
    const AppState& a = App();
    // The clipboard keeps its data only with an owner window.
    HWND owner = MainWindow() ? MainWindow() : a.CapturedPic->hwnd();
    FileStepResult file;

    if (a.OutFile && a.DeliverCapture) file = a.AskFileName ? SaveWithDialog() : SaveWithAutomaticName();
    // After a failed save the file's name may hold an older picture, or nothing: the later
    // steps then make their own files, as without the file output.
    const bool ownFiles = !a.OutFile || file.failed;
    std::wstring savedPath = file.path;

    if (a.OutWord && a.DeliverCapture) {
        if (!ownFiles) InsertIntoWord(savedPath, L"", L"Arial", 10, RGB(0, 0, 0));
        else InsertCaptureIntoWord(L"");  // a temporary "\temp.bmp", gone afterwards
    }

    if (a.OutClipboard && a.DeliverCapture) CopyToClipboard(owner);

    if (a.OutEmail && a.DeliverCapture) {
        if (ownFiles) savedPath = SaveTemporaryJpeg(L"\\temp.jpg", kStepMail);
        if (!savedPath.empty()) SendMailWith(savedPath);
    }

    if (a.OutApplication && a.DeliverCapture) {
        if (ownFiles) savedPath = SaveTemporaryJpeg(L"\\tempA.jpg", kStepApplication);
        if (!savedPath.empty()) OpenWithApplication(savedPath);
    }

    // Success is told only when the file step did not fail.
    if (a.OutFile && !file.failed) {
        ShowTrayBalloon(kBalloonTitle, file.path, NIIF_INFO, 1000);
    }
    if (a.ShowAfterCapture) ShowMainWindow(true);
}

void Run(int& step) {
    AppState& a = App();

    step = kStepPrepare;
    a.DeliverCapture = false;
    win::Canvas* canvas = a.CapturedPic;
    if (!canvas) Fail(kNoCanvas, step);
    g_runCanvas = canvas;
    // The balloon of the previous capture must not be in this one.
    TakeDownTrayBalloon();
    if (App().CapturedPic != g_runCanvas) throw RunCancelled{};
    canvas->SetAutoRedraw(true);
    canvas->SetScaleMode(win::kScalePixels);
    EnumerateMonitors(a.Monitors);
    if (a.HideBeforeCapture) ShowMainWindow(false);

    const std::wstring& mode = a.CaptureMode;
    if (mode == kModeFenster) {
        step = kStepWindow;
        CaptureWindowMode(*canvas);
    } else if (mode == kModeBildschirm) {
        step = kStepScreen;
        CaptureScreenMode(*canvas);
    } else if (mode == kModeClient) {
        step = kStepClient;
        CaptureClientMode(*canvas);
    } else if (mode == kModeObjekt) {
        step = kStepObject;
        CaptureObjectMode(*canvas);
    } else if (mode == kModeAuswahl) {
        step = kStepSelection;
        CaptureSelectionMode(*canvas);
    }

    step = kStepSound;
    PlayCaptureSound();

    step = kStepPreview;
    if (a.OutPreview && Windows().showPreview) {
        a.PreviewOpen = true;
        Windows().showPreview(canvas->GetPicture());
        WaitUntil([&a] { return !a.PreviewOpen; });
    } else {
        a.DeliverCapture = true;
    }

    step = kStepFile;
    Deliver();
}

}  // namespace

void SetCaptureWindows(CaptureWindows windows) { Windows() = std::move(windows); }
void SetSoundPlayerForTesting(std::function<void()> player) { SoundPlayer() = std::move(player); }
void SetHandOversForTesting(HandOvers handOvers) { HandOverOverride() = std::move(handOvers); }

void PlaySoundData(const void* soundOrFileName, bool async) {
    if (!soundOrFileName) return;
    if (async)
        ::PlaySoundW(static_cast<const wchar_t*>(soundOrFileName), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT);
    else
        ::PlaySoundW(static_cast<const wchar_t*>(soundOrFileName), nullptr, SND_MEMORY | SND_SYNC | SND_NODEFAULT);
}

void PlayCaptureSound() {
    if (SoundPlayer()) {
        SoundPlayer()();
        return;
    }
    HMODULE module = ::GetModuleHandleW(nullptr);
    HRSRC info = ::FindResourceW(module, MAKEINTRESOURCEW(kCaptureSoundId), kCaptureSoundType);
    if (!info) return;
    HGLOBAL loaded = ::LoadResource(module, info);
    PlaySoundData(loaded ? ::LockResource(loaded) : nullptr, false);
}

void CaptureAndDeliver() {
    int step = 0;
    try {
        Run(step);
        return;
    } catch (const RunEnded& ended) {
        ShowMessage(ended.description + L"\nActivate Cap\n Line: " + std::to_wstring(ended.step), MB_OK);
    } catch (const RunCancelled&) {
    } catch (const std::bad_alloc&) {
        ShowMessage(std::wstring(kOutOfMemory) + L"\nActivate Cap\n Line: " + std::to_wstring(step), MB_OK);
    } catch (const std::exception& e) {
        ShowMessage(Widen(e.what()) + L"\nActivate Cap\n Line: " + std::to_wstring(step), MB_OK);
    } catch (...) {
        ShowMessage(L"Unbekannter Fehler\nActivate Cap\n Line: " + std::to_wstring(step), MB_OK);
    }
}

}  // namespace velkaro
