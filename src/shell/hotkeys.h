// The hotkey rule of the keyboard watcher: which key names exist, and what one poll of the
// keyboard asks for (a mode change, a capture, or nothing). Pure logic over a key-state
// query, so it runs the same against the real keyboard and against a table of keys.
#pragma once

#include <array>
#include <functional>
#include <string_view>

namespace velkaro {

inline constexpr int kVkPrintScreen = 44;
inline constexpr int kVkControl = 17;
inline constexpr int kVkAlt = 18;
inline constexpr int kVkShift = 16;

// Virtual-key code of a key name: "0" to "9", "F1" to "F12" and "Druck" (Print Screen).
// Exact and case-sensitive; every other name gives 0, a key that never counts as down.
int KeyCodeFromName(std::wstring_view name);

// One key combination. The modifier test is exact in both directions: a combination without
// Ctrl does not fire while Ctrl is held.
struct HotkeyCombination {
    bool ctrl = false;
    bool alt = false;
    std::wstring_view key;  // key name
};

// The part of the application state the watcher reads, at most one activation switch on.
struct HotkeySettings {
    bool printScreen = false;  // activation mode 0
    bool single = false;       // activation mode 1: one hotkey, current mode
    bool perMode = false;      // activation mode 2: one hotkey per mode
    HotkeyCombination singleKey;
    std::array<HotkeyCombination, 5> rows;  // Fenster, Client, Bildschirm, Objekt, Auswahl
};

// The mode number each per-mode row selects (1 Fenster, 5 Client, 2 Bildschirm, 3 Objekt,
// 4 Auswahl).
inline constexpr std::array<int, 5> kHotkeyRowModes{1, 5, 2, 3, 4};

// What a tick asks for: first select `mode` (when not 0), then start a capture; `lastRegion`:
// the capture is of the last selected region again (Shift with the Print Screen trigger).
struct HotkeyDecision {
    int mode = 0;
    bool capture = false;
    bool lastRegion = false;
    bool operator==(const HotkeyDecision&) const = default;
};

using KeyIsDown = std::function<bool(int virtualKey)>;

// One poll. Nothing is remembered between polls: while a combination stays down, every poll
// asks for a capture again (the capture's own busy guard turns the extra ones away).
HotkeyDecision EvaluateHotkeys(const HotkeySettings& settings, const KeyIsDown& isDown);

}  // namespace velkaro
