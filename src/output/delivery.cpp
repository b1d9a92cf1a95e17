// The small hand-overs: mail texts, the clipboard, the default application and the output
// folder, and the choice of mail route for a capture.
#include "output/delivery.h"

#include <shellapi.h>

#include "app/state.h"
#include "output/links.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro {

std::wstring VersionText() {
    return L"Erstellt mit Velkaro " + ProgramVersion();
}

std::wstring MapiMailBody() {
    return VersionText() + L"by " + kMakerName + L"/" + kMakerWebAddress;
}

std::wstring OutlookMailBody() {
    return VersionText() + L"\n" + kMakerWebAddress;
}

namespace {

// The picture of CapturedPic, or the empty picture before the main window made it.
win::Picture CapturedPicture() {
    const win::Canvas* canvas = App().CapturedPic;
    return canvas ? canvas->GetPicture() : win::Picture();
}

// Closes the clipboard when the scope ends.
class ClipboardScope {
public:
    explicit ClipboardScope(HWND owner) : open_(::OpenClipboard(owner) != FALSE) {}
    ~ClipboardScope() {
        if (open_) ::CloseClipboard();
    }
    ClipboardScope(const ClipboardScope&) = delete;
    ClipboardScope& operator=(const ClipboardScope&) = delete;
    bool open() const { return open_; }
private:
    bool open_;
};

}  // namespace

void CopyToClipboard(const win::Picture& picture, HWND owner) {
    ClipboardScope clipboard(owner);
    if (!clipboard.open()) return;
    ::EmptyClipboard();
    if (picture.Empty()) return;

    // The clipboard takes ownership of what it is given, and pictures are shared: hand it a copy.
    win::Bitmap copy = win::CreateScreenBitmap(picture.Width(), picture.Height());
    win::MemoryDC dc = win::CreateMemoryDC();
    if (!copy || !dc) return;
    {
        win::SelectScope select(dc.get(), copy.get());
        picture.Draw(dc.get(), 0, 0, picture.Width(), picture.Height(), 0, 0, picture.Width(), picture.Height());
    }
    if (::SetClipboardData(CF_BITMAP, copy.get())) copy.release();
}

void CopyToClipboard(HWND owner) { CopyToClipboard(CapturedPicture(), owner); }

void SendCaptureMail(const std::wstring& file, HWND owner) {
    if (App().UseOutlook)
        SendWithOutlook(kOutlookRecipientPlaceholder, L"", L"", kMailSubject, OutlookMailBody(), file, true);
    else
        SendWithMapi(kMailSubject, MapiMailBody(), file, L"", owner);
}

void SendFeedbackMail(HWND owner) {
    SendWithMapi(kFeedbackSubject, MapiMailBody(), L"", kSupportAddress, owner);
}

void OpenWithDefaultApp(const std::wstring& path) {
    ::ShellExecuteW(nullptr, L"Open", path.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

void OpenOutputFolder(HWND owner) {
    ::ShellExecuteW(owner, L"explore", App().OutputFolder.c_str(), nullptr, nullptr, SW_SHOWMAXIMIZED);
}

}  // namespace velkaro
