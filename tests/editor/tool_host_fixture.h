// A host for the drawing tools around a bare canvas: the editor's side of the tool seam with
// colours, widths, an undo counter, the commit routine and the canvas latch. Used by the tool
// tests, the gallery and the benchmark.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <vector>

#include "editor/drawing_tools.h"
#include "win/canvas.h"

namespace tooltest {

using namespace velkaro;

// The editor's part of the seam, around a bare canvas: the colours and widths, an undo counter,
// the commit routine and the canvas latch.
class TestHost : public ToolHost {
public:
    win::Canvas canvas;
    COLORREF fore = RGB(0, 0, 0), fill = RGB(255, 255, 255);
    int dotSize = 4, brushShape = 0, fillType = 0, tool = kToolPen;
    int undoSteps = 0, commits = 0, lastShift = 0, lastNumber = 0;
    EditorTools tools;

    win::Canvas& picPaint() override { return canvas; }
    HWND hwnd() const override { return ::GetParent(canvas.hwnd()); }
    int CurrentTool() const override { return tool; }
    COLORREF ForeColor() const override { return fore; }
    void SetForeColor(COLORREF c) override { fore = c; }
    COLORREF FillColor() const override { return fill; }
    void SetFillColor(COLORREF c) override { fill = c; }
    int DotSize() const override { return dotSize; }
    int BrushShape() const override { return brushShape; }
    int FillType() const override { return fillType; }
    void SetImageBuffer() override { ++undoSteps; }
    int LastNumber() const override { return lastNumber; }
    void SetLastNumber(int number) override { lastNumber = number; }
    void CommitPending() override {
        ++commits;
        if (Current()) Current()->Commit();
    }
    void CanvasSizeChanged() override {}
    void SelectTool(int index) override { tool = index; }
    void EnableAction(int, bool) override {}
    std::function<void(int code)> onError;
    void ShowError(int code, const std::wstring&) override {
        if (onError) onError(code);
    }

    EditorTool* Current() { return tools[tool].get(); }
    // A colour change as the palette makes it: the preview goes with the old pen, comes with the new.
    void ChangeForeColor(COLORREF c) {
        if (Current()) Current()->RedrawPreview();
        fore = c;
        if (Current()) Current()->RedrawPreview();
    }

    void Wire() {
        tools = MakeDrawingTools(*this);
        canvas.MouseDown = [this](int b, int s, double x, double y) {
            if (b == win::kLeftButton) latched_ = true;
            if (Current()) Current()->OnMouseDown(b, s, x, y);
        };
        canvas.MouseMove = [this](int b, int s, double x, double y) {
            if (latched_ && Current()) Current()->OnMouseMove(b, s, x, y);
        };
        canvas.MouseUp = [this](int b, int s, double x, double y) {
            lastShift = s;
            if (latched_ && Current()) Current()->OnMouseUp(b, s, x, y);
        };
        canvas.DblClick = [this] { CommitPending(); };
    }

private:
    bool latched_ = false;
};

}  // namespace tooltest
