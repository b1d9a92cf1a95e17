// The program's pictures as it loads them: the drawn set nearest the DPI, pixel for pixel as
// the artwork generator wrote it.
#include <gtest/gtest.h>

#include <windows.h>

#include <objidl.h>
#include <gdiplus.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../../res/editor_art_ids.h"
#include "../../res/layout.h"
#include "win/picture.h"

namespace win {
namespace {

// Every pixel as 0x00RRGGBB, top row first.
std::vector<uint32_t> PixelsOf(const Picture& picture) {
    std::vector<uint32_t> pixels(static_cast<size_t>(picture.Width()) * picture.Height());
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), picture.Width(), -picture.Height(), 1, 32, BI_RGB};
    MemoryDC dc = CreateMemoryDC();
    EXPECT_EQ(::GetDIBits(dc.get(), picture.Handle(), 0, static_cast<UINT>(picture.Height()), pixels.data(), &info,
                          DIB_RGB_COLORS),
              picture.Height());
    for (uint32_t& p : pixels) p &= 0xFFFFFF;
    return pixels;
}

// A file the generator wrote into the build's art folder, as Wine's drive Z: shows it.
std::wstring ArtFile(const std::string& name) {
    std::wstring path = L"Z:";
    for (char c : std::string(VELKARO_ART_DIR) + "/" + name) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

TEST(ProgramPictures, EachDpiGetsTheSetDrawnForItExactly) {
    struct Case {
        int dpi, percent, side;
    } cases[] = {{96, 100, 24}, {120, 125, 30}, {144, 150, 36}, {192, 200, 48}};
    const int pictures[] = {kPicFenster, kPicObjekt, kPicOptions, kPicClose};
    for (const Case& c : cases)
        for (int picture : pictures) {
            SCOPED_TRACE(testing::Message() << "dpi " << c.dpi << ", picture " << picture);
            const Picture loaded = Picture::FromResource(IDB_BUTTON_BASE + picture, c.dpi);
            ASSERT_FALSE(loaded.Empty());
            EXPECT_EQ(loaded.Width(), c.side);
            EXPECT_EQ(loaded.Height(), c.side);
            // The generator's own file of that scale, read by the system's file decoder.
            const Picture file =
                Picture::Load(ArtFile("button" + std::to_string(picture) + "_" + std::to_string(c.percent) + ".png"));
            ASSERT_FALSE(file.Empty());
            const std::vector<uint32_t> pixels = PixelsOf(loaded);
            EXPECT_EQ(pixels, PixelsOf(file));
            // The corner is the mask colour, exactly: the button leaves it transparent.
            EXPECT_EQ(pixels.front(), 0xFF00FFu);
            EXPECT_EQ(pixels.back(), 0xFF00FFu);
        }
}

TEST(ProgramPictures, TheLargeSetsAreDrawnNotEnlarged) {
    // Every pixel of the 100 % set doubled would be a stretched picture; the 200 % set has
    // edges of its own.
    for (int id : {IDB_BUTTON_BASE + kPicFenster, IDB_BUTTON_BASE + kPicInfo, IDB_SKIN_MAIN, IDB_SPLASH}) {
        SCOPED_TRACE(id);
        const Picture small = Picture::FromResource(id, 96), large = Picture::FromResource(id, 192);
        ASSERT_EQ(large.Width(), 2 * small.Width());
        ASSERT_EQ(large.Height(), 2 * small.Height());
        const std::vector<uint32_t> s = PixelsOf(small), l = PixelsOf(large);
        std::vector<uint32_t> doubled(l.size());
        for (int y = 0; y < large.Height(); ++y)
            for (int x = 0; x < large.Width(); ++x)
                doubled[static_cast<size_t>(y) * large.Width() + x] = s[static_cast<size_t>(y / 2) * small.Width() + x / 2];
        EXPECT_NE(l, doubled);
    }
}

TEST(ProgramPictures, EveryPictureExistsAtEveryScaleAndSize) {
    struct Picture96 {
        int id, width, height;
    } pictures[] = {
        {IDB_SKIN_MAIN, kSkinWidth, kSkinHeight},
        {IDB_SKIN_OPTIONS, kOptionsWidth, kOptionsHeight},
        {IDB_SKIN_TOOLTIP, kTooltipWidth, kTooltipHeight},
        {IDB_SKIN_TIP, kTipWidth, kTipHeight},
        {IDB_SPLASH, kSplashWidth, kSplashHeight},
        {IDB_WELCOME, kTipPictureWidth, kTipPictureHeight},
        {IDB_ABOUT, kAboutPictureWidth, kAboutPictureHeight},
        {IDB_BUTTON_BASE + kButtonPictureCount - 1, kButtonPictureSize, kButtonPictureSize},
        {IDB_EDITOR_TOOL_BASE + kEditorToolPictureCount - 1, kEditorToolPictureSize, kEditorToolPictureSize},
        {IDB_EDITOR_ACTION_BASE + kEditorActionPictureCount - 1, kEditorActionPictureSize, kEditorActionPictureSize},
        {IDB_BRUSH_BASE + kBrushShapeCount - 1, kBrushPictureSize, kBrushPictureSize},
    };
    for (const Picture96& p : pictures)
        for (int i = 0; i < kArtScaleCount; ++i) {
            SCOPED_TRACE(testing::Message() << "picture " << p.id << " at " << kArtScales[i] << " %");
            const Picture loaded = Picture::FromResource(p.id, 96 * kArtScales[i] / 100);
            EXPECT_EQ(loaded.Width(), ScaledPixels(p.width, kArtScales[i]));
            EXPECT_EQ(loaded.Height(), ScaledPixels(p.height, kArtScales[i]));
            EXPECT_TRUE(loaded.DibRowsTopDown());
        }
    // A picture the program does not carry.
    EXPECT_TRUE(Picture::FromResource(IDB_BUTTON_BASE + kButtonPictureCount, 96).Empty());
}

// --- picture files --------------------------------------------------------------------------

std::wstring TempFile(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    ::GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"velkaro_picture_" + name;
}

void WriteBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    File file(::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(file && ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                written == bytes.size());
}

template <typename T>
void Put(std::vector<uint8_t>& out, T value) {
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + sizeof value);
}

