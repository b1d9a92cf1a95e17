// The keyboard watcher's link to the main window's actions. Kept apart so that tests of the
// watcher can run with their own actions without the main window.
#include "shell/keyboard.h"

namespace velkaro {

KeyboardActions KeyboardActionsFor(const ProgramActions& actions) {
    return {.setCaptureMode = actions.setCaptureMode,
            .triggerCapture = actions.triggerCapture,
            .triggerLastRegion = actions.triggerLastRegionCapture};
}

}  // namespace velkaro
