// Pointer moves in the real editor on a 3840 x 2160 picture against the same moves on a
// 960 x 540 picture: a pen stroke of 1000 moves and a rectangle rubber band of 300 moves, each
// move sent through the input queue and timed until the editor has handled and painted it.
// Rounds alternate between the sizes. The last line is
//   editor_move 3840x2160 ratio=R      R = median time per move at 3840 x 2160 / at 960 x 540
// Run it through bench/editor_move.sh (own Xvfb display and Wine prefix).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "base/messages.h"
#include "editor/drawing_tools.h"
#include "editor/frm_vorschau.h"
#include "win/timer.h"

using namespace velkaro;

namespace {

using Clock = std::chrono::steady_clock;

win::Picture Backdrop(int w, int h) {
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), bitmap.get());
    // Bands of colour, so the canvas is no plain white field.
    for (int y = 0; y < h; y += 16) {
        RECT band{0, y, w, std::min(y + 16, h)};
        win::Brush b(::CreateSolidBrush(RGB(200 + (y / 16) % 40, 220, 240 - (y / 16) % 30)));
        ::FillRect(dc.get(), &band, b.get());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

void Mouse(DWORD flags, POINT p = {}) {
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_ABSOLUTE) {
        in.mi.dx = ((2 * p.x + 1) * 65536 + 2 * sw - 1) / (2 * sw);
        in.mi.dy = ((2 * p.y + 1) * 65536 + 2 * sh - 1) / (2 * sh);
    }
    ::SendInput(1, &in, sizeof in);
}

// Dispatches until the pointer is at `p` and nothing is left to handle or paint.
void Settle(POINT p) {
    const auto end = Clock::now() + std::chrono::seconds(2);
    for (;;) {
        win::DoEvents();
        POINT c{};
        ::GetCursorPos(&c);
        if (c.x == p.x && c.y == p.y && ::GetQueueStatus(QS_ALLINPUT) == 0) return;
        if (Clock::now() > end) return;
    }
}

// One move, timed in microseconds.
double TimedMove(POINT p) {
    const auto start = Clock::now();
    Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p);
    Settle(p);
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

void Click(POINT p) {
    Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p);
    Settle(p);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Settle(p);
    Mouse(MOUSEEVENTF_LEFTUP);
    Settle(p);
}

// Runs the two gestures on a picture of w x h and adds each move's time to `times`.
void Round(int w, int h, std::vector<double>& times) {
    FrmVorschau& e = Vorschau();
    e.Set_Picture(Backdrop(w, h));
    e.ShowEditor();
    ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
    RECT view{};
    ::GetWindowRect(e.PicScroll.hwnd(), &view);
    const POINT origin{view.left + 10, view.top + 10};
    const int spanX = std::min<int>(view.right - view.left - 40, 560), spanY = std::min<int>(view.bottom - view.top - 40, 440);
    auto at = [&](double fx, double fy) { return POINT{origin.x + static_cast<int>(fx * spanX), origin.y + static_cast<int>(fy * spanY)}; };

    // The pen: 1000 moves in a zigzag over the visible canvas.
    Click({(e.optTools[kToolPen].WindowRect().left + e.optTools[kToolPen].WindowRect().right) / 2,
           (e.optTools[kToolPen].WindowRect().top + e.optTools[kToolPen].WindowRect().bottom) / 2});
    POINT p = at(0, 0);
    Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p);
    Settle(p);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Settle(p);
    for (int i = 1; i <= 1000; ++i) {
        const double t = i / 1000.0;
        p = at(t, 0.5 + 0.45 * std::sin(t * 40));
        times.push_back(TimedMove(p));
    }
    Mouse(MOUSEEVENTF_LEFTUP);
    Settle(p);

    // The rectangle: a rubber band from the top-left corner out to the far corner and back.
    const RECT r = e.optTools[kToolRectangle].WindowRect();
    Click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    p = at(0, 0);
    Mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, p);
    Settle(p);
    Mouse(MOUSEEVENTF_LEFTDOWN);
    Settle(p);
    for (int i = 1; i <= 300; ++i) {
        const double t = i <= 150 ? i / 150.0 : (300 - i) / 150.0 + 0.05;
        p = at(t, t);
        times.push_back(TimedMove(p));
    }
    Mouse(MOUSEEVENTF_LEFTUP);
    Settle(p);
    e.Unload();
    win::PumpUntil([] { return VorschauIfLoaded() == nullptr; }, 5);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main() {
    ::SetProcessDPIAware();
    SetEditorToolFactory(MakeDrawingTools);
    SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });  // no saving at close
    std::vector<double> small, large;
    for (int round = 0; round < 3; ++round) {
        Round(960, 540, small);
        Round(3840, 2160, large);
        std::printf("round %d: median per move %.0f us at 960x540, %.0f us at 3840x2160\n", round + 1, Median(small),
                    Median(large));
        std::fflush(stdout);
    }
    std::printf("editor_move 3840x2160 ratio=%.2f\n", Median(large) / Median(small));
    return 0;
}
