// The editor's palette and option panels, and a picture with one mark of
// every drawing tool on it, to look at (not a test). The marks are drawn by the tools through
// the same calls the editor's canvas makes. Usage: tools_gallery.exe [seconds]
#include <windows.h>

#include <cstdlib>

#include "controls/button_fixture.h"
#include "editor/tool_host_fixture.h"
#include "editor/tool_panels.h"
#include "win/timer.h"

namespace {

using tooltest::TestHost;
using namespace velkaro;

void DrawMarks(TestHost& h) {
    auto gesture = [&](int tool, double x1, double y1, double x2, double y2, int shift = 0) {
        h.tool = tool;
        EditorTool& t = *h.Current();
        t.OnMouseDown(win::kLeftButton, shift, x1, y1);
        for (int i = 1; i <= 8; ++i) t.OnMouseMove(win::kLeftButton, shift, x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8);
        t.OnMouseUp(win::kLeftButton, shift, x2, y2);
    };
    // A background with some detail, as a capture would have.
    h.canvas.Line(0, 0, 640, 40, RGB(220, 230, 245), win::LineKind::BoxFilled);
    h.canvas.Line(420, 200, 620, 340, RGB(235, 235, 235), win::LineKind::BoxFilled);
    h.fore = RGB(0, 0, 0);
    h.dotSize = 2;
    gesture(kToolPen, 20, 60, 120, 90);
    gesture(kToolPen, 120, 90, 150, 60);
    h.fore = RGB(255, 0, 0);
    gesture(kToolLine, 20, 120, 150, 150);
    gesture(kToolArrow, 180, 150, 280, 70);
    h.fore = RGB(0, 0, 255);
    h.fill = RGB(255, 255, 192);
    h.fillType = 1;
    gesture(kToolRectangle, 300, 60, 400, 130);
    h.fillType = 0;
    gesture(kToolEllipse, 420, 60, 520, 130);
    h.fore = RGB(0, 128, 0);
    gesture(kToolRoundRect, 540, 60, 620, 130);
    h.fore = RGB(255, 128, 0);
    h.dotSize = 4;
    gesture(kToolSpray, 60, 220, 140, 240);
    h.brushShape = 5;
    h.dotSize = 1;
    h.fore = RGB(128, 0, 128);
    gesture(kToolBrush, 170, 200, 260, 260);
    // A region of four clicks, filled with the fill colour only.
    h.fill = RGB(128, 128, 255);
    h.fillType = 2;
    h.tool = kToolRegion;
    for (auto p : {POINT{300, 180}, POINT{390, 200}, POINT{370, 280}, POINT{290, 260}}) {
        h.Current()->OnMouseDown(win::kLeftButton, 0, p.x, p.y);
        h.Current()->OnMouseUp(win::kLeftButton, 0, p.x, p.y);
    }
    h.CommitPending();
    // A curve with its handles still shown.
    h.fore = RGB(0, 0, 0);
    h.dotSize = 1;
    gesture(kToolCurve, 500, 250, 500, 250);
    // The eraser through the filled rectangle, a flood fill and the special fill.
    h.dotSize = 4;
    gesture(kToolEraser, 310, 95, 390, 95);
    h.fore = RGB(255, 192, 192);
    gesture(kToolFill, 440, 95, 440, 95);
    h.dotSize = 7;
    gesture(kToolSpecialFill, 20, 300, 200, 300);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    buttontest::Host host;
    host.Create(20, 20, 1000, 480);
    PalettePanel palette;
    palette.Create({.parent = host.hwnd(), .x = 90, .y = 420});
    palette.SetColours(RGB(0, 0, 255), RGB(255, 255, 192));
    LineWidthPanel width;
    width.Create({.parent = host.hwnd(), .x = 8, .y = 345});
    FillTypePanel fill;
    fill.Create({.parent = host.hwnd(), .x = 760, .y = 20});
    fill.SetValue(1);
    BrushPanel brush;
    brush.Create({.parent = host.hwnd(), .x = 820, .y = 20});
    brush.SetValue(5);

    TestHost h;
    h.canvas.Create({.parent = host.hwnd(), .x = 90, .y = 20, .width = 640, .height = 360, .visible = true, .border = true});
    h.canvas.SetScaleMode(win::kScalePixels);
    h.Wire();
    DrawMarks(h);

    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    win::PumpUntil([&] { return ::GetTickCount64() >= end; }, 50);
    return 0;
}
