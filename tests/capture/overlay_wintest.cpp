// The selection overlay in-process, on a screen of known content: the dimming rule, frames drawn
// piece by piece against a full redraw of the same state (and against what reaches the screen),
// no frames while nothing changes, the keys, the wheel, and the cut-out into the capture canvas.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "accessibility_support.h"
#include "base/state.h"
#include "capture/capture_fixture.h"
#include "capture/frm_selection.h"
#include "win/canvas.h"
#include "win/handles.h"

using namespace capture_test;
using velkaro::App;
using velkaro::FrmSelection;
using velkaro::OffscreenBuffer;

namespace {

// Pixels of the overlay's buffer that differ from `other`.
long Differences(const OffscreenBuffer& a, const OffscreenBuffer& b) {
    if (a.width() != b.width() || a.height() != b.height()) return -1;
    ::GdiFlush();
    long n = 0;
    for (size_t i = 0, end = static_cast<size_t>(a.width()) * a.height(); i < end; ++i)
        n += (a.bits()[i] & 0xFFFFFF) != (b.bits()[i] & 0xFFFFFF);
    return n;
}

uint32_t Dim(uint32_t c) {
    auto ch = [](uint32_t v) { return static_cast<uint32_t>(std::lround(v * 180.0 / 255.0)); };
    return (ch((c >> 16) & 255) << 16) | (ch((c >> 8) & 255) << 8) | ch(c & 255);
}

// Red at `alpha` over `c`, each channel rounded: the "over" rule of a translucent pen.
uint32_t RedOver(uint32_t c, long alpha) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const double red = shift == 16 ? 255.0 : 0.0;
        out |= static_cast<uint32_t>(std::lround((red * alpha + ((c >> shift) & 255) * (255.0 - alpha)) / 255.0)) << shift;
    }
    return out;
}

class SelectionOverlay : public testing::Test {
protected:
    void SetUp() override {
        sw_ = ::GetSystemMetrics(SM_CXSCREEN);
        sh_ = ::GetSystemMetrics(SM_CYSCREEN);
        ASSERT_TRUE(screen_.Open(0, 0, sw_, sh_));
        ASSERT_TRUE(captured_.Create({}));
        App().CapturedPic = &captured_;
        selectionActive_ = true;
    }
    void TearDown() override {
        App().CapturedPic = nullptr;
        selectionActive_ = false;
    }
    // The overlay's answer as the capture run takes it: the selection becomes the capture.
    FrmSelection::Selected Answer() {
        return [this](std::optional<velkaro::ScreenPart> selection) {
            selectionActive_ = false;
            if (!selection) return;
            captured_.SetPicture(std::move(selection->picture));
            at_ = selection->at;
        };
    }
    // One step of the user, then one tracking tick, as the timer would run it.
    void Step(FrmSelection& o, UINT msg, WPARAM wp = 0, LPARAM lp = 0) {
        if (msg) ::SendMessageW(o.hwnd(), msg, wp, lp);
        o.tmrMouseMove_Timer();
    }
    void MoveTo(FrmSelection& o, int x, int y, bool dragging = false) {
        ::SetCursorPos(x, y);
        Step(o, WM_MOUSEMOVE, dragging ? MK_LBUTTON : 0, MAKELPARAM(x, y));
    }
    void ExpectSameAsFullRedraw(const FrmSelection& o, const char* what) {
        OffscreenBuffer full;
        ASSERT_TRUE(full.Create(sw_, sh_));
        o.RenderFullFrame(full);
        EXPECT_EQ(Differences(o.BackBuffer(), full), 0) << what;
    }

    int sw_ = 0, sh_ = 0;
    bool selectionActive_ = false;  // until the overlay answered
    POINT at_{-1, -1};              // the answered selection's place on the screen
    PatternWindow screen_;
    win::Canvas captured_;
};

