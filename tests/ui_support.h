// What every Windows test of real windows needs, in one place: dispatching messages with a
// deadline, a window's text and middle, and mouse input through the system's input queue (the
// way a user's hand reaches a window, in this program or in another one).
#pragma once

#include <windows.h>

#include <string>

namespace uitest {

// Dispatches this thread's messages for `ms` milliseconds.
inline void Pump(DWORD ms) {
    const DWORD start = ::GetTickCount();
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount() - start < ms);
}

// Dispatches messages until `done` or the time is up; returns `done()`.
template <class F>
bool PumpUntil(F done, DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start >= ms) return done();
        Pump(20);
    }
    return true;
}

// A window's text. Another program's window is asked with a deadline: a hung program fails the
// check that reads it, not the whole run.
inline std::wstring TextOf(HWND w) {
    wchar_t text[1024] = L"";
    ::SendMessageTimeoutW(w, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

// The middle of a window, in screen coordinates.
inline POINT CentreOf(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// One mouse event (MOUSEEVENTF_LEFTDOWN, ...) where the pointer is.
inline void MouseButton(DWORD flags) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof in);
}

// True once the system has the pointer at `p`: it takes a new position in its own time, and a
// button event before that would carry the old one.
inline bool PointerAt(POINT p) {
    POINT now{};
    return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
}

// Moves the pointer to `p` and waits until the system has it there, so that a button event sent
// next carries this position.
inline bool MovePointerTo(POINT p) {
    ::SetCursorPos(p.x, p.y);
    return PumpUntil([&] { return PointerAt(p); }, 1000);
}

// A left click at a point of the screen. The window there sees the pointer arrive before the
// button goes down, as under a hand. Down and up are queued together: a control of this very
// thread that runs a loop of its own while the button is down (a scroll bar) would otherwise
// wait in it for an up that is never sent.
inline void ClickAt(POINT p) {
    MovePointerTo(p);
    Pump(30);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    MouseButton(MOUSEEVENTF_LEFTUP);
}

// A left-button drag from `from` to `to` through the input queue, as a hand makes it: press where
// the pointer has arrived, move in `steps` waited steps, release at the end. Each step waits for
// the pointer, so no press, move or release carries an older position.
inline void Drag(POINT from, POINT to, int steps = 4) {
    MovePointerTo(from);
    Pump(30);
    MouseButton(MOUSEEVENTF_LEFTDOWN);
    Pump(30);
    for (int i = 1; i <= steps; ++i) {
        MovePointerTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Pump(20);
    }
    MouseButton(MOUSEEVENTF_LEFTUP);
    Pump(30);
}

}  // namespace uitest
