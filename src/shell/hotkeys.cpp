// The keyboard watcher's rule. The order of the checks is part of the behaviour: Print
// Screen activation first (with Shift: the last region again), then the single hotkey, then
// the per-mode rows from the first.
#include "shell/hotkeys.h"

namespace velkaro {

int KeyCodeFromName(std::wstring_view name) {
    if (name.size() == 1 && name[0] >= L'0' && name[0] <= L'9') return name[0];  // '0' is 48
    if (name == L"Druck") return kVkPrintScreen;
    if (name.size() >= 2 && name.size() <= 3 && name[0] == L'F' && name[1] >= L'1' && name[1] <= L'9') {
        int n = name[1] - L'0';
        if (name.size() == 3) {
            if (name[1] != L'1' || name[2] < L'0' || name[2] > L'2') return 0;  // only F10 to F12
            n = 10 + (name[2] - L'0');
        }
        return 111 + n;  // F1 is 112
    }
    return 0;
}

namespace {
bool Matches(const HotkeyCombination& combo, bool ctrlDown, bool altDown, const KeyIsDown& isDown) {
    const int code = KeyCodeFromName(combo.key);
    return code != 0 && combo.ctrl == ctrlDown && combo.alt == altDown && isDown(code);
}
}  // namespace

HotkeyDecision EvaluateHotkeys(const HotkeySettings& s, const KeyIsDown& isDown) {
    if (s.printScreen && isDown(kVkPrintScreen)) return {.capture = true, .lastRegion = isDown(kVkShift)};

    const bool altDown = isDown(kVkAlt);
    const bool ctrlDown = isDown(kVkControl);

    if (s.single) return {.capture = Matches(s.singleKey, ctrlDown, altDown, isDown)};

    if (s.perMode) {
        for (size_t row = 0; row < s.rows.size(); ++row) {
            if (Matches(s.rows[row], ctrlDown, altDown, isDown)) return {.mode = kHotkeyRowModes[row], .capture = true};
        }
    }
    return {};
}

}  // namespace velkaro
