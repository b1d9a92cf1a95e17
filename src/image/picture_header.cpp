// Header readers of the four picture formats: just enough of each to find the declared size.
#include "image/picture_header.h"

#include <algorithm>
#include <array>

namespace velkaro {

namespace {

uint32_t Le16(const uint8_t* p) { return p[0] | (p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return Le16(p) | (Le16(p + 2) << 16); }
uint32_t Be16(const uint8_t* p) { return (p[0] << 8) | p[1]; }
uint32_t Be32(const uint8_t* p) { return (Be16(p) << 16) | Be16(p + 2); }

std::optional<PictureHeader> Sized(PictureFormat format, uint32_t width, uint32_t height) {
    if (width == 0 || height == 0) return std::nullopt;
    return PictureHeader{format, width, height};
}

// File header (14 bytes), then an info header whose first field is its own size: the old
// 12-byte core header has 16-bit sizes, every later one signed 32-bit sizes, a negative height
// meaning rows stored top-down.
std::optional<PictureHeader> Bmp(const ReadBytesAt& read) {
    uint8_t h[26];
    if (!read(0, h, 18)) return std::nullopt;
    const uint32_t infoSize = Le32(h + 14);
    if (infoSize == 12) {
        if (!read(18, h + 18, 4)) return std::nullopt;
        return Sized(PictureFormat::Bmp, Le16(h + 18), Le16(h + 20));
    }
    if (infoSize < 16 || !read(18, h + 18, 8)) return std::nullopt;
    const auto width = static_cast<int32_t>(Le32(h + 18)), height = static_cast<int32_t>(Le32(h + 22));
    if (width <= 0 || height == INT32_MIN) return std::nullopt;
    return Sized(PictureFormat::Bmp, static_cast<uint32_t>(width),
                 static_cast<uint32_t>(height < 0 ? -height : height));
}

// The logical screen: every frame of the file is drawn into it.
std::optional<PictureHeader> Gif(const ReadBytesAt& read) {
    uint8_t h[10];
    if (!read(0, h, 10)) return std::nullopt;
    return Sized(PictureFormat::Gif, Le16(h + 6), Le16(h + 8));
}

// Segments from the start marker on, each skipped by its length, up to the first frame header.
std::optional<PictureHeader> Jpeg(const ReadBytesAt& read) {
    uint64_t at = 2;
    for (;;) {
        uint8_t m[2];
        if (!read(at, m, 2) || m[0] != 0xFF) return std::nullopt;
        if (m[1] == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        at += 2;
        const uint8_t marker = m[1];
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) continue;  // no length
        if (marker == 0xD8 || marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame before
        uint8_t len[2];
        if (!read(at, len, 2)) return std::nullopt;
        const uint32_t length = Be16(len);
        if (length < 2) return std::nullopt;
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            uint8_t f[5];
            if (length < 7 || !read(at + 2, f, 5)) return std::nullopt;
            // A height of 0 is declared later in the scan (DNL): no size to check before decoding.
            return Sized(PictureFormat::Jpeg, Be16(f + 3), Be16(f + 1));
        }
        at += length;
    }
}

// The signature, then the first chunk, which must be the 13-byte header.
std::optional<PictureHeader> Png(const ReadBytesAt& read) {
    uint8_t h[24];
    if (!read(0, h, 24)) return std::nullopt;
    if (Be32(h + 8) != 13 || h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
    const uint32_t width = Be32(h + 16), height = Be32(h + 20);
    if (width > 0x7FFFFFFFu || height > 0x7FFFFFFFu) return std::nullopt;
    return Sized(PictureFormat::Png, width, height);
}

}  // namespace

std::optional<PictureHeader> ReadPictureHeader(const ReadBytesAt& read) {
    uint8_t sig[8];
    if (!read(0, sig, 2)) return std::nullopt;
    if (sig[0] == 'B' && sig[1] == 'M') return Bmp(read);
    if (sig[0] == 0xFF && sig[1] == 0xD8) return Jpeg(read);
    if (!read(0, sig, 6)) return std::nullopt;
    if (sig[0] == 'G' && sig[1] == 'I' && sig[2] == 'F' && sig[3] == '8' && (sig[4] == '7' || sig[4] == '9') &&
        sig[5] == 'a')
        return Gif(read);
    static constexpr std::array<uint8_t, 8> kPng = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (read(0, sig, 8) && std::equal(kPng.begin(), kPng.end(), sig)) return Png(read);
    return std::nullopt;
}

bool FitsCanvas(uint64_t width, uint64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxCanvasSide && height <= kMaxCanvasSide &&
           width * height <= kMaxCanvasPixels;
}

}  // namespace velkaro
