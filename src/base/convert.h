// Text-to-number conversions of stored settings. A text that does not convert, or whose
// value does not fit the type, yields std::nullopt; callers fall back to the key's default.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velkaro {

// Accepts optional blanks, a sign, digits and an optional decimal fraction (point or comma);
// fractions round to the nearest integer, halves to even.
std::optional<int16_t> ToInt16(const std::wstring& text);
std::optional<int32_t> ToInt32(const std::wstring& text);
std::optional<float> ToSingle(const std::wstring& text);

// The text of a single-precision number as the forms run-time writes it: shortest form,
// no trailing zeros, "." as the decimal separator ("7200", "7200.5").
std::wstring SingleToText(float value);

}  // namespace velkaro
