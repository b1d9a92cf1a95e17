// FrmGroesse ("Größe ändern"): asks for the picture's new size, in pixels or in percent, the
// aspect ratio kept unless the user says otherwise. Modal to the editor; a size the canvas
// cannot hold, or input that is no size, is answered in the dialog itself and the dialog stays.
#pragma once

#include <windows.h>

#include <optional>

#include "editor/resize_input.h"

namespace velkaro {

// The new size for a picture of width x height pixels; nothing when the user cancelled.
std::optional<editor::NewSize> AskNewSize(HWND owner, int width, int height);

}  // namespace velkaro
