// The notification-area icon: its record, the balloon fields, the icon's mouse messages and
// the hover delay with the real timers and pointer.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "shell/tray.h"
#include "shell_fixture.h"
#include "win/handles.h"

namespace {

using velkaro::TrayIcon;

// The whole fixed-length field as text (zero and padding included).
template <size_t N>
std::wstring Field(const wchar_t (&f)[N]) {
    return std::wstring(f, N);
}
std::wstring Fixed(const std::wstring& text, size_t length) {
    std::wstring s = text.substr(0, length - 1);
    s += L'\0';
    s.resize(length, L' ');
    return s;
}

class TrayTest : public shelltest::ShellTest {
protected:
    win::Timer tBalloon;
    int shown = 0, menus = 0, balloons = 0;
    velkaro::TrayHooks Recording() {
        return {.showMainWindow = [this] { ++shown; }, .showMenu = [this] { ++menus; },
                .showHoverBalloon = [this] { ++balloons; }};
    }
    HICON icon = ::LoadIconW(nullptr, IDI_APPLICATION);
};

TEST_F(TrayTest, RecordOfTheAddedIconAndItsRemoval) {
    const long windowsBefore = win::LiveHandles(win::HandleKind::User);
    {
        TrayIcon tray(tBalloon, Recording());
        EXPECT_EQ(velkaro::TrayIconData(), nullptr);
        // The desktop of the test session has a notification area that takes the icon.
        EXPECT_TRUE(tray.Add(icon));
        EXPECT_TRUE(tray.Add(icon)) << "adding again replaces the icon";
        const NOTIFYICONDATAW& d = tray.Data();
        EXPECT_EQ(velkaro::TrayIconData(), &d);
        EXPECT_EQ(d.cbSize, sizeof(NOTIFYICONDATAW));
        ASSERT_TRUE(::IsWindow(d.hWnd));
        EXPECT_FALSE(::IsWindowVisible(d.hWnd));
        EXPECT_EQ(d.uID, 2u);
        EXPECT_EQ(d.uFlags, 7u);
        EXPECT_EQ(d.uCallbackMessage, 512u);
        EXPECT_EQ(d.hIcon, icon);
        EXPECT_EQ(Field(d.szTip), std::wstring(128, L'\0')) << "the icon has no tip of its own";
        EXPECT_EQ(d.dwState | d.dwStateMask, 0u);

        NOTIFYICONDATAW copy = d;
        tray.Remove();
        EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &copy)) << "the shell no longer knows the icon";
        EXPECT_FALSE(::IsWindow(d.hWnd));
        EXPECT_EQ(velkaro::TrayIconData(), nullptr);
        EXPECT_FALSE(velkaro::ShowTrayBalloon(L"Aufnahme erfolgreich!", L"C:\\a.jpg", NIIF_INFO, 1000))
            << "no icon, no balloon";
        tray.Add(icon);  // added again, removed by the destructor
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), windowsBefore);
    EXPECT_EQ(velkaro::TrayIconData(), nullptr);
}

TEST_F(TrayTest, BalloonAfterACaptureFillsTheFixedLengthFields) {
    TrayIcon tray(tBalloon, Recording());
    tray.Add(icon);
    const std::wstring path = L"C:\\Users\\Anna\\Bilder\\Velkaro\\Aufnahme 0001.jpg";
    velkaro::ShowTrayBalloon(L"Aufnahme erfolgreich!", path, NIIF_INFO, 1000);
    const NOTIFYICONDATAW& d = tray.Data();
    EXPECT_EQ(d.uFlags, 23u);
    EXPECT_EQ(Field(d.szInfoTitle), Fixed(L"Aufnahme erfolgreich!", 64));
    EXPECT_EQ(Field(d.szInfo), Fixed(path, 256));
    EXPECT_EQ(d.dwInfoFlags, 1u);
    EXPECT_EQ(d.uTimeout, 1000u);

    // Longer texts are cut to the field minus its terminating zero; the flags stay 23.
    const std::wstring longPath = L"C:\\" + std::wstring(300, L'x') + L".jpg";
    const std::wstring longTitle(70, L't');
    velkaro::ShowTrayBalloon(longTitle, longPath, NIIF_INFO, 1000);
    EXPECT_EQ(Field(d.szInfo), longPath.substr(0, 255) + L'\0');
    EXPECT_EQ(Field(d.szInfoTitle), longTitle.substr(0, 63) + L'\0');

    // An empty message: an empty text field, so the shell shows nothing.
    velkaro::ShowTrayBalloon(L"Aufnahme erfolgreich!", L"", NIIF_INFO, 1000);
    EXPECT_EQ(Field(d.szInfo), Fixed(L"", 256));
    EXPECT_EQ(d.uFlags, 23u);
}

