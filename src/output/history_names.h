// The capture history's file names: "Velkaro_2026-12-13_14-03-12.png" for a capture of that
// second ("_2", "_3", ... for further captures of the same second), their order, the captions
// the menu shows for them, and which files the limit removes. Files of any other name are not
// the program's own: they are never listed and never deleted.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkaro {

struct HistoryTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    auto operator<=>(const HistoryTime&) const = default;
};

struct HistoryName {
    HistoryTime time;
    int sequence = 1;  // 1: no suffix
    auto operator<=>(const HistoryName&) const = default;
};

std::wstring HistoryFileName(const HistoryName& name);
// The time and sequence of one of the program's own names; nothing for any other name.
std::optional<HistoryName> ParseHistoryFileName(std::wstring_view fileName);
// "14:03:12 – 1920 × 1080"
std::wstring HistoryMenuCaption(const HistoryTime& time, int width, int height);
// The program's own names among `fileNames`, newest first.
std::vector<std::wstring> HistoryNewestFirst(const std::vector<std::wstring>& fileNames);
// The program's own names that a limit of `keep` files removes: the oldest beyond the newest
// `keep`.
std::vector<std::wstring> HistoryBeyondLimit(const std::vector<std::wstring>& fileNames, int keep);

}  // namespace velkaro
