// Caption parsing, look selection, picture sizes and colour arithmetic of the image button.
#include <gtest/gtest.h>

#include "controls/button_model.h"

namespace {

using namespace velkaro::button;

TEST(ButtonCaption, AccessKeyAndShownText) {
    struct Case {
        const wchar_t* caption;
        const wchar_t* text;
        wchar_t key;
        size_t keyIndex;
        // The caption rebuilt from the parsed result: literal ampersands doubled and a single "&"
        // only before the key that won. That is why "&Eins &Zwei" becomes "Eins &Zwei" and "Ende&"
        // loses its "&".
        const wchar_t* prefixed;
    } cases[] = {
        {L"Speichern", L"Speichern", 0, 0, L"Speichern"},
        {L"&Speichern", L"Speichern", L'S', 0, L"&Speichern"},
        {L"Ab&brechen", L"Abbrechen", L'b', 2, L"Ab&brechen"},
        {L"Drag && Drop", L"Drag & Drop", 0, 0, L"Drag && Drop"},
        {L"&&Save", L"&Save", 0, 0, L"&&Save"},
        {L"&&&Save", L"&Save", L'S', 1, L"&&&Save"},          // literal, then the key
        {L"&Eins &Zwei", L"Eins Zwei", L'Z', 5, L"Eins &Zwei"},  // the last single & wins
        {L"Ende&", L"Ende", 0, 0, L"Ende"},                     // trailing & marks nothing
        {L"A && &B && C", L"A & B & C", L'B', 4, L"A && &B && C"},
        {L"", L"", 0, 0, L""},
    };
    for (const Case& c : cases) {
        const Caption p = ParseCaption(c.caption);
        // Names the caption in every failure message of this iteration.
        SCOPED_TRACE(testing::Message() << "caption " << testing::PrintToString(std::wstring(c.caption)));
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(p.accessKey, c.key);
        // keyIndex is checked only when there is a key. It counts in the shown text, so in "A & B
        // & C" the B is at index 4.
        if (c.key) {
            EXPECT_EQ(p.keyIndex, c.keyIndex);
        }
        EXPECT_EQ(p.prefixed, c.prefixed);
    }
}

// Matching ignores case for letters outside ASCII too. "ß" does not equal "S", and a zero key
// never matches anything.
TEST(ButtonCaption, AccessKeyMatchIgnoresCase) {
    EXPECT_TRUE(MatchesAccessKey(L'S', L's'));
    EXPECT_TRUE(MatchesAccessKey(L'ä', L'Ä'));
    EXPECT_TRUE(MatchesAccessKey(L'Ü', L'ü'));
    EXPECT_FALSE(MatchesAccessKey(L'ß', L'S'));
    EXPECT_FALSE(MatchesAccessKey(L'S', L'd'));
    EXPECT_FALSE(MatchesAccessKey(0, 0));
}

// Disabled overrides every other flag. A press beats the hot look even when the pointer is
// outside. Checked looks and the pressed look all use the Down picture.
TEST(ButtonLook, FromFlags) {
    struct Case {
        Flags flags;
        Look look;
        PictureSlot slot;
    } cases[] = {
        {{.enabled = true}, Look::Normal, PictureSlot::Normal},
        {{.enabled = true, .inside = true}, Look::Hot, PictureSlot::Hot},
        {{.enabled = true, .inside = true, .pressed = true}, Look::Pressed, PictureSlot::Down},
        // a press dragged outside stays pressed while the button is held
        {{.enabled = true, .inside = false, .pressed = true}, Look::Pressed, PictureSlot::Down},
        {{.enabled = true, .checked = true}, Look::Checked, PictureSlot::Down},
        {{.enabled = true, .inside = true, .checked = true}, Look::CheckedHot, PictureSlot::Down},
        {{.enabled = false, .inside = true, .pressed = true, .checked = true}, Look::Disabled, PictureSlot::Normal},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LookFor(c.flags), c.look);
        EXPECT_EQ(SlotFor(c.look), c.slot);
    }
}

// Size class 1 gives 16 and class 4 gives 48. The custom size needs both sides non-zero. An
// unknown class such as 17 falls back to the picture's own size.
TEST(ButtonPicture, DrawSizeByClass) {
    const Size pic{20, 10}, custom{40, 30};
    EXPECT_EQ(PictureDrawSize(kPictureSizeOwn, custom, pic), pic);
    EXPECT_EQ(PictureDrawSize(1, custom, pic), (Size{16, 16}));
    EXPECT_EQ(PictureDrawSize(4, custom, pic), (Size{48, 48}));
    EXPECT_EQ(PictureDrawSize(kPictureSizeCustom, custom, pic), custom);
    // custom without a usable size falls back to the picture's own
    EXPECT_EQ(PictureDrawSize(kPictureSizeCustom, Size{0, 30}, pic), pic);
    EXPECT_EQ(PictureDrawSize(17, custom, pic), pic);
}

TEST(ButtonColor, BlendGreyLuma) {
    EXPECT_EQ(Blend(0x000000, 0xFFFFFF, 0), 0x000000u);
    EXPECT_EQ(Blend(0x000000, 0xFFFFFF, 255), 0xFFFFFFu);
    // The amount runs from 0 to 255. Red falls from 0xFF to 0x7F and blue rises from 0 to 0x80,
    // each channel on its own.
    EXPECT_EQ(Blend(0x0000FF, 0xFF0000, 128), 0x80007Fu);  // channels stay apart
    EXPECT_EQ(Blend(0x123456, 0xABCDEF, 999), 0xABCDEFu);  // amount is clamped
    EXPECT_EQ(Luma(0xFFFFFF), 255);
    EXPECT_EQ(Luma(0x000000), 0);
    EXPECT_GT(Luma(0x00FF00), Luma(0x0000FF));  // green looks brighter than red
    EXPECT_GT(Luma(0x0000FF), Luma(0xFF0000));  // red brighter than blue (0x00BBGGRR)
    // Grey turns the content colour into a value whose three channels are equal.
    const Color g = Grey(0x00BA9EA0);
    EXPECT_EQ(g & 0xFF, (g >> 8) & 0xFF);
    EXPECT_EQ(g & 0xFF, (g >> 16) & 0xFF);
}

}  // namespace
