// The two capture overlays as the capture controller reaches them.
#pragma once

#include "capture/controller.h"

namespace velkaro {

// Entries that open, close and release the object overlay and the selection overlay; the
// preview entry is left empty.
CaptureWindows OverlayWindows();

}  // namespace velkaro
