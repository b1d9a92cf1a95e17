// The dialog "Größe ändern" read: whole numbers of at least 1, percent of the picture's size,
// the canvas's limit, and the side that keeps the aspect ratio.
#include <gtest/gtest.h>

#include "editor/resize_input.h"
#include "text/text.h"

namespace velkaro::editor {
namespace {

TEST(ResizeInput, WhatIsTypedAsANewSize) {
    struct Case {
        const wchar_t *width, *height;
        SizeUnit unit;
        std::optional<NewSize> want;
        const wchar_t* message;
    } cases[] = {
        {L"320", L"240", SizeUnit::Pixels, NewSize{320, 240}, L""},
        {L" 1 ", L"1", SizeUnit::Pixels, NewSize{1, 1}, L""},
        {L"32767", L"1024", SizeUnit::Pixels, NewSize{32767, 1024}, L""},
        // Percent of 640 x 480, rounded: 33 % of 640 is 211.2, of 480 158.4.
        {L"50", L"50", SizeUnit::Percent, NewSize{320, 240}, L""},
        {L"33", L"33", SizeUnit::Percent, NewSize{211, 158}, L""},
        {L"200", L"100", SizeUnit::Percent, NewSize{1280, 480}, L""},
        {L"0", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"-5", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"abc", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"12.5", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"320", L"  ", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"9999999999", L"240", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeNotANumber)},
        // Percent too is a whole number of at least 1.
        {L"1", L"0", SizeUnit::Percent, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"100", L"0", SizeUnit::Percent, std::nullopt, Tx(TextId::SizeNotANumber)},
        {L"32768", L"10", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeTooLarge)},
        {L"10000", L"10000", SizeUnit::Pixels, std::nullopt, Tx(TextId::SizeTooLarge)},
        {L"5200", L"100", SizeUnit::Percent, std::nullopt, Tx(TextId::SizeTooLarge)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height);
        const ResizeCheck check = CheckNewSize(c.width, c.height, c.unit, 640, 480);
        EXPECT_EQ(check.size, c.want);
        EXPECT_STREQ(check.message, c.message);
    }
    // A side that rounds to no pixel at all.
    EXPECT_STREQ(CheckNewSize(L"1", L"1", SizeUnit::Percent, 40, 30).message, Tx(TextId::SizeTooSmall));
}

TEST(ResizeInput, TheOtherSideKeepsTheAspectRatio) {
    EXPECT_EQ(KeptSide(L"320", SizeUnit::Pixels, 640, 480), 240);
    EXPECT_EQ(KeptSide(L"100", SizeUnit::Pixels, 640, 481), 75);   // 75.16
    EXPECT_EQ(KeptSide(L"1", SizeUnit::Pixels, 640, 48), 1);       // at least one pixel
    EXPECT_EQ(KeptSide(L"50", SizeUnit::Percent, 640, 480), 50);
    EXPECT_EQ(KeptSide(L"", SizeUnit::Pixels, 640, 480), std::nullopt);
    EXPECT_EQ(KeptSide(L"0", SizeUnit::Pixels, 640, 480), std::nullopt);
    EXPECT_EQ(KeptSide(L"x1", SizeUnit::Percent, 640, 480), std::nullopt);
}

}  // namespace
}  // namespace velkaro::editor
