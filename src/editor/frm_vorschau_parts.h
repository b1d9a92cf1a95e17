// What the files of the editor window's code share (frm_vorschau.cpp and its _layout,
// _picture and _tools parts): the conversions between the design's twips and pixels, the panel
// colour and the pictures of the buttons. Not for use outside the window.
#pragma once

#include <windows.h>

#include <algorithm>

#include "controls/dc_button.h"
#include "win/picture.h"
#include "win/units.h"
#include "win/window.h"

namespace velkaro::editor_window {

// The light ground of the panels the controls sit on.
inline constexpr COLORREF kPanel = RGB(226, 230, 240);
inline constexpr wchar_t kNoMemory[] = L"Nicht genügend Speicher für ein Bild dieser Größe.";

inline int Px(long twips) { return static_cast<int>(win::TwipsToPixelsX(static_cast<double>(twips))); }
inline int PxY(long twips) { return static_cast<int>(win::TwipsToPixelsY(static_cast<double>(twips))); }
inline long TwX(long px) { return win::PixelsToTwipsX(px); }
inline long TwY(long px) { return win::PixelsToTwipsY(px); }

inline void Place(HWND control, long x, long y, long w, long h) {
    if (control) ::MoveWindow(control, Px(x), PxY(y), std::max(Px(w), 1), std::max(PxY(h), 1), TRUE);
}

// A button of the tool bar or the delivery column shows the picture `id` (drawn for the
// screen's DPI) on its face, magenta being transparent.
inline void ShowPictureOn(dcButton& button, int id) {
    button.SetPictureAlignment(PictureAlign::Behind);
    button.SetMaskColor(RGB(255, 0, 255));
    button.SetUseMaskColor(true);
    button.SetPictureNormal(win::Picture::FromResource(id, win::ScreenDpi()));
}

}  // namespace velkaro::editor_window
