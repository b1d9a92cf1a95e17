// cJpeg::SampleHDC under Wine: known pixels in a device context are sampled exactly as the
// same pixels given as a raster, and SaveFile writes under a name with umlauts.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "output/jpeg.h"
#include "output/jpeg_test_images.h"
#include "win/handles.h"

namespace velkaro {
namespace {

namespace ti = testimages;

// A 32-bit top-down DIB section on its own memory DC, filled from an image.
struct Canvas {
    // Fills a 32-bit bitmap on its own memory DC with img's pixels and selects it into that DC, so
    // GDI drawing on dc and SampleHDC(dc) both act on those pixels.
    explicit Canvas(const ti::Image& img) {
        dc = win::CreateMemoryDC();
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(info.bmiHeader);
        info.bmiHeader.biWidth = img.width;
        // A negative height makes the section top-down, so pixel i = y * width + x in memory has
        // the same order as img.rgb and no rows need flipping.
        info.bmiHeader.biHeight = -img.height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // bits receives the section's pixel memory; at 32 bits a row is width * 4 bytes with no
        // padding, which the loop below depends on.
        bitmap.reset(::CreateDIBSection(dc.get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        auto* px = static_cast<std::uint8_t*>(bits);
        for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i) {
            // The section holds B, G, R, unused while img holds R, G, B, so red and blue swap: a
            // pixel (255, 0, 0) is stored as 0, 0, 255, 0.
            px[i * 4] = img.rgb[i * 3 + 2];
            px[i * 4 + 1] = img.rgb[i * 3 + 1];
            px[i * 4 + 2] = img.rgb[i * 3];
            px[i * 4 + 3] = 0;
        }
        // The object that was selected before is kept so the destructor can put it back; this
        // unselects the bitmap before the bitmap member is released.
        previous = ::SelectObject(dc.get(), bitmap.get());
    }
    ~Canvas() { ::SelectObject(dc.get(), previous); }
    win::MemoryDC dc;
    win::Bitmap bitmap;
    HGDIOBJ previous = nullptr;
};

// Copies the w by h window at (x0, y0) out of an RGB raster without checking bounds, so the window
// must lie inside img; for (95, 63, 1, 1) on 96x64 it reads offset (63 * 96 + 95) * 3, the last
// pixel.
ti::Image Crop(const ti::Image& img, long x0, long y0, long w, long h) {
    ti::Image out = ti::Blank("crop", w, h);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            const std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y0 + y) * img.width + x0 + x) * 3;
            out.set(x, y, p[0], p[1], p[2]);
        }
    return out;
}

TEST(JpegHdc, SamplesTheRectangleOfTheDeviceContext) {
    // The GDI handle count is taken before any handle is made; the check after the inner scope
    // shows that the canvas, the brush and every SampleHDC call have released theirs.
    const long gdiBefore = win::LiveHandles(win::HandleKind::Gdi);
    ti::Image source = ti::Screenshot(96, 64);
    {
        Canvas canvas(source);
        ASSERT_TRUE(canvas.bitmap);
        // GDI drawing on top of the pixels, mirrored in the expected picture.
        RECT r{40, 10, 60, 30};
        win::Brush brush(::CreateSolidBrush(RGB(200, 30, 60)));
        ::FillRect(canvas.dc.get(), &r, brush.get());
        ::GdiFlush();
        // FillRect leaves out the right and bottom edges, so the RECT covers x 40..59 and y
        // 10..29, which is a 20x20 block at (40, 10) as mirrored here.
        source.fill(40, 10, 20, 20, 200, 30, 60);

        struct Case {
            long x, y, w, h;
        } cases[] = {{0, 0, 96, 64}, {5, 4, 37, 21}, {30, 7, 17, 9}, {95, 63, 1, 1}};
        for (const Case& c : cases) {
            cJpeg fromDc, fromRaster;
            // SampleHDC takes width and height before the x, y origin.
            ASSERT_TRUE(fromDc.SampleHDC(canvas.dc.get(), c.w, c.h, c.x, c.y));
            const ti::Image expected = Crop(source, c.x, c.y, c.w, c.h);
            const auto dib = ti::ToDib(expected);
            // The reference path is the same cropped pixels given as a raster, so equal
            // coefficients for all three components and equal encoded bytes show that the DC path
            // reads exactly that rectangle.
            ASSERT_TRUE(fromRaster.SampleBgr24(dib.data(), c.w, c.h));
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(fromDc.Components()[k].coefficients, fromRaster.Components()[k].coefficients)
                    << c.x << "," << c.y << " " << c.w << "x" << c.h << " component " << k;
            std::vector<std::uint8_t> a, b;
            ASSERT_TRUE(fromDc.EncodeToBuffer(a));
            ASSERT_TRUE(fromRaster.EncodeToBuffer(b));
            EXPECT_EQ(a, b);
        }

        // Refusals leave what was sampled before.
        cJpeg j;
        ASSERT_TRUE(j.SampleHDC(canvas.dc.get(), 20, 10, 0, 0));
        const auto before = j.Components()[0].coefficients;
        // Each refused call must leave the earlier 20x10 sample, its coefficients and its width as
        // they were.
        EXPECT_FALSE(j.SampleHDC(nullptr, 20, 10));
        EXPECT_FALSE(j.SampleHDC(canvas.dc.get(), 0, 10));
        EXPECT_FALSE(j.SampleHDC(canvas.dc.get(), 70000, 10));
        EXPECT_EQ(j.Components()[0].coefficients, before);
        EXPECT_EQ(j.Width(), 20);
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdiBefore);
}

TEST(JpegHdc, SaveFileUnderAWideName) {
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    const std::filesystem::path dir = std::filesystem::path(temp) / L"velkaro_jpeg_wintest";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / L"Bildschirmfoto_äöüß.jpg";
    // A file left by an earlier run would make the first SaveFile return kExists.
    std::filesystem::remove(file);

    const ti::Image img = ti::Gradients(33, 17);
    Canvas canvas(img);
    cJpeg j;
    j.SetQuality(100);
    ASSERT_TRUE(j.SampleHDC(canvas.dc.get(), img.width, img.height));
    EXPECT_EQ(j.SaveFile(file.wstring()), cJpeg::kSaved);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(j.EncodeToBuffer(expected));
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> written{std::istreambuf_iterator<char>(in), {}};
    // Closing the stream releases the file before it is saved over and deleted.
    in.close();
    EXPECT_EQ(written, expected);
    ASSERT_GE(written.size(), 4u);
    // A JPEG starts with the SOI marker FF D8 and ends with the EOI marker FF D9.
    EXPECT_EQ(written[0], 0xFF);
    EXPECT_EQ(written[1], 0xD8);
    EXPECT_EQ(written[written.size() - 2], 0xFF);
    EXPECT_EQ(written.back(), 0xD9);

    // An existing file is not overwritten; SaveFile reports kExists.
    EXPECT_EQ(j.SaveFile(file.wstring()), cJpeg::kExists);
    // A read-only existing file counts too.
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(j.SaveFile(file.wstring()), cJpeg::kExists);
    ::SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(j.SaveFile((dir / L"no such folder" / L"x.jpg").wstring()), cJpeg::kFailed);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace velkaro
