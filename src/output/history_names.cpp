// The history's names as plain functions over text, tested natively.
#include "output/history_names.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace velkaro {

namespace {
constexpr std::wstring_view kPrefix = L"Velkaro_";
constexpr std::wstring_view kExtension = L".png";

// `count` digits at `at`, or nothing.
std::optional<int> Digits(std::wstring_view text, size_t at, size_t count) {
    // Checked before any character is read, so a name too short for the field gives nothing
    // instead of reading past its end; at most five digits are ever asked for, which keeps `value`
    // well inside an int.
    if (at + count > text.size()) return std::nullopt;
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return value;
}

// Only ranges are checked: the year is not, any month accepts a day up to 31, and a second of 60
// passes.
bool Valid(const HistoryTime& t) {
    return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 && t.hour <= 23 && t.minute <= 59 &&
           t.second <= 60;
}
}  // namespace

std::wstring HistoryFileName(const HistoryName& n) {
    wchar_t text[64];
    std::swprintf(text, 64, L"Velkaro_%04d-%02d-%02d_%02d-%02d-%02d", n.time.year, n.time.month, n.time.day, n.time.hour,
                  n.time.minute, n.time.second);
    std::wstring name = text;
    // Sequence 1 gets no suffix, so ParseHistoryFileName reads the name back to the same value;
    // sequence 3 gives "Velkaro_2026-12-13_14-03-12_3.png".
    if (n.sequence > 1) name += L"_" + std::to_wstring(n.sequence);
    return name + std::wstring(kExtension);
}

std::optional<HistoryName> ParseHistoryFileName(std::wstring_view name) {
    // Velkaro_YYYY-MM-DD_hh-mm-ss[_n].png
    constexpr size_t kStamp = 19;
    if (!name.starts_with(kPrefix) || !name.ends_with(kExtension)) return std::nullopt;
    // After both strips, "Velkaro_2026-12-13_14-03-12_2.png" is left as "2026-12-13_14-03-12_2":
    // 19 characters of stamp, then "_2".
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kExtension.size());
    if (name.size() < kStamp) return std::nullopt;
    // Dashes inside the date and the time, and the underscore between them, checked before any
    // digits are read.
    for (size_t at : {4u, 7u, 13u, 16u})
        if (name[at] != L'-') return std::nullopt;
    if (name[10] != L'_') return std::nullopt;
    const auto year = Digits(name, 0, 4), month = Digits(name, 5, 2), day = Digits(name, 8, 2);
    const auto hour = Digits(name, 11, 2), minute = Digits(name, 14, 2), second = Digits(name, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    HistoryName parsed{{*year, *month, *day, *hour, *minute, *second}, 1};
    if (!Valid(parsed.time)) return std::nullopt;
    if (name.size() > kStamp) {
        // "_n" with n from 2 on, without leading zeros: one name for each number.
        const std::wstring_view suffix = name.substr(kStamp);
        // At most five digits after the underscore, and none may start with 0, so "_02" cannot
        // stand for the same capture as "_2".
        if (suffix.size() < 2 || suffix.size() > 6 || suffix[0] != L'_' || suffix[1] == L'0') return std::nullopt;
        const auto n = Digits(suffix, 1, suffix.size() - 1);
        // "_1" is refused because sequence 1 is written without a suffix.
        if (!n || *n < 2) return std::nullopt;
        parsed.sequence = *n;
    }
    return parsed;
}

std::wstring HistoryMenuCaption(const HistoryTime& t, int width, int height) {
    wchar_t text[64];
    std::swprintf(text, 64, L"%02d:%02d:%02d \u2013 %d \u00D7 %d", t.hour, t.minute, t.second, width, height);
    return text;
}

std::vector<std::wstring> HistoryNewestFirst(const std::vector<std::wstring>& fileNames) {
    std::vector<std::pair<HistoryName, std::wstring>> own;
    for (const std::wstring& f : fileNames)
        if (const std::optional<HistoryName> n = ParseHistoryFileName(f)) own.emplace_back(*n, f);
    // The defaulted comparison orders by year down to second, then by sequence, so within one
    // second "_3" comes before "_2", and "_2" before the name with no suffix.
    std::ranges::sort(own, [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::wstring> names;
    for (auto& [n, f] : own) names.push_back(std::move(f));
    return names;
}

std::vector<std::wstring> HistoryBeyondLimit(const std::vector<std::wstring>& fileNames, int keep) {
    std::vector<std::wstring> names = HistoryNewestFirst(fileNames);
    // A negative limit counts as 0, so every own name is returned; with keep 2 and five own names,
    // the three oldest come back.
    if (keep < 0) keep = 0;
    if (names.size() <= static_cast<size_t>(keep)) return {};
    return {names.begin() + keep, names.end()};
}

}  // namespace velkaro
