// The alpha buffer, the drop shadow and the editor's canvas effects against real GDI.
#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/messages.h"
#include "image/alpha_dib_section.h"
#include "image/dib_shadow_creator.h"
#include "image/mod_effect.h"
#include "win/canvas.h"
#include "win/units.h"

namespace velkaro {
namespace {

using Bgra = std::array<int, 4>;

// Key colour that the keying and shadow tests paint as background and then make transparent.
constexpr COLORREF kKey = RGB(255, 0, 255);

// A screen-compatible picture painted pixel by pixel, like a screen copy.
win::Picture MakePicture(int w, int h, const std::function<COLORREF(int x, int y)>& colour) {
    // Each pixel goes through SetPixelV on a memory DC, so the picture holds whatever the
    // screen-compatible bitmap stores for each colour.
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    {
        // The inner block ends the selection and frees the DC before the bitmap is moved into the
        // picture, since GDI lets a bitmap be selected into only one DC at a time.
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), bitmap.get());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ::SetPixelV(dc.get(), x, y, colour(x, y));
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

// Reads blue, green, red and alpha in memory order; At counts y from the top, as the picture's
// rows are numbered, while the raw bits run bottom-up.
Bgra PixelOf(const cAlphaDibSection& dib, int x, int y) {
    const uint8_t* p = dib.Pixels().At(x, y);
    return {p[0], p[1], p[2], p[3]};
}

// Writes the four bytes straight into the buffer, so colour and alpha can be set in any
// combination.
void SetPixelOf(cAlphaDibSection& dib, int x, int y, Bgra v) {
    uint8_t* p = dib.Pixels().At(x, y);
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v[i]);
}

// Returned as a shared pointer because the shadow creator takes its source that way.
std::shared_ptr<cAlphaDibSection> BufferOf(const win::Picture& picture) {
    auto dib = std::make_shared<cAlphaDibSection>();
    dib->CreateFromPicture(picture);
    return dib;
}

// Collects message boxes instead of showing them.
struct MessageLog {
    // Texts of every message shown while the log lives, in order.
    std::vector<std::wstring> texts;
    MessageLog() {
        // The sink captures this, so the log must outlive every call that may show a message; it
        // answers IDOK without showing anything.
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            texts.push_back(text);
            return IDOK;
        });
    }
    // Removing the sink keeps later tests from reaching a destroyed log.
    ~MessageLog() { SetMessageSink(nullptr); }
};

// ---------------------------------------------------------------------------------------
// The buffer

TEST(AlphaDibSection, PictureBecomesBottomUpPixelsWithAlphaZero) {
    // Red grows with x and green with y, so a misplaced row or column shows up as a wrong value.
    const win::Picture picture = MakePicture(3, 2, [](int x, int y) { return RGB(10 * x + 1, 20 * y + 2, 200); });
    cAlphaDibSection dib;
    dib.CreateFromPicture(picture);
    ASSERT_EQ(dib.Width(), 3);
    ASSERT_EQ(dib.Height(), 2);
    // 3 pixels of 4 bytes give 12, already a multiple of 4, so rows carry no padding.
    EXPECT_EQ(dib.BytesPerScanline(), 12);
    ASSERT_NE(dib.hDC(), nullptr);
    ASSERT_NE(dib.hDIB(), nullptr);
    const uint8_t* bits = dib.DIBSectionBitsPtr();
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            // Rows are stored bottom-up: picture row 0 sits at offset 1 * 12, row 1 at offset 0.
            const uint8_t* p = bits + (2 - 1 - y) * 12 + 4 * x;
            // Byte order is blue, green, red, alpha; for x 2, y 1 that is {200, 22, 21, 0}.
            EXPECT_EQ((Bgra{p[0], p[1], p[2], p[3]}), (Bgra{200, 20 * y + 2, 10 * x + 1, 0})) << x << "," << y;
        }
    EXPECT_TRUE(dib.AreAllAlphaBytesZero());
}

