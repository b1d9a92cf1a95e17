// The PNG writer against readers nobody here wrote: libpng decodes every file of a table of
// pictures to exactly the source pixels, zlib checks the chunks' CRCs and inflates the stream,
// and the file stays the same whatever number of threads made it.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "output/jpeg_test_images.h"
#include "output/png.h"

namespace velkaro {
namespace {

using testimages::Image;

struct Chunk {
    std::string type;
    std::vector<std::uint8_t> data;
};

std::uint32_t Be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// The chunks of a file, each checked against its CRC as zlib computes it.
std::vector<Chunk> Chunks(const std::vector<std::uint8_t>& file) {
    static const std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<Chunk> chunks;
    EXPECT_GE(file.size(), 8u);
    if (file.size() < 8 || std::memcmp(file.data(), kSignature, 8) != 0) {
        ADD_FAILURE() << "no PNG signature";
        return chunks;
    }
    std::size_t at = 8;
    while (at + 12 <= file.size()) {
        const std::uint32_t length = Be32(&file[at]);
        if (at + 12 + length > file.size()) break;
        Chunk c{std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                          file.begin() + static_cast<std::ptrdiff_t>(at + 8 + length))};
        const auto crc = static_cast<std::uint32_t>(crc32(0, &file[at + 4], length + 4));
        EXPECT_EQ(Be32(&file[at + 8 + length]), crc) << "CRC of " << c.type;
        chunks.push_back(std::move(c));
        at += 12 + length;
    }
    EXPECT_EQ(at, file.size()) << "bytes after the last whole chunk";
    return chunks;
}

// The picture as libpng reads it, top-down R, G, B.
bool DecodeWithLibpng(const std::vector<std::uint8_t>& file, long& width, long& height, std::vector<std::uint8_t>& rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGB;
    rgb.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return false;
    width = image.width;
    height = image.height;
    return true;
}

// The zlib stream of the IDAT chunks inflated by zlib (which also checks its Adler-32).
std::vector<std::uint8_t> Inflate(const std::vector<Chunk>& chunks, std::size_t expected) {
    std::vector<std::uint8_t> stream;
    for (const Chunk& c : chunks)
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
    std::vector<std::uint8_t> out(expected + 1);
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(uncompress(out.data(), &size, stream.data(), static_cast<uLong>(stream.size())), Z_OK);
    out.resize(size);
    return out;
}

// The picture as a 32-bit top-down raster (B, G, R, unused), as a screen copy holds it.
std::vector<std::uint8_t> ToBgra(const Image& img) {
    std::vector<std::uint8_t> out(static_cast<std::size_t>(img.width) * img.height * 4, 0x77);
    for (std::size_t i = 0; i < static_cast<std::size_t>(img.width) * img.height; ++i) {
        out[i * 4] = img.rgb[i * 3 + 2];
        out[i * 4 + 1] = img.rgb[i * 3 + 1];
        out[i * 4 + 2] = img.rgb[i * 3];
    }
    return out;
}

std::uint8_t Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Rows each made for one filter to turn into (nearly) nothing: row 1 a ramp under noise (Sub),
// row 3 the mean of left and up under noise (Average), row 5 the Paeth prediction (Paeth), row 6
// a copy of row 5 (Up), row 7 zeros (None).
Image FilterRows(long w) {
    Image img = testimages::Noise(w, 8, 3);
    img.name = "filters";
    const std::size_t n = static_cast<std::size_t>(w) * 3;
    auto row = [&](int y) { return img.rgb.data() + n * static_cast<std::size_t>(y); };
    for (std::size_t i = 0; i < n; ++i) row(1)[i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 0; i < n; ++i) row(3)[i] = static_cast<std::uint8_t>(((i >= 3 ? row(3)[i - 3] : 0) + row(2)[i]) >> 1);
    // Paeth's prediction copies the row above unless the row starts apart from it: row 4 is made
    // of flat runs, row 5 starts 40 above it and then follows the prediction, which keeps to the
    // left over runs and jumps to the row above at large steps.
    testimages::Lcg rng(11);
    for (std::size_t x = 0, run = 0, value = 60; x < static_cast<std::size_t>(w); ++x, --run) {
        if (run == 0) {
            run = x == 0 ? 12 : 4 + static_cast<std::size_t>(rng.below(9));
            if (x > 0) value = static_cast<std::size_t>(rng.below(256));
        }
        for (std::size_t k = 0; k < 3; ++k) row(4)[x * 3 + k] = static_cast<std::uint8_t>(value);
    }
    for (std::size_t i = 0; i < n; ++i)
        row(5)[i] = i < 3 ? static_cast<std::uint8_t>(row(4)[i] + 40) : Paeth(row(5)[i - 3], row(4)[i], row(4)[i - 3]);
    std::memcpy(row(6), row(5), n);
    std::memset(row(7), 0, n);
    return img;
}

// What screens are made of, in the sizes where the encoder's fast paths meet their edges: runs
// of a few colours that cross rows, blocks of 16384 tokens and segments of 512 KB, bands of
// rows each like the one above, and rows that differ from the one above in a single byte.
Image RunsAndRepeats(long w, long h, std::uint32_t seed) {
    Image img = testimages::Blank("runs and repeats", w, h);
    testimages::Lcg rng(seed);
    const std::uint8_t palette[5][3] = {{255, 255, 255}, {30, 30, 30}, {0, 120, 215}, {240, 240, 240}, {200, 60, 50}};
    std::size_t run = 0;
    int colour = 0;
    for (long y = 0; y < h; ++y) {
        if (y > 0 && rng.below(3) == 0) {  // a band of rows like the one above
            std::memcpy(img.at(0, y), img.at(0, y - 1), static_cast<std::size_t>(w) * 3);
            if (rng.below(4) == 0) img.at(rng.below(static_cast<int>(w)), y)[rng.below(3)] ^= 1;
            continue;
        }
        for (long x = 0; x < w; ++x, --run) {
            if (run == 0) {
                run = 1 + static_cast<std::size_t>(rng.below(rng.below(8) == 0 ? 6000 : 40));
                colour = rng.below(5);
            }
            img.set(x, y, palette[colour][0], palette[colour][1], palette[colour][2]);
        }
    }
    return img;
}

std::vector<Image> Pictures() {
    std::vector<Image> pictures;
    pictures.push_back(testimages::Flat(1, 1, 200, 30, 90));
    pictures.back().name = "1x1";
    pictures.push_back(testimages::Mixed("3x5", 3, 5, 1));
    pictures.push_back(testimages::Mixed("17x9", 17, 9, 2));
    pictures.push_back(testimages::Mixed("101x33", 101, 33, 3));
    // Widths around the four pixels converted at a time, and a single column.
    pictures.push_back(testimages::Mixed("4x3", 4, 3, 4));
    pictures.push_back(testimages::Mixed("5x4", 5, 4, 5));
    pictures.push_back(testimages::Mixed("1x300", 1, 300, 6));
    pictures.push_back(RunsAndRepeats(999, 3, 7));
    pictures.push_back(RunsAndRepeats(1277, 811, 8));
    pictures.back().name = "runs and repeats, several segments";
    pictures.push_back(FilterRows(61));
    pictures.push_back(testimages::Flat(640, 480, 12, 99, 240));
    pictures.push_back(testimages::Flat(1000, 1000, 255, 255, 255));
    pictures.back().name = "flat, several segments";
    pictures.push_back(testimages::Noise(257, 129));
    pictures.push_back(testimages::TextEdges(333, 200));
    pictures.push_back(testimages::Screenshot(3840, 2160));
    pictures.back().name = "desktop 4K";
    return pictures;
}

TEST(PngEncoder, EveryPictureDecodesToItsPixelsWithValidChunks) {
    for (const Image& img : Pictures()) {
        SCOPED_TRACE(img.name);
        const auto dib = testimages::ToDib(img);
        const auto bgra = ToBgra(img);
        cPng encoder;
        encoder.SetDpi(96, 120);
        std::vector<std::uint8_t> fromDib, fromBgra;
        ASSERT_EQ(encoder.Encode({dib.data(), img.width, img.height, 3, cPng::RowOrder::BottomUp, 0}, fromDib),
                  cPng::Result::Encoded);
        const std::vector<std::uint8_t> filters = encoder.RowFilters();
        ASSERT_EQ(encoder.Encode({bgra.data(), img.width, img.height, 4, cPng::RowOrder::TopDown, 0}, fromBgra),
                  cPng::Result::Encoded);
        EXPECT_EQ(fromDib, fromBgra) << "the same pixels in either layout make the same file";

        long w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(DecodeWithLibpng(fromDib, w, h, rgb));
        EXPECT_EQ(w, img.width);
        EXPECT_EQ(h, img.height);
        EXPECT_TRUE(rgb == img.rgb) << "decoded pixels differ";

        const std::vector<Chunk> chunks = Chunks(fromDib);
        ASSERT_GE(chunks.size(), 5u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        ASSERT_EQ(chunks[0].data.size(), 13u);
        EXPECT_EQ(Be32(&chunks[0].data[0]), static_cast<std::uint32_t>(img.width));
        EXPECT_EQ(Be32(&chunks[0].data[4]), static_cast<std::uint32_t>(img.height));
        EXPECT_EQ(std::vector<std::uint8_t>(chunks[0].data.begin() + 8, chunks[0].data.end()),
                  (std::vector<std::uint8_t>{8, 2, 0, 0, 0}));
        EXPECT_EQ(chunks[1].type, "sRGB");
        EXPECT_EQ(chunks[1].data, std::vector<std::uint8_t>{0});
        EXPECT_EQ(chunks[2].type, "pHYs");
        ASSERT_EQ(chunks[2].data.size(), 9u);
        EXPECT_EQ(Be32(&chunks[2].data[0]), 3780u);  // 96 dpi in pixels per metre
        EXPECT_EQ(Be32(&chunks[2].data[4]), 4724u);  // 120 dpi
        EXPECT_EQ(chunks[2].data[8], 1);
        for (std::size_t i = 3; i + 1 < chunks.size(); ++i) EXPECT_EQ(chunks[i].type, "IDAT");
        EXPECT_EQ(chunks.back().type, "IEND");
        EXPECT_TRUE(chunks.back().data.empty());

        // The stream holds each row behind its filter byte, the bytes the encoder reports.
        const std::size_t rowBytes = static_cast<std::size_t>(img.width) * 3 + 1;
        const std::vector<std::uint8_t> raw = Inflate(chunks, rowBytes * img.height);
        ASSERT_EQ(raw.size(), rowBytes * img.height);
        ASSERT_EQ(filters.size(), static_cast<std::size_t>(img.height));
        for (long y = 0; y < img.height; ++y) {
            EXPECT_EQ(raw[rowBytes * y], filters[y]) << "row " << y;
            EXPECT_LE(filters[y], 4) << "row " << y;
        }
        if (img.name == "filters") {
            EXPECT_EQ(filters[1], png::kSub);
            EXPECT_EQ(filters[3], png::kAverage);
            EXPECT_EQ(filters[5], png::kPaeth);
            EXPECT_EQ(filters[6], png::kUp);
            EXPECT_EQ(filters[7], png::kNone);
        }
        // Flat colour and noise stay close to their bounds: tiny, and hardly above the raw size.
        if (img.name.starts_with("flat")) {
            EXPECT_LT(fromDib.size(), rowBytes * img.height / 200);
        }
        if (img.name == "noise") {
            EXPECT_LT(fromDib.size(), rowBytes * img.height + rowBytes * img.height / 100 + 200);
        }
    }
}

TEST(PngEncoder, FileDoesNotDependOnTheNumberOfThreads) {
    // Each with several segments and several rows per thread.
    std::vector<Image> pictures;
    pictures.push_back(testimages::Screenshot(1280, 1500));
    pictures.push_back(RunsAndRepeats(1500, 700, 9));
    pictures.push_back(testimages::Blank("photo", 900, 700));
    testimages::Photo(pictures.back(), 0, 0, 900, 700, 3);
    for (const Image& img : pictures) {
        SCOPED_TRACE(img.name);
        const auto dib = testimages::ToDib(img);
        std::vector<std::uint8_t> first;
        for (const int workers : {1, 2, 3, 0}) {
            SCOPED_TRACE(workers);
            cPng encoder;
            encoder.SetWorkers(workers);
            std::vector<std::uint8_t> file;
            ASSERT_EQ(encoder.Encode({dib.data(), img.width, img.height, 3, cPng::RowOrder::BottomUp, 0}, file),
                      cPng::Result::Encoded);
            if (first.empty()) first = file;
            EXPECT_TRUE(file == first);
        }
        long w = 0, h = 0;
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(DecodeWithLibpng(first, w, h, rgb));
        EXPECT_TRUE(rgb == img.rgb);
    }
}

// The picture as libpng reads it with alpha, top-down R, G, B, A.
bool DecodeRgbaWithLibpng(const std::vector<std::uint8_t>& file, long& width, long& height,
                          std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) return false;
    width = image.width;
    height = image.height;
    return true;
}

// A captured window with its shape and shadow, as straight B, G, R, A: transparent outside an
// ellipse, the hard shadow at alpha 128 two rows below it, the picture opaque inside.
std::vector<std::uint8_t> ShapedCapture(const Image& img) {
    std::vector<std::uint8_t> bgra = ToBgra(img);
    const auto inside = [&](long x, long y) {
        const double dx = (x + 0.5 - img.width / 2.0) / (img.width / 2.0), dy = (y + 0.5 - img.height / 2.0) / (img.height / 2.0);
        return dx * dx + dy * dy <= 1.0;
    };
    for (long y = 0; y < img.height; ++y)
        for (long x = 0; x < img.width; ++x) {
            std::uint8_t* p = &bgra[(static_cast<std::size_t>(y) * img.width + x) * 4];
            if (inside(x, y)) p[3] = 255;
            else if (y >= 2 && inside(x, y - 2)) p[0] = p[1] = p[2] = 0, p[3] = 128;
            else p[0] = p[1] = p[2] = p[3] = 0;
        }
    return bgra;
}

// A picture with transparency is RGB with alpha (colour type 6) that libpng reads back to
// exactly its pixels, whatever the threads; told that it has alpha but opaque everywhere, it is
// the RGB file of the same pixels byte for byte; and without `alpha` the fourth byte is never
// read.
TEST(PngEncoder, TransparencyIsWrittenAsRgbaOnlyWhenSomePixelIsNotOpaque) {
    std::vector<Image> pictures;
    pictures.push_back(testimages::Screenshot(301, 203));
    pictures.push_back(testimages::Noise(37, 29));
    pictures.push_back(testimages::Screenshot(1280, 1500));  // several segments and filter parts
    for (const Image& img : pictures) {
        SCOPED_TRACE(img.name + " " + std::to_string(img.width));
        const std::vector<std::uint8_t> shaped = ShapedCapture(img);
        std::vector<std::uint8_t> first;
        for (const int workers : {1, 3}) {
            cPng encoder;
            encoder.SetWorkers(workers);
            std::vector<std::uint8_t> file;
            ASSERT_EQ(encoder.Encode({shaped.data(), img.width, img.height, 4, cPng::RowOrder::TopDown, 0, true}, file),
                      cPng::Result::Encoded);
            if (first.empty()) first = file;
            EXPECT_TRUE(file == first);
        }
        const std::vector<Chunk> chunks = Chunks(first);
        ASSERT_FALSE(chunks.empty());
        EXPECT_EQ(chunks[0].data[9], 6);  // colour type: RGB with alpha
        const std::size_t rowBytes = static_cast<std::size_t>(img.width) * 4 + 1;
        EXPECT_EQ(Inflate(chunks, rowBytes * img.height).size(), rowBytes * img.height);

        long w = 0, h = 0;
        std::vector<std::uint8_t> rgba;
        ASSERT_TRUE(DecodeRgbaWithLibpng(first, w, h, rgba));
        ASSERT_EQ(w, img.width);
        ASSERT_EQ(h, img.height);
        std::size_t wrong = 0;
        for (std::size_t i = 0; i < shaped.size(); i += 4)
            wrong += rgba[i] != shaped[i + 2] || rgba[i + 1] != shaped[i + 1] || rgba[i + 2] != shaped[i] ||
                     rgba[i + 3] != shaped[i + 3];
        EXPECT_EQ(wrong, 0u);

        // The same rows bottom-up, with a stride of their own.
        std::vector<std::uint8_t> bottomUp(shaped.size() + static_cast<std::size_t>(img.height) * 8, 0);
        const std::size_t stride = static_cast<std::size_t>(img.width) * 4 + 8;
        for (long y = 0; y < img.height; ++y)
            std::memcpy(&bottomUp[static_cast<std::size_t>(img.height - 1 - y) * stride],
                        &shaped[static_cast<std::size_t>(y) * img.width * 4], static_cast<std::size_t>(img.width) * 4);
        cPng encoder;
        std::vector<std::uint8_t> fromBottomUp;
        ASSERT_EQ(encoder.Encode({bottomUp.data(), img.width, img.height, 4, cPng::RowOrder::BottomUp,
                                  static_cast<std::ptrdiff_t>(stride), true},
                                 fromBottomUp),
                  cPng::Result::Encoded);
        EXPECT_TRUE(fromBottomUp == first);

        // Opaque everywhere: RGB, the same file as without alpha.
        std::vector<std::uint8_t> opaque = ToBgra(img);
        for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
        std::vector<std::uint8_t> withAlpha, without;
        ASSERT_EQ(encoder.Encode({opaque.data(), img.width, img.height, 4, cPng::RowOrder::TopDown, 0, true}, withAlpha),
                  cPng::Result::Encoded);
        ASSERT_EQ(encoder.Encode({opaque.data(), img.width, img.height, 4, cPng::RowOrder::TopDown, 0}, without),
                  cPng::Result::Encoded);
        EXPECT_TRUE(withAlpha == without);
        EXPECT_EQ(Chunks(withAlpha)[0].data[9], 2);
        // Without `alpha`, the transparent picture's fourth bytes are not read: its RGB file.
        std::vector<std::uint8_t> ignored;
        ASSERT_EQ(encoder.Encode({shaped.data(), img.width, img.height, 4, cPng::RowOrder::TopDown, 0}, ignored),
                  cPng::Result::Encoded);
        EXPECT_EQ(Chunks(ignored)[0].data[9], 2);
        std::vector<std::uint8_t> rgb;
        ASSERT_TRUE(DecodeWithLibpng(ignored, w, h, rgb));
        wrong = 0;
        for (std::size_t i = 0, j = 0; i < shaped.size(); i += 4, j += 3)
            wrong += rgb[j] != shaped[i + 2] || rgb[j + 1] != shaped[i + 1] || rgb[j + 2] != shaped[i];
        EXPECT_EQ(wrong, 0u);
    }
}

TEST(PngEncoder, WithoutDpiThereIsNoPhysChunk) {
    const Image img = testimages::Gradients(20, 10);
    const auto dib = testimages::ToDib(img);
    cPng encoder;
    std::vector<std::uint8_t> file;
    ASSERT_EQ(encoder.Encode({dib.data(), img.width, img.height, 3, cPng::RowOrder::BottomUp, 0}, file),
              cPng::Result::Encoded);
    for (const Chunk& c : Chunks(file)) EXPECT_NE(c.type, "pHYs");
}

// Pictures that cannot be written: nothing in the output buffer, and no attempt to allocate
// what cannot fit.
TEST(PngEncoder, RefusesEmptyAndOversizedPictures) {
    const std::uint8_t pixel[4] = {1, 2, 3, 4};
    std::vector<std::uint8_t> out = {9, 9, 9};
    cPng encoder;
    struct Case {
        const char* name;
        cPng::Source source;
        std::size_t memoryLimit;
        cPng::Result expected;
    };
    const Case cases[] = {
        {"no pixels", {nullptr, 10, 10, 4, cPng::RowOrder::TopDown, 0}, cPng::kDefaultMemoryLimit, cPng::Result::Empty},
        {"zero width", {pixel, 0, 10, 4, cPng::RowOrder::TopDown, 0}, cPng::kDefaultMemoryLimit, cPng::Result::Empty},
        {"zero height", {pixel, 1, 0, 4, cPng::RowOrder::TopDown, 0}, cPng::kDefaultMemoryLimit, cPng::Result::Empty},
        {"beyond PNG's width", {pixel, png::kMaxDimension + 1L, 1, 4, cPng::RowOrder::TopDown, 0},
         cPng::kDefaultMemoryLimit, cPng::Result::TooLarge},
        {"beyond PNG's height", {pixel, 1, png::kMaxDimension + 1L, 4, cPng::RowOrder::TopDown, 0},
         cPng::kDefaultMemoryLimit, cPng::Result::TooLarge},
        {"largest PNG, more than memory", {pixel, png::kMaxDimension, png::kMaxDimension, 4, cPng::RowOrder::TopDown, 0},
         cPng::kDefaultMemoryLimit, cPng::Result::TooLarge},
        {"over the memory limit", {pixel, 100, 100, 4, cPng::RowOrder::TopDown, 0}, 100 * 301 - 1,
         cPng::Result::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        encoder.SetMemoryLimit(c.memoryLimit);
        EXPECT_EQ(encoder.Encode(c.source, out), c.expected);
        EXPECT_TRUE(out.empty());
        out = {9, 9, 9};
    }
    // Exactly at the limit it is written.
    const Image img = testimages::Noise(100, 100);
    const auto bgra = ToBgra(img);
    encoder.SetMemoryLimit(100 * 301);
    EXPECT_EQ(encoder.Encode({bgra.data(), 100, 100, 4, cPng::RowOrder::TopDown, 0}, out), cPng::Result::Encoded);
}

TEST(PngChecksums, AgreeWithZlib) {
    testimages::Lcg rng(5);
    std::vector<std::uint8_t> data(200000);
    for (auto& v : data) v = static_cast<std::uint8_t>(rng.next());
    for (const std::size_t size : {0u, 1u, 7u, 8u, 9u, 5552u, 5553u, 65536u, 200000u}) {
        SCOPED_TRACE(size);
        EXPECT_EQ(png::Crc32(data.data(), size), crc32(0, data.data(), static_cast<uInt>(size)));
        EXPECT_EQ(deflate::Adler32(data.data(), size), adler32(1, data.data(), static_cast<uInt>(size)));
        // Pieces joined: the checksum of the whole.
        const std::size_t cut = size / 3;
        const std::uint32_t first = deflate::Adler32(data.data(), cut);
        const std::uint32_t second = deflate::Adler32(data.data() + cut, size - cut);
        EXPECT_EQ(deflate::Adler32Combine(first, second, size - cut), adler32(1, data.data(), static_cast<uInt>(size)));
        EXPECT_EQ(png::Crc32(data.data() + cut, size - cut, png::Crc32(data.data(), cut)),
                  crc32(0, data.data(), static_cast<uInt>(size)));
    }
    // All bytes 0xFF, the largest sums Adler-32 must reduce.
    const std::vector<std::uint8_t> ones(100000, 0xFF);
    EXPECT_EQ(deflate::Adler32(ones.data(), ones.size()), adler32(1, ones.data(), static_cast<uInt>(ones.size())));
}

// The compressor alone: segments cut anywhere, each compressed with the window before it as
// dictionary, join into one raw DEFLATE stream that zlib inflates to the input.
TEST(Deflate, SegmentsJoinIntoOneStreamZlibInflates) {
    testimages::Lcg rng(11);
    std::vector<std::uint8_t> data(300000);
    for (std::size_t i = 0; i < data.size(); ++i)  // noise, long repeats and runs by turns
        data[i] = i % 90000 < 30000 ? static_cast<std::uint8_t>(rng.next())
                  : i % 90000 < 60000 ? data[i - 1000]
                                      : static_cast<std::uint8_t>(i / 5000);
    for (const std::vector<std::size_t>& cuts : std::vector<std::vector<std::size_t>>{
             {0, 300000}, {0, 1, 40000, 70000, 300000}, {0, 100000, 200000, 299999, 300000}}) {
        std::vector<std::uint8_t> stream;
        for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
            deflate::Segment s;
            s.from = cuts[k];
            s.to = cuts[k + 1];
            deflate::Compress(data.data(), s, k + 2 == cuts.size());
            EXPECT_EQ(s.adler, adler32(1, data.data() + s.from, static_cast<uInt>(s.to - s.from)));
            stream.insert(stream.end(), s.bytes.begin(), s.bytes.end());
        }
        std::vector<std::uint8_t> out(data.size() + 1);
        z_stream z{};
        ASSERT_EQ(inflateInit2(&z, -15), Z_OK);
        z.next_in = stream.data();
        z.avail_in = static_cast<uInt>(stream.size());
        z.next_out = out.data();
        z.avail_out = static_cast<uInt>(out.size());
        EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
        out.resize(z.total_out);
        inflateEnd(&z);
        EXPECT_TRUE(out == data) << "segments: " << cuts.size() - 1;
        EXPECT_LT(stream.size(), data.size() / 2);
    }
}

}  // namespace
}  // namespace velkaro
