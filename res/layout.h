// Geometry of the main window's skin at 96 DPI, shared by the artwork generator and the
// window itself. Other resolutions scale these values with the skin.
#pragma once

#include "resource.h"

// The display scales, in percent of 96 DPI, at which every picture of the program is drawn;
// a picture's set of one scale is its scale index here.
inline constexpr int kArtScaleCount = 5;
inline constexpr int kArtScales[kArtScaleCount] = {100, 125, 150, 175, 200};

// A length of the 96-DPI design at `percent`, to the nearest pixel (halves up). Pictures and
// windows both size themselves by it, so a window and its picture agree to the pixel.
constexpr int ScaledPixels(int px96, int percent) {
    const long long scaled = static_cast<long long>(px96) * percent;
    return static_cast<int>(scaled >= 0 ? (scaled + 50) / 100 : -((-scaled + 49) / 100));
}

// The resource number of picture `id` (an IDB_* id) at scale index `scaleIndex`.
constexpr int ArtResourceId(int id, int scaleIndex) { return id * IDB_ART_SCALE_SLOTS + scaleIndex; }

inline constexpr int kSkinWidth = 480;
inline constexpr int kSkinHeight = 148;
inline constexpr int kTitleHeight = 28;
inline constexpr int kPanelLeft = 10;

inline constexpr int kButtonSize = 40;        // content buttons
inline constexpr int kButtonPictureSize = 24;  // their pictures
inline constexpr int kButtonPitch = 44;
inline constexpr int kRow1Top = 44;
inline constexpr int kRow2Top = 90;
inline constexpr int kLeftColumn = 18;
inline constexpr int kRightColumn = 334;
inline constexpr int kTitleButtonWidth = 22, kTitleButtonHeight = 18, kTitleButtonTop = 5;

// Button pictures, in resource order (IDB_BUTTON_BASE + number).
enum ButtonPicture : int {
    kPicFenster, kPicClient, kPicBildschirm, kPicObjekt, kPicAuswahl, kPicMouse,
    kPicWord, kPicClipboard, kPicDatei, kPicEmail, kPicAnwendung, kPicVorschau,
    kPicOptions, kPicInfo, kPicOpen, kPicExplorer, kPicClose,
    kButtonPictureCount
};

// The flat panel colour of the dialogs' skins: labels and check boxes are drawn on it.
inline constexpr int kDialogPanelR = 226, kDialogPanelG = 222, kDialogPanelB = 236;

// Window and picture sizes in pixels at 96 DPI (the twips sizes of the windows / 15).
inline constexpr int kOptionsWidth = 440, kOptionsHeight = 440;    // options dialog
inline constexpr int kTooltipWidth = 320, kTooltipHeight = 202;    // info balloon, 4800 x 3030 twips
inline constexpr int kTipWidth = 553, kTipHeight = 473;            // welcome window, 8295 x 7095 twips
inline constexpr int kTipViewWidth = 508, kTipViewHeight = 345;    // its viewport, 7620 x 5175 twips
inline constexpr int kTipPictureWidth = 465, kTipPictureHeight = 845;  // its picture, 6975 x 12675 twips
inline constexpr int kSplashWidth = 405, kSplashHeight = 218;      // splash, 6075 x 3270 twips
inline constexpr int kAboutWidth = 795, kAboutHeight = 404;        // about box, 11925 x 6060 twips
inline constexpr int kAboutPictureWidth = 230, kAboutPictureHeight = 404;

// The editor's brush shapes (IDB_BRUSH_BASE + shape).
inline constexpr int kBrushShapeCount = 10;
inline constexpr int kBrushPictureSize = 16;
