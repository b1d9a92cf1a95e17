// The keyboard watcher's rule against tables of held keys: key names, activation modes,
// the exact modifier match, row order and repetition while held.
#include <gtest/gtest.h>

#include <initializer_list>
#include <set>
#include <string>

#include "shell/hotkeys.h"

namespace velkaro {
namespace {

// Only exact names map to a code: single digits, F1 to F12 and "Druck". Case, spaces and leading
// zeros all count, and every other name, the empty one included, gives 0. The codes rise in steps
// of one, so "5" is 48 + 5 = 53 and "F9" is 112 + 8 = 120.
TEST(KeyCodeFromName, NamesAndCodes) {
    const struct {
        const wchar_t* name;
        int code;
    } cases[] = {
        {L"0", 48},  {L"1", 49},   {L"5", 53},    {L"9", 57},     {L"F1", 112},   {L"F9", 120},  {L"F10", 121},
        {L"F11", 122}, {L"F12", 123}, {L"Druck", 44}, {L"F13", 0},  {L"F19", 0},    {L"F0", 0},    {L"F01", 0},
        {L"f1", 0},  {L"druck", 0}, {L"DRUCK", 0}, {L"", 0},       {L"10", 0},     {L" 1", 0},    {L"F1 ", 0},
        {L"F", 0},   {L"F100", 0}, {L"Pause", 0}, {L"Strg", 0},
    };
    // The name is streamed with a failure because the row carries no other label.
    for (const auto& c : cases) EXPECT_EQ(KeyCodeFromName(c.name), c.code) << c.name;
}

// Keys held down during one poll.
KeyIsDown Held(std::initializer_list<int> keys) {
    // The set is copied into the lambda, so the predicate outlives the braced list it came from; a
    // key listed twice is simply held once.
    std::set<int> down(keys);
    return [down](int vk) { return down.count(vk) > 0; };
}

// Per-mode activation with five rows on the digits 1 to 5 and no modifiers. The row's position,
// not its key, picks the mode, as the tests below show.
HotkeySettings PerModeDefaults() {
    HotkeySettings s;
    s.perMode = true;
    s.rows = {HotkeyCombination{.key = L"1"}, HotkeyCombination{.key = L"2"}, HotkeyCombination{.key = L"3"},
              HotkeyCombination{.key = L"4"}, HotkeyCombination{.key = L"5"}};
    return s;
}

// Single-hotkey activation with the given modifiers and key name; printScreen and perMode keep
// their default values.
HotkeySettings Single(bool ctrl, bool alt, const wchar_t* key) {
    HotkeySettings s;
    s.single = true;
    s.singleKey = {.ctrl = ctrl, .alt = alt, .key = key};
    return s;
}

constexpr int F12 = 123, Ctrl = kVkControl, Alt = kVkAlt, Print = kVkPrintScreen, Shift = kVkShift;
// None is a default-built decision. Capture sets only capture, and LastRegion adds lastRegion, so
// in both the mode keeps its default.
constexpr HotkeyDecision None{}, Capture{.capture = true}, LastRegion{.capture = true, .lastRegion = true};

// Print Screen activation ignores Ctrl and Alt, but Shift turns it into a last-region capture. The
// single hotkey ignores Shift and needs Ctrl and Alt exactly as defined. On "Druck", a held Shift
// still gives a plain capture, not the last region.
TEST(EvaluateHotkeys, PrintScreenAndSingleHotkey) {
    HotkeySettings printScreen;
    printScreen.printScreen = true;
    const HotkeySettings ctrlF12 = Single(true, false, L"F12");
    const HotkeySettings ctrlAltF12 = Single(true, true, L"F12");
    const HotkeySettings druck = Single(false, false, L"Druck");
    HotkeySettings nothingActive = ctrlF12;
    // The same key and modifiers as ctrlF12, but with no activation switched on, so even its own
    // keys decide nothing.
    nothingActive.single = false;

    const struct {
        const char* what;
        // A reference is enough, because each settings object named above outlives this table.
        const HotkeySettings& settings;
        KeyIsDown keys;
        HotkeyDecision expected;
    } cases[] = {
        {"Print Screen activation", printScreen, Held({Print}), Capture},
        {"Print Screen with modifiers", printScreen, Held({Print, Ctrl, Alt}), Capture},
        {"Print Screen activation, other key", printScreen, Held({F12, Ctrl}), None},
        {"Shift+Print Screen: the last region", printScreen, Held({Print, Shift}), LastRegion},
        {"Shift alone", printScreen, Held({Shift}), None},
        {"Shift+Ctrl+F12 is the single hotkey's capture", ctrlF12, Held({Ctrl, F12, Shift}), Capture},
        {"Shift+Print Screen on the single hotkey Druck", druck, Held({Print, Shift}), Capture},
        {"Ctrl+F12", ctrlF12, Held({Ctrl, F12}), Capture},
        {"Ctrl+Alt+F12 on a hotkey without Alt", ctrlF12, Held({Ctrl, Alt, F12}), None},
        {"F12 alone", ctrlF12, Held({F12}), None},
        {"Ctrl alone", ctrlF12, Held({Ctrl}), None},
        {"Print Screen while its activation is off", ctrlF12, Held({Print, Ctrl}), None},
        {"Ctrl+Alt+F12 defined", ctrlAltF12, Held({Ctrl, Alt, F12}), Capture},
        {"Ctrl+F12 on a hotkey with Alt", ctrlAltF12, Held({Ctrl, F12}), None},
        {"single hotkey Druck", druck, Held({Print}), Capture},
        {"no activation mode", nothingActive, Held({Ctrl, F12, Print}), None},
    };
    for (const auto& c : cases) EXPECT_EQ(EvaluateHotkeys(c.settings, c.keys), c.expected) << c.what;
}

// KeyCodeFromName gives 0 for "Pause", "" and "F13". A hotkey or row with such a name must be
// dropped before any key is tested, because the stub below reports code 0 as held.
TEST(EvaluateHotkeys, KeyWithoutCodeNeverCaptures) {
    // Even a keyboard on which every key reads as down (code 0 included) does not fire.
    const KeyIsDown everythingButModifiers = [](int vk) { return vk != Ctrl && vk != Alt; };
    EXPECT_EQ(EvaluateHotkeys(Single(false, false, L"Pause"), everythingButModifiers), None);
    EXPECT_EQ(EvaluateHotkeys(Single(false, false, L""), everythingButModifiers), None);

    HotkeySettings rows = PerModeDefaults();
    // Four empty rows and one "F13" row: no row has a usable code, so none may fire.
    for (auto& row : rows.rows) row.key = L"";
    rows.rows[4].key = L"F13";
    EXPECT_EQ(EvaluateHotkeys(rows, everythingButModifiers), None);
}

TEST(EvaluateHotkeys, PerModeRowsSelectTheirMode) {
    // Row i of the defaults is keyed to digit i + 1. The modes do not follow the rows in order:
    // rows one to five select modes 1, 5, 2, 3 and 4.
    const HotkeySettings defaults = PerModeDefaults();
    // Digit key of each row and the mode number it selects.
    const struct {
        int key;
        int mode;
    } rows[] = {{'1', 1}, {'2', 5}, {'3', 2}, {'4', 3}, {'5', 4}};
    for (const auto& r : rows) {
        EXPECT_EQ(EvaluateHotkeys(defaults, Held({r.key})), (HotkeyDecision{.mode = r.mode, .capture = true}))
            << "key " << char(r.key);
    }
    // Unlike Shift on the single hotkey, an extra Ctrl held with a row defined without Ctrl stops
    // the match.
    EXPECT_EQ(EvaluateHotkeys(defaults, Held({'3', Ctrl})), None) << "row defined without Ctrl";
    EXPECT_EQ(EvaluateHotkeys(defaults, Held({'6'})), None);

    HotkeySettings withModifiers = defaults;
    // Row 3 keeps its mode 3 when redefined as Ctrl+Alt+F4. 115 is F1's 112 plus three, the same
    // step of one the name table shows, so it is F4's code.
    withModifiers.rows[3] = {.ctrl = true, .alt = true, .key = L"F4"};
    EXPECT_EQ(EvaluateHotkeys(withModifiers, Held({Ctrl, Alt, 115})), (HotkeyDecision{.mode = 3, .capture = true}));
    // Alt alone lacks the row's Ctrl, so nothing fires.
    EXPECT_EQ(EvaluateHotkeys(withModifiers, Held({Alt, 115})), None);
}

TEST(EvaluateHotkeys, FirstMatchingRowWins) {
    HotkeySettings s = PerModeDefaults();
    s.rows[1] = {.ctrl = true, .key = L"7"};  // Client
    s.rows[3] = {.ctrl = true, .key = L"7"};  // Objekt, same combination
    // Rows are tried in order. Rows 1 and 3 share Ctrl+7, and row 1's mode 5 wins over row 3's
    // mode 3.
    EXPECT_EQ(EvaluateHotkeys(s, Held({Ctrl, '7'})), (HotkeyDecision{.mode = 5, .capture = true}));
}

// EvaluateHotkeys keeps no memory between calls. A combination held for three polls gives a
// capture each time, so it does not hold back repeats itself.
TEST(EvaluateHotkeys, HeldCombinationAsksAgainEveryPoll) {
    const HotkeySettings s = Single(true, false, L"F12");
    const KeyIsDown held = Held({Ctrl, F12});
    for (int tick = 0; tick < 3; ++tick) EXPECT_EQ(EvaluateHotkeys(s, held), Capture) << "tick " << tick;
}

}  // namespace
}  // namespace velkaro
