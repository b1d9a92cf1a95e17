// Skinned windows: the outline and size of a borderless window come from a skin picture.
#pragma once

#include <windows.h>

#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro {

// The window outline of a skin canvas (its retained image), as a region in skin pixels.
win::Region SkinRegion(const win::Canvas& skin);

// Makes the skin box an invisible, pixel-scaled, auto-sized holder, sizes `window` to the skin
// picture, applies the outline with SetWindowRgn and repaints.
void SkinWindow(HWND window, win::Canvas& skin);

}  // namespace velkaro
