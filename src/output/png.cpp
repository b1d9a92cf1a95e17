// cPng, the PNG writer behind every PNG file and every PNG on the clipboard.
//
// Stages, each named after what it produces:
//   filtered rows   BGR(x) raster -> RGB rows (RGBA when the picture has transparency), each
//                   with the filter (None, Sub, Up, Average, Paeth) whose bytes cost the
//                   fewest bits by their own frequencies; a row like the one above is Up at once
//   segments        the filtered data cut into pieces of a fixed size, each compressed on its
//                   own with the 32 KB before it as dictionary (output/deflate.h), so threads
//                   share the work and the file does not depend on how many there are
//   file            signature, IHDR, sRGB, pHYs, IDAT, IEND with their CRCs
#include "output/png.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <numeric>
#include <thread>

#include "output/words.h"
#include "output/worker_pool.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELKARO_PNG_SSE2 1
#endif


namespace velkaro {

namespace png {

namespace {

struct CrcTables {
    std::array<std::array<std::uint32_t, 256>, 8> t{};
    CrcTables() {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[0][n] = c;
        }
        for (std::uint32_t n = 0; n < 256; ++n)
            for (int k = 1; k < 8; ++k) t[k][n] = (t[k - 1][n] >> 8) ^ t[0][t[k - 1][n] & 0xFF];
    }
};

const CrcTables& Crc() {
    static const CrcTables tables;
    return tables;
}

}  // namespace

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc) {
    const auto& t = Crc().t;
    crc = ~crc;
    // Eight bytes at a time (little-endian loads), then the rest one by one.
    while (size >= 8) {
        const std::uint32_t lo = Load32(data) ^ crc, hi = Load32(data + 4);
        crc = t[7][lo & 0xFF] ^ t[6][(lo >> 8) & 0xFF] ^ t[5][(lo >> 16) & 0xFF] ^ t[4][lo >> 24] ^
              t[3][hi & 0xFF] ^ t[2][(hi >> 8) & 0xFF] ^ t[1][(hi >> 16) & 0xFF] ^ t[0][hi >> 24];
        data += 8;
        size -= 8;
    }
    while (size--) crc = t[0][(crc ^ *data++) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

}  // namespace png

namespace {

constexpr std::size_t kSegmentBytes = 512 * 1024;

// --- row filters -------------------------------------------------------------------------------
//
// A filter predicts each byte from the byte one pixel to its left (a), the byte above (b) and
// the byte above that one's left (c), and writes the difference. The rows are read with zero
// bytes in front, the pixel left of the first one, so the first pixel needs no case of its
// own. A row takes the filter whose bytes would cost the fewest bits by their own
// frequencies: unlike the smallest sum of magnitudes, that also rewards rows made of a few
// values that are not small, as the flat colours and anti-aliased edges of screens are.

inline std::uint8_t PaethPredictor(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Byte i of the row under every filter, out[f] the one of filter f.
// `bpp` is the bytes of a pixel, 3 or 4.
inline void FilterByte(const std::uint8_t* cur, const std::uint8_t* up, std::size_t i, std::size_t bpp,
                       std::uint8_t* const* out) {
    const int x = cur[i], a = cur[i - bpp], b = up[i], c = up[i - bpp];
    out[png::kNone][i] = static_cast<std::uint8_t>(x);
    out[png::kSub][i] = static_cast<std::uint8_t>(x - a);
    out[png::kUp][i] = static_cast<std::uint8_t>(x - b);
    out[png::kAverage][i] = static_cast<std::uint8_t>(x - ((a + b) >> 1));
    out[png::kPaeth][i] = static_cast<std::uint8_t>(x - PaethPredictor(a, b, c));
}

#ifdef VELKARO_PNG_SSE2
// Sixteen bytes at a time, the predictions in 8-bit lanes (Paeth's in 16-bit ones, where its
// sums fit).
inline __m128i Load128(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void Store128(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

inline __m128i Average16(__m128i a, __m128i b) {
    // _mm_avg_epu8 rounds up; an odd sum drops that half again.
    return _mm_sub_epi8(_mm_avg_epu8(a, b), _mm_and_si128(_mm_xor_si128(a, b), _mm_set1_epi8(1)));
}

inline __m128i PaethHalf(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i bc = _mm_sub_epi16(b, c), ac = _mm_sub_epi16(a, c);
    const auto abs16 = [&](__m128i v) { return _mm_max_epi16(v, _mm_sub_epi16(zero, v)); };
    const __m128i pa = abs16(bc), pb = abs16(ac), pc = abs16(_mm_add_epi16(bc, ac));
    const __m128i notA = _mm_or_si128(_mm_cmpgt_epi16(pa, pb), _mm_cmpgt_epi16(pa, pc));
    const __m128i notB = _mm_cmpgt_epi16(pb, pc);
    const __m128i bOrC = _mm_or_si128(_mm_and_si128(notB, c), _mm_andnot_si128(notB, b));
    return _mm_or_si128(_mm_and_si128(notA, bOrC), _mm_andnot_si128(notA, a));
}

inline __m128i Paeth16(__m128i a, __m128i b, __m128i c) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = PaethHalf(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(c, zero));
    const __m128i hi = PaethHalf(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(c, zero));
    return _mm_packus_epi16(lo, hi);
}
#endif

// The row under every filter at once: out[f] receives the n bytes of filter f.
void FilterRow(const std::uint8_t* cur, const std::uint8_t* up, std::size_t n, std::size_t bpp,
               std::uint8_t* const* out) {
    std::size_t i = 0;
#ifdef VELKARO_PNG_SSE2
    for (; i + 16 <= n; i += 16) {
        const __m128i x = Load128(cur + i), a = Load128(cur + i - bpp), b = Load128(up + i),
                      c = Load128(up + i - bpp);
        Store128(out[png::kNone] + i, x);
        Store128(out[png::kSub] + i, _mm_sub_epi8(x, a));
        Store128(out[png::kUp] + i, _mm_sub_epi8(x, b));
        Store128(out[png::kAverage] + i, _mm_sub_epi8(x, Average16(a, b)));
        Store128(out[png::kPaeth] + i, _mm_sub_epi8(x, Paeth16(a, b, c)));
    }
#endif
    for (; i < n; ++i) FilterByte(cur, up, i, bpp, out);
}

// Base-2 logarithms in 1/256 bit: the exponent from the bit width, the fraction from a table of
// the eight bits below the leading one.
struct Log2Table {
    std::array<std::uint16_t, 256> fraction{};
    Log2Table() {
        for (int m = 0; m < 256; ++m)
            fraction[m] = static_cast<std::uint16_t>(std::lround(256.0 * std::log2(1.0 + m / 256.0)));
    }
};

inline std::uint64_t Log2Fixed(std::uint64_t v) {
    static const Log2Table table;
    const int exponent = std::bit_width(v) - 1;
    const auto top = static_cast<std::size_t>(exponent >= 8 ? v >> (exponent - 8) : v << (8 - exponent)) & 0xFF;
    return static_cast<std::uint64_t>(exponent) * 256 + table.fraction[top];
}

// The bits a filtered row's bytes would take coded by their own frequencies, in 1/256 bit. The
// frequencies are taken from every other piece of 64 bytes, which judges a row as well at half
// the work.
class RowCost {
public:
    std::uint64_t operator()(const std::uint8_t* bytes, std::size_t n) {
        constexpr std::size_t kPiece = 64;
        std::size_t counted = 0;
        for (std::size_t at = 0; at < n; at += 2 * kPiece) {
            const std::size_t end = std::min(n, at + kPiece);
            std::size_t i = at;
            // Four tables: a run of one value does not wait on its own count's last update.
            for (; i + 4 <= end; i += 4) {
                ++counts_[0][bytes[i]];
                ++counts_[1][bytes[i + 1]];
                ++counts_[2][bytes[i + 2]];
                ++counts_[3][bytes[i + 3]];
            }
            for (; i < end; ++i) ++counts_[0][bytes[i]];
            counted += end - at;
        }
        std::uint64_t sum = 0;  // of count * log2(count), the tables cleared for the next row
        for (std::size_t v = 0; v < 256; ++v) {
            const std::uint64_t c = std::uint64_t{counts_[0][v]} + counts_[1][v] + counts_[2][v] + counts_[3][v];
            if (!c) continue;
            sum += c * Log2Fixed(c);
            counts_[0][v] = counts_[1][v] = counts_[2][v] = counts_[3][v] = 0;
        }
        return counted * Log2Fixed(counted) - sum;
    }

private:
    std::array<std::array<std::uint32_t, 256>, 4> counts_{};
};

// Whether some pixel's alpha byte is below 255.
bool HasTransparentPixel(const cPng::Source& src) {
    const std::ptrdiff_t stride = src.stride ? src.stride : static_cast<std::ptrdiff_t>(src.width) * 4;
    for (long y = 0; y < src.height; ++y) {
        const std::uint8_t* row = src.bits + y * stride;
        for (long x = 0; x < src.width; ++x)
            if (row[4 * x + 3] != 255) return true;
    }
    return false;
}

}  // namespace

cPng::cPng() = default;
cPng::~cPng() = default;

void cPng::FilterRows(const Source& src, long fromRow, long toRow) {
    const std::size_t n = rowBytes_ - 1;
    // Two rows, each with zero bytes in front (the pixel left of the first) and behind, and the
    // current row under each filter.
    constexpr std::size_t kPad = 16;
    std::vector<std::uint8_t> rows(2 * (kPad + n + kPad), 0), trials(5 * n);
    std::uint8_t* cur = rows.data() + kPad;
    std::uint8_t* up = cur + n + 2 * kPad;
    std::uint8_t* const trial[5] = {trials.data(), trials.data() + n, trials.data() + 2 * n, trials.data() + 3 * n,
                                    trials.data() + 4 * n};
    RowCost cost;
    const std::ptrdiff_t stride = src.stride ? src.stride
                                             : (static_cast<std::ptrdiff_t>(src.width) * src.bytesPerPixel + 3) &
                                                   ~std::ptrdiff_t{3};
    const auto toRgb = [&](long y, std::uint8_t* out) {
        const long memoryRow = src.order == RowOrder::TopDown ? y : src.height - 1 - y;
        const std::uint8_t* in = src.bits + memoryRow * stride;
        const int bpp = src.bytesPerPixel;
        long x = 0;
        if (channels_ == 4) {
            // Blue, green, red, alpha words to red, green, blue, alpha.
            for (; x < src.width; ++x, in += 4, out += 4) {
                const std::uint32_t p = Load32(in);
                const std::uint32_t rgba = ((p >> 16) & 0xFF) | (p & 0xFF00FF00u) | ((p & 0xFF) << 16);
                std::memcpy(out, &rgba, 4);
            }
            return;
        }
        // Four pixels at a time through 32-bit words: each read as blue, green, red (and one
        // byte more), turned into red, green, blue, and the four packed into three words. A
        // 3-byte pixel's word reaches into the next pixel, so the last one is left to the loop
        // below.
        for (; x + 4 < src.width || (bpp == 4 && x + 4 <= src.width); x += 4, in += 4 * bpp, out += 12) {
            std::uint32_t rgb[4];
            for (int k = 0; k < 4; ++k) {
                const std::uint32_t p = Load32(in + k * bpp);
                rgb[k] = ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
            }
            const std::uint32_t words[3] = {rgb[0] | rgb[1] << 24, rgb[1] >> 8 | rgb[2] << 16, rgb[2] >> 16 | rgb[3] << 8};
            std::memcpy(out, words, 12);
        }
        for (; x < src.width; ++x, in += bpp, out += 3) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
        }
    };
    if (fromRow > 0) toRgb(fromRow - 1, up);
    for (long y = fromRow; y < toRow; ++y) {
        toRgb(y, cur);
        std::uint8_t* out = filtered_.data() + static_cast<std::size_t>(y) * rowBytes_;
        // A row like the one above is all zeros under Up, which no filter beats.
        if (std::memcmp(cur, up, n) == 0) {
            out[0] = png::kUp;
            std::memset(out + 1, 0, n);
        } else {
            FilterRow(cur, up, n, channels_, trial);
            int best = 0;
            std::uint64_t bestBits = UINT64_MAX;
            for (int f = 0; f < 5; ++f) {
                const std::uint64_t bits = cost(trial[f], n);
                if (bits < bestBits) {
                    bestBits = bits;
                    best = f;
                }
            }
            out[0] = static_cast<std::uint8_t>(best);
            std::memcpy(out + 1, trial[best], n);
        }
        std::swap(cur, up);
    }
}

cPng::Result cPng::Encode(const Source& src, std::vector<std::uint8_t>& out) {
    out.clear();
    if (!src.bits || src.width < 1 || src.height < 1) return Result::Empty;
    if (src.width > png::kMaxDimension || src.height > png::kMaxDimension ||
        (src.bytesPerPixel != 3 && src.bytesPerPixel != 4))
        return Result::TooLarge;
    const std::size_t width = static_cast<std::size_t>(src.width), height = static_cast<std::size_t>(src.height);
    channels_ = src.alpha && src.bytesPerPixel == 4 && HasTransparentPixel(src) ? 4 : 3;
    if (width > (SIZE_MAX - 1) / channels_) return Result::TooLarge;
    rowBytes_ = width * channels_ + 1;
    if (height > memoryLimit_ / rowBytes_) return Result::TooLarge;
    try {
        const std::size_t total = rowBytes_ * height;
        filtered_.resize(total);
        const std::size_t segmentCount = (total + kSegmentBytes - 1) / kSegmentBytes;
        segments_.resize(segmentCount);
        for (std::size_t i = 0; i < segmentCount; ++i) {
            segments_[i].from = i * kSegmentBytes;
            segments_[i].to = std::min(total, (i + 1) * kSegmentBytes);
        }

        int workers = workers_;
        if (workers == 0) workers = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
        const int filterParts = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers),
                                                                       height / 64 + 1));
        // No part may throw: a failed allocation in one of them is remembered and reported
        // after all have ended.
        std::atomic<bool> failed{false};
        RunParallel(filterParts, [&](int part) {
            const auto parts = static_cast<std::size_t>(filterParts);
            const auto from = static_cast<long>(height * static_cast<std::size_t>(part) / parts);
            const auto to = static_cast<long>(height * static_cast<std::size_t>(part + 1) / parts);
            try {
                FilterRows(src, from, to);
            } catch (...) {
                failed = true;
            }
        });
        if (failed) throw std::bad_alloc();

        // Each worker takes the next segment not yet taken.
        const int parts = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers), segmentCount));
        std::atomic<std::size_t> next{0};
        RunParallel(parts, [&](int) {
            for (std::size_t i = next++; i < segmentCount; i = next++) {
                deflate::Segment& s = segments_[i];
                try {
                    deflate::Compress(filtered_.data(), s, i + 1 == segmentCount);
                } catch (...) {
                    failed = true;
                }
            }
        });
        if (failed) throw std::bad_alloc();
        Assemble(src, out);
        return Result::Encoded;
    } catch (...) {
        out.clear();
        out.shrink_to_fit();
        filtered_ = {};
        segments_ = {};
        return Result::TooLarge;
    }
}

