// The palette and the option panels of the editor. Their layouts are kept in twips, as the hit
// rules are (tool_geometry), and turned into pixels at the screen's resolution when painted;
// a press is turned back into twips before the rule decides.
#include "editor/tool_panels.h"

#include <commdlg.h>
#include <oleacc.h>

#include <algorithm>
#include <string_view>

#include "editor/tool_geometry.h"
#include "../../res/resource.h"
#include "text/text.h"
#include "win/picture_cache.h"
#include "win/units.h"

namespace velkaro {

using namespace editor;

namespace {

constexpr COLORREF kPanelFace = RGB(58, 84, 140);  // the editor's blue, a shade lighter
constexpr COLORREF kMarker = RGB(255, 196, 40);

// Panel sizes in twips, turned into pixels by Px. A twip is 1/1440 inch, so at 96 DPI the palette
// comes to 4230 × 96 / 1440 = 282 by 43 pixels.
constexpr int kPaletteWidthTw = 4230, kPaletteHeightTw = 645;
constexpr int kDotPanelWidthTw = 690, kDotPanelHeightTw = 1185;
constexpr int kFillPanelWidthTw = 690, kFillPanelHeightTw = 1140;
constexpr int kDotCellTw = 250;
// Each brush image is kBrushImage square and starts kBrushPitch after its neighbour, which leaves
// a gap of four pixels. The first image sits kBrushMargin in from the panel's corner.
constexpr int kBrushImage = 16, kBrushPitch = 20, kBrushMargin = 5;  // pixels at 96 DPI

// Truncates. ToPixels converts each edge on its own, so rectangles that share an edge in twips
// share it in pixels too.
int Px(double twips, int dpi) { return static_cast<int>(win::TwipsToPixels(twips, dpi)); }
RECT ToPixels(const TwipsRect& r, int dpi) {
    return {Px(r.left, dpi), Px(r.top, dpi), Px(r.left + r.width, dpi), Px(r.top + r.height, dpi)};
}
// A panel is made at the DPI of the editor window it sits in.
int ParentDpi(HWND parent) {
    const win::Window* w = win::Window::FromOwnHandle(parent);
    return w ? w->Dpi() : win::ScreenDpi();
}

void Fill(HDC dc, const RECT& r, COLORREF c) {
    win::Brush b(::CreateSolidBrush(c));
    ::FillRect(dc, &r, b.get());
}
// A border `width` pixels thick, drawn inward: each pass frames one pixel and then shrinks the
// local copy of r by one on every side.
void Frame(HDC dc, RECT r, COLORREF c, int width = 1) {
    win::Brush b(::CreateSolidBrush(c));
    for (int i = 0; i < width; ++i) {
        ::FrameRect(dc, &r, b.get());
        ::InflateRect(&r, -1, -1);
    }
}
void Face(HDC dc, HWND hwnd) {
    RECT r;
    ::GetClientRect(hwnd, &r);
    Fill(dc, r, kPanelFace);
}
// A swatch: its colour inside a sunken edge.
void Swatch(HDC dc, RECT r, COLORREF c) {
    ::DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    Fill(dc, r, c);
}

win::WindowArgs PanelWindowArgs(const wchar_t* cls, const PanelArgs& a, SIZE size) {
    // CS_DBLCLKS makes a quick second press arrive as a double-click, which
    // PalettePanel::OnDoubleClick handles.
    win::Window::RegisterClass({.name = cls, .style = CS_DBLCLKS});
    return {.style = WS_CHILD | WS_VISIBLE, .x = a.x, .y = a.y, .width = size.cx, .height = size.cy,
            .parent = a.parent, .id = a.id};
}

}  // namespace

void PanelWindow::OnParentDpiChanged(int dpi) {
    const SIZE size = SizeAt(dpi);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

LRESULT PanelWindow::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // A print of the client area hands over the device context in wp and is painted by OnPaint. A
    // panel whose OnPaint returns false leaves the message to the default handling.
    if (msg == WM_PRINTCLIENT && OnPaint(reinterpret_cast<HDC>(wp))) return 0;
    return Window::OnMessage(msg, wp, lp);
}

namespace {
std::function<std::optional<COLORREF>(HWND)>& ColourDialogOverride() {
    static std::function<std::optional<COLORREF>(HWND)> dialog;
    return dialog;
}
}  // namespace

void SetColourDialogForTesting(std::function<std::optional<COLORREF>(HWND)> dialog) {
    ColourDialogOverride() = std::move(dialog);
}

std::optional<COLORREF> ChooseEditorColour(HWND owner) {
    if (ColourDialogOverride()) return ColourDialogOverride()(owner);
    // These are kept for the life of the program, so each dialog opens on the last colour accepted
    // and keeps the custom colours between dialogs.
    static COLORREF last = RGB(0, 0, 0);
    static COLORREF custom[16] = {};
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = owner;
    cc.rgbResult = last;
    cc.lpCustColors = custom;
    cc.Flags = CC_RGBINIT | CC_FULLOPEN;
    // Cancel or failure leaves the remembered colour as it was.
    if (!::ChooseColorW(&cc)) return std::nullopt;
    last = cc.rgbResult;
    return last;
}

SIZE PaletteSize(int dpi) { return {Px(kPaletteWidthTw, dpi), Px(kPaletteHeightTw, dpi)}; }
SIZE LineWidthPanelSize(int dpi) { return {Px(kDotPanelWidthTw, dpi), Px(kDotPanelHeightTw, dpi)}; }
SIZE FillTypePanelSize(int dpi) { return {Px(kFillPanelWidthTw, dpi), Px(kFillPanelHeightTw, dpi)}; }
SIZE BrushPanelSize(int dpi) {
    // At 96 DPI this is 2 × 20 + 2 × 5 − 4 + 2 = 48 wide and 5 × 20 + 2 × 5 − 4 = 106 high. The
    // last image ends at 25 + 16 = 41 and 85 + 16 = 101, the margin follows, and the width gets
    // two more pixels.
    return {win::ScaleForDpi(2 * kBrushPitch + 2 * kBrushMargin - 4 + 2, dpi),
            win::ScaleForDpi(5 * kBrushPitch + 2 * kBrushMargin - 4, dpi)};
}

// Tells the panels apart by their window class name; a window of any other class gives no facts
// and returns false.
bool PanelWindow::DescribeAccessible(win::AccessibleFacts& f) const {
    static const struct {
        const wchar_t* className;
        TextId name;
    } kNames[] = {{L"Velkaro.Palette", TextId::PanelPalette}, {L"Velkaro.LineWidth", TextId::PanelLineWidth},
                  {L"Velkaro.FillType", TextId::PanelFillType}, {L"Velkaro.Brush", TextId::PanelBrush}};
    wchar_t className[64] = L"";
    ::GetClassNameW(hwnd_, className, 64);
    for (const auto& n : kNames) {
        if (std::wstring_view(className) != n.className) continue;
        f.name = Tx(n.name);
        f.role = ROLE_SYSTEM_GROUPING;
        return true;
    }
    return false;
}

// --- palette ------------------------------------------------------------------------------
bool PalettePanel::Create(const PanelArgs& a) {
    return PanelWindow::Create(L"Velkaro.Palette", PanelWindowArgs(L"Velkaro.Palette", a, PaletteSize(ParentDpi(a.parent))));
}

void PalettePanel::SetColours(COLORREF fore, COLORREF fill) {
    fore_ = fore;
    fill_ = fill;
    if (hwnd_) Invalidate();
}

bool PalettePanel::OnPaint(HDC dc) {
    Face(dc, hwnd_);
    // The fill swatch is painted before the foreground one, so where their rectangles meet, the
    // foreground lies on top.
    Swatch(dc, ToPixels(kFillSwatch, Dpi()), fill_);
    Swatch(dc, ToPixels(kForeSwatch, Dpi()), fore_);
    for (int i = 0; i < kPaletteSize; ++i) Swatch(dc, ToPixels(PaletteSwatchRect(i), Dpi()), kPaletteColours[i]);
    return true;
}

bool PalettePanel::OnMouseDown(int button, int, int x, int y) {
    // Pixels are turned back into twips and truncated to whole twips, so the hit rules of
    // tool_geometry decide in the units the layout is kept in.
    const int tx = static_cast<int>(win::PixelsToTwips(x, Dpi())), ty = static_cast<int>(win::PixelsToTwips(y, Dpi()));
    // Every button is passed on. A press off the palette swatches, or one made with no handler
    // set, is swallowed.
    if (auto i = PaletteHit(tx, ty); i && SwatchPressed) SwatchPressed(*i, button);
    return true;
}

bool PalettePanel::OnDoubleClick(int button, int shift, int x, int y) {
    const int tx = static_cast<int>(win::PixelsToTwips(x, Dpi())), ty = static_cast<int>(win::PixelsToTwips(y, Dpi()));
    const SwatchHit hit = SwatchAt(tx, ty);
    if (hit == SwatchHit::None) return OnMouseDown(button, shift, x, y);  // a quick second press on the palette
    // Only a left double-click is reported; `true` stands for the foreground swatch.
    if (button == win::kLeftButton && SwatchDoubleClicked) SwatchDoubleClicked(hit == SwatchHit::Fore);
    return true;
}

// --- line width ---------------------------------------------------------------------------
bool LineWidthPanel::Create(const PanelArgs& a) {
    return PanelWindow::Create(L"Velkaro.LineWidth", PanelWindowArgs(L"Velkaro.LineWidth", a, LineWidthPanelSize(ParentDpi(a.parent))));
}

void LineWidthPanel::SetValue(int dotSize) {
    // Dot index 0 to 7; a value out of range is pulled to the nearest end, so 9 becomes 7.
    value_ = std::clamp(dotSize, 0, 7);
    if (hwnd_) Invalidate();
}

bool LineWidthPanel::OnPaint(HDC dc) {
    Face(dc, hwnd_);
    for (int i = 0; i < 8; ++i) {
        const LineWidthChoice m = LineWidthMarker(i);
        const RECT cell = ToPixels({m.markerLeft, m.markerTop, kDotCellTw, kDotCellTw}, Dpi());
        // The dot is d = i + 2 pixels across, 2 for the first and 9 for the last, and is not
        // scaled for DPI. It is centred in its cell: for d = 3 it runs from cx − 1 to cx + 2.
        const int cx = (cell.left + cell.right) / 2, cy = (cell.top + cell.bottom) / 2, d = i + 2;
        const COLORREF c = i == value_ ? RGB(255, 255, 255) : RGB(0, 0, 0);
        win::Brush b(::CreateSolidBrush(c));
        win::Pen p(::CreatePen(PS_SOLID, 1, c));
        // Declared after the brush and pen, so these scopes end before them at the close of each
        // pass.
        win::SelectScope sb(dc, b.get()), sp(dc, p.get());
        ::Ellipse(dc, cx - d / 2, cy - d / 2, cx - d / 2 + d, cy - d / 2 + d);
        if (i == value_) Frame(dc, cell, kMarker);
    }
    return true;
}

bool LineWidthPanel::OnMouseDown(int button, int, int x, int y) {
    if (button != win::kLeftButton) return true;
    const auto hit = LineWidthHit(win::PixelsToTwips(x, Dpi()), win::PixelsToTwips(y, Dpi()));
    if (!hit) return true;
    SetValue(hit->dotSize);
    // Changed hears the clamped value, after the repaint has been asked for.
    if (Changed) Changed(value_);
    return true;
}

// --- fill type ----------------------------------------------------------------------------
bool FillTypePanel::Create(const PanelArgs& a) {
    return PanelWindow::Create(L"Velkaro.FillType", PanelWindowArgs(L"Velkaro.FillType", a, FillTypePanelSize(ParentDpi(a.parent))));
}

void FillTypePanel::SetValue(int fillType) {
    value_ = std::clamp(fillType, 0, 2);
    if (hwnd_) Invalidate();
}

bool FillTypePanel::OnPaint(HDC dc) {
    Face(dc, hwnd_);
    for (int i = 0; i < 3; ++i) {
        const int top = FillTypeMarkerTop(i);
        RECT sample = ToPixels({120, top, 450, 255}, Dpi());
        if (i == value_) {
            // The marker reaches 60 twips past the sample on the left and on the right (60 + 570 =
            // 630 = 120 + 450 + 60). It also reaches 45 twips above and below, ending at top +
            // 300, which is top + 255 + 45.
            RECT marker = ToPixels({60, top - 45, 570, 345}, Dpi());
            Frame(dc, marker, kMarker);
        }
        if (i != kFillOutline) Fill(dc, sample, RGB(160, 160, 160));
        Frame(dc, sample, i == value_ ? RGB(255, 255, 255) : RGB(0, 0, 0), i == kFillOnly ? 1 : 2);
    }
    return true;
}

bool FillTypePanel::OnMouseDown(int button, int, int, int y) {
    if (button != win::kLeftButton) return true;
    // Only the height decides, since the three samples lie one above another at the same left
    // edge.
    const auto hit = FillTypeHit(win::PixelsToTwips(y, Dpi()));
    if (!hit) return true;
    SetValue(hit->fillType);
    if (Changed) Changed(value_);
    return true;
}

// --- brush --------------------------------------------------------------------------------
POINT BrushPanel::ImageCorner(int i, int dpi) {
    // Images go left and right in pairs, row by row. Image 5 is in column 1, row 2, at (5 + 20, 5
    // + 40) = (25, 45) before scaling.
    return {win::ScaleForDpi(kBrushMargin + (i % 2) * kBrushPitch, dpi),
            win::ScaleForDpi(kBrushMargin + (i / 2) * kBrushPitch, dpi)};
}

bool BrushPanel::Create(const PanelArgs& a) {
    const int dpi = ParentDpi(a.parent);
    LoadImages(dpi);
    return PanelWindow::Create(L"Velkaro.Brush", PanelWindowArgs(L"Velkaro.Brush", a, BrushPanelSize(dpi)));
}

void BrushPanel::LoadImages(int dpi) {
    for (int i = 0; i < 10; ++i) images_[i] = win::CachedResourcePicture(IDB_BRUSH_BASE + i, dpi);
}

void BrushPanel::OnParentDpiChanged(int dpi) {
    // The images are reloaded before the base class resizes and invalidates, so the repaint draws
    // them at the new scale.
    LoadImages(dpi);
    PanelWindow::OnParentDpiChanged(dpi);
}

void BrushPanel::SetValue(int shape) {
    value_ = std::clamp(shape, 0, 9);
    if (hwnd_) Invalidate();
}

bool BrushPanel::OnPaint(HDC dc) {
    Face(dc, hwnd_);
    const int size = win::ScaleForDpi(kBrushImage, Dpi());
    for (int i = 0; i < 10; ++i) {
        const POINT p = ImageCorner(i, Dpi());
        if (!images_[i].Empty()) {
            // Drawn for the nearest scale: fitted into the cell when the DPI lies between two.
            images_[i].Draw(dc, p.x, p.y, size, size, 0, 0, images_[i].Width(), images_[i].Height());
        } else {
            Fill(dc, {p.x, p.y, p.x + size, p.y + size}, RGB(255, 255, 255));
        }
    }
    // The marker sits four pixels (at 96 DPI) out from the chosen image on every side.
    const POINT m = ImageCorner(value_, Dpi());
    const int out = win::ScaleForDpi(4, Dpi()), line = win::ScaleForDpi(2, Dpi());
    // Frame draws `line` pixels inward from this box. At 96 DPI it covers the fourth and third
    // pixel out from the image and leaves a two-pixel gap next to it.
    Frame(dc, {m.x - out, m.y - out, m.x + size + out, m.y + size + out}, kMarker, line);
    return true;
}

// Any button chooses. At 96 DPI the images are 16 pixels with 4-pixel gaps between them, so a
// press hits at most one, and a press in a gap changes nothing.
bool BrushPanel::OnMouseDown(int, int, int x, int y) {
    const int size = win::ScaleForDpi(kBrushImage, Dpi());
    for (int i = 0; i < 10; ++i) {
        const POINT p = ImageCorner(i, Dpi());
        if (x >= p.x && x < p.x + size && y >= p.y && y < p.y + size) {
            SetValue(i);
            if (Changed) Changed(value_);
        }
    }
    return true;
}

}  // namespace velkaro
