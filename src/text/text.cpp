// Looking texts up: each table is turned once into an array indexed by id.
#include "text/text.h"

#include <array>
#include <atomic>

namespace velkaro {

namespace {

constexpr std::size_t kCount = static_cast<std::size_t>(TextId::Count);
using Index = std::array<const wchar_t*, kCount>;

// Walks the table once; the first entry for an id wins, and ids at or past Count are skipped. An
// id the table lacks stays null, which Tx turns into the German text or an empty one.
Index BuildIndex(std::span<const TextEntry> table) {
    Index index{};
    for (const TextEntry& e : table) {
        const auto i = static_cast<std::size_t>(e.id);
        if (i < kCount && !index[i]) index[i] = e.text;
    }
    return index;
}

// Each index is built on the first call only. Any language other than English reads the German
// index.
const Index& IndexOf(Language language) {
    static const Index german = BuildIndex(GermanTexts());
    static const Index english = BuildIndex(EnglishTexts());
    return language == Language::English ? english : german;
}

std::atomic<Language> g_language{Language::German};

constexpr std::uint16_t kPrimaryLanguageMask = 0x3FF;
constexpr std::uint16_t kLangGerman = 0x07;  // LANG_GERMAN

}  // namespace

std::span<const TextEntry> TextsOf(Language language) {
    return language == Language::English ? EnglishTexts() : GermanTexts();
}

void SetLanguage(Language language) { g_language = language; }
Language CurrentLanguage() { return g_language; }

const wchar_t* Tx(TextId id, Language language) {
    const auto i = static_cast<std::size_t>(id);
    // Ids at or past Count, kNoText among them, give an empty text.
    if (i >= kCount) return L"";
    if (const wchar_t* text = IndexOf(language)[i]) return text;
    const wchar_t* german = IndexOf(Language::German)[i];
    return german ? german : L"";
}

const wchar_t* Tx(TextId id) { return Tx(id, CurrentLanguage()); }

std::wstring FillMarkers(std::wstring_view text, std::initializer_list<std::wstring_view> args) {
    std::wstring out;
    out.reserve(text.size());
    // Example: "%1 of %2%%" with {"3", "5"} gives "3 of 5%". A lone % at the end, or %0, or a
    // marker past the arguments, copies the % and leaves the next character to the next pass.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != L'%' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const wchar_t next = text[i + 1];
        if (next == L'%') {
            out += L'%';
            ++i;
        } else if (next >= L'1' && next <= L'9' && static_cast<std::size_t>(next - L'1') < args.size()) {
            out += *(args.begin() + (next - L'1'));
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::wstring TxFill(TextId id, std::initializer_list<std::wstring_view> args) { return FillMarkers(Tx(id), args); }

Language ChooseLanguage(std::wstring_view storedChoice, std::uint16_t uiLanguageId) {
    if (storedChoice == kLanguageGerman) return Language::German;
    if (storedChoice == kLanguageEnglish) return Language::English;
    // Only the low ten bits decide the primary language, so 0x0807 & 0x3FF = 0x07 gives German
    // whatever the sublanguage bits hold.
    return (uiLanguageId & kPrimaryLanguageMask) == kLangGerman ? Language::German : Language::English;
}

}  // namespace velkaro
