// Capture primitives on real windows: pixel-exact copies of windows and client areas, shaped
// windows, pop-up menus, the blank-copy retries, the pointer, the error boxes and leaks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/state.h"
#include "capture/capture.h"
#include "capture/monitors.h"
#include "capture_fixture.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace velkaro {
namespace {

using capture_test::PatternAt;
using capture_test::PatternWindow;
using capture_test::PixelGrid;
using capture_test::PixelsOf;
using capture_test::Rgb;
using capture_test::Settle;
using capture_test::SteppedClock;

// Canvases standing in for the main window's CapturedPic and tmpPicBox, and a message sink.
class CaptureTest : public ::testing::Test {
protected:
    // Each test gets two small canvases wired into App() as CapturedPic and tmpPicBox, which the
    // capture routines draw into. The sink records each message text and answers IDOK, so no error
    // box waits for a user.
    void SetUp() override {
        ASSERT_TRUE(captured_.Create({.width = 10, .height = 10}));
        ASSERT_TRUE(scratch_.Create({.width = 10, .height = 10}));
        App().CapturedPic = &captured_;
        App().tmpPicBox = &scratch_;
        // The pointer is left out by default so pixel-exact comparisons see only window content;
        // tests that want it switch it on.
        App().CaptureMouse = false;
        App().CaptureMode = L"Fenster";
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages_.push_back(text);
            return IDOK;
        });
    }
    // Every testing hook is reset and the App() pointers are cleared, because the canvases they
    // point to die with the fixture. Without this, a replaced copier, pointer source or virtual
    // screen would reach the next test.
    void TearDown() override {
        SetMessageSink(nullptr);
        SetScreenCopierForTesting(nullptr);
        SetPointerSourceForTesting({});
        SetVirtualScreenForTesting(std::nullopt);
        App().CapturedPic = App().tmpPicBox = nullptr;
    }

    win::Canvas captured_, scratch_;
    std::vector<std::wstring> messages_;
};

