// Shared pieces of the shell's Windows tests: a clean application state and settings store
// per test, real key presses through SendInput, and message pumping with a deadline.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <vector>

#include "base/settings.h"
#include "base/state.h"
#include "win/timer.h"

namespace shelltest {

inline constexpr wchar_t kStoreRoot[] = L"Software\\VelkaroShellTest";

class ShellTest : public testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStoreRoot);
        velkaro::SetSettingsRootForTesting(kStoreRoot);
        velkaro::App() = velkaro::AppState{};
    }
    void TearDown() override {
        velkaro::App() = velkaro::AppState{};
        ::RegDeleteTreeW(HKEY_CURRENT_USER, kStoreRoot);
        velkaro::SetSettingsRootForTesting(L"");
    }
    // The stored text, or "<none>" when the entry does not exist.
    static std::wstring Stored(const wchar_t* section, const wchar_t* key) {
        return velkaro::GetSetting(section, key, L"<none>");
    }
};

// Dispatches messages for `ms` milliseconds, or until `done` is true.
inline void PumpFor(DWORD ms, const std::function<bool()>& done = nullptr) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    win::PumpUntil([&] { return (done && done()) || ::GetTickCount64() >= end; }, 5);
}

inline void SendKey(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof in);
}

// Presses and releases each key in turn.
inline void TypeKeys(const std::vector<WORD>& keys) {
    for (WORD vk : keys) {
        SendKey(vk, true);
        SendKey(vk, false);
    }
}

// For a timer that drives a tracked pop-up menu: the menu's window the first time it is seen
// shown (`seen` turns true then), else null. After `limit` ticks the timer stops and the menu
// is closed, so that a menu that does not react fails the test instead of hanging it.
inline HWND MenuShownFirstTime(UINT_PTR timer, int& ticks, int limit, bool& seen) {
    if (++ticks > limit) {
        ::KillTimer(nullptr, timer);
        ::EndMenu();
        return nullptr;
    }
    HWND popup = ::FindWindowW(L"#32768", nullptr);
    if (seen || !popup || !::IsWindowVisible(popup)) return nullptr;
    seen = true;
    return popup;
}

// Keys pressed with real input while in scope, released in reverse order afterwards, so
// that a failing check leaves no key stuck for the next test.
class HeldKeys {
public:
    HeldKeys(std::initializer_list<WORD> keys) : keys_(keys) {
        for (WORD vk : keys_) SendKey(vk, true);
        PumpFor(1000, [&] {
            for (WORD vk : keys_)
                if (::GetAsyncKeyState(vk) >= 0) return false;
            return true;
        });
    }
    ~HeldKeys() {
        for (auto it = keys_.rbegin(); it != keys_.rend(); ++it) SendKey(*it, false);
        PumpFor(1000, [&] {
            for (WORD vk : keys_)
                if (::GetAsyncKeyState(vk) < 0) return false;
            return true;
        });
    }
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

private:
    std::vector<WORD> keys_;
};

}  // namespace shelltest