TEST(AlphaDibSection, CreateRecreateAndClear) {
    cAlphaDibSection dib;
    dib.UseDrawDib(true);
    ASSERT_TRUE(dib.Create(4, 3));
    dib.RandomiseBits();
    dib.SetAlpha(true);
    ASSERT_TRUE(dib.Create(5, 2));  // new memory, zeroed; the draw-DIB choice stays
    EXPECT_TRUE(dib.UseDrawDib());
    const PixelView px = dib.Pixels();
    // 5 x 2 pixels of 4 bytes: all 40 bytes are zero, although the old 4 x 3 buffer held random
    // bits and alpha.
    EXPECT_EQ(std::vector<uint8_t>(px.bits, px.bits + px.ByteCount()), std::vector<uint8_t>(40, 0));

    // Zero width, negative height, and a size whose byte count, 70000 * 70000 * 4, does not fit in
    // 32 bits.
    for (auto size : {std::array<int, 2>{0, 5}, std::array<int, 2>{5, -1}, std::array<int, 2>{70000, 70000}}) {
        EXPECT_FALSE(dib.Create(size[0], size[1])) << size[0] << "x" << size[1];
        // A failed Create also drops the buffer that existed before it, leaving the object empty.
        EXPECT_EQ(dib.hDC(), nullptr);
        EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
        EXPECT_EQ(dib.Width(), 0);
    }
    ASSERT_TRUE(dib.Create(2, 2));
    // ClearUp releases the DC, the section and its bits together.
    dib.ClearUp();
    EXPECT_EQ(dib.hDC(), nullptr);
    EXPECT_EQ(dib.hDIB(), nullptr);
    EXPECT_EQ(dib.DIBSectionBitsPtr(), nullptr);
    cAlphaDibSection empty;
    // A null bitmap leaves the object without a DC.
    empty.CreateFromHBitmap(nullptr);
    EXPECT_EQ(empty.hDC(), nullptr);
}

TEST(AlphaDibSection, CloneCopiesAllFourBytes) {
    cAlphaDibSection dib;
    ASSERT_TRUE(dib.Create(3, 3));
    dib.RandomiseBits();
    SetPixelOf(dib, 1, 2, {1, 2, 3, 77});
    // Clone takes new memory, so the buffers differ in address but match byte for byte, alpha
    // included.
    cAlphaDibSection copy = dib.Clone();
    ASSERT_EQ(copy.Width(), 3);
    ASSERT_EQ(copy.Height(), 3);
    ASSERT_NE(copy.DIBSectionBitsPtr(), dib.DIBSectionBitsPtr());
    EXPECT_EQ(std::vector<uint8_t>(copy.DIBSectionBitsPtr(), copy.DIBSectionBitsPtr() + 36),
              std::vector<uint8_t>(dib.DIBSectionBitsPtr(), dib.DIBSectionBitsPtr() + 36));
    // Changing the original afterwards leaves the copy's pixel as it was.
    SetPixelOf(dib, 1, 2, {0, 0, 0, 0});
    EXPECT_EQ(PixelOf(copy, 1, 2), (Bgra{1, 2, 3, 77}));
}

TEST(AlphaDibSection, KeyingPremultiplyingAndResamplingOnTheBuffer) {
    cAlphaDibSection dib;
    dib.CreateFromPicture(MakePicture(3, 2, [](int x, int) { return x == 0 ? kKey : RGB(200, 100, 50); }));
    // Key pixels become all zero; every other pixel keeps its colour and gets alpha 255.
    dib.SetColourTransparent(static_cast<int32_t>(kKey), 255, true);
    EXPECT_EQ(PixelOf(dib, 0, 1), (Bgra{0, 0, 0, 0}));
    // RGB(200, 100, 50) reads back in blue, green, red order as {50, 100, 200}.
    EXPECT_EQ(PixelOf(dib, 2, 1), (Bgra{50, 100, 200, 255}));
    // A system colour is compared by its current value.
    cAlphaDibSection sys;
    const COLORREF window = ::GetSysColor(COLOR_WINDOW);
    sys.CreateFromPicture(MakePicture(1, 1, [&](int, int) { return window; }));
    // The high bit marks a system colour index; it is matched against GetSysColor's current value,
    // the colour the picture was painted with.
    sys.SetColourTransparent(static_cast<int32_t>(0x80000000u | COLOR_WINDOW), 255, true);
    EXPECT_EQ(PixelOf(sys, 0, 0)[3], 0);

    cAlphaDibSection half = dib.AlphaResample(2);  // 3 x 2 to width 2: height 2 (rounded up)
    EXPECT_EQ(half.Width(), 2);
    EXPECT_EQ(half.Height(), 2);
    // A target width equal to the source width keeps the pixels unchanged.
    cAlphaDibSection same = dib.AlphaResample(3);
    EXPECT_EQ(PixelOf(same, 1, 0), (Bgra{50, 100, 200, 255}));
    // A width of 0 yields an empty buffer.
    EXPECT_EQ(dib.AlphaResample(0).hDC(), nullptr);

    SetPixelOf(dib, 1, 0, {200, 0, 0, 128});
    // Each colour byte is scaled by alpha / 255 while alpha stays: 200 * 128 / 255 = 100.4, stored
    // as 100.
    dib.PreMultiplyAlpha();
    EXPECT_EQ(PixelOf(dib, 1, 0), (Bgra{100, 0, 0, 128}));
}

