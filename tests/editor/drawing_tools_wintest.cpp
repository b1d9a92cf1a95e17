// The drawing tools on a canvas with real mouse input: each gesture's pixels against the rule or
// against GDI drawing the same shape on a fresh bitmap, XOR previews that leave no trace, and the
// undo steps the gestures record.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "controls/button_fixture.h"
#include "editor/tool_host_fixture.h"
#include "editor/drawing_tools.h"
#include "win/canvas.h"

namespace velkaro {
namespace {

using buttontest::MoveTo;
using buttontest::PumpFor;
using buttontest::Settle;

using tooltest::TestHost;

constexpr int kW = 420, kH = 300;
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0);

// A fresh white bitmap of the canvas's size for GDI to draw the expected shape on.
struct Expected {
    win::MemoryDC dc = win::CreateMemoryDC();
    uint32_t* bits = nullptr;
    win::Bitmap bmp = win::CreateDib(kW, kH, 32, true, reinterpret_cast<void**>(&bits));
    win::SelectScope sel{dc.get(), bmp.get()};
    Expected() {
        RECT all{0, 0, kW, kH};
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    }
    // Runs `draw` with a solid pen and an optional solid brush.
    void With(COLORREF pen, int width, std::optional<COLORREF> brush, const std::function<void(HDC)>& draw) {
        win::Pen p(::CreatePen(PS_SOLID, width, pen));
        win::Brush b(brush ? ::CreateSolidBrush(*brush) : nullptr);
        win::SelectScope sp(dc.get(), p.get());
        win::SelectScope sb(dc.get(), b ? static_cast<HGDIOBJ>(b.get()) : ::GetStockObject(NULL_BRUSH));
        draw(dc.get());
    }
    std::vector<uint32_t> Pixels() {
        ::GdiFlush();
        return {bits, bits + kW * kH};
    }
};

class DrawingToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        host_ = new buttontest::Host;
        ASSERT_TRUE(host_->Create(100, 100, kW + 40, kH + 40));
        tools_ = new TestHost;
        ASSERT_TRUE(tools_->canvas.Create({.parent = host_->hwnd(), .x = 20, .y = 20, .width = kW, .height = kH,
                                           .visible = true}));
        tools_->canvas.SetScaleMode(win::kScalePixels);
        tools_->onError = [](int code) { ADD_FAILURE() << "ShowError " << code; };
        tools_->Wire();
        ::SetForegroundWindow(host_->hwnd());
        ::SetFocus(tools_->canvas.hwnd());  // Shift and Ctrl reach the canvas's thread
        Settle(300);
    }
    static void TearDownTestSuite() {
        delete tools_;
        delete host_;
    }
    void SetUp() override {
        for (auto& t : h().tools)
            if (t) t->Reset();
        h().canvas.Cls();
        h().fore = kBlack;
        h().fill = kWhite;
        h().dotSize = 4;
        h().fillType = 0;
        h().undoSteps = 0;
        MoveTo(Screen(2, 2));
    }
    static TestHost& h() { return *tools_; }
    static POINT Screen(int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(h().canvas.hwnd(), &p);
        return p;
    }
    static void Down() { buttontest::Press(MOUSEEVENTF_LEFTDOWN); }
    static void Up() { buttontest::Press(MOUSEEVENTF_LEFTUP); }
    // A press at `from`, moves in `steps` to `to`, a release there.
    static void Drag(POINT from, POINT to, int steps = 6) {
        MoveTo(Screen(from.x, from.y));
        Down();
        for (int i = 1; i <= steps; ++i)
            MoveTo(Screen(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        Up();
    }
    static void Click(POINT at) {
        MoveTo(Screen(at.x, at.y));
        Down();
        Up();
    }
    static std::vector<uint32_t> CanvasPixels() {
        const uint32_t* bits = h().canvas.Bits();
        return {bits, bits + kW * kH};
    }
    // Pixels where the canvas and the expected picture differ, as "x,y" for the message.
    static ::testing::AssertionResult SameAs(Expected& want) {
        const auto got = CanvasPixels(), exp = want.Pixels();
        int diff = 0;
        std::string first;
        for (int i = 0; i < kW * kH; ++i)
            if ((got[i] & 0xFFFFFF) != (exp[i] & 0xFFFFFF)) {
                if (!diff++) first = std::to_string(i % kW) + "," + std::to_string(i / kW);
            }
        if (!diff) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << diff << " pixels differ, first at " << first;
    }
    static inline buttontest::Host* host_ = nullptr;
    static inline TestHost* tools_ = nullptr;
};

TEST_F(DrawingToolsTest, ShapesMatchGdiAndTheirPreviewsLeaveNoTrace) {
    struct Case {
        const char* name;
        int tool, dotSize, fillType;
        POINT from, to;
        bool shift;
        std::function<void(Expected&)> draw;  // the shape GDI draws for the rule
    } cases[] = {
        {"Shift-drag with the rectangle: a square of side 20", kToolRectangle, 0, 0, {10, 10}, {50, 30}, true,
         [](Expected& e) { e.With(kBlack, 1, {}, [](HDC dc) { ::Rectangle(dc, 10, 10, 31, 31); }); }},
        {"rectangle filled and outlined", kToolRectangle, 2, 1, {60, 40}, {160, 110}, false,
         [](Expected& e) { e.With(kBlack, 3, RGB(0, 128, 0), [](HDC dc) { ::Rectangle(dc, 60, 40, 161, 111); }); }},
        {"ellipse fills the box of the two points", kToolEllipse, 2, 0, {150, 20}, {230, 70}, false,
         [](Expected& e) { e.With(kBlack, 3, {}, [](HDC dc) { ::Ellipse(dc, 150, 20, 231, 71); }); }},
        {"rounded rectangle, drawn up and left", kToolRoundRect, 0, 0, {300, 200}, {200, 120}, false,
         [](Expected& e) { e.With(kBlack, 1, {}, [](HDC dc) { ::RoundRect(dc, 200, 120, 301, 201, 10, 10); }); }},
        {"arrow to the right: head strokes to (-7, -7) and (-7, +7)", kToolArrow, 0, 0, {50, 150}, {150, 150}, false,
         [](Expected& e) {
             e.With(kBlack, 1, {}, [](HDC dc) {
                 ::MoveToEx(dc, 50, 150, nullptr), ::LineTo(dc, 150, 150);
                 ::MoveToEx(dc, 150, 150, nullptr), ::LineTo(dc, 143, 143);
                 ::MoveToEx(dc, 150, 150, nullptr), ::LineTo(dc, 143, 157);
             });
         }},
        {"Ctrl-drag with the line: horizontal", kToolLine, 4, 0, {30, 250}, {200, 280}, false,
         [](Expected& e) { e.With(kBlack, 5, {}, [](HDC dc) { ::MoveToEx(dc, 30, 250, nullptr), ::LineTo(dc, 200, 250); }); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        h().tool = c.tool;
        h().dotSize = c.dotSize;
        h().fillType = c.fillType;
        h().fill = RGB(0, 128, 0);
        const bool ctrl = c.tool == kToolLine;
        // Past the end and back, so the rubber band is drawn and taken away several times.
        MoveTo(Screen(c.from.x, c.from.y));
        Down();
        MoveTo(Screen(c.to.x + 40, c.to.y + 30));
        MoveTo(Screen((c.from.x + c.to.x) / 2, (c.from.y + c.to.y) / 2));
        MoveTo(Screen(c.to.x, c.to.y));
        // The modifiers go down once the pointer rests: Wine takes a moving pointer's modifier
        // state from the X server, which never saw keys sent through the input queue.
        if (c.shift) buttontest::Key(VK_SHIFT, false);
        if (ctrl) buttontest::Key(VK_CONTROL, false);
        ASSERT_TRUE(PumpFor([&] { return (::GetKeyState(VK_SHIFT) < 0) == c.shift && (::GetKeyState(VK_CONTROL) < 0) == ctrl; }));
        Up();
        EXPECT_EQ(h().lastShift, (c.shift ? 1 : 0) | (ctrl ? 2 : 0)) << "modifiers seen by the release";
        if (c.shift) buttontest::Key(VK_SHIFT, true);
        if (ctrl) buttontest::Key(VK_CONTROL, true);
        PumpFor([] { return ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0; });
        Expected want;
        c.draw(want);
        EXPECT_TRUE(SameAs(want));
        EXPECT_EQ(h().undoSteps, 1);
    }
}

TEST_F(DrawingToolsTest, PenStrokeCoversItsPathAndNothingElse) {
    h().tool = kToolPen;  // width 5
    Drag({30, 40}, {130, 40}, 10);
    for (int x = 30; x <= 130; ++x) {
        EXPECT_EQ(h().canvas.Point(x, 40), kBlack) << x;
        EXPECT_EQ(h().canvas.Point(x, 35), kWhite) << x;
        EXPECT_EQ(h().canvas.Point(x, 45), kWhite) << x;
    }
    for (int x = 33; x <= 127; ++x)
        for (int y = 38; y <= 42; ++y) ASSERT_EQ(h().canvas.Point(x, y), kBlack) << x << "," << y;
    EXPECT_EQ(h().canvas.Point(24, 40), kWhite);
    EXPECT_EQ(h().canvas.Point(136, 40), kWhite);
    EXPECT_EQ(h().undoSteps, 1);
}

TEST_F(DrawingToolsTest, FloodFillStopsAtABlackLineAndChangesExactlyTheConnectedPixels) {
    // A closed black frame with a one-pixel grey dot inside, and a near-white pixel outside.
    h().canvas.Line(100, 50, 200, 150, kBlack, win::LineKind::Box);
    h().canvas.PSet(150, 100, RGB(128, 128, 128));
    h().canvas.PSet(20, 20, RGB(254, 255, 255));
    const auto before = CanvasPixels();
    h().tool = kToolFill;
    h().fore = RGB(255, 0, 0);
    Click({120, 70});

    // Expected: the white pixels 4-connected to the click, found by a walk over the old pixels.
    std::vector<bool> reached(kW * kH);
    std::deque<std::pair<int, int>> todo{{120, 70}};
    const uint32_t target = before[70 * kW + 120];
    while (!todo.empty()) {
        auto [x, y] = todo.front();
        todo.pop_front();
        if (x < 0 || y < 0 || x >= kW || y >= kH || reached[y * kW + x] || before[y * kW + x] != target) continue;
        reached[y * kW + x] = true;
        todo.insert(todo.end(), {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}});
    }
    const auto after = CanvasPixels();
    int changed = 0;
    for (int i = 0; i < kW * kH; ++i) {
        const uint32_t want = reached[i] ? 0xFF0000u : before[i] & 0xFFFFFF;  // 0x00RRGGBB
        if ((after[i] & 0xFFFFFF) != want) ++changed;
    }
    EXPECT_EQ(changed, 0) << "pixels that differ from the rule";
    EXPECT_EQ(h().canvas.Point(150, 100), RGB(128, 128, 128));
    EXPECT_EQ(h().canvas.Point(20, 20), RGB(254, 255, 255));
    EXPECT_EQ(h().canvas.Point(120, 70), RGB(255, 0, 0));
    EXPECT_EQ(h().undoSteps, 1);
}

TEST_F(DrawingToolsTest, RegionOfFourPointsWithFillTypeTwo) {
    h().tool = kToolRegion;
    h().fillType = 2;
    h().fill = RGB(0, 0, 255);
    h().dotSize = 1;
    const POINT pts[] = {{40, 40}, {200, 60}, {220, 200}, {60, 180}};
    for (int i = 0; i < 3; ++i) Click(pts[i]);
    // The colour changes while the region is open: its preview follows without a trace.
    h().ChangeForeColor(RGB(200, 0, 200));
    MoveTo(Screen(pts[3].x, pts[3].y));
    Down();
    Up();
    EXPECT_EQ(h().undoSteps, 0) << "an open region records nothing yet";
    Down();  // the double-click ends the region
    Up();
    ASSERT_TRUE(PumpFor([&] { return h().undoSteps == 1; }));
    Expected want;
    want.With(RGB(0, 0, 255), 2, RGB(0, 0, 255), [&](HDC dc) {
        POINT p[4] = {pts[0], pts[1], pts[2], pts[3]};
        ::Polygon(dc, p, 4);
    });
    EXPECT_TRUE(SameAs(want));
}

TEST_F(DrawingToolsTest, CurvePlacedShapedByAHandleAndCommitted) {
    h().tool = kToolCurve;
    h().dotSize = 1;
    Click({200, 150});
    // Handles at (150,100), (250,100), (150,200), (250,200); drag the end handle 30 pixels right.
    MoveTo(Screen(253, 203));
    Down();
    for (int dx = 10; dx <= 30; dx += 10) MoveTo(Screen(253 + dx, 203));
    Up();
    h().ChangeForeColor(RGB(0, 128, 0));
    EXPECT_EQ(h().undoSteps, 0);
    h().CommitPending();
    EXPECT_EQ(h().undoSteps, 1);
    Expected want;
    want.With(RGB(0, 128, 0), 2, {}, [](HDC dc) {
        POINT p[4] = {{154, 104}, {254, 104}, {154, 204}, {284, 204}};
        ::PolyBezier(dc, p, 4);
    });
    EXPECT_TRUE(SameAs(want));
}

// The foreground colour can change under an open preview without the tool being told (the
// editor reads the stored colours again whenever it is activated): the preview still goes with
// the pen it was drawn with, and only the final shape takes the new colour.
TEST_F(DrawingToolsTest, OpenPreviewsGoWithThePenTheyWereDrawnWith) {
    struct Case {
        const char* name;
        int tool;
        POINT press, firstMove, secondMove;  // the colour changes between the moves
        COLORREF colour;
        std::function<void(HDC)> final;  // the committed shape, drawn by GDI
    } cases[] = {
        {"region: its last segment moves", kToolRegion, {40, 40}, {300, 60}, {100, 200}, RGB(255, 0, 0),
         [](HDC dc) {
             POINT p[2] = {{40, 40}, {100, 200}};
             ::Polygon(dc, p, 2);
         }},
        {"curve: moved as a whole", kToolCurve, {200, 150}, {200, 150}, {230, 150}, RGB(0, 128, 0),
         [](HDC dc) {
             POINT p[4] = {{184, 104}, {284, 104}, {184, 204}, {284, 204}};
             ::PolyBezier(dc, p, 4);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        h().dotSize = 1;
        h().tool = c.tool;
        EditorTool& t = *h().Current();
        t.OnMouseDown(win::kLeftButton, 0, c.press.x, c.press.y);
        t.OnMouseMove(win::kLeftButton, 0, c.firstMove.x, c.firstMove.y);
        h().fore = c.colour;
        t.OnMouseMove(win::kLeftButton, 0, c.secondMove.x, c.secondMove.y);
        h().CommitPending();
        Expected want;
        want.With(c.colour, 2, {}, c.final);
        EXPECT_TRUE(SameAs(want));
    }
}

TEST_F(DrawingToolsTest, SprayStaysInsideItsSquare) {
    h().tool = kToolSpray;  // width 5: 100 dots in a square of side 20
    h().fore = RGB(255, 0, 0);
    Click({300, 100});
    int inside = 0, outside = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (h().canvas.Point(x, y) != kWhite) (std::abs(x - 300) <= 10 && std::abs(y - 100) <= 10 ? inside : outside)++;
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, 60);
    EXPECT_LE(inside, 100);
    EXPECT_EQ(h().undoSteps, 1);
}

TEST_F(DrawingToolsTest, BrushPlusAndAColourPickThatRecordsNothing) {
    h().tool = kToolBrush;
    h().brushShape = 4;
    h().dotSize = 2;  // width 3: arms of 9 pixels
    h().fore = RGB(255, 0, 0);
    Click({100, 100});
    int red = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) red += h().canvas.Point(x, y) == RGB(255, 0, 0);
    EXPECT_EQ(red, 37);
    for (int d = -9; d <= 9; ++d) {
        EXPECT_EQ(h().canvas.Point(100 + d, 100), RGB(255, 0, 0)) << d;
        EXPECT_EQ(h().canvas.Point(100, 100 + d), RGB(255, 0, 0)) << d;
    }

    // The picker takes that red and records no undo step: nothing on the canvas changed.
    h().tool = kToolPicker;
    h().fore = kBlack;
    const int steps = h().undoSteps;
    const auto before = CanvasPixels();
    Click({105, 100});
    EXPECT_EQ(h().fore, RGB(255, 0, 0));
    EXPECT_EQ(h().undoSteps, steps);
    EXPECT_EQ(CanvasPixels(), before);
    h().fill = RGB(0, 128, 0);
    MoveTo(Screen(300, 200));
    buttontest::Press(MOUSEEVENTF_RIGHTDOWN);
    buttontest::Press(MOUSEEVENTF_RIGHTUP);
    EXPECT_EQ(h().fill, kWhite);
    EXPECT_EQ(h().undoSteps, steps) << "a right release records nothing";
}

TEST_F(DrawingToolsTest, ReleaseAwayFromTheLastMoveLeavesNoPreview) {
    // The release point is the shape's end even when no move reached it.
    h().tool = kToolRectangle;
    h().dotSize = 0;
    EditorTool& t = *h().Current();
    t.OnMouseDown(win::kLeftButton, 0, 20, 20);
    t.OnMouseMove(win::kLeftButton, 0, 120, 90);
    t.OnMouseUp(win::kLeftButton, 0, 80, 60);
    Expected want;
    want.With(kBlack, 1, {}, [](HDC dc) { ::Rectangle(dc, 20, 20, 81, 61); });
    EXPECT_TRUE(SameAs(want));
}

TEST_F(DrawingToolsTest, RepeatedGesturesLeaveNoGdiObjects) {
    const long before = win::LiveHandles(win::HandleKind::Gdi);
    for (int tool : {kToolEllipse, kToolArrow, kToolRoundRect, kToolBrush, kToolSpray, kToolEraser}) {
        h().tool = tool;
        h().fillType = 1;
        EditorTool& t = *h().Current();
        for (int i = 0; i < 20; ++i) {
            t.OnMouseDown(win::kLeftButton, 0, 10 + i, 10);
            t.OnMouseMove(win::kLeftButton, 0, 300, 200 - i);
            t.OnMouseUp(win::kLeftButton, 0, 310, 210);
        }
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), before);
}

}  // namespace
}  // namespace velkaro
