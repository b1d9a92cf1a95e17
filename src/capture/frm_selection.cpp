// The selection overlay of mode "Auswahl".
//
// At load the whole virtual screen is copied once (the frozen screen, kept at full device
// resolution) and dimmed once into the clean buffer. Every frame starts from the clean buffer
// in the back buffer, gets the crosshair, the magnifier, the dragged selection, the help box
// and the circle drawn over it, and is then copied onto the window, so the window never shows
// a half-built frame.
//
// A frame costs what changed, not what the screen measures: the tracking timer and the input
// handlers draw only when the state differs from the frame on show, and then only inside the
// areas ChangedAreas names (old and new places of the parts that changed), clipped, presenting
// just those areas. Clipped drawing of every part gives the same pixels as a full redraw.
//
// Within those areas a frame is mostly plain loops over the buffer's pixels (overlay_pixels):
// the straight lines, the copies from the clean buffer and the pictures that never change
// (magnifier frame, circle, help box), which GDI+ draws once at load into layers with alpha.
// Per frame only the magnifier's stretch, the dragged copy of the frozen screen and the texts
// go through GDI: a call into a drawing library has a fixed cost that dozens per frame add up.
#include "capture/frm_selection.h"

#include <gdiplus.h>
#include <windowsx.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

#include "capture/capture.h"
#include "capture/monitors.h"
#include "text/text.h"

