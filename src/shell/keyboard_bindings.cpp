// The keyboard watcher's link to the main window. Kept apart so that tests of the watcher
// can run with their own actions without the main window.
#include "base/actions.h"
#include "shell/keyboard.h"

namespace velkaro {

KeyboardActions DefaultKeyboardActions() {
    return {.setCaptureMode = [](int mode) { SetCaptureMode(mode); },
            .triggerCapture = [] { TriggerCapture(); },
            .triggerLastRegion = [] { TriggerLastRegionCapture(); }};
}

}  // namespace velkaro
