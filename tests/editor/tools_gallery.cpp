// The editor with one mark of every drawing tool on its picture, to look at (not a test): tool
// bar, panels and palette as the window shows them. The marks are drawn through the canvas's
// own events, as the mouse would. With "marking" the picture is a page of text covered,
// highlighted and numbered by the covering and marking tools, and pinned to the screen beside
// the editor. Usage: tools_gallery.exe [seconds] [marking]
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "editor/drawing_tools.h"
#include "editor/frm_vorschau.h"
#include "shell/frm_pin.h"
#include "win/timer.h"

namespace {

using namespace velkaro;

// Drives the editor as the mouse would: tool buttons, panels and palette, then the canvas events.
struct Driver {
    FrmVorschau& e;
    void Tool(int index) { e.SelectToolButton(index); }
    void Width(int dotSize) { e.fraOptDot.SetValue(dotSize), e.fraOptDot.Changed(dotSize); }
    void FillType(int type) { e.fraOptFill.SetValue(type), e.fraOptFill.Changed(type); }
    void Brush(int shape) { e.fraBrush.SetValue(shape), e.fraBrush.Changed(shape); }
    void Colour(int swatch, int button = win::kLeftButton) { e.PicColors.SwatchPressed(swatch, button); }
    void Gesture(double x1, double y1, double x2, double y2) {
        win::Canvas& c = e.picPaint();
        c.MouseDown(win::kLeftButton, 0, x1, y1);
        for (int i = 1; i <= 8; ++i) c.MouseMove(win::kLeftButton, 0, x1 + (x2 - x1) * i / 8, y1 + (y2 - y1) * i / 8);
        c.MouseUp(win::kLeftButton, 0, x2, y2);
    }
};

void DrawMarks(FrmVorschau& e) {
    Driver d{e};
    d.Width(2);
    d.Tool(kToolPen);
    d.Gesture(20, 60, 120, 90);
    d.Gesture(120, 90, 150, 60);
    d.Colour(5);  // red
    d.Tool(kToolLine);
    d.Gesture(20, 120, 150, 150);
    d.Tool(kToolArrow);
    d.Gesture(180, 150, 280, 70);
    d.Colour(13);             // blue
    d.Colour(17, win::kRightButton);  // pale yellow fill
    d.Tool(kToolRectangle);
    d.FillType(1);
    d.Gesture(300, 60, 400, 130);
    d.Tool(kToolEllipse);
    d.FillType(0);
    d.Gesture(420, 60, 520, 130);
    d.Colour(8);  // green
    d.Tool(kToolRoundRect);
    d.Gesture(420, 160, 520, 220);
    d.Colour(25);  // orange
    d.Tool(kToolSpray);
    d.Width(4);
    d.Gesture(40, 220, 140, 240);
    d.Colour(14);  // purple
    d.Tool(kToolBrush);
    d.Brush(5);
    d.Width(1);
    d.Gesture(170, 200, 260, 260);
    // A region of four clicks, filled with the fill colour only, closed by the commit routine.
    d.Colour(20, win::kRightButton);
    d.Tool(kToolRegion);
    d.FillType(2);
    for (auto p : {POINT{300, 180}, POINT{390, 200}, POINT{370, 280}, POINT{290, 260}}) d.Gesture(p.x, p.y, p.x, p.y);
    e.picPaint_DblClick();
    // The eraser through the filled rectangle, a flood fill in the ellipse, the special fill.
    d.Tool(kToolEraser);
    d.Width(4);
    d.Gesture(310, 95, 390, 95);
    d.Colour(23);  // pink
    d.Tool(kToolFill);
    d.Gesture(470, 95, 470, 95);
    d.Tool(kToolSpecialFill);
    d.Width(7);
    d.Gesture(20, 390, 300, 390);
    // A curve with its handles still shown.
    d.Colour(0);
    d.Width(1);
    d.Tool(kToolCurve);
    d.Gesture(470, 320, 470, 320);
}

// A page of text and a colourful block, for the covering and marking tools.
win::Picture TextPage() {
    win::Bitmap bitmap = win::CreateScreenBitmap(560, 420);
    {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), bitmap.get());
        RECT all{0, 0, 560, 420};
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        for (int y = 200; y < 400; y += 8)
            for (int x = 300; x < 540; x += 8) {
                win::Brush b(::CreateSolidBrush(RGB(x * 255 / 560, y * 255 / 420, 160 + (x + y) % 96)));
                RECT r{x, y, x + 8, y + 8};
                ::FillRect(dc.get(), &r, b.get());
            }
        win::Font font(::CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, L"Arial"));
        win::SelectScope selectFont(dc.get(), font.get());
        ::SetBkMode(dc.get(), TRANSPARENT);
        const wchar_t* lines[] = {L"Kontonummer: DE12 3456 7890 1234", L"Passwort: geheim123",
                                  L"Wichtig: Frist am 15. Januar", L"Schritte zum Ziel:"};
        for (int i = 0; i < 4; ++i)
            ::TextOutW(dc.get(), 20, 30 + 50 * i, lines[i], static_cast<int>(std::wcslen(lines[i])));
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

void MarkThePage(FrmVorschau& e) {
    Driver d{e};
    d.Tool(kToolRedact);
    d.Gesture(150, 28, 420, 56);
    d.Tool(kToolPixelate);
    d.Gesture(112, 78, 232, 106);
    d.Gesture(320, 220, 440, 320);
    d.Tool(kToolHighlighter);
    d.Gesture(96, 142, 330, 142);
    d.Tool(kToolNumber);
    d.Colour(5);  // red, the shared foreground colour the numbers draw with
    for (auto p : {POINT{40, 230}, POINT{40, 290}, POINT{200, 290}}) d.Gesture(p.x, p.y, p.x, p.y);
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const bool marking = argc > 2 && std::strcmp(argv[2], "marking") == 0;
    SetEditorToolFactory(MakeDrawingTools);
    FrmVorschau& e = Vorschau();
    // A light picture with a grey band at the bottom, where the special fill shows.
    win::Bitmap bitmap = win::CreateScreenBitmap(560, 420);
    {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), bitmap.get());
        RECT all{0, 0, 560, 420}, band{0, 360, 560, 420};
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        win::Brush grey(::CreateSolidBrush(RGB(150, 150, 150)));
        ::FillRect(dc.get(), &band, grey.get());
    }
    e.Set_Picture(marking ? TextPage() : win::Picture::FromBitmap(std::move(bitmap)));
    e.ShowEditor();
    ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
    if (marking) {
        MarkThePage(e);
        // Pinned, then moved beside the editor so both show.
        e.bPin_Click();
        if (HWND pin = ::FindWindowW(L"Velkaro.FrmPin", nullptr))
            ::SetWindowPos(pin, nullptr, 860, 140, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        DrawMarks(e);
    }

    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    win::PumpUntil([&] { return ::GetTickCount64() >= end; }, 50);
    return 0;
}
