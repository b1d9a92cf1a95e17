// What the Windows benchmark programs measure with: a millisecond clock, the time one call
// takes, a median and a message pump that runs for a while. One copy, so every benchmark
// times and summarises the same way.
#pragma once

#include <windows.h>

#include <algorithm>
#include <vector>

#include "win/timer.h"

namespace bench {

// Milliseconds on the performance counter.
inline double Now() {
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        ::QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    ::QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Milliseconds that `f()` takes.
template <typename F>
double Time(F&& f) {
    const double start = Now();
    f();
    return Now() - start;
}

// The middle value; of an even count, the mean of the two middle values. `v` must not be empty.
inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Dispatches this thread's messages for `ms` milliseconds, waking for input at least every 5 ms.
inline void PumpFor(DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) {
        win::DoEvents();
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

}  // namespace bench