TEST_F(TrayTest, IconMouseMessagesReachTheirActions) {
    TrayIcon tray(tBalloon, Recording());
    tray.Add(icon);
    const HWND host = tray.Data().hWnd;
    const struct {
        UINT message;
        int shown, menus;
    } cases[] = {
        {WM_LBUTTONDOWN, 1, 0}, {WM_LBUTTONDBLCLK, 1, 0}, {WM_RBUTTONUP, 0, 1}, {WM_LBUTTONUP, 0, 0},
        {WM_RBUTTONDOWN, 0, 0}, {WM_MBUTTONDOWN, 0, 0},   {NIN_BALLOONUSERCLICK, 0, 0},
    };
    for (const auto& c : cases) {
        shown = menus = 0;
        // The shell's callback: the icon id in wParam, the mouse message in lParam.
        ::SendMessageW(host, 512, 2, c.message);
        EXPECT_EQ(shown, c.shown) << "message " << c.message;
        EXPECT_EQ(menus, c.menus) << "message " << c.message;
    }
    EXPECT_EQ(balloons, 0);
}

// A visible window for the pointer to rest on.
class Spot : public win::Window {
public:
    explicit Spot(int x) {
        RegisterClass({.name = L"VelkaroShellTestSpot"});
        Create(L"VelkaroShellTestSpot",
               {.title = L"", .style = WS_POPUP | WS_VISIBLE, .exStyle = WS_EX_TOPMOST, .x = x, .y = 300, .width = 120,
                .height = 80});
        shelltest::PumpFor(50);
    }
    POINT Centre() const {
        RECT r = WindowRect();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(TrayTest, HoverRemembersTheFirstWindowAndStartsTheDelayOnce) {
    TrayIcon tray(tBalloon, Recording());
    tray.Add(icon);
    const HWND host = tray.Data().hWnd;
    Spot first(200), second(500);

    ::SetCursorPos(first.Centre().x, first.Centre().y);
    ::SendMessageW(host, 512, 2, WM_MOUSEMOVE);
    EXPECT_EQ(velkaro::App().TrayHoverWindow, first.hwnd());
    EXPECT_TRUE(tBalloon.Enabled());
    EXPECT_EQ(tBalloon.Interval(), 2500u);

    // Still over the first window: the delay keeps running.
    tray.tMousePos_Timer();
    EXPECT_TRUE(tBalloon.Enabled());

    // Elsewhere: the watcher stops the delay, and later hovers keep the first window.
    ::SetCursorPos(second.Centre().x, second.Centre().y);
    tray.tMousePos_Timer();
    EXPECT_FALSE(tBalloon.Enabled());
    ::SendMessageW(host, 512, 2, WM_MOUSEMOVE);
    EXPECT_EQ(velkaro::App().TrayHoverWindow, first.hwnd());
    EXPECT_TRUE(tBalloon.Enabled());

    tray.tBalloon_Timer();
    EXPECT_FALSE(tBalloon.Enabled()) << "one shot";
    EXPECT_EQ(balloons, 1);
}

TEST_F(TrayTest, InfoBalloonOnlyAfterThePointerRestedForTheDelay) {
    TrayIcon tray(tBalloon, Recording());
    tray.Add(icon);
    const HWND host = tray.Data().hWnd;
    Spot over(200), away(500);
    win::Timer tMousePos([&] { tray.tMousePos_Timer(); });
    tBalloon.SetHandler([&] { tray.tBalloon_Timer(); });
    tMousePos.Start(20);

    // The pointer is where it was put before anything is measured.
    auto moveTo = [](const Spot& spot) {
        ::SetCursorPos(spot.Centre().x, spot.Centre().y);
        shelltest::PumpFor(1000, [&] {
            POINT pt{};
            return ::GetCursorPos(&pt) && ::WindowFromPoint(pt) == spot.hwnd();
        });
    };

    // Passing over for a second: no balloon.
    moveTo(over);
    ::SendMessageW(host, 512, 2, WM_MOUSEMOVE);
    shelltest::PumpFor(1000);
    moveTo(away);
    shelltest::PumpFor(2000);
    EXPECT_EQ(balloons, 0);

    // Resting with further moves over the icon: one balloon after 2.5 s (the upper bound
    // leaves room for a busy machine).
    moveTo(over);
    const ULONGLONG start = ::GetTickCount64();
    ::SendMessageW(host, 512, 2, WM_MOUSEMOVE);
    shelltest::PumpFor(6000, [&] {
        ::SendMessageW(host, 512, 2, WM_MOUSEMOVE);
        return balloons > 0;
    });
    const ULONGLONG waited = ::GetTickCount64() - start;
    EXPECT_EQ(balloons, 1);
    EXPECT_GE(waited, 2400u);
    EXPECT_LT(waited, 5000u);
    tMousePos.Stop();
}

}  // namespace
