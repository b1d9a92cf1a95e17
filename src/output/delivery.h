// Hand-overs of a capture besides the file: clipboard, Word, e-mail (Simple MAPI or Outlook),
// the default application of the file type, and the shell "open" helpers for web links.
//
// None of them changes the picture. Failures stay silent except where noted: the user sees
// a message only for a missing Word and for an Outlook that could not be started.
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <string>

#include "win/com.h"
#include "win/picture.h"

namespace velkaro {

// --- texts handed to the mail programs ---------------------------------------------------
inline constexpr wchar_t kMailSubject[] = L"Screenshot";

// "Erstellt mit Velkaro 1.2.3".
std::wstring VersionText();
// The version text followed directly by the credit "by <maker>/<web address>".
std::wstring MapiMailBody();
// The version text, a line feed and the maker's web address.
std::wstring OutlookMailBody();

// --- clipboard ----------------------------------------------------------------------------
// Empties the clipboard and puts a copy of `picture` on it as CF_BITMAP, as the PNG file's
// bytes in the registered format "PNG", and as CF_DIBV5 with the screen's resolution. `owner`
// becomes the clipboard owner (a window is needed for SetClipboardData to keep the data). The
// PNG and the V5 DIB of a picture with transparency keep it; the bitmap shows it on white.
void CopyToClipboard(const win::Picture& picture, HWND owner);
// The same for the picture of CapturedPic.
void CopyToClipboard(HWND owner);

// --- Word ---------------------------------------------------------------------------------
// True when HKLM's App Paths entry of Winword.exe has a non-empty "Path".
bool WordInstalled();
// Inserts the picture file at the selection of the running Word, else of a new Word with a
// blank document, followed by a paragraph and `text` in the given font. A missing Word is
// reported ("Word ist nicht installiert!"); automation failures end the insert silently.
void InsertIntoWord(const std::wstring& path, const std::wstring& text, const std::wstring& fontName,
                    double fontSize, COLORREF fontColor);
// Starts a new Word and shows it with a blank document. `word` holds the new Word as soon as
// it exists; the result is the failure of the first step that failed, or S_OK.
HRESULT StartWordWithBlankDocument(win::ComPtr<IDispatch>& word);
// The insert steps alone on a Word the caller holds (picture, paragraph, font, text, move
// right); the first failing step ends them and its result is returned.
HRESULT InsertIntoWordObject(IDispatch* word, const std::wstring& path, const std::wstring& text,
                             const std::wstring& fontName, double fontSize, COLORREF fontColor);
// The Word output of a capture: `savedFile` when the file output wrote one, else a temporary
// BMP of CapturedPic in the data folder that exists only while Word takes it.
void InsertCaptureIntoWord(const std::wstring& savedFile);

// --- e-mail -------------------------------------------------------------------------------
// One message through Simple MAPI with the mail program's logon and compose dialogs: the user
// completes and sends it there. An empty recipient becomes the placeholder of the texts, an
// empty attachment path attaches nothing. Silent in every step.
void SendWithMapi(const std::wstring& subject, const std::wstring& body, const std::wstring& attachment,
                  const std::wstring& recipient, HWND owner = nullptr);
// One mail item through Outlook's automation object; shown when `display`, else sent. When
// Outlook had to be started and a step fails: "Outlook nicht verfügbar!\nCode:<step>".
void SendWithOutlook(const std::wstring& to, const std::wstring& cc, const std::wstring& bcc,
                     const std::wstring& subject, const std::wstring& body, const std::wstring& attachment,
                     bool display);
// The e-mail output of a capture: Outlook when UseOutlook is on, else Simple MAPI.
void SendCaptureMail(const std::wstring& file, HWND owner = nullptr);
// The menu's feedback mail: Simple MAPI to the support address, no attachment.
void SendFeedbackMail(HWND owner = nullptr);

// --- shell --------------------------------------------------------------------------------
// "Open" with the default application of the file type, maximized; the result is not examined.
void OpenWithDefaultApp(const std::wstring& path);
// ShellExecute with no owner; true when the shell reports success (result above 32).
bool OpenUrl(const std::wstring& url, int showCommand = SW_SHOWNORMAL, const std::wstring& verb = L"open");
// "Open" maximized with the hourglass pointer shown meanwhile.
void OpenMaximized(HWND owner, const std::wstring& path);
// Opens the output folder in the explorer, maximized.
void OpenOutputFolder(HWND owner);

}  // namespace velkaro
