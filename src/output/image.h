// cImage: a device-independent bitmap with its own memory device context, through which a
// picture reaches the JPEG encoder as plain 24-bit pixels.
#pragma once

#include <windows.h>

#include <cstdint>

#include "win/handles.h"
#include "win/picture.h"

namespace velkaro {

class cImage {
public:
    cImage() = default;
    ~cImage() { Clear(); }
    cImage(const cImage&) = delete;
    cImage& operator=(const cImage&) = delete;

    // Makes this a copy of the picture's bitmap at `iBitCount` bits per pixel (16, 24 or 32;
    // 0: the picture's own depth, with anything below 24 raised to 24). False when the
    // picture is empty, the depth is not one of those, or the device context or bitmap
    // cannot be created; the object is then empty.
    bool CopyStdPicture(const win::Picture& TheStdPicture, int iBitCount);
    // A blank bitmap of the given size and depth (16, 24 or 32), rows bottom-up.
    bool Create(long width, long height, int bitCount);
    // Frees the bitmap and the device context.
    void Clear();

    HDC hDC() const { return dc_.get(); }
    long Width() const { return width_; }
    long Height() const { return height_; }
    int BitCount() const { return bitCount_; }
    // Row `y` counted from the bottom; rows are padded to a multiple of 4 bytes.
    uint8_t* Bits() const { ::GdiFlush(); return bits_; }
    long Stride() const { return ((width_ * bitCount_ + 31) / 32) * 4; }

private:
    long width_ = 0, height_ = 0;
    int bitCount_ = 0;
    win::MemoryDC dc_;
    win::Bitmap bitmap_;
    HGDIOBJ previous_ = nullptr;  // the context's own bitmap, put back before release
    uint8_t* bits_ = nullptr;
};

}  // namespace velkaro
