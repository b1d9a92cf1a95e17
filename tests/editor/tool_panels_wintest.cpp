// The palette and the option panels with real clicks: each press lands on the choice the hit
// rule gives (or on none in the gaps), and each panel shows its choice.
#include <gtest/gtest.h>

#include <vector>

#include "controls/button_fixture.h"
#include "editor/tool_geometry.h"
#include "editor/tool_panels.h"
#include "win/units.h"

namespace velkaro {
namespace {

using buttontest::MoveTo;
using buttontest::Press;
using buttontest::Settle;

// Every test shares one host window and four panels, created once for the suite; each panel's
// callbacks append a line to log_, so a test reads what its presses chose by clearing log_ first
// and then calling Log().
class ToolPanelsTest : public ::testing::Test {
protected:
    // The host is brought to the front so the simulated presses land on its panels; Settle(300)
    // lets it appear before the first test clicks.
    static void SetUpTestSuite() {
        host_ = new buttontest::Host;
        ASSERT_TRUE(host_->Create(100, 100, 420, 260));
        ASSERT_TRUE(palette_.Create({.parent = host_->hwnd(), .x = 10, .y = 10}));
        ASSERT_TRUE(width_.Create({.parent = host_->hwnd(), .x = 10, .y = 70}));
        ASSERT_TRUE(fill_.Create({.parent = host_->hwnd(), .x = 70, .y = 70}));
        ASSERT_TRUE(brush_.Create({.parent = host_->hwnd(), .x = 130, .y = 70}));
        palette_.SwatchPressed = [](int i, int b) { log_.push_back("swatch " + std::to_string(i) + " button " + std::to_string(b)); };
        palette_.SwatchDoubleClicked = [](bool fore) { log_.push_back(fore ? "fore dialog" : "fill dialog"); };
        width_.Changed = [](int v) { log_.push_back("width " + std::to_string(v)); };
        fill_.Changed = [](int v) { log_.push_back("fill " + std::to_string(v)); };
        brush_.Changed = [](int v) { log_.push_back("brush " + std::to_string(v)); };
        ::SetForegroundWindow(host_->hwnd());
        Settle(300);
    }
    // The panels are destroyed before the host that parents them is deleted.
    static void TearDownTestSuite() {
        palette_.Destroy();
        width_.Destroy();
        fill_.Destroy();
        brush_.Destroy();
        delete host_;
    }
    void SetUp() override {
        // ClickAt divides twips by 15, and every twip value in these tests assumes that scale, so
        // at another DPI each click would land in the wrong place.
        ASSERT_EQ(win::TwipsPerPixelX(), 15) << "the twips below assume 96 DPI";
        log_.clear();
    }
    // A click at twips (tx, ty) of a panel.
    static void ClickAt(const win::Window& panel, int tx, int ty, DWORD down = MOUSEEVENTF_LEFTDOWN,
                        DWORD up = MOUSEEVENTF_LEFTUP) {
        // Twips become client pixels by integer division, so (400, 700) lands on pixel (26, 46).
        POINT p{tx / 15, ty / 15};
        ::ClientToScreen(panel.hwnd(), &p);
        MoveTo(p);
        Press(down);
        Press(up);
        Settle(600);  // past the double-click time, so the next press is a press of its own
    }
    // Each entry ends in "; ", so one choice reads "width 5; " and a press that chooses nothing
    // leaves an empty string.
    static std::string Log() {
        std::string s;
        for (auto& e : log_) s += e + "; ";
        return s;
    }

