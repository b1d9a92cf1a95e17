// The capture controller: one run from the key press to the last output. It takes the picture
// in the current mode, whitens what lies outside a shaped window, plays the capture sound, lets
// the preview editor have its say, and then hands the picture to every output that is switched
// on, always in the order file, Word, clipboard, e-mail, default application.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "win/picture.h"

namespace velkaro {

// One capture run on the application state. Started only through TriggerCapture, which keeps
// a second run from starting while this one lasts. Never throws.
void CaptureAndDeliver();

// Plays the embedded capture sound (resource 101 of type "CAPSOUND") and returns when it has
// finished. Errors are ignored.
void PlayCaptureSound();
// Plays sound data from memory and waits for its end, or a sound file without waiting when
// `async`. Errors are ignored.
void PlaySoundData(const void* soundOrFileName, bool async);

// The windows a run waits for: the object overlay, the selection overlay and the preview
// editor. Each entry opens its window and returns at once; the window later reports through
// the handshake flags of the application state (ObjectPickRunning with TargetWindow,
// SelectionActive with CapturedPic, PreviewOpen with DeliverCapture and CapturedPic).
// An entry left empty means the window is not available: modes "Objekt" and "Auswahl" then
// end the run without output, and without a preview editor the outputs run at once.
struct CaptureWindows {
    // Shows the object overlay at (0, 0), topmost, not modal.
    std::function<void()> showObjectOverlay;
    // Closes the object overlay (Escape seen by the controller's wait, or the end of a run).
    std::function<void()> closeObjectOverlay;
    // Shows the selection overlay on the given copy of the virtual screen, not modal, owned
    // by the main window.
    std::function<void(win::Picture screen)> showSelectionOverlay;
    // Releases the selection overlay after it closed.
    std::function<void()> releaseSelectionOverlay;
    // Hands the picture to the editor (Set_Picture) and shows it, not modal.
    std::function<void(const win::Picture& picture)> showPreview;
};
void SetCaptureWindows(CaptureWindows windows);

// The hand-overs to the mail program and to the default application, given the file they
// receive (empty members restore the real ones).
struct HandOvers {
    std::function<void(const std::wstring& file)> sendMail;
    std::function<void(const std::wstring& file)> openWithDefaultApp;
};
void SetHandOversForTesting(HandOvers handOvers);

// Sound player seam: tests count the plays (null restores the real one).
void SetSoundPlayerForTesting(std::function<void()> player);

}  // namespace velkaro
