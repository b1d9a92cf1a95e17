// Window-free rules of the image button, kept here so they are tested natively.
#include "controls/button_model.h"

namespace velkaro::button {

// Two passes: the first builds `text` and the access key, the second rebuilds `prefixed` from
// them; e.g. "Save && E&xit" gives text "Save & Exit", accessKey 'x', keyIndex 8, prefixed "Save
// && E&xit".
Caption ParseCaption(const std::wstring& caption) {
    Caption out;
    for (size_t i = 0; i < caption.size(); ++i) {
        const wchar_t c = caption[i];
        if (c != L'&') {
            out.text += c;
            continue;
        }
        if (i + 1 < caption.size() && caption[i + 1] == L'&') {
            out.text += L'&';
            ++i;
        } else if (i + 1 < caption.size()) {
            // A later single "&" replaces an earlier one; the marked character is shown normally.
            out.accessKey = caption[i + 1];
            out.keyIndex = out.text.size();
        }
        // A trailing single "&" marks nothing and is dropped.
    }
    out.prefixed.reserve(out.text.size() + 4);
    for (size_t i = 0; i < out.text.size(); ++i) {
        // The access-key "&" goes before a doubled literal "&", so a key on a literal "&" comes
        // out as "&&&".
        if (out.accessKey && i == out.keyIndex) out.prefixed += L'&';
        if (out.text[i] == L'&') out.prefixed += L'&';
        out.prefixed += out.text[i];
    }
    return out;
}

namespace {
// Upper case of ASCII and Latin-1 letters (umlauts included), independent of the C locale.
wchar_t FoldCase(wchar_t c) {
    // Latin-1 lower-case letters sit 0x20 above their capitals; 0xF7 (division sign) is skipped,
    // and 0xFF and 0xDF stay as they are.
    if ((c >= L'a' && c <= L'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<wchar_t>(c - 0x20);
    return c;
}
}  // namespace

bool MatchesAccessKey(wchar_t accessKey, wchar_t typed) {
    // A zero on either side never matches, so a caption without an access key answers no typed
    // character.
    if (!accessKey || !typed) return false;
    return FoldCase(accessKey) == FoldCase(typed);
}

Look LookFor(const Flags& f) {
    // Order of precedence: disabled over pressed over checked; hovering only turns Checked or
    // Normal into its hot form.
    if (!f.enabled) return Look::Disabled;
    if (f.pressed) return Look::Pressed;
    if (f.checked) return f.inside ? Look::CheckedHot : Look::Checked;
    return f.inside ? Look::Hot : Look::Normal;
}

PictureSlot SlotFor(Look look) {
    switch (look) {
    case Look::Pressed:
    case Look::Checked:
    case Look::CheckedHot:
        return PictureSlot::Down;
    case Look::Hot:
        return PictureSlot::Hot;
    default:
        return PictureSlot::Normal;
    }
}

Size PictureDrawSize(int sizeClass, Size custom, Size picture) {
    static constexpr int kSquare[] = {0, 16, 24, 32, 48};
    // Entry 0 is never read; class 0 and any class outside 1 to 5 fall through to the picture's
    // own size.
    if (sizeClass >= 1 && sizeClass <= 4) return {kSquare[sizeClass], kSquare[sizeClass]};
    // A custom size with a zero or negative side is ignored in favour of the picture's size.
    if (sizeClass == kPictureSizeCustom && custom.width > 0 && custom.height > 0) return custom;
    return picture;
}

namespace {
int Channel(Color c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }
Color Pack(int r, int g, int b) {
    return static_cast<Color>(r) | (static_cast<Color>(g) << 8) | (static_cast<Color>(b) << 16);
}
}  // namespace

Color Blend(Color a, Color b, int amount) {
    amount = amount < 0 ? 0 : amount > 255 ? 255 : amount;
    // Rounded mix per channel: 0 and 255 at amount 128 give (32640 + 127) / 255 = 128.
    auto mix = [&](int shift) { return (Channel(a, shift) * (255 - amount) + Channel(b, shift) * amount + 127) / 255; };
    return Pack(mix(0), mix(8), mix(16));
}

// Red is the low byte; the weights 77 + 150 + 29 sum to 256, so white stays 255.
int Luma(Color c) { return (Channel(c, 0) * 77 + Channel(c, 8) * 150 + Channel(c, 16) * 29 + 128) >> 8; }

Color Grey(Color c) {
    const int y = Luma(c);
    return Pack(y, y, y);
}

}  // namespace velkaro::button
