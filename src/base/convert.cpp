// Conversions between stored texts and numbers.
#include "base/convert.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace velkaro {

namespace {

// Trims spaces and tabs, then takes an optional sign, digits and an optional fraction after '.' or
// ','. `digits` counts both parts, so ".5" and "5." are accepted while "." or "-" alone is not.
// Any character left over fails the conversion, so "1e3" gives nothing.
std::optional<double> ToNumber(const std::wstring& text) {
    size_t i = 0, n = text.size();
    while (i < n && (text[i] == L' ' || text[i] == L'\t')) ++i;
    while (n > i && (text[n - 1] == L' ' || text[n - 1] == L'\t')) --n;
    if (i == n) return std::nullopt;
    bool negative = false;
    if (text[i] == L'+' || text[i] == L'-') negative = text[i++] == L'-';
    double value = 0;
    int digits = 0;
    for (; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits) value = value * 10 + (text[i] - L'0');
    if (i < n && (text[i] == L'.' || text[i] == L',')) {
        double scale = 0.1;
        for (++i; i < n && text[i] >= L'0' && text[i] <= L'9'; ++i, ++digits, scale /= 10) value += (text[i] - L'0') * scale;
    }
    // isfinite rejects a digit string long enough to push the double to infinity.
    if (i != n || digits == 0 || !std::isfinite(value)) return std::nullopt;
    return negative ? -value : value;
}

template <typename T>
std::optional<T> ToInteger(const std::wstring& text) {
    auto v = ToNumber(text);
    if (!v) return std::nullopt;
    // Example: "2,5" becomes 2.5 and rounds to 2, while "3.5" rounds to 4.
    double r = std::nearbyint(*v);  // halves to even in the default rounding mode
    // The range is checked in double before the cast, so "40000" gives nothing for int16 rather
    // than a wrapped value.
    if (r < std::numeric_limits<T>::min() || r > std::numeric_limits<T>::max()) return std::nullopt;
    return static_cast<T>(r);
}

}  // namespace

std::optional<int16_t> ToInt16(const std::wstring& text) { return ToInteger<int16_t>(text); }
std::optional<int32_t> ToInt32(const std::wstring& text) { return ToInteger<int32_t>(text); }

std::optional<float> ToSingle(const std::wstring& text) {
    auto v = ToNumber(text);
    // Values beyond float's largest finite value are rejected instead of becoming infinity after
    // the cast.
    if (!v || std::fabs(*v) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*v);
}

std::wstring SingleToText(float value) {
    // Seven significant digits, as a single-precision number is written.
    char buf[32];
    // %.7g drops trailing zeros: 7200.5f gives "7200.5" and 7200 gives "7200". Values of 1e7 and
    // above switch to exponent form, so 1e8 gives "1e+08".
    std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
    return std::wstring(buf, buf + std::char_traits<char>::length(buf));
}

}  // namespace velkaro
