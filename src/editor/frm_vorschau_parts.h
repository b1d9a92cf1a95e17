// What the files of the editor window's code share (frm_vorschau.cpp and its _layout,
// _picture and _tools parts): the panel colour and the pictures of the buttons. The conversions
// between the design's twips and pixels are the window's own, at its DPI. Not for use outside
// the window.
#pragma once

#include <windows.h>

#include <algorithm>

#include "controls/dc_button.h"
#include "win/picture.h"
#include "win/picture_cache.h"
#include "win/units.h"
#include "win/window.h"

namespace velkaro::editor_window {

// The light ground of the panels the controls sit on.
inline constexpr COLORREF kPanel = RGB(226, 230, 240);

// A button of the tool bar or the delivery column shows the bitmap resource `id`, as drawn for
// the button's DPI, on its face, magenta being transparent. Decoded once and kept by the
// program's picture cache, as the editor is made anew for every capture.
inline void ShowPictureOn(dcButton& button, int id) {
    button.SetPictureAlignment(PictureAlign::Behind);
    button.SetMaskColor(RGB(255, 0, 255));
    button.SetUseMaskColor(true);
    button.SetPictureNormal(win::CachedResourcePicture(id, button.Dpi()));
}

}  // namespace velkaro::editor_window
