// The rule of the Print Screen notice: the system's setting, its build and Velkaro's keys.
#include "shell/print_screen_hint.h"

#include <algorithm>

#include "text/text.h"

namespace velkaro {

namespace {
// The stored name, compared exactly, so a translated caption never matches here.
constexpr wchar_t kPrintScreenKey[] = L"Druck";
}

bool PrintScreenOpensSnipping(std::optional<uint32_t> setting, uint32_t build) {
    // An existing setting decides alone: 1 gives the key to the snipping tool, and 0 or any other
    // value does not, whatever the build. Without a setting, build 22621 and later gives yes, and
    // 22000 gives no.
    if (setting) return *setting == 1;
    return build >= kFirstBuildSnippingByDefault;
}

const wchar_t* KeyboardSettingsPath(uint32_t build) {
    return Tx(build >= kFirstWindows11Build ? TextId::PsPathWindows11 : TextId::PsPathWindows10);
}

std::wstring PrintScreenHintText(uint32_t build) {
    return TxFill(TextId::PsHint, {KeyboardSettingsPath(build)});
}

std::wstring PrintScreenHintShort(uint32_t build) {
    return TxFill(TextId::PsHintShort, {KeyboardSettingsPath(build)});
}

bool UsesPrintScreen(const CaptureKeys& keys) {
    // The flags are tried in order and the first one set decides alone. With `single` set, the
    // per-mode rows are not looked at.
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