// The pixel at (x, y) of the test pattern: every channel differs from its neighbours.
uint32_t Pattern(int x, int y) {
    return static_cast<uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 | ((x * 5 + y * 53) & 0xFF) << 8 |
                                 ((x * 91 + y * 3 + 17) & 0xFF));
}

// A 24-bit BMP of the pattern, written byte by byte, its rows stored bottom-up or top-down.
std::vector<uint8_t> PatternBmp(int w, int h, bool topDown) {
    const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
    std::vector<uint8_t> out;
    BITMAPFILEHEADER file{0x4D42, 54 + stride * h, 0, 0, 54};
    BITMAPINFOHEADER info{sizeof info, w, topDown ? -h : h, 1, 24, BI_RGB, stride * h};
    Put(out, file);
    Put(out, info);
    for (int row = 0; row < h; ++row) {
        const int y = topDown ? row : h - 1 - row;
        for (int x = 0; x < w; ++x) {
            const uint32_t p = Pattern(x, y);
            out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16)});
        }
        out.resize(out.size() + stride - w * 3u);
    }
    return out;
}

// A 4 x 1 GIF of a red, a transparent, a blue and a white pixel; the transparent one's palette
// entry is black. Every pixel code follows a clear code, so all codes are 3 bits wide.
std::vector<uint8_t> TransparentGif() {
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a', 4, 0, 1, 0, 0xF1, 0, 0,
                                0xFF, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF,  // palette
                                0x21, 0xF9, 4, 1, 0, 0, 1, 0,                       // index 1 transparent
                                0x2C, 0, 0, 0, 0, 4, 0, 1, 0, 0, 2};
    const int codes[] = {4, 0, 4, 1, 4, 2, 4, 3, 5};
    std::vector<uint8_t> data;
    uint32_t bits = 0, count = 0;
    for (int code : codes) {
        bits |= static_cast<uint32_t>(code) << count;
        for (count += 3; count >= 8; count -= 8, bits >>= 8) data.push_back(static_cast<uint8_t>(bits));
    }
    if (count) data.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    out.insert(out.end(), {0, 0x3B});
    return out;
}

// Writes `image` through the system's encoder of `mime`.
bool SaveAs(Gdiplus::Bitmap& image, const std::wstring& path, const wchar_t* mime) {
    UINT count = 0, bytes = 0;
    Gdiplus::GetImageEncodersSize(&count, &bytes);
    std::vector<uint8_t> buffer(bytes);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (!bytes || Gdiplus::GetImageEncoders(count, bytes, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i)
        if (std::wstring(encoders[i].MimeType) == mime)
            return image.Save(path.c_str(), &encoders[i].Clsid, nullptr) == Gdiplus::Ok;
    return false;
}

// The file as GDI+ hands it out on a white background, the way pictures were read before they
// were decoded straight into their own bitmap.
std::vector<uint32_t> ThroughGdiplusHbitmap(const std::wstring& path) {
    Gdiplus::Bitmap image(path.c_str());
    HBITMAP raw = nullptr;
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetHBITMAP(Gdiplus::Color(255, 255, 255), &raw) != Gdiplus::Ok)
        return {};
    return PixelsOf(Picture::FromBitmap(Bitmap(raw)));
}

