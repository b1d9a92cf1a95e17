// A visible host window, real mouse and keyboard input through SendInput, and pixel read-back
// for the image button tests.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/dc_button.h"
#include "win/timer.h"
#include "win/window.h"

namespace buttontest {

// Pumps messages until `done` or the timeout; returns `done()`.
inline bool PumpFor(const std::function<bool()>& done, DWORD timeoutMs = 2000) {
    const ULONGLONG end = ::GetTickCount64() + timeoutMs;
    win::PumpUntil([&] { return done() || ::GetTickCount64() >= end; }, 5);
    return done();
}
inline void Settle(DWORD ms = 120) {
    PumpFor([] { return false; }, ms);
}

// Pumps until the input sent last has left the thread's queue: every message it made has been
// handled by its window.
inline void AwaitInput() {
    EXPECT_TRUE(PumpFor([] { return HIWORD(::GetQueueStatus(QS_INPUT)) == 0; }, 1000)) << "input not handled";
}

inline void SendMouse(DWORD flags, LONG dx = 0, LONG dy = 0) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = dx;
    in.mi.dy = dy;
    in.mi.dwFlags = flags;
    ::SendInput(1, &in, sizeof in);
}

// Moves the pointer with real input and waits until the windows saw the movement.
// The tooltip window the buttons of `owner` made (the first one found), or null.
inline HWND FindToolTip(HWND owner) {
    struct Search {
        HWND owner, found;
    } s{owner, nullptr};
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND h, LPARAM lp) -> BOOL {
            auto* s = reinterpret_cast<Search*>(lp);
            wchar_t name[64];
            ::GetClassNameW(h, name, 64);
            if (::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && ::GetWindow(h, GW_OWNER) == s->owner) {
                s->found = h;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&s));
    return s.found;
}

inline void MoveTo(POINT p) {
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    // Aim at the middle of the pixel, so either rounding of the normalised coordinates lands on it.
    SendMouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, ((2 * p.x + 1) * 65536 + 2 * sw - 1) / (2 * sw),
              ((2 * p.y + 1) * 65536 + 2 * sh - 1) / (2 * sh));
    PumpFor([&] {
        POINT c{};
        ::GetCursorPos(&c);
        return c.x == p.x && c.y == p.y;
    }, 1000);
    POINT c{};
    ::GetCursorPos(&c);
    EXPECT_TRUE(c.x == p.x && c.y == p.y) << "pointer at " << c.x << "," << c.y << " instead of " << p.x << "," << p.y;
    AwaitInput();
}

inline void Press(DWORD downFlag) {
    SendMouse(downFlag);
    AwaitInput();
}

inline void Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    ::SendInput(1, &in, sizeof in);
}
inline void Tap(WORD vk) {
    Key(vk, false);
    AwaitInput();
    Key(vk, true);
    AwaitInput();
}
inline void AltTap(WORD vk) {
    Key(VK_MENU, false);
    Key(vk, false);
    Key(vk, true);
    Key(VK_MENU, true);
    AwaitInput();
}

// Every event of a button, in order.
struct Recorder {
    std::vector<std::string> log;
    int lastButton = 0, lastX = -1, lastY = -1;

    int Count(const std::string& name) const {
        int n = 0;
        for (const auto& e : log) n += e == name;
        return n;
    }
    std::string Joined() const {
        std::string s;
        for (const auto& e : log) s += e + " ";
        return s;
    }
    void Attach(velkaro::dcButton& b) {
        b.Click = [this] { log.push_back("Click"); };
        b.DblClick = [this] { log.push_back("DblClick"); };
        b.MouseEnter = [this] { log.push_back("Enter"); };
        b.MouseLeave = [this] { log.push_back("Leave"); };
        b.MouseDown = [this](int button, int, int x, int y) {
            log.push_back("Down" + std::to_string(button));
            lastButton = button, lastX = x, lastY = y;
        };
        b.MouseUp = [this](int button, int, int x, int y) {
            log.push_back("Up" + std::to_string(button));
            lastButton = button, lastX = x, lastY = y;
        };
        b.MouseMove = [this](int, int, int, int) { log.push_back("Move"); };
        b.KeyDown = [this](int vk, int) { log.push_back("KeyDown" + std::to_string(vk)); };
        b.KeyUp = [this](int vk, int) { log.push_back("KeyUp" + std::to_string(vk)); };
        b.KeyPress = [this](int c) { log.push_back("KeyPress" + std::to_string(c)); };
    }
};