namespace velkaro {

namespace {

constexpr wchar_t kClassName[] = L"Velkaro.FrmSelection";
constexpr BYTE kDimAlpha = 180;  // the frozen screen at 180/255 of its brightness (scale 1)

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

// The pixels of a picture that is a 32-bit DIB section of width x height with its top row first
// (as every screen copy is), or null for any other picture.
const uint32_t* TopDownPixels(const win::Picture& picture, long width, long height) {
    if (!picture.DibRowsTopDown()) return nullptr;
    const win::DibPixels dib = win::DibPixelsOf(picture.Handle());
    if (!dib.bits || dib.bitCount != 32 || dib.width != width || dib.height != height || dib.stride != width * 4)
        return nullptr;
    return static_cast<const uint32_t*>(dib.bits);
}

bool Touches(const std::vector<ScreenRect>& areas, const ScreenRect& r) {
    return std::any_of(areas.begin(), areas.end(), [&](const ScreenRect& a) { return !RectEmpty(Intersect(a, r)); });
}

std::wstring ProgramFolder() {
    wchar_t path[MAX_PATH] = L"";
    const DWORD n = ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    const size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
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

// --- the form ---------------------------------------------------------------------------------

FrmSelection::FrmSelection(Selected selected)
    : tmrMouseMove_([this] { tmrMouseMove_Timer(); }), selected_(std::move(selected)) {}

FrmSelection::~FrmSelection() {
    tmrMouseMove_.Stop();
    Destroy();
    FreeAll();
}

bool FrmSelection::Form_Load(HWND owner, win::Picture screen) {
    unloaded_ = false;
    const ScreenGeometry geometry = ComputeScreenBounds(false);
    const ScreenBounds& b = geometry.Bounds;
    scale_ = geometry.DpiScale > 0 ? geometry.DpiScale : 1.0;
    // The window covers the bounding box of all monitors. In a DPI-aware process (scale 1) that
    // is the virtual screen in device pixels, and every overlay pixel is one pixel of the frozen
    // screen, on a monitor of any scaling. It is made at its place and size at once: a window
    // moved onto monitors of other scaling would be told of a new scaling.
    placement_ = PlaceSelectionOverlay(b, scale_);
    sw_ = RectWidth(placement_.window);
    sh_ = RectHeight(placement_.window);
    RegisterClass({.name = kClassName, .style = 0, .cursor = ::LoadCursorW(nullptr, IDC_CROSS)});
    if (!hwnd_ && !Create(kClassName, {.title = Tx(TextId::OverlayAuswahl), .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                                       .x = static_cast<int>(placement_.window.Left),
                                       .y = static_cast<int>(placement_.window.Top), .width = static_cast<int>(sw_),
                                       .height = static_cast<int>(sh_), .parent = owner})) {
        Unload();
        return false;
    }
    magnifierOn_ = true;
    screenPicture_ = screen.Empty() ? CaptureVirtualScreen() : std::move(screen);
    dragging_ = pressed_ = false;
    ::SetWindowPos(hwnd_, HWND_TOPMOST, placement_.window.Left, placement_.window.Top, sw_, sh_, SWP_NOACTIVATE);

    dcPic_ = win::CreateMemoryDC();
    if (dcPic_ && !screenPicture_.Empty()) dcPicOriginal_ = ::SelectObject(dcPic_.get(), screenPicture_.Handle());
    if (!cleanBuffer_.Create(sw_, sh_)) cleanBuffer_.Free();
    if (!backBuffer_.Create(sw_, sh_)) backBuffer_.Free();

    // The frozen screen into the clean buffer: dimmed at scale 1, reduced to the logical size
    // with halftone filtering above it. Computed once; every frame starts from it.
    backHoldsClean_ = false;
    if (cleanBuffer_ && dcPic_) {
        if (scale_ <= 1) {
            const size_t n = static_cast<size_t>(sw_) * static_cast<size_t>(sh_);
            // A copy of the screen is read where it lies, and the back buffer is filled with the
            // clean frame in the same pass: the first frame then only draws its parts over it.
            if (const uint32_t* frozen = TopDownPixels(screenPicture_, sw_, sh_)) {
                DimPixels(frozen, n, kDimAlpha, cleanBuffer_.bits(), backBuffer_ ? backBuffer_.bits() : nullptr);
                backHoldsClean_ = static_cast<bool>(backBuffer_);
            } else {
                ::BitBlt(cleanBuffer_.dc(), 0, 0, sw_, sh_, dcPic_.get(), 0, 0, SRCCOPY);
                ::GdiFlush();
                DimPixels(cleanBuffer_.bits(), n, kDimAlpha, cleanBuffer_.bits());
            }
        } else {
            ::SetStretchBltMode(cleanBuffer_.dc(), HALFTONE);
            ::SetBrushOrgEx(cleanBuffer_.dc(), 0, 0, nullptr);
            ::StretchBlt(cleanBuffer_.dc(), 0, 0, sw_, sh_, dcPic_.get(), 0, 0, b.Width, b.Height, SRCCOPY);
        }
    }

    gdiplus_ = win::EnsureGdiplus();
    labelFont_ = LabelFont(Dpi());
    if (!lens_.Create(130, 130)) lens_.Free();
    PrepareLayers();

    zoom_ = 1;
    shown_.reset();
    lastKeyPoll_ = ::GetTickCount() - kKeyPollMs;
    TrackPointer();
    Render();
    tmrMouseMove_.Start(1);
    // The first frame reaches the window with its first paint, right after it is shown.
    onScreen_ = true;
    ::ShowWindow(hwnd_, SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    ::SetFocus(hwnd_);
    return true;
}

// Spread over monitors of different scaling, the overlay keeps the device pixels it was given
// when the system counts it to another monitor's scaling; only its texts take the new DPI.
void FrmSelection::OnDpiChanged(int dpi, const RECT&) {
    if (labelFont_) labelFont_ = LabelFont(dpi);
}

void FrmSelection::FreeAll() {
    backHoldsClean_ = onScreen_ = false;
    backBuffer_.Free();
    cleanBuffer_.Free();
    if (dcPic_ && dcPicOriginal_) ::SelectObject(dcPic_.get(), dcPicOriginal_);
    dcPicOriginal_ = nullptr;
    dcPic_.reset();
    screenPicture_ = {};
    lens_.Free();
    frameLayer_ = circleLayer_ = helpLayer_ = {};
    labelFont_.reset();
    shown_.reset();
}

void FrmSelection::Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    tmrMouseMove_.Stop();
    if (hwnd_ && ::GetCapture() == hwnd_) ::ReleaseCapture();
    FreeAll();
    Answer();
    Destroy();
}

void FrmSelection::OnDestroy() {
    // Closed from outside (the program ending): the same steps, and the run stops waiting.
    if (unloaded_) return;
    unloaded_ = true;
    tmrMouseMove_.Stop();
    FreeAll();
    Answer();
}

void FrmSelection::Answer() {
    if (Selected selected = std::exchange(selected_, nullptr)) selected(std::exchange(selection_, std::nullopt));
}

// --- tracking and drawing -----------------------------------------------------------------------

SelectionFrame FrmSelection::State() const {
    return {.sw = sw_, .sh = sh_, .scale = scale_, .x = cursorX_, .y = cursorY_, .dragging = dragging_,
            .pressX = pressX_, .pressY = pressY_, .magnifierOn = magnifierOn_, .helpOn = helpOn_, .zoom = zoom_};
}

void FrmSelection::TrackPointer() {
    POINT p{};
    if (!::GetCursorPos(&p)) return;
    const ScreenPoint at = OverlayPoint(placement_, {p.x, p.y});
    cursorX_ = at.x;
    cursorY_ = at.y;
}

void FrmSelection::tmrMouseMove_Timer() {
    // The keys are polled at the pace of the program's keyboard watcher, not at every tick: a
    // key is held far longer than that, and each poll is a trip into the system that a frame
    // after a pointer move would otherwise wait for.
    const DWORD now = ::GetTickCount();
    if (now - lastKeyPoll_ >= kKeyPollMs) {
        lastKeyPoll_ = now;
        PollKeys();
    }
    if (unloaded_) return;
    TrackPointer();
    Render();
}

void FrmSelection::Render() {
    if (!hwnd_ || !backBuffer_ || !cleanBuffer_) return;
    const SelectionFrame now = State();
    const std::vector<ScreenRect> areas =
        !shown_ && backHoldsClean_ ? FrameAreas(now) : ChangedAreas(shown_, now);
    if (areas.empty()) return;
    DrawFrame(backBuffer_, areas);
    shown_ = now;
    backHoldsClean_ = false;
    ++frames_;
    if (!onScreen_) return;  // painted whole when shown
    win::WindowDC window(hwnd_);
    for (const ScreenRect& a : areas)
        ::BitBlt(window, a.Left, a.Top, RectWidth(a), RectHeight(a), backBuffer_.dc(), a.Left, a.Top, SRCCOPY);
}

void FrmSelection::RenderFullFrame(OffscreenBuffer& target) const {
    if (!cleanBuffer_) return;
    DrawFrame(target, {{0, 0, sw_, sh_}});
}

namespace {

// The pictures that look the same in every frame. They never change: drawn at the program's
// start or at the first overlay, and again only for another frame picture. Plain memory, no
// system objects.
struct FixedPictures {
    std::wstring framePath;
    Layer frame, circle, help;
};

const FixedPictures& DrawnFixedPictures(const std::wstring& framePath) {
    static FixedPictures drawn;
    static bool complete = false;
    if (complete && drawn.framePath == framePath) return drawn;
    FixedPictures made{framePath, {}, {}, {}};
    Gdiplus::Bitmap frame(framePath.c_str());
    if (frame.GetLastStatus() == Gdiplus::Ok && frame.GetWidth() > 0)
        made.frame = GdiplusLayer(kMagnifierWidth, kMagnifierHeight, [&](Gdiplus::Graphics& g) {
            return g.DrawImage(&frame, Gdiplus::Rect(0, 0, kMagnifierWidth, kMagnifierHeight)) == Gdiplus::Ok;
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

std::wstring DefaultFramePicture() { return ProgramFolder() + L"\\Lupe.png"; }

}  // namespace

void FrmSelection::PrepareFixedPictures() {
    if (win::EnsureGdiplus()) DrawnFixedPictures(DefaultFramePicture());
}

void FrmSelection::PrepareLayers() {
    frameLayer_ = circleLayer_ = helpLayer_ = {};
    if (!gdiplus_) return;
    if (FramePicturePath.empty()) FramePicturePath = DefaultFramePicture();
    const FixedPictures& drawn = DrawnFixedPictures(FramePicturePath);
    frameLayer_ = drawn.frame;
    circleLayer_ = drawn.circle;
    helpLayer_ = drawn.help;
}

void FrmSelection::DrawFrame(const OffscreenBuffer& target, const std::vector<ScreenRect>& changed) const {
    const SelectionFrame f = State();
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
    for (const ScreenRect& a : areas) Blit(to, 0, 0, cleanBuffer_.surface(), a);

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
        if (dcPic_ && lens_ && Touches(areas, lens)) {
            // Stretched beside the frame onto what lies under it, then copied in area by area.
            const ScreenRect source = MagnifierSource(x, y, f.zoom, f.scale);
            Blit(lens_.surface(), -lens.Left, -lens.Top, to, lens_.surface().Bounds());
            ::SetStretchBltMode(lens_.dc(), COLORONCOLOR);
            ::StretchBlt(lens_.dc(), 0, 0, 130, 130, dcPic_.get(), source.Left, source.Top, RectWidth(source),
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
        if (f.scale <= 1 && dcPic_) {
            const ScreenRect source = ToDevicePixels(selection, f.scale);
            for (const ScreenRect& a : areas) {
                const ScreenRect piece = Intersect(a, selection);
                if (RectEmpty(piece)) continue;
                ::BitBlt(dc, piece.Left, piece.Top, RectWidth(piece), RectHeight(piece), dcPic_.get(),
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

bool FrmSelection::OnPaint(HDC dc) {
    RECT r{};
    ::GetClipBox(dc, &r);
    if (backBuffer_)
        ::BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, backBuffer_.dc(), r.left, r.top, SRCCOPY);
    else
        ::PatBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, BLACKNESS);
    return true;
}

// --- input ------------------------------------------------------------------------------------

bool FrmSelection::OnMouseDown(int, int, int x, int y) {
    pressX_ = x;
    pressY_ = y;
    TrackPointer();
    dragging_ = pressed_ = true;
    ::SetCapture(hwnd_);
    Render();
    return true;
}

bool FrmSelection::OnMouseMove(int, int, int, int) {
    // Only a press on the overlay starts a drag: a button held since before the overlay opened
    // belongs to something else.
    TrackPointer();
    Render();
    return true;
}

bool FrmSelection::OnMouseUp(int, int, int x, int y) {
    // A release without a press on the overlay (a button held while it opened) selects nothing.
    if (!pressed_) return true;
    dragging_ = pressed_ = false;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    // The release's own position: the tracking timer may not have seen the last move yet.
    cursorX_ = x;
    cursorY_ = y;
    const ScreenRect selection = DraggedRect({pressX_, pressY_}, {cursorX_, cursorY_});
    // A click without a drag selects nothing: the run ends as after Escape.
    if (!RectEmpty(selection)) selection_ = CutSelection(selection);
    Unload();
    return true;
}

std::optional<ScreenPart> FrmSelection::CutSelection(const ScreenRect& selection) const {
    if (!dcPic_) return std::nullopt;
    const int w = static_cast<int>(RectWidth(selection)), h = static_cast<int>(RectHeight(selection));
    const ScreenRect source = ToDevicePixels(selection, scale_);
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC target = win::CreateMemoryDC();
    if (!bitmap || !target) return std::nullopt;
    {
        win::SelectScope select(target.get(), bitmap.get());
        HDC dc = target.get();
        if (RectWidth(source) == w && RectHeight(source) == h) {
            ::BitBlt(dc, 0, 0, w, h, dcPic_.get(), source.Left, source.Top, SRCCOPY);  // an exact copy
        } else {
            const int old = ::SetStretchBltMode(dc, HALFTONE);
            ::SetBrushOrgEx(dc, 0, 0, nullptr);
            ::StretchBlt(dc, 0, 0, w, h, dcPic_.get(), source.Left, source.Top, RectWidth(source),
                         RectHeight(source), SRCCOPY);
            ::SetStretchBltMode(dc, old);
        }
    }
    return ScreenPart{win::Picture::FromBitmap(std::move(bitmap)),
                      {static_cast<LONG>(placement_.window.Left + selection.Left),
                       static_cast<LONG>(placement_.window.Top + selection.Top)}};
}

namespace {
constexpr int kOverlayKeys[] = {'L', 'H', VK_ESCAPE, VK_UP, VK_DOWN, VK_LEFT, VK_RIGHT};
int KeyIndex(int vk) {
    for (size_t i = 0; i < std::size(kOverlayKeys); ++i)
        if (kOverlayKeys[i] == vk) return static_cast<int>(i);
    return -1;
}
}  // namespace

void FrmSelection::PollKeys() {
    for (size_t i = 0; i < std::size(kOverlayKeys) && !unloaded_; ++i) {
        if (::GetAsyncKeyState(kOverlayKeys[i]) < 0) {
            keyDown_[i] = true;
        } else if (keyDown_[i]) {
            keyDown_[i] = false;
            KeyReleased(kOverlayKeys[i]);
        }
    }
}

bool FrmSelection::OnKeyDown(int vk, int) {
    const int i = KeyIndex(vk);
    if (i < 0) return false;
    keyDown_[static_cast<size_t>(i)] = true;
    return true;
}

bool FrmSelection::OnKeyUp(int vk, int) {
    const int i = KeyIndex(vk);
    if (i < 0) return false;
    // Acted on once, by whichever of this message and the tracking timer sees the release first.
    if (keyDown_[static_cast<size_t>(i)]) {
        keyDown_[static_cast<size_t>(i)] = false;
        KeyReleased(vk);
    }
    return true;
}

void FrmSelection::KeyReleased(int vk) {
    POINT p{};
    switch (vk) {
    case 'L':
        magnifierOn_ = !magnifierOn_;
        break;
    case 'H':
        helpOn_ = !helpOn_;
        break;
    case VK_ESCAPE:
        tmrMouseMove_.Stop();
        Unload();
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        ::GetCursorPos(&p);
        ::SetCursorPos(p.x + (vk == VK_RIGHT) - (vk == VK_LEFT), p.y + (vk == VK_DOWN) - (vk == VK_UP));
        TrackPointer();
        break;
    default:
        return;
    }
    Render();
}

void FrmSelection::MouseWheel(int, int rotation, int, int) {
    zoom_ = ZoomAfterWheel(zoom_, rotation);
    Render();
}

LRESULT FrmSelection::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_MOUSEWHEEL) {
        MouseWheel(GET_KEYSTATE_WPARAM(wp), GET_WHEEL_DELTA_WPARAM(wp), GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
        return 0;
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace velkaro
