// Copying pixels off the screen: an area of a window or of the screen with retries of blank
// copies, the capture kinds, the window capture cut out of a full-screen copy, the whole
// virtual screen, the mouse pointer and the masking of shaped windows.
#pragma once

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "win/canvas.h"
#include "win/handles.h"
#include "win/picture.h"

namespace velkaro {

// Marks pixels outside a window's shape; they become white or transparent later.
inline constexpr COLORREF KeyColour = RGB(255, 0, 255);

// Capture kinds of CaptureByMode.
enum CaptureKind : int {
    kCaptureForegroundWindow = 1,
    kCaptureDesktop = 2,
    kCaptureForegroundClient = 3,
    kCaptureTargetWindow = 4,
    kCaptureGivenClient = 5,
    kCaptureCurrentImage = 9,
};

// Copies width x height pixels from (left, top) of the window's client area or whole window
// (hwnd null: the screen). A copy whose inner rows are all alike is taken again, up to 11
// copies; the last one is returned even when blank. Empty for an empty area.
win::Picture CaptureArea(HWND hwnd, bool useClientArea, int left, int top, int width, int height);

// A picture that owns `bitmap`. With a palette, the bitmap's colours are read through it so
// the picture keeps them on any display. Reports a missing bitmap ("CrBMPPic").
win::Picture CreateBitmapPicture(win::Bitmap bitmap, win::Palette palette = {});

// One capture kind; `outWindow` receives the window captured. Kind 4 captures `window` (the
// object overlay's pick), kind 5 the client area of `window`. Errors are reported ("Capture")
// and give an empty picture.
win::Picture CaptureByMode(int kind, HWND& outWindow, HWND window = nullptr);
// Where on the screen the top-left pixel of CaptureByMode(kind, ..., window) came from, with
// `window` the window it captured; nothing for the current image or a window that is gone.
std::optional<POINT> ScreenPlaceOf(int kind, HWND window);

// Mode "Fenster": the foreground window, cut out of a full-screen copy into App().CapturedPic,
// with the pointer when App().CaptureMouse is set. Failures are not shown here: the capture
// routine reports them with its own step number.
struct CaptureOutcome {
    bool ok = true;
    std::wstring error;  // the failure's description when !ok
    POINT at{};          // the window's top-left on the screen when ok
    explicit operator bool() const { return ok; }
};
[[nodiscard]] CaptureOutcome CaptureActiveWindow();

// The whole virtual screen, every monitor, for the selection overlay.
win::Picture CaptureVirtualScreen();
// One copy of the virtual screen, thrown away: a process's first copy pays for setting the
// copying up, which the program does at its start rather than at the first key press.
void WarmUpScreenCopy();

// The whole virtual screen as soon as a copy of it is not blank. A blank copy is taken again
// after `dispatch` has let the other windows paint (a window shown a moment ago may not have
// drawn itself yet), never more than once a frame, until `limitMs` have passed; the last copy
// is returned then, blank or not. `dispatch` returning false gives up: the result is empty.
struct ScreenWait {
    win::Picture picture;
    int copies = 0;
    bool cancelled = false;
};
ScreenWait WaitForUsableScreen(unsigned limitMs, const std::function<bool()>& dispatch);

// Draws the current mouse pointer into `canvas`, placed relative to `hwnd`'s window; the
// canvas's picture becomes its image. Errors are reported ("CapMouse") and draw nothing.
void CapMouse(win::Canvas& canvas, HWND hwnd);

// Sizes `canvas` to the window and paints everything outside the window's region in KeyColour.
void ApplyWindowShape(HWND hwnd, win::Canvas& canvas);

// True when the inner pixel rows of the picture all hash alike (a failed copy); pictures of
// fewer than three rows, and pictures that cannot be read, count as blank.
bool IsBlankCapture(const win::Picture& picture);

// --- test seams ---------------------------------------------------------------------------

// The screen-copy step of CaptureArea (device context, compatible bitmap, BitBlt).
struct ScreenCopy {
    win::Bitmap bitmap;
    win::Palette palette;  // only on 256-colour displays
    bool dibRowsTopDown = false;  // `bitmap` is a DIB section with the top row first in memory
};
using ScreenCopier = std::function<ScreenCopy(HWND hwnd, bool useClientArea, int left, int top, int width, int height)>;
void SetScreenCopierForTesting(ScreenCopier copier);  // null restores the real copy

// The virtual screen (bounding box of all monitors) that "Fenster" copies; null restores the
// system's monitors. With the screen copier this stands for monitor layouts the test display
// does not have.
void SetVirtualScreenForTesting(std::optional<RECT> screen);

// What CapMouse asks the system; unset members ask the system.
struct PointerSource {
    std::function<std::wstring()> osName;
    std::function<POINT()> cursorPos;
    std::function<HCURSOR()> cursor;
};
void SetPointerSourceForTesting(PointerSource source);

// The clock of WaitForUsableScreen: the time in milliseconds, and the wait for the next try (it
// returns early when input arrives). Unset members are the system's tick count and a wait for
// input.
struct ScreenWaitClock {
    std::function<DWORD()> now;
    std::function<void(DWORD ms)> wait;
};
void SetScreenWaitClockForTesting(ScreenWaitClock clock);

}  // namespace velkaro
