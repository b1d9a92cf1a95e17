// The rule of the Print Screen notice: the system's setting, its build and Velkaro's keys.
#include "shell/print_screen_hint.h"

#include <algorithm>

namespace velkaro {

namespace {
constexpr wchar_t kPrintScreenKey[] = L"Druck";
}

bool PrintScreenOpensSnipping(std::optional<uint32_t> setting, uint32_t build) {
    if (setting) return *setting == 1;
    return build >= kFirstBuildSnippingByDefault;
}

const wchar_t* KeyboardSettingsPath(uint32_t build) {
    return build >= kFirstWindows11Build ? L"Barrierefreiheit > Tastatur" : L"Erleichterte Bedienung > Tastatur";
}

std::wstring PrintScreenHintText(uint32_t build) {
    return std::wstring(L"Windows öffnet mit der Druck-Taste das Snipping Tool, das sich dann über die Aufnahme von "
                        L"Velkaro legt. Schalten Sie in den Windows-Einstellungen unter ") +
           KeyboardSettingsPath(build) +
           L" die Option \u201EDruck-Taste zum Öffnen der Bildschirmausschneidefunktion verwenden\u201C aus, oder "
           L"wählen Sie in den Optionen von Velkaro eine andere Taste.";
}

std::wstring PrintScreenHintShort(uint32_t build) {
    return std::wstring(L"Windows öffnet mit der Druck-Taste das Snipping Tool, das sich über die Aufnahme legt. "
                        L"Abschalten unter Windows-Einstellungen > ") +
           KeyboardSettingsPath(build) + L", oder eine andere Taste wählen.";
}

bool UsesPrintScreen(const CaptureKeys& keys) {
    if (keys.printScreen) return true;
    if (keys.single) return keys.singleKey == kPrintScreenKey;
    if (keys.perMode)
        return std::any_of(keys.rowKeys.begin(), keys.rowKeys.end(), [](const std::wstring& k) { return k == kPrintScreenKey; });
    return false;
}

bool ShowPrintScreenNotice(std::optional<uint32_t> setting, uint32_t build, const CaptureKeys& keys, bool dismissed) {
    return !dismissed && UsesPrintScreen(keys) && PrintScreenOpensSnipping(setting, build);
}

}  // namespace velkaro
