// The canvas: retained drawing, XOR previews, stretching, AutoSize, scale modes, Cls.
#include <gtest/gtest.h>

#include <string>

#include "win/canvas.h"
#include "win/timer.h"
#include "win/units.h"

namespace win {
namespace {

class CanvasTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(canvas_.Create({.width = 64, .height = 48, .visible = true, .backColor = RGB(10, 20, 30)}));
        canvas_.SetScaleMode(kScalePixels);
    }
    // Every pixel of the retained image, as 0x00RRGGBB.
    std::vector<uint32_t> Pixels() const {
        const uint32_t* bits = canvas_.Bits();
        return {bits, bits + canvas_.PixelWidth() * canvas_.PixelHeight()};
    }
    Canvas canvas_;
};

TEST_F(CanvasTest, XorRubberBandDrawnTwiceLeavesTheBackgroundUnchanged) {
    // A background with detail: a gradient and a filled box.
    for (int x = 0; x < 64; ++x) canvas_.Line(x, 0, x, 48, RGB(x * 4, 255 - x * 4, 128));
    canvas_.Line(10, 10, 30, 30, RGB(200, 0, 0), LineKind::BoxFilled);
    const auto before = Pixels();

    canvas_.SetDrawMode(kDrawXorPen);
    const COLORREF wanted = RGB(255, 255, 0);
    const COLORREF pre = wanted ^ canvas_.Point(5, 5);  // shows the true colour over this background
    canvas_.Line(5, 5, 50, 40, pre, LineKind::Box);
    EXPECT_EQ(canvas_.Point(5, 5), wanted);
    EXPECT_NE(Pixels(), before);
    canvas_.Line(5, 5, 50, 40, pre, LineKind::Box);
    EXPECT_EQ(Pixels(), before);
}

TEST_F(CanvasTest, PaintPictureStretchesWithoutBlending) {
    // A 2 x 2 checker stretched to 8 x 8 gives four solid 4 x 4 blocks.
    Canvas small;
    ASSERT_TRUE(small.Create({.width = 2, .height = 2}));
    small.SetScaleMode(kScalePixels);
    small.PSet(0, 0, RGB(255, 0, 0));
    small.PSet(1, 0, RGB(0, 255, 0));
    small.PSet(0, 1, RGB(0, 0, 255));
    small.PSet(1, 1, RGB(255, 255, 255));
    const Picture checker = small.GetImage();
    ASSERT_EQ(checker.Width(), 2);

    canvas_.PaintPicture(checker, 3, 4, 8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const COLORREF want = y < 4 ? (x < 4 ? RGB(255, 0, 0) : RGB(0, 255, 0))
                                        : (x < 4 ? RGB(0, 0, 255) : RGB(255, 255, 255));
            EXPECT_EQ(canvas_.Point(3 + x, 4 + y), want) << x << "," << y;
        }
    EXPECT_EQ(canvas_.Point(2, 4), RGB(10, 20, 30));
    EXPECT_EQ(canvas_.Point(11, 4), RGB(10, 20, 30));

    // A source rectangle and a raster operation: the green half, inverted, at its own size.
    canvas_.PaintPicture(checker, 20, 20, -1, -1, 1, 0, 1, 1, NOTSRCCOPY);
    EXPECT_EQ(canvas_.Point(20, 20), RGB(255, 0, 255));
}

TEST_F(CanvasTest, AutoSizeOnAndOffFitsOnce) {
    Canvas source;
    ASSERT_TRUE(source.Create({.width = 30, .height = 20, .backColor = RGB(1, 2, 3)}));
    canvas_.SetPicture(source.GetImage());
    EXPECT_EQ(canvas_.PixelWidth(), 64);  // AutoSize off: the canvas keeps its size

    canvas_.SetAutoSize(true);
    canvas_.SetAutoSize(false);
    EXPECT_EQ(canvas_.PixelWidth(), 30);
    EXPECT_EQ(canvas_.PixelHeight(), 20);
    EXPECT_EQ(canvas_.Width(), 30L * TwipsPerPixelX());
    RECT r = canvas_.ClientRect();
    EXPECT_EQ(r.right, 30);

    source.Resize(50, 40);
    canvas_.SetPicture(source.GetImage());
    EXPECT_EQ(canvas_.PixelWidth(), 30);  // switched off again: no further fitting

    // Switched on after a larger picture came: the canvas grows and shows all of it.
    canvas_.SetAutoSize(true);
    EXPECT_EQ(canvas_.PixelWidth(), 50);
    EXPECT_EQ(canvas_.Point(45, 35), RGB(1, 2, 3));
    EXPECT_EQ(canvas_.Point(10, 35), RGB(1, 2, 3));
}