// One channel of the blend: C * s + D * (1 - A * s / 255), s = constant alpha / 255.
double Blended(int c, int a, int d, int constant) {
    // For pixel (0, 0), channel 0: at constant 255, 100 + 200 * (1 - 128 / 255) = 199.6; at 128,
    // 50.2 + 149.6 = 199.8.
    const double s = constant / 255.0;
    return c * s + d * (1 - a * s / 255.0);
}

TEST(AlphaDibSection, AlphaPaintPictureBlendsPremultipliedPixels) {
    cAlphaDibSection src;
    ASSERT_TRUE(src.Create(2, 2));
    // The four pixels cover half alpha, full transparency, full opacity and a low alpha, each with
    // no colour byte above its alpha.
    SetPixelOf(src, 0, 0, {100, 50, 0, 128});
    SetPixelOf(src, 1, 0, {0, 0, 0, 0});
    SetPixelOf(src, 0, 1, {255, 255, 255, 255});
    SetPixelOf(src, 1, 1, {10, 20, 30, 40});
    for (int constant : {255, 128}) {
        cAlphaDibSection dst;
        ASSERT_TRUE(dst.Create(4, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) SetPixelOf(dst, x, y, {200, 180, 160, 255});
        src.AlphaPaintPicture(dst.hDC(), 1, 1, -1, -1, 0, 0, constant);  // the whole buffer
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                const Bgra s = PixelOf(src, x, y), d = PixelOf(dst, x + 1, y + 1);
                const int dest[3] = {200, 180, 160};
                for (int i = 0; i < 3; ++i)
                    EXPECT_NEAR(d[i], Blended(s[i], s[3], dest[i], constant), 1.0)
                        << "constant " << constant << " pixel " << x << "," << y << " channel " << i;
            }
        EXPECT_EQ(PixelOf(dst, 0, 0), (Bgra{200, 180, 160, 255}));  // outside the blended area
        EXPECT_EQ(PixelOf(dst, 3, 0), (Bgra{200, 180, 160, 255}));
    }
    // A source rectangle in top-down coordinates: (0, 1) is the bottom-left pixel.
    cAlphaDibSection dst;
    ASSERT_TRUE(dst.Create(1, 1));
    // Only the pixel set at (0, 1) is white, so reading the wrong row of the bottom-up memory
    // would show here.
    src.AlphaPaintPicture(dst.hDC(), 0, 0, 1, 1, 0, 1, 255);
    EXPECT_EQ(PixelOf(dst, 0, 0), (Bgra{255, 255, 255, 255}));
}

