// Geometry of the main window's skin at 96 DPI, shared by the artwork generator and the
// window itself. Other resolutions scale these values with the skin.
#pragma once

#include "resource.h"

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

// The editor's brush shapes (IDB_BRUSH_BASE + shape).
inline constexpr int kBrushShapeCount = 10;
inline constexpr int kBrushPictureSize = 16;
