// Resource identifiers shared by the resource script and the program.
#pragma once

#define IDI_VELKARO 1
#define IDB_SKIN96 100
#define IDB_SKIN120 102
#define IDR_CAPSOUND 101
// Button pictures: IDB_BUTTON_BASE + picture number (res/layout.h).
#define IDB_BUTTON_BASE 200
// The editor's brush shapes: IDB_BRUSH_BASE + shape (the editor's other pictures: editor_art_ids.h).
#define IDB_BRUSH_BASE 380
#define IDC_CANVAS_POINTER 390  // the editor canvas's pointer
