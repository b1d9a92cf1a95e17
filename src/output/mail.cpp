// One message through Simple MAPI: log on (the mail program may ask), open the mail program's
// compose window with subject, text, recipient and attachment filled in, log off. The user
// completes and sends the mail there. Every failure is silent: without a mail program
// nothing visible happens beyond what the system itself shows.
#include "output/delivery.h"

#include <mapi.h>

#include <string>

#include "win/handles.h"
#include "text/text.h"

namespace velkaro {

namespace {

// The Unicode forms of the Simple MAPI records (mapi32 takes them since Windows 8).
struct MapiFileDescW {
    ULONG ulReserved;
    ULONG flFlags;
    ULONG nPosition;
    PWSTR lpszPathName;
    PWSTR lpszFileName;
    PVOID lpFileType;
};

struct MapiRecipDescW {
    ULONG ulReserved;
    ULONG ulRecipClass;
    PWSTR lpszName;
    PWSTR lpszAddress;
    ULONG ulEIDSize;
    PVOID lpEntryID;
};

struct MapiMessageW {
    ULONG ulReserved;
    PWSTR lpszSubject;
    PWSTR lpszNoteText;
    PWSTR lpszMessageType;
    PWSTR lpszDateReceived;
    PWSTR lpszConversationID;
    FLAGS flFlags;
    MapiRecipDescW* lpOriginator;
    ULONG nRecipCount;
    MapiRecipDescW* lpRecips;
    ULONG nFileCount;
    MapiFileDescW* lpFiles;
};

using MapiSendMailW = ULONG(WINAPI*)(LHANDLE, ULONG_PTR, MapiMessageW*, FLAGS, ULONG);

// Casting through void(*)() tells the compiler the signature change is intended.
template <typename F>
F Export(HMODULE module, const char* name) {
    return reinterpret_cast<F>(reinterpret_cast<void (*)()>(::GetProcAddress(module, name)));
}

constexpr ULONG kNoPosition = static_cast<ULONG>(-1);  // let the mail program place the attachment

}  // namespace

void SendWithMapi(const std::wstring& subject, const std::wstring& body, const std::wstring& attachment,
                  const std::wstring& recipient, HWND owner) {
    // The system's MAPI stub forwards to the user's mail program; never take one from elsewhere.
    win::Module mapi(::LoadLibraryExW(L"mapi32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    if (!mapi) return;
    const auto logon = Export<LPMAPILOGON>(mapi.get(), "MAPILogon");
    const auto logoff = Export<LPMAPILOGOFF>(mapi.get(), "MAPILogoff");
    const auto send = Export<MapiSendMailW>(mapi.get(), "MAPISendMailW");

    std::wstring subjectText = subject, noteText = body, path = attachment;
    std::wstring name = recipient.empty() ? std::wstring(Tx(TextId::MailRecipientMapi)) : recipient;

    const auto ui = reinterpret_cast<ULONG_PTR>(owner);
    LHANDLE session = 0;
    // No download of new mail; the mail program's logon dialog is allowed.
    if (logon && logon(ui, nullptr, nullptr, MAPI_LOGON_UI, 0, &session) != SUCCESS_SUCCESS) session = 0;

    if (send) {
        MapiRecipDescW to{};
        to.ulRecipClass = MAPI_TO;
        to.lpszName = name.data();
        MapiFileDescW file{};
        file.nPosition = kNoPosition;
        file.lpszPathName = path.data();
        MapiMessageW message{};
        message.lpszSubject = subjectText.data();
        message.lpszNoteText = noteText.data();
        message.nRecipCount = 1;
        message.lpRecips = &to;
        message.nFileCount = path.empty() ? 0 : 1;
        message.lpFiles = path.empty() ? nullptr : &file;
        send(session, ui, &message, MAPI_DIALOG | MAPI_LOGON_UI, 0);
    }

    if (logoff && session) logoff(session, ui, 0, 0);
}

}  // namespace velkaro