// Expects the grid to show the pattern from (gx, gy) on, for a w x h block.
void ExpectPattern(const PixelGrid& g, int gx, int gy, int w, int h) {
    // Every wrong pixel is counted but only the first three are reported, so a shifted copy does
    // not flood the output.
    int wrong = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (g.at(gx + x, gy + y) != PatternAt(x, y) && ++wrong <= 3)
                ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << g.at(gx + x, gy + y)
                              << " instead of " << PatternAt(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(CaptureTest, WindowAndClientAreaArePixelExact) {
    PatternWindow window;
    // A caption and a thick frame make the window rectangle larger than the client area, so the
    // window and client kinds can be told apart.
    ASSERT_TRUE(window.Open(140, 110, 330, 270, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME));
    ASSERT_EQ(::GetForegroundWindow(), window.hwnd());
    const RECT wr = window.WindowRect(), cr = window.ClientRect();
    POINT clientOrigin{0, 0};
    ::ClientToScreen(window.hwnd(), &clientOrigin);
    // Without a caption the client origin would coincide with the window's top, and the offset
    // checks below would prove nothing.
    ASSERT_GT(clientOrigin.y, wr.top) << "the window should have a caption";

    HWND seen = nullptr;
    // The foreground-window kind copies the whole window rectangle, so the client pattern must
    // appear at the client's offset inside it.
    const win::Picture whole = CaptureByMode(kCaptureForegroundWindow, seen);
    EXPECT_EQ(seen, window.hwnd());
    ASSERT_EQ(whole.Width(), wr.right - wr.left);
    ASSERT_EQ(whole.Height(), wr.bottom - wr.top);
    const PixelGrid wholePx = PixelsOf(whole);
    ExpectPattern(wholePx, clientOrigin.x - wr.left, clientOrigin.y - wr.top, cr.right, cr.bottom);
    // The frame too: the same pixels as the screen shows at the window's place.
    {
        win::WindowDC screen(nullptr);
        // The test does not draw the frame, so its expected pixels come from a plain copy of the
        // same screen rectangle.
        const PixelGrid onScreen =
            PixelsOf(win::Picture::FromDC(screen, wr.left, wr.top, whole.Width(), whole.Height()));
        EXPECT_EQ(wholePx.px, onScreen.px);
        whole.SaveBmp(L"captured_window.bmp");
    }

    seen = nullptr;
    // The client kinds copy exactly the client area with the pattern from 0,0. The given-client
    // kind takes the window as an argument instead of using the foreground window.
    const win::Picture client = CaptureByMode(kCaptureForegroundClient, seen);
    EXPECT_EQ(seen, window.hwnd());
    ASSERT_EQ(client.Width(), cr.right);
    ASSERT_EQ(client.Height(), cr.bottom);
    ExpectPattern(PixelsOf(client), 0, 0, cr.right, cr.bottom);

    seen = nullptr;
    const win::Picture given = CaptureByMode(kCaptureGivenClient, seen, window.hwnd());
    EXPECT_EQ(seen, window.hwnd());
    ASSERT_EQ(given.Width(), cr.right);
    ExpectPattern(PixelsOf(given), 0, 0, cr.right, cr.bottom);

    // The desktop kind reports the desktop window and has the primary screen's size, so the
    // pattern lies at the client's screen coordinates.
    const win::Picture desktop = CaptureByMode(kCaptureDesktop, seen);
    EXPECT_EQ(seen, ::GetDesktopWindow());
    EXPECT_EQ(desktop.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(desktop.Height(), ::GetSystemMetrics(SM_CYSCREEN));
    ExpectPattern(PixelsOf(desktop), clientOrigin.x, clientOrigin.y, cr.right, cr.bottom);

    // The virtual screen is expected to be as wide as the primary screen, which holds on a
    // single-monitor test machine.
    const win::Picture screen = CaptureVirtualScreen();
    EXPECT_EQ(screen.Width(), ::GetSystemMetrics(SM_CXSCREEN));
    ExpectPattern(PixelsOf(screen), clientOrigin.x, clientOrigin.y, cr.right, cr.bottom);
    EXPECT_TRUE(messages_.empty());
}

// CaptureActiveWindow cuts the foreground window out of a full screen copy, and columns lying off
// the screen come out white. A window at x -40 leaves its first 40 columns white.
TEST_F(CaptureTest, ActiveWindowIsCutOutOfTheScreen) {
    struct Case {
        const char* name;
        int x, y;
        int visibleFromX;  // columns left of it lie off the screen
    } cases[] = {
        {"inside the screen", 210, 160, 0},
        {"touching the left edge", 0, 90, 0},
        {"reaching past the left edge", -40, 120, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatternWindow window;
        ASSERT_TRUE(window.Open(c.x, c.y, 300, 200));
        ASSERT_TRUE(CaptureActiveWindow());
        const PixelGrid g = PixelsOf(captured_.GetPicture());
        ASSERT_EQ(g.width, 300);
        ASSERT_EQ(g.height, 200);
        EXPECT_EQ(captured_.PixelWidth(), 300);
        // Every seventh row is enough to show the off-screen columns are white.
        for (int y = 0; y < 200; y += 7)
            for (int x = 0; x < c.visibleFromX; ++x) ASSERT_EQ(g.at(x, y), 0xFFFFFFu) << x << "," << y;
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = c.visibleFromX; x < 300; ++x) wrong += g.at(x, y) != PatternAt(x, y);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(scratch_.GetPicture().Empty()) << "the full-screen copy is let go";
    }
}

// Screen pixels of a virtual screen with a monitor left of and one above the primary one:
// each pixel's colour follows from its screen coordinates.
uint32_t VirtualScreenColour(long x, long y) {
    // Adding 2000 keeps negative coordinates positive before masking, and different factors per
    // axis make neighbours differ. For -1280,-300 the channels are 720*7 & 255 = 176, 1700*5 & 255
    // = 52 and 2420 & 255 = 116.
    return static_cast<uint32_t>(((x + 2000) * 7) & 0xFF) << 16 | static_cast<uint32_t>(((y + 2000) * 5) & 0xFF) << 8 |
           static_cast<uint32_t>((x + y + 4000) & 0xFF);
}

// A screen copier that paints VirtualScreenColour and notes each area it was asked for.
ScreenCopier VirtualScreenCopier(std::vector<RECT>& copies) {
    // The window and client arguments are ignored; each requested area is recorded as left, top,
    // right, bottom before it is painted.
    return [&copies](HWND, bool, int left, int top, int width, int height) {
        copies.push_back({left, top, left + width, top + height});
        ScreenCopy copy;
        void* bits = nullptr;
        copy.bitmap = win::CreateDib(width, height, 32, true, &bits);
        auto* px = static_cast<uint32_t*>(bits);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) *px++ = VirtualScreenColour(left + x, top + y);
        return copy;
    };
}

// The virtual screen runs from -1280,-300 to 1920,1080, so monitors lie left of and above the
// primary one.
TEST_F(CaptureTest, WindowOnAnyMonitorIsCutOutOfTheVirtualScreen) {
    const RECT virtualScreen{-1280, -300, 1920, 1080};
    SetVirtualScreenForTesting(virtualScreen);
    std::vector<RECT> copies;
    SetScreenCopierForTesting(VirtualScreenCopier(copies));
    const struct {
        const char* name;
        int x, y;
    } cases[] = {
        {"on the monitor left of the primary", -900, 100},
        {"across the left and the primary monitor", -150, 300},
        {"on the monitor above", 200, -250},
        {"past the right edge of the last monitor", 1800, 950},
        {"past the left edge of the left monitor", -1330, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PatternWindow window;
        ASSERT_TRUE(window.Open(c.x, c.y, 300, 200));
        // If the system moved the window, the expected colours would be computed for the wrong
        // place.
        ASSERT_EQ(window.WindowRect().left, c.x) << "the window must stand where the case puts it";
        copies.clear();
        ASSERT_TRUE(CaptureActiveWindow());
        // Wherever the window lies, exactly one copy of the whole virtual screen is made and the
        // window is cut from it.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].left, virtualScreen.left);
        EXPECT_EQ(copies[0].top, virtualScreen.top);
        EXPECT_EQ(copies[0].right, virtualScreen.right);
        EXPECT_EQ(copies[0].bottom, virtualScreen.bottom);
        const PixelGrid g = PixelsOf(captured_.GetPicture());
        ASSERT_EQ(g.width, 300);
        ASSERT_EQ(g.height, 200);
        int wrong = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x) {
                const long sx = c.x + x, sy = c.y + y;
                const bool onScreen = sx >= virtualScreen.left && sx < virtualScreen.right && sy >= virtualScreen.top &&
                                      sy < virtualScreen.bottom;
                // Pixels outside the virtual screen must come out white; the case at x -1330 has
                // its first 50 columns off the screen.
                const uint32_t expected = onScreen ? VirtualScreenColour(sx, sy) : 0xFFFFFFu;
                if (g.at(x, y) != expected && ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << std::hex << g.at(x, y) << " instead of "
                                  << expected;
            }
        EXPECT_EQ(wrong, 0);
    }
}

// Pixels outside the window's region are expected in KeyColour, and pixels inside it keep the
// window's pattern.
TEST_F(CaptureTest, RoundedWindowRegionBecomesKeyColour) {
    PatternWindow window;
    ASSERT_TRUE(window.Open(300, 200, 240, 180));
    ::SetWindowRgn(window.hwnd(), ::CreateRoundRectRgn(0, 0, 241, 181, 80, 80), TRUE);
    Settle();
    ASSERT_TRUE(CaptureActiveWindow());
    const PixelGrid g = PixelsOf(captured_.GetPicture());
    ASSERT_EQ(g.width, 240);
    ASSERT_EQ(g.height, 180);
    captured_.SavePicture(L"captured_rounded.bmp");

    // The region is read back from the window, so the expectation follows the shape the system
    // actually applied.
    win::Region shape(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetWindowRgn(window.hwnd(), shape.get()), ERROR);
    int outside = 0, wrong = 0;
    for (int y = 0; y < 180; ++y)
        for (int x = 0; x < 240; ++x) {
            const bool inside = ::PtInRegion(shape.get(), x, y);
            outside += !inside;
            wrong += g.at(x, y) != (inside ? PatternAt(x, y) : Rgb(KeyColour));
        }
    // The threshold asks for more than 40 cut pixels on average in each of the four corners.
    EXPECT_GT(outside, 4 * 40) << "the corners are cut";
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(g.at(0, 0), Rgb(KeyColour));
    EXPECT_EQ(g.at(239, 179), Rgb(KeyColour));
    EXPECT_EQ(g.at(120, 90), PatternAt(120, 90));
}

// A pop-up menu window is measured by its client area, and any other target window by its window
// rectangle.
TEST_F(CaptureTest, PopupMenuIsMeasuredByItsClientArea) {
    PatternWindow owner;
    ASSERT_TRUE(owner.Open(100, 100, 300, 200, WS_OVERLAPPED | WS_CAPTION));
    win::Menu menu(::CreatePopupMenu());
    for (const wchar_t* item : {L"Fenster", L"Client", L"Bildschirm", L"Objekt", L"Auswahl"})
        ::AppendMenuW(menu.get(), MF_STRING, 100 + item[0], item);

    struct Seen {
        HWND window = nullptr, out = nullptr;
        RECT windowRect{}, clientRect{};
        int width = 0, height = 0;
    };
    // The timer callback is a lambda without captures converted to a TIMERPROC, so it can reach
    // its results only through static storage. The assignment clears an earlier run's results.
    static Seen seen;
    seen = {};
    // The menu runs its own loop; a timer captures from inside it and closes it.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(nullptr, id);
        // "#32768" is the system's class name for menu windows.
        seen.window = ::FindWindowW(L"#32768", nullptr);
        if (seen.window) {
            // Wine draws its menus without a frame; give this one a border so that its client
            // area is smaller than the window, as on Windows.
            ::SetWindowLongPtrW(seen.window, GWL_STYLE, ::GetWindowLongPtrW(seen.window, GWL_STYLE) | WS_BORDER);
            ::SetWindowPos(seen.window, nullptr, 0, 0, 0, 0,
                           SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
            ::GetWindowRect(seen.window, &seen.windowRect);
            ::GetClientRect(seen.window, &seen.clientRect);
            const win::Picture p = CaptureByMode(kCaptureTargetWindow, seen.out, seen.window);
            seen.width = p.Width();
            seen.height = p.Height();
        }
        ::EndMenu();
    });
    // TrackPopupMenu blocks in the menu's loop until the timer calls EndMenu, so the results are
    // filled in when it returns.
    ASSERT_NE(timer, 0u);
    ::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_TOPALIGN, 150, 150, 0, owner.hwnd(), nullptr);
    ASSERT_NE(seen.window, nullptr) << "no menu window was found";
    EXPECT_EQ(seen.out, seen.window);
    EXPECT_EQ(seen.width, seen.clientRect.right);
    EXPECT_EQ(seen.height, seen.clientRect.bottom);
    EXPECT_GT(seen.width, 0);
    // A width below the window rectangle's shows the client area was used.
    EXPECT_LT(seen.width, seen.windowRect.right - seen.windowRect.left);

    // Any other target is measured by its window rectangle.
    HWND out = nullptr;
    const win::Picture p = CaptureByMode(kCaptureTargetWindow, out, owner.hwnd());
    const RECT r = owner.WindowRect();
    EXPECT_EQ(out, owner.hwnd());
    EXPECT_EQ(p.Width(), r.right - r.left);
    EXPECT_EQ(p.Height(), r.bottom - r.top);
}

// A screen-sized copy filled with one colour, optionally with a mark in an inner row.
ScreenCopy FilledCopy(int w, int h, COLORREF fill, bool mark) {
    // The bitmap comes from CreateScreenBitmap and is filled through a memory DC it is selected
    // into.
    ScreenCopy copy{win::CreateScreenBitmap(w, h), {}};
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), copy.bitmap.get());
    win::Brush brush(::CreateSolidBrush(fill));
    RECT all{0, 0, w, h};
    ::FillRect(dc.get(), &all, brush.get());
    // One yellow pixel in the middle is the only difference from a uniform fill.
    if (mark) ::SetPixelV(dc.get(), w / 2, h / 2, RGB(255, 255, 0));
    return copy;
}