TEST_F(CanvasTest, PictureIsTheBackgroundAndImageTheDrawing) {
    Canvas source;
    ASSERT_TRUE(source.Create({.width = 64, .height = 48, .backColor = RGB(200, 100, 50)}));
    canvas_.SetPicture(source.GetImage());
    canvas_.Line(0, 0, 63, 0, RGB(0, 0, 0));
    EXPECT_EQ(canvas_.Point(10, 0), RGB(0, 0, 0));
    // Cls clears the drawing back to the picture.
    canvas_.Cls();
    EXPECT_EQ(canvas_.Point(10, 0), RGB(200, 100, 50));
    // Making the drawing permanent: Picture = Image.
    canvas_.PSet(5, 5, RGB(9, 9, 9));
    canvas_.SetPicture(canvas_.GetImage());
    canvas_.Cls();
    EXPECT_EQ(canvas_.Point(5, 5), RGB(9, 9, 9));
    // An empty picture: Cls shows the back colour.
    canvas_.SetPicture(Picture());
    EXPECT_EQ(canvas_.Point(5, 5), RGB(10, 20, 30));
    EXPECT_EQ(canvas_.Point(-1, 5), CLR_INVALID);
}

TEST_F(CanvasTest, TwipsScaleAndCircleAspect) {
    canvas_.SetScaleMode(kScaleTwips);
    const int tpp = TwipsPerPixelX();
    EXPECT_DOUBLE_EQ(canvas_.ScaleWidth(), 64.0 * tpp);
    canvas_.PSet(10 * tpp, 12 * tpp, RGB(1, 255, 1));
    EXPECT_EQ(canvas_.Point(10 * tpp, 12 * tpp), RGB(1, 255, 1));

    // A flat ellipse: aspect 0.5 halves the height, the radius stays the width's.
    canvas_.SetScaleMode(kScalePixels);
    canvas_.Cls();
    canvas_.Circle(32, 24, 20, RGB(255, 255, 255), 0.5);
    EXPECT_EQ(canvas_.Point(12, 24), RGB(255, 255, 255));
    EXPECT_EQ(canvas_.Point(32, 14), RGB(255, 255, 255));
    EXPECT_NE(canvas_.Point(32, 4), RGB(255, 255, 255));
    // FillStyle solid fills boxes and circles with FillColor.
    canvas_.SetFillStyle(kFillSolid);
    canvas_.SetFillColor(RGB(0, 0, 200));
    canvas_.Line(40, 30, 50, 40, RGB(255, 0, 0), LineKind::Box);
    EXPECT_EQ(canvas_.Point(40, 30), RGB(255, 0, 0));
    EXPECT_EQ(canvas_.Point(45, 35), RGB(0, 0, 200));
}

TEST_F(CanvasTest, PrintUsesForeColorAndAdvancesTheLine) {
    canvas_.Resize(200, 80);
    canvas_.SetForeColor(RGB(255, 255, 255));
    canvas_.SetFont({.name = L"Arial", .size = 14, .bold = true});
    canvas_.CurrentX = 4;
    canvas_.CurrentY = 2;
    canvas_.Print(L"Größe");
    EXPECT_EQ(canvas_.CurrentX, 0);
    EXPECT_GT(canvas_.CurrentY, 12);
    int white = 0;
    for (uint32_t p : Pixels()) white += (p & 0xFFFFFF) == 0xFFFFFF;
    EXPECT_GT(white, 20);
}

// A real double-click: MouseDown, MouseUp, Click, DblClick, MouseUp (no second MouseDown).
TEST_F(CanvasTest, DoubleClickEventOrder) {
    std::string events;
    canvas_.MouseDown = [&](int, int, double, double) { events += "D"; };
    canvas_.MouseUp = [&](int, int, double, double) { events += "U"; };
    canvas_.Click = [&] { events += "C"; };
    canvas_.DblClick = [&] { events += "2"; };
    ::SetWindowPos(canvas_.hwnd(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE);
    ::SetCursorPos(120, 120);
    INPUT in[4]{};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_MOUSE;
        in[i].mi.dwFlags = i % 2 ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_LEFTDOWN;
    }
    ::SendInput(4, in, sizeof(INPUT));
    const DWORD end = ::GetTickCount() + 500;
    while (::GetTickCount() < end && events.size() < 5) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(5);
    }
    EXPECT_EQ(events, "DUC2U");
}

