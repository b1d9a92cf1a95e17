// Start-up: the whole application state from the settings store.
#pragma once

#include <string>

namespace velkaro {

// Fills the application state in its fixed order, selects the stored capture mode through
// SetCaptureMode and creates the data folder. A stored number that does not convert reads
// as its key's default; quality and zeros are clamped to their ranges.
void LoadSettings();

// The folder for temporary files and updates: application data + "\Velkaro", created when
// missing (one level).
std::wstring ComputeDataFolder();

}  // namespace velkaro