// CaptureArea copies again while a copy is blank or failed. A uniform screen stops after 11 copies
// and returns the 11th, while 11 failures give an empty picture and no message.
TEST_F(CaptureTest, BlankCopiesAreTakenAgain) {
    struct Case {
        const char* name;
        const char* copies;  // per copy: '#' content, '.' blank, 'x' the copy failed
        int taken;
        int returnedCopy;    // 1-based; 0: nothing
    } cases[] = {
        {"first copy good", "#", 1, 1},
        {"black first, then the window", ".##", 2, 2},
        {"two blank copies", "..##", 3, 3},
        {"a failed copy is tried again", "x#", 2, 2},
        {"uniform screen", "..............", 11, 11},
        {"nothing but failures", "xxxxxxxxxxxxxx", 11, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int copies = 0;
        SetScreenCopierForTesting([&](HWND hwnd, bool client, int left, int top, int w, int h) {
            EXPECT_EQ(hwnd, reinterpret_cast<HWND>(0x1234));
            EXPECT_TRUE(client);
            EXPECT_EQ(left, 5);
            EXPECT_EQ(top, 6);
            // The counter is raised after indexing, so copy n is filled with red n * 10, which
            // identifies the returned copy by its pixel 0,0.
            const char kind = c.copies[copies++];
            if (kind == 'x') return ScreenCopy{};
            // Each copy has its own colour, so the returned one can be told apart.
            return FilledCopy(w, h, RGB(copies * 10, 0, 0), kind == '#');
        });
        // The copier checks that the window, the client flag and the offsets reach it unchanged
        // from CaptureArea.
        const win::Picture p = CaptureArea(reinterpret_cast<HWND>(0x1234), true, 5, 6, 40, 30);
        EXPECT_EQ(copies, c.taken);
        if (c.returnedCopy == 0) {
            EXPECT_TRUE(p.Empty());
            continue;
        }
        ASSERT_EQ(p.Width(), 40);
        EXPECT_EQ(PixelsOf(p).at(0, 0), Rgb(RGB(c.returnedCopy * 10, 0, 0)));
    }
    EXPECT_TRUE(messages_.empty()) << "failed copies are not reported";
}

// The wait before the selection overlay: one copy per try, at most one a frame (15 ms), the other
// windows given their turn between tries, the first copy that is not blank kept at once, a blank
// screen copied again until the limit, and a wait given up when the program ends. The clock is
// the test's: only the wait itself lets time pass.
TEST_F(CaptureTest, TheScreenIsWaitedForCopyByCopy) {
    struct Case {
        const char* name;
        // The index is clamped to the last character, so "." means a screen that is blank on every
        // copy.
        const char* copies;  // per copy: '#' content, '.' blank, 'x' failed; the last one repeats
        int stopAfterDispatches;  // the program ends at this dispatch; 0: never
        int taken;           // copies made; 0: until the limit
        int returnedCopy;    // 1-based; 0: nothing, -1: the last one
    } cases[] = {
        {"first copy good", "#", 0, 1, 1},
        {"first copy looks blank once", ".#", 0, 2, 2},
        {"a failed copy, then a good one", "x#", 0, 2, 2},
        {"a screen that stays blank", ".", 0, 0, -1},
        {"the program ends while the screen is blank", ".", 1, 1, 0},
    };
    constexpr unsigned kLimitMs = 600;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stepped clock starts 256 ms below the DWORD wrap, so the tick value rolls over
        // inside the 600 ms limit.
        SteppedClock clock;
        int copies = 0, dispatches = 0, dispatchesBeforeCopy = -1;
        std::vector<DWORD> copiedAt;
        SetScreenCopierForTesting([&](HWND, bool client, int, int, int w, int h) {
            EXPECT_FALSE(client);
            if (copies > 0) {
                // Between any two copies the dispatch callback must have run at least once.
                EXPECT_GT(dispatches, dispatchesBeforeCopy) << "no turn for other windows";
            }
            dispatchesBeforeCopy = dispatches;
            copiedAt.push_back(clock.Elapsed());
            const char kind = c.copies[std::min<size_t>(static_cast<size_t>(copies), std::strlen(c.copies) - 1)];
            ++copies;
            if (kind == 'x') return ScreenCopy{};
            // At 15 ms or more apart, a blank screen can be copied about 40 times in 600 ms, and
            // red n * 10 passes 255 after copy 25, hence the modulo.
            return FilledCopy(w, h, RGB(copies * 10 % 256, 0, 0), kind == '#');
        });
        // The callback counts dispatches and returns false at the case's dispatch, which the wait
        // takes as the program ending.
        const ScreenWait wait = WaitForUsableScreen(kLimitMs, [&] {
            ++dispatches;
            return c.stopAfterDispatches == 0 || dispatches < c.stopAfterDispatches;
        });
        EXPECT_EQ(wait.copies, copies);
        ASSERT_FALSE(copiedAt.empty());
        // The first copy is made at once, with no wait before it.
        EXPECT_EQ(copiedAt.front(), 0u);
        for (size_t i = 1; i < copiedAt.size(); ++i)
            EXPECT_GE(copiedAt[i] - copiedAt[i - 1], 15u) << "more than one copy in a frame, copy " << i + 1;
        if (c.taken > 0) {
            EXPECT_EQ(copies, c.taken);
            EXPECT_LT(copiedAt.back(), kLimitMs) << "the limit was waited for";
        } else {
            // Copied until the limit, and not once after it.
            EXPECT_GE(copiedAt.back(), kLimitMs);
            ASSERT_GE(copiedAt.size(), 2u);
            EXPECT_LT(copiedAt[copiedAt.size() - 2], kLimitMs);
            // At least 20 copies in 600 ms means tries no more than 30 ms apart on average.
            EXPECT_GE(copies, static_cast<int>(kLimitMs / 30)) << "the blank screen was not tried again each frame";
        }
        // Only a stop from the dispatch callback marks the wait cancelled. A screen that stays
        // blank is not cancelled and keeps its last copy.
        EXPECT_EQ(wait.cancelled, c.stopAfterDispatches != 0);
        if (c.returnedCopy == 0) {
            EXPECT_TRUE(wait.picture.Empty());
            continue;
        }
        ASSERT_FALSE(wait.picture.Empty());
        const int returned = c.returnedCopy > 0 ? c.returnedCopy : copies;
        EXPECT_EQ(PixelsOf(wait.picture).at(0, 0), Rgb(RGB(returned * 10 % 256, 0, 0)));
        // The kept picture spans the whole virtual screen.
        EXPECT_EQ(wait.picture.Width(), ::GetSystemMetrics(SM_CXVIRTUALSCREEN));
    }
    EXPECT_TRUE(messages_.empty());
}

