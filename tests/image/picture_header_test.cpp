// The declared size of picture files, read from headers written byte by byte here: each format
// in its forms, and files that are cut off, lie or loop, which must end with nothing rather than
// a read past the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "image/picture_header.h"

namespace velkaro {
namespace {

using Bytes = std::vector<uint8_t>;

void Le16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void Le32(Bytes& b, uint32_t v) { Le16(b, v & 0xFFFF), Le16(b, v >> 16); }
void Be16(Bytes& b, uint32_t v) { b.insert(b.end(), {uint8_t(v >> 8), uint8_t(v)}); }
void Be32(Bytes& b, uint32_t v) { Be16(b, v >> 16), Be16(b, v & 0xFFFF); }

// A BMP file header and an info header of `infoSize` bytes (12: the old core header).
Bytes Bmp(int32_t width, int32_t height, uint32_t infoSize = 40) {
    Bytes b{'B', 'M'};
    Le32(b, 14 + infoSize);
    Le32(b, 0);
    Le32(b, 14 + infoSize);
    Le32(b, infoSize);
    if (infoSize == 12) {
        Le16(b, static_cast<uint32_t>(width)), Le16(b, static_cast<uint32_t>(height)), Le16(b, 1), Le16(b, 24);
    } else {
        Le32(b, static_cast<uint32_t>(width)), Le32(b, static_cast<uint32_t>(height)), Le16(b, 1), Le16(b, 32);
        b.resize(14 + infoSize, 0);
    }
    return b;
}

Bytes Gif(uint32_t width, uint32_t height, char version = '9') {
    Bytes b{'G', 'I', 'F', '8', uint8_t(version), 'a'};
    Le16(b, width), Le16(b, height);
    b.insert(b.end(), {0x00, 0x00, 0x00, 0x3B});
    return b;
}

// Start marker, an APP0 segment, fill bytes, a restart marker stray in the header, a comment,
// then the frame header `sof`.
Bytes Jpeg(uint32_t width, uint32_t height, uint8_t sof = 0xC0) {
    Bytes b{0xFF, 0xD8, 0xFF, 0xE0};
    Be16(b, 16);
    b.insert(b.end(), {'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0});
    b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0xFE});
    Be16(b, 5);
    b.insert(b.end(), {'a', 'b', 'c'});
    b.insert(b.end(), {0xFF, 0xC4});  // a Huffman table: not a frame
    Be16(b, 4);
    b.insert(b.end(), {0, 0});
    b.insert(b.end(), {0xFF, sof});
    Be16(b, 17);
    b.push_back(8);
    Be16(b, height), Be16(b, width);
    b.insert(b.end(), {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1});
    b.insert(b.end(), {0xFF, 0xD9});
    return b;
}

Bytes Png(uint32_t width, uint32_t height) {
    Bytes b{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    Be32(b, 13);
    b.insert(b.end(), {'I', 'H', 'D', 'R'});
    Be32(b, width), Be32(b, height);
    b.insert(b.end(), {8, 6, 0, 0, 0, 0, 0, 0, 0});
    return b;
}

std::optional<PictureHeader> Read(const Bytes& b) {
    return ReadPictureHeader([&](uint64_t offset, void* out, size_t size) {
        if (offset > b.size() || size > b.size() - offset) return false;
        std::copy(b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + size),
                  static_cast<uint8_t*>(out));
        return true;
    });
}

TEST(PictureHeader, DeclaredSizeOfEachFormat) {
    const struct {
        const char* name;
        Bytes bytes;
        PictureHeader want;
    } cases[] = {
        {"BMP, rows bottom-up", Bmp(640, 480), {PictureFormat::Bmp, 640, 480}},
        {"BMP, rows top-down", Bmp(640, -480), {PictureFormat::Bmp, 640, 480}},
        {"BMP, core header", Bmp(300, 200, 12), {PictureFormat::Bmp, 300, 200}},
        {"BMP, version 5 header", Bmp(7, 9, 124), {PictureFormat::Bmp, 7, 9}},
        {"BMP of 70 bytes declaring 30000 x 30000", Bmp(30000, 30000, 56), {PictureFormat::Bmp, 30000, 30000}},
        {"GIF89a", Gif(40, 30), {PictureFormat::Gif, 40, 30}},
        {"GIF87a", Gif(65535, 2, '7'), {PictureFormat::Gif, 65535, 2}},
        {"JPEG baseline", Jpeg(1920, 1080), {PictureFormat::Jpeg, 1920, 1080}},
        {"JPEG progressive", Jpeg(33, 17, 0xC2), {PictureFormat::Jpeg, 33, 17}},
        {"JPEG of the largest size", Jpeg(65535, 65535), {PictureFormat::Jpeg, 65535, 65535}},
        {"PNG", Png(256, 192), {PictureFormat::Png, 256, 192}},
        {"PNG of 2^31-1 a side", Png(0x7FFFFFFF, 1), {PictureFormat::Png, 0x7FFFFFFF, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = Read(c.bytes);
        ASSERT_TRUE(got.has_value());
        EXPECT_EQ(*got, c.want);
    }
}

TEST(PictureHeader, CutOffLyingAndForeignFilesGiveNothing) {
    std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty", {}},
        {"one byte", {'B'}},
        {"text", Bytes{'k', 'e', 'i', 'n', ' ', 'B', 'i', 'l', 'd'}},
        {"BMP of width 0", Bmp(0, 10)},
        {"BMP of height 0", Bmp(10, 0)},
        {"BMP of negative width", Bmp(-5, 10)},
        {"BMP of height INT32_MIN", Bmp(5, INT32_MIN)},
        {"BMP with an info header of 4 bytes", Bmp(5, 5, 4)},
        {"GIF of width 0", Gif(0, 5)},
        {"GIF8xa of another version", Gif(5, 5, '8')},
        {"PNG of height 0", Png(5, 0)},
        {"PNG wider than 2^31-1", Png(0x80000000u, 5)},
        {"JPEG of height 0 (declared later)", Jpeg(100, 0)},
        {"JPEG with a segment length of 0", Bytes{0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x00, 0xFF, 0xC0}},
        {"JPEG whose scan comes before any frame", Bytes{0xFF, 0xD8, 0xFF, 0xDA, 0x00, 0x04, 0x00, 0x00}},
        {"JPEG with garbage where a marker belongs", Bytes{0xFF, 0xD8, 0x12, 0x34}},
        {"JPEG of fill bytes only", Bytes{0xFF, 0xD8, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    // Every proper prefix of a good file of each format is cut off before the size is known or
    // just after it; none reads past its end.
    for (const Bytes& whole : {Bmp(640, 480), Bmp(30, 20, 12), Gif(40, 30), Jpeg(64, 48), Png(64, 48)}) {
        const size_t sizeEnd = whole[0] == 'B' ? (whole[14] == 12 ? 22 : 26)
                               : whole[0] == 'G' ? 10
                               : whole[0] == 0x89 ? 24
                                                  : whole.size() - 2 - 10;  // JPEG: the frame's width
        for (size_t n = 0; n < sizeEnd; ++n) cases.push_back({"prefix of " + std::to_string(n) + " bytes", Bytes(whole.begin(), whole.begin() + static_cast<long>(n))});
    }
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(Read(bytes).has_value());
    }
}

// The limit counts every copy the editor keeps of a picture: four 32-bit images of it stay
// within the editor's 512 MiB. Three 4K monitors side by side still fit; a 16000 x 16000
// picture (a file of under a megabyte when it is one colour) does not.
TEST(PictureHeader, CanvasLimit) {
    EXPECT_EQ(kMaxCanvasPixels, uint64_t{32} << 20);
    EXPECT_LE(kMaxCanvasPixels * kEditorPictureCopies * 4, kEditorPictureBytes);
    EXPECT_GT((kMaxCanvasPixels + 1) * kEditorPictureCopies * 4, kEditorPictureBytes);
    const struct {
        uint64_t width, height;
        bool fits;
    } cases[] = {
        {1, 1, true},          {1920, 1080, true},    {11520, 2160, true},   {3840 * 4, 2160, true},
        {8192, 4096, true},    {32767, 1024, true},   {1, 32767, true},      {8193, 4096, false},
        {16000, 16000, false}, {16384, 16384, false}, {0, 10, false},        {10, 0, false},
        {32768, 1, false},     {1, 32768, false},     {0x7FFFFFFF, 1, false}, {65535, 65535, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        EXPECT_EQ(FitsCanvas(c.width, c.height), c.fits);
    }
}

}  // namespace
}  // namespace velkaro
