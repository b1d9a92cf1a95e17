// Counting and the paired owners of handles.h.
#include "win/handles.h"

#include <atomic>

namespace win {

namespace {
std::atomic<long> g_live[3];
}

long LiveHandles(HandleKind kind) { return g_live[static_cast<int>(kind)].load(); }

void CountHandle(HandleKind kind, int delta) { g_live[static_cast<int>(kind)] += delta; }

WindowDC::WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {
    if (dc_) CountHandle(HandleKind::Gdi, +1);
}

WindowDC::~WindowDC() {
    if (dc_) {
        ::ReleaseDC(hwnd_, dc_);
        CountHandle(HandleKind::Gdi, -1);
    }
}

PaintDC::PaintDC(HWND hwnd) : hwnd_(hwnd) { ::BeginPaint(hwnd_, &ps_); }

PaintDC::~PaintDC() { ::EndPaint(hwnd_, &ps_); }

MemoryDC CreateMemoryDC(HDC reference) { return MemoryDC(::CreateCompatibleDC(reference)); }

Bitmap CreateScreenBitmap(int width, int height) {
    WindowDC screen(nullptr);
    return Bitmap(::CreateCompatibleBitmap(screen, width, height));
}

Bitmap CreateDib(int width, int height, int bitCount, bool topDown, void** bits, HDC dc) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = topDown ? -height : height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bitCount);
    bi.bmiHeader.biCompression = BI_RGB;
    *bits = nullptr;
    Bitmap dib(::CreateDIBSection(dc, &bi, DIB_RGB_COLORS, bits, nullptr, 0));
    if (!*bits) dib.reset();
    return dib;
}

DibPixels DibPixelsOf(HBITMAP bitmap) {
    DIBSECTION section{};
    if (!bitmap || ::GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits) return {};
    ::GdiFlush();
    DibPixels dib;
    dib.bits = section.dsBm.bmBits;
    dib.width = section.dsBm.bmWidth;
    dib.height = section.dsBm.bmHeight < 0 ? -section.dsBm.bmHeight : section.dsBm.bmHeight;
    dib.bitCount = section.dsBm.bmBitsPixel;
    dib.stride = section.dsBm.bmWidthBytes;
    return dib;
}

}  // namespace win
