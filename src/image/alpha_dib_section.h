// The 32-bit image buffer with an alpha channel: a bottom-up B, G, R, A DIB section with its
// own memory drawing surface, so that the same pixels can be drawn on with GDI and read or
// written byte by byte. The material of the drop shadow.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "image/alpha_pixels.h"
#include "win/handles.h"
#include "win/picture.h"

namespace velkaro {

// A colour value as used by the program (0x00BBGGRR) with system colours (0x800000nn)
// replaced by their current RGB value.
COLORREF TranslateColour(int32_t colour);

// The draw-DIB library's handle (HDRAWDIB).
struct DrawDibTraits {
    using type = HANDLE;
    static constexpr win::HandleKind kind = win::HandleKind::Other;
    static type invalid() { return nullptr; }
    static void close(type h);
};

class cAlphaDibSection {
public:
    cAlphaDibSection() = default;
    ~cAlphaDibSection() { ClearUp(); }
    cAlphaDibSection(cAlphaDibSection&& other) noexcept;
    cAlphaDibSection& operator=(cAlphaDibSection&& other) noexcept;
    cAlphaDibSection(const cAlphaDibSection&) = delete;
    cAlphaDibSection& operator=(const cAlphaDibSection&) = delete;

    // A zeroed lWidth x lHeight buffer; false (and empty) when it cannot be made.
    bool Create(int32_t lWidth, int32_t lHeight);
    // A copy of the picture's pixels, alpha 0 everywhere.
    void CreateFromPicture(const win::Picture& picThis);
    void CreateFromHBitmap(HBITMAP hBmp);
    // Same size, every byte copied.
    cAlphaDibSection Clone() const;

    void SetColourTransparent(int32_t oColor, int32_t lOtherColorAlpha, bool bPreMult);
    void SetColourTransparentTolerance(int32_t oColor, int32_t lTolerance, int32_t lOtherColorAlpha, bool bPreMult);
    void PreMultiplyAlpha();
    // A premultiplied copy lNewWidth wide, its height in proportion (rounded up).
    cAlphaDibSection AlphaResample(int32_t lNewWidth) const;
    // Blends the buffer (premultiplied, per-pixel alpha, times lConstantAlpha / 255) onto
    // lhDC without stretching. Negative sizes mean the buffer's own.
    void AlphaPaintPicture(HDC lhDC, int32_t lDestLeft = 0, int32_t lDestTop = 0, int32_t lDestWidth = -1,
                           int32_t lDestHeight = -1, int32_t lSrcLeft = 0, int32_t lSrcTop = 0,
                           int32_t lConstantAlpha = 255) const;

    // Copies from lhDC into the buffer at (0, 0). Negative sizes mean the buffer's own.
    bool LoadPictureBlt(HDC lhDC, int32_t lSrcLeft = 0, int32_t lSrcTop = 0, int32_t lSrcWidth = -1,
                        int32_t lSrcHeight = -1, DWORD eRop = SRCCOPY);
    // Plain copy onto lhDC (through the draw-DIB library when UseDrawDib is on).
    bool PaintPicture(HDC lhDC, int32_t lDestLeft = 0, int32_t lDestTop = 0, int32_t lDestWidth = -1,
                      int32_t lDestHeight = -1, int32_t lSrcLeft = 0, int32_t lSrcTop = 0,
                      DWORD eRop = SRCCOPY) const;
    // A new screen-compatible bitmap with a copy of the buffer.
    win::Bitmap ExtractHBmp() const;
    bool UseDrawDib() const { return useDrawDib_; }
    void UseDrawDib(bool bState);
    // A 32-bit BMP file of the buffer; true when every byte was written.
    bool SavePicture(const std::wstring& sFilename) const;

    void RandomiseBits(bool bGray = false);
    bool AreAllAlphaBytesZero() const;
    void SetAlpha(bool bAlphaSet);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t BytesPerScanline() const { return width_ * 4; }
    HDC hDC() const { return dc_.get(); }
    HBITMAP hDIB() const { return dib_.get(); }
    uint8_t* DIBSectionBitsPtr() const { return bits_; }
    // The pixel memory, after any pending drawing has reached it.
    PixelView Pixels() const;

    void ClearUp();

private:
    bool OpenDrawDib();

    win::MemoryDC dc_;
    win::Bitmap dib_;
    HGDIOBJ previous_ = nullptr;
    uint8_t* bits_ = nullptr;
    int32_t width_ = 0, height_ = 0;
    win::Unique<DrawDibTraits> drawDib_;
    bool useDrawDib_ = false;
};

}  // namespace velkaro
