// Resource identifiers shared by the resource script and the program.
#pragma once

#define IDI_VELKARO 1
#define IDB_SKIN96 100
#define IDB_SKIN120 102
#define IDR_CAPSOUND 101
// Button pictures: IDB_BUTTON_BASE + picture number (res/layout.h).
#define IDB_BUTTON_BASE 200
// The editor's brush shapes and tool buttons: IDB_BRUSH_BASE + shape, IDB_TOOL_BASE + tool index.
#define IDB_BRUSH_BASE 300
#define IDB_TOOL_BASE 320