class Host : public win::Window {
public:
    bool Create(int x = 100, int y = 100, int w = 520, int h = 300) {
        RegisterClass({.name = L"VelkaroButtonTestHost", .background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1)});
        return Window::Create(L"VelkaroButtonTestHost",
                              {.title = L"Buttons", .style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                               .exStyle = WS_EX_CONTROLPARENT,  // the program's dialog navigation
                               .x = x, .y = y, .width = w, .height = h});
    }
    bool OnEraseBackground(HDC dc) override {
        RECT r = ClientRect();
        ::FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        return true;
    }
    bool OnPaint(HDC) override { return true; }
};

// The client pixels of a window as 0x00BBGGRR colours, row by row.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> data;
    COLORREF At(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
    int CountOf(COLORREF c) const {
        int n = 0;
        for (COLORREF p : data) n += p == c;
        return n;
    }
    bool operator==(const Pixels& o) const { return width == o.width && height == o.height && data == o.data; }
};

// Reads what the window paints (WM_PRINTCLIENT through PrintWindow), or the screen's pixels
// at the window when `fromScreen`.
inline Pixels Snapshot(HWND hwnd, bool fromScreen = false) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    Pixels px;
    px.width = r.right;
    px.height = r.bottom;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), px.width, -px.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC screen = ::GetDC(nullptr);
    HBITMAP bmp = ::CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC mem = ::CreateCompatibleDC(screen);
    HGDIOBJ old = ::SelectObject(mem, bmp);
    if (fromScreen) {
        ::RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        POINT o{0, 0};
        ::ClientToScreen(hwnd, &o);
        ::BitBlt(mem, 0, 0, px.width, px.height, screen, o.x, o.y, SRCCOPY);
    } else {
        ::PrintWindow(hwnd, mem, PW_CLIENTONLY);
    }
    ::GdiFlush();
    px.data.resize(static_cast<size_t>(px.width) * px.height);
    auto* src = static_cast<const uint32_t*>(bits);
    for (size_t i = 0; i < px.data.size(); ++i) {
        const uint32_t v = src[i];
        px.data[i] = RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
    }
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
    ::ReleaseDC(nullptr, screen);
    return px;
}

// A picture of `size` filled with `outer` and a centred square of `inner` (half the size).
inline win::Picture TwoColorPicture(int size, COLORREF outer, COLORREF inner) {
    win::Bitmap bmp = win::CreateScreenBitmap(size, size);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::SelectScope sel(dc.get(), bmp.get());
        RECT all{0, 0, size, size}, mid{size / 4, size / 4, size / 4 + size / 2, size / 4 + size / 2};
        win::Brush a(::CreateSolidBrush(outer)), b(::CreateSolidBrush(inner));
        ::FillRect(dc.get(), &all, a.get());
        ::FillRect(dc.get(), &mid, b.get());
    }
    return win::Picture::FromBitmap(std::move(bmp));
}

class ButtonTest : public ::testing::Test {
protected:
    void SetUp() override {
        MoveTo({4, 4});  // start with the pointer away from every button
        ASSERT_TRUE(host.Create());
        ::SetForegroundWindow(host.hwnd());
        ::SetFocus(host.hwnd());
        Settle(80);
    }

    std::unique_ptr<velkaro::dcButton> Make(velkaro::dcButtonArgs args) {
        args.parent = host.hwnd();
        auto b = std::make_unique<velkaro::dcButton>();
        EXPECT_TRUE(b->Create(args));
        ::UpdateWindow(b->hwnd());
        return b;
    }

    static POINT Center(const velkaro::dcButton& b) {
        RECT r = b.WindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static POINT Outside(const velkaro::dcButton& b) {
        RECT r = b.WindowRect();
        return {r.right + 40, (r.top + r.bottom) / 2};
    }

    // A whole left click at the button's centre.
    static void ClickAt(POINT p) {
        MoveTo(p);
        Press(MOUSEEVENTF_LEFTDOWN);
        Press(MOUSEEVENTF_LEFTUP);
    }

    void Focus(velkaro::dcButton& b) {
        ::SetForegroundWindow(host.hwnd());
        ::SetFocus(b.hwnd());
        Settle(40);
        ASSERT_EQ(::GetFocus(), b.hwnd());
    }

    Host host;
};

}  // namespace buttontest