TEST(AlphaDibSection, CopiesInAndOut) {
    const win::Picture picture = MakePicture(4, 3, [](int x, int y) { return RGB(60 * x, 100 * y, 7); });
    cAlphaDibSection dib;
    dib.CreateFromPicture(picture);

    // Both drawing paths must produce the same copy.
    for (bool drawDib : {false, true}) {
        dib.UseDrawDib(drawDib);
        cAlphaDibSection out;
        ASSERT_TRUE(out.Create(6, 5));
        ASSERT_TRUE(dib.PaintPicture(out.hDC(), 1, 2)) << drawDib;  // negative sizes: the buffer's own
        ::GdiFlush();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const Bgra p = PixelOf(out, x + 1, y + 2);
                // Alpha is left out of the comparison; only the colour bytes are checked.
                EXPECT_EQ((Bgra{p[0], p[1], p[2], 0}), (Bgra{7, 100 * y, 60 * x, 0})) << drawDib << " " << x << "," << y;
            }
        // Pixels outside the 4 x 3 area at (1, 2) keep the zeroed memory of the new buffer.
        EXPECT_EQ(PixelOf(out, 0, 0), (Bgra{0, 0, 0, 0}));
    }
    dib.UseDrawDib(false);

    win::Bitmap extracted = dib.ExtractHBmp();
    ASSERT_TRUE(extracted);
    cAlphaDibSection back;
    // Round trip: the extracted bitmap read back gives the same size and pixel (3, 2) = RGB(180,
    // 200, 7).
    back.CreateFromHBitmap(extracted.get());
    ASSERT_EQ(back.Width(), 4);
    ASSERT_EQ(back.Height(), 3);
    EXPECT_EQ(PixelOf(back, 3, 2), (Bgra{7, 200, 180, 0}));

    cAlphaDibSection part;
    ASSERT_TRUE(part.Create(2, 2));
    // The whole 2 x 2 target is filled from (2, 1): part (0, 0) is source (2, 1), RGB(120, 100,
    // 7), and part (1, 1) is source (3, 2).
    ASSERT_TRUE(part.LoadPictureBlt(dib.hDC(), 2, 1));  // 2 x 2 from (2, 1)
    EXPECT_EQ(PixelOf(part, 0, 0), (Bgra{7, 100, 120, 0}));
    EXPECT_EQ(PixelOf(part, 1, 1), (Bgra{7, 200, 180, 0}));
}

TEST(AlphaDibSection, SavePictureWritesTheBufferAsBmp) {
    cAlphaDibSection dib;
    ASSERT_TRUE(dib.Create(3, 2));
    dib.RandomiseBits();
    SetPixelOf(dib, 0, 0, {1, 2, 3, 4});
    wchar_t dir[MAX_PATH];
    ::GetTempPathW(MAX_PATH, dir);
    // Written to the temp folder and deleted once read.
    const std::wstring path = std::wstring(dir) + L"velkaro_alpha_test.bmp";
    ASSERT_TRUE(dib.SavePicture(path));

    std::vector<uint8_t> file;
    FILE* f = _wfopen(path.c_str(), L"rb");
    ASSERT_NE(f, nullptr);
    // Read byte by byte until EOF so the whole file, headers included, is compared.
    for (int c; (c = std::fgetc(f)) != EOF;) file.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    ::DeleteFileW(path.c_str());

    // 58 header bytes plus 3 x 2 pixels of 4 bytes.
    ASSERT_EQ(file.size(), 58u + 24u);
    // Little-endian 32-bit read; the top byte is widened first so its shift stays unsigned.
    auto u32 = [&](size_t at) { return file[at] | file[at + 1] << 8 | file[at + 2] << 16 | uint32_t{file[at + 3]} << 24; };
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    // File size at 2, pixel offset at 10, info header size at 14, width at 18, height at 22
    // (positive, so rows run bottom-up), bits per pixel at 28, image size at 34; four zero bytes
    // at 54 lie between the info header and the pixels.
    EXPECT_EQ(u32(2), 82u);
    EXPECT_EQ(u32(10), 58u);
    EXPECT_EQ(u32(14), 40u);
    EXPECT_EQ(u32(18), 3u);
    EXPECT_EQ(u32(22), 2u);
    EXPECT_EQ(file[28], 32);
    EXPECT_EQ(u32(34), 24u);
    EXPECT_EQ(u32(54), 0u);
    // The pixel data is the buffer's bytes as stored, alpha included.
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 58, file.end()),
              std::vector<uint8_t>(dib.DIBSectionBitsPtr(), dib.DIBSectionBitsPtr() + 24));

    // A missing folder and an empty buffer both make SavePicture return false.
    EXPECT_FALSE(dib.SavePicture(L"Z:\\no\\such\\folder\\x.bmp"));
    EXPECT_FALSE(cAlphaDibSection().SavePicture(path));
}

// ---------------------------------------------------------------------------------------
// The drop shadow

