// Whether to tell the user that Windows itself takes the Print Screen key: Windows 11 opens its
// snipping tool on Print Screen unless the user turns that off, and that tool then lies over
// Velkaro's capture. Velkaro only tells; it never changes the system's setting.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velkaro {

// From this Windows 11 build on, a missing setting means the snipping tool has the key.
inline constexpr uint32_t kFirstBuildSnippingByDefault = 22621;
// The first build of Windows 11.
inline constexpr uint32_t kFirstWindows11Build = 22000;

// The system gives Print Screen to its snipping tool: the user's setting
// (HKCU\Control Panel\Keyboard, PrintScreenKeyForSnippingEnabled) when it exists, else the
// system's default for its build.
bool PrintScreenOpensSnipping(std::optional<uint32_t> setting, uint32_t build);

// The keys that start a capture, as the activation settings name them.
struct CaptureKeys {
    bool printScreen = false;  // activation by the Print Screen key
    bool single = false;       // one hotkey for the current mode
    std::wstring singleKey;
    bool perMode = false;  // one hotkey per capture mode
    std::array<std::wstring, 5> rowKeys;
};
// One of the active keys is Print Screen ("Druck").
bool UsesPrintScreen(const CaptureKeys& keys);

// Where the system's settings keep the option, as the system of that build names it: Windows 10
// "Erleichterte Bedienung > Tastatur", Windows 11 "Barrierefreiheit > Tastatur".
const wchar_t* KeyboardSettingsPath(uint32_t build);
// The notice's explanation, and the same in short under the key rows of the options dialog,
// each naming the settings path of the system's build.
std::wstring PrintScreenHintText(uint32_t build);
std::wstring PrintScreenHintShort(uint32_t build);

// The notice at the start: the system takes the key, Velkaro uses it, and the user has not
// asked to see the notice no more.
bool ShowPrintScreenNotice(std::optional<uint32_t> setting, uint32_t build, const CaptureKeys& keys, bool dismissed);

}  // namespace velkaro
