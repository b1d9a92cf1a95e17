// A window of image buttons in their states, to look at (not a test): styles 3 and 6 with
// pictures and captions, normal, hot, pressed, checked and disabled. The pointer is put over
// one button and space is held on another, then the program waits so a screenshot can be
// taken. Usage: button_gallery.exe [seconds]
#include <windows.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "controls/dc_button.h"
#include "win/timer.h"

namespace {

using velkaro::dcButton;

// Background of the content panel and of every button placed on it. Each button's backColor must
// match its panel's colour, or the button's edges would not blend in.
constexpr COLORREF kContent = 0x00BA9EA0;
// In the 0x00BBGGRR layout this is pure blue. The title-bar panel and its buttons share it.
constexpr COLORREF kTitleBlue = 0x00FF0000;
// Every glyph starts filled with this colour. Buttons that call SetUseMaskColor treat it as the
// see-through part of the picture.
constexpr COLORREF kMask = RGB(255, 0, 255);

// 24 x 24 glyphs on the mask colour.
enum class Glyph { Window, Screen, Pointer, Disk, Word };

// Draws the glyph into a 24 x 24 screen bitmap through a memory DC, then copies it out as a
// picture.
win::Picture MakeGlyph(Glyph g) {
    constexpr int n = 24;
    win::Bitmap bmp = win::CreateScreenBitmap(n, n);
    win::MemoryDC dc = win::CreateMemoryDC();
    // The bitmap stays selected until the function returns, because the FromDC call on the last
    // line reads the pixels through this DC.
    win::SelectScope sel(dc.get(), bmp.get());
    RECT all{0, 0, n, n};
    win::Brush mask(::CreateSolidBrush(kMask));
    ::FillRect(dc.get(), &all, mask.get());
    // GDI's Rectangle fills with the selected brush and outlines with the selected pen. It leaves
    // out the right and bottom edges, so box(2, 4, 22, 20) covers x 2..21 and y 4..19.
    auto box = [&](int l, int t, int r, int b, COLORREF fill, COLORREF line) {
        win::Brush br(::CreateSolidBrush(fill));
        win::Pen pen(::CreatePen(PS_SOLID, 1, line));
        // These are declared after the brush and pen, so they are destroyed first. That way each
        // GDI object is deselected before it is deleted.
        win::SelectScope sb(dc.get(), br.get()), sp(dc.get(), pen.get());
        ::Rectangle(dc.get(), l, t, r, b);
    };
    switch (g) {
    case Glyph::Window:
        box(2, 4, 22, 20, RGB(255, 255, 255), RGB(40, 40, 60));
        box(2, 4, 22, 8, RGB(30, 90, 200), RGB(40, 40, 60));
        break;
    case Glyph::Screen:
        box(2, 3, 22, 17, RGB(40, 40, 60), RGB(40, 40, 60));
        box(4, 5, 20, 15, RGB(90, 170, 240), RGB(90, 170, 240));
        box(9, 17, 15, 20, RGB(90, 90, 100), RGB(90, 90, 100));
        box(6, 20, 18, 22, RGB(60, 60, 70), RGB(60, 60, 70));
        break;
    case Glyph::Pointer: {
        POINT arrow[] = {{6, 2}, {6, 19}, {10, 15}, {13, 22}, {16, 21}, {13, 14}, {18, 14}};
        win::Brush br(::CreateSolidBrush(RGB(255, 255, 255)));
        win::Pen pen(::CreatePen(PS_SOLID, 1, RGB(0, 0, 0)));
        win::SelectScope sb(dc.get(), br.get()), sp(dc.get(), pen.get());
        ::Polygon(dc.get(), arrow, 7);
        break;
    }
    case Glyph::Disk:
        box(3, 3, 21, 21, RGB(50, 80, 150), RGB(20, 30, 70));
        box(7, 3, 17, 10, RGB(220, 220, 230), RGB(20, 30, 70));
        box(6, 13, 18, 21, RGB(250, 250, 250), RGB(20, 30, 70));
        break;
    case Glyph::Word:
        box(5, 2, 21, 22, RGB(255, 255, 255), RGB(60, 60, 80));
        box(2, 7, 14, 18, RGB(40, 90, 180), RGB(30, 60, 130));
        // Draws five one-pixel bars at y 7, 10, 13, 16 and 19, beside the blue block.
        for (int y = 7; y < 20; y += 3) box(15, y, 19, y + 1, RGB(120, 140, 180), RGB(120, 140, 180));
        break;
    }
    // Runs while the bitmap is still selected and before any of the scopes above are released.
    return win::Picture::FromDC(dc.get(), 0, 0, n, n);
}

// A plain child window that only fills its client area with one colour, so the buttons on it can
// be seen against that background.
class Panel : public win::Window {
public:
    bool Create(HWND parent, int x, int y, int w, int h, COLORREF color) {
        color_ = color;
        RegisterClass({.name = L"VelkaroGalleryPanel"});
        // WS_CLIPCHILDREN keeps the erase from painting over the buttons on the panel.
        return Window::Create(L"VelkaroGalleryPanel", {.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .x = x,
                                                       .y = y, .width = w, .height = h, .parent = parent});
    }

protected:
    bool OnEraseBackground(HDC dc) override {
        RECT r = ClientRect();
        // A value with its top bit set is read as a system colour index held in the low byte. Any
        // other value is used as an RGB colour.
        win::Brush b(::CreateSolidBrush(color_ & 0x80000000 ? ::GetSysColor(color_ & 0xFF) : color_));
        ::FillRect(dc, &r, b.get());
        return true;
    }
    bool OnPaint(HDC) override { return true; }

private:
    COLORREF color_ = 0;
};

// A frameless top-level window, 560 x 300. The three panels stacked at heights 110, 40 and 150
// fill it exactly.
class Gallery : public win::Window {
public:
    bool Create() {
        RegisterClass({.name = L"VelkaroGallery", .background = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1)});
        // With WS_POPUP and no frame, the window rectangle is the client area. That is why shot
        // can capture WindowRect and get just the panels.
        return Window::Create(L"VelkaroGallery", {.title = L"dcButton", .style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN,
                                                  .x = 40, .y = 40, .width = 560, .height = 300});
    }
};

}  // namespace