TEST(DibShadowCreator, StartValuesAndProperties) {
    // Start values before any source is set; no prepared source or result exists yet.
    cDibShadowCreator shadow;
    EXPECT_EQ(shadow.ShadowColor(), 8421504);
    EXPECT_EQ(shadow.TransparentColor(), 16777215);  // -1 without a source reads as white
    EXPECT_EQ(shadow.SourceScale(), 1);
    EXPECT_EQ(shadow.OffsetX(), 4);
    EXPECT_EQ(shadow.OffsetY(), -4);
    EXPECT_EQ(shadow.MatrixSize(), 3);
    EXPECT_EQ(shadow.Opacity(), 128);
    EXPECT_TRUE(shadow.ResizeToHoldShadow());
    EXPECT_EQ(shadow.ScaledSourceDib(), nullptr);
    EXPECT_EQ(shadow.DibResult(), nullptr);

    shadow.SetDibSource(BufferOf(MakePicture(6, 4, [](int x, int y) { return x + y == 0 ? RGB(1, 2, 3) : kKey; })));
    EXPECT_EQ(shadow.TransparentColor(), static_cast<int32_t>(RGB(1, 2, 3)));  // the top-left pixel
    shadow.SetTransparentColor(static_cast<int32_t>(kKey));
    EXPECT_EQ(shadow.TransparentColor(), static_cast<int32_t>(kKey));

    // The prepared source: keyed and premultiplied, scaled by SourceScale.
    ASSERT_NE(shadow.ScaledSourceDib(), nullptr);
    // With the key set again, the top-left pixel is no longer keyed: it becomes opaque, and at
    // alpha 255 premultiplying keeps its colour.
    EXPECT_EQ(PixelOf(*shadow.ScaledSourceDib(), 0, 0), (Bgra{3, 2, 1, 255}));
    EXPECT_EQ(PixelOf(*shadow.ScaledSourceDib(), 1, 0), (Bgra{0, 0, 0, 0}));
    // Scale 2 halves the 6 x 4 source to 3 x 2 and prepares it again at once.
    shadow.SetSourceScale(2);
    EXPECT_EQ(shadow.ScaledSourceDib()->Width(), 3);
    EXPECT_EQ(shadow.ScaledSourceDib()->Height(), 2);

    // Zero and negative scales throw and keep the previous scale of 2.
    for (int bad : {0, -3}) {
        try {
            shadow.SetSourceScale(bad);
            ADD_FAILURE() << "scale " << bad << " accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Scale must be greater than 0");
        }
        EXPECT_EQ(shadow.SourceScale(), 2);
    }
}

// A 10 x 10 picture: key-coloured background, a 4 x 4 dark square at (3, 3).
win::Picture SquareOnKey() {
    return MakePicture(10, 10, [](int x, int y) { return x >= 3 && x < 7 && y >= 3 && y < 7 ? RGB(20, 40, 60) : kKey; });
}

TEST(DibShadowCreator, StartValuesGiveA22By22ResultWithTheImageAtTop4) {
    MessageLog log;
    cDibShadowCreator shadow;
    shadow.SetDibSource(BufferOf(SquareOnKey()));  // top-left pixel: the key colour
    // A black shadow, so blurred pixels have zero colour bytes after premultiplying.
    shadow.SetShadowColor(0);
    shadow.CreateShadow();
    EXPECT_TRUE(log.texts.empty());
    const auto result = shadow.DibResult();
    ASSERT_NE(result, nullptr);
    // 10 + 4 + 6 + 2 = 22 each way; the 9000-wide case below grows by the same 12.
    ASSERT_EQ(result->Width(), 22);
    ASSERT_EQ(result->Height(), 22);
    // The square, opaque, 4 rows down.
    EXPECT_EQ(PixelOf(*result, 3, 7), (Bgra{60, 40, 20, 255}));
    EXPECT_EQ(PixelOf(*result, 6, 10), (Bgra{60, 40, 20, 255}));
    // The shadow lies 4 + 3 right of and -4 + 3 + 2 below the image. Under the square's pixel
    // (5, 9) the 7 x 7 window holds all 16 pixels of the square: alpha (16 * 255 / 49) at 128.
    const Bgra centre = PixelOf(*result, 5 + 7, 9 + 1);
    // 16 * 255 / 49 = 83 in integer steps, then 83 * 128 / 255 = 41.
    EXPECT_EQ(centre, (Bgra{0, 0, 0, (16 * 255 / 49) * 128 / 255}));
    // The background casts no shadow and stays transparent away from the square.
    EXPECT_EQ(PixelOf(*result, 0, 4), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(*result, 21, 0), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(*result, 0, 21), (Bgra{0, 0, 0, 0}));
}