    // Being static, the panels keep their values from one test to the next.
    static inline buttontest::Host* host_ = nullptr;
    static inline PalettePanel palette_;
    static inline LineWidthPanel width_;
    static inline FillTypePanel fill_;
    static inline BrushPanel brush_;
    static inline std::vector<std::string> log_;
};

TEST_F(ToolPanelsTest, PressesFollowTheHitRules) {
    struct Case {
        const char* name;
        const win::Window* panel;
        int tx, ty;
        bool right;
        const char* want;  // empty: nothing chosen
    } cases[] = {
        {"line width: right column, third row", &width_, 400, 700, false, "width 5; "},
        {"line width: first dot", &width_, 100, 160, false, "width 0; "},
        {"line width: left of the dots", &width_, 30, 700, false, ""},
        {"line width: right button", &width_, 100, 160, true, ""},
        {"fill type: middle band", &fill_, 300, 600, false, "fill 1; "},
        {"fill type: gap between bands", &fill_, 300, 435, false, ""},
        {"fill type: last band", &fill_, 300, 1000, false, "fill 2; "},
        {"palette: red, left button", &palette_, 1350, 450, false, "swatch 5 button 1; "},
        {"palette: blue, right button", &palette_, 2430, 450, true, "swatch 13 button 2; "},
        {"palette: last column", &palette_, 4050, 450, false, "swatch 25 button 1; "},
        {"palette: gap", &palette_, 952, 150, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing here means only this case's press is compared.
        log_.clear();
        // A right press on the line-width panel chooses nothing, while the palette reports it as
        // button 2.
        if (c.right) ClickAt(*c.panel, c.tx, c.ty, MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        else ClickAt(*c.panel, c.tx, c.ty);
        EXPECT_EQ(Log(), c.want);
    }
    // The brush images: a press on image 7 chooses it, one between images chooses nothing.
    log_.clear();
    const POINT seven = BrushPanel::ImageCorner(7);
    // ImageCorner gives pixels, so 8 pixels inside image 7 is scaled back to twips for ClickAt;
    // the next press, 18 pixels in, falls between images and adds nothing to the log.
    ClickAt(brush_, (seven.x + 8) * 15, (seven.y + 8) * 15);
    ClickAt(brush_, (seven.x + 18) * 15, (seven.y + 8) * 15);
    EXPECT_EQ(Log(), "brush 7; ");
    // Each value is the last one chosen in this test: width 0 from the first dot, since later
    // width presses chose nothing, and fill 2 from the last band.
    EXPECT_EQ(width_.Value(), 0);
    EXPECT_EQ(fill_.Value(), 2);
    EXPECT_EQ(brush_.Value(), 7);
}

TEST_F(ToolPanelsTest, SwatchDoubleClicksOpenTheirDialogs) {
    // Four pixels inside the foreground swatch's top-left corner.
    POINT p{editor::kForeSwatch.left / 15 + 4, editor::kForeSwatch.top / 15 + 4};
    ::ClientToScreen(palette_.hwnd(), &p);
    MoveTo(p);
    // Two presses with no settle between them make a double click.
    for (int i = 0; i < 2; ++i) Press(MOUSEEVENTF_LEFTDOWN), Press(MOUSEEVENTF_LEFTUP);
    Settle(600);
    // Four pixels inside the fill swatch's bottom-right corner, away from the foreground swatch
    // that lies over it.
    POINT q{(editor::kFillSwatch.left + editor::kFillSwatch.width) / 15 - 4,
            (editor::kFillSwatch.top + editor::kFillSwatch.height) / 15 - 4};
    ::ClientToScreen(palette_.hwnd(), &q);
    MoveTo(q);
    for (int i = 0; i < 2; ++i) Press(MOUSEEVENTF_LEFTDOWN), Press(MOUSEEVENTF_LEFTUP);
    Settle(600);
    EXPECT_EQ(Log(), "fore dialog; fill dialog; ");
}

TEST_F(ToolPanelsTest, PanelsShowTheirChoice) {
    palette_.SetColours(RGB(255, 0, 0), RGB(0, 128, 0));
    width_.SetValue(4);
    Settle(200);
    const auto pal = buttontest::Snapshot(palette_.hwnd());
    // (8, 8) falls in the foreground swatch, and (36, 35) falls in the part of the fill swatch
    // that the foreground swatch leaves uncovered.
    EXPECT_EQ(pal.At(8, 8), RGB(255, 0, 0)) << "foreground swatch";
    EXPECT_EQ(pal.At(36, 35), RGB(0, 128, 0)) << "fill swatch below and right of it";
    // Twips (1350, 450) are pixel (90, 30); entry 5, stored as 0x0000FF, shows as red.
    EXPECT_EQ(pal.At(1350 / 15, 450 / 15), RGB(255, 0, 0)) << "palette colour 5";
    EXPECT_EQ(pal.At(4050 / 15, 450 / 15), RGB(255, 128, 0)) << "palette colour 25";
    // The chosen dot (4, third row, left) is white; dot 5 beside it black.
    const auto dots = buttontest::Snapshot(width_.hwnd());
    // Dot 4's cell starts at twips (75, 650), and 125 twips further in gives pixel (13, 51); dot
    // 5's cell starts at x 325.
    EXPECT_EQ(dots.At((75 + 125) / 15, (650 + 125) / 15), RGB(255, 255, 255));
    EXPECT_EQ(dots.At((325 + 125) / 15, (650 + 125) / 15), RGB(0, 0, 0));
}

}  // namespace
}  // namespace velkaro
