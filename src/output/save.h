// Writing the capture to disk: JPEG and PNG through our encoders, BMP in the picture's own pixel
// format, a replace step that never loses the old file, and the file output's folder check.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/file_formats.h"
#include "output/png.h"
#include "win/picture.h"

namespace velkaro {

// What the user reads when a picture is too large to be written.

enum class SaveStatus {
    Written,         // the file is complete at the target path
    FolderMissing,   // the file output's folder is not reachable; the user has been told
    NothingWritten,  // a format code that writes nothing
    Failed,          // see `error`; an older file at the target is untouched
};

struct SaveResult {
    SaveStatus status = SaveStatus::NothingWritten;
    std::wstring error;  // for Failed: what went wrong, for the caller's error message
    bool Written() const { return status == SaveStatus::Written; }
};

// The picture of CapturedPic, or the empty picture before the main window made it.
win::Picture CapturedPicture();

// Writes one file. `picture` null means the picture of App().CapturedPic; BMP always
// writes the picture of CapturedPic. Replaces an existing file only once the new one is
// complete.
SaveResult SaveCapture(const std::wstring& fileName, int saveFormat, int quality,
                       const win::Picture* picture = nullptr);

// The save of the file output ("Datei", the save dialogs): first checks that the output folder
// is there and, when it is not, shows the German access message and writes nothing. The
// temporary files of the mail, the default application and the drag-out go to the data folder
// and do not depend on it.
SaveResult SaveFileOutput(const std::wstring& fileName, int saveFormat, int quality);

// The step that writes a complete file at the given path; false on failure.
using FileWriter = std::function<bool(const std::wstring& path)>;
// Runs `write` on a new temporary file beside `target` and moves it over `target` once it
// is complete. On any failure the temporary file is removed and `target` stays as it was.
SaveResult WriteFileReplacing(const std::wstring& target, const FileWriter& write);

// The picture as a PNG file in memory, with the screen's DPI in its pHYs chunk: Encoded, Empty,
// or TooLarge when it does not fit in memory or in PNG's limits. A picture with transparency
// keeps it (RGB with alpha); any other is RGB.
cPng::Result EncodePng(const win::Picture& picture, std::vector<std::uint8_t>& out);
// The encoder behind every PNG file and clipboard copy (its buffers are kept between pictures).
cPng& PngEncoder();

// A Windows bitmap file of the picture: file header, info header, colour table when the
// depth needs one, rows bottom-up in the picture's own depth. Creates a new file only.
bool WriteBmpFile(const win::Picture& picture, const std::wstring& path);

}  // namespace velkaro