TEST(DibShadowCreator, CaptureKeyingTurnsTheKeyColourWhite) {
    // The capture controller's use: no blur, no offset, opacity 0, blended onto a white canvas.
    MessageLog log;
    win::Canvas canvas;
    ASSERT_TRUE(canvas.Create({.width = 12, .height = 12, .backColor = RGB(255, 255, 255)}));
    canvas.SetScaleMode(win::kScalePixels);
    canvas.SetPicture(SquareOnKey());
    auto source = BufferOf(canvas.GetPicture());
    // The picture is removed before the blend, so only the result is drawn over the white
    // background.
    canvas.SetPicture(win::Picture());
    cDibShadowCreator shadow;
    shadow.SetDibSource(source);
    shadow.SetTransparentColor(static_cast<int32_t>(kKey));
    shadow.SetOffsetX(0);
    shadow.SetOffsetY(0);
    shadow.SetMatrixSize(0);
    // Opacity 0 draws no shadow at all, so only the keyed image remains.
    shadow.SetOpacity(0);
    shadow.SetShadowColor(0);
    shadow.CreateShadow();
    ASSERT_TRUE(log.texts.empty());
    const auto result = shadow.DibResult();
    ASSERT_EQ(result->Width(), 12);  // two pixels more each way
    ASSERT_EQ(result->Height(), 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool square = x >= 3 && x < 7 && y >= 3 && y < 7;
            EXPECT_EQ(PixelOf(*result, x, y), square ? (Bgra{60, 40, 20, 255}) : (Bgra{0, 0, 0, 0})) << x << "," << y;
        }
    result->AlphaPaintPicture(canvas.hDC(), 0, 0, -1, -1, 0, 0, 255);
    // Transparent pixels leave the canvas white, the key pixel at (9, 9) included.
    EXPECT_EQ(canvas.Point(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Point(9, 9), RGB(255, 255, 255));
    EXPECT_EQ(canvas.Point(4, 4), RGB(20, 40, 60));

    // Object capture leaves Opacity at 128: a hard shadow 2 rows below the square.
    shadow.SetOpacity(128);
    shadow.CreateShadow();
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 4, 6), (Bgra{60, 40, 20, 255}));
    // With offsets and blur at 0 the shadow covers rows 5 to 8 of the square's columns; the square
    // hides rows 5 and 6, and column 7 lies outside it.
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 4, 7), (Bgra{0, 0, 0, 128}));
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 4, 8), (Bgra{0, 0, 0, 128}));
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 4, 9), (Bgra{0, 0, 0, 0}));
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 7, 8), (Bgra{0, 0, 0, 0}));
}

TEST(DibShadowCreator, DrawWithShadowBlendsOntoTheCanvasInPlaceOfItsPicture) {
    // The key colour gives way to the canvas's white; an opaque shadow's half-covered pixels
    // are black at 128 over white: 255 * (255 - 128) / 255 = 127.
    struct Case {
        int32_t opacity;
        COLORREF belowSquare, twoBelow, threeBelow;
    };
    const COLORREF white = RGB(255, 255, 255), half = RGB(127, 127, 127);
    // Opacity 0 leaves white under the square; 128 darkens the two rows of shadow that show.
    for (const Case& c : {Case{0, white, white, white}, Case{128, half, half, white}}) {
        SCOPED_TRACE(c.opacity);
        MessageLog log;
        win::Canvas canvas;
        ASSERT_TRUE(canvas.Create({.width = 12, .height = 12, .backColor = white}));
        canvas.SetScaleMode(win::kScalePixels);
        canvas.SetPicture(SquareOnKey());
        // The result is drawn onto the canvas, whose width and picture width stay 12.
        DrawWithShadow(canvas, canvas.GetPicture(), {.keyColour = static_cast<int32_t>(kKey), .opacity = c.opacity});
        EXPECT_TRUE(log.texts.empty());
        EXPECT_EQ(canvas.PixelWidth(), 12);
        EXPECT_EQ(canvas.GetPicture().Width(), 12);
        EXPECT_EQ(canvas.Point(0, 0), white);
        EXPECT_EQ(canvas.Point(4, 4), RGB(20, 40, 60));
        EXPECT_EQ(canvas.Point(4, 7), c.belowSquare);
        EXPECT_EQ(canvas.Point(4, 8), c.twoBelow);
        EXPECT_EQ(canvas.Point(4, 9), c.threeBelow);
        EXPECT_EQ(canvas.Point(11, 11), white);
    }
}

