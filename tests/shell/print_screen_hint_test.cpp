// The rule of the Print Screen notice, case by case.
#include <gtest/gtest.h>

#include <optional>

#include "shell/print_screen_hint.h"

namespace velkaro {
namespace {

// Builds the Print Screen activation: only printScreen is set, and every other field keeps its
// default, so singleKey and rowKeys stay empty.
CaptureKeys PrintScreenMode() { return {.printScreen = true}; }
// Builds the single-hotkey activation on the given key; perMode stays off and rowKeys stays empty,
// so only singleKey can name Druck.
CaptureKeys Single(const wchar_t* key) { return {.single = true, .singleKey = key}; }
// Builds the per-mode activation with five row keys; the notice depends on whether any of the five
// is Druck.
CaptureKeys PerMode(std::array<std::wstring, 5> rows) { return {.perMode = true, .rowKeys = std::move(rows)}; }

// Read together, the cases give the rule. A setting of 1 shows the notice only while the active
// activation uses Druck; 0 or any other value hides it. A missing setting shows it only from build
// 22621 on. Keys held by an inactive activation do not count, and a dismissal hides it in every
// case.
TEST(PrintScreenNotice, ShownOnlyWhenTheSystemTakesAKeyVelkaroUses) {
    // These builds put the limit for a missing setting between 22000, not shown, and 22621, shown;
    // 26100 checks that later builds stay shown.
    constexpr uint32_t kWin10 = 19045, kWin11Early = 22000, kWin11 = 22621, kWin11Later = 26100;
    // An empty optional: the registry holds no value for the setting.
    const std::optional<uint32_t> missing;
    struct Case {
        const char* name;
        std::optional<uint32_t> setting;
        uint32_t build;
        CaptureKeys keys;
        bool dismissed;
        bool shown;
    } cases[] = {
        {"setting on, Print Screen activation", 1u, kWin11, PrintScreenMode(), false, true},
        {"setting on, Windows 10", 1u, kWin10, PrintScreenMode(), false, true},
        {"setting off", 0u, kWin11Later, PrintScreenMode(), false, false},
        {"setting missing on Windows 11 22621", missing, kWin11, PrintScreenMode(), false, true},
        {"setting missing on a later Windows 11", missing, kWin11Later, PrintScreenMode(), false, true},
        {"setting missing on an early Windows 11", missing, kWin11Early, PrintScreenMode(), false, false},
        {"setting missing on Windows 10", missing, kWin10, PrintScreenMode(), false, false},
        {"a value other than 1", 2u, kWin11, PrintScreenMode(), false, false},
        {"single hotkey Druck", 1u, kWin11, Single(L"Druck"), false, true},
        {"single hotkey F12", 1u, kWin11, Single(L"F12"), false, false},
        {"a per-mode row on Druck", 1u, kWin11, PerMode({L"1", L"2", L"3", L"4", L"Druck"}), false, true},
        {"per-mode rows without Druck", 1u, kWin11, PerMode({L"1", L"2", L"3", L"4", L"5"}), false, false},
        {"Druck kept in an inactive mode's rows", 1u, kWin11,
         CaptureKeys{.single = true, .singleKey = L"F12", .rowKeys = {L"Druck"}}, false, false},
        {"no activation at all", 1u, kWin11, CaptureKeys{}, false, false},
        {"the user asked not to see it again", 1u, kWin11, PrintScreenMode(), true, false},
    };
    // In the "inactive mode's rows" case, rowKeys gets only its first element, Druck. Single
    // activation with F12 is active, so that row must be ignored.
    for (const auto& c : cases) {
        // Labels any failing expectation with the case's name, since all cases share one EXPECT
        // line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowPrintScreenNotice(c.setting, c.build, c.keys, c.dismissed), c.shown);
    }
}

// The notice names the settings path as the system of that build calls it; Windows 11 starts at
// build 22000.
TEST(PrintScreenNotice, NamesTheSettingsPathOfTheSystemsBuild) {
    const std::wstring win10 = L"Erleichterte Bedienung > Tastatur", win11 = L"Barrierefreiheit > Tastatur";
    const struct {
        uint32_t build;
        const std::wstring& path;
    } cases[] = {{0, win10},     {10240, win10}, {19045, win10}, {21999, win10},
                 {22000, win11}, {22621, win11}, {26100, win11}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.build);
        EXPECT_EQ(KeyboardSettingsPath(c.build), c.path);
        for (const std::wstring& text : {PrintScreenHintText(c.build), PrintScreenHintShort(c.build)}) {
            const bool placed = text.find(L"Einstellungen unter " + c.path + L" die Option") != std::wstring::npos ||
                                text.find(L"Windows-Einstellungen > " + c.path + L", oder") != std::wstring::npos;
            EXPECT_TRUE(placed) << "the path stands in its place";
            const std::wstring& other = &c.path == &win10 ? win11 : win10;
            EXPECT_EQ(text.find(other), std::wstring::npos);
            EXPECT_NE(text.find(L"das Snipping Tool"), std::wstring::npos);
        }
    }
    EXPECT_NE(PrintScreenHintText(22621).find(L"oder wählen Sie in den Optionen von Velkaro eine andere Taste."),
              std::wstring::npos);
}

}  // namespace
}  // namespace velkaro
