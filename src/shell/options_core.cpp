// The dialog's and the balloon's rules as plain functions, tested natively.
#include "shell/options_core.h"

#include "base/convert.h"
#include "text/text.h"

namespace velkaro {

// Built once on the first call and returned by reference, so every caller reads the same 24
// pointers in the same order.
const std::array<const wchar_t*, 24>& HotkeyKeyNames() {
    static const std::array<const wchar_t*, 24> names = {
        L"F1", L"F2", L"F3", L"F4", L"F5", L"F6", L"F7", L"F8", L"F9", L"F10", L"F11", L"F12",
        L"1",  L"2",  L"3",  L"4",  L"5",  L"6",  L"7",  L"8",  L"9",  L"0",   L"Druck", L""};
    return names;
}

std::wstring KeyCaption(std::wstring_view stored) {
    // Only "Druck" is swapped for the caption from the text table; every other name passes through
    // unchanged. StoredKeyName below does the reverse, so a stored name survives the trip through
    // a list and back.
    return stored == L"Druck" ? std::wstring(Tx(TextId::KeyPrintScreen)) : std::wstring(stored);
}

std::wstring StoredKeyName(std::wstring_view caption) {
    return caption == Tx(TextId::KeyPrintScreen) ? std::wstring(L"Druck") : std::wstring(caption);
}

std::vector<std::pair<int, int>> DuplicateHotkeyRows(const std::array<HotkeyChoice, 5>& rows) {
    std::vector<std::pair<int, int>> pairs;
    // Each pair i < j is compared once, 10 comparisons for 5 rows. Keys are compared as exact
    // text. If rows 0, 2 and 4 are equal, the result is (0,2), (0,4), (2,4).
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            if (rows[i].key == rows[j].key && rows[i].ctrl == rows[j].ctrl && rows[i].alt == rows[j].alt)
                pairs.emplace_back(i, j);
    return pairs;
}

std::wstring HotkeyDisplayText(bool ctrl, bool alt, const std::wstring& key) {
    std::wstring text;
    // Ctrl always comes before Alt. With both checked and "F5" the text is "Ctrl + ALT + F5"; with
    // neither it is just the key.
    if (ctrl) text += L"Ctrl + ";
    if (alt) text += L"ALT + ";
    return text + key;
}

std::optional<long> StartNumber(const std::wstring& text) {
    // The parsing is ToInt32's. The value is only widened to long, so the counter never leaves the
    // 32-bit range even where long is wider.
    if (const std::optional<int32_t> value = ToInt32(text)) return static_cast<long>(*value);
    return std::nullopt;
}

std::wstring CaptureModeName(const std::wstring& mode) {
    static constexpr struct {
        const wchar_t* stored;
        TextId name;
    } kNames[] = {{L"Fenster", TextId::ModeFenster}, {L"Client", TextId::ModeClient},
                  {L"Bildschirm", TextId::ModeBildschirm}, {L"Objekt", TextId::ModeObjekt},
                  {L"Auswahl", TextId::ModeAuswahl}};
    // Stored names are matched exactly and in order. An unknown name is returned as it stands, so
    // it still shows in the balloon.
    for (const auto& n : kNames)
        if (mode == n.stored) return Tx(n.name);
    return mode;
}

std::wstring InfoBalloonText(bool hiding, const std::wstring& captureMode, const std::wstring& fileFormat,
                             const std::wstring& outputFolder) {
    std::wstring text;
    if (hiding) text += Tx(TextId::BalloonHiding);
    // The hiding line comes first. The settings line gets the mode's display name, not the stored
    // one.
    return text + TxFill(TextId::BalloonSettings, {CaptureModeName(captureMode), fileFormat, outputFolder});
}

int LanguageChoiceIndex(std::wstring_view stored) {
    // Index 0 is both the automatic entry and the entry for any unknown stored value.
    if (stored == kLanguageGerman) return 1;
    if (stored == kLanguageEnglish) return 2;
    return 0;
}

std::wstring LanguageChoiceValue(int index) {
    // Any index other than 1 or 2 stores the empty value, the same as the automatic entry.
    if (index == 1) return kLanguageGerman;
    if (index == 2) return kLanguageEnglish;
    return L"";
}

// No arguments follow: C:\Program Files\x.exe becomes "C:\Program Files\x.exe" in quotes.
std::wstring AutoStartCommand(const std::wstring& programPath) { return L"\"" + programPath + L"\""; }

}  // namespace velkaro
