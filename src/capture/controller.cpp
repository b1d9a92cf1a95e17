// The capture controller (`CaptureAndDeliver`): one capture run from the key press
// to the last output.
//
// A run prepares the capture canvas, takes the picture in the current mode, turns the pixels
// outside a shaped window white through the drop-shadow class (the picture keeps them, and the
// shadow, transparent for PNG and the clipboard's PNG and V5 DIB), plays the capture sound, waits
// for the preview editor when it is on, and then runs the outputs in their fixed order on the
// same picture: file, Word, clipboard, e-mail, default application. The balloon and the final
// show of the main window close the run. Everything happens on the user-interface thread; the
// waits dispatch events so timers and input stay live, and the main window's TriggerCapture
// keeps a second run out meanwhile.
//
// The overlays and the editor answer through the callbacks the run hands them (controller.h);
// each answer lands in the run's own state (CaptureRun), which the run's waits look at.
//
// A failure in a step that does not ignore its errors ends the run with one message box of a
// fixed form: the description, "Activate Cap" and the number of the step.
#include "capture/controller.h"

#include <mmsystem.h>

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "base/capture_settings.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/state.h"
#include "capture/capture.h"
#include "capture/monitors.h"
#include "image/alpha_dib_section.h"
#include "image/alpha_pixels.h"
#include "image/dib_shadow_creator.h"
#include "output/delivery.h"
#include "output/hand_over.h"
#include "output/history.h"
#include "output/naming.h"
#include "output/naming_app.h"
#include "output/save.h"
#include "shell/frm_countdown.h"
#include "shell/keyboard.h"
#include "shell/tray.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/failure.h"
#include "win/file_dialog.h"
#include "win/handles.h"
#include "win/timer.h"

namespace velkaro {

namespace {

constexpr int kCaptureSoundId = 101;
constexpr wchar_t kCaptureSoundType[] = L"CAPSOUND";

// Step numbers shown in the error message; tens, so that a step can be split later.
enum Step : int {
    kStepCountdown = 5,
    kStepPrepare = 10,
    kStepWindow = 20,
    kStepScreen = 30,
    kStepClient = 40,
    kStepObject = 50,
    kStepSelection = 60,
    kStepLastRegion = 65,
    kStepHistoryFile = 66,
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

HWND MainWindow() { return Windows().mainWindow ? Windows().mainWindow() : nullptr; }

void ShowMainWindow(bool show) {
    if (HWND main = MainWindow()) ::ShowWindow(main, show ? SW_SHOW : SW_HIDE);
}

// Turns the key-colour pixels of the canvas's picture white: the drop shadow with no blur,
// no offset and (for "Fenster") no opacity keys them out, and the keyed picture is blended
// onto the canvas's white background. The picture keeps the blend before the white as its
// transparency, for the formats that hold it (PNG, the clipboard's PNG and V5 DIB).
void FinishShape(win::Canvas& canvas, bool transparentShadow) {
    DrawWithShadow(canvas, canvas.GetPicture(),
                   {.keyColour = static_cast<int32_t>(KeyColour),
                    .opacity = transparentShadow ? 0 : 128,
                    .keepTransparency = true});
}

// The picture's pixels as 0x00RRGGBB words, rows top-down; empty when they cannot be read.
std::vector<uint32_t> PixelsOf(const win::Picture& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    win::WindowDC screen(nullptr);
    if (pixels.empty() || ::GetDIBits(screen, picture.Handle(), 0, static_cast<UINT>(h), pixels.data(), &info,
                                      DIB_RGB_COLORS) != h)
        return {};
    return pixels;
}

// The editor shows and edits the picture on white. What it hands back keeps the capture's
// transparency where it left the pixels as they were; a pixel it changed is opaque. A picture
// of another size (cut, resized) has none.
win::Picture WithTransparencyKept(const win::Picture& shown, win::Picture edited) {
    const auto& before = shown.Transparency();
    if (!before || edited.Width() != shown.Width() || edited.Height() != shown.Height()) return edited;
    const std::vector<uint32_t> was = PixelsOf(shown), is = PixelsOf(edited);
    if (was.empty() || was.size() != is.size()) return edited;
    auto kept = std::make_shared<win::TransparentPixels>();
    kept->width = edited.Width();
    kept->height = edited.Height();
    kept->argb.resize(is.size());
    CarryTransparency(was.data(), is.data(), before->argb.data(), kept->argb.data(), is.size());
    if (!HasTransparency(kept->argb.data(), kept->argb.size())) return edited;
    return edited.WithTransparency(std::move(kept));
}

// One answer a run waits for. The callback handed to the window shares the slot, so that an
// answer coming after the run ended lands where nobody reads it; the first answer counts.
template <class T>
class Awaited {
public:
    std::function<void(T)> Callback() const {
        return [slot = slot_](T value) {
            if (!*slot) *slot = std::move(value);
        };
    }
    bool Arrived() const { return slot_->has_value(); }
    T Take() { return std::move(**slot_); }

private:
    std::shared_ptr<std::optional<T>> slot_ = std::make_shared<std::optional<T>>();
};

// The state of one run: the canvas it works on. Ending the program during a wait unloads the
// main window, which releases that canvas and clears App().CapturedPic; the run must then touch
// nothing.
class CaptureRun {
public:
    explicit CaptureRun(win::Canvas& canvas) : canvas_(canvas) {}
    win::Canvas& canvas() const { return canvas_; }
    bool CanvasGone() const { return App().CapturedPic != &canvas_; }

