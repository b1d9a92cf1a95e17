// Window skinning: a region from the skin's outline and the window sized to the picture.
#include "shell/skin.h"

#include <cstdlib>
#include <vector>

#include "shell/skin_core.h"
#include "win/units.h"

namespace velkaro {

// If the picture failed to load or already has the target size, it is returned as it is. If no
// bitmap can be made, the unstretched set is returned and the window takes that set's size.
win::Picture SkinPictureForDpi(int id, int width96, int height96, int dpi) {
    const int width = win::ScaleForDpi(width96, dpi), height = win::ScaleForDpi(height96, dpi);
    win::Picture drawn = win::Picture::FromResource(id, dpi);
    if (drawn.Empty() || (drawn.Width() == width && drawn.Height() == height)) return drawn;
    win::WindowDC screen(nullptr);
    // Made compatible with the screen, so the stretched copy has the display's format.
    win::Bitmap bitmap(::CreateCompatibleBitmap(screen, width, height));
    if (!bitmap) return drawn;
    {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), bitmap.get());
        drawn.Draw(dc.get(), 0, 0, width, height, 0, 0, drawn.Width(), drawn.Height());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

win::Region SkinRegion(const win::Canvas& skin) {
    const std::vector<SkinRect> runs = SkinRuns(skin.Bits(), skin.PixelWidth(), skin.PixelHeight());
    // One ExtCreateRegion over all runs gives the same union as OR-combining them one by one.
    std::vector<BYTE> buffer(sizeof(RGNDATAHEADER) + runs.size() * sizeof(RECT));
    auto* data = reinterpret_cast<RGNDATA*>(buffer.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = static_cast<DWORD>(runs.size());
    data->rdh.nRgnSize = static_cast<DWORD>(runs.size() * sizeof(RECT));
    data->rdh.rcBound = {0, 0, skin.PixelWidth(), skin.PixelHeight()};
    auto* rects = reinterpret_cast<RECT*>(data->Buffer);
    for (size_t i = 0; i < runs.size(); ++i) rects[i] = {runs[i].left, runs[i].top, runs[i].right, runs[i].bottom};
    return win::Region(::ExtCreateRegion(nullptr, static_cast<DWORD>(buffer.size()), data));
}

void SkinWindow(HWND window, win::Canvas& skin) {
    // The canvas only holds the image; OnPaint of the form copies it from the canvas's DC.
    if (skin.hwnd()) skin.Hide();
    skin.SetScaleMode(win::kScalePixels);
    skin.SetAutoRedraw(true);
    skin.SetAutoSize(true);
    ::SetWindowPos(window, nullptr, 0, 0, skin.PixelWidth(), skin.PixelHeight(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Ownership passes only when SetWindowRgn succeeds; otherwise the win::Region keeps the
    // handle.
    win::Region region = SkinRegion(skin);
    // The window owns the region from here on.
    if (region && ::SetWindowRgn(window, region.get(), TRUE)) region.release();
    ::InvalidateRect(window, nullptr, TRUE);
    ::UpdateWindow(window);
}

}  // namespace velkaro
