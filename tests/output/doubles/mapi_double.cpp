// A Simple MAPI provider that stands in for the user's mail program in tests. The system's
// mapi32 hands MAPILogon, MAPISendMail(W) and MAPILogoff to the DLL registered for the default
// mail client; this one logs what it receives (see double_log.h) and reports success.
#include <windows.h>

#include <string>

#include "doubles/double_log.h"

namespace {

// Value handed out by MAPILogon as the session handle; the send and logoff entries log the session
// they receive in hex, so the test can compare it with this value.
constexpr ULONG_PTR kSession = 0x5EED;

// Converts an ANSI string in the process code page to UTF-8 through a wide step, so both entry
// widths log the same text; null logs as "<null>". The first call counts the terminator, so "ab"
// gives n = 3 and a two-character buffer; n of 0 or 1 (failure or empty string) leaves the result
// empty.
std::string Text(const char* s) {
    if (!s) return "<null>";
    const int n = ::MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    std::wstring wide(n > 0 ? n - 1 : 0, L'\0');
    if (n > 1) ::MultiByteToWideChar(CP_ACP, 0, s, -1, wide.data(), n);
    return doubles::Utf8(wide);
}
std::string Text(const wchar_t* s) { return s ? doubles::Utf8(s) : "<null>"; }

// Formats a 32-bit value as lowercase hex with a 0x prefix, e.g. 8 logs as "0x8".
std::string Hex(ULONG v) {
    char b[16];
    snprintf(b, sizeof b, "0x%lx", v);
    return b;
}

// The Simple MAPI records in both character widths.
template <typename Char>
struct FileDesc { ULONG ulReserved, flFlags, nPosition; Char* lpszPathName; Char* lpszFileName; void* lpFileType; };
template <typename Char>
struct RecipDesc { ULONG ulReserved, ulRecipClass; Char* lpszName; Char* lpszAddress; ULONG ulEIDSize; void* lpEntryID; };
template <typename Char>
struct Message {
    ULONG ulReserved;
    Char *lpszSubject, *lpszNoteText, *lpszMessageType, *lpszDateReceived, *lpszConversationID;
    ULONG flFlags;
    RecipDesc<Char>* lpOriginator;
    ULONG nRecipCount;
    RecipDesc<Char>* lpRecips;
    ULONG nFileCount;
    FileDesc<Char>* lpFiles;
};

// Shared body of both send entries: logs the entry, session and flags, then subject, note, one
// line per recipient and one per attachment, and returns 0 for success; a null message gets only
// the header line and returns 2.
template <typename Char>
ULONG LogSend(const char* entry, ULONG_PTR session, Message<Char>* message, ULONG flags) {
    doubles::Log(std::string(entry) + " session=" + Hex(static_cast<ULONG>(session)) + " flags=" + Hex(flags));
    if (!message) return 2;  // MAPI_E_FAILURE
    doubles::Log("  subject: " + Text(message->lpszSubject));
    doubles::Log("  note: " + Text(message->lpszNoteText));
    // Walks nRecipCount entries of lpRecips, so the count must match the array the caller passed;
    // the file loop below does the same with nFileCount.
    for (ULONG i = 0; i < message->nRecipCount; ++i) {
        const auto& r = message->lpRecips[i];
        doubles::Log("  recipient class " + std::to_string(r.ulRecipClass) + ": name " + Text(r.lpszName) +
                     ", address " + Text(r.lpszAddress));
    }
    for (ULONG i = 0; i < message->nFileCount; ++i) {
        const auto& f = message->lpFiles[i];
        doubles::Log("  file: " + Text(f.lpszPathName) + ", name " + Text(f.lpszFileName) + ", position " +
                     Hex(f.nPosition));
    }
    return 0;
}

}  // namespace

extern "C" {

// Logs whether a window handle was given, plus profile, password and flags, then returns the fixed
// session value when the caller supplied somewhere to put it.
__declspec(dllexport) ULONG WINAPI MAPILogon(ULONG_PTR ui, char* profile, char* password, ULONG flags, ULONG,
                                             ULONG_PTR* session) {
    doubles::Log("MAPILogon ui=" + std::string(ui ? "window" : "none") + " profile=" + Text(profile) +
                 " password=" + Text(password) + " flags=" + Hex(flags));
    if (session) *session = kSession;
    return 0;
}

// Only logs; the session is not checked against the one MAPILogon handed out.
__declspec(dllexport) ULONG WINAPI MAPILogoff(ULONG_PTR session, ULONG_PTR, ULONG flags, ULONG) {
    doubles::Log("MAPILogoff session=" + Hex(static_cast<ULONG>(session)) + " flags=" + Hex(flags));
    return 0;
}

// ANSI entry: reads the message as char records.
__declspec(dllexport) ULONG WINAPI MAPISendMail(ULONG_PTR session, ULONG_PTR, Message<char>* message, ULONG flags,
                                                ULONG) {
    return LogSend("MAPISendMail", session, message, flags);
}

// Wide entry: the same logging with wchar_t records, so its log lines differ from the ANSI entry
// only in the entry name.
__declspec(dllexport) ULONG WINAPI MAPISendMailW(ULONG_PTR session, ULONG_PTR, Message<wchar_t>* message,
                                                 ULONG flags, ULONG) {
    return LogSend("MAPISendMailW", session, message, flags);
}

}  // extern "C"