    // Dispatches events until `done`. A program that ends meanwhile ends the run quietly, whether
    // the end is seen as the quit message or as the canvas gone, and whatever `done` says then.
    void WaitUntil(const std::function<bool()>& done) const {
        for (;;) {
            const bool running = win::DoEvents();
            if (!running || CanvasGone()) throw RunCancelled{};
            if (done()) return;
            ::MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        }
    }

private:
    win::Canvas& canvas_;
};

// --- the capture modes --------------------------------------------------------------------

// The previous capture is let go before the screen is copied, so that its memory can take the
// new copy.
void LetGoOfPreviousCapture(win::Canvas& canvas) {
    canvas.SetPicture({});
    App().CapturedAt.reset();
}

void CaptureWindowMode(win::Canvas& canvas) {
    LetGoOfPreviousCapture(canvas);
    canvas.SetBackColor(RGB(255, 255, 255));
    canvas.SetAutoRedraw(true);
    const CaptureOutcome outcome = CaptureActiveWindow();
    if (!outcome) Fail(outcome.error, kStepWindow);
    App().CapturedAt = outcome.at;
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
    App().CapturedAt = ScreenPlaceOf(kCaptureDesktop, captured);
    if (App().CaptureMouse) CapMouse(canvas, captured);
}

void CaptureClientMode(win::Canvas& canvas) {
    LetGoOfPreviousCapture(canvas);
    HWND captured = nullptr;
    canvas.SetPictureFitted(CaptureByMode(kCaptureForegroundClient, captured));
    App().CapturedAt = ScreenPlaceOf(kCaptureForegroundClient, captured);
    if (App().CaptureMouse) CapMouse(canvas, captured);
}

// Closes the object overlay however the run leaves the mode.
struct ObjectOverlayScope {
    ~ObjectOverlayScope() {
        if (Windows().closeObjectOverlay) Windows().closeObjectOverlay();
    }
};

void CaptureObjectMode(const CaptureRun& run) {
    win::Canvas& canvas = run.canvas();
    LetGoOfPreviousCapture(canvas);
    if (!Windows().showObjectOverlay) throw RunCancelled{};
    ObjectOverlayScope overlay;
    // An overlay that cannot load answers at once and so ends the wait.
    Awaited<HWND> picked;
    Windows().showObjectOverlay(picked.Callback());

    // Escape ends the run whether the overlay's own key handler or this wait sees it first; the
    // overlay names no target window then.
    bool escape = false;
    run.WaitUntil([&] {
        escape = ::GetAsyncKeyState(VK_ESCAPE) < 0;
        return escape || picked.Arrived();
    });
    const HWND target = picked.Arrived() ? picked.Take() : nullptr;
    if (escape || !target) throw RunCancelled{};

    ::SetFocus(target);
    HWND captured = nullptr;
    canvas.SetPictureFitted(CaptureByMode(kCaptureTargetWindow, captured, target));
    App().CapturedAt = ScreenPlaceOf(kCaptureTargetWindow, captured);
    if (App().CaptureMouse) CapMouse(canvas, target);
    ShowMainWindow(true);
    canvas.SetBackColor(RGB(255, 255, 255));
    canvas.SetAutoRedraw(true);
    ApplyWindowShape(captured, canvas);
    canvas.SetPicture(canvas.GetImage());
    FinishShape(canvas, false);
}

// The selection becomes the capture: the canvas measured in twips from now on, sized to the
// selection, the selection drawn in and taken as the canvas's picture.
void PutSelection(win::Canvas& canvas, const win::Picture& selection) {
    canvas.SetPicture({});
    canvas.SetScaleMode(win::kScaleTwips);
    canvas.Resize(selection.Width(), selection.Height());
    {
        win::MemoryDC source = win::CreateMemoryDC();
        win::SelectScope select(source.get(), selection.Handle());
        ::BitBlt(canvas.hDC(), 0, 0, selection.Width(), selection.Height(), source.get(), 0, 0, SRCCOPY);
    }
    canvas.SetPicture(canvas.GetImage());
}

// The last selected region, kept for "Letzten Bereich aufnehmen".
void StoreLastRegion(POINT at, const win::Picture& picture) {
    SaveSetting(L"CapMode", L"LastRegion", RegionText({at.x, at.y, picture.Width(), picture.Height()}));
}

void CaptureSelectionMode(const CaptureRun& run) {
    win::Canvas& canvas = run.canvas();
    if (!Windows().showSelectionOverlay) throw RunCancelled{};
    // An earlier capture must not survive an overlay cancelled with Escape either.
    LetGoOfPreviousCapture(canvas);

    // One copy of the screen, waited for until it is not blank, is what the overlay freezes.
    ScreenWait screen =
        WaitForUsableScreen(kBlankScreenLimitMs, [&run] { return win::DoEvents() && !run.CanvasGone(); });
    if (screen.cancelled) throw RunCancelled{};

    Awaited<std::optional<ScreenPart>> made;
    Windows().showSelectionOverlay(std::move(screen.picture), made.Callback());
    run.WaitUntil([&] { return made.Arrived(); });
    if (Windows().releaseSelectionOverlay) Windows().releaseSelectionOverlay();
    const std::optional<ScreenPart> selection = made.Take();
    if (!selection || selection->picture.Empty()) throw RunCancelled{};
    PutSelection(canvas, selection->picture);
    App().CapturedAt = selection->at;
    StoreLastRegion(selection->at, selection->picture);
    canvas.Refresh();
}

// The stored region again, without the overlay. A region that no longer lies on the screen
// (a monitor gone, another resolution) is not captured: the user is told, nothing is written.
void CaptureLastRegionMode(win::Canvas& canvas) {
    const std::optional<ScreenRegion> region = ParseRegion(GetSetting(L"CapMode", L"LastRegion"));
    if (!region) {
        ShowMessage(Tx(TextId::CaptureNoLastRegion), MB_OK | MB_ICONINFORMATION);
        throw RunCancelled{};
    }
    std::vector<ScreenRegion> monitors;
    for (const MonitorInfo& m : App().Monitors)
        monitors.push_back({m.bounds.left, m.bounds.top, m.bounds.right - m.bounds.left, m.bounds.bottom - m.bounds.top});
    if (!RegionOnScreen(*region, monitors)) {
        ShowMessage(Tx(TextId::CaptureRegionOffScreen), MB_OK | MB_ICONEXCLAMATION);
        throw RunCancelled{};
    }
    LetGoOfPreviousCapture(canvas);
    const POINT at{static_cast<LONG>(region->x), static_cast<LONG>(region->y)};
    const win::Picture picture = CaptureArea(nullptr, false, at.x, at.y, static_cast<int>(region->width),
                                             static_cast<int>(region->height));
    if (picture.Empty()) throw RunCancelled{};
    PutSelection(canvas, picture);
    App().CapturedAt = at;
    canvas.Refresh();
}

// --- the countdown ------------------------------------------------------------------------

// Whether a new press ends the countdown: Escape, or the trigger pressed again.
bool CancelsCountdown(const win::KeyPress& press) { return press.key == VK_ESCAPE || IsTriggerPress(press); }

// Waits `seconds` before the capture with the countdown in the corner of the screen and in the
// icon's tip. Escape, or the trigger pressed again, ends the run without a capture. The presses
// come from the key hook, numbered as they happened: each one pressed after the countdown
// began counts once, however short it was and however late this thread reads it, while the
// press that started the run (counted before its key state showed it) and the auto-repeats of a
// held trigger do not count at all. An ended run waits until the keys held at that moment have
// gone up, so that a key still held does not start the next capture. The countdown is off the
// screen when this returns.
void CountDown(const CaptureRun& run, int seconds) {
    FrmCountdown window;
    struct Cleanup {
        FrmCountdown& window;
        ~Cleanup() {
            window.CloseAndWaitForScreen(0);
            SetTrayTip(L"");
        }
    } cleanup{window};

    const win::KeyPressHook* hook = Windows().keyPresses;
    uint32_t seen = hook ? hook->LatestPress() : 0;
    window.Open(seconds);
    SetTrayTip(CountdownTip(seconds));
    const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    bool cancelled = false;
    // Escape and the trigger keys down when the countdown was ended, and how often each had gone
    // up by then (read first: the hook counts a release after it marked the key up). Taken at
    // once, before the countdown leaves the screen, so that a press after it is not waited for.
    std::vector<std::pair<int, uint32_t>> held;
    const auto noteHeldKeys = [&] {
        for (int key = 1; key < 256; ++key) {
            if (key != VK_ESCAPE && !IsTriggerKey(key)) continue;
            const uint32_t releases = hook->Releases(key);
            if (hook->IsDown(key)) held.emplace_back(key, releases);
        }
    };
    run.WaitUntil([&] {
        // The presses first: one made before the time was up counts even when read after it.
        if (hook) {
            for (const win::KeyPress& press : hook->PressesAfter(seen)) {
                seen = press.number;
                cancelled = cancelled || CancelsCountdown(press);
            }
            if (cancelled) noteHeldKeys();
        }
        const ULONGLONG now = ::GetTickCount64();
        if (cancelled || now >= end) return true;
        const int left = static_cast<int>((end - now + 999) / 1000);
        if (left != window.Seconds()) {
            window.SetSeconds(left);
            SetTrayTip(CountdownTip(left));
        }
        return false;
    });
    if (cancelled) {
        window.CloseAndWaitForScreen(0);
        SetTrayTip(L"");
        run.WaitUntil([&] {
            for (const auto& [key, releases] : held)
                if (hook->Releases(key) == releases) return false;
            return true;
        });
        throw RunCancelled{};
    }
    window.CloseAndWaitForScreen();
}

// --- the outputs --------------------------------------------------------------------------

// A failed save is told in the run's own message form; the run goes on with the other outputs,
// so the picture still reaches the clipboard, Word or the mail. (A missing output folder has
// been told by the file output's save itself.)
void ReportSaveFailure(const SaveResult& result, int step) {
    if (result.status == SaveStatus::Failed)
        ShowMessage(CaptureRunErrorText(result.error, step), MB_OK);
}

// What the file step left for the steps after it.
struct FileStepResult {
    std::wstring path;     // the balloon's text, and the file Word, mail and application get
    bool written = false;  // a file of this run is at `path`
    bool failed = false;   // a save was tried and wrote nothing
};

FileStepResult SaveAs(std::wstring path, int format) {
    const SaveResult result = SaveFileOutput(path, format, App().JpegQuality);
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
                           .filter = kSaveDialogFilter,
                           .fileName = last.fileName,
                           .filterIndex = last.filterIndex,
                           .initialFolder = a.OutputFolder};
    if (!win::ShowFileDialog(MainWindow(), dialog)) return {std::move(path), false, false};
    last = {dialog.fileName, dialog.filterIndex};
    if (const FileFormatEntry* format = FileFormatAt(dialog.filterIndex - 1))
        return SaveAs(dialog.fileName, format->saveCode);
    return {dialog.fileName, false, false};
}

// A JPEG of its own for the e-mail or the default application; empty when nothing was written.
std::wstring TemporaryFileFor(const wchar_t* name, int step) {
    const TemporaryJpeg temp = SaveTemporaryJpeg(name);
    ReportSaveFailure(temp.result, step);
    return temp.result.Written() ? temp.path : std::wstring();
}

// The outputs; `deliver` false (the editor cancelled) leaves out all but the balloon and the show.
void Deliver(const CaptureRun& run, bool deliver) {
    const AppState& a = App();
    // The clipboard keeps its data only with an owner window.
    HWND owner = MainWindow() ? MainWindow() : run.canvas().hwnd();
    FileStepResult file;

    if (a.OutFile && deliver) file = a.AskFileName ? SaveWithDialog() : SaveWithAutomaticName();
    // After a failed save the file's name may hold an older picture, or nothing: the later
    // steps then make their own files, as without the file output.
    const bool ownFiles = !a.OutFile || file.failed;
    std::wstring savedPath = file.path;

    if (a.OutWord && deliver) {
        if (!ownFiles) InsertIntoWord(savedPath, L"", L"Arial", 10, RGB(0, 0, 0));
        else InsertCaptureIntoWord(L"");  // a temporary "\temp.bmp", gone afterwards
    }

    if (a.OutClipboard && deliver) CopyToClipboard(owner);

    if (a.OutEmail && deliver) {
        if (ownFiles) savedPath = TemporaryFileFor(kMailTempFile, kStepMail);
        // The mail program's windows stand on their own.
        if (!savedPath.empty()) MailFile(savedPath, nullptr, MailRoute::Configured);
    }

    if (a.OutApplication && deliver) {
        if (ownFiles) savedPath = TemporaryFileFor(kOpenTempFile, kStepApplication);
        if (!savedPath.empty()) OpenFile(savedPath);
    }

    // Success is told only when the file step did not fail.
    if (a.OutFile && !file.failed) {
        ShowTrayBalloon(Tx(TextId::CaptureSuccess), file.path, NIIF_INFO, 1000);
    }
    if (a.ShowAfterCapture) ShowMainWindow(true);
}

// What a run captures: the current mode, the last selected region again, or (no capture) a
// picture file of the history.
enum class RunKind { Mode, LastRegion, HistoryFile };
struct RunRequest {
    RunKind kind = RunKind::Mode;
    std::wstring file;  // for HistoryFile
};

// A picture of the history takes the place of a capture.
void TakeHistoryFile(win::Canvas& canvas, const std::wstring& file) {
    const win::Picture picture = win::Picture::Load(file);
    if (picture.Empty()) {
        ShowMessage(Tx(TextId::CaptureHistoryUnreadable), MB_OK | MB_ICONEXCLAMATION);
        throw RunCancelled{};
    }
    LetGoOfPreviousCapture(canvas);
    PutSelection(canvas, picture);
    canvas.Refresh();
}

void Run(int& step, const RunRequest& request) {
    const RunKind kind = request.kind;
    AppState& a = App();

    step = kStepPrepare;
    if (!a.CapturedPic) Fail(Tx(TextId::CaptureNoCanvas), step);
    const CaptureRun run(*a.CapturedPic);
    win::Canvas* canvas = &run.canvas();
    // The delay comes first: the screen is taken, and frozen for the overlays, when it ends.
    if (kind == RunKind::Mode && a.CaptureDelay > 0) {
        step = kStepCountdown;
        CountDown(run, a.CaptureDelay);
        step = kStepPrepare;
    }
    // The balloon of the previous capture must not be in this one.
    TakeDownTrayBalloon();
    if (run.CanvasGone()) throw RunCancelled{};
    canvas->SetAutoRedraw(true);
    canvas->SetScaleMode(win::kScalePixels);
    EnumerateMonitors(a.Monitors);
    const bool capture = kind != RunKind::HistoryFile;
    if (a.HideBeforeCapture && capture) ShowMainWindow(false);

    const std::wstring& mode = a.CaptureMode;
    if (kind == RunKind::HistoryFile) {
        step = kStepHistoryFile;
        TakeHistoryFile(*canvas, request.file);
    } else if (kind == RunKind::LastRegion) {
        step = kStepLastRegion;
        CaptureLastRegionMode(*canvas);
    } else if (mode == kModeFenster) {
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
        CaptureObjectMode(run);
    } else if (mode == kModeAuswahl) {
        step = kStepSelection;
        CaptureSelectionMode(run);
    }

    step = kStepSound;
    if (capture) PlayCaptureSound();

    step = kStepPreview;
    bool deliver = true;
    // A picture of the history always opens in the editor.
    if ((a.OutPreview || !capture) && Windows().showPreview) {
        Awaited<std::optional<win::Picture>> answered;
        const win::Picture shown = canvas->GetPicture();
        Windows().showPreview(shown, answered.Callback());
        run.WaitUntil([&] { return answered.Arrived(); });
        std::optional<win::Picture> edited = answered.Take();
        deliver = edited.has_value();
        if (edited) canvas->SetPictureFitted(WithTransparencyKept(shown, std::move(*edited)));
    }

    step = kStepFile;
    Deliver(run, deliver);

    // Kept in the history once it reached the outputs, after them: a failed write there stops
    // none of them. A picture from the history is not kept again.
    if (deliver && capture && a.HistoryOn && !run.CanvasGone()) AddToHistory(canvas->GetPicture(), a.HistoryMax);
}

void CaptureRunOf(const RunRequest& request) {
    int step = 0;
    try {
        Run(step, request);
        return;
    } catch (const RunEnded& ended) {
        ShowMessage(CaptureRunErrorText(ended.description, ended.step), MB_OK);
    } catch (const RunCancelled&) {
    } catch (const std::bad_alloc&) {
        ShowMessage(CaptureRunErrorText(Tx(TextId::OutOfMemory), step), MB_OK);
    } catch (const std::exception& e) {
        ShowMessage(CaptureRunErrorText(ExceptionText(e), step), MB_OK);
    } catch (...) {
        ShowMessage(CaptureRunErrorText(Tx(TextId::UnknownError), step), MB_OK);
    }
}

}  // namespace

void SetCaptureWindows(CaptureWindows windows) { Windows() = std::move(windows); }
void SetSoundPlayerForTesting(std::function<void()> player) { SoundPlayer() = std::move(player); }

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

void CaptureAndDeliver() { CaptureRunOf({RunKind::Mode}); }

void CaptureLastRegionAndDeliver() { CaptureRunOf({RunKind::LastRegion}); }

void DeliverPictureFile(const std::wstring& path) { CaptureRunOf({RunKind::HistoryFile, path}); }


}  // namespace velkaro
