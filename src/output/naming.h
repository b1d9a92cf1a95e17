// Automatic file names: base name, optional counter or date suffix.
// Portable: the clock and the counter come from the caller.
#pragma once

#include <string>

namespace velkaro {

// A local date and time, broken into the fields the date suffix is made of.
struct ClockTime {
    int year = 0, month = 0, day = 0;
    int hour = 0, minute = 0, second = 0;
};

// The options that shape an automatic name (application state names).
struct NamingOptions {
    std::wstring FileBaseName;
    bool UseNumbering = false;
    int NumberZeros = 0;  // 0 or out of 1..10: the plain number
    bool AddDate = false;
};

// One automatic name, or why none could be made. `error` is a German text for the user;
// when it is set, `name` is empty and the counter has not moved.
struct FileNameResult {
    std::wstring name;
    std::wstring error;
    bool ok() const { return error.empty(); }
};

// The largest counter value; a counter there cannot be advanced.
inline constexpr long kMaxFileNumber = 2147483647L;

// `zahl` in decimal, zero-padded on the left to `nullen` digits (never cut); with `nullen`
// outside 1..10 the plain number.
std::wstring GetNullen(long zahl, int nullen);

// year_month_day_hour_minute_second, e.g. 2016_03_09_14_05_33.
std::wstring GetDateSuffix(const ClockTime& now);

// The name part of the next automatic file name. Advances `fileNumber` when numbering is on;
// with numbering on and the counter at kMaxFileNumber it fails and leaves the counter alone.
FileNameResult NextFileName(const NamingOptions& options, long& fileNumber, const ClockTime& now);

// True when `name` can stand as one file name in a folder, as the system's naming rules allow:
// not empty, none of \ / : * ? " < > | and no control character, not "." or "..", not ending
// in a dot or a blank, and no device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, also with an
// extension). A name that fails could name another folder or a device.
bool IsPlainFileName(const std::wstring& name);

// `folder` followed by "\" unless it already ends with one.
std::wstring FolderWithSeparator(const std::wstring& folder);

}  // namespace velkaro
