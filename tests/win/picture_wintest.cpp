// The program's pictures as it loads them: the drawn set nearest the DPI, pixel for pixel as
// the artwork generator wrote it.
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace win
