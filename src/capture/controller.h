// The capture controller: one run from the key press to the last output. It takes the picture
// in the current mode, whitens what lies outside a shaped window (kept transparent for the
// formats that hold transparency), plays the capture sound, lets the preview editor have its
// say, and then hands the picture to every output that is switched on, always in the order
// file, Word, clipboard, e-mail, default application.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "win/key_hook.h"
#include "win/picture.h"

namespace velkaro {

// One capture run on the application state. Started only through TriggerCapture, which keeps
// a second run from starting while this one lasts. Never throws.
void CaptureAndDeliver();
// A run that captures the last region of "Auswahl" again, at once and without the overlay.
void CaptureLastRegionAndDeliver();
// A run on a picture file of the capture history: it opens in the preview editor, whose OK
// delivers it through the outputs like a new capture. It is not kept in the history again.
void DeliverPictureFile(const std::wstring& path);

// Plays the embedded capture sound (resource 101 of type "CAPSOUND") and returns when it has
// finished. Errors are ignored.
void PlayCaptureSound();
// Plays sound data from memory and waits for its end, or a sound file without waiting when
// `async`. Errors are ignored.
void PlaySoundData(const void* soundOrFileName, bool async);

// The answers of the windows a run waits for. Each window calls its answer at most once, when
// the user is done with it or when it goes away for any other reason (the program ending); a
// window that cannot open answers at once. An answer that comes after its run ended is dropped.
//
// The object overlay: the window or control clicked, or null (Escape, closed without a pick).
using ObjectPicked = std::function<void(HWND target)>;
// The selection overlay: the part of the frozen screen dragged out, at its logical size, and
// where its top-left pixel is on the screen; or nothing (Escape, a click without a drag, closed).
struct ScreenPart {
    win::Picture picture;
    POINT at{};
};
using SelectionMade = std::function<void(std::optional<ScreenPart> selection)>;
// The preview editor: the picture to deliver as OK left it, or nothing ("Abbrechen", the close
// box); the outputs run after either, but only a delivered picture reaches them.
using PreviewAnswered = std::function<void(std::optional<win::Picture> deliver)>;

// The windows a run works with. Each show entry opens its window and returns at once; the run
// then dispatches events until the window's answer has come. An entry left empty means the
// window is not available: modes "Objekt" and "Auswahl" then end the run without output, and
// without a preview editor the outputs run at once.
struct CaptureWindows {
    // Shows the object overlay at (0, 0), topmost, not modal.
    std::function<void(ObjectPicked answer)> showObjectOverlay;
    // Closes the object overlay (Escape seen by the run's wait, or the end of a run).
    std::function<void()> closeObjectOverlay;
    // Shows the selection overlay on the given copy of the virtual screen, not modal.
    std::function<void(win::Picture screen, SelectionMade answer)> showSelectionOverlay;
    // Releases the selection overlay after it answered.
    std::function<void()> releaseSelectionOverlay;
    // Hands the picture to the editor and shows it, not modal.
    std::function<void(const win::Picture& picture, PreviewAnswered answer)> showPreview;
    // The main window (null when there is none): hidden and shown around the capture, owner of
    // the save dialog and of the clipboard data.
    std::function<HWND()> mainWindow;
    // The key presses a delayed capture's countdown listens to: Escape, or the trigger pressed
    // again, ends the run without a capture. Without them (null) the countdown always runs out.
    const win::KeyPressHook* keyPresses = nullptr;
};
void SetCaptureWindows(CaptureWindows windows);

// Sound player seam: tests count the plays (null restores the real one).
void SetSoundPlayerForTesting(std::function<void()> player);

}  // namespace velkaro