TEST(DibShadowCreator, FailuresShowFehlerWithTheStep) {
    MessageLog log;
    cDibShadowCreator shadow;
    shadow.CreateShadow();  // no source
    shadow.SetDibSource(std::make_shared<cAlphaDibSection>());
    shadow.CreateShadow();  // an empty one
    shadow.SetDibSource(BufferOf(SquareOnKey()));
    shadow.SetOpacity(1000);
    shadow.CreateShadow();  // a byte above 255: (16 * 255 / 49) * 1000 / 255
    // Missing and empty sources both report step 1; the opacity overflow, 83 * 1000 / 255 = 325,
    // reports step 5.
    EXPECT_EQ(log.texts, (std::vector<std::wstring>{L"Fehler!1", L"Fehler!1", L"Fehler!5"}));
    shadow.SetOpacity(255);
    // At 255 the byte is 83, within range, so no further message appears.
    shadow.CreateShadow();
    EXPECT_EQ(log.texts.size(), 3u);
}

TEST(DibShadowCreator, ResultsWiderThan8192Pixels) {
    MessageLog log;
    cDibShadowCreator shadow;
    shadow.SetDibSource(BufferOf(MakePicture(9000, 2, [](int x, int) { return x < 10 ? kKey : RGB(9, 9, 9); })));
    shadow.CreateShadow();
    EXPECT_TRUE(log.texts.empty());
    ASSERT_NE(shadow.DibResult(), nullptr);
    EXPECT_EQ(shadow.DibResult()->Width(), 9000 + 4 + 6 + 2);
    // The last source column of the top row lands 4 rows down, as the image does in the 10 x 10
    // case.
    EXPECT_EQ(PixelOf(*shadow.DibResult(), 8999, 4), (Bgra{9, 9, 9, 255}));
}

TEST(ImageObjects, RepeatedUseLeavesNoHandles) {
    MessageLog log;
    const win::Picture picture = SquareOnKey();
    // Counts before the loop; after twenty rounds they must match, so every object's handles are
    // released.
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), other = win::LiveHandles(win::HandleKind::Other);
    for (int i = 0; i < 20; ++i) {
        auto dib = BufferOf(picture);
        dib->UseDrawDib(true);
        // Create on a buffer that already holds a picture replaces it.
        dib->Create(8, 8);
        cAlphaDibSection clone = dib->Clone();
        cAlphaDibSection moved = std::move(clone);
        // Moving out and then assigning a resample into the moved-from object covers both move
        // operations.
        clone = moved.AlphaResample(3);
        // The extracted bitmap's owner frees it at the end of each round.
        win::Bitmap extracted = moved.ExtractHBmp();
        cDibShadowCreator shadow;
        shadow.SetDibSource(BufferOf(picture));
        shadow.CreateShadow();
        // 999 overflows the alpha byte, so the second shadow takes the failure path; the log
        // swallows its message.
        shadow.SetOpacity(999);
        shadow.CreateShadow();
    }
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Other), other);
}

// ---------------------------------------------------------------------------------------
// The editor's effects

struct CanvasFixture : testing::Test {
    win::Canvas canvas;
    void SetUp() override {
        // Each test gets a fresh 20 x 20 canvas of one background colour, measured in pixels.
        ASSERT_TRUE(canvas.Create({.width = 20, .height = 20, .backColor = RGB(100, 100, 100)}));
        canvas.SetScaleMode(win::kScalePixels);
    }
    int ChangedPixels() const {
        int changed = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) changed += canvas.Point(x, y) != RGB(100, 100, 100);
        return changed;
    }
};

