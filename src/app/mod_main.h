// The start routine.
#pragma once

#include "capture/controller.h"
#include "shell/program_actions.h"

namespace velkaro {

class FrmVelkaro;

int Main();

// What the main window offers the windows below it (the keyboard watcher, the icon, the menus,
// the splash, the settings load), handed to them when the program is built.
ProgramActions MainWindowActions();

// Every way of ending the program ("Beenden", the main window's close, the end of the Windows
// session) closes the preview editor as its close box does, with its question first.
void ConnectEditorToProgramEnd(FrmVelkaro& form);

// The capture run's preview step. An editor that is open already (from "Bild öffnen..." or "Bild
// Datei öffnen") takes the capture, with OK, once its unsaved edits are dealt with.
void ShowCaptureInEditor(const win::Picture& picture, PreviewAnswered answer);

}  // namespace velkaro