TEST(PictureFiles, DecodeToThePixelsTheFileHolds) {
    ASSERT_TRUE(EnsureGdiplus());
    constexpr int kW = 37, kH = 23;  // rows of 24-bit pixels that need padding
    std::vector<uint32_t> pattern;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pattern.push_back(Pattern(x, y));

    // BMP files in both row orders, against the pattern they were written from.
    for (bool topDown : {false, true}) {
        SCOPED_TRACE(topDown ? "top-down BMP" : "bottom-up BMP");
        const std::wstring path = TempFile(topDown ? L"topdown.bmp" : L"bottomup.bmp");
        WriteBytes(path, PatternBmp(kW, kH, topDown));
        const Picture loaded = Picture::Load(path);
        ASSERT_EQ(loaded.Width(), kW);
        ASSERT_EQ(loaded.Height(), kH);
        EXPECT_EQ(PixelsOf(loaded), pattern);
        ::DeleteFileW(path.c_str());
    }

    // JPEG and PNG written by the system's encoders from the pattern; the pixels match what GDI+
    // hands out for the same file (a JPEG's are not the pattern's own). The GIF below is written
    // by hand: Wine's GIF encoder writes files that its own decoder refuses.
    Gdiplus::Bitmap source(kW, kH, PixelFormat24bppRGB);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) source.SetPixel(x, y, Gdiplus::Color(0xFF000000 | Pattern(x, y)));
    struct Encoded {
        const wchar_t *mime, *name;
        bool lossless;
    } files[] = {{L"image/jpeg", L"pattern.jpg", false}, {L"image/png", L"pattern.png", true}};
    for (const Encoded& f : files) {
        SCOPED_TRACE(testing::Message() << f.name);
        const std::wstring path = TempFile(f.name);
        ASSERT_TRUE(SaveAs(source, path, f.mime));
        const Picture loaded = Picture::Load(path);
        ASSERT_EQ(loaded.Width(), kW);
        ASSERT_EQ(loaded.Height(), kH);
        const std::vector<uint32_t> pixels = PixelsOf(loaded);
        EXPECT_EQ(pixels, ThroughGdiplusHbitmap(path));
        if (f.lossless) {
            EXPECT_EQ(pixels, pattern);
        }
        ::DeleteFileW(path.c_str());
    }

    // A PNG with transparency is laid over white as before: opaque, half and fully transparent
    // pixels of several colours.
    {
        Gdiplus::Bitmap translucent(kW, kH, PixelFormat32bppARGB);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                translucent.SetPixel(x, y, Gdiplus::Color(static_cast<uint32_t>((x * 7 + y * 29) % 256) << 24 | Pattern(x, y)));
        const std::wstring path = TempFile(L"translucent.png");
        ASSERT_TRUE(SaveAs(translucent, path, L"image/png"));
        const Picture loaded = Picture::Load(path);
        const std::vector<uint32_t> pixels = PixelsOf(loaded), before = ThroughGdiplusHbitmap(path);
        EXPECT_EQ(pixels, before);
        // And by the rule, to within the rounding of the premultiplication.
        ASSERT_EQ(pixels.size(), pattern.size());
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const int alpha = (x * 7 + y * 29) % 256;
                const uint32_t got = pixels[static_cast<size_t>(y) * kW + x], colour = Pattern(x, y);
                for (int shift : {0, 8, 16}) {
                    const int c = (colour >> shift) & 0xFF, expected = (c * alpha + 255 * (255 - alpha) + 127) / 255;
                    EXPECT_NEAR(static_cast<int>((got >> shift) & 0xFF), expected, 1) << x << "," << y;
                }
            }
        ::DeleteFileW(path.c_str());
    }

    // A GIF whose transparency is in its palette: the opaque pixels keep their palette colours,
    // the transparent one is white, not the black of its palette entry.
    {
        const std::wstring path = TempFile(L"transparent.gif");
        WriteBytes(path, TransparentGif());
        const Picture loaded = Picture::Load(path);
        ASSERT_EQ(loaded.Width(), 4);
        EXPECT_EQ(PixelsOf(loaded), (std::vector<uint32_t>{0xFF0000, 0xFFFFFF, 0x0000FF, 0xFFFFFF}));
        EXPECT_EQ(PixelsOf(loaded), ThroughGdiplusHbitmap(path));
        ::DeleteFileW(path.c_str());
    }

    // Files that do not decode give the empty picture: bytes of no format, a PNG cut off after
    // its header, a file that is not there.
    {
        const std::wstring path = TempFile(L"broken.png");
        WriteBytes(path, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
        EXPECT_TRUE(Picture::Load(path).Empty());
        std::vector<uint8_t> cut = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                    0, 0, 0, 40, 0, 0, 0, 30, 8, 2, 0, 0, 0};
        WriteBytes(path, cut);
        EXPECT_TRUE(Picture::Load(path).Empty());
        ::DeleteFileW(path.c_str());
        EXPECT_TRUE(Picture::Load(path).Empty());
    }
}

}  // namespace
}  // namespace win
