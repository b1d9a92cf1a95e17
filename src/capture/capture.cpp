// The capture primitives: screen copies with blank-copy retries, the capture kinds, the
// window capture cut out of a full-screen copy, the virtual screen, the pointer and the
// masking of shaped windows. Errors are reported in the routine's own box format
// (description, " Line: ", step, tag) and never leave these functions.
#include "capture/capture.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "base/messages.h"
#include "base/state.h"
#include "base/system.h"
#include "capture/geometry.h"
#include "capture/monitors.h"
#include "capture/overlay_geometry.h"

namespace velkaro {

namespace {

constexpr int kMaxCopies = 11;  // the first copy and ten retries
constexpr DWORD kCaptureBlt = 0x40000000;  // includes layered windows in the copy
constexpr wchar_t kNoWindow[] = L"Das Fenster für die Aufnahme ist nicht vorhanden.";

ScreenCopier& Copier() {
    static ScreenCopier copier;
    return copier;
}

PointerSource& Pointer() {
    static PointerSource source;
    return source;
}

ScreenWaitClock& WaitClock() {
    static ScreenWaitClock clock;
    return clock;
}

DWORD WaitClockNow() { return WaitClock().now ? WaitClock().now() : ::GetTickCount(); }

void WaitForInput(DWORD ms) {
    if (WaitClock().wait) WaitClock().wait(ms);
    else ::MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Report(const std::wstring& description, int step, const wchar_t* tag) {
    ShowMessage(CaptureErrorText(description, step, tag), MB_OK);
}

// GetWindowDC's context, given back with ReleaseDC and counted like the layer's own owners.
class WholeWindowDC {
public:
    explicit WholeWindowDC(HWND hwnd) : hwnd_(hwnd), dc_(::GetWindowDC(hwnd)) {
        if (dc_) win::CountHandle(win::HandleKind::Gdi, +1);
    }
    ~WholeWindowDC() {
        if (dc_) {
            ::ReleaseDC(hwnd_, dc_);
            win::CountHandle(win::HandleKind::Gdi, -1);
        }
    }
    WholeWindowDC(const WholeWindowDC&) = delete;
    WholeWindowDC& operator=(const WholeWindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// A palette of the 256 system colours, for copies from a palette display.
win::Palette SystemPalette(HDC dc) {
    struct {
        WORD version = 0x300;
        WORD entries = 256;
        PALETTEENTRY colours[256]{};
    } log;
    ::GetSystemPaletteEntries(dc, 0, 256, log.colours);
    return win::Palette(::CreatePalette(reinterpret_cast<LOGPALETTE*>(&log)));
}

// Copies the area of `hwnd`'s window (or client area; without a window, of the screen) into
// `target`, a bitmap as large as the area. On a 256-colour display the copy goes through the
// system palette, which is handed back.
bool CopyScreenInto(HBITMAP target, HWND hwnd, bool useClientArea, int left, int top, int width, int height,
                    win::Palette& palette) {
    if (hwnd) ::SetFocus(hwnd);
    std::optional<win::WindowDC> clientDC;
    std::optional<WholeWindowDC> windowDC;
    HDC source = useClientArea ? clientDC.emplace(hwnd).get() : windowDC.emplace(hwnd).get();
    if (!source) return false;
    win::MemoryDC memory = win::CreateMemoryDC(source);
    if (!memory) return false;
    win::SelectScope selectBitmap(memory.get(), target);
    HPALETTE previousPalette = nullptr;
    if ((::GetDeviceCaps(source, RASTERCAPS) & RC_PALETTE) && ::GetDeviceCaps(source, SIZEPALETTE) == 256) {
        palette = SystemPalette(source);
        previousPalette = ::SelectPalette(memory.get(), palette.get(), FALSE);
        ::RealizePalette(memory.get());
    }
    if (hwnd) ::SetFocus(hwnd);
    const bool copied = win::BitBltInBands(memory.get(), 0, 0, width, height, source, left, top, SRCCOPY | kCaptureBlt);
    if (previousPalette) ::SelectPalette(memory.get(), previousPalette, FALSE);
    return copied;
}

ScreenCopy CopyFromScreen(HWND hwnd, bool useClientArea, int left, int top, int width, int height) {
    // A 32-bit top-down DIB section: the blank test and the JPEG encoder read its pixels in
    // place, with no further copy.
    ScreenCopy copy;
    void* bits = nullptr;
    copy.bitmap = win::CreateDib(width, height, 32, /*topDown=*/true, &bits);
    copy.dibRowsTopDown = true;
    if (!copy.bitmap || !CopyScreenInto(copy.bitmap.get(), hwnd, useClientArea, left, top, width, height, copy.palette))
        return {};
    return copy;
}

// The colours of an 8-bit bitmap whose pixels index `palette`, as a 32-bit bitmap that
// needs no palette. Other bitmaps carry their colours already and come back empty.
win::Bitmap ResolvePalette(HBITMAP bitmap, HPALETTE palette) {
    BITMAP info{};
    if (!::GetObjectW(bitmap, sizeof info, &info) || info.bmBitsPixel != 8) return {};
    const int w = info.bmWidth, h = std::abs(info.bmHeight);
    PALETTEENTRY entries[256]{};
    const UINT count = ::GetPaletteEntries(palette, 0, 256, entries);

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bi{};
    bi.header.biSize = sizeof bi.header;
    bi.header.biWidth = w;
    bi.header.biHeight = -h;
    bi.header.biPlanes = 1;
    bi.header.biBitCount = 8;
    bi.header.biCompression = BI_RGB;
    const size_t stride = (static_cast<size_t>(w) + 3) & ~size_t{3};
    std::vector<uint8_t> indices(stride * static_cast<size_t>(h));
    {
        win::WindowDC screen(nullptr);
        if (::GetDIBits(screen, bitmap, 0, static_cast<UINT>(h), indices.data(), reinterpret_cast<BITMAPINFO*>(&bi),
                        DIB_RGB_COLORS) != h)
            return {};
    }

    BITMAPINFO out{};
    out.bmiHeader = bi.header;
    out.bmiHeader.biBitCount = 32;
    out.bmiHeader.biClrUsed = 0;
    void* bits = nullptr;
    win::Bitmap dib(::CreateDIBSection(nullptr, &out, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib) return {};
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t i = indices[static_cast<size_t>(y) * stride + static_cast<size_t>(x)];
            const PALETTEENTRY e = i < count ? entries[i] : PALETTEENTRY{};
            *px++ = (static_cast<uint32_t>(e.peRed) << 16) | (static_cast<uint32_t>(e.peGreen) << 8) | e.peBlue;
        }
    return dib;
}

RECT WindowRectOf(HWND hwnd) {
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    return r;
}

RECT ClientRectOf(HWND hwnd) {
    RECT r{};
    ::GetClientRect(hwnd, &r);
    return r;
}

ScreenRect ToScreenRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// The virtual screen in screen coordinates: every monitor, also those left of or above the
// primary one.
std::optional<RECT>& VirtualScreenOverride() {
    static std::optional<RECT> screen;
    return screen;
}

RECT VirtualScreenRect() {
    if (VirtualScreenOverride()) return *VirtualScreenOverride();
    auto& monitors = App().Monitors;
    EnumerateMonitors(monitors);
    const std::vector<ScreenRect> rects = MonitorRects(monitors);
    const ScreenRect all = VirtualScreenOf(rects);
    if (RectEmpty(all)) return WindowRectOf(::GetDesktopWindow());
    return {all.Left, all.Top, all.Right, all.Bottom};
}

bool IsMenuWindow(HWND hwnd) {
    wchar_t name[256] = L"";
    const int length = ::GetClassNameW(hwnd, name, 256);
    return std::wstring(name, std::max(length, 0)) == L"#32768";
}

}  // namespace

void SetScreenCopierForTesting(ScreenCopier copier) { Copier() = std::move(copier); }
void SetPointerSourceForTesting(PointerSource source) { Pointer() = std::move(source); }
void SetScreenWaitClockForTesting(ScreenWaitClock clock) { WaitClock() = std::move(clock); }

namespace {
win::Picture MakeBitmapPicture(win::Bitmap bitmap, win::Palette palette, bool dibRowsTopDown) {
    if (!bitmap) {
        Report(L"Ungültiges Bitmap-Handle", 2, L"CrBMPPic");
        return {};
    }
    if (palette) {
        win::Bitmap resolved = ResolvePalette(bitmap.get(), palette.get());
        if (resolved) {
            bitmap = std::move(resolved);
            dibRowsTopDown = true;
        }
    }
    win::Picture picture = win::Picture::FromBitmap(std::move(bitmap), dibRowsTopDown);
    if (picture.Empty()) Report(L"Ungültiges Bitmap-Handle", 2, L"CrBMPPic");
    return picture;
}
}  // namespace

win::Picture CreateBitmapPicture(win::Bitmap bitmap, win::Palette palette) {
    return MakeBitmapPicture(std::move(bitmap), std::move(palette), false);
}

bool IsBlankCapture(const win::Picture& picture) {
    if (picture.Empty()) return true;
    // A 32-bit DIB section (every screen copy) is read where it lies. Row order does not
    // matter: the inner rows are the same set either way, compared each with its neighbour.
    if (const win::DibPixels dib = win::DibPixelsOf(picture.Handle()); dib.bits && dib.bitCount == 32 &&
                                                                       dib.stride == dib.width * 4)
        return InnerRowsAlike(static_cast<const uint32_t*>(dib.bits), dib.width, dib.height);
    // Room for the colour masks GetDIBits adds after the header of a 16- or 32-bit bitmap.
    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    } bi{};
    bi.header.biSize = sizeof bi.header;
    win::WindowDC screen(nullptr);
    if (!::GetDIBits(screen, picture.Handle(), 0, 0, nullptr, reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS))
        return true;
    const int width = bi.header.biWidth, height = std::abs(bi.header.biHeight);
    if (width <= 0 || height <= 0) return true;
    bi.header = {};
    bi.header.biSize = sizeof bi.header;
    bi.header.biWidth = width;
    bi.header.biHeight = -height;  // rows top-down
    bi.header.biPlanes = 1;
    bi.header.biBitCount = 32;
    bi.header.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (::GetDIBits(screen, picture.Handle(), 0, static_cast<UINT>(height), pixels.data(),
                    reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) != height)
        return true;
    return InnerRowsAlike(pixels.data(), width, height);
}

namespace {

// The last screen copy. The next copy of the same size is made into its bitmap once nothing
// else holds it (the canvas has let go of it): fresh memory for a whole screen can cost more to
// touch than the copy itself, several times over on a virtual machine.
win::Picture& LastCopy() {
    static win::Picture last;
    return last;
}

win::Picture CopyArea(HWND hwnd, bool useClientArea, int left, int top, int width, int height) {
    win::Picture& last = LastCopy();
    if (!Copier() && last.SoleHolder() && last.Width() == width && last.Height() == height) {
        win::Palette palette;
        if (CopyScreenInto(last.Handle(), hwnd, useClientArea, left, top, width, height, palette)) return last;
    }
    ScreenCopy copy = Copier() ? Copier()(hwnd, useClientArea, left, top, width, height)
                               : CopyFromScreen(hwnd, useClientArea, left, top, width, height);
    win::Picture picture = copy.bitmap
                               ? MakeBitmapPicture(std::move(copy.bitmap), std::move(copy.palette), copy.dibRowsTopDown)
                               : win::Picture();
    if (!Copier()) last = picture;
    return picture;
}

}  // namespace

win::Picture CaptureArea(HWND hwnd, bool useClientArea, int left, int top, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    win::Picture picture;
    for (int copies = 1; copies <= kMaxCopies; ++copies) {
        // A copy that failed outright is as useless as a blank one and is tried again, silently;
        // the blank copy's bitmap takes the next one.
        picture = {};
        picture = CopyArea(hwnd, useClientArea, left, top, width, height);
        if (!IsBlankCapture(picture)) break;
    }
    return picture;
}

win::Picture CaptureByMode(int kind, HWND& outWindow, HWND window) {
    auto capture = [&](HWND h, bool clientArea, const RECT& r) -> win::Picture {
        outWindow = h;
        if (!h || !::IsWindow(h)) {
            Report(kNoWindow, 2, L"Capture");
            return {};
        }
        return CaptureArea(h, clientArea, 0, 0, r.right - r.left, r.bottom - r.top);
    };

    switch (kind) {
    case kCaptureForegroundWindow: {
        HWND h = ::GetForegroundWindow();
        return capture(h, false, WindowRectOf(h));
    }
    case kCaptureDesktop: {
        // Every monitor, from the virtual screen's top-left corner: a monitor left of or above
        // the primary one has negative coordinates, which the desktop's context takes as they are.
        const RECT all = VirtualScreenRect();
        outWindow = ::GetDesktopWindow();
        return CaptureArea(outWindow, false, all.left, all.top, all.right - all.left, all.bottom - all.top);
    }
    case kCaptureForegroundClient: {
        HWND h = ::GetForegroundWindow();
        return capture(h, true, ClientRectOf(h));
    }
    case kCaptureTargetWindow: {
        HWND h = window;
        // Pop-up menus (class "#32768") are measured by their client rectangle.
        const RECT r = IsMenuWindow(h) ? ClientRectOf(h) : WindowRectOf(h);
        // A control is read through its top-level window at the control's place: the same
        // pixels, and some systems give a control of another program a context that reads black.
        const HWND root = h && ::IsWindow(h) ? ::GetAncestor(h, GA_ROOT) : nullptr;
        if (root && root != h && (::GetWindowLongW(h, GWL_STYLE) & WS_CHILD)) {
            outWindow = h;
            const RECT top = WindowRectOf(root);
            return CaptureArea(root, false, r.left - top.left, r.top - top.top, r.right - r.left, r.bottom - r.top);
        }
        return capture(h, false, r);
    }
    case kCaptureGivenClient:
        return capture(window, true, ClientRectOf(window));
    case kCaptureCurrentImage:
        if (!App().CapturedPic) {
            Report(kNoCanvas, 2, L"Capture");
            return {};
        }
        return App().CapturedPic->GetImage();
    default:
        return {};
    }
}

std::optional<POINT> ScreenPlaceOf(int kind, HWND window) {
    if (kind == kCaptureDesktop) {
        const RECT all = VirtualScreenRect();
        return POINT{all.left, all.top};
    }
    if (kind == kCaptureCurrentImage || !window || !::IsWindow(window)) return std::nullopt;
    // Client areas start at their client origin; windows, controls and pop-up menus (read from
    // their window's corner) at their window rectangle.
    if (kind == kCaptureForegroundClient || kind == kCaptureGivenClient) {
        POINT origin{0, 0};
        ::ClientToScreen(window, &origin);
        return origin;
    }
    const RECT r = WindowRectOf(window);
    return POINT{r.left, r.top};
}

namespace {

// The screen's own device context (no window) takes screen coordinates, negative ones of a
// monitor left of or above the primary one included.
win::Picture CopyOfScreen(const RECT& r) {
    return CaptureArea(nullptr, false, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

}  // namespace

CaptureOutcome CaptureActiveWindow() {
    win::Canvas* captured = App().CapturedPic;
    win::Canvas* scratch = App().tmpPicBox;
    if (!captured || !scratch) return {false, kNoCanvas};
    captured->SetPicture({});

    // A copy of the whole virtual screen, so that a window on any monitor, across two or
    // partly off the screen comes out where its pixels are.
    const RECT all = VirtualScreenRect();
    scratch->SetAutoRedraw(false);
    const win::Picture screen = CopyOfScreen(all);
    if (screen.Empty()) return {false, L"Der Bildschirm konnte nicht kopiert werden."};
    captured->SetPicture(screen);
    scratch->SetScaleMode(win::kScalePixels);
    captured->SetScaleMode(win::kScalePixels);
    scratch->SetPicture(screen);

    HWND h = ::GetForegroundWindow();
    if (!h) return {false, kNoWindow};
    const RECT w = WindowRectOf(h);
    const int width = w.right - w.left, height = w.bottom - w.top;
    const POINT at{w.left, w.top};
    captured->Resize(width, height);

    // The part of the window that is on a monitor; where it has no pixels (off every monitor)
    // the canvas keeps its background.
    const ScreenRect copied{all.left, all.top, all.left + screen.Width(), all.top + screen.Height()};
    if (const auto cut = CutWindowFromScreen(copied, ToScreenRect(w))) {
        {
            win::Brush back(::CreateSolidBrush(captured->BackColor()));
            RECT area{0, 0, width, height};
            ::FillRect(captured->hDC(), &area, back.get());
        }
        captured->PaintPicture(screen, cut->toX, cut->toY, cut->width, cut->height, cut->fromX, cut->fromY,
                               cut->width, cut->height, SRCCOPY);
        ApplyWindowShape(h, *captured);
        captured->SetPicture(captured->GetImage());
        scratch->SetPicture({});
    }

    if (App().CaptureMouse) {
        CapMouse(*captured, h);
        captured->SetPicture(captured->GetImage());
    }
    return {.at = at};
}

void SetVirtualScreenForTesting(std::optional<RECT> screen) { VirtualScreenOverride() = screen; }

win::Picture CaptureVirtualScreen() {
    const ScreenBounds b = ComputeScreenBounds(false).Bounds;
    return CaptureArea(::GetDesktopWindow(), false, b.MinLeft, b.MinTop, b.Width, b.Height);
}

void WarmUpScreenCopy() {
    const ScreenBounds b = ComputeScreenBounds(false).Bounds;
    if (b.Width > 0 && b.Height > 0) CopyArea(::GetDesktopWindow(), false, b.MinLeft, b.MinTop, b.Width, b.Height);
}

ScreenWait WaitForUsableScreen(unsigned limitMs, const std::function<bool()>& dispatch) {
    // One copy per try: CaptureArea's retries come back to back, before any other window has
    // had the chance to draw, so on a screen that is blank for a moment they only cost time.
    constexpr DWORD kPaceMs = 15;
    const ScreenBounds b = ComputeScreenBounds(false).Bounds;
    const DWORD start = WaitClockNow();
    ScreenWait wait;
    for (;;) {
        wait.picture = {};
        if (b.Width > 0 && b.Height > 0)
            wait.picture = CopyArea(::GetDesktopWindow(), false, b.MinLeft, b.MinTop, b.Width, b.Height);
        ++wait.copies;
        if (!IsBlankCapture(wait.picture) || WaitClockNow() - start >= limitMs) return wait;
        // Events are dispatched as they come until the next try is due.
        for (const DWORD due = WaitClockNow() + kPaceMs;;) {
            if (!dispatch()) {
                wait.picture = {};
                wait.cancelled = true;
                return wait;
            }
            const int left = static_cast<int>(due - WaitClockNow());
            if (left <= 0) break;
            WaitForInput(static_cast<DWORD>(left));
        }
    }
}

void CapMouse(win::Canvas& canvas, HWND hwnd) {
    const PointerSource& source = Pointer();
    // A capture of the desktop starts at the virtual screen's top-left corner.
    const RECT w = hwnd == ::GetDesktopWindow() ? VirtualScreenRect() : WindowRectOf(hwnd), c = ClientRectOf(hwnd);
    POINT p{};
    if (source.cursorPos) p = source.cursorPos();
    else ::GetCursorPos(&p);

    HCURSOR cursor = nullptr;
    if (source.cursor) {
        cursor = source.cursor();
    } else {
        CURSORINFO info{};
        info.cbSize = sizeof info;
        info.hCursor = ::GetCursor();
        ::GetCursorInfo(&info);
        cursor = info.hCursor;
    }

    const std::wstring os = source.osName ? source.osName() : OsVersionName();
    const auto at = PointerImagePosition(os, App().CaptureMode, ToScreenRect(w), ToScreenRect(c), {p.x, p.y});
    if (!at) {
        Report(L"Überlauf", 3, L"CapMouse");
        return;
    }
    ::DrawIcon(canvas.hDC(), at->x, at->y, cursor);
    canvas.SetPicture(canvas.GetImage());
}

void ApplyWindowShape(HWND hwnd, win::Canvas& canvas) {
    win::Brush key(::CreateSolidBrush(KeyColour));
    const RECT r = WindowRectOf(hwnd);
    const int width = r.right - r.left, height = r.bottom - r.top;
    canvas.Resize(width, height);

    // GetWindowRgn fails for a window without a shape and leaves the full rectangle.
    win::Region shape(::CreateRectRgn(0, 0, width, height));
    win::Region outside(::CreateRectRgn(0, 0, width, height));
    ::GetWindowRgn(hwnd, shape.get());
    ::CombineRgn(outside.get(), outside.get(), shape.get(), RGN_DIFF);
    ::FillRgn(canvas.hDC(), outside.get(), key.get());
    canvas.Invalidate();
}

}  // namespace velkaro
