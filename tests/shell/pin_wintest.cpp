// Pinned pictures under real input: on top, at their place, dragged, zoomed with the wheel,
// closed by Escape and by a double-click, several at once, nothing left behind after many,
// and the icon's menu pinning the last capture.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "base/state.h"
#include "shell/frm_pin.h"
#include "shell/menu.h"
#include "shell_fixture.h"
#include "ui_support.h"
#include "win/canvas.h"
#include "win/handles.h"

namespace {

using namespace velkaro;

constexpr COLORREF kBody = RGB(30, 160, 90), kCorner = RGB(230, 40, 40);

// A picture of one colour with a differently coloured top-left quarter.
win::Picture TestPicture(int w, int h) {
    win::WindowDC screen(nullptr);
    win::Bitmap bitmap(::CreateCompatibleBitmap(screen.get(), w, h));
    {
        win::MemoryDC dc = win::CreateMemoryDC(screen.get());
        win::SelectScope select(dc.get(), bitmap.get());
        win::Brush body(::CreateSolidBrush(kBody)), corner(::CreateSolidBrush(kCorner));
        RECT all{0, 0, w, h}, quarter{0, 0, w / 2, h / 2};
        ::FillRect(dc.get(), &all, body.get());
        ::FillRect(dc.get(), &quarter, corner.get());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

RECT RectOf(HWND w) {
    RECT r{};
    ::GetWindowRect(w, &r);
    return r;
}
bool RectIs(HWND w, RECT expected) {
    const RECT r = RectOf(w);
    return ::EqualRect(&expected, &r) != FALSE;
}

COLORREF ScreenPixel(int x, int y) {
    win::WindowDC screen(nullptr);
    return ::GetPixel(screen.get(), x, y);
}

void Wheel(int notches) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = MOUSEEVENTF_WHEEL;
    in.mi.mouseData = static_cast<DWORD>(notches * WHEEL_DELTA);
    ::SendInput(1, &in, sizeof in);
}

bool Gone(HWND w) {
    return uitest::PumpUntil([w] { return !::IsWindow(w); }, 5000);
}

class PinTest : public shelltest::ShellTest {
protected:
    // A failed case leaves no pin on top of the next one's windows.
    void TearDown() override {
        std::vector<HWND> pins;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM list) {
                if (FindPin(w)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&pins));
        for (HWND w : pins) ::DestroyWindow(w);
        EXPECT_EQ(OpenPinCount(), 0u);
        ShellTest::TearDown();
    }
};

TEST(PinZoom, StepsStayWithinTheBounds) {
    const struct {
        int from, notches, expected;
    } cases[] = {{100, 1, 125}, {100, -1, 75}, {100, 3, 200}, {100, 20, 400}, {100, -20, 25}, {400, 1, 400},
                 {25, -1, 25},  {90, 1, 125},  {90, 0, 100},  {10, -1, 25},   {900, 1, 400}, {33, 1, 50}};
    for (const auto& c : cases) EXPECT_EQ(PinZoomAfter(c.from, c.notches), c.expected) << c.from << " " << c.notches;
}

TEST_F(PinTest, TopMostAtItsPlaceMovesZoomsAndCloses) {
    win::Picture picture = TestPicture(200, 120);
    HWND pin = PinPicture(picture, POINT{300, 200});
    ASSERT_TRUE(pin);
    ASSERT_TRUE(uitest::PumpUntil([pin] { return ::IsWindowVisible(pin); }, 5000));
    EXPECT_TRUE(::GetWindowLongW(pin, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(::GetWindowLongW(pin, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME));
    // The picture's pixels sit where they were captured; a one-pixel frame lies around them.
    EXPECT_TRUE(RectIs(pin, {299, 199, 501, 321}));
    EXPECT_TRUE(uitest::PumpUntil([] { return ScreenPixel(300, 200) == kCorner && ScreenPixel(499, 319) == kBody; }, 5000))
        << std::hex << ScreenPixel(300, 200) << " " << ScreenPixel(499, 319);
    EXPECT_TRUE(uitest::PumpUntil([] { return ScreenPixel(299, 250) != kCorner && ScreenPixel(299, 250) != kBody; }, 2000));

    // A real drag moves it by the pointer's way.
    uitest::Drag({400, 260}, {520, 330});
    EXPECT_TRUE(uitest::PumpUntil([pin] { return RectIs(pin, {419, 269, 621, 391}); }, 5000))
        << RectOf(pin).left << "," << RectOf(pin).top;

    // The wheel zooms about the pointer, within 25 % and 400 %.
    FrmPin* form = FindPin(pin);
    ASSERT_TRUE(form);
    ASSERT_TRUE(uitest::MovePointerTo({520, 330}));
    Wheel(1);
    ASSERT_TRUE(uitest::PumpUntil([form] { return form->ZoomPercent() == 125; }, 5000));
    // 101 and 61 pixels from the window's corner become 126 and 76.
    EXPECT_TRUE(uitest::PumpUntil([pin] { return RectIs(pin, {394, 254, 646, 406}); }, 5000))
        << RectOf(pin).left << "," << RectOf(pin).top << "," << RectOf(pin).right << "," << RectOf(pin).bottom;
    for (int i = 0; i < 12; ++i) Wheel(1);
    ASSERT_TRUE(uitest::PumpUntil([form] { return form->ZoomPercent() == 400; }, 5000));
    EXPECT_TRUE(uitest::PumpUntil([pin] { return RectOf(pin).right - RectOf(pin).left == 802 &&
                                                 RectOf(pin).bottom - RectOf(pin).top == 482; }, 5000));
    // The pointer was on the corner quarter's corner (picture pixel 100, 60) and still is:
    // the quarter's colour above and left of it, the body's below and right.
    EXPECT_TRUE(uitest::PumpUntil([] { return ScreenPixel(500, 310) == kCorner && ScreenPixel(540, 350) == kBody; }, 5000))
        << std::hex << ScreenPixel(500, 310) << " " << ScreenPixel(540, 350);
    for (int i = 0; i < 20; ++i) Wheel(-1);
    ASSERT_TRUE(uitest::PumpUntil([form] { return form->ZoomPercent() == 25; }, 5000));
    EXPECT_TRUE(uitest::PumpUntil([pin] { return RectOf(pin).right - RectOf(pin).left == 52 &&
                                                 RectOf(pin).bottom - RectOf(pin).top == 32; }, 5000));

    // Escape closes it, and it lets go of the picture.
    ::SetForegroundWindow(pin);
    ASSERT_TRUE(uitest::PumpUntil([pin] { return ::GetForegroundWindow() == pin; }, 3000));
    shelltest::SendKey(VK_ESCAPE, true);
    shelltest::SendKey(VK_ESCAPE, false);
    EXPECT_TRUE(Gone(pin));
    EXPECT_TRUE(picture.SoleHolder());
    EXPECT_EQ(OpenPinCount(), 0u);

    // A double-click closes another one; several stay open side by side until then.
    std::vector<HWND> pins;
    for (int i = 0; i < 3; ++i) pins.push_back(PinPicture(picture, POINT{100 + 250 * i, 500}));
    for (HWND w : pins) ASSERT_TRUE(w && ::IsWindow(w));
    EXPECT_EQ(OpenPinCount(), 3u);
    ASSERT_TRUE(uitest::DoubleClickAt(uitest::CentreOf(pins[1])));
    EXPECT_TRUE(Gone(pins[1]));
    EXPECT_TRUE(::IsWindow(pins[0]) && ::IsWindow(pins[2]));
    EXPECT_EQ(OpenPinCount(), 2u);
    for (HWND w : {pins[0], pins[2]}) ::PostMessageW(w, WM_CLOSE, 0, 0);
    EXPECT_TRUE(Gone(pins[0]) && Gone(pins[2]));
    EXPECT_TRUE(picture.SoleHolder());
}

TEST_F(PinTest, WithoutAPlaceItIsCentredAndShrunkToFit) {
    RECT area{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    const int areaW = area.right - area.left, areaH = area.bottom - area.top;
    HWND small = PinPicture(TestPicture(100, 60));
    ASSERT_TRUE(small);
    EXPECT_TRUE(RectIs(small, {area.left + (areaW - 102) / 2, area.top + (areaH - 62) / 2,
                               area.left + (areaW - 102) / 2 + 102, area.top + (areaH - 62) / 2 + 62}));
    // Twice the work area's width: the largest step that fits is 33 % (50 % would be a frame too wide).
    HWND large = PinPicture(TestPicture(areaW * 2, 100));
    ASSERT_TRUE(large);
    EXPECT_EQ(FindPin(large)->ZoomPercent(), 33);
    EXPECT_LE(RectOf(large).right - RectOf(large).left, areaW);
    EXPECT_FALSE(PinPicture(win::Picture{})) << "nothing to pin";
    for (HWND w : {small, large}) ::DestroyWindow(w);
    EXPECT_EQ(OpenPinCount(), 0u);
}

TEST_F(PinTest, FiftyPinsLeaveNothingBehind) {
    win::Picture picture = TestPicture(160, 90);
    // One round first, so that the class and the system's own caches exist before counting.
    ::DestroyWindow(PinPicture(picture, POINT{50, 50}));
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    const DWORD sysGdi = ::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS);
    const DWORD sysUser = ::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS);
    for (int i = 0; i < 50; ++i) {
        HWND pin = PinPicture(picture, POINT{50 + i * 5, 50 + i * 3});
        ASSERT_TRUE(pin);
        ::UpdateWindow(pin);  // paints once, as a shown window does
        EXPECT_GT(win::LiveHandles(win::HandleKind::User), user);
        // Closed the ways a user closes it, in turn.
        if (i % 2) ::SendMessageW(pin, WM_KEYDOWN, VK_ESCAPE, 0);
        else ::SendMessageW(pin, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
        ASSERT_FALSE(::IsWindow(pin)) << "round " << i;
    }
    EXPECT_EQ(OpenPinCount(), 0u);
    EXPECT_TRUE(picture.SoleHolder());
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_GDIOBJECTS), sysGdi);
    EXPECT_EQ(::GetGuiResources(::GetCurrentProcess(), GR_USEROBJECTS), sysUser);
}

TEST_F(PinTest, IconMenuPinsTheLastCapture) {
    win::Canvas captured;
    ASSERT_TRUE(captured.Create({.width = 1, .height = 1}));
    captured.SetAutoRedraw(true);
    captured.SetAutoSize(true);
    App().CapturedPic = &captured;
    FrmMenu form(MenuHooksFor({}));
    const auto greyed = [&form] {
        form.SetTrayMenuChecks();
        return (::GetMenuState(form.popExit(), mnu_Anheften, MF_BYCOMMAND) & MF_GRAYED) != 0;
    };
    // No capture yet: greyed, and choosing it anyway pins nothing.
    EXPECT_TRUE(greyed());
    form.Invoke(mnu_Anheften);
    EXPECT_EQ(OpenPinCount(), 0u);

    captured.SetPicture(TestPicture(120, 80));
    EXPECT_FALSE(greyed());
    form.Invoke(mnu_Anheften);
    ASSERT_EQ(OpenPinCount(), 1u);
    HWND pin = ::GetForegroundWindow();
    FrmPin* pinned = FindPin(pin);
    ASSERT_TRUE(pinned);
    EXPECT_EQ(pinned->Picture().Width(), 120);
    EXPECT_EQ(pinned->Picture().Height(), 80);
    EXPECT_EQ(RectOf(pin).right - RectOf(pin).left, 122);
    const POINT centre = uitest::CentreOf(pin);
    EXPECT_TRUE(uitest::PumpUntil([&] { return ScreenPixel(centre.x + 20, centre.y + 20) == kBody &&
                                               ScreenPixel(centre.x - 20, centre.y - 20) == kCorner; }, 5000));
    ::DestroyWindow(pin);

    // A capture that knows its place is pinned there, its pixels over the ones it was taken from.
    App().CapturedAt = POINT{260, 140};
    form.Invoke(mnu_Anheften);
    pin = ::GetForegroundWindow();
    ASSERT_TRUE(FindPin(pin));
    EXPECT_TRUE(RectIs(pin, {259, 139, 381, 221})) << RectOf(pin).left << "," << RectOf(pin).top;
    ::DestroyWindow(pin);
    App().CapturedAt.reset();
    App().CapturedPic = nullptr;
    EXPECT_EQ(OpenPinCount(), 0u);
}

}  // namespace
