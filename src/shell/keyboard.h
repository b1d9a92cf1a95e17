// The keyboard watcher: the main window's 20 ms timer `TKeyboard` calls Tick(), which polls
// the physical key states and starts captures. No system hotkey is registered and no key
// press is swallowed; the focused application still receives every key.
#pragma once

#include <windows.h>

#include <functional>

#include "base/state.h"
#include "shell/hotkeys.h"
#include "shell/program_actions.h"
#include "win/key_hook.h"

namespace velkaro {

// What the watcher calls when a combination is held (the main window's actions, see
// KeyboardActionsFor).
struct KeyboardActions {
    std::function<void(int mode)> setCaptureMode{};
    std::function<void()> triggerCapture{};
    std::function<void()> triggerLastRegion{};  // Shift with the Print Screen trigger
};
// The watcher's part of the main window's actions.
KeyboardActions KeyboardActionsFor(const ProgramActions& actions);

// GetAsyncKeyState or a stand-in: a key is down when the result is negative.
using KeyStateFunction = std::function<SHORT(int virtualKey)>;

// The hotkey part of the application state, as the rule reads it. The views point into
// `state` and are valid while it is unchanged.
HotkeySettings HotkeySettingsFrom(const AppState& state);

// Whether a press the key hook saw, with the modifiers held at that moment, is a press of the
// capture trigger (Shift with the Print Screen trigger, the last region again, is not).
bool IsTriggerPress(const win::KeyPress& press);
// Whether the key is the key of a capture combination (not one of its modifiers).
bool IsTriggerKey(int virtualKey);

class KeyboardWatcher {
public:
    explicit KeyboardWatcher(KeyboardActions actions, KeyStateFunction keyState = ::GetAsyncKeyState);

    // One poll (`FrmVelkaro.TKeyboard_Timer`). The activation settings are read afresh each
    // time, so changes made in the options dialog apply at the next tick.
    void Tick();
    // The same poll at once for a press the key hook saw: its key counts as down whatever the
    // key state says yet (the press may not have reached it), and the modifiers are those held
    // at the moment of the press, not those of the moment the poll runs.
    void KeyPressed(const win::KeyPress& press);

private:
    void Poll(const win::KeyPress* press);

    KeyboardActions actions_;
    KeyStateFunction keyState_;
};

}  // namespace velkaro
