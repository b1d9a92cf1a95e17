// The language tables: complete and alike in both languages, and the choice of the language.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "text/text.h"

namespace velkaro {
namespace {

constexpr auto kCount = static_cast<std::size_t>(TextId::Count);

// A null text is stored as "(null)" so its id still counts as present; emplace never overwrites,
// so the first text of an id is kept and every later one lands in twice.
std::map<std::size_t, std::wstring> AsMap(std::span<const TextEntry> table, std::vector<std::size_t>& twice) {
    std::map<std::size_t, std::wstring> map;
    for (const TextEntry& e : table) {
        const auto id = static_cast<std::size_t>(e.id);
        if (!map.emplace(id, e.text ? e.text : L"(null)").second) twice.push_back(id);
    }
    return map;
}

// The markers a text is filled with (%1 ... %9) and its access keys (a single '&').
struct Shape {
    std::multiset<wchar_t> markers;
    int accessKeys = 0;
    bool operator==(const Shape&) const = default;
};

// A lone '%' or '&' in the last unit counts as nothing. A doubled "%%" or "&&" is skipped as one
// plain character, and "& " is no access key. The multiset keeps repeats, so "%1%1" has two
// markers. Traced on "100 %% sure, %1": the pair is skipped and only '1' is a marker, with no
// access keys.
Shape ShapeOf(const std::wstring& text) {
    Shape s;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == L'%' && text[i + 1] >= L'1' && text[i + 1] <= L'9') s.markers.insert(text[i + 1]);
        if (text[i] == L'&' && text[i + 1] != L'&' && text[i + 1] != L' ') ++s.accessKeys;
        if ((text[i] == L'%' || text[i] == L'&') && text[i + 1] == text[i]) ++i;
    }
    return s;
}

// Besides duplicates and ids missing from either table, the final size checks catch ids beyond
// Count, since both maps must hold exactly the Count ids from 0 upward.
TEST(Texts, EveryIdHasOneTextInEachLanguageAndNoTableHasAnIdTheOtherLacks) {
    std::vector<std::size_t> twiceDe, twiceEn;
    const auto de = AsMap(GermanTexts(), twiceDe);
    const auto en = AsMap(EnglishTexts(), twiceEn);
    EXPECT_TRUE(twiceDe.empty()) << "German ids given twice, first: " << (twiceDe.empty() ? 0 : twiceDe.front());
    EXPECT_TRUE(twiceEn.empty()) << "English ids given twice, first: " << (twiceEn.empty() ? 0 : twiceEn.front());
    for (std::size_t id = 0; id < kCount; ++id) {
        EXPECT_TRUE(de.contains(id)) << "no German text for id " << id;
        EXPECT_TRUE(en.contains(id)) << "no English text for id " << id;
    }
    for (const auto& [id, text] : de) EXPECT_TRUE(en.contains(id)) << "id " << id << " only in German";
    for (const auto& [id, text] : en) EXPECT_TRUE(de.contains(id)) << "id " << id << " only in English";
    EXPECT_EQ(de.size(), kCount);
    EXPECT_EQ(en.size(), kCount);
}

// Tx is given the language outright here, so the language set elsewhere has no effect on this
// check.
TEST(Texts, BothLanguagesFillTheSameMarkersAndHaveTheSameAccessKeys) {
    for (std::size_t id = 0; id < kCount; ++id) {
        const std::wstring de = Tx(static_cast<TextId>(id), Language::German);
        const std::wstring en = Tx(static_cast<TextId>(id), Language::English);
        EXPECT_FALSE(de.empty()) << "id " << id;
        EXPECT_FALSE(en.empty()) << "id " << id;
        EXPECT_TRUE(ShapeOf(de) == ShapeOf(en)) << "id " << id << ": markers or access keys differ";
        EXPECT_LE(ShapeOf(de).accessKeys, 1) << "id " << id;
    }
}

// The one-argument Tx and TxFill follow whichever language SetLanguage set last; the id Count
// itself yields an empty string.
TEST(Texts, LookupFollowsTheLanguageSet) {
    SetLanguage(Language::English);
    EXPECT_STREQ(Tx(TextId::ButtonCancel), L"Cancel");
    EXPECT_EQ(TxFill(TextId::DelaySeconds, {L"3"}), L"3 seconds");
    SetLanguage(Language::German);
    EXPECT_STREQ(Tx(TextId::ButtonCancel), L"Abbrechen");
    EXPECT_EQ(TxFill(TextId::DelaySeconds, {L"3"}), L"3 Sekunden");
    EXPECT_STREQ(Tx(TextId::Count), L"");
}

TEST(Texts, FillReplacesNumberedMarkersOnly) {
    const struct {
        const wchar_t* text;
        std::vector<std::wstring_view> args;
        const wchar_t* filled;
    } cases[] = {
        {L"%1 of %2", {L"a", L"b"}, L"a of b"},
        {L"%2 before %1", {L"a", L"b"}, L"b before a"},
        {L"100 %% sure, %1", {L"x"}, L"100 % sure, x"},
        {L"%3 has no argument", {L"a"}, L"%3 has no argument"},
        {L"ends with %", {}, L"ends with %"},
        {L"%1%1", {L"%2"}, L"%2%2"},  // an argument is never filled in again
    };
    // The switch builds a braced argument list for each count the cases use: none, one or two.
    for (const auto& c : cases) {
        std::wstring filled;
        switch (c.args.size()) {
            case 0: filled = FillMarkers(c.text, {}); break;
            case 1: filled = FillMarkers(c.text, {c.args[0]}); break;
            default: filled = FillMarkers(c.text, {c.args[0], c.args[1]}); break;
        }
        EXPECT_EQ(filled, c.filled) << std::wstring(c.text).size();
    }
}

// An empty stored choice falls back to the display language: only the four German ids give German,
// and any other id, zero included, gives English. Only "de" and "en" override the display
// language; any other stored value, "EN" included, is treated as empty. So the comparison is
// case-sensitive: "EN" with 0x0407 gives German.
TEST(Texts, LanguageFollowsTheStoredChoiceElseTheDisplayLanguage) {
    const struct {
        const wchar_t* stored;
        std::uint16_t display;
        Language expected;
    } cases[] = {
        {L"", 0x0407, Language::German},   // de-DE
        {L"", 0x0807, Language::German},   // de-CH
        {L"", 0x0C07, Language::German},   // de-AT
        {L"", 0x1407, Language::German},   // de-LI
        {L"", 0x0409, Language::English},  // en-US
        {L"", 0x040C, Language::English},  // fr-FR
        {L"", 0x0413, Language::English},  // nl-NL
        {L"", 0x0000, Language::English},  // unknown
        {L"de", 0x0409, Language::German},
        {L"en", 0x0407, Language::English},
        {L"fr", 0x0407, Language::German},  // not a choice the program makes: automatic
        {L"EN", 0x0407, Language::German},
        {L"xx", 0x0409, Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLanguage(c.stored, c.display), c.expected) << std::hex << c.display;
}

}  // namespace
}  // namespace velkaro