// A uniform picture is blank and one differing pixel makes a 64 x 48 picture not blank, yet a 1 x
// 2 picture counts as blank even with its second pixel marked.
TEST_F(CaptureTest, BlankTestOnPictures) {
    struct Case {
        const char* name;
        int w, h;
        bool mark;
        bool blank;
    } cases[] = {
        {"1 x 2", 1, 2, true, true},
        {"uniform", 64, 48, false, true},
        {"one pixel differs", 64, 48, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenCopy copy = FilledCopy(c.w, c.h, RGB(0, 90, 200), c.mark);
        EXPECT_EQ(IsBlankCapture(win::Picture::FromBitmap(std::move(copy.bitmap))), c.blank);
    }
    // An empty picture counts as blank.
    EXPECT_TRUE(IsBlankCapture(win::Picture())) << "nothing to read counts as blank";
}

// A 32 x 32 pointer whose image is an opaque green square.
win::Icon GreenPointer() {
    // All-zero AND bits let every pixel of the colour image show, so the pointer draws as a solid
    // green square.
    const int n = 32;
    std::vector<uint8_t> andBits(n * n / 8, 0);  // opaque everywhere
    win::Bitmap mask(::CreateBitmap(n, n, 1, 1, andBits.data()));
    ScreenCopy colour = FilledCopy(n, n, RGB(0, 200, 0), false);
    // With fIcon FALSE and the hot spot at 0,0, the square's corner marks where the pointer is
    // placed.
    ICONINFO info{FALSE, 0, 0, mask.get(), colour.bitmap.get()};
    return win::Icon(::CreateIconIndirect(&info));
}

// Top-left corner of the green square on the picture (-1, -1 when absent).
POINT GreenCorner(const PixelGrid& g) {
    // Rows are scanned top-down and left to right, so the first match is the square's top-left
    // corner; 0x00C800 is RGB(0, 200, 0) as 0xRRGGBB.
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            if (g.at(x, y) == 0x00C800u) return {x, y};
    return {-1, -1};
}

// The cursor stands at window offset 80,90. "Vista" draws it there in "Fenster" and "Bildschirm",
// 2 pixels up and left in "Objekt", and relative to the client top in "Client". "XP" and the empty
// name shift it by 6 to 12 pixels.
TEST_F(CaptureTest, PointerIsPlacedByModeAndSystem) {
    PatternWindow window;
    ASSERT_TRUE(window.Open(260, 180, 320, 240, WS_OVERLAPPED | WS_CAPTION));
    const RECT w = window.WindowRect(), c = window.ClientRect();
    const win::Icon pointer = GreenPointer();
    ASSERT_TRUE(pointer);
    const POINT cursor{w.left + 80, w.top + 90};
    // The client's top is taken as the window's bottom minus the client height.
    const long clientTop = w.bottom - c.bottom;

    struct Row {
        const wchar_t* os;
        const wchar_t* mode;
        long x, y;  // expected corner on the canvas
    } rows[] = {
        {L"Vista", L"Fenster", 80, 90},
        {L"Vista", L"Bildschirm", 80, 90},
        {L"Vista", L"Objekt", 78, 88},
        {L"Vista", L"Client", 78, cursor.y - clientTop + 3},
        {L"XP", L"Fenster", 80 - 11, 90 - 11},
        {L"XP", L"Bildschirm", 80 - 10, 90 - 9},
        {L"XP", L"Objekt", 80 - 11, 90 - 11},
        {L"", L"Client", 80 - 12, cursor.y - clientTop - 6},
    };
    for (const auto& r : rows) {
        // The row's index, found by pointer difference, names a failing row.
        SCOPED_TRACE(testing::Message() << "row " << (&r - rows));
        App().CaptureMode = r.mode;
        SetPointerSourceForTesting({.osName = [&] { return std::wstring(r.os); },
                                    .cursorPos = [&] { return cursor; },
                                    .cursor = [&] { return static_cast<HCURSOR>(pointer.get()); }});
        win::Canvas canvas;
        ASSERT_TRUE(canvas.Create({.width = 300, .height = 250}));
        CapMouse(canvas, window.hwnd());
        const POINT at = GreenCorner(PixelsOf(canvas.GetPicture()));
        EXPECT_EQ(at.x, r.x);
        EXPECT_EQ(at.y, r.y);
    }

    // "Fenster" on "Vista" with the pointer on the window's corner: the canvas origin.
    App().CaptureMode = L"Fenster";
    // With the pointer on the window's corner the square lands at the canvas origin, so "Fenster"
    // on "Vista" uses the pointer's offset from the window corner unchanged.
    SetPointerSourceForTesting({.osName = [] { return std::wstring(L"Vista"); },
                                .cursorPos = [&] { return POINT{w.left, w.top}; },
                                .cursor = [&] { return static_cast<HCURSOR>(pointer.get()); }});
    win::Canvas canvas;
    ASSERT_TRUE(canvas.Create({.width = 100, .height = 100}));
    CapMouse(canvas, window.hwnd());
    const POINT at = GreenCorner(PixelsOf(canvas.GetPicture()));
    EXPECT_EQ(at.x, 0);
    EXPECT_EQ(at.y, 0);
    EXPECT_TRUE(messages_.empty());
}

// The window stands at 400,300 and the pointer at 450,320, so the square is expected at 50,20
// while the rest keeps the pattern.
TEST_F(CaptureTest, ActiveWindowWithPointer) {
    PatternWindow window;
    ASSERT_TRUE(window.Open(400, 300, 200, 150));
    const win::Icon pointer = GreenPointer();
    App().CaptureMouse = true;
    App().CaptureMode = L"Fenster";
    SetPointerSourceForTesting({.osName = [] { return std::wstring(L"Vista"); },
                                .cursorPos = [] { return POINT{450, 320}; },
                                .cursor = [&] { return static_cast<HCURSOR>(pointer.get()); }});
    ASSERT_TRUE(CaptureActiveWindow());
    const PixelGrid g = PixelsOf(captured_.GetPicture());
    const POINT at = GreenCorner(g);
    EXPECT_EQ(at.x, 50);
    EXPECT_EQ(at.y, 20);
    EXPECT_EQ(g.at(10, 10), PatternAt(10, 10));
}

// Each reported text ends in a line number and the routine's tag. A null bitmap reports under
// CrBMPPic and a missing target window under Capture, while an unknown kind gives an empty picture
// without a message.
TEST_F(CaptureTest, ErrorsAreReportedWithTheirTags) {
    EXPECT_TRUE(CreateBitmapPicture(win::Bitmap()).Empty());
    HWND seen = reinterpret_cast<HWND>(1);
    EXPECT_TRUE(CaptureByMode(kCaptureTargetWindow, seen, nullptr).Empty());
    // The out handle is set to null when the target window is missing.
    EXPECT_EQ(seen, nullptr);
    EXPECT_TRUE(CaptureByMode(kCaptureGivenClient, seen, nullptr).Empty());
    EXPECT_TRUE(CaptureByMode(7, seen).Empty()) << "unknown kinds give nothing, silently";
    EXPECT_EQ(messages_, (std::vector<std::wstring>{
                             L"Ungültiges Bitmap-Handle Zeile: 2 CrBMPPic",
                             L"Das Fenster für die Aufnahme ist nicht vorhanden. Zeile: 2 Capture",
                             L"Das Fenster für die Aufnahme ist nicht vorhanden. Zeile: 2 Capture",
                         }));

    messages_.clear();
    // Without a CapturedPic canvas, CaptureActiveWindow fails and reports nothing itself.
    App().CapturedPic = nullptr;
    EXPECT_FALSE(CaptureActiveWindow());
    EXPECT_TRUE(messages_.empty()) << "the capture routine reports these";
}

// The current-image kind copies the picture held by CapturedPic, here a 30 x 20 filled box.
TEST_F(CaptureTest, CurrentImageKind) {
    captured_.Resize(30, 20);
    // Pixel scale mode makes the line's coordinates pixels, so the box covers 0..29 by 0..19.
    captured_.SetScaleMode(win::kScalePixels);
    captured_.Line(0, 0, 29, 19, RGB(10, 20, 30), win::LineKind::BoxFilled);
    HWND seen = nullptr;
    const PixelGrid g = PixelsOf(CaptureByMode(kCaptureCurrentImage, seen));
    ASSERT_EQ(g.width, 30);
    EXPECT_EQ(g.at(15, 10), Rgb(RGB(10, 20, 30)));
}

TEST_F(CaptureTest, PaletteColoursAreKept) {
    // An 8-bit bitmap of palette indices 0..3 and a palette that gives them their colours.
    const COLORREF colours[4] = {RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 250), RGB(90, 90, 90)};
    // The struct has LOGPALETTE's layout with room for four entries; 0x300 is the palette version
    // GDI expects.
    struct {
        WORD version = 0x300;
        WORD entries = 4;
        PALETTEENTRY e[4]{};
    } log;
    for (int i = 0; i < 4; ++i) log.e[i] = {GetRValue(colours[i]), GetGValue(colours[i]), GetBValue(colours[i]), 0};
    win::Palette palette(::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)));
    // CreateBitmap rows are word-aligned, and a row of four 8-bit pixels is already an even 4
    // bytes, so the indices need no padding.
    const uint8_t indices[4 * 2] = {0, 1, 2, 3, 3, 2, 1, 0};  // two rows of 4 (rows are word-aligned)
    win::Bitmap bitmap(::CreateBitmap(4, 2, 1, 8, indices));
    ASSERT_TRUE(bitmap);
    const PixelGrid g = PixelsOf(CreateBitmapPicture(std::move(bitmap), std::move(palette)));
    ASSERT_EQ(g.width, 4);
    EXPECT_EQ(g.at(0, 0), Rgb(colours[0]));
    EXPECT_EQ(g.at(2, 0), Rgb(colours[2]));
    // Row 1 starts with index 3, which the palette maps to grey.
    EXPECT_EQ(g.at(0, 1), Rgb(colours[3]));
}

