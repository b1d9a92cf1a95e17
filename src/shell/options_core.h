// The rules of the options dialog, the info balloon and the autostart entry that need no
// window: the duplicate check over the per-mode hotkey rows, the start number, the hotkey
// display text, the balloon's text and the Run value's command line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velkaro {

// The 24 entries of every key list, in list order: "F1" to "F12", "1" to "9", "0", "Druck"
// and the empty entry (no key).
const std::array<const wchar_t*, 24>& HotkeyKeyNames();

// A key's name as the lists show it ("Druck" is "Print Screen" in English), and back to the name
// that is stored; other names are the same in both.
std::wstring KeyCaption(std::wstring_view stored);
std::wstring StoredKeyName(std::wstring_view caption);

// One per-mode row as the dialog shows it.
struct HotkeyChoice {
    bool ctrl = false, alt = false;
    std::wstring key;
};

// Every pair of different rows (i < j) with the same key text and the same Ctrl and Alt
// boxes. Two rows without a key count as well.
std::vector<std::pair<int, int>> DuplicateHotkeyRows(const std::array<HotkeyChoice, 5>& rows);

// "Ctrl + " when Ctrl is checked, then "ALT + " when Alt is checked, then the key.
std::wstring HotkeyDisplayText(bool ctrl, bool alt, const std::wstring& key);

// The counter a start-number text sets: its value rounded to a whole number, or nothing when
// the text is not a number ("12a", empty). "0042" gives 42.
std::optional<long> StartNumber(const std::wstring& text);

// A capture mode's name as the user reads it, from its stored name ("Fenster", ...).
std::wstring CaptureModeName(const std::wstring& mode);

// The info balloon's lines, each ended by a line feed. `hiding`: the balloon comes up
// because the main window went into the notification area (the first line tells how to get
// it back).
std::wstring InfoBalloonText(bool hiding, const std::wstring& captureMode, const std::wstring& fileFormat,
                             const std::wstring& outputFolder);

// The list "Sprache" in the order Automatisch, Deutsch, English: the entry of a stored choice
// ("de", "en", anything else automatic) and the value to store for an entry.
int LanguageChoiceIndex(std::wstring_view stored);
std::wstring LanguageChoiceValue(int index);

// The Run value that starts the program: its path in quotes, so that the shell does not
// take the part before a blank for the program.
std::wstring AutoStartCommand(const std::wstring& programPath);

}  // namespace velkaro
