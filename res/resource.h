// Resource identifiers shared by the resource script and the program.
#pragma once

#define IDI_VELKARO 1
#define IDB_SKIN_MAIN 100  // the main window's skin
#define IDR_CAPSOUND 101
// Button pictures: IDB_BUTTON_BASE + picture number (res/layout.h).
#define IDB_BUTTON_BASE 200
// Skins and pictures of the dialogs and the start-up windows.
#define IDB_SKIN_OPTIONS 110
#define IDB_SKIN_TOOLTIP 111
#define IDB_SKIN_TIP 112
#define IDB_SPLASH 113
#define IDB_WELCOME 114
#define IDB_ABOUT 115
// The selection overlay's magnifier frame (RCDATA, a PNG of one size: the overlay stretches it).
#define IDR_MAGNIFIER_FRAME 120

// The editor's brush shapes: IDB_BRUSH_BASE + shape (the editor's other pictures: editor_art_ids.h).
#define IDB_BRUSH_BASE 380
#define IDC_CANVAS_POINTER 390  // the editor canvas's pointer

// Every IDB_* picture is drawn at each display scale of res/layout.h (kArtScales) and stored
// as a PNG resource of the type below, numbered picture id * IDB_ART_SCALE_SLOTS + scale index.
#define IDB_ART_TYPE "PNG"
#define IDB_ART_SCALE_SLOTS 8
