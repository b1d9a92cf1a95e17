// cImage: a bottom-up DIB section selected into a memory device context compatible with
// the screen. The JPEG encoder samples its device context.
#include "output/image.h"

namespace velkaro {

void cImage::Clear() {
    // The context's original bitmap goes back in first, so the DIB is no longer selected when
    // `bitmap_` releases it ahead of the context.
    if (dc_ && previous_) ::SelectObject(dc_.get(), previous_);
    previous_ = nullptr;
    bitmap_.reset();
    dc_.reset();
    bits_ = nullptr;
    width_ = height_ = 0;
    bitCount_ = 0;
}

bool cImage::Create(long width, long height, int bitCount) {
    // Emptied first, so every false return below leaves the object empty.
    Clear();
    if (width <= 0 || height <= 0 || (bitCount != 16 && bitCount != 24 && bitCount != 32)) return false;
    win::MemoryDC dc = win::CreateMemoryDC();
    if (!dc) return false;
    void* bits = nullptr;
    win::Bitmap bitmap = win::CreateDib(width, height, bitCount, /*topDown=*/false, &bits, dc.get());
    if (!bitmap) return false;
    previous_ = ::SelectObject(dc.get(), bitmap.get());
    dc_ = std::move(dc);
    bitmap_ = std::move(bitmap);
    bits_ = static_cast<uint8_t*>(bits);
    width_ = width;
    height_ = height;
    bitCount_ = bitCount;
    return true;
}

bool cImage::CopyStdPicture(const win::Picture& TheStdPicture, int iBitCount) {
    Clear();
    if (TheStdPicture.Empty()) return false;
    if (iBitCount == 0) {
        BITMAP info{};
        if (!::GetObjectW(TheStdPicture.Handle(), sizeof info, &info)) return false;
        // Planes times bits per pixel picks the depth: 32 stays 32, and anything lower, such as a
        // 16-bit picture, becomes 24.
        iBitCount = info.bmBitsPixel * info.bmPlanes >= 32 ? 32 : 24;
    }
    if (!Create(TheStdPicture.Width(), TheStdPicture.Height(), iBitCount)) return false;
    win::MemoryDC source = win::CreateMemoryDC();
    if (!source) {
        // Create has already succeeded here, so the new bitmap is freed again to leave the object
        // empty.
        Clear();
        return false;
    }
    win::SelectScope select(source.get(), TheStdPicture.Handle());
    // The copy into the DIB converts the picture's pixels to the depth chosen above.
    if (!::BitBlt(dc_.get(), 0, 0, width_, height_, source.get(), 0, 0, SRCCOPY)) {
        Clear();
        return false;
    }
    return true;
}

}  // namespace velkaro
