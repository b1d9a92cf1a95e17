// Skinned windows: the outline and size of a borderless window come from a skin picture.
#pragma once

#include <windows.h>


#include "win/canvas.h"
#include "win/handles.h"
#include "win/picture.h"

namespace velkaro {

// The skin picture `id` for a window of `dpi` whose skin is `width96` x `height96` at 96 DPI: the
// set drawn nearest to `dpi`, stretched pixel by pixel to the window's size where that set is not
// of it (a DPI between the drawn scales; the key colour stays pure).
win::Picture SkinPictureForDpi(int id, int width96, int height96, int dpi);

// The window outline of a skin canvas (its retained image), as a region in skin pixels.
win::Region SkinRegion(const win::Canvas& skin);

// Makes the skin box an invisible, pixel-scaled, auto-sized holder, sizes `window` to the skin
// picture, applies the outline with SetWindowRgn and repaints.
void SkinWindow(HWND window, win::Canvas& skin);

}  // namespace velkaro