TEST_F(CanvasFixture, LighteningBrushSquares) {
    struct Case { int c; int x, y; int changed; };
    // Both corners belong to the square; parts off the canvas change nothing.
    for (const Case& k : {Case{0, 5, 5, 1}, Case{3, 10, 10, 49}, Case{7, 9, 9, 225}, Case{2, 0, 0, 9}, Case{1, 19, 20, 2}}) {
        // Cls resets the canvas to its background between cases.
        canvas.Cls();
        canvas.SetDrawMode(win::kDrawXorPen);
        // Lighten adds 2 to each channel, so changed pixels read 102.
        AreaEffect(kEffectLighten, canvas, k.x - k.c, k.y - k.c, k.x + k.c, k.y + k.c, {});
        EXPECT_EQ(ChangedPixels(), k.changed) << "c " << k.c << " at " << k.x << "," << k.y;
        // The effect restores the draw mode that was set before it.
        EXPECT_EQ(canvas.DrawMode(), win::kDrawXorPen);
        if (k.changed) {
            // The centre row is clamped to 19 because row 20 is off the canvas; the top-left
            // corner is clamped to 0.
            EXPECT_EQ(canvas.Point(k.x, std::min(k.y, 19)), RGB(102, 102, 102));
            EXPECT_EQ(canvas.Point(std::max(k.x - k.c, 0), std::max(k.y - k.c, 0)), RGB(102, 102, 102));
        }
    }
}

TEST_F(CanvasFixture, LighteningStopsAt255) {
    canvas.PSet(4, 4, RGB(250, 100, 0));
    // Each call adds 2 per channel and red caps at 255: 252, 254, 255, 255.
    for (COLORREF expected : {RGB(252, 102, 2), RGB(254, 104, 4), RGB(255, 106, 6), RGB(255, 108, 8)}) {
        AreaEffect(kEffectLighten, canvas, 4, 4, 4, 4, {});
        EXPECT_EQ(canvas.Point(4, 4), expected);
    }
    // 130 more calls add 260 to green and blue, enough to cap both.
    for (int i = 0; i < 130; ++i) AreaEffect(kEffectLighten, canvas, 4, 4, 4, 4, {});
    EXPECT_EQ(canvas.Point(4, 4), RGB(255, 255, 255));
}

TEST(PictureEffect, StretchByTheZoomFactor) {
    // As in the editor: the canvas and its hidden work box are children of a window.
    win::Canvas host, target, work;
    ASSERT_TRUE(host.Create({.width = 400, .height = 300}));
    ASSERT_TRUE(target.Create({.parent = host.hwnd(), .width = 200, .height = 100, .visible = true}));
    // The 1 x 1 work box ends 200 wide, the target's width before the stretch, with auto-size off.
    ASSERT_TRUE(work.Create({.parent = host.hwnd(), .width = 1, .height = 1}));
    target.SetScaleMode(win::kScalePixels);
    // Left half red, right half blue, so the stretched boundary can be checked.
    target.Line(0, 0, 99, 99, RGB(255, 0, 0), win::LineKind::BoxFilled);
    target.Line(100, 0, 199, 99, RGB(0, 0, 255), win::LineKind::BoxFilled);
    int frames = 0, adjusted = 0;
    EffectEditor editor{.ScaleX = 1.25f, .ScaleY = 1.25f,
                        .DrawSelectionRect = [&] { ++frames; },
                        .AdjustPaintResizeBox = [&] { EXPECT_EQ(frames, 2); ++adjusted; }};
    PictureEffect(kEffectStretch, target, work, editor);
    // 200 * 1.25 = 250 and 100 * 1.25 = 125.
    EXPECT_EQ(target.PixelWidth(), 250);
    EXPECT_EQ(target.PixelHeight(), 125);
    // The red half now spans columns 0 to 124 and blue 125 to 249.
    EXPECT_EQ(target.Point(120, 120), RGB(255, 0, 0));
    EXPECT_EQ(target.Point(130, 2), RGB(0, 0, 255));
    EXPECT_EQ(target.Point(249, 124), RGB(0, 0, 255));
    // The stretched image is left on the surface with no picture behind it.
    EXPECT_TRUE(target.GetPicture().Empty());
    EXPECT_EQ(frames, 2);
    EXPECT_EQ(adjusted, 1);
    EXPECT_FALSE(work.AutoSize());
    EXPECT_EQ(work.PixelWidth(), 200);
    EXPECT_TRUE(::GetWindowLongW(target.hwnd(), GWL_STYLE) & WS_VISIBLE);  // shown again

    // An undefined kind leaves the size and the callback counts untouched.
    PictureEffect(static_cast<PictureEffectKind>(7), target, work, editor);  // no such kind: nothing happens
    EXPECT_EQ(target.PixelWidth(), 250);
    EXPECT_EQ(frames, 2);
}

}  // namespace
}  // namespace velkaro
