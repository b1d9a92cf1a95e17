// Timers that call a C++ function on the user-interface thread, like a form's timer
// control: an interval, an enabled switch and a tick handler.
#pragma once

#include <windows.h>

#include <functional>

namespace win {

class Timer {
public:
    Timer() = default;
    explicit Timer(std::function<void()> onTick) : onTick_(std::move(onTick)) {}
    ~Timer() { Stop(); }
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void SetHandler(std::function<void()> onTick) { onTick_ = std::move(onTick); }
    void Start(UINT intervalMs);  // (re)starts with this interval
    void Start() { Start(interval_); }
    void Stop();
    void SetEnabled(bool on) { on ? Start() : Stop(); }
    bool Enabled() const { return id_ != 0; }
    UINT Interval() const { return interval_; }
    void SetInterval(UINT ms);  // keeps the enabled state

private:
    static void CALLBACK Proc(HWND, UINT, UINT_PTR id, DWORD);
    std::function<void()> onTick_;
    UINT_PTR id_ = 0;
    UINT interval_ = 0;
};

// Dispatches every pending message of this thread (the form run-time's DoEvents).
// Returns false when WM_QUIT was seen; it is posted again for the outer loop.
bool DoEvents();

// Dispatches messages until `done()` is true, sleeping until input arrives or `pollMs` pass.
// Returns false when the message loop is ending (WM_QUIT) before `done()` became true.
bool PumpUntil(const std::function<bool()>& done, DWORD pollMs = 10);

// Runs the thread's message loop until WM_QUIT; returns its exit code.
int RunMessageLoop();

}  // namespace win
