// Automatic file names: counter, zero padding, date suffix, their precedence and the full counter.
#include <gtest/gtest.h>

#include <string>

#include "output/naming.h"

namespace velkaro {
namespace {

// Fields in the order year, month, day, hour, minute, second, as GetDateSuffix prints them.
const ClockTime kClock{2016, 3, 9, 14, 5, 33};

struct NameCase {
    const char* what;
    // Prefix, numbering on, zero padding width, date suffix on.
    NamingOptions options;
    long counter;
    std::wstring expectedName;
    // Counter value after the call; it is unchanged when numbering is off.
    long expectedCounter;
};

TEST(Naming, NameRulesInOrder) {
    const NameCase cases[] = {
        {"plain counter", {L"Screenshot", true, 0, false}, 9, L"Screenshot9", 10},
        {"plain counter, next digit", {L"Screenshot", true, 0, false}, 10, L"Screenshot10", 11},
        {"zeros never cut", {L"Screenshot", true, 3, false}, 1234, L"Screenshot1234", 1235},
        {"ten zeros", {L"Screenshot", true, 10, false}, 5, L"Screenshot0000000005", 6},
        {"four zeros", {L"Screenshot", true, 4, false}, 7, L"Screenshot0007", 8},
        {"zeros out of range", {L"Screenshot", true, 11, false}, 7, L"Screenshot7", 8},
        {"neither suffix", {L"Screenshot", false, 4, false}, 7, L"Screenshot", 7},
        {"date only", {L"Screenshot", false, 0, true}, 7, L"Screenshot2016_03_09_14_05_33", 7},
        {"both: date wins, counter moves", {L"Bild", true, 3, true}, 7, L"Bild2016_03_09_14_05_33", 8},
        {"negative counter from the store", {L"S", true, 3, false}, -5, L"S-005", -4},
        {"last counter value still usable", {L"S", true, 0, false}, kMaxFileNumber - 1, L"S2147483646",
         kMaxFileNumber},
    };
    // Each case starts from its own copy, since NextFileName advances the counter it is given.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        long counter = c.counter;
        // With numbering on, the counter moves by one even when the date suffix wins, so later
        // numbered names do not repeat.
        const FileNameResult r = NextFileName(c.options, counter, kClock);
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.name, c.expectedName);
        EXPECT_EQ(counter, c.expectedCounter);
    }
}

// Calls share one counter: 9 gives Screenshot9 and leaves 10, then Screenshot10 leaves 11.
TEST(Naming, TwoSavesInARowCountOn) {
    const NamingOptions options{L"Screenshot", true, 0, false};
    long counter = 9;
    EXPECT_EQ(NextFileName(options, counter, kClock).name, L"Screenshot9");
    EXPECT_EQ(NextFileName(options, counter, kClock).name, L"Screenshot10");
    EXPECT_EQ(counter, 11);
}

// At kMaxFileNumber a numbered name fails with or without the date: the name is empty, the error
// text holds the limit and the counter stays, so a later save hits the same refusal.
TEST(Naming, FullCounterIsReportedAndStays) {
    for (const bool addDate : {false, true}) {
        SCOPED_TRACE(addDate ? "with date" : "numbered");
        long counter = kMaxFileNumber;
        const FileNameResult r = NextFileName({L"Screenshot", true, 0, addDate}, counter, kClock);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.name.empty());
        EXPECT_NE(r.error.find(L"2147483647"), std::wstring::npos);
        EXPECT_EQ(counter, kMaxFileNumber);
    }
    // Without numbering the counter is not involved, so a full one does not matter.
    long counter = kMaxFileNumber;
    const FileNameResult r = NextFileName({L"Screenshot", false, 0, true}, counter, kClock);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.name, L"Screenshot2016_03_09_14_05_33");
}

// Pads to the given number of digits only for widths from 1 to 10; 0, -1 and 11 give the plain
// number, and a longer number is never cut; the minus sign stays in front, as in -5 giving -005.
TEST(Naming, GetNullenPadsButNeverCuts) {
    const struct {
        long number;
        int zeros;
        std::wstring expected;
    } cases[] = {
        {7, 4, L"0007"},   {12345, 4, L"12345"}, {0, 1, L"0"},       {0, 3, L"000"},
        {5, 10, L"0000000005"}, {42, 0, L"42"},  {42, -1, L"42"},    {42, 11, L"42"},
        {2147483647, 10, L"2147483647"},          {-2147483647L - 1, 3, L"-2147483648"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " zeros " << c.zeros);
        EXPECT_EQ(GetNullen(c.number, c.zeros), c.expected);
    }
}

TEST(Naming, DateSuffixHasFixedWidthFields) {
    EXPECT_EQ(GetDateSuffix(kClock), L"2016_03_09_14_05_33");
    // The year is padded to four digits, so 987 gives 0987.
    EXPECT_EQ(GetDateSuffix({987, 12, 31, 0, 0, 0}), L"0987_12_31_00_00_00");
    EXPECT_EQ(GetDateSuffix({2030, 1, 1, 23, 59, 59}), L"2030_01_01_23_59_59");
}

TEST(Naming, FolderWithAndWithoutTrailingSeparatorGiveTheSamePath) {
    EXPECT_EQ(FolderWithSeparator(L"C:\\Bilder") + L"a.jpg", L"C:\\Bilder\\a.jpg");
    EXPECT_EQ(FolderWithSeparator(L"C:\\Bilder\\") + L"a.jpg", L"C:\\Bilder\\a.jpg");
    EXPECT_EQ(FolderWithSeparator(L"C:\\") + L"a.jpg", L"C:\\a.jpg");
}

// A name that would leave its folder, name a device or be changed by the system is refused.
TEST(Naming, PlainFileNamesOnly) {
    // Accepted are inner dots, umlauts and device-like names such as CONSOLE, COM0 and LPT10;
    // refused are empty and dot names, separators, a drive prefix, wildcards, control characters,
    // an embedded NUL, a trailing dot or space and reserved device names in any case or with an
    // extension.
    const struct {
        std::wstring name;
        bool plain;
    } cases[] = {
        {L"Image", true},          {L"Bild 2016_03_09", true}, {L"a..b", true},     {L"ärger", true},
        {L"Bild.v2", true},        {L"CONSOLE", true},         {L"COM0", true},     {L"LPT10", true},
        {L"", false},              {L".", false},              {L"..", false},      {L"..\\x", false},
        {L"../x", false},          {L"a\\b", false},         {L"a/b", false},     {L"C:x", false},
        {L"a*", false},            {L"a?", false},             {L"a\"b", false},   {L"a<b", false},
        {L"a>b", false},           {L"a|b", false},            {L"a\tb", false},   {std::wstring(L"a\0b", 3), false},
        {L"Bild.", false},         {L"Bild ", false},          {L"CON", false},     {L"con", false},
        {L"NUL.jpg", false},       {L"aux .txt", false},       {L"COM1", false},    {L"lpt9", false},
        {L"PRN", false},
    };
    for (const auto& c : cases) {
        // The case is identified by its length and table index, and the name itself is not
        // printed.
        SCOPED_TRACE(testing::Message() << "name of " << c.name.size() << " characters, #" << (&c - cases));
        EXPECT_EQ(IsPlainFileName(c.name), c.plain);
    }
}

}  // namespace
}  // namespace velkaro
