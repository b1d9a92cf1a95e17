// A picture: an immutable bitmap with a width and a height, shared by whoever holds it.
// Produced by screen copies, loaded from JPEG, BMP or GIF files, or taken from a canvas.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "win/handles.h"

namespace win {

// The transparency of a picture whose own pixels are composed onto white (a captured window
// cut out along its shape, with its shadow): the same picture before it met the white, as
// straight (not premultiplied) 0xAARRGGBB words, rows top-down.
struct TransparentPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
};

class Picture {
public:
    Picture() = default;  // the empty picture (handle 0)
    // `dibRowsTopDown`: the bitmap is a DIB section whose first row in memory is the top row.
    // The system does not tell this reliably (it may report a top-down section's height as
    // positive), so whoever makes the section says so.
    static Picture FromBitmap(Bitmap bitmap, bool dibRowsTopDown = false);
    // Copies the given area of a device context into a new screen-compatible picture.
    static Picture FromDC(HDC source, int x, int y, int width, int height, DWORD rop = SRCCOPY);
    // Loads a JPEG, BMP, GIF or PNG file as a top-down 32-bit DIB section, transparency laid
    // over white; the empty picture when it cannot be read.
    static Picture Load(const std::wstring& path);
    // A picture the program carries (an IDB_* id of res/resource.h), in the drawn set that
    // suits `dpi` (ArtScalePercent): a top-down 32-bit DIB section whose pixels are exactly
    // the stored picture's. The empty picture when it is missing or cannot be decoded.
    static Picture FromResource(int id, int dpi);
    // The same for the screen's DPI.
    static Picture FromResource(int id);

    bool Empty() const { return !data_; }
    HBITMAP Handle() const { return data_ ? data_->bitmap.get() : nullptr; }
    int Width() const { return data_ ? data_->width : 0; }
    int Height() const { return data_ ? data_->height : 0; }
    bool DibRowsTopDown() const { return data_ && data_->dibRowsTopDown; }
    // True when this is the picture's only holder: then nobody else sees its pixels, and its
    // bitmap may take new ones.
    bool SoleHolder() const { return data_ && data_.use_count() == 1; }

    // The same picture (the bitmap shared) carrying `transparency`, which must have its size;
    // formats that hold transparency write it, everything else keeps the pixels on white.
    Picture WithTransparency(std::shared_ptr<const TransparentPixels> transparency) const;
    // Null for a picture without transparency.
    const std::shared_ptr<const TransparentPixels>& Transparency() const { return transparency_; }

    // Writes a 24-bit BMP file. False when the picture is empty or the file cannot be written.
    bool SaveBmp(const std::wstring& path) const;
    // Draws the picture into `dc` (BitBlt or StretchBlt with COLORONCOLOR).
    void Draw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
              DWORD rop = SRCCOPY) const;

private:
    struct Data {
        Bitmap bitmap;
        int width = 0;
        int height = 0;
        bool dibRowsTopDown = false;
    };
    std::shared_ptr<const Data> data_;
    std::shared_ptr<const TransparentPixels> transparency_;
};

// BitBlt for large reads from a screen or window context, in bands of rows of under 400 KB each.
// Some display drivers read a large area through a much slower path than several small ones,
// with fresh memory for every read (under Wine, 1920 x 1080 in one piece took 60 to 100 ms, in
// such bands 3 to 10 ms); the pixels are the same.
bool BitBltInBands(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY, DWORD rop);

// GDI+ is started once per process, on first use, and shut down at exit.
bool EnsureGdiplus();

// A font of `face`, `pixels` high (the character height, as a negative LOGFONT height).
Font MakeFont(const wchar_t* face, int pixels, int weight = FW_NORMAL, BYTE quality = CLEARTYPE_QUALITY,
              bool italic = false);

}  // namespace win
