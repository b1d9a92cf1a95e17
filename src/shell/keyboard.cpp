// The keyboard watcher's Win32 side: reads the key states through GetAsyncKeyState (or an
// injected stand-in), applies the hotkey rule and calls the main window's actions.
//
// A capture runs inside triggerCapture and dispatches messages while it waits, so this tick
// is entered again meanwhile; it keeps nothing between ticks, and the capture's own busy
// guard refuses the nested starts.
#include "shell/keyboard.h"

namespace velkaro {

HotkeySettings HotkeySettingsFrom(const AppState& state) {
    HotkeySettings s;
    s.printScreen = state.HotkeyPrintScreen;
    s.single = state.HotkeySingle;
    s.perMode = state.HotkeyPerMode;
    s.singleKey = {.ctrl = state.HotkeyCtrl, .alt = state.HotkeyAlt, .key = state.HotkeyKey};
    for (size_t i = 0; i < s.rows.size(); ++i) {
        const HotkeyRow& row = state.HotkeyTable[i];
        s.rows[i] = {.ctrl = row.ctrl == L"1", .alt = row.alt == L"1", .key = row.key};
    }
    return s;
}

bool IsTriggerPress(const win::KeyPress& press) {
    const HotkeySettings settings = HotkeySettingsFrom(App());
    const HotkeyDecision decision = EvaluateHotkeys(settings, [&press](int vk) {
        return vk == press.key || (vk == kVkControl && press.ctrl) || (vk == kVkAlt && press.alt) ||
               (vk == kVkShift && press.shift);
    });
    return decision.capture && !decision.lastRegion;
}

bool IsTriggerKey(int virtualKey) {
    const HotkeySettings settings = HotkeySettingsFrom(App());
    if (settings.printScreen && virtualKey == kVkPrintScreen) return true;
    if (settings.single) return KeyCodeFromName(settings.singleKey.key) == virtualKey && virtualKey != 0;
    if (settings.perMode)
        for (const HotkeyCombination& row : settings.rows)
            if (virtualKey != 0 && KeyCodeFromName(row.key) == virtualKey) return true;
    return false;
}

KeyboardWatcher::KeyboardWatcher(KeyboardActions actions, KeyStateFunction keyState)
    : actions_(std::move(actions)), keyState_(std::move(keyState)) {}

void KeyboardWatcher::Tick() { Poll(nullptr); }

void KeyboardWatcher::KeyPressed(const win::KeyPress& press) { Poll(&press); }

void KeyboardWatcher::Poll(const win::KeyPress* press) {
    HotkeyDecision decision;
    {
        const HotkeySettings settings = HotkeySettingsFrom(App());
        decision = EvaluateHotkeys(settings, [this, press](int vk) {
            if (press) {
                if (vk == press->key) return true;
                if (vk == kVkControl) return press->ctrl;
                if (vk == kVkAlt) return press->alt;
                if (vk == kVkShift) return press->shift;
            }
            return keyState_ && keyState_(vk) < 0;
        });
    }
    if (decision.mode != 0 && actions_.setCaptureMode) actions_.setCaptureMode(decision.mode);
    if (decision.capture && decision.lastRegion) {
        if (actions_.triggerLastRegion) actions_.triggerLastRegion();
    } else if (decision.capture && actions_.triggerCapture) {
        actions_.triggerCapture();
    }
}

}  // namespace velkaro
