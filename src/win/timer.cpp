// Timers and the message-pumping waits of the user-interface thread.
#include "win/timer.h"

#include <map>

#include "win/failure.h"
#include "win/window.h"

namespace win {

namespace {
// Thread timers have no window; their ids map back to the owning object.
std::map<UINT_PTR, Timer*>& Timers() {
    static std::map<UINT_PTR, Timer*> timers;
    return timers;
}
}  // namespace

void Timer::Start(UINT intervalMs) {
    interval_ = intervalMs;
    Stop();
    if (intervalMs == 0) return;  // like a form's timer: interval 0 does not run
    id_ = ::SetTimer(nullptr, 0, intervalMs, Proc);
    if (id_) Timers()[id_] = this;
}

void Timer::Stop() {
    if (!id_) return;
    ::KillTimer(nullptr, id_);
    Timers().erase(id_);
    id_ = 0;
}

void Timer::SetInterval(UINT ms) {
    interval_ = ms;
    if (id_) Start(ms);
}

void CALLBACK Timer::Proc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    if (it == Timers().end()) return;
    Timer* timer = it->second;
    try {
        if (timer->onTick_) timer->onTick_();
    } catch (...) {
        velkaro::ReportFailure(L"Timer");
    }
}

bool DoEvents() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (TranslateDialogKeys(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return true;
}

bool PumpUntil(const std::function<bool()>& done, DWORD pollMs) {
    for (;;) {
        if (!DoEvents()) return done();
        if (done()) return true;
        ::MsgWaitForMultipleObjectsEx(0, nullptr, pollMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

int RunMessageLoop() {
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (TranslateDialogKeys(msg)) continue;
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return static_cast<int>(msg.wParam);
}

}  // namespace win
