// Reading the dialog "Größe ändern": a whole number per side, converted from percent where
// chosen, and held to the canvas's limit before anything is changed.
#include "editor/resize_input.h"

#include <cmath>
#include <cstdint>
#include <cwctype>

#include "image/picture_header.h"
#include "text/text.h"

namespace velkaro::editor {

namespace {

// A whole number of at most nine digits, blanks around it allowed; nothing else.
std::optional<long> WholeNumber(const std::wstring& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && std::iswspace(text[begin])) ++begin;
    while (end > begin && std::iswspace(text[end - 1])) --end;
    if (begin == end || end - begin > 9) return std::nullopt;
    long value = 0;
    for (size_t i = begin; i < end; ++i) {
        if (text[i] < L'0' || text[i] > L'9') return std::nullopt;
        value = value * 10 + (text[i] - L'0');
    }
    return value;
}

long FromPercent(long percent, int old) { return std::lround(static_cast<double>(old) * percent / 100.0); }

}  // namespace

ResizeCheck CheckNewSize(const std::wstring& width, const std::wstring& height, SizeUnit unit, int oldWidth,
                         int oldHeight) {
    const std::optional<long> w = WholeNumber(width), h = WholeNumber(height);
    if (!w || !h || *w < 1 || *h < 1) return {.message = Tx(TextId::SizeNotANumber)};
    const long pw = unit == SizeUnit::Percent ? FromPercent(*w, oldWidth) : *w;
    const long ph = unit == SizeUnit::Percent ? FromPercent(*h, oldHeight) : *h;
    if (pw < 1 || ph < 1) return {.message = Tx(TextId::SizeTooSmall)};
    if (!FitsCanvas(static_cast<uint64_t>(pw), static_cast<uint64_t>(ph))) return {.message = Tx(TextId::SizeTooLarge)};
    return {.size = NewSize{static_cast<int>(pw), static_cast<int>(ph)}};
}

std::optional<long> KeptSide(const std::wstring& changed, SizeUnit unit, int changedOld, int otherOld) {
    const std::optional<long> value = WholeNumber(changed);
    if (!value || *value < 1 || changedOld < 1) return std::nullopt;
    if (unit == SizeUnit::Percent) return *value;
    return std::max(1L, std::lround(static_cast<double>(*value) * otherOld / changedOld));
}

}  // namespace velkaro::editor
