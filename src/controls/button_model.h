// The parts of the image button that need no window: caption and access key parsing, the
// choice of the look to draw, the picture size rules and colour arithmetic.
#pragma once

#include <cstdint>
#include <string>

namespace velkaro::button {

// A caption split into what is shown and its access key. The character after the last
// single "&" is the access key; "&&" stands for a literal "&".
struct Caption {
    std::wstring text;        // as shown, without prefix characters
    wchar_t accessKey = 0;    // 0 when there is none
    size_t keyIndex = 0;      // position of the access key in `text` (valid when accessKey != 0)
    // `text` in the prefix notation of the system text drawing: every literal "&" doubled and
    // a single "&" before the access key only.
    std::wstring prefixed;
};
Caption ParseCaption(const std::wstring& caption);

// Case-insensitive comparison of an access key with a typed character.
bool MatchesAccessKey(wchar_t accessKey, wchar_t typed);

// What the button looks like at a moment.
enum class Look { Normal, Hot, Pressed, Checked, CheckedHot, Disabled };

struct Flags {
    bool enabled = true;
    bool inside = false;   // pointer over the button
    bool pressed = false;  // left button or space held (drawn pressed)
    bool checked = false;  // Value in check-box mode
};
Look LookFor(const Flags& f);

// Which of the three pictures a look shows (the caller falls back to the normal picture
// when the chosen one is empty).
enum class PictureSlot { Normal, Hot, Down };
PictureSlot SlotFor(Look look);

// Picture size classes: 0 the picture's own size, 1 to 4 square 16, 24, 32, 48 pixels,
// 5 custom width and height.
constexpr int kPictureSizeOwn = 0;
constexpr int kPictureSizeCustom = 5;
struct Size {
    int width = 0, height = 0;
    bool operator==(const Size&) const = default;
};
Size PictureDrawSize(int sizeClass, Size custom, Size picture);

// 0x00BBGGRR colours.
using Color = uint32_t;
// Mixes `b` into `a`: amount 0 gives a, 255 gives b.
Color Blend(Color a, Color b, int amount);
// A grey of the same brightness.
Color Grey(Color c);
// 0..255 perceived brightness.
int Luma(Color c);

}  // namespace velkaro::button
