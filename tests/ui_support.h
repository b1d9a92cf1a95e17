// What every Windows test of real windows needs, in one place: dispatching messages with a
// deadline, a window's text and middle, and mouse input through the system's input queue (the
// way a user's hand reaches a window, in this program or in another one).
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win/window.h"

namespace uitest {

// Dispatches this thread's messages for `ms` milliseconds.
inline void Pump(DWORD ms) {
    const DWORD start = ::GetTickCount();
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (win::TranslateDialogKeys(msg)) continue;  // as the program's message loops do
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

// A button event at `p` (MOUSEEVENTF_LEFTDOWN, ...) that carries the position itself, so that a
// pointer move the system reports late (a display driver may echo a SetCursorPos some time after
// it) cannot put the press or release anywhere else.
inline INPUT MouseInputAt(DWORD flags, POINT p) {
    const LONG width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    // The system takes x = dx * width / 65536, rounded down: the smallest dx that gives x.
    in.mi.dx = (p.x * 65536 + width - 1) / width;
    in.mi.dy = (p.y * 65536 + height - 1) / height;
    in.mi.dwFlags = flags | MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    return in;
}
inline void MouseButton(DWORD flags, POINT p) {
    INPUT in = MouseInputAt(flags, p);
    ::SendInput(1, &in, sizeof in);
}

// True once the system has the pointer at `p`: it takes a new position in its own time, and a
// button event before that would carry the old one.
inline bool PointerAt(POINT p) {
    POINT now{};
    return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
}

namespace detail {

// The pointer positions of the mouse moves this thread took from its queue while a watch was on.
struct MoveWatch {
    std::vector<POINT> seen;
    POINT last{-1, -1};  // the last position a window of this thread was told of
    bool known = false;
};
inline MoveWatch& Moves() {
    thread_local MoveWatch watch;
    return watch;
}

inline LRESULT CALLBACK WatchMoves(int code, WPARAM wp, LPARAM lp) {
    if (code == HC_ACTION && wp == PM_REMOVE) {
        const MSG& m = *reinterpret_cast<const MSG*>(lp);
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) Moves().seen.push_back(m.pt);
    }
    return ::CallNextHookEx(nullptr, code, wp, lp);
}

// Whether the mouse messages at `p` go to this thread: a window of its own lies there, or one of
// its windows has the mouse captured.
inline bool MovesComeHere(POINT p) {
    const HWND at = ::WindowFromPoint(p);
    return ::GetCapture() || (at && ::GetWindowThreadProcessId(at, nullptr) == ::GetCurrentThreadId());
}

}  // namespace detail

// Moves the pointer to `p` and waits until the window there has been told (its WM_MOUSEMOVE at
// `p`), so that a button event sent next carries this position. The system reports the new
// position at once while the move itself arrives later. A window of another program cannot be
// watched: then the wait is for the system's position and a moment for the move to arrive.
inline bool MovePointerTo(POINT p) {
    detail::MoveWatch& watch = detail::Moves();
    if (!detail::MovesComeHere(p)) {
        ::SetCursorPos(p.x, p.y);
        const bool there = PumpUntil([&] { return PointerAt(p); }, 1000);
        Pump(30);
        watch.known = false;
        return there;
    }
    // The window was told of this very place already: the system sends no move to where the
    // pointer is.
    if (watch.known && watch.last.x == p.x && watch.last.y == p.y && PointerAt(p)) return true;
    watch.seen.clear();
    const HHOOK hook = ::SetWindowsHookExW(WH_GETMESSAGE, detail::WatchMoves, nullptr, ::GetCurrentThreadId());
    // A button event may have put the pointer there without the window being told; a move to
    // where the pointer is already sends nothing, so it comes from a pixel beside.
    if (PointerAt(p)) ::SetCursorPos(p.x + 1, p.y);
    ::SetCursorPos(p.x, p.y);
    const bool told = PumpUntil(
        [&] {
            for (const POINT& seen : watch.seen)
                if (seen.x == p.x && seen.y == p.y) return true;
            return false;
        },
        3000);
    if (hook) ::UnhookWindowsHookEx(hook);
    watch.known = told;
    watch.last = p;
    if (!told) ADD_FAILURE() << "the window at " << p.x << "," << p.y << " was never told of the pointer there";
    return told;
}

// A left click at a point of the screen. The window there sees the pointer arrive before the
// button goes down, as under a hand. Down and up are queued together: a control of this very
// thread that runs a loop of its own while the button is down (a scroll bar) would otherwise
// wait in it for an up that is never sent. No button is pressed when the pointer did not arrive.
inline bool ClickAt(POINT p) {
    if (!MovePointerTo(p)) return false;
    MouseButton(MOUSEEVENTF_LEFTDOWN, p);
    MouseButton(MOUSEEVENTF_LEFTUP, p);
    return true;
}

// A left double-click at a point of the screen, both clicks in one input so that no stall of the
// machine can part them by more than the double-click time.
inline bool DoubleClickAt(POINT p) {
    if (!MovePointerTo(p)) return false;
    INPUT in[4]{};
    const DWORD flags[4] = {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP};
    for (int i = 0; i < 4; ++i) in[i] = MouseInputAt(flags[i], p);
    return ::SendInput(4, in, sizeof in[0]) == 4;
}

// A left-button drag from `from` to `to` through the input queue, as a hand makes it: press where
// the pointer has arrived, move in `steps` steps, each told to the window before the next, release
// at the end. A step that never arrives ends the drag there, with the button let go.
inline bool Drag(POINT from, POINT to, int steps = 4) {
    if (!MovePointerTo(from)) return false;
    MouseButton(MOUSEEVENTF_LEFTDOWN, from);
    Pump(30);
    bool arrived = true;
    POINT at = from;
    for (int i = 1; i <= steps && arrived; ++i) {
        const POINT step{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        if ((arrived = MovePointerTo(step))) at = step;
    }
    MouseButton(MOUSEEVENTF_LEFTUP, at);
    Pump(30);
    return arrived;
}

}  // namespace uitest
