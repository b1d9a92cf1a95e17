// Pictures: creation from bitmaps and device contexts, file loading through the Windows Imaging
// Component straight into a DIB section, and 24-bit BMP output.
#include "win/picture.h"

#include "win/art_scale.h"
#include "win/com.h"
#include "win/units.h"
#include "win/window.h"

#include <gdiplus.h>
#include <wincodec.h>
#include <shlwapi.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cstdio>
#include <vector>

namespace win {

namespace {
struct GdiplusSession {
    ULONG_PTR token = 0;
    bool ok = false;
    GdiplusSession() {
        Gdiplus::GdiplusStartupInput input;
        ok = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (ok) Gdiplus::GdiplusShutdown(token);
    }
};
}  // namespace

bool EnsureGdiplus() {
    static GdiplusSession session;
    return session.ok;
}

Font MakeFont(const wchar_t* face, int pixels, int weight, BYTE quality, bool italic) {
    LOGFONTW lf{};
    lf.lfHeight = -pixels;
    lf.lfWeight = weight;
    lf.lfItalic = italic;
    lf.lfQuality = quality;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return Font(::CreateFontIndirectW(&lf));
}

bool BitBltInBands(HDC dest, int x, int y, int width, int height, HDC source, int srcX, int srcY, DWORD rop) {
    constexpr long long kBandPixels = 96 * 1024;  // 384 KB at 32 bits
    const int band = static_cast<int>(std::max(1LL, kBandPixels / std::max(width, 1)));
    bool ok = true;
    for (int row = 0; row < height; row += band)
        ok &= ::BitBlt(dest, x, y + row, width, std::min(band, height - row), source, srcX, srcY + row, rop) != FALSE;
    return ok;
}

Picture Picture::FromBitmap(Bitmap bitmap, bool dibRowsTopDown) {
    Picture p;
    if (!bitmap) return p;
    BITMAP info{};
    if (!::GetObjectW(bitmap.get(), sizeof info, &info)) return p;
    auto data = std::make_shared<Data>();
    data->bitmap = std::move(bitmap);
    data->width = info.bmWidth;
    data->height = info.bmHeight < 0 ? -info.bmHeight : info.bmHeight;
    data->dibRowsTopDown = dibRowsTopDown;
    p.data_ = std::move(data);
    return p;
}

Picture Picture::WithTransparency(std::shared_ptr<const TransparentPixels> transparency) const {
    Picture p = *this;
    const bool fits = transparency && transparency->width == Width() && transparency->height == Height() &&
                      transparency->argb.size() == static_cast<size_t>(Width()) * static_cast<size_t>(Height());
    p.transparency_ = fits ? std::move(transparency) : nullptr;
    return p;
}

Picture Picture::FromDC(HDC source, int x, int y, int width, int height, DWORD rop) {
    if (width <= 0 || height <= 0) return {};
    Bitmap bitmap = CreateScreenBitmap(width, height);
    if (!bitmap) return {};
    MemoryDC dc = CreateMemoryDC();
    {
        SelectScope select(dc.get(), bitmap.get());
        ::BitBlt(dc.get(), 0, 0, width, height, source, x, y, rop);
    }
    return FromBitmap(std::move(bitmap));
}

Picture Picture::FromResource(int id, int dpi) {
    HMODULE module = Instance();
    HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(ArtResourceId(id, ArtScaleIndex(dpi))), L"" IDB_ART_TYPE);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const BYTE*>(::LockResource(loaded)) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || !size || !EnsureGdiplus()) return {};

    // The stream copies the bytes; GDI+ reads the PNG from it.
    ComPtr<IStream> stream = ComPtr<IStream>::Attach(::SHCreateMemStream(bytes, size));
    if (!stream) return {};
    Gdiplus::Bitmap image(stream.get());
    const UINT width = image.GetWidth(), height = image.GetHeight();
    if (image.GetLastStatus() != Gdiplus::Ok || !width || !height) return {};

    // The decoder writes the pixels unchanged straight into a top-down 32-bit DIB section.
    void* bits = nullptr;
    Bitmap dib = CreateDib(static_cast<int>(width), static_cast<int>(height), 32, true, &bits);
    if (!dib) return {};
    const Gdiplus::Rect all(0, 0, static_cast<INT>(width), static_cast<INT>(height));
    Gdiplus::BitmapData into{};
    into.Width = width;
    into.Height = height;
    into.Stride = static_cast<INT>(width * 4);
    into.PixelFormat = PixelFormat32bppRGB;
    into.Scan0 = bits;
    if (image.LockBits(&all, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeUserInputBuf, PixelFormat32bppRGB,
                       &into) != Gdiplus::Ok)
        return {};
    image.UnlockBits(&into);
    // The fourth byte is left undefined by the decoder; it is 0, as in a picture of 24-bit rows.
    auto* pixel = static_cast<uint32_t*>(bits);
    for (size_t i = 0, n = static_cast<size_t>(width) * height; i < n; ++i) pixel[i] &= 0xFFFFFFu;
    return FromBitmap(std::move(dib), true);
}

Picture Picture::FromResource(int id) { return FromResource(id, ScreenDpi()); }

