// SelectionRenderer: the frames of the selection overlay, drawn into its buffers.
//
// Within the areas a frame redraws it is mostly plain loops over the buffer's pixels
// (overlay_pixels): the straight lines, the copies from the clean buffer and the pictures that
// never change (magnifier frame, circle, help box), which GDI+ draws once into layers with
// alpha. Only the magnifier's stretch, the dragged copy of the frozen screen and the texts go
// through GDI: a call into a drawing library has a fixed cost that dozens per frame add up.
// Clipped drawing of every part gives the same pixels as a full redraw.
#include "capture/selection_renderer.h"

#include <gdiplus.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "../../res/resource.h"
#include "text/text.h"
#include "win/com.h"
#include "win/picture.h"
#include "win/window.h"

namespace velkaro {

namespace {

// The help box rows: label, key description, offset of the second text.
struct HelpRow {
    long y, dx;
    TextId label;
    TextId text;
};
constexpr HelpRow kHelpRows[] = {
    {20, 120, TextId::SelLupe, TextId::SelLupeText},
    {40, 120, TextId::SelHilfe, TextId::SelHilfeText},
    {60, 140, TextId::SelAbbrechen, TextId::SelAbbrechenText},
    {80, 120, TextId::SelArt, TextId::SelArtText},
};

Gdiplus::Color Argb(COLORREF c, BYTE alpha) { return Gdiplus::Color(alpha, GetRValue(c), GetGValue(c), GetBValue(c)); }

constexpr uint32_t kRed = 0xFF0000;  // as the buffers hold it, 0x00RRGGBB

// A picture drawn once by GDI+ on a transparent surface of w x h pixels, anti-aliased, kept
// with its alpha. Empty when GDI+ cannot draw it.
template <class Draw>
Layer GdiplusLayer(long w, long h, Draw draw) {
    Gdiplus::Bitmap bitmap(static_cast<INT>(w), static_cast<INT>(h), PixelFormat32bppPARGB);
    if (bitmap.GetLastStatus() != Gdiplus::Ok) return {};
    {
        Gdiplus::Graphics g(&bitmap);
        g.Clear(Gdiplus::Color(0, 0, 0, 0));
        g.SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        if (!draw(g)) return {};
        g.Flush(Gdiplus::FlushIntentionSync);
    }
    Gdiplus::BitmapData data{};
    const Gdiplus::Rect all(0, 0, static_cast<INT>(w), static_cast<INT>(h));
    if (bitmap.LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppPARGB, &data) != Gdiplus::Ok) return {};
    Layer layer{std::vector<uint32_t>(static_cast<size_t>(w) * static_cast<size_t>(h)), w, h};
    for (long row = 0; row < h; ++row)
        std::memcpy(layer.argb.data() + static_cast<size_t>(row) * static_cast<size_t>(w),
                    static_cast<const BYTE*>(data.Scan0) + static_cast<ptrdiff_t>(row) * data.Stride,
                    static_cast<size_t>(w) * 4);
    bitmap.UnlockBits(&data);
    return layer;
}

// Room round the circle and the help box's outline for their anti-aliased edges.
constexpr long kLayerMargin = kSoftEdge;

// Bold "Arial" 10 pt at the overlay's DPI; the font mapper picks the nearest face where Arial
// is missing.
win::Font LabelFont(int dpi) {
    LOGFONTW lf{};
    lf.lfHeight = -::MulDiv(10, dpi, 72);
    lf.lfWeight = FW_BOLD;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = ANTIALIASED_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH | FF_SWISS;
    lstrcpynW(lf.lfFaceName, L"Arial", LF_FACESIZE);
    return win::Font(::CreateFontIndirectW(&lf));
}

// A text in its layout box (left-aligned from the box's top-left corner), inside the areas only.
void DrawLabel(HDC dc, const std::wstring& text, long x, long y, long w, long h, COLORREF colour,
               const std::vector<ScreenRect>& areas) {
    const ScreenRect box{x, y, x + w, y + h};
    ::SetTextColor(dc, colour);
    for (const ScreenRect& a : areas) {
        const ScreenRect c = Intersect(a, box);
        if (RectEmpty(c)) continue;
        const RECT clip{c.Left, c.Top, c.Right, c.Bottom};
        ::ExtTextOutW(dc, x, y, ETO_CLIPPED, &clip, text.c_str(), static_cast<UINT>(text.size()), nullptr);
    }
}

bool Touches(const std::vector<ScreenRect>& areas, const ScreenRect& r) {
    return std::any_of(areas.begin(), areas.end(), [&](const ScreenRect& a) { return !RectEmpty(Intersect(a, r)); });
}

// Hands the magnifier's frame picture to `use`: the program's own, a PNG resource, or the file
// `file` in its place. False when there is none to hand.
template <class Use>
bool WithFramePicture(const std::wstring& file, Use use) {
    if (!file.empty()) {
        Gdiplus::Bitmap frame(file.c_str());
        return frame.GetLastStatus() == Gdiplus::Ok && frame.GetWidth() > 0 && use(frame);
    }
    HMODULE module = win::Instance();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(IDR_MAGNIFIER_FRAME), RT_RCDATA);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || !size) return false;
    // The stream copies the bytes and lives as long as the picture read from it.
    win::ComPtr<IStream> stream = win::ComPtr<IStream>::Attach(::SHCreateMemStream(bytes, size));
    if (!stream) return false;
    Gdiplus::Bitmap frame(stream.get());
    return frame.GetLastStatus() == Gdiplus::Ok && frame.GetWidth() > 0 && use(frame);
}

}  // namespace