void cPng::Assemble(const Source& src, std::vector<std::uint8_t>& out) const {
    std::size_t compressed = 2 + 4;
    for (const deflate::Segment& s : segments_) compressed += s.bytes.size();
    constexpr std::size_t kMaxChunk = std::size_t{1} << 30;
    out.clear();
    out.reserve(8 + 25 + 13 + 21 + compressed + 12 * (compressed / kMaxChunk + 1) + 12);
    const auto put32 = [&](std::uint32_t v) {
        for (int k = 3; k >= 0; --k) out.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
    };
    std::size_t chunkStart = 0;
    const auto begin = [&](const char* type) {
        chunkStart = out.size();
        put32(0);
        out.insert(out.end(), type, type + 4);
    };
    const auto end = [&] {
        const std::size_t length = out.size() - chunkStart - 8;
        for (int k = 0; k < 4; ++k) out[chunkStart + k] = static_cast<std::uint8_t>(length >> (8 * (3 - k)));
        put32(png::Crc32(out.data() + chunkStart + 4, length + 4));
    };
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.insert(out.end(), kSignature, kSignature + 8);
    begin("IHDR");
    put32(static_cast<std::uint32_t>(src.width));
    put32(static_cast<std::uint32_t>(src.height));
    // 8 bits, RGB (2) or RGB with alpha (6), deflate, adaptive filters, no interlace.
    out.insert(out.end(), {8, static_cast<std::uint8_t>(channels_ == 4 ? 6 : 2), 0, 0, 0});
    end();
    begin("sRGB");
    out.push_back(0);  // perceptual
    end();
    if (dpiX_ > 0 && dpiY_ > 0) {
        // Pixels per metre, rounded: 96 dpi is 3780.
        const auto perMetre = [](int dpi) { return static_cast<std::uint32_t>((dpi * 10000.0) / 254.0 + 0.5); };
        begin("pHYs");
        put32(perMetre(dpiX_));
        put32(perMetre(dpiY_));
        out.push_back(1);  // the unit is the metre
        end();
    }
    // The zlib stream, in IDAT chunks of at most kMaxChunk bytes.
    std::uint32_t adler = 1;
    std::size_t inChunk = kMaxChunk;
    const auto append = [&](const std::uint8_t* data, std::size_t size) {
        while (size > 0) {
            if (inChunk == kMaxChunk) {
                if (chunkStart && out.size() > chunkStart + 8) end();
                begin("IDAT");
                inChunk = 0;
            }
            const std::size_t n = std::min(size, kMaxChunk - inChunk);
            out.insert(out.end(), data, data + n);
            inChunk += n;
            data += n;
            size -= n;
        }
    };
    chunkStart = 0;
    static constexpr std::uint8_t kZlibHeader[2] = {0x78, 0x5E};  // deflate, 32 KB window, fast
    append(kZlibHeader, 2);
    for (const deflate::Segment& s : segments_) {
        append(s.bytes.data(), s.bytes.size());
        adler = deflate::Adler32Combine(adler, s.adler, s.to - s.from);
    }
    const std::uint8_t trailer[4] = {static_cast<std::uint8_t>(adler >> 24), static_cast<std::uint8_t>(adler >> 16),
                                     static_cast<std::uint8_t>(adler >> 8), static_cast<std::uint8_t>(adler)};
    append(trailer, 4);
    end();
    begin("IEND");
    end();
}

std::vector<std::uint8_t> cPng::RowFilters() const {
    std::vector<std::uint8_t> filters;
    for (std::size_t at = 0; rowBytes_ && at < filtered_.size(); at += rowBytes_) filters.push_back(filtered_[at]);
    return filters;
}

}  // namespace velkaro
