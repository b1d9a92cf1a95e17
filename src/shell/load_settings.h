// Start-up: the whole application state from the settings store.
#pragma once

#include <string>

#include "shell/program_actions.h"

namespace velkaro {

// Fills the application state in its fixed order, selects the stored capture mode through
// the main window's setCaptureMode and creates the data folder. A stored number that does not convert reads
// as its key's default; a mode or format outside its list reads as the default too, and a
// quality outside 1 to 100 as the encoder's own quality.
void LoadSettings(const ProgramActions& actions);

// The JPEG quality the store holds (Formats/Quality): its number when it lies in 1 to 100,
// the encoder's own quality for any other number, 100 when there is none.
int StoredJpegQuality();

// The folder for temporary files and updates: application data + "\Velkaro", or for the
// portable copy "Daten" beside the program; created when missing (one level).
std::wstring ComputeDataFolder();
// `base` + "\Velkaro", created when missing and `base` exists.
std::wstring DataFolderUnder(const std::wstring& base);

}  // namespace velkaro
