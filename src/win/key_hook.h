// Key presses as they happen: a low-level keyboard hook on a thread of its own posts every key
// press to a window. The hook only looks: each key still goes to the program that has the
// focus. Its own thread keeps the system's keyboard quick while the window's thread is busy.
#pragma once

#include <windows.h>

#include <array>
#include <atomic>
#include <thread>

namespace win {

LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp);

class KeyPressHook {
public:
    KeyPressHook() = default;
    ~KeyPressHook() { Stop(); }
    KeyPressHook(const KeyPressHook&) = delete;
    KeyPressHook& operator=(const KeyPressHook&) = delete;

    // Posts `message` to `target` with the virtual-key code in wParam at every key press (auto-
    // repeats included). False when the hook cannot be set; nothing is posted then.
    bool Start(HWND target, UINT message);
    // Removes the hook and ends its thread; no message is posted after it returns.
    void Stop();
    bool Running() const { return thread_.joinable(); }
    // Whether the key is down as the hook has seen it so far: a posted press that is read after
    // its key went up again is over.
    bool IsDown(int virtualKey) const { return down_[virtualKey & 0xFF].load(); }

private:
    friend LRESULT CALLBACK KeyboardHookProc(int code, WPARAM wp, LPARAM lp);

    std::thread thread_;
    DWORD threadId_ = 0;
    HWND target_ = nullptr;
    UINT message_ = 0;
    std::array<std::atomic<bool>, 256> down_{};
};

}  // namespace win
