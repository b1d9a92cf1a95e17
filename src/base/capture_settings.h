// The stored values of the delayed capture, the last region and the capture history, read the
// way a hand-edited or damaged store needs: every text that is not one of the known forms
// counts as the key's default, so the program starts and behaves as on a fresh store.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkaro {

// CapMode / Delay: the seconds between the trigger and the capture.
inline constexpr int kDelayChoices[] = {0, 3, 5, 10};
// "0", "3", "5" or "10"; anything else is 0 (no delay).
int ParseDelaySeconds(std::wstring_view text);
// The text of a list entry and of a menu item: "Keine", "3 Sekunden", ...
std::wstring DelayCaption(int seconds);
// The tray icon's tip while the countdown runs: "Aufnahme in 3 s".
std::wstring CountdownTip(int secondsLeft);

// A rectangle in virtual-screen pixels, as CapMode / LastRegion stores it ("x,y,w,h").
struct ScreenRegion {
    long long x = 0, y = 0, width = 0, height = 0;
    bool operator==(const ScreenRegion&) const = default;
};
// Four whole numbers separated by commas (blanks around them allowed), each within the range
// of a 32-bit coordinate, with a positive width and height; anything else is nothing.
std::optional<ScreenRegion> ParseRegion(std::wstring_view text);
std::wstring RegionText(const ScreenRegion& region);
// True when every pixel of `region` lies on one of the `monitors` (which do not overlap).
bool RegionOnScreen(const ScreenRegion& region, std::span<const ScreenRegion> monitors);

// Verlauf / Max: how many captures the history keeps. A whole number from 1 up; anything else
// is the default.
inline constexpr int kHistoryDefaultMax = 100;
int ParseHistoryMax(std::wstring_view text);

}  // namespace velkaro
