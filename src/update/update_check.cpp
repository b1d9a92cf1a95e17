// The update check: one download of the version file per call, evaluated when the server
// has closed the connection. The file decides only whether the notice appears; its text is
// never shown, opened or run, and the notice offers nothing but the program's own download
// page.
#include "update/update_check.h"

#include <windows.h>

#include <memory>

#include "base/settings.h"
#include "base/state.h"
#include "output/links.h"
#include "update/download.h"
#include "update/frm_update_hinweis.h"
#include "update/txt_read.h"
#include "update/version_check.h"

namespace velkaro {

namespace {

struct UpdateState {
    bool UpdateCheck = false;
    std::unique_ptr<clsDownload> FileDownload;
    std::unique_ptr<FrmUpdateHinweis> notice;
};

// Lives until the process ends and is never destroyed: a download still running then would
// otherwise stop its timer after the timer table of the thread is gone. The system takes the
// socket and the windows with the process.
UpdateState& State() {
    static UpdateState* const state = new UpdateState;
    return *state;
}

void ShowNotice() {
    UpdateState& s = State();
    // One notice at a time: a second check while it is up has nothing new to say. Nor while
    // the handler of its "Update" runs (the shell may dispatch messages meanwhile, and the notice
    // may have sunk away already): the user is on the way to the download page, and the notice
    // must not be dropped under its own handler.
    if (s.notice && (s.notice->IsAlive() || s.notice->HandlerRunning())) return;
    s.notice = std::make_unique<FrmUpdateHinweis>();
    if (s.notice->Form_Load()) s.notice->ShowAtBottomRight();
}

}  // namespace

bool& UpdateCheck() { return State().UpdateCheck; }
clsDownload* FileDownload() { return State().FileDownload.get(); }
FrmUpdateHinweis* UpdateNotice() { return State().notice.get(); }

std::wstring UpdateUrl() {
    const std::wstring url = GetSetting(kUpdateSection, kUpdateUrlKey, L"");
    return url.empty() ? std::wstring(kUpdateUrl) : url;
}

std::wstring UpdateFilePath() { return App().DataFolder + L"\\Updates\\Update.txt"; }

void CheckUpdate() {
    UpdateState& s = State();
    s.UpdateCheck = true;
    // A new check replaces one still running; its download ends without an event.
    s.FileDownload = std::make_unique<clsDownload>();
    s.FileDownload->Finished = [] { FileDownload_Finished(); };
    ::CreateDirectoryW((App().DataFolder + L"\\Updates").c_str(), nullptr);
    s.FileDownload->DoDownload(UpdateUrl(), UpdateFilePath());
}

void FileDownload_Finished() {
    UpdateState& s = State();
    // The download raised this event; it goes when the event is over.
    std::unique_ptr<clsDownload> finished = std::move(s.FileDownload);
    if (!s.UpdateCheck) return;
    const std::string text = ReadTextFile(std::filesystem::path(UpdateFilePath()));
    if (!AnnouncesUpdate(FirstLine(text), {kVersionMajor, kVersionMinor, kVersionRevision})) return;
    ShowNotice();
}

}  // namespace velkaro
