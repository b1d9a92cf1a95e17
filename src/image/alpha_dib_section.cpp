// The alpha image buffer on a DIB section: creation from pictures and bitmaps, the GDI side
// (copies, AlphaBlend, the draw-DIB library, BMP output) and the pixel operations, which run
// on the section's memory through the portable routines of alpha_pixels.
#include "image/alpha_dib_section.h"

#include <ole2.h>
#include <olectl.h>
#include <vfw.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

namespace velkaro {

COLORREF TranslateColour(int32_t colour) {
    COLORREF rgb = 0;
    if (::OleTranslateColor(static_cast<OLE_COLOR>(colour), nullptr, &rgb) == S_OK) return rgb;
    return static_cast<COLORREF>(colour) & 0xFFFFFF;
}

void DrawDibTraits::close(type h) { ::DrawDibClose(static_cast<HDRAWDIB>(h)); }

cAlphaDibSection::cAlphaDibSection(cAlphaDibSection&& other) noexcept
    : dc_(std::move(other.dc_)),
      dib_(std::move(other.dib_)),
      previous_(std::exchange(other.previous_, nullptr)),
      bits_(std::exchange(other.bits_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)),
      drawDib_(std::move(other.drawDib_)),
      useDrawDib_(std::exchange(other.useDrawDib_, false)) {}

cAlphaDibSection& cAlphaDibSection::operator=(cAlphaDibSection&& other) noexcept {
    if (this != &other) {
        ClearUp();
        dc_ = std::move(other.dc_);
        dib_ = std::move(other.dib_);
        previous_ = std::exchange(other.previous_, nullptr);
        bits_ = std::exchange(other.bits_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
        drawDib_ = std::move(other.drawDib_);
        useDrawDib_ = std::exchange(other.useDrawDib_, false);
    }
    return *this;
}

void cAlphaDibSection::ClearUp() {
    // The section can only be deleted once it is no longer selected.
    if (dc_ && previous_) ::SelectObject(dc_.get(), previous_);
    previous_ = nullptr;
    dib_.reset();
    dc_.reset();
    drawDib_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
}

bool cAlphaDibSection::Create(int32_t lWidth, int32_t lHeight) {
    const bool drawDib = useDrawDib_;
    ClearUp();
    if (lWidth <= 0 || lHeight <= 0) return false;
    // The header's image size is 32 bits wide.
    if (uint64_t{static_cast<uint32_t>(lWidth)} * 4 * static_cast<uint32_t>(lHeight) >
        std::numeric_limits<uint32_t>::max())
        return false;

    win::MemoryDC dc = win::CreateMemoryDC();
    if (!dc) return false;
    void* bits = nullptr;
    win::Bitmap dib = win::CreateDib(lWidth, lHeight, 32, /*topDown=*/false, &bits, dc.get());
    if (!dib) return false;

    // The object the section replaces is kept so that ClearUp can select it back before the
    // section is deleted.
    previous_ = ::SelectObject(dc.get(), dib.get());
    dc_ = std::move(dc);
    dib_ = std::move(dib);
    bits_ = static_cast<uint8_t*>(bits);
    width_ = lWidth;
    height_ = lHeight;
    useDrawDib_ = drawDib;
    if (useDrawDib_) OpenDrawDib();
    return true;
}

void cAlphaDibSection::CreateFromPicture(const win::Picture& picThis) { CreateFromHBitmap(picThis.Handle()); }

// An unreadable or null bitmap leaves the buffer empty. A negative bmHeight (a top-down bitmap) is
// made positive, and a failed Create also leaves it empty because Create clears first.
void cAlphaDibSection::CreateFromHBitmap(HBITMAP hBmp) {
    BITMAP info{};
    if (!hBmp || !::GetObjectW(hBmp, sizeof info, &info)) {
        ClearUp();
        return;
    }
    if (!Create(info.bmWidth, info.bmHeight < 0 ? -info.bmHeight : info.bmHeight)) return;
    {
        win::MemoryDC source = win::CreateMemoryDC();
        win::SelectScope select(source.get(), hBmp);
        LoadPictureBlt(source.get());
    }
    // GDI may carry the high byte of 32-bit sources along; a picture has no alpha.
    SetAlpha(false);
}

PixelView cAlphaDibSection::Pixels() const {
    // With no buffer the view is empty, so the portable loops have nothing to walk.
    if (!bits_) return {};
    ::GdiFlush();  // drawing calls may still be batched
    return {bits_, width_, height_};
}

cAlphaDibSection cAlphaDibSection::Clone() const {
    // When the source is empty or the copy cannot be created, an empty buffer is returned.
    cAlphaDibSection copy;
    const PixelView px = Pixels();
    if (!px.Empty() && copy.Create(width_, height_)) std::memcpy(copy.bits_, px.bits, px.ByteCount());
    return copy;
}

void cAlphaDibSection::SetColourTransparent(int32_t oColor, int32_t lOtherColorAlpha, bool bPreMult) {
    velkaro::SetColourTransparent(Pixels(), ToRgb(TranslateColour(oColor)), lOtherColorAlpha, bPreMult);
}

void cAlphaDibSection::SetColourTransparentTolerance(int32_t oColor, int32_t lTolerance, int32_t lOtherColorAlpha,
                                                     bool bPreMult) {
    velkaro::SetColourTransparentTolerance(Pixels(), ToRgb(TranslateColour(oColor)), lTolerance, lOtherColorAlpha,
                                           bPreMult);
}

void cAlphaDibSection::PreMultiplyAlpha() { velkaro::PreMultiplyAlpha(Pixels()); }

cAlphaDibSection cAlphaDibSection::AlphaResample(int32_t lNewWidth) const {
    cAlphaDibSection result;
    // The height keeps the proportion and rounds up. For example, 100 x 50 at width 30 gives 1500
    // / 100 = 15, and at width 33 gives 1650 / 100 = 16 remainder 50, so 17. Any non-positive size
    // gives 0 and an empty result.
    const int32_t newHeight = ResampleHeight(width_, height_, lNewWidth);
    if (newHeight > 0 && result.Create(lNewWidth, newHeight)) velkaro::AlphaResample(Pixels(), result.Pixels());
    return result;
}

void cAlphaDibSection::AlphaPaintPicture(HDC lhDC, int32_t lDestLeft, int32_t lDestTop, int32_t lDestWidth,
                                         int32_t lDestHeight, int32_t lSrcLeft, int32_t lSrcTop,
                                         int32_t lConstantAlpha) const {
    if (!dc_) return;
    // Source and destination use the same w and h, so nothing is stretched.
    const int32_t w = lDestWidth < 0 ? width_ : lDestWidth;
    const int32_t h = lDestHeight < 0 ? height_ : lDestHeight;
    BLENDFUNCTION blend{};
    blend.BlendOp = AC_SRC_OVER;
    // Out-of-range constant alpha is clamped, so 300 blends as 255 and -5 as 0.
    blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(lConstantAlpha, 0, 255));
    // AC_SRC_ALPHA makes AlphaBlend treat the pixels as premultiplied, so PreMultiplyAlpha or
    // AlphaResample must have run first.
    blend.AlphaFormat = AC_SRC_ALPHA;
    ::GdiFlush();
    ::AlphaBlend(lhDC, lDestLeft, lDestTop, w, h, dc_.get(), lSrcLeft, lSrcTop, w, h, blend);
}

bool cAlphaDibSection::LoadPictureBlt(HDC lhDC, int32_t lSrcLeft, int32_t lSrcTop, int32_t lSrcWidth,
                                      int32_t lSrcHeight, DWORD eRop) {
    if (!dc_) return false;
    const int32_t w = lSrcWidth < 0 ? width_ : lSrcWidth;
    const int32_t h = lSrcHeight < 0 ? height_ : lSrcHeight;
    const bool ok = ::BitBlt(dc_.get(), 0, 0, w, h, lhDC, lSrcLeft, lSrcTop, eRop) != FALSE;
    ::GdiFlush();
    return ok;
}

bool cAlphaDibSection::PaintPicture(HDC lhDC, int32_t lDestLeft, int32_t lDestTop, int32_t lDestWidth,
                                    int32_t lDestHeight, int32_t lSrcLeft, int32_t lSrcTop, DWORD eRop) const {
    if (!dc_) return false;
    const int32_t w = lDestWidth < 0 ? width_ : lDestWidth;
    const int32_t h = lDestHeight < 0 ? height_ : lDestHeight;
    if (useDrawDib_ && drawDib_) {
        // The header describes the section's own memory: positive height means bottom-up, 32 bits,
        // uncompressed, BytesPerScanline bytes per row.
        BITMAPINFOHEADER header{};
        header.biSize = sizeof header;
        header.biWidth = width_;
        header.biHeight = height_;
        header.biPlanes = 1;
        header.biBitCount = 32;
        header.biCompression = BI_RGB;
        header.biSizeImage = static_cast<DWORD>(BytesPerScanline()) * static_cast<DWORD>(height_);
        ::GdiFlush();
        return ::DrawDibDraw(static_cast<HDRAWDIB>(drawDib_.get()), lhDC, lDestLeft, lDestTop, w, h, &header, bits_,
                             lSrcLeft, lSrcTop, w, h, 0) != FALSE;
    }
    return ::BitBlt(lhDC, lDestLeft, lDestTop, w, h, dc_.get(), lSrcLeft, lSrcTop, eRop) != FALSE;
}

win::Bitmap cAlphaDibSection::ExtractHBmp() const {
    if (!dc_) return {};
    // The result is empty when there is no buffer or the screen bitmap cannot be made.
    win::Bitmap bitmap = win::CreateScreenBitmap(width_, height_);
    if (!bitmap) return bitmap;
    win::MemoryDC dc = win::CreateMemoryDC();
    // The scope is declared after dc, so it ends first and takes the bitmap out of the DC before
    // the DC is freed and the bitmap is returned.
    win::SelectScope select(dc.get(), bitmap.get());
    ::BitBlt(dc.get(), 0, 0, width_, height_, dc_.get(), 0, 0, SRCCOPY);
    return bitmap;
}

bool cAlphaDibSection::OpenDrawDib() {
    // The library is opened once; later calls reuse the handle.
    if (!drawDib_) drawDib_.reset(::DrawDibOpen());
    return static_cast<bool>(drawDib_);
}

// Turning it off closes the handle. Turning it on opens the handle only when a buffer exists;
// otherwise Create opens it.
void cAlphaDibSection::UseDrawDib(bool bState) {
    useDrawDib_ = bState;
    if (!bState)
        drawDib_.reset();
    else if (dc_)
        OpenDrawDib();
}

bool cAlphaDibSection::SavePicture(const std::wstring& sFilename) const {
    const PixelView px = Pixels();
    if (px.Empty()) return false;
    // The layout is the 14-byte file header, then the 40-byte info header, then 4 zero bytes, so
    // the pixels start at byte 58.
    constexpr DWORD kPixelOffset = 14 + 40 + 4;  // the info header is followed by 4 zero bytes
    const DWORD imageSize = static_cast<DWORD>(px.ByteCount());

    uint8_t header[kPixelOffset] = {};
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(header + at, &v, 2); };
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(header + at, &v, 4); };
    header[0] = 'B';
    header[1] = 'M';
    // The file size includes the header. For example, a 10 x 10 buffer has 400 image bytes and
    // gives 458.
    put32(2, kPixelOffset + imageSize);
    put32(10, kPixelOffset);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width_));
    // A positive height marks the rows as bottom-up, which matches the section's memory, so the
    // pixels are written as they lie.
    put32(22, static_cast<uint32_t>(height_));
    put16(26, 1);
    put16(28, 32);
    put32(30, BI_RGB);
    put32(34, imageSize);

    win::File file(::CreateFileW(sFilename.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                 nullptr));
    if (!file) return false;
    DWORD written = 0;
    // Each write must report the full byte count; a short write counts as failure.
    bool ok = ::WriteFile(file.get(), header, kPixelOffset, &written, nullptr) && written == kPixelOffset;
    ok = ok && ::WriteFile(file.get(), px.bits, imageSize, &written, nullptr) && written == imageSize;
    // The handle is closed before a failed file is deleted.
    file.reset();
    if (!ok) ::DeleteFileW(sFilename.c_str());  // no half-written picture left behind
    return ok;
}

void cAlphaDibSection::RandomiseBits(bool bGray) {
    // The seed is set once per process from the tick count and forced odd. Each call advances it
    // by a linear congruential step, so successive calls fill different patterns. The portable
    // routine leaves alpha bytes alone.
    static uint32_t seed = ::GetTickCount() | 1;
    seed = seed * 1664525u + 1013904223u;
    velkaro::RandomiseBits(Pixels(), bGray, seed);
}

bool cAlphaDibSection::AreAllAlphaBytesZero() const { return velkaro::AreAllAlphaBytesZero(Pixels()); }

// False writes 0 into every alpha byte and true writes 255. Colour bytes are untouched, so this
// does not premultiply.
void cAlphaDibSection::SetAlpha(bool bAlphaSet) { velkaro::SetAlpha(Pixels(), bAlphaSet); }

}  // namespace velkaro
