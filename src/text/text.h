// The program's own words in each of its languages. Every text a user sees is looked up here by
// its id, in the language chosen once at the start: German on a German Windows, English on any
// other, unless the user picked one in the options. Names the program does not own (stored
// sections and keys, file names, window classes, the registry) are no texts and stay where they
// are used.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "text/text_id.h"

namespace velkaro {

enum class Language { German, English };

struct TextEntry {
    TextId id;
    const wchar_t* text;
};

// One table per language, in any order; each holds every id once (the tests check it).
std::span<const TextEntry> GermanTexts();
std::span<const TextEntry> EnglishTexts();
std::span<const TextEntry> TextsOf(Language language);

// The language of every later lookup; German until set.
void SetLanguage(Language language);
Language CurrentLanguage();

// No text: an empty one in every language.
inline constexpr TextId kNoText = TextId::Count;

// The text of `id` in the current language (or the one given). Never null: an id that a table
// lacks gives the German text.
const wchar_t* Tx(TextId id);
const wchar_t* Tx(TextId id, Language language);

// The text with its markers %1, %2, ... replaced by the arguments in their order; "%%" is a
// percent sign. Markers without an argument stay as they are.
std::wstring TxFill(TextId id, std::initializer_list<std::wstring_view> args);
std::wstring FillMarkers(std::wstring_view text, std::initializer_list<std::wstring_view> args);

// The stored choice of Optionen\Sprache: "de", "en", or anything else for the automatic one.
inline constexpr wchar_t kLanguageSection[] = L"Optionen";
inline constexpr wchar_t kLanguageKey[] = L"Sprache";
inline constexpr wchar_t kLanguageGerman[] = L"de";
inline constexpr wchar_t kLanguageEnglish[] = L"en";

// The program's language: the stored choice when it names one, else German for a Windows display
// language of the German primary language (any region), English for every other.
Language ChooseLanguage(std::wstring_view storedChoice, std::uint16_t uiLanguageId);

}  // namespace velkaro