// --- the buffers ------------------------------------------------------------------------------

bool OffscreenBuffer::Create(int width, int height) {
    Free();
    if (width <= 0 || height <= 0) return false;
    void* bits = nullptr;
    win::Bitmap bitmap = win::CreateDib(width, height, 32, /*topDown=*/true, &bits);
    win::MemoryDC dc = win::CreateMemoryDC();
    if (!bitmap || !dc) return false;
    original_ = ::SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenBuffer::Free() {
    if (dc_ && original_) ::SelectObject(dc_.get(), original_);
    original_ = nullptr;
    bitmap_.reset();
    dc_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

namespace {

// The pictures that look the same in every frame. They never change: drawn at the program's
// start or at the first overlay, and again only for another frame picture (`framePath`, empty
// for the program's own). Plain memory, no system objects.
struct FixedPictures {
    std::wstring framePath;
    Layer frame, circle, help;
};

const FixedPictures& DrawnFixedPictures(const std::wstring& framePath) {
    static FixedPictures drawn;
    static bool complete = false;
    if (complete && drawn.framePath == framePath) return drawn;
    FixedPictures made{framePath, {}, {}, {}};
    WithFramePicture(framePath, [&](Gdiplus::Bitmap& frame) {
        made.frame = GdiplusLayer(kMagnifierWidth, kMagnifierHeight, [&](Gdiplus::Graphics& g) {
            return g.DrawImage(&frame, Gdiplus::Rect(0, 0, kMagnifierWidth, kMagnifierHeight)) == Gdiplus::Ok;
        });
        return !made.frame.Empty();
    });
    // The circle of diameter 100 round the pointer, the pointer at (50, 50) of its box.
    constexpr long m = kLayerMargin;
    made.circle = GdiplusLayer(100 + 2 * m + 1, 100 + 2 * m + 1, [](Gdiplus::Graphics& g) {
        Gdiplus::Pen pen(Argb(RGB(255, 0, 0), 255), 1);
        return g.DrawEllipse(&pen, static_cast<INT>(m), static_cast<INT>(m), 100, 100) == Gdiplus::Ok;
    });
    // The box: a vertical gradient from black to blue, both half transparent, and a blue outline.
    made.help = GdiplusLayer(kHelpBoxWidth + 2 * m, kHelpBoxHeight + 2 * m, [](Gdiplus::Graphics& g) {
        const Gdiplus::Rect box(static_cast<INT>(m), static_cast<INT>(m), kHelpBoxWidth, kHelpBoxHeight);
        Gdiplus::LinearGradientBrush fill(box, Argb(RGB(0, 0, 0), 128), Argb(RGB(0, 0, 255), 128), 90.0f);
        Gdiplus::Pen pen(Argb(RGB(0, 0, 255), 128), 2);
        return g.FillRectangle(&fill, box) == Gdiplus::Ok && g.DrawRectangle(&pen, box) == Gdiplus::Ok;
    });
    // Kept only when drawn whole; a failure is tried again next time.
    complete = !made.circle.Empty() && !made.help.Empty();
    drawn = std::move(made);
    return drawn;
}

}  // namespace

void SelectionRenderer::PrepareFixedPictures() {
    if (win::EnsureGdiplus()) DrawnFixedPictures(L"");
}

void SelectionRenderer::Prepare(int dpi, bool gdiplus, const std::wstring& framePath) {
    labelFont_ = LabelFont(dpi);
    if (!lens_.Create(130, 130)) lens_.Free();
    frameLayer_ = circleLayer_ = helpLayer_ = {};
    if (!gdiplus) return;
    const FixedPictures& drawn = DrawnFixedPictures(framePath);
    frameLayer_ = drawn.frame;
    circleLayer_ = drawn.circle;
    helpLayer_ = drawn.help;
}

void SelectionRenderer::SetDpi(int dpi) {
    if (labelFont_) labelFont_ = LabelFont(dpi);
}

void SelectionRenderer::Free() {
    lens_.Free();
    frameLayer_ = circleLayer_ = helpLayer_ = {};
    labelFont_.reset();
}

void SelectionRenderer::Draw(const OffscreenBuffer& target, const std::vector<ScreenRect>& changed, const SelectionFrame& f,
                             const OffscreenBuffer& clean, HDC frozen) const {
    const long x = f.x, y = f.y;
    HDC dc = target.dc();
    const Surface to = target.surface();
    // Drawn area by area, so no translucent pixel may lie in two of them.
    const std::vector<ScreenRect> areas = DisjointAreas(changed);
    auto lines = [&](std::initializer_list<AxisLine> list, int alpha) {
        for (const AxisLine& line : list)
            for (const ScreenRect& a : areas) DrawAxisLine(to, line, kRed, alpha, a);
    };
    auto layer = [&](const Layer& l, long lx, long ly) {
        for (const ScreenRect& a : areas) DrawLayer(to, lx, ly, l, a);
    };
    ::GdiFlush();  // the pixels are touched directly from here on
    for (const ScreenRect& a : areas) Blit(to, 0, 0, clean.surface(), a);

    win::SelectScope font(dc, labelFont_.get());
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextAlign(dc, TA_LEFT | TA_TOP);

    // Thin full-length lines, and thick arms that stop at the gap round the pointer.
    lines({{x, 0, x, f.sh, 1}}, 127);
    lines({{x, 0, x, y - kCrosshairGap, 2}, {x, y + kCrosshairGap, x, f.sh, 2}}, 255);
    lines({{0, y, f.sw, y, 1}}, 127);
    lines({{0, y, x - kCrosshairGap, y, 2}, {x + kCrosshairGap, y, f.sw, y, 2}}, 255);

    const ScreenRect selection = DraggedRect({f.pressX, f.pressY}, {x, y});
    if (f.magnifierOn) {
        const ScreenPoint p = MagnifierPosition(x, y, f.sh);
        const ScreenRect lens{p.x + 9, p.y + 25, p.x + 9 + 130, p.y + 25 + 130};
        if (frozen && lens_ && Touches(areas, lens)) {
            // Stretched beside the frame onto what lies under it, then copied in area by area.
            const ScreenRect source = MagnifierSource(x, y, f.zoom, f.scale);
            Blit(lens_.surface(), -lens.Left, -lens.Top, to, lens_.surface().Bounds());
            ::SetStretchBltMode(lens_.dc(), COLORONCOLOR);
            ::StretchBlt(lens_.dc(), 0, 0, 130, 130, frozen, source.Left, source.Top, RectWidth(source),
                         RectHeight(source), SRCCOPY);
            ::GdiFlush();
            for (const ScreenRect& a : areas) Blit(to, lens.Left, lens.Top, lens_.surface(), a);
        }
        lines({{p.x + 10, p.y + 90, p.x + 140, p.y + 90, 1}, {p.x + 75, p.y + 20, p.x + 75, p.y + 160, 1}}, 255);
        layer(frameLayer_, p.x, p.y);
        if (labelFont_) {
            DrawLabel(dc, std::to_wstring(x) + L" X " + std::to_wstring(y), p.x + 45, p.y + 5, 150, 70,
                      RGB(255, 255, 255), areas);
            // The size of the selection as it will be cut out, whichever way it is dragged.
            if (f.dragging)
                DrawLabel(dc, std::to_wstring(RectWidth(selection)) + L" X " + std::to_wstring(RectHeight(selection)),
                          p.x + 45, p.y + 155, 150, 70, RGB(255, 255, 255), areas);
        }
        ::GdiFlush();
    }

    if (f.dragging && !RectEmpty(selection)) {
        if (f.scale <= 1 && frozen) {
            const ScreenRect source = ToDevicePixels(selection, f.scale);
            for (const ScreenRect& a : areas) {
                const ScreenRect piece = Intersect(a, selection);
                if (RectEmpty(piece)) continue;
                ::BitBlt(dc, piece.Left, piece.Top, RectWidth(piece), RectHeight(piece), frozen,
                         source.Left + piece.Left - selection.Left, source.Top + piece.Top - selection.Top, SRCCOPY);
            }
            ::GdiFlush();
        }
        // The dashed outline side by side round the rectangle as one outline would run (top,
        // right, bottom, left), the dashes carried on from side to side.
        const ScreenRect& r = selection;
        const POINT corners[] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
        long run = 0;
        for (int side = 0; side < 4; ++side) {
            const POINT a = corners[side], b = corners[(side + 1) % 4];
            lines({{a.x, a.y, b.x, b.y, 1, true, run}}, 255);
            run += std::abs(b.x - a.x) + std::abs(b.y - a.y);
        }
    }

    if (f.helpOn) {
        const long bx = HelpBoxLeft(x, f.sw);
        layer(helpLayer_, bx - kLayerMargin, -kLayerMargin);
        if (labelFont_) {
            for (const HelpRow& row : kHelpRows) {
                DrawLabel(dc, Tx(row.label), bx, row.y, 200, 150, RGB(255, 255, 0), areas);
                DrawLabel(dc, Tx(row.text), bx + row.dx, row.y, 200, 150, RGB(255, 255, 0), areas);
            }
            ::GdiFlush();
        }
    }

    layer(circleLayer_, x - 50 - kLayerMargin, y - 50 - kLayerMargin);
}

}  // namespace velkaro