TEST(Timer, IntervalZeroDoesNotRun) {
    int ticks = 0;
    Timer timer([&] { ++ticks; });
    timer.Start(0);
    EXPECT_FALSE(timer.Enabled());
    timer.Start(10);
    EXPECT_TRUE(timer.Enabled());
    const DWORD end = ::GetTickCount() + 200;
    while (::GetTickCount() < end && ticks == 0) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageW(&msg);
        ::Sleep(5);
    }
    EXPECT_GT(ticks, 0);
    timer.SetInterval(0);
    EXPECT_FALSE(timer.Enabled());
}


void Click(DWORD down, DWORD up) {
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = down;
    in[1].mi.dwFlags = up;
    ::SendInput(2, in, sizeof(INPUT));
}

// Only the left button double-clicks: two quick right or middle clicks are two presses, as the
// editor's tools expect, while two left clicks give a press and a double-click.
TEST_F(CanvasTest, OnlyTheLeftButtonDoubleClicks) {
    struct Case {
        DWORD down, up;
        int button;
        int presses, doubleClicks;
    } cases[] = {{MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP, kRightButton, 2, 0},
                 {MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP, kMiddleButton, 2, 0},
                 {MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, kLeftButton, 1, 1}};
    ::SetWindowPos(canvas_.hwnd(), HWND_TOPMOST, 100, 100, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    for (const Case& c : cases) {
        int presses = 0, releases = 0, doubleClicks = 0;
        canvas_.MouseDown = [&](int b, int, double, double) { presses += b == c.button; };
        canvas_.MouseUp = [&](int b, int, double, double) { releases += b == c.button; };
        canvas_.DblClick = [&] { ++doubleClicks; };
        // A fresh spot each time, so the system does not join clicks of two cases.
        ::SetCursorPos(110 + c.button * 3, 110 + c.button * 3);
        PumpUntil([] { return true; });
        Click(c.down, c.up);
        Click(c.down, c.up);
        const DWORD start = ::GetTickCount();
        PumpUntil([&] { return releases >= 2 || ::GetTickCount() - start > 5000; });
        EXPECT_EQ(releases, 2) << c.button;
        EXPECT_EQ(presses, c.presses) << c.button;
        EXPECT_EQ(doubleClicks, c.doubleClicks) << c.button;
        canvas_.MouseDown = canvas_.MouseUp = nullptr;
        canvas_.DblClick = nullptr;
    }
}

// A size whose image cannot be made is refused as a whole: the canvas says so and keeps both
// its image and its window at the old size.
TEST_F(CanvasTest, ResizeThatCannotBeMadeKeepsTheOldSize) {
    canvas_.Line(0, 0, 63, 47, RGB(255, 0, 0));
    const auto before = Pixels();
    EXPECT_FALSE(canvas_.Resize(200000, 200000));
    EXPECT_EQ(canvas_.PixelWidth(), 64);
    EXPECT_EQ(canvas_.PixelHeight(), 48);
    const RECT client = canvas_.ClientRect();
    EXPECT_EQ(client.right, 64);
    EXPECT_EQ(client.bottom, 48);
    EXPECT_EQ(Pixels(), before);
    EXPECT_TRUE(canvas_.Resize(70, 50));
    EXPECT_EQ(canvas_.ClientRect().right, 70);
}

// A bordered canvas's window is its image plus one pixel each side.
TEST(CanvasBorder, WindowIsTheImagePlusTheBorder) {
    Canvas framed;
    ASSERT_TRUE(framed.Create({.width = 30, .height = 20, .visible = true, .border = true}));
    RECT outer = framed.WindowRect(), client = framed.ClientRect();
    EXPECT_EQ(outer.right - outer.left, 32);
    EXPECT_EQ(client.right, 30);
    ASSERT_TRUE(framed.Resize(50, 40));
    outer = framed.WindowRect(), client = framed.ClientRect();
    EXPECT_EQ(outer.bottom - outer.top, 42);
    EXPECT_EQ(client.bottom, 40);
}

}  // namespace
}  // namespace win
