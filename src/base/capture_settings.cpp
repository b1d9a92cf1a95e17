// Parsing of the delay, last-region and history settings. Plain functions over text, tested
// natively with a table of hostile values.
#include "base/capture_settings.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "text/text.h"

namespace velkaro {

namespace {

// Only the space character is trimmed. A tab stays in place and then fails the digit check in
// WholeNumber.
std::wstring_view Trimmed(std::wstring_view text) {
    while (!text.empty() && text.front() == L' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == L' ') text.remove_suffix(1);
    return text;
}

// A whole number with an optional sign, within the range of a 32-bit int.
std::optional<long long> WholeNumber(std::wstring_view text) {
    // At most one leading sign is taken. A second sign, a decimal point or an inner blank fails in
    // the digit loop, so "1 2" and "+-3" both give nothing.
    text = Trimmed(text);
    bool negative = false;
    if (!text.empty() && (text.front() == L'-' || text.front() == L'+')) {
        negative = text.front() == L'-';
        text.remove_prefix(1);
    }
    // At most ten digits are allowed before the loop, so value never exceeds 9,999,999,999 and
    // cannot overflow long long. "2147483648" passes this check and is then rejected by the range
    // check, while "-2147483648" passes as INT32_MIN.
    if (text.empty() || text.size() > 10) return std::nullopt;
    long long value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (negative) value = -value;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return value;
}

}  // namespace

// Only values listed in kDelayChoices survive. " +5 " gives 5, while "7" parses as a number but is
// not a choice and gives 0.
int ParseDelaySeconds(std::wstring_view text) {
    const std::optional<long long> value = WholeNumber(text);
    if (!value) return 0;
    return std::ranges::find(kDelayChoices, *value) != std::end(kDelayChoices) ? static_cast<int>(*value) : 0;
}

// Zero and negative values both give the no-delay caption.
std::wstring DelayCaption(int seconds) {
    return seconds <= 0 ? Tx(TextId::DelayNone) : TxFill(TextId::DelaySeconds, {std::to_wstring(seconds)});
}

std::wstring CountdownTip(int secondsLeft) { return TxFill(TextId::CountdownTip, {std::to_wstring(secondsLeft)}); }

// Reads four comma-separated numbers and advances `text` past each comma.
std::optional<ScreenRegion> ParseRegion(std::wstring_view text) {
    long long v[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(L',');
        // The first three numbers must be followed by a comma and the fourth must not. "1,2,3"
        // fails at the third number because no comma follows it. "1,2,3,4,5" fails at the fourth
        // number because a comma still follows it.
        if ((i < 3) == (comma == std::wstring_view::npos)) return std::nullopt;
        const std::optional<long long> n = WholeNumber(text.substr(0, comma));
        if (!n) return std::nullopt;
        v[i] = *n;
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
    }
    // x and y may be negative, as on monitors left of or above the primary one. Only width and
    // height must be positive.
    if (v[2] <= 0 || v[3] <= 0) return std::nullopt;
    return ScreenRegion{v[0], v[1], v[2], v[3]};
}

std::wstring RegionText(const ScreenRegion& r) {
    return std::to_wstring(r.x) + L"," + std::to_wstring(r.y) + L"," + std::to_wstring(r.width) + L"," +
           std::to_wstring(r.height);
}

// Sums the area of the region's overlap with each monitor and compares that sum with the region's
// area. Example: region 0,0,100,100 with monitors 0,0,50,100 and 50,0,50,100 covers 5000+5000 =
// 10000 = 100*100, so it is on screen. With only the first monitor it covers 5000 and is not. An
// empty monitor list covers 0.
bool RegionOnScreen(const ScreenRegion& region, std::span<const ScreenRegion> monitors) {
    if (region.width <= 0 || region.height <= 0) return false;
    // The monitors do not overlap: the region is covered when its parts on them add up to it.
    long long covered = 0;
    for (const ScreenRegion& m : monitors) {
        const long long left = std::max(region.x, m.x), right = std::min(region.x + region.width, m.x + m.width);
        const long long top = std::max(region.y, m.y), bottom = std::min(region.y + region.height, m.y + m.height);
        if (right > left && bottom > top) covered += (right - left) * (bottom - top);
    }
    return covered == region.width * region.height;
}

// "0", "-3", and text that is not a whole number all give kHistoryDefaultMax (100).
int ParseHistoryMax(std::wstring_view text) {
    const std::optional<long long> value = WholeNumber(text);
    return value && *value >= 1 ? static_cast<int>(*value) : kHistoryDefaultMax;
}

}  // namespace velkaro