namespace {

// Copies `frame` into the rows of a top-down 32-bit DIB section, `width` pixels each, the fourth
// byte 0. The opaque formats decoders give most (24-bit and 32-bit BGR) are taken as they are,
// 24-bit rows widened here in bands; everything else goes through a converter to premultiplied
// BGRA and is laid over white, as GDI+ does when it hands out a bitmap on a white background.
bool CopyFrame(IWICImagingFactory& factory, IWICBitmapFrameDecode& frame, UINT width, UINT height, uint32_t* out) {
    WICPixelFormatGUID format{};
    if (FAILED(frame.GetPixelFormat(&format))) return false;
    const size_t count = static_cast<size_t>(width) * height;
    if (format == GUID_WICPixelFormat24bppBGR) {
        const UINT stride = (width * 3 + 3) & ~3u;
        const UINT band = std::max(1u, std::min(height, (1u << 22) / stride));
        std::vector<BYTE> rows(static_cast<size_t>(stride) * band);
        for (UINT top = 0; top < height; top += band) {
            const UINT n = std::min(band, height - top);
            const WICRect rect{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(n)};
            if (FAILED(frame.CopyPixels(&rect, stride, stride * n, rows.data()))) return false;
            for (UINT y = 0; y < n; ++y) {
                const BYTE* in = rows.data() + static_cast<size_t>(y) * stride;
                uint32_t* row = out + static_cast<size_t>(top + y) * width;
                for (UINT x = 0; x < width; ++x, in += 3) row[x] = in[0] | in[1] << 8 | in[2] << 16;
            }
        }
        return true;
    }
    const UINT stride = width * 4;
    if (format == GUID_WICPixelFormat32bppBGR) {
        if (FAILED(frame.CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out)))) return false;
        for (size_t i = 0; i < count; ++i) out[i] &= 0xFFFFFFu;
        return true;
    }
    ComPtr<IWICFormatConverter> converter;
    if (FAILED(factory.CreateFormatConverter(converter.put())) ||
        FAILED(converter->Initialize(&frame, GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr, 0,
                                     WICBitmapPaletteTypeCustom)) ||
        FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(out))))
        return false;
    // Each premultiplied channel gains what the pixel lets through, 255 - alpha.
    for (size_t i = 0; i < count; ++i) {
        const uint32_t p = out[i], through = 255 - (p >> 24);
        out[i] = (p & 0xFFFFFFu) + through * 0x010101u;
    }
    return true;
}

}  // namespace

Picture Picture::Load(const std::wstring& path) {
    // The Windows Imaging Component decodes straight into a top-down 32-bit DIB section: no
    // bitmap of its own in between and no second copy.
    ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(::CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(factory.put()))))
        return {};
    ComPtr<IWICBitmapDecoder> decoder;
    ComPtr<IWICBitmapFrameDecode> frame;
    UINT width = 0, height = 0;
    if (FAILED(factory->CreateDecoderFromFilename(path.c_str(), nullptr, GENERIC_READ, WICDecodeMetadataCacheOnDemand,
                                                  decoder.put())) ||
        FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height)) || !width || !height)
        return {};
    void* bits = nullptr;
    Bitmap dib = CreateDib(static_cast<int>(width), static_cast<int>(height), 32, true, &bits);
    if (!dib || !CopyFrame(*factory.get(), *frame.get(), width, height, static_cast<uint32_t*>(bits))) return {};
    return FromBitmap(std::move(dib), true);
}

void Picture::Draw(HDC dc, int x, int y, int width, int height, int srcX, int srcY, int srcWidth, int srcHeight,
                   DWORD rop) const {
    if (Empty()) return;
    MemoryDC src = CreateMemoryDC(dc);
    SelectScope select(src.get(), Handle());
    if (width == srcWidth && height == srcHeight) {
        ::BitBlt(dc, x, y, width, height, src.get(), srcX, srcY, rop);
    } else {
        int old = ::SetStretchBltMode(dc, COLORONCOLOR);
        ::StretchBlt(dc, x, y, width, height, src.get(), srcX, srcY, srcWidth, srcHeight, rop);
        ::SetStretchBltMode(dc, old);
    }
}

bool Picture::SaveBmp(const std::wstring& path) const {
    if (Empty()) return false;
    const int w = Width(), h = Height();
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    BITMAPINFOHEADER bih{};
    bih.biSize = sizeof bih;
    bih.biWidth = w;
    bih.biHeight = h;  // bottom-up
    bih.biPlanes = 1;
    bih.biBitCount = 24;
    bih.biCompression = BI_RGB;
    bih.biSizeImage = stride * static_cast<uint32_t>(h);
    std::vector<uint8_t> pixels(bih.biSizeImage);
    {
        WindowDC screen(nullptr);
        BITMAPINFO bi{};
        bi.bmiHeader = bih;
        if (::GetDIBits(screen, Handle(), 0, static_cast<UINT>(h), pixels.data(), &bi, DIB_RGB_COLORS) != h)
            return false;
    }
    BITMAPFILEHEADER bfh{};
    bfh.bfType = 0x4D42;  // "BM"
    bfh.bfOffBits = sizeof bfh + sizeof bih;
    bfh.bfSize = bfh.bfOffBits + bih.biSizeImage;

    File file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return false;
    DWORD written = 0;
    bool ok = ::WriteFile(file.get(), &bfh, sizeof bfh, &written, nullptr) && written == sizeof bfh &&
              ::WriteFile(file.get(), &bih, sizeof bih, &written, nullptr) && written == sizeof bih &&
              ::WriteFile(file.get(), pixels.data(), bih.biSizeImage, &written, nullptr) &&
              written == bih.biSizeImage;
    file.reset();
    if (!ok) ::DeleteFileW(path.c_str());
    return ok;
}

}  // namespace win
