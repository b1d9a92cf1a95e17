// The fixed-length text fields of the notification-area record: the text, a terminating
// zero, and blanks up to the field's length. A text longer than the field minus one is cut;
// a UTF-16 cut never leaves half a surrogate pair behind.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace velkaro {

template <typename Char, std::size_t N>
void FillFixedText(Char (&field)[N], std::basic_string_view<Char> text) {
    static_assert(N >= 1);
    std::size_t n = std::min(text.size(), N - 1);
    if constexpr (sizeof(Char) == 2) {
        const auto unit = static_cast<unsigned>(n ? text[n - 1] : 0);
        if (n < text.size() && unit >= 0xD800 && unit <= 0xDBFF) --n;  // high surrogate without its partner
    }
    std::copy_n(text.data(), n, field);
    field[n] = Char(0);
    std::fill(field + n + 1, field + N, Char(' '));
}

}  // namespace velkaro
