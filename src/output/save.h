// Writing the capture to disk: the output-folder check, JPEG through the encoder, BMP in
// the picture's own pixel format, and a replace step that never loses the old file.
#pragma once

#include <functional>
#include <string>

#include "win/picture.h"

namespace velkaro {

// Save format codes.
inline constexpr int kSaveJpeg = 0;
inline constexpr int kSaveBmp = 2;

enum class SaveStatus {
    Written,         // the file is complete at the target path
    FolderMissing,   // the output folder is not reachable; the user has been told
    NothingWritten,  // a format code that writes nothing
    Failed,          // see `error`; an older file at the target is untouched
};

struct SaveResult {
    SaveStatus status = SaveStatus::NothingWritten;
    std::wstring error;  // for Failed: what went wrong, for the caller's error message
    bool Written() const { return status == SaveStatus::Written; }
};

// Writes one file. `picture` null means the picture of App().CapturedPic; BMP always
// writes the picture of CapturedPic. Replaces an existing file only once the new one is
// complete. Shows the German access message itself when the output folder is missing.
SaveResult SaveCapture(const std::wstring& fileName, int saveFormat, int quality,
                       const win::Picture* picture = nullptr);

// The step that writes a complete file at the given path; false on failure.
using FileWriter = std::function<bool(const std::wstring& path)>;
// Runs `write` on a new temporary file beside `target` and moves it over `target` once it
// is complete. On any failure the temporary file is removed and `target` stays as it was.
SaveResult WriteFileReplacing(const std::wstring& target, const FileWriter& write);

// A Windows bitmap file of the picture: file header, info header, colour table when the
// depth needs one, rows bottom-up in the picture's own depth. Creates a new file only.
bool WriteBmpFile(const win::Picture& picture, const std::wstring& path);

}  // namespace velkaro
