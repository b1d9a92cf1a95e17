// The two capture overlays as the capture controller reaches them.
#pragma once

#include <windows.h>

#include <functional>

#include "capture/controller.h"

namespace velkaro {

// Entries that open, close and release the object overlay and the selection overlay; the
// preview and main-window entries are left empty. The selection overlay is owned by the
// window `owner` names when it opens (none when it names null or is empty).
CaptureWindows OverlayWindows(std::function<HWND()> owner);

}  // namespace velkaro
