// Rules of the automatic file name. The date suffix is built from the clock's fields, not
// from the system's date format, so names keep their sortable form under every locale.
#include "output/naming.h"
#include "text/text.h"

#include <cstdio>
#include <cwchar>
#include <cwctype>

namespace velkaro {

std::wstring GetNullen(long zahl, int nullen) {
    if (nullen < 1 || nullen > 10) return std::to_wstring(zahl);
    // Pad the magnitude; a sign stays in front of the zeros.
    const long long value = zahl;
    const std::wstring digits = std::to_wstring(value < 0 ? -value : value);
    std::wstring result = value < 0 ? L"-" : L"";
    if (digits.size() < static_cast<size_t>(nullen)) result.append(nullen - digits.size(), L'0');
    return result + digits;
}

std::wstring GetDateSuffix(const ClockTime& t) {
    wchar_t text[64];
    std::swprintf(text, sizeof text / sizeof *text, L"%04d_%02d_%02d_%02d_%02d_%02d", t.year, t.month, t.day,
                  t.hour, t.minute, t.second);
    return text;
}

FileNameResult NextFileName(const NamingOptions& options, long& fileNumber, const ClockTime& now) {
    FileNameResult result;
    result.name = options.FileBaseName;
    if (options.UseNumbering) {
        // The counter advances even when the date form wins below, so a full counter stops
        // every automatic save until the user gives a new start value.
        if (fileNumber >= kMaxFileNumber) {
            result.name.clear();
            result.error = TxFill(TextId::NamingCounterFull, {std::to_wstring(kMaxFileNumber)});
            return result;
        }
        result.name += GetNullen(fileNumber, options.NumberZeros);
        ++fileNumber;
    }
    if (options.AddDate) result.name = options.FileBaseName + GetDateSuffix(now);
    return result;
}

bool IsPlainFileName(const std::wstring& name) {
    if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
    for (wchar_t c : name)
        if (c < 32 || std::wcschr(L"\\/:*?\"<>|", c)) return false;
    // Device names are reserved with any extension: "NUL.jpg" is the device too.
    std::wstring stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.pop_back();
    for (wchar_t& c : stem) c = static_cast<wchar_t>(std::towupper(c));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL"})
        if (stem == device) return false;
    if (stem.size() == 4 && (stem.starts_with(L"COM") || stem.starts_with(L"LPT")) && stem[3] >= L'1' && stem[3] <= L'9')
        return false;
    return true;
}

std::wstring FolderWithSeparator(const std::wstring& folder) {
    if (!folder.empty() && folder.back() == L'\\') return folder;
    return folder + L'\\';
}

}  // namespace velkaro
