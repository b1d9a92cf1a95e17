// Stored texts to numbers: what converts, what falls back to the key's default.
#include <gtest/gtest.h>

#include "base/convert.h"

namespace velkaro {
namespace {

// Decimals round to the nearest integer with a half going to the even one (2.5 to 2, 3.5 to 4),
// and a comma counts as the decimal mark. Values past the int16 range, trailing letters, blanks
// only, or a lone sign or point give nothing.
TEST(Convert, Int16Table) {
    struct Case {
        const wchar_t* text;
        std::optional<int16_t> want;
    } cases[] = {
        {L"1", 1},           {L" 42 ", 42},       {L"-7", -7},          {L"+3", 3},
        {L"2.5", 2},         {L"3.5", 4},         {L"1,5", 2},          {L"32767", 32767},
        {L"32768", {}},      {L"-32769", {}},     {L"99999999999", {}}, {L"abc", {}},
        {L"", {}},           {L"  ", {}},         {L"12abc", {}},       {L".", {}},
        {L"-", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ToInt16(c.text), c.want) << std::wstring(c.text).size();
}

TEST(Convert, Int32RangeAndSingle) {
    EXPECT_EQ(ToInt32(L"2147483647"), 2147483647);
    EXPECT_EQ(ToInt32(L"2147483648"), std::nullopt);
    // The minimum is written as -2147483647 - 1 because the literal 2147483648 does not fit an
    // int.
    EXPECT_EQ(ToInt32(L"-2147483648"), -2147483647 - 1);
    EXPECT_EQ(ToSingle(L"7200"), 7200.0f);
    EXPECT_EQ(ToSingle(L"-15.5"), -15.5f);
    EXPECT_EQ(ToSingle(L"abc"), std::nullopt);
    EXPECT_EQ(ToSingle(L"1e400"), std::nullopt);
}

// SingleToText must write enough digits for ToSingle to read back the identical float, and whole
// values come out without a decimal point.
TEST(Convert, SingleTextRoundTrips) {
    for (float v : {0.0f, 7200.0f, 14400.0f, -300.0f, 123.5f, 28800.0f}) {
        auto back = ToSingle(SingleToText(v));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, v);
    }
    EXPECT_EQ(SingleToText(7200.0f), L"7200");
}

}  // namespace
}  // namespace velkaro