// Mode "Bildschirm" copies every monitor, from the virtual screen's top-left corner, and the
// pointer lands where it is on that copy.
TEST_F(CaptureTest, ScreenModeCopiesTheWholeVirtualScreen) {
    const struct {
        const char* name;
        RECT screen;
        POINT cursor;
    } cases[] = {
        {"a monitor left of and one above the primary", {-1280, -300, 1920, 1080}, {-1000, -200}},
        {"a monitor right of the primary, the last one enumerated", {0, -180, 4480, 1260}, {3000, 1000}},
    };
    const win::Icon pointer = GreenPointer();
    ASSERT_TRUE(pointer);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the virtual screen and the copier, so no real screen is read.
        SetVirtualScreenForTesting(c.screen);
        std::vector<RECT> copies;
        SetScreenCopierForTesting(VirtualScreenCopier(copies));
        HWND seen = nullptr;
        const win::Picture picture = CaptureByMode(kCaptureDesktop, seen);
        EXPECT_EQ(seen, ::GetDesktopWindow());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(copies[0].left, c.screen.left);
        EXPECT_EQ(copies[0].top, c.screen.top);
        EXPECT_EQ(copies[0].right, c.screen.right);
        EXPECT_EQ(copies[0].bottom, c.screen.bottom);
        const PixelGrid g = PixelsOf(picture);
        ASSERT_EQ(g.width, c.screen.right - c.screen.left);
        ASSERT_EQ(g.height, c.screen.bottom - c.screen.top);
        // The picture's corners hold the virtual screen's corner colours, so the copy starts at
        // the virtual screen's top-left and not at the primary monitor's.
        EXPECT_EQ(g.at(0, 0), VirtualScreenColour(c.screen.left, c.screen.top));
        EXPECT_EQ(g.at(g.width - 1, g.height - 1), VirtualScreenColour(c.screen.right - 1, c.screen.bottom - 1));

        App().CaptureMode = L"Bildschirm";
        SetPointerSourceForTesting({.osName = [] { return std::wstring(L"Vista"); },
                                    .cursorPos = [&] { return c.cursor; },
                                    .cursor = [&] { return static_cast<HCURSOR>(pointer.get()); }});
        win::Canvas canvas;
        ASSERT_TRUE(canvas.Create({.width = 10, .height = 10}));
        // With the whole screen fitted onto the canvas, the pointer is expected at the cursor
        // minus the virtual screen's origin. For example, -1000,-200 on -1280,-300 lands at
        // 280,100.
        canvas.SetPictureFitted(picture);
        CapMouse(canvas, ::GetDesktopWindow());
        const POINT at = GreenCorner(PixelsOf(canvas.GetPicture()));
        EXPECT_EQ(at.x, c.cursor.x - c.screen.left);
        EXPECT_EQ(at.y, c.cursor.y - c.screen.top);
        SetPointerSourceForTesting({});
    }
    SetScreenCopierForTesting(nullptr);
    SetVirtualScreenForTesting(std::nullopt);
    EXPECT_TRUE(messages_.empty());
}