int main(int argc, char** argv) {
    // atoi yields 0 for text that is not a number. In that case the final wait ends at once.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 15;
    Gallery gallery;
    if (!gallery.Create()) return 1;
    // The panels and buttons live on the heap and are owned here until main returns. References
    // handed out by add therefore stay valid as the vectors grow.
    std::vector<std::unique_ptr<Panel>> panels;
    std::vector<std::unique_ptr<dcButton>> buttons;
    auto panel = [&](int x, int y, int w, int h, COLORREF c) {
        panels.push_back(std::make_unique<Panel>());
        panels.back()->Create(gallery.hwnd(), x, y, w, h, c);
        return panels.back()->hwnd();
    };
    auto add = [&](HWND parent, velkaro::dcButtonArgs a) -> dcButton& {
        a.parent = parent;
        buttons.push_back(std::make_unique<dcButton>());
        buttons.back()->Create(a);
        return *buttons.back();
    };

    // Row 1: the main window's content buttons (style 3, picture only): normal, hot, checked,
    // pressed, disabled, checked and disabled.
    HWND content = panel(0, 0, 560, 110, kContent);
    // Six glyphs for six buttons. The last one repeats Window.
    const Glyph glyphs[] = {Glyph::Window, Glyph::Screen, Glyph::Pointer, Glyph::Disk, Glyph::Word, Glyph::Window};
    for (int i = 0; i < 6; ++i) {
        dcButton& b = add(content, {.x = 12 + i * 44, .y = 12, .width = 36, .height = 36, .style = 3,
                                     .backColor = kContent, .checkBox = true, .toolTip = L"Aktives Fenster aufnehmen"});
        b.SetPictureNormal(MakeGlyph(glyphs[i]));
        b.SetUseMaskColor(true);
        b.SetMaskColor(kMask);
        // Buttons 2 and 5 are checked. Button 5 is also disabled in the next line, giving the
        // checked-and-disabled look.
        if (i == 2 || i == 5) b.SetValue(true);
        if (i >= 4) b.SetEnabled(false);
    }
    // Picture and caption.
    dcButton& datei = add(content, {.x = 12, .y = 60, .width = 110, .height = 36, .caption = L"&Datei", .style = 3,
                                    .backColor = kContent, .checkBox = true});
    datei.SetPictureNormal(MakeGlyph(Glyph::Disk));
    datei.SetUseMaskColor(true);
    datei.SetValue(true);
    dcButton& word = add(content, {.x = 130, .y = 60, .width = 110, .height = 36, .caption = L"&Word", .style = 3,
                                   .backColor = kContent, .checkBox = true});
    word.SetPictureNormal(MakeGlyph(Glyph::Word));
    word.SetUseMaskColor(true);
    dcButton& hotCaption = add(content, {.x = 248, .y = 60, .width = 130, .height = 36, .caption = L"Vorschau",
                                         .style = 3, .backColor = kContent, .checkBox = true});
    hotCaption.SetPictureNormal(MakeGlyph(Glyph::Window));
    hotCaption.SetUseMaskColor(true);
    dcButton& opaque = add(content, {.x = 386, .y = 60, .width = 160, .height = 36, .caption = L"Ordner && Datei",
                                     .style = 3, .backColor = kContent});
    opaque.SetPictureNormal(MakeGlyph(Glyph::Screen));
    opaque.SetUseMaskColor(true);
    opaque.SetPictureOpacity(60);

    // Row 2: title-bar buttons on blue.
    HWND title = panel(0, 110, 560, 40, kTitleBlue);
    const wchar_t* titles[] = {L"?", L"---", L"X", L"X"};
    for (int i = 0; i < 4; ++i) {
        dcButton& b = add(title, {.x = 12 + i * 30, .y = 8, .width = 24, .height = 24, .caption = titles[i],
                                  .style = 3, .backColor = kTitleBlue});
        b.SetForeColor(RGB(255, 255, 255));
        b.SetFontBold(true);
    }
    // Taken right after the loop, so this is the fourth title button, the second "X".
    dcButton& titleHotProbe = *buttons.back();

    // Row 3: the update notice's buttons (style 6 on the button face).
    HWND notice = panel(0, 150, 560, 150, RGB(255, 255, 255));
    dcButton& update = add(notice, {.x = 12, .y = 16, .width = 100, .height = 28, .caption = L"&Update", .style = 6});
    add(notice, {.x = 124, .y = 16, .width = 100, .height = 28, .caption = L"&Später", .style = 6});
    // Kept so that the space key can be held on it near the end.
    dcButton& pressed6 = add(notice, {.x = 236, .y = 16, .width = 100, .height = 28, .caption = L"Gedrückt", .style = 6});
    add(notice, {.x = 348, .y = 16, .width = 100, .height = 28, .caption = L"Gesperrt", .style = 6, .enabled = false});
    dcButton& checked6 = add(notice, {.x = 12, .y = 56, .width = 140, .height = 32, .caption = L"Umschalter",
                                      .style = 6, .checkBox = true});
    checked6.SetPictureNormal(MakeGlyph(Glyph::Pointer));
    checked6.SetUseMaskColor(true);
    checked6.SetValue(true);
    // Style 0, shown next to the style-6 buttons for comparison.
    add(notice, {.x = 164, .y = 56, .width = 140, .height = 32, .caption = L"Klassisch", .style = 0});
    dcButton& pressed3 = add(notice, {.x = 316, .y = 56, .width = 36, .height = 36, .style = 3,
                                      .backColor = kContent});
    pressed3.SetPictureNormal(MakeGlyph(Glyph::Disk));
    pressed3.SetUseMaskColor(true);

    ::SetForegroundWindow(gallery.hwnd());
    // Pumps messages until ms milliseconds have passed, so the windows can handle input and paint
    // before a screenshot.
    auto pump = [](DWORD ms) {
        const ULONGLONG end = ::GetTickCount64() + ms;
        win::PumpUntil([&] { return ::GetTickCount64() >= end; }, 10);
    };
    // Gives the new windows time to show and paint before the first phase.
    pump(500);

    // Each phase puts the pointer somewhere, waits for the paint and saves the screen area.
    auto hover = [&](const dcButton& b) {
        RECT r = b.WindowRect();
        INPUT move{};
        move.type = INPUT_MOUSE;
        const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
        // Converts the button's centre to the 0..65535 absolute input range, rounding up. For a
        // rectangle from 96 to 132 on a 1920-wide screen, (229 * 32768 + 1919) / 1920 = 3909,
        // which maps back to pixel 114, the centre.
        move.mi.dx = ((r.left + r.right + 1) * 65536 / 2 + sw - 1) / sw;
        move.mi.dy = ((r.top + r.bottom + 1) * 65536 / 2 + sh - 1) / sh;
        move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
        ::SendInput(1, &move, sizeof move);
        pump(300);
    };
    // Sends button flags with no movement, so the press or release happens wherever the pointer
    // already is.
    auto mouse = [&](DWORD flags) {
        INPUT in{};
        in.type = INPUT_MOUSE;
        in.mi.dwFlags = flags;
        ::SendInput(1, &in, sizeof in);
        pump(200);
    };
    // Copies the screen at the gallery's rectangle, so whatever is drawn there at that moment ends
    // up in the BMP file.
    auto shot = [&](const wchar_t* name) {
        RECT r = gallery.WindowRect();
        win::WindowDC screen(nullptr);
        win::Picture::FromDC(screen, r.left, r.top, r.right - r.left, r.bottom - r.top).SaveBmp(name);
    };
    // buttons[1] is the second button in row 1, shown in its hot look.
    hover(*buttons[1]);
    shot(L"gallery-1.bmp");
    hover(hotCaption);
    // The button is held down over the "Vorschau" button, so the next shot shows it pressed.
    mouse(MOUSEEVENTF_LEFTDOWN);
    shot(L"gallery-2.bmp");
    // The release happens inside the button and completes a click, which leaves that check-box
    // button checked.
    mouse(MOUSEEVENTF_LEFTUP);
    hover(titleHotProbe);
    shot(L"gallery-3.bmp");
    hover(update);
    // Hold space on the style-6 "Gedrückt" button: it stays drawn pressed.
    ::SetFocus(pressed6.hwnd());
    // Only the key-down is sent, never a key-up. The button therefore stays drawn pressed through
    // the final wait.
    INPUT key{};
    key.type = INPUT_KEYBOARD;
    key.ki.wVk = VK_SPACE;
    ::SendInput(1, &key, sizeof key);
    pump(200);
    shot(L"gallery-4.bmp");
    // Keeps the window up for the chosen number of seconds so a screenshot can be taken by hand.
    pump(seconds * 1000);
    return 0;
}