TEST_F(SelectionOverlay, FramesDrawnPieceByPieceEqualAFullRedrawAndReachTheScreen) {
    FrmSelection o(Answer());  // with the program's own magnifier frame
    ::SetCursorPos(700, 400);
    ASSERT_TRUE(o.Form_Load(nullptr));
    Settle();
    ExpectSameAsFullRedraw(o, "opened");
    {  // what a screen reader says of it
        uitest::AccessibleControl reader;
        ASSERT_TRUE(uitest::detail::ReadClient(o.hwnd(), reader));
        EXPECT_EQ(reader.name, L"Auswahl");
        EXPECT_EQ(reader.role, ROLE_SYSTEM_CLIENT);
        EXPECT_EQ(reader.state & STATE_SYSTEM_INVISIBLE, 0);
    }

    // The frozen screen, dimmed once to 180/255: far from every drawn part.
    const OffscreenBuffer& clean = o.CleanBuffer();
    ASSERT_EQ(clean.width(), sw_);
    for (const POINT p : {POINT{20, sh_ - 20}, POINT{sw_ / 2 + 333, sh_ - 77}})
        EXPECT_EQ(clean.bits()[static_cast<size_t>(p.y) * sw_ + p.x] & 0xFFFFFF, Dim(PatternAt(p.x, p.y)));

    // The crosshair, far from the other parts: a thin line at half strength through the gap
    // round the pointer, and beyond it a two-pixel arm over it, its outer columns half covered.
    {
        const auto at = [&](int x, int y) { return o.BackBuffer().bits()[static_cast<size_t>(y) * sw_ + x] & 0xFFFFFF; };
        const auto dimmed = [](int x, int y) { return Dim(PatternAt(x, y)); };
        const int below = sh_ - 20, right = sw_ - 20;
        EXPECT_EQ(at(700, below), 0xFF0000u);
        EXPECT_EQ(at(701, below), RedOver(dimmed(701, below), 128));
        EXPECT_EQ(at(699, below), RedOver(dimmed(699, below), 128));
        EXPECT_EQ(at(702, below), dimmed(702, below));
        EXPECT_EQ(at(700, 420), RedOver(dimmed(700, 420), 127));
        EXPECT_EQ(at(701, 420), dimmed(701, 420));
        EXPECT_EQ(at(right, 400), 0xFF0000u);
        EXPECT_EQ(at(right, 401), RedOver(dimmed(right, 401), 128));
        EXPECT_EQ(at(720, 400), RedOver(dimmed(720, 400), 127));
    }

    // The enlarged pixels: the square round the pointer, stretched as GDI stretches it.
    {
        const POINT at{700, 400};
        OffscreenBuffer expected;
        ASSERT_TRUE(expected.Create(130, 130));
        OffscreenBuffer source;
        ASSERT_TRUE(source.Create(60, 60));
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 60; ++x) source.bits()[static_cast<size_t>(y) * 60 + x] = PatternAt(at.x - 30 + x, at.y - 30 + y);
        ::SetStretchBltMode(expected.dc(), COLORONCOLOR);
        ::StretchBlt(expected.dc(), 0, 0, 130, 130, source.dc(), 0, 0, 60, 60, SRCCOPY);
        ::GdiFlush();
        const velkaro::ScreenPoint panel = velkaro::MagnifierPosition(at.x, at.y, sh_);
        long differing = 0;
        // Clear of the cross and the frame: the upper left quarter of the window onto the pixels.
        for (int y = 4; y < 60; ++y)
            for (int x = 4; x < 60; ++x)
                differing += (o.BackBuffer().bits()[static_cast<size_t>(panel.y + 25 + y) * sw_ + panel.x + 9 + x] & 0xFFFFFF) !=
                             (expected.bits()[static_cast<size_t>(y) * 130 + x] & 0xFFFFFF);
        EXPECT_EQ(differing, 0);
    }

    // A walk through the states: every frame equals a full redraw of the same state.
    MoveTo(o, 712, 395);
    ExpectSameAsFullRedraw(o, "moved");
    Step(o, WM_KEYDOWN, 'H');
    Step(o, WM_KEYUP, 'H');
    EXPECT_TRUE(o.HelpOn());
    ExpectSameAsFullRedraw(o, "help on");
    Step(o, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(712, 395));
    MoveTo(o, 900, 520, true);
    MoveTo(o, 903, 531, true);
    ExpectSameAsFullRedraw(o, "dragging");
    Step(o, WM_MOUSEWHEEL, MAKEWPARAM(0, 240), MAKELPARAM(903, 531));
    EXPECT_EQ(o.Zoom(), 3);
    ExpectSameAsFullRedraw(o, "zoomed");
    MoveTo(o, sw_ - 100, sh_ - 60, true);  // help box to the left, magnifier above the pointer
    ExpectSameAsFullRedraw(o, "corner");
    MoveTo(o, 500, 300, true);  // dragged back past the press point
    ExpectSameAsFullRedraw(o, "dragged back");
    Step(o, WM_KEYDOWN, 'L');
    Step(o, WM_KEYUP, 'L');
    EXPECT_FALSE(o.MagnifierOn());
    ExpectSameAsFullRedraw(o, "magnifier off");

    // What the window shows is the back buffer.
    Settle();
    {
        OffscreenBuffer shown;
        ASSERT_TRUE(shown.Create(sw_, sh_));
        win::WindowDC screen(nullptr);
        ::BitBlt(shown.dc(), 0, 0, sw_, sh_, screen, 0, 0, SRCCOPY);
        EXPECT_EQ(Differences(o.BackBuffer(), shown), 0);
    }

    // Nothing is drawn while nothing changes.
    const long frames = o.FramesRendered();
    Settle(300);
    EXPECT_EQ(o.FramesRendered(), frames);

    // An arrow key moves the pointer one pixel.
    POINT before{}, after{};
    ::GetCursorPos(&before);
    Step(o, WM_KEYDOWN, VK_RIGHT);
    Step(o, WM_KEYUP, VK_RIGHT);
    ::GetCursorPos(&after);
    EXPECT_EQ(after.x, before.x + 1);

    // The release cuts the rectangle out of the frozen screen, whichever way it was dragged.
    Step(o, WM_LBUTTONUP, 0, MAKELPARAM(500, 300));
    EXPECT_FALSE(selectionActive_);
    const PixelGrid cut = PixelsOf(captured_.GetPicture());
    ASSERT_EQ(cut.width, 212);
    ASSERT_EQ(cut.height, 95);
    EXPECT_EQ(at_.x, 500);
    EXPECT_EQ(at_.y, 300);
    long wrong = 0;
    for (int y = 0; y < cut.height; ++y)
        for (int x = 0; x < cut.width; ++x) wrong += cut.at(x, y) != PatternAt(500 + x, 300 + y);
    EXPECT_EQ(wrong, 0);
}

