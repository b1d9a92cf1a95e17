// Frame cost of the selection overlay at the screen's full size: the real overlay is opened on
// the whole screen and fed pointer moves, without and with a drag; each frame is timed from the
// move to the presented picture. The peer is one full-screen BitBlt of the same size onto the
// same window, timed in the same run. Then the pointer rests for a second and the frames drawn
// meanwhile are counted. Run by bench/overlay.sh on a 3840 x 2160 display; the last line is
//   overlay WxH frame_ratio=R idle_frames=N
// R = median frame after a move / median full-screen BitBlt, N = frames while resting.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "capture/frm_selection.h"
#include "win/handles.h"
#include "win/timer.h"

#include "bench_timing.h"

using bench::Median;
using bench::Now;
using bench::PumpFor;

int main() {
    ::SetProcessDPIAware();
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    velkaro::FrmSelection overlay;
    ::SetCursorPos(sw / 3, sh / 3);
    if (!overlay.Form_Load(nullptr)) {
        std::fprintf(stderr, "the overlay did not open\n");
        return 1;
    }
    PumpFor(500);

    // Frames after a pointer move: the tracking tick reads the pointer and draws what changed.
    constexpr int kMoves = 60;
    std::vector<double> plain, dragged;
    auto moves = [&](std::vector<double>& times, long x0, long y0) {
        for (int i = 0; i < kMoves; ++i) {
            const long x = x0 + (i % 20) * 7, y = y0 + (i % 20) * 4;
            ::SetCursorPos(x, y);
            const long before = overlay.FramesRendered();
            const double t0 = Now();
            overlay.tmrMouseMove_Timer();
            ::GdiFlush();
            const double t1 = Now();
            if (overlay.FramesRendered() > before) times.push_back(t1 - t0);
        }
    };
    moves(plain, sw / 2, sh / 2);
    // A drag: the button goes down at one point and the selection follows the pointer.
    ::SendMessageW(overlay.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(sw / 5, sh / 5));
    moves(dragged, sw * 3 / 5, sh * 3 / 5);

    // The peer: one full-screen copy onto the same window.
    std::vector<double> blits;
    {
        velkaro::OffscreenBuffer full;
        full.Create(sw, sh);
        win::WindowDC window(overlay.hwnd());
        for (int i = 0; i < 30; ++i) {
            const double t0 = Now();
            ::BitBlt(window, 0, 0, sw, sh, full.dc(), 0, 0, SRCCOPY);
            ::GdiFlush();
            blits.push_back(Now() - t0);
        }
    }
    ::InvalidateRect(overlay.hwnd(), nullptr, FALSE);

    // A second with the pointer resting; the tracking timer keeps ticking.
    PumpFor(300);
    const long restingFrom = overlay.FramesRendered();
    PumpFor(1000);
    const long idle = overlay.FramesRendered() - restingFrom;

    std::vector<double> all = plain;
    all.insert(all.end(), dragged.begin(), dragged.end());
    const double frame = Median(all), blit = Median(blits);
    std::printf("frames timed: %zu without drag (median %.3f ms), %zu with drag (median %.3f ms)\n", plain.size(),
                plain.empty() ? 0.0 : Median(plain), dragged.size(), dragged.empty() ? 0.0 : Median(dragged));
    std::printf("full-screen BitBlt median %.3f ms\n", blit);
    overlay.Unload();
    if (all.empty() || blit <= 0) {
        std::fprintf(stderr, "no frames were timed\n");
        return 1;
    }
    std::printf("overlay %dx%d frame_ratio=%.3f idle_frames=%ld\n", sw, sh, frame / blit, idle);
    return 0;
}
