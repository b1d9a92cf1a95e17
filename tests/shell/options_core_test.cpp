// The options dialog's duplicate rule and start number, the info balloon's text and the Run
// value's command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/options_core.h"
#include "text/text.h"

namespace velkaro {
namespace {

using Pairs = std::vector<std::pair<int, int>>;

// Five rows with both modifier boxes clear and keys "1" to "5", all distinct, so no pair is a
// duplicate; each case edits a copy of it.
std::array<HotkeyChoice, 5> DefaultRows() {
    return {{{false, false, L"1"}, {false, false, L"2"}, {false, false, L"3"}, {false, false, L"4"}, {false, false, L"5"}}};
}

TEST(DuplicateHotkeyRows, SameKeyAndSameBoxesOnly) {
    struct Case {
        const char* what;
        std::array<HotkeyChoice, 5> rows;
        Pairs expected;
    };
    // Copies the default rows and overwrites the listed indices, which must lie in 0 to 4;
    // unlisted rows keep their distinct digits and cannot pair with anything.
    auto with = [](std::initializer_list<std::pair<int, HotkeyChoice>> changes) {
        auto rows = DefaultRows();
        for (const auto& [i, row] : changes) rows[static_cast<size_t>(i)] = row;
        return rows;
    };
    // A pair counts only when the key text matches exactly, case included, and both the Ctrl and
    // Alt boxes match; empty keys pair too. Pairs come lower index first in ascending order, so
    // three alike rows 1, 2 and 4 give (1,2), (1,4), (2,4).
    const Case cases[] = {
        {"the defaults 1 to 5", DefaultRows(), {}},
        {"rows 0 and 1 both Ctrl + F1", with({{0, {true, false, L"F1"}}, {1, {true, false, L"F1"}}}), {{0, 1}}},
        {"two empty keys without boxes", with({{0, {false, false, L""}}, {1, {false, false, L""}}}), {{0, 1}}},
        {"two empty keys, one with Alt", with({{2, {false, true, L""}}, {4, {false, false, L""}}}), {}},
        {"same key, Ctrl differs", with({{0, {true, false, L"F1"}}, {1, {false, false, L"F1"}}}), {}},
        {"same key, Alt differs", with({{3, {true, true, L"Druck"}}, {4, {true, false, L"Druck"}}}), {}},
        {"keys differ only in case", with({{0, {false, false, L"F1"}}, {1, {false, false, L"f1"}}}), {}},
        {"three rows alike", with({{1, {false, true, L"9"}}, {2, {false, true, L"9"}}, {4, {false, true, L"9"}}}),
         {{1, 2}, {1, 4}, {2, 4}}},
        {"rows far apart", with({{0, {true, true, L"0"}}, {4, {true, true, L"0"}}}), {{0, 4}}},
    };
    // The case's description is streamed into the failure message, so a failing row names itself.
    for (const Case& c : cases) EXPECT_EQ(DuplicateHotkeyRows(c.rows), c.expected) << c.what;
}

// There are 24 entries: F1 to F12 at 0 to 11, digits 1 to 9 then 0 at 12 to 21, then "Druck", with
// an empty key last.
TEST(HotkeyKeyNames, TheTwentyFourEntriesInListOrder) {
    const auto& names = HotkeyKeyNames();
    EXPECT_STREQ(names[0], L"F1");
    EXPECT_STREQ(names[11], L"F12");
    EXPECT_STREQ(names[12], L"1");
    EXPECT_STREQ(names[20], L"9");
    EXPECT_STREQ(names[21], L"0");
    EXPECT_STREQ(names[22], L"Druck");
    EXPECT_STREQ(names[23], L"");
}

// Ctrl comes before ALT, each joined by " + "; with no boxes and an empty key the text is empty
// rather than a lone separator.
TEST(HotkeyDisplayText, ModifiersInFrontOfTheKey) {
    EXPECT_EQ(HotkeyDisplayText(true, true, L"F1"), L"Ctrl + ALT + F1");
    EXPECT_EQ(HotkeyDisplayText(true, false, L"5"), L"Ctrl + 5");
    EXPECT_EQ(HotkeyDisplayText(false, true, L"Druck"), L"ALT + Druck");
    EXPECT_EQ(HotkeyDisplayText(false, false, L""), L"");
}

// Surrounding spaces and leading zeros are accepted, but trailing letters, empty text and a lone
// minus give no value. Both comma and point act as the decimal mark, and 3.5 rounds to the even 4,
// just as 2,5 rounds to 2.
TEST(StartNumber, OnlyNumbersSetTheCounter) {
    EXPECT_EQ(StartNumber(L"0042"), 42);
    EXPECT_EQ(StartNumber(L"12a"), std::nullopt);
    EXPECT_EQ(StartNumber(L""), std::nullopt);
    EXPECT_EQ(StartNumber(L"  7 "), 7);
    EXPECT_EQ(StartNumber(L"2,5"), 2);   // rounded, halves to even
    EXPECT_EQ(StartNumber(L"3.5"), 4);
    EXPECT_EQ(StartNumber(L"-"), std::nullopt);
    EXPECT_EQ(StartNumber(L"99999"), 99999);
}

// With the first argument true, the click hint comes first. The mode gets "aufnahme" appended
// straight after the colon, and the hotkey line is the same in both calls.
TEST(InfoBalloonText, LinesForEachTriggerAndMode) {
    EXPECT_EQ(InfoBalloonText(true, L"Fenster", L"JPG", L"C:\\Bilder"),
              L"Klicken sie auf das Velkaro Symbol im Infobereich um Velkaro wieder anzuzeigen.\n"
              L"Einstellungen:\n"
              L"Aktueller Aufnahmemodus:Fensteraufnahme\n"
              L"Hotkey: Druck Taste\n"
              L"Dateiformat: JPG\n"
              L"Ausgabeverzeichnis: C:\\Bilder\n");
    EXPECT_EQ(InfoBalloonText(false, L"Objekt", L"BMP", L"D:\\Aufnahmen"),
              L"Einstellungen:\n"
              L"Aktueller Aufnahmemodus:Objektaufnahme\n"
              L"Hotkey: Druck Taste\n"
              L"Dateiformat: BMP\n"
              L"Ausgabeverzeichnis: D:\\Aufnahmen\n");
    // Each of the five modes gets the suffix, and with the first argument false the hint line is
    // absent.
    for (const wchar_t* mode : {L"Fenster", L"Client", L"Bildschirm", L"Objekt", L"Auswahl"}) {
        const std::wstring text = InfoBalloonText(false, mode, L"JPG", L"x");
        EXPECT_THAT(text, testing::HasSubstr(std::wstring(L"\nAktueller Aufnahmemodus:") + mode + L"aufnahme\n"));
        EXPECT_EQ(text.find(L"Klicken"), std::wstring::npos);
    }
}

// The English balloon names the mode in English; the German one as it always did.
TEST(InfoBalloonText, InEnglish) {
    // The language is global state. It is set back to German at the end, which EXPECT failures
    // still reach, so later tests see German text.
    SetLanguage(Language::English);
    EXPECT_EQ(InfoBalloonText(true, L"Client", L"PNG", L"C:\\Pictures"),
              L"Click the Velkaro icon in the notification area to show Velkaro again.\n"
              L"Settings:\n"
              L"Capture mode: client area\n"
              L"Hotkey: Print Screen key\n"
              L"File format: PNG\n"
              L"Output folder: C:\\Pictures\n");
    SetLanguage(Language::German);
}

// The key lists show "Print Screen" in English and store "Druck" in both languages; a function
// or digit key is the same in both.
TEST(KeyCaption, PrintScreenIsShownInTheLanguageAndStoredAsDruck) {
    // In German the caption and the stored name are both the name itself.
    EXPECT_EQ(KeyCaption(L"Druck"), L"Druck");
    EXPECT_EQ(StoredKeyName(L"Druck"), L"Druck");
    SetLanguage(Language::English);
    EXPECT_EQ(KeyCaption(L"Druck"), L"Print Screen");
    EXPECT_EQ(StoredKeyName(L"Print Screen"), L"Druck");
    // Every one of the 24 names, the empty one included, survives caption then store unchanged.
    for (const wchar_t* name : HotkeyKeyNames()) EXPECT_EQ(StoredKeyName(KeyCaption(name)), name);
    EXPECT_EQ(KeyCaption(L"F12"), L"F12");
    SetLanguage(Language::German);
}

// The whole path goes in double quotes, so spaces and non-Latin characters stay one argument.
TEST(AutoStartCommand, PathInQuotes) {
    EXPECT_EQ(AutoStartCommand(L"C:\\Program Files\\Velkaro\\Velkaro.exe"),
              L"\"C:\\Program Files\\Velkaro\\Velkaro.exe\"");
    EXPECT_EQ(AutoStartCommand(L"C:\\Программы\\Velkaro.exe"), L"\"C:\\Программы\\Velkaro.exe\"");
}

}  // namespace
}  // namespace velkaro
