// The text of an exception as the user is told it: every byte of what() is the character of its
// own value, so a library's non-ASCII byte is one Latin-1 letter, never a character far above it.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "win/failure.h"

namespace velkaro {
namespace {

TEST(ExceptionText, EachByteIsTheCharacterOfItsValue) {
    const struct {
        const char* what;
        std::wstring text;
    } cases[] = {
        {"", L""},
        {"bad allocation", L"bad allocation"},
        {"Gr\xF6\xDF" "e", L"Gr\u00F6\u00DF" L"e"},
        {"\x7F\x80\xFF", L"\u007F\u0080\u00FF"},
    };
    for (const auto& c : cases) EXPECT_EQ(ExceptionText(std::runtime_error(c.what)), c.text) << c.what;
}

}  // namespace
}  // namespace velkaro