// A button held down since before the overlay opened (the user was still dragging something
// elsewhere): its moves and its release select nothing; the next press on the overlay does.
// The magnifier's frame is the program's own picture, carried as a resource: with nothing beside
// the program, the panel shows it, and it is what differs from a panel without a frame.
TEST_F(SelectionOverlay, TheMagnifierFrameComesWithTheProgram) {
    std::vector<uint32_t> shown[2];
    for (int missing : {0, 1}) {
        FrmSelection o(Answer());
        if (missing) o.FramePicturePath = L"Z:\\nicht\\da\\Lupe.png";
        ::SetCursorPos(700, 400);
        ASSERT_TRUE(o.Form_Load(nullptr));
        ::GdiFlush();
        const OffscreenBuffer& back = o.BackBuffer();
        shown[missing].assign(back.bits(), back.bits() + static_cast<size_t>(back.width()) * back.height());
        o.Unload();
    }
    ASSERT_EQ(shown[0].size(), shown[1].size());
    long differing = 0;
    for (size_t i = 0; i < shown[0].size(); ++i) differing += (shown[0][i] & 0xFFFFFF) != (shown[1][i] & 0xFFFFFF);
    // The frame's border round the lens alone is well over a thousand pixels of the 150 x 180 panel.
    EXPECT_GT(differing, 1000);
    EXPECT_LE(differing, 150 * 180);
}

TEST_F(SelectionOverlay, OnlyAPressOnTheOverlayStartsADrag) {
    captured_.SetPicture({});
    FrmSelection o(Answer());
    o.FramePicturePath = L"Z:\\nicht\\da\\Lupe.png";
    ::SetCursorPos(300, 200);
    ASSERT_TRUE(o.Form_Load(nullptr));
    MoveTo(o, 340, 230, true);
    MoveTo(o, 420, 290, true);
    EXPECT_FALSE(o.Dragging());
    ExpectSameAsFullRedraw(o, "moves with the button held");
    Step(o, WM_LBUTTONUP, 0, MAKELPARAM(420, 290));
    EXPECT_TRUE(o.IsAlive());
    EXPECT_TRUE(selectionActive_);
    EXPECT_TRUE(captured_.GetPicture().Empty());

    Step(o, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(420, 290));
    EXPECT_TRUE(o.Dragging());
    MoveTo(o, 470, 330, true);
    Step(o, WM_LBUTTONUP, 0, MAKELPARAM(470, 330));
    EXPECT_FALSE(selectionActive_);
    const PixelGrid cut = PixelsOf(captured_.GetPicture());
    EXPECT_EQ(cut.width, 50);
    EXPECT_EQ(cut.height, 40);
    EXPECT_EQ(at_.x, 420);
    EXPECT_EQ(at_.y, 290);
}

TEST_F(SelectionOverlay, AClickWithoutDragAndEscapeLeaveNoPictureAndNothingBehind) {
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    for (UINT ending : {0u, 1u}) {
        captured_.SetPicture({});
        selectionActive_ = true;
        FrmSelection o(Answer());
        o.FramePicturePath = L"Z:\\nicht\\da\\Lupe.png";  // a missing frame leaves the panel without it
        ASSERT_TRUE(o.Form_Load(nullptr));
        if (ending == 0) {
            Step(o, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
            Step(o, WM_LBUTTONUP, 0, MAKELPARAM(400, 300));
        } else {
            Step(o, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(400, 300));
            ::SendMessageW(o.hwnd(), WM_KEYDOWN, VK_ESCAPE, 0);
            ::SendMessageW(o.hwnd(), WM_KEYUP, VK_ESCAPE, 0);
        }
        EXPECT_FALSE(selectionActive_) << ending;
        EXPECT_TRUE(captured_.GetPicture().Empty()) << ending;
        EXPECT_FALSE(o.IsAlive()) << ending;
    }
    captured_.SetPicture({});
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
}

}  // namespace
