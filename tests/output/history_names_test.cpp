// The history's own names: what counts as one, their order, the menu's caption and which files
// the limit removes (never a file of another name).
#include <gtest/gtest.h>

#include <vector>

#include "output/history_names.h"

namespace velkaro {
namespace {

// A name round-trips only in its one spelling, so each capture maps to exactly one file name and
// back.
TEST(HistoryNames, OwnNamesRoundTripAndOthersAreNotOurs) {
    const HistoryName n{{2026, 12, 13, 14, 3, 12}, 1};
    EXPECT_EQ(HistoryFileName(n), L"Velkaro_2026-12-13_14-03-12.png");
    // Counter 1 is written with no suffix and counter 2 as "_2", which is why the list below
    // rejects an explicit "_1" and the zero-padded "_02".
    EXPECT_EQ(HistoryFileName({n.time, 2}), L"Velkaro_2026-12-13_14-03-12_2.png");
    EXPECT_EQ(ParseHistoryFileName(HistoryFileName(n)), n);
    EXPECT_EQ(ParseHistoryFileName(L"Velkaro_2026-12-13_14-03-12_17.png"), (HistoryName{n.time, 17}));

    // Streaming the size tells which case failed when the empty string is the one that fails.
    for (const wchar_t* other :
         {L"Urlaub.png", L"Velkaro_2026-12-13_14-03-12.jpg", L"Velkaro_2026-12-13_14-03-12.png.tmp",
          L"velkaro_2026-12-13_14-03-12.png", L"Velkaro_2026-13-13_14-03-12.png", L"Velkaro_2026-12-13_24-03-12.png",
          L"Velkaro_2026-12-13_14-03-1x.png", L"Velkaro_2026-12-13_14-03-12_1.png", L"Velkaro_2026-12-13_14-03-12_02.png",
          L"Velkaro_2026-12-13_14-03-12_.png", L"Velkaro_2026-12-13_14-03-12 (2).png", L"Velkaro_2026-12-13.png",
          L"Velkaro_.png", L""})
        EXPECT_EQ(ParseHistoryFileName(other), std::nullopt) << std::wstring(other).size();
}

TEST(HistoryNames, MenuCaption) {
    // Only the time of day appears, joined to width × height by an en dash.
    EXPECT_EQ(HistoryMenuCaption({2026, 12, 13, 14, 3, 12}, 1920, 1080), L"14:03:12 \u2013 1920 \u00D7 1080");
    EXPECT_EQ(HistoryMenuCaption({2026, 1, 2, 0, 0, 5}, 40, 7), L"00:00:05 \u2013 40 \u00D7 7");
}

TEST(HistoryNames, NewestFirstAndTheLimitTakeOnlyOwnFiles) {
    const std::vector<std::wstring> files{
        L"Velkaro_2026-12-13_14-03-12.png",   L"notes.txt", L"Velkaro_2026-12-13_14-03-12_2.png",
        L"Velkaro_2025-01-31_23-59-59.png",   L"Velkaro_2026-12-13_09-00-00.png", L"Bild.png",
        L"Velkaro_2026-12-13_14-03-12_10.png",
    };
    // Within one second the counter is compared as a number: 10 comes before 2, the reverse of
    // text order in a newest-first list. The own names without a counter count as 1 and come last.
    EXPECT_EQ(HistoryNewestFirst(files),
              (std::vector<std::wstring>{L"Velkaro_2026-12-13_14-03-12_10.png", L"Velkaro_2026-12-13_14-03-12_2.png",
                                         L"Velkaro_2026-12-13_14-03-12.png", L"Velkaro_2026-12-13_09-00-00.png",
                                         L"Velkaro_2025-01-31_23-59-59.png"}));
    // With a limit of 3, the three newest are kept and the older two are returned, in newest-first
    // order.
    EXPECT_EQ(HistoryBeyondLimit(files, 3),
              (std::vector<std::wstring>{L"Velkaro_2026-12-13_09-00-00.png", L"Velkaro_2025-01-31_23-59-59.png"}));
    EXPECT_TRUE(HistoryBeyondLimit(files, 5).empty());
    EXPECT_TRUE(HistoryBeyondLimit(files, 100).empty());
    // A limit of 0 returns all five own files, but never notes.txt or Bild.png.
    EXPECT_EQ(HistoryBeyondLimit(files, 0).size(), 5u);
}

}  // namespace
}  // namespace velkaro
