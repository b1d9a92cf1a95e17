// Test windows with known content and pixel access for the capture tests.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "capture/capture.h"
#include "win/picture.h"
#include "win/timer.h"
#include "win/window.h"

namespace capture_test {

// The known content of a test window's client area: different in every pixel of a
// 256 x 256 block, so a shifted or scaled copy cannot match.
inline uint32_t PatternAt(int x, int y) {
    return (static_cast<uint32_t>(x & 255) << 16) | (static_cast<uint32_t>(y & 255) << 8) |
           static_cast<uint32_t>(((x >> 8) * 64 + (y >> 8) * 128 + 31) & 255);
}

// Pixels of a picture as 0x00RRGGBB, rows top-down.
struct PixelGrid {
    int width = 0, height = 0;
    std::vector<uint32_t> px;
    uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};

inline PixelGrid PixelsOf(HBITMAP bitmap) {
    PixelGrid g;
    BITMAP info{};
    if (!bitmap || !::GetObjectW(bitmap, sizeof info, &info)) return g;
    g.width = info.bmWidth;
    g.height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = g.width;
    bi.bmiHeader.biHeight = -g.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    g.px.resize(static_cast<size_t>(g.width) * g.height);
    HDC screen = ::GetDC(nullptr);
    ::GetDIBits(screen, bitmap, 0, static_cast<UINT>(g.height), g.px.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    for (auto& v : g.px) v &= 0x00FFFFFF;
    return g;
}

inline PixelGrid PixelsOf(const win::Picture& picture) { return PixelsOf(picture.Handle()); }

// 0x00RRGGBB of a COLORREF.
constexpr uint32_t Rgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Lets a freshly shown or changed window reach the screen.
inline void Settle(DWORD ms = 200) {
    const DWORD end = ::GetTickCount() + ms;
    while (static_cast<int>(end - ::GetTickCount()) > 0) {
        win::DoEvents();
        ::Sleep(10);
    }
    win::DoEvents();
}

// A topmost window whose client area shows PatternAt.
class PatternWindow : public win::Window {
public:
    bool Open(int x, int y, int width, int height, DWORD style = WS_POPUP) {
        RegisterClass({.name = L"Velkaro.CaptureTest"});
        if (!Create(L"Velkaro.CaptureTest", {.title = L"Aufnahmetest", .style = style, .exStyle = WS_EX_TOPMOST,
                                             .x = x, .y = y, .width = width, .height = height}))
            return false;
        ::ShowWindow(hwnd_, SW_SHOW);
        ::SetForegroundWindow(hwnd_);
        ::UpdateWindow(hwnd_);
        Settle();
        return true;
    }

protected:
    bool OnPaint(HDC dc) override {
        const RECT r = ClientRect();
        const int w = r.right, h = r.bottom;
        std::vector<uint32_t> px(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[static_cast<size_t>(y) * w + x] = PatternAt(x, y);
        BITMAPINFO bi{};
        bi.bmiHeader.biSize = sizeof bi.bmiHeader;
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 32;
        bi.bmiHeader.biCompression = BI_RGB;
        ::SetDIBitsToDevice(dc, 0, 0, w, h, 0, 0, 0, h, px.data(), &bi, DIB_RGB_COLORS);
        return true;
    }
};

// The screen wait's clock, standing still until the wait lets time pass: the copies are counted
// against the limit however long the machine takes to make them. It starts just before the
// tick count wraps, which the wait must survive.
class SteppedClock {
public:
    SteppedClock() {
        velkaro::SetScreenWaitClockForTesting({.now = [this] { return now_; }, .wait = [this](DWORD ms) { now_ += ms; }});
    }
    ~SteppedClock() { velkaro::SetScreenWaitClockForTesting({}); }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;
    // Milliseconds since the clock was made.
    DWORD Elapsed() const { return now_ - kStart; }

private:
    static constexpr DWORD kStart = 0xFFFFFF00u;
    DWORD now_ = kStart;
};

}  // namespace capture_test
