// The fixed-length text fields of the notification-area record.
#include <gtest/gtest.h>

#include <string>

#include "shell/tray_text.h"

namespace velkaro {
namespace {

// The cases cover empty text, a short text padded with blanks after its zero, a text that just
// fills seven units, and texts one or many units too long, which are cut to seven units plus the
// zero.
TEST(FillFixedText, TerminatesPadsAndCuts) {
    const struct {
        const wchar_t* text;
        std::wstring field;  // all 8 units
    } cases[] = {
        {L"", std::wstring(1, L'\0') + L"       "},
        {L"abc", std::wstring(L"abc") + L'\0' + L"    "},
        {L"abcdefg", std::wstring(L"abcdefg") + L'\0'},
        {L"abcdefgh", std::wstring(L"abcdefg") + L'\0'},
        {L"C:\\Bilder\\Aufnahme 1.jpg", std::wstring(L"C:\\Bild") + L'\0'},
    };
    for (const auto& c : cases) {
        wchar_t field[8];
        // Every unit starts as 'x', so any unit the function leaves unwritten shows up in the
        // comparison.
        std::fill(std::begin(field), std::end(field), L'x');
        FillFixedText(field, std::wstring_view(c.text));
        EXPECT_EQ(std::wstring(field, 8), c.field) << "text of length " << std::wstring(c.text).size();
    }
}

TEST(FillFixedText, NeverKeepsHalfASurrogatePair) {
    const std::u16string_view face = u"ab\U0001F600";  // a, b, high and low surrogate
    char16_t cut[4];
    // Four units leave room for three before the zero, and the third would be the high surrogate
    // alone, so both halves are dropped and the last unit becomes a blank; five units take the
    // whole pair and the zero.
    FillFixedText(cut, face);
    EXPECT_EQ(std::u16string(cut, 4), std::u16string(u"ab") + u'\0' + u' ');

    char16_t fits[5];
    FillFixedText(fits, face);
    EXPECT_EQ(std::u16string(fits, 5), std::u16string(face) + u'\0');
}

}  // namespace
}  // namespace velkaro
