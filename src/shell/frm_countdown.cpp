// The countdown of a delayed capture. A topmost tool window that does not activate and lets
// the mouse through, so the menus and hover states the user opens during the delay stay as
// they are; the capture waits until the screen under it has been redrawn.
#include "shell/frm_countdown.h"

#include <cmath>
#include <string>
#include <vector>

#include "win/picture.h"
#include "win/timer.h"

namespace velkaro {

namespace {
constexpr wchar_t kClassName[] = L"Velkaro.FrmCountdown";
constexpr int kSize = 64, kMargin = 16;  // at 96 DPI
constexpr COLORREF kBack = RGB(32, 36, 48), kFore = RGB(255, 255, 255), kRing = RGB(255, 128, 0);

// The screen's pixels in `r`, as 32-bit words one after another.
std::vector<uint32_t> ScreenPixels(const RECT& r) {
    const int w = r.right - r.left, h = r.bottom - r.top;
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h));
    win::WindowDC screen(nullptr);
    const win::Picture part = win::Picture::FromDC(screen, r.left, r.top, w, h);
    if (part.Empty()) return {};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    ::GetDIBits(screen, part.Handle(), 0, static_cast<UINT>(h), pixels.data(), &info, DIB_RGB_COLORS);
    return pixels;
}
}  // namespace

FrmCountdown::~FrmCountdown() { Destroy(); }

bool FrmCountdown::Open(int seconds) {
    seconds_ = seconds;
    RegisterClass({.name = kClassName});
    MONITORINFO monitor{sizeof monitor};
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    if (::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) work = monitor.rcWork;
    if (!Create(kClassName, {.title = L"Velkaro",
                             .style = WS_POPUP,
                             .exStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                             .x = work.right - kSize - kMargin, .y = work.bottom - kSize - kMargin,
                             .width = kSize, .height = kSize}))
        return false;
    // Laid out for the monitor's scale.
    const double scale = static_cast<double>(Dpi()) / win::kDefaultDpi;
    const int size = static_cast<int>(std::lround(kSize * scale)), margin = static_cast<int>(std::lround(kMargin * scale));
    font_ = win::MakeFont(L"Arial", static_cast<int>(std::lround(36 * scale)), FW_BOLD, ANTIALIASED_QUALITY);
    ::SetWindowPos(hwnd_, HWND_TOPMOST, work.right - size - margin, work.bottom - size - margin, size, size,
                   SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    ::UpdateWindow(hwnd_);
    return true;
}

void FrmCountdown::SetSeconds(int seconds) {
    if (seconds == seconds_) return;
    seconds_ = seconds;
    Invalidate();
    ::UpdateWindow(hwnd_);
}

void FrmCountdown::CloseAndWaitForScreen(DWORD limitMs) {
    if (!IsAlive()) return;
    const RECT place = WindowRect();
    const std::vector<uint32_t> shown = ScreenPixels(place);
    Destroy();
    // The windows under it draw themselves again, in their own processes and in this one: wait,
    // dispatching, until its place shows something else that has stopped changing.
    const ULONGLONG end = ::GetTickCount64() + limitMs;
    std::vector<uint32_t> previous = shown;
    while (::GetTickCount64() < end) {
        if (!win::DoEvents()) return;
        ::Sleep(5);
        std::vector<uint32_t> now = ScreenPixels(place);
        if (now != shown && now == previous) return;
        previous = std::move(now);
    }
}

bool FrmCountdown::OnPaint(HDC dc) {
    const RECT r = ClientRect();
    win::Brush back(::CreateSolidBrush(kBack));
    ::FillRect(dc, &r, back.get());
    win::Brush ring(::CreateSolidBrush(kRing));
    RECT edge = r;
    ::FrameRect(dc, &edge, ring.get());
    ::InflateRect(&edge, -1, -1);
    ::FrameRect(dc, &edge, ring.get());
    win::SelectScope font(dc, font_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, kFore);
    RECT text = r;
    const std::wstring digits = std::to_wstring(seconds_);
    ::DrawTextW(dc, digits.c_str(), -1, &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
    return true;
}

LRESULT FrmCountdown::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_NCHITTEST:
        return HTTRANSPARENT;
    default:
        return Window::OnMessage(msg, wp, lp);
    }
}

}  // namespace velkaro
