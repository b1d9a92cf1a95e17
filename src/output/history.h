// The capture history ("Verlauf"): with Verlauf / On, every capture that reached the outputs is
// also kept as a PNG in %LOCALAPPDATA%\Velkaro\Verlauf (the portable copy: Daten\Verlauf beside
// it), the newest Verlauf / Max of them. The folder may hold other files; they are never listed
// and never deleted.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "output/history_names.h"
#include "win/picture.h"

namespace velkaro {

// The folder of the history (not made here).
std::wstring HistoryFolder();
// Tests keep their history elsewhere (empty: the real folder).
void SetHistoryFolderForTesting(const std::wstring& folder);

// Writes `picture` under a new name of the current local time, complete or not at all, and
// then removes the oldest own files beyond `keep`. The path written, or empty on failure.
std::wstring AddToHistory(const win::Picture& picture, int keep);

struct HistoryEntry {
    std::wstring path;
    HistoryTime time;
    int width = 0, height = 0;
    std::wstring Caption() const { return HistoryMenuCaption(time, width, height); }
};
// The newest `count` own files that decode, newest first.
std::vector<HistoryEntry> RecentHistory(size_t count);

// Opens the folder in Explorer, making it first when it is missing.
void OpenHistoryFolder(HWND owner);

}  // namespace velkaro
