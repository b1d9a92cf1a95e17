// cJpeg::SampleHDC, the device-context side of the JPEG encoder: the source rectangle is
// copied unchanged into a 24-bit bottom-up DIB section, whose bits go to the portable
// sampling (padding, colour conversion, DCT). Subsampled components are reduced there by
// area averaging, so no stretched blit is needed here.
#include <windows.h>

#include "output/jpeg.h"
#include "win/handles.h"

namespace velkaro {

bool cJpeg::SampleHDC(HDC dc, long width, long height, long srcLeft, long srcTop) {
    if (!dc || width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    win::MemoryDC memory = win::CreateMemoryDC(dc);
    if (!memory) return false;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;  // positive: rows bottom-up
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    win::Bitmap dib(::CreateDIBSection(memory.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!dib || !bits) return false;

    {
        win::SelectScope select(memory.get(), dib.get());
        // A failed copy would leave black pixels that look like a picture; say so instead.
        if (!::BitBlt(memory.get(), 0, 0, static_cast<int>(width), static_cast<int>(height), dc,
                      static_cast<int>(srcLeft), static_cast<int>(srcTop), SRCCOPY)) {
            return false;
        }
    }
    ::GdiFlush();
    return SampleBgr24(static_cast<const std::uint8_t*>(bits), width, height, RowOrder::BottomUp);
}

}  // namespace velkaro
