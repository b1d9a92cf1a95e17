// Key presses as they happen: a low-level keyboard hook on a thread of its own posts every key
// press to a window, and keeps the latest new presses, numbered, for a reader that must miss
// none however late it looks. The hook only looks: each key still goes to the program that has
// the focus. Its own thread keeps the system's keyboard quick while the window's thread is busy.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace win {

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp);

// One new press as the hook saw it: an auto-repeat of a key already down is none. The
// modifiers are those held at that moment (either key of a pair).
struct KeyPress {
    int key = 0;
    uint32_t number = 0;  // the presses since Start, counted from 1
    bool ctrl = false, alt = false, shift = false;
};

// A press as the hook posts it to its window: the key in wParam, the modifiers held at that
// moment as bits in lParam (the key state the window reads later may lag behind or be newer).
LPARAM PostedModifiers(const KeyPress& press);
KeyPress PostedPress(WPARAM wp, LPARAM lp);

class KeyPressHook {
public:
    KeyPressHook() = default;
    ~KeyPressHook() { Stop(); }
    KeyPressHook(const KeyPressHook&) = delete;
    KeyPressHook& operator=(const KeyPressHook&) = delete;

    // Posts `message` to `target` at every key press (auto-repeats included), the press in the
    // form PostedPress reads. False when the hook cannot be set; nothing is posted then.
    bool Start(HWND target, UINT message);
    // Removes the hook and ends its thread; no message is posted after it returns.
    void Stop();
    bool Running() const { return thread_.joinable(); }
    // Whether the key is down as the hook has seen it so far: a posted press that is read after
    // its key went up again is over.
    bool IsDown(int virtualKey) const { return down_[virtualKey & 0xFF].load(); }
    // How often the key went up since Start.
    uint32_t Releases(int virtualKey) const { return releases_[virtualKey & 0xFF].load(); }

    // The number of the latest new press (0: none yet). Counted before the press reaches the
    // key state, so a press that GetAsyncKeyState shows is already counted.
    uint32_t LatestPress() const { return latest_.load(); }
    // The new presses after the one numbered `number`, oldest first; of a burst longer than
    // the log only the latest kLogged are kept.
    std::vector<KeyPress> PressesAfter(uint32_t number) const;
    static constexpr size_t kLogged = 64;

private:
    void Record(int key, bool press);
    // `key` with the modifiers held now, as far as the hook has seen.
    KeyPress Held(int key) const;

    friend LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp);

    std::thread thread_;
    DWORD threadId_ = 0;
    HWND target_ = nullptr;
    UINT message_ = 0;
    std::array<std::atomic<bool>, 256> down_{};
    std::array<std::atomic<uint32_t>, 256> releases_{};
    std::atomic<uint32_t> latest_{0};
    mutable std::mutex logLock_;
    std::array<KeyPress, kLogged> log_{};  // press n at n % kLogged
};

}  // namespace win
