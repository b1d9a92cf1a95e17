// The hand-over of a picture file to the mail program and to the default application, shared by
// the capture's outputs and the preview editor's delivery column: the temporary JPEG each of them
// writes when no file of the capture is there, and the one seam through which tests take both
// hand-overs.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "output/save.h"

namespace velkaro {

// The temporary files in the data folder: the e-mail's and the default application's.
inline constexpr wchar_t kMailTempFile[] = L"\\temp.jpg";
inline constexpr wchar_t kOpenTempFile[] = L"\\tempA.jpg";

// A JPEG of quality 100 in the data folder under `name` (one of the above), of `picture` or
// (null) of CapturedPic. The file of an earlier use is removed first, so that a save that writes
// nothing cannot leave it to be sent or opened.
struct TemporaryJpeg {
    std::wstring path;  // in the data folder
    SaveResult result;
};
TemporaryJpeg SaveTemporaryJpeg(const wchar_t* name, const win::Picture* picture = nullptr);

// Which mail program a capture goes to: the one the options chose (Outlook when "UseOutlook"
// is on, else Simple MAPI), or always Simple MAPI (the editor's button).
enum class MailRoute { Configured, Mapi };
// Hands `file` to a new e-mail; the mail program's windows stand on their own.
void MailFile(const std::wstring& file, HWND owner, MailRoute route);
// Opens `file` with the default application of its type.
void OpenFile(const std::wstring& file);

// The hand-overs a test takes in place of the mail program and the shell (empty members: the
// real ones).
struct HandOvers {
    std::function<void(const std::wstring& file, HWND owner)> mail;
    std::function<void(const std::wstring& file)> open;
};
void SetHandOversForTesting(HandOvers handOvers);

}  // namespace velkaro
