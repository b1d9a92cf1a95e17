// The delay, last-region and history settings as a damaged or hand-edited store holds them:
// every text that is not one of the known forms behaves as the key's default.
#include <gtest/gtest.h>

#include <vector>

#include "base/capture_settings.h"

namespace velkaro {
namespace {

// Only 0, 3, 5 and 10 are accepted, and blanks around them or a leading plus are allowed. Any
// other whole number such as 4, a decimal or exponent form, a unit suffix, a negative, digits past
// the int range or the empty text all give 0.
TEST(CaptureSettings, DelayTable) {
    const struct {
        const wchar_t* text;
        int seconds;
    } cases[] = {
        {L"0", 0},   {L"3", 3},     {L"5", 5},       {L"10", 10},    {L" 5 ", 5}, {L"", 0},
        {L"-1", 0},  {L"abc", 0},   {L"99999", 0},   {L"4", 0},      {L"3.0", 0}, {L"1e1", 0},
        {L"+3", 3},  {L"99999999999999999999", 0},   {L"10s", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseDelaySeconds(c.text), c.seconds) << std::wstring(c.text).size();
}

TEST(CaptureSettings, DelayTexts) {
    EXPECT_EQ(DelayCaption(0), L"Keine");
    EXPECT_EQ(DelayCaption(3), L"3 Sekunden");
    EXPECT_EQ(DelayCaption(10), L"10 Sekunden");
    EXPECT_EQ(CountdownTip(2), L"Aufnahme in 2 s");
}

// A region needs exactly four integer fields, with blanks around the commas allowed, and a
// positive width and height. Three or five fields, an empty field, a decimal or a value past the
// int range rejects the whole text, yet the largest int width and height still pass.
TEST(CaptureSettings, RegionTable) {
    const struct {
        const wchar_t* text;
        std::optional<ScreenRegion> region;
    } cases[] = {
        {L"10,20,300,200", ScreenRegion{10, 20, 300, 200}},
        {L"-1920, 0, 640 ,480", ScreenRegion{-1920, 0, 640, 480}},
        {L"1,2,3", std::nullopt},
        {L"0,0,0,0", std::nullopt},
        {L"0,0,-5,10", std::nullopt},
        {L"0,0,10,0", std::nullopt},
        {L"9e99,0,10,10", std::nullopt},
        {L"1,2,3,4,5", std::nullopt},
        {L"1,,3,4", std::nullopt},
        {L"", std::nullopt},
        {L"a,b,c,d", std::nullopt},
        {L"1.5,2,3,4", std::nullopt},
        {L"99999999999,0,10,10", std::nullopt},
        {L"0,0,2147483647,2147483647", ScreenRegion{0, 0, 2147483647, 2147483647}},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseRegion(c.text), c.region) << std::wstring(c.text).size();
    // RegionText must write a text that ParseRegion reads back to the same region, negative x
    // included.
    const ScreenRegion r{-7, 12, 640, 480};
    EXPECT_EQ(ParseRegion(RegionText(r)), r);
}

// The monitors cover x 0..1920 by y 0..1080 and x 1920..3200 by y 0..720. 1800,700,300,100 reaches
// x 2100 and y 800, so its part right of 1920 and below 720 falls in the gap. 3190,710,10,10 ends
// exactly on the corner 3200,720.
TEST(CaptureSettings, RegionOnScreenNeedsEveryPixelOnAMonitor) {
    // Two monitors side by side, the right one shorter: a gap below it.
    const std::vector<ScreenRegion> monitors{{0, 0, 1920, 1080}, {1920, 0, 1280, 720}};
    const struct {
        ScreenRegion region;
        bool on;
    } cases[] = {
        {{0, 0, 1920, 1080}, true},       {{100, 100, 300, 200}, true},     {{1800, 100, 300, 200}, true},
        {{1800, 700, 300, 100}, false},   {{-1, 0, 10, 10}, false},         {{3190, 710, 10, 10}, true},
        {{3190, 710, 11, 10}, false},     {{0, 1075, 10, 10}, false},       {{5000, 5000, 10, 10}, false},
        {{0, 0, 3200, 720}, true},        {{0, 0, 3200, 721}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RegionOnScreen(c.region, monitors), c.on) << c.region.x << "," << c.region.y << "," << c.region.width;
    // With no monitors no region counts as on the screen.
    EXPECT_FALSE(RegionOnScreen({0, 0, 10, 10}, {}));
}

// Only positive integers are kept; zero, negatives, non-numbers, decimals and overflowing digits
// give 100.
TEST(CaptureSettings, HistoryMaxTable) {
    const struct {
        const wchar_t* text;
        int max;
    } cases[] = {{L"100", 100}, {L"1", 1}, {L"25", 25}, {L"0", 100},  {L"-5", 100},
                 {L"x", 100},   {L"", 100}, {L"2.5", 100}, {L"99999999999", 100}};
    for (const auto& c : cases) EXPECT_EQ(ParseHistoryMax(c.text), c.max) << std::wstring(c.text).size();
}

}  // namespace
}  // namespace velkaro
