// The hand-overs of a written picture file and the temporary JPEGs they receive.
#include "output/hand_over.h"

#include <utility>

#include "base/file_formats.h"
#include "base/state.h"
#include "output/delivery.h"

namespace velkaro {

namespace {

// One instance for the process, made on first use; while its members are empty, the real mail
// program and shell are used.
HandOvers& HandOverOverride() {
    static HandOvers handOvers;
    return handOvers;
}

}  // namespace

void SetHandOversForTesting(HandOvers handOvers) { HandOverOverride() = std::move(handOvers); }

TemporaryJpeg SaveTemporaryJpeg(const wchar_t* name, const win::Picture* picture) {
    // `name` begins with a backslash, so appending it to the data folder gives the full path.
    TemporaryJpeg temp{App().DataFolder + name, {}};
    ::DeleteFileW(temp.path.c_str());
    temp.result = SaveCapture(temp.path, kSaveJpeg, 100, picture);
    return temp;
}

void MailFile(const std::wstring& file, HWND owner, MailRoute route) {
    // A test's mail hand-over takes precedence over both routes, and `route` is then ignored.
    if (HandOverOverride().mail) HandOverOverride().mail(file, owner);
    else if (route == MailRoute::Configured) SendCaptureMail(file, owner);
    else SendWithMapi(kMailSubject, MapiMailBody(), file, L"", owner);
}

void OpenFile(const std::wstring& file) {
    // The same seam for opening: a set `open` replaces the default application.
    if (HandOverOverride().open) HandOverOverride().open(file);
    else OpenWithDefaultApp(file);
}

}  // namespace velkaro
