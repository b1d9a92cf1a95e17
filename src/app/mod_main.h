// The start routine.
#pragma once

namespace velkaro {

class FrmVelkaro;

int Main();

// Every way of ending the program ("Beenden", the main window's close, the end of the Windows
// session) closes the preview editor as its close box does, with its question first.
void ConnectEditorToProgramEnd(FrmVelkaro& form);

}  // namespace velkaro
