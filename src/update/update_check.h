// The update check: fetches the version file and announces a newer release of the running
// major version in the sliding notice. Silent in every other case.
//
// The one entry point is the main window's hooks.checkUpdate, which calls CheckUpdate; the
// main window's load and the about box both go through it.
#pragma once

#include <string>

namespace velkaro {

class clsDownload;
class FrmUpdateHinweis;

// The setting that names the version file's address: section Update, value Url.
inline constexpr wchar_t kUpdateSection[] = L"Update";
inline constexpr wchar_t kUpdateUrlKey[] = L"Url";

// Sets UpdateCheck and starts the download of the version file into the data folder's
// "Updates" folder (created when missing). Returns at once.
void CheckUpdate();
// Evaluates the downloaded file: announces when its first line names a newer version.
void FileDownload_Finished();

// The setting Update/Url, or the built-in address of the maker's update server.
std::wstring UpdateUrl();
// DataFolder + "\Updates\Update.txt".
std::wstring UpdateFilePath();

// The check's result is acted on only while this is true; CheckUpdate sets it.
bool& UpdateCheck();
// The running download (null when none runs) and the notice (null before the first one).
clsDownload* FileDownload();
FrmUpdateHinweis* UpdateNotice();

}  // namespace velkaro