// A screen copy may be made into the memory of an earlier one, but never of one still held.
TEST_F(CaptureTest, APictureStillHeldKeepsItsPixelsWhenTheScreenIsCopiedAgain) {
    PatternWindow window;
    ASSERT_TRUE(window.Open(100, 100, 120, 90));
    auto copyOfDesktop = [] {
        HWND seen = nullptr;
        return CaptureByMode(kCaptureDesktop, seen);
    };
    auto moveTo = [&](int x, int y) {
        ::SetWindowPos(window.hwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        Settle();
    };

    // The held copy's pixels are read once and compared again after each pair of later copies at a
    // new window position.
    win::Picture held = copyOfDesktop();
    const PixelGrid heldPx = PixelsOf(held);
    ExpectPattern(heldPx, 100, 100, 120, 90);
    for (const POINT at : {POINT{400, 300}, POINT{700, 200}, POINT{250, 450}}) {
        moveTo(at.x, at.y);
        {
            // Made and let go of: the next copy may take its memory.
            const win::Picture passing = copyOfDesktop();
            ExpectPattern(PixelsOf(passing), at.x, at.y, 120, 90);
        }
        const win::Picture next = copyOfDesktop();
        ExpectPattern(PixelsOf(next), at.x, at.y, 120, 90);
        EXPECT_EQ(PixelsOf(held).px, heldPx.px) << "the held copy changed with the copy to " << at.x << "," << at.y;
    }
    EXPECT_TRUE(messages_.empty());
}

TEST_F(CaptureTest, RepeatedCapturesLeaveNoHandles) {
    PatternWindow window;
    ASSERT_TRUE(window.Open(500, 400, 200, 160, WS_OVERLAPPED | WS_CAPTION));
    ::SetWindowRgn(window.hwnd(), ::CreateEllipticRgn(0, 0, 200, 160), TRUE);
    App().CaptureMouse = true;
    // A round runs each capture path once, with a shaped window and the pointer included, so any
    // handle one of them leaves behind shows in the counts.
    auto round = [&] {
        HWND seen = nullptr;
        CaptureByMode(kCaptureForegroundWindow, seen);
        CaptureByMode(kCaptureForegroundClient, seen);
        CaptureByMode(kCaptureDesktop, seen);
        CaptureVirtualScreen();
        EXPECT_TRUE(CaptureActiveWindow());
        CapMouse(captured_, window.hwnd());
        ApplyWindowShape(window.hwnd(), captured_);
        IsBlankCapture(captured_.GetImage());
    };
    round();  // first use creates what lives on (the canvases' images)
    // GDI and USER handles are counted separately, and both counts must be the same after five
    // more rounds.
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    const DWORD gdiObjects = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 5; ++i) round();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
    // Zero under Wine; on Windows it also sees handles outside the owning types.
    EXPECT_LE(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), gdiObjects + 2);
    EXPECT_TRUE(messages_.empty());
}

}  // namespace
}  // namespace velkaro
