// cJpeg, the baseline JPEG writer behind every JPEG file the program saves.
//
// Stages, each named after what it produces:
//   quantisation tables   quality -> scaled T.81 Annex K tables -> DCT output multipliers
//   sampling              BGR raster -> Y, Cb, Cr rows -> AAN float DCT -> quantised blocks
//   tokens                scan plan walked once: Huffman symbols with their extra bits are
//                         stored and counted in the same pass
//   Huffman tables        optimal for those counts (jpeg_huffman.cpp)
//   file                  headers, then the stored tokens as bits, built in memory and
//                         written with one write
// The float arithmetic is done in exactly the order written here (the build forbids
// contraction), so every compiler and vector width gives the same coefficients.
#include "output/jpeg.h"
#include "output/links.h"
#include "output/worker_pool.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <string>
#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELKARO_JPEG_SSE2 1
#endif

namespace velkaro {

namespace {

// The maker's web address, part of the credit comment in every file.

// ITU-T T.81 Annex K, Table K.1 (luminance) and Table K.2 (chrominance), natural order.
constexpr std::uint8_t kBaseTables[2][64] = {
    {16, 11, 10, 16, 24,  40,  51,  61,
     12, 12, 14, 19, 26,  58,  60,  55,
     14, 13, 16, 24, 40,  57,  69,  56,
     14, 17, 22, 29, 51,  87,  80,  62,
     18, 22, 37, 56, 68,  109, 103, 77,
     24, 35, 55, 64, 81,  104, 113, 92,
     49, 64, 78, 87, 103, 121, 120, 101,
     72, 92, 95, 98, 112, 100, 103, 99},
    {17, 18, 24, 47, 99, 99, 99, 99,
     18, 21, 26, 66, 99, 99, 99, 99,
     24, 26, 56, 99, 99, 99, 99, 99,
     47, 66, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99,
     99, 99, 99, 99, 99, 99, 99, 99},
};

// Colour weights on red, green, blue; luminance is shifted by -128 afterwards. The chroma
// level shift cancels the usual +128 offset, so Cb and Cr carry no constant.
constexpr float kWeights[3][3] = {
    {0.299f, 0.587f, 0.114f},
    {-0.16874f, -0.33126f, 0.5f},
    {0.5f, -0.41869f, -0.08131f},
};

constexpr int kDcSlot[2] = {0, 2};  // token slot of the DC table: component 0, the others
constexpr int kAcSlot[2] = {1, 3};

// Zig-zag sequence of T.81 Figure A.6, walked along the anti-diagonals: on even diagonals
// upwards (row falling), on odd ones downwards.
std::array<std::uint8_t, 64> MakeZigZag() {
    std::array<std::uint8_t, 64> zz{};
    int index = 0;
    for (int d = 0; d < 15; ++d) {
        const int lo = std::max(0, d - 7), hi = std::min(d, 7);
        for (int k = lo; k <= hi; ++k) {
            const int row = (d % 2 == 0) ? d - k : k;
            zz[row * 8 + (d - row)] = static_cast<std::uint8_t>(index++);
        }
    }
    return zz;
}

// AAN scale factors: s[0] = 1/(2 sqrt 2), s[k] = 1/(4 cos(k pi / 16)).
std::array<double, 8> ScaleFactors() {
    std::array<double, 8> s{};
    const double pi = std::acos(-1.0);
    s[0] = 1.0 / (2.0 * std::sqrt(2.0));
    for (int k = 1; k < 8; ++k) s[k] = 1.0 / (2.0 * std::sqrt(2.0) * std::sqrt(2.0) * std::cos(k * pi / 16.0));
    return s;
}

// One 1-D AAN pass down each of the 8 columns of d[row * 8 + column]; the loop over the
// columns is what the compiler turns into vector code.
inline void AanColumns(float* d) {
    for (int c = 0; c < 8; ++c) {
        const float tmp0 = d[0 * 8 + c] + d[7 * 8 + c];
        const float tmp7 = d[0 * 8 + c] - d[7 * 8 + c];
        const float tmp1 = d[1 * 8 + c] + d[6 * 8 + c];
        const float tmp6 = d[1 * 8 + c] - d[6 * 8 + c];
        const float tmp2 = d[2 * 8 + c] + d[5 * 8 + c];
        const float tmp5 = d[2 * 8 + c] - d[5 * 8 + c];
        const float tmp3 = d[3 * 8 + c] + d[4 * 8 + c];
        const float tmp4 = d[3 * 8 + c] - d[4 * 8 + c];

        // Even part.
        const float tmp10 = tmp0 + tmp3;
        const float tmp13 = tmp0 - tmp3;
        const float tmp11 = tmp1 + tmp2;
        const float tmp12 = tmp1 - tmp2;
        d[0 * 8 + c] = tmp10 + tmp11;
        d[4 * 8 + c] = tmp10 - tmp11;
        const float z1 = (tmp12 + tmp13) * 0.707106781f;
        d[2 * 8 + c] = tmp13 + z1;
        d[6 * 8 + c] = tmp13 - z1;

        // Odd part.
        const float o10 = tmp4 + tmp5;
        const float o11 = tmp5 + tmp6;
        const float o12 = tmp6 + tmp7;
        const float z5 = (o10 - o12) * 0.382683433f;
        const float z2 = 0.541196100f * o10 + z5;
        const float z4 = 1.306562965f * o12 + z5;
        const float z3 = o11 * 0.707106781f;
        const float z11 = tmp7 + z3;
        const float z13 = tmp7 - z3;
        d[5 * 8 + c] = z13 + z2;
        d[3 * 8 + c] = z13 - z2;
        d[1 * 8 + c] = z11 + z4;
        d[7 * 8 + c] = z11 - z4;
    }
}

inline void Transpose8x8(float* d) {
#ifdef VELKARO_JPEG_SSE2
    // Four 4x4 transposes; the off-diagonal quarters swap places.
    __m128 r[8][2];
    for (int i = 0; i < 8; ++i) {
        r[i][0] = _mm_loadu_ps(d + i * 8);
        r[i][1] = _mm_loadu_ps(d + i * 8 + 4);
    }
    for (int bi = 0; bi < 2; ++bi) {
        for (int bj = 0; bj < 2; ++bj) {
            __m128 a = r[bi * 4 + 0][bj], b = r[bi * 4 + 1][bj], c = r[bi * 4 + 2][bj], e = r[bi * 4 + 3][bj];
            _MM_TRANSPOSE4_PS(a, b, c, e);
            _mm_storeu_ps(d + (bj * 4 + 0) * 8 + bi * 4, a);
            _mm_storeu_ps(d + (bj * 4 + 1) * 8 + bi * 4, b);
            _mm_storeu_ps(d + (bj * 4 + 2) * 8 + bi * 4, c);
            _mm_storeu_ps(d + (bj * 4 + 3) * 8 + bi * 4, e);
        }
    }
#else
    for (int i = 0; i < 8; ++i) {
        for (int j = i + 1; j < 8; ++j) std::swap(d[i * 8 + j], d[j * 8 + i]);
    }
#endif
}

// Nearest integer, halves to even (the default rounding of float addition), for |x| < 2^22.
inline float RoundEven(float x) {
    constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23
    return (x + kMagic) - kMagic;
}

// Windows-1252 code of a character; '?' when it has none.
std::uint8_t AnsiByte(wchar_t ch) {
    static constexpr char16_t k80[32] = {
        0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013,
        0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
    const auto code = static_cast<std::uint32_t>(ch);
    if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<std::uint8_t>(code);
    for (int i = 0; i < 32; ++i) {
        if (k80[i] != 0 && k80[i] == code) return static_cast<std::uint8_t>(0x80 + i);
    }
    return '?';
}

// Bits into bytes, most significant first, with a 0x00 after every 0xFF. A write past the end
// of the buffer is dropped and remembered, so the inner loop carries no error path.
class BitWriter {
public:
    BitWriter(std::uint8_t* p, std::uint8_t* end) : p_(p), end_(end) {}

    // `bits` < 2^n, n <= 32.
    void Put(std::uint32_t bits, int n) {
        acc_ = (acc_ << n) | bits;
        count_ += n;
        if (count_ >= 32) Flush32();
    }

    // Completes the last byte with 1-bits and writes what is pending.
    void Finish() {
        const int fill = (8 - count_ % 8) % 8;
        if (fill) Put((1u << fill) - 1, fill);
        while (count_ >= 8) {
            count_ -= 8;
            Byte(static_cast<std::uint8_t>(acc_ >> count_));
        }
    }

    bool ok() const { return ok_; }
    std::uint8_t* position() const { return p_; }

private:
    void Flush32() {
        count_ -= 32;
        const auto w = static_cast<std::uint32_t>(acc_ >> count_);
        if (end_ - p_ < 8) {
            ok_ = false;
            return;
        }
        // Any byte 0xFF? (The test for a zero byte, applied to ~w.)
        if (((~w - 0x01010101u) & w & 0x80808080u) == 0) {
            p_[0] = static_cast<std::uint8_t>(w >> 24);
            p_[1] = static_cast<std::uint8_t>(w >> 16);
            p_[2] = static_cast<std::uint8_t>(w >> 8);
            p_[3] = static_cast<std::uint8_t>(w);
            p_ += 4;
        } else {
            for (int shift = 24; shift >= 0; shift -= 8) {
                const auto b = static_cast<std::uint8_t>(w >> shift);
                *p_++ = b;
                if (b == 0xFF) *p_++ = 0;
            }
        }
    }
    void Byte(std::uint8_t b) {
        if (end_ - p_ < 2) {
            ok_ = false;
            return;
        }
        *p_++ = b;
        if (b == 0xFF) *p_++ = 0;
    }

    std::uint8_t* p_;
    std::uint8_t* end_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
    bool ok_ = true;
};

// Bit mask of the non-zero coefficients of a block.
inline std::uint64_t NonZeroMask(const std::int16_t* c) {
#ifdef VELKARO_JPEG_SSE2
    const __m128i zero = _mm_setzero_si128();
    std::uint64_t zeros = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i a = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i * 16)), zero);
        const __m128i b = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(c + i * 16 + 8)), zero);
        zeros |= static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_packs_epi16(a, b))) & 0xFFFFu) << (i * 16);
    }
    return ~zeros;
#else
    std::uint64_t mask = 0;
    for (int i = 0; i < 64; ++i) mask |= static_cast<std::uint64_t>(c[i] != 0) << i;
    return mask;
#endif
}

// Magnitude category of a value and its extra bits (the low bits of v, or of v - 1 when
// negative).
inline std::uint32_t Category(int v) {
    const auto magnitude = static_cast<std::uint32_t>(v < 0 ? -v : v);
    return static_cast<std::uint32_t>(std::bit_width(magnitude));
}
inline std::uint32_t ExtraBits(int v, std::uint32_t n) {
    return static_cast<std::uint32_t>(v < 0 ? v - 1 : v) & ((1u << n) - 1);
}

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}
void Marker(std::vector<std::uint8_t>& out, std::uint8_t code, std::size_t length) {
    out.push_back(0xFF);
    out.push_back(code);
    Put16(out, static_cast<unsigned>(length));
}

}  // namespace

namespace jpeg {
const std::array<std::uint8_t, 64>& ZigZag() {
    static const std::array<std::uint8_t, 64> zz = MakeZigZag();
    return zz;
}
}  // namespace jpeg

// A raster seen top row first: `top` points at the top row, `step` goes one row down.
struct cJpeg::Raster {
    const std::uint8_t* top;
    std::ptrdiff_t step;
    int bytesPerPixel;
};

// The credit comment every file carries: the maker's other product and web address.
const char* cJpeg::CreditText() {
    static const std::string credit = [] {
        std::string text = "Lumaret by ";
        for (const wchar_t* p = kMakerWebAddress; *p; ++p) text += static_cast<char>(*p);  // plain ASCII
        return text;
    }();
    return credit.c_str();
}

cJpeg::cJpeg() {
    SetSamplingFrequencies(2, 1, 2, 1, 2, 1);
    SetQuality(kJpegDefaultQuality);
}

void cJpeg::SetQuality(int quality) {
    if (quality < 1 || quality > 100) return;
    quality_ = quality;
    BuildQuantTables();
}

void cJpeg::BuildQuantTables() {
    const double scale = quality_ < 50 ? std::nearbyint(5000.0 / quality_) : 200.0 - 2.0 * quality_;
    const int maxEntry = precision_ == 12 ? 65535 : 255;
    const auto& zz = jpeg::ZigZag();
    static const std::array<double, 8> s = ScaleFactors();
    for (int t = 0; t < 2; ++t) {
        for (int n = 0; n < 64; ++n) {
            const double entry = std::nearbyint((kBaseTables[t][n] * scale + 50.0) / 100.0);
            quant_[t][zz[n]] = static_cast<std::uint16_t>(std::clamp(entry, 1.0, 255.0));
        }
        for (int n = 0; n < 64; ++n) {
            const int entry = quant_[t][zz[n]];
            if (entry <= 0 || entry > maxEntry) throw JpegError("Bad Quantization Table");
            divisors_[t][n] = static_cast<float>(s[n / 8] * s[n % 8] / entry);
        }
    }
}

void cJpeg::SetSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3) {
    const auto valid = [](int f) { return f >= 1 && f <= 4; };
    const bool grey = h2 == 0 && v2 == 0 && h3 == 0 && v3 == 0;
    if (!valid(h1) || !valid(v1) || (!grey && !(valid(h2) && valid(v2) && valid(h3) && valid(v3)))) {
        throw JpegError("Invalid Sampling Value");
    }
    const int factors[3][2] = {{h1, v1}, {h2, v2}, {h3, v3}};
    components_.assign(grey ? 1 : 3, Component{});
    hmax_ = vmax_ = 1;
    for (std::size_t c = 0; c < components_.size(); ++c) {
        components_[c].id = static_cast<int>(c) + 1;
        components_[c].h = factors[c][0];
        components_[c].v = factors[c][1];
        components_[c].quantTable = c == 0 ? 0 : 1;
        hmax_ = std::max(hmax_, factors[c][0]);
        vmax_ = std::max(vmax_, factors[c][1]);
    }
    width_ = height_ = 0;  // coefficients sampled for other factors no longer fit
}

void cJpeg::SetComment(const std::wstring& comment) {
    if (comment.size() > 65533) throw JpegError("Illegal Comment Length");
    comment_ = comment;
}

// ---------------------------------------------------------------------------------------
// Sampling

bool cJpeg::SampleBgr24(const std::uint8_t* bits, long width, long height, RowOrder order,
                        std::ptrdiff_t stride) {
    if (!bits || width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    try {
        return Sample(bits, width, height, order, stride, 3);
    } catch (const std::bad_alloc&) {
        width_ = height_ = 0;  // half-made coefficients must not be saved
        return false;
    }
}

bool cJpeg::SampleBgra32(const std::uint8_t* bits, long width, long height, RowOrder order,
                         std::ptrdiff_t stride) {
    if (!bits || width < 1 || height < 1 || width > 65535 || height > 65535) return false;
    try {
        return Sample(bits, width, height, order, stride, 4);
    } catch (const std::bad_alloc&) {
        width_ = height_ = 0;
        return false;
    }
}

// Threads worth starting for `units` independent pieces of work (block rows, MCU rows): one for
// small pictures, where starting a thread costs more than it saves.
int cJpeg::Workers(std::size_t units) const {
    int workers = workers_;
    if (workers == 0) {
        constexpr std::size_t kBlockRowsPerExtraThread = 32;
        const unsigned cores = std::thread::hardware_concurrency();
        workers = static_cast<int>(std::clamp(cores, 1u, 8u));
        workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers),
                                                         units / kBlockRowsPerExtraThread + 1));
    }
    return static_cast<int>(std::clamp<std::size_t>(units, 1, static_cast<std::size_t>(workers)));
}

bool cJpeg::Sample(const std::uint8_t* bits, long width, long height, RowOrder order, std::ptrdiff_t stride,
                   int bytesPerPixel) {
    if (stride == 0) stride = (static_cast<std::ptrdiff_t>(width) * bytesPerPixel + 3) & ~std::ptrdiff_t{3};
    const Raster source = order == RowOrder::BottomUp
                              ? Raster{bits + (height - 1) * stride, -stride, bytesPerPixel}
                              : Raster{bits, stride, bytesPerPixel};
    precision_ = 8;
    width_ = width;
    height_ = height;

    for (auto& comp : components_) {
        comp.width = (comp.h * width + hmax_ - 1) / hmax_;
        comp.height = (comp.v * height + vmax_ - 1) / vmax_;
        comp.blocksWide = (comp.width + 7) / 8;
        comp.blocksHigh = (comp.height + 7) / 8;
        comp.coefficients.resize(static_cast<std::size_t>(comp.blocksWide * comp.blocksHigh) * 64);
    }

    // Components of one size are made from one pass over their raster.
    std::vector<bool> done(components_.size());
    for (std::size_t c = 0; c < components_.size(); ++c) {
        if (done[c]) continue;
        std::vector<int> members;
        for (std::size_t m = c; m < components_.size(); ++m) {
            if (components_[m].width == components_[c].width && components_[m].height == components_[c].height) {
                members.push_back(static_cast<int>(m));
                done[m] = true;
            }
        }
        const long cw = components_[c].width, ch = components_[c].height;
        if (cw == width && ch == height) {
            SamplePlanes(source, cw, ch, members);
            continue;
        }
        // A subsampled component: an area-averaging reduction of the whole image, each
        // target pixel the coverage-weighted mean of the source pixels under it.
        std::vector<std::uint32_t> rows(static_cast<std::size_t>(height) * cw * 3);
        for (long y = 0; y < height; ++y) {
            const std::uint8_t* src = source.top + y * source.step;
            std::uint32_t* dst = rows.data() + static_cast<std::size_t>(y) * cw * 3;
            for (long x = 0; x < cw; ++x) {
                // In units of 1/cw pixel; 64 bits, as long has 32 on Windows.
                const std::int64_t from = std::int64_t{x} * width, to = (std::int64_t{x} + 1) * width;
                for (std::int64_t sx = from / cw; sx * cw < to; ++sx) {
                    const std::int64_t cover = std::min(to, (sx + 1) * cw) - std::max(from, sx * cw);
                    for (int k = 0; k < 3; ++k)
                        dst[x * 3 + k] += static_cast<std::uint32_t>(cover) * src[sx * source.bytesPerPixel + k];
                }
            }
        }
        resampled_.assign(static_cast<std::size_t>(cw) * ch * 3, 0);
        const std::uint64_t total = static_cast<std::uint64_t>(width) * height;
        for (long y = 0; y < ch; ++y) {
            std::uint8_t* dst = resampled_.data() + static_cast<std::size_t>(y) * cw * 3;
            const std::int64_t from = std::int64_t{y} * height, to = (std::int64_t{y} + 1) * height;
            for (long x = 0; x < cw * 3; ++x) {
                std::uint64_t sum = 0;
                for (std::int64_t sy = from / ch; sy * ch < to; ++sy) {
                    const std::int64_t cover = std::min(to, (sy + 1) * ch) - std::max(from, sy * ch);
                    sum += static_cast<std::uint64_t>(cover) * rows[static_cast<std::size_t>(sy) * cw * 3 + x];
                }
                dst[x] = static_cast<std::uint8_t>((sum + total / 2) / total);
            }
        }
        SamplePlanes(Raster{resampled_.data(), static_cast<std::ptrdiff_t>(cw) * 3, 3}, cw, ch, members);
    }
    return true;
}

// The block rows are shared out among the threads; each block depends on its own pixels only,
// so the coefficients are the same however the rows are shared.
void cJpeg::SamplePlanes(const Raster& src, long width, long height, const std::vector<int>& members) {
    const long blocksHigh = (height + 7) / 8;
    const int parts = Workers(static_cast<std::size_t>(blocksHigh));
    const std::size_t planeStride = static_cast<std::size_t>((width + 7) / 8 * 8);
    const std::size_t need = planeStride * 8 * members.size() + 3 * planeStride;
    if (rowBuffers_.size() < static_cast<std::size_t>(parts)) rowBuffers_.resize(static_cast<std::size_t>(parts));
    for (int p = 0; p < parts; ++p) rowBuffers_[static_cast<std::size_t>(p)].resize(need);
    RunParallel(parts, [&](int p) {
        SampleStrips(src, width, height, members, blocksHigh * p / parts, blocksHigh * (p + 1) / parts,
                     rowBuffers_[static_cast<std::size_t>(p)].data());
    });
}

// Converts block rows [fromRow, toRow) of the raster to the members' samples eight pixel rows at
// a time, fills the padding by replicating the last column and row, and quantises every block.
void cJpeg::SampleStrips(const Raster& src, long width, long height, const std::vector<int>& members,
                         long fromRow, long toRow, float* buffer) {
    const long padWidth = (width + 7) / 8 * 8;
    const std::size_t planeStride = static_cast<std::size_t>(padWidth);
    const std::size_t planeSize = planeStride * 8;
    float* planes = buffer;
    float* red = planes + planeSize * members.size();
    float* green = red + planeStride;
    float* blue = green + planeStride;

    // Transposed views of the multipliers and the zig-zag map: the DCT below leaves its
    // output with rows and columns swapped.
    const auto& zz = jpeg::ZigZag();
    std::array<std::array<float, 64>, 2> mult{};
    std::array<std::uint8_t, 64> zzT{};
    for (int n = 0; n < 64; ++n) {
        const int t = (n % 8) * 8 + n / 8;
        mult[0][t] = divisors_[0][n];
        mult[1][t] = divisors_[1][n];
        zzT[t] = zz[n];
    }

    for (long by = fromRow; by < toRow; ++by) {
        for (int r = 0; r < 8; ++r) {
            const long y = by * 8 + r;
            if (y >= height) {
                for (std::size_t m = 0; m < members.size(); ++m) {
                    float* row = planes + m * planeSize + r * planeStride;
                    std::memcpy(row, row - planeStride, planeStride * sizeof(float));
                }
                continue;
            }
            const std::uint8_t* p = src.top + y * src.step;
            if (src.bytesPerPixel == 4) {
                for (long x = 0; x < width; ++x) {
                    blue[x] = p[x * 4];
                    green[x] = p[x * 4 + 1];
                    red[x] = p[x * 4 + 2];
                }
            } else {
                for (long x = 0; x < width; ++x) {
                    blue[x] = p[x * 3];
                    green[x] = p[x * 3 + 1];
                    red[x] = p[x * 3 + 2];
                }
            }
            for (std::size_t m = 0; m < members.size(); ++m) {
                const int c = members[m];
                const float wr = kWeights[c][0], wg = kWeights[c][1], wb = kWeights[c][2];
                float* row = planes + m * planeSize + r * planeStride;
                if (c == 0) {
                    for (long x = 0; x < width; ++x) row[x] = ((wr * red[x] + wg * green[x]) + wb * blue[x]) - 128.0f;
                } else {
                    for (long x = 0; x < width; ++x) row[x] = (wr * red[x] + wg * green[x]) + wb * blue[x];
                }
                for (long x = width; x < padWidth; ++x) row[x] = row[width - 1];
            }
        }

        for (std::size_t m = 0; m < members.size(); ++m) {
            Component& comp = components_[members[m]];
            const float* plane = planes + m * planeSize;
            const float* mul = mult[comp.quantTable].data();
            std::int16_t* out = comp.coefficients.data() + static_cast<std::size_t>(by) * comp.blocksWide * 64;
            for (long bx = 0; bx < comp.blocksWide; ++bx, out += 64) {
                alignas(16) float block[64];
                for (int r = 0; r < 8; ++r) std::memcpy(block + r * 8, plane + r * planeStride + bx * 8, 8 * sizeof(float));
                AanColumns(block);  // columns
                Transpose8x8(block);
                AanColumns(block);  // rows, now standing as columns
                alignas(16) std::int32_t q[64];
                for (int k = 0; k < 64; ++k) q[k] = static_cast<std::int32_t>(RoundEven(block[k] * mul[k]));
                for (int k = 0; k < 64; ++k) out[zzT[k]] = static_cast<std::int16_t>(q[k]);
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Scan plan and tokens

// Components in order, grouped while the group's sum of H x V stays at most 10, three at most.
void cJpeg::PlanScans() {
    scans_.clear();
    std::vector<int> group;
    int load = 0;
    for (std::size_t c = 0; c < components_.size(); ++c) {
        const int hv = components_[c].h * components_[c].v;
        if (!group.empty() && (load + hv > 10 || group.size() == 3)) {
            scans_.push_back(group);
            group.clear();
            load = 0;
        }
        group.push_back(static_cast<int>(c));
        load += hv;
    }
    if (!group.empty()) scans_.push_back(group);
}

// A token is (extra bits << 16) | (table slot << 8) | symbol; the low four bits of the
// symbol are the number of extra bits, for DC categories and AC run/size alike.
//
// Each scan is cut into stretches (MCU rows of an interleaved scan, blocks of a single one)
// that are tokenised at once on several threads. A stretch starts from the DC predictor the
// block before it leaves, which its coefficients tell, so the tokens are those of one pass
// from start to end; the symbol counts of the stretches are added up before the Huffman tables
// are built.
void cJpeg::Tokenize() {
    std::size_t blocks = 0;
    for (const auto& comp : components_) blocks += static_cast<std::size_t>(comp.blocksWide * comp.blocksHigh);
    const int workers = Workers(blocks / static_cast<std::size_t>(std::max(components_[0].blocksWide, 1L)));
    if (stretchCounts_.size() < static_cast<std::size_t>(workers)) stretchCounts_.resize(static_cast<std::size_t>(workers));
    for (auto& c : stretchCounts_) c.fill(0);
    scanStores_.assign(1, 0);

    const long mcusHigh = (height_ + 8 * vmax_ - 1) / (8 * vmax_);
    for (const auto& scan : scans_) {
        const Component& first = components_[scan[0]];
        const long units = scan.size() == 1 ? first.blocksWide * first.blocksHigh : mcusHigh;
        const int parts = static_cast<int>(std::min<long>(workers, std::max(units, 1L)));
        const std::size_t base = scanStores_.back();
        if (stores_.size() < base + static_cast<std::size_t>(parts)) stores_.resize(base + static_cast<std::size_t>(parts));
        std::vector<char> ok(static_cast<std::size_t>(parts), 1);
        RunParallel(parts, [&](int p) {
            const std::size_t i = static_cast<std::size_t>(p);
            ok[i] = TokenizeStretch(scan, units * p / parts, units * (p + 1) / parts, stores_[base + i],
                                    stretchCounts_[i]);
        });
        if (std::find(ok.begin(), ok.end(), 0) != ok.end()) throw std::bad_alloc();
        scanStores_.push_back(base + static_cast<std::size_t>(parts));
    }

    counts_.fill(0);
    for (int w = 0; w < workers; ++w)
        for (std::size_t k = 0; k < counts_.size(); ++k) counts_[k] += stretchCounts_[static_cast<std::size_t>(w)][k];
}

// Tokens of units [from, to) of a scan into `store`, symbols counted into `counts`. False when
// the store cannot grow.
bool cJpeg::TokenizeStretch(const std::vector<int>& scan, long from, long to, TokenStore& store,
                            SymbolCounts& countArray) const {
    store.size = 0;
    std::uint32_t* counts = countArray.data();
    std::size_t n = 0;
    const auto ensure = [&](std::size_t more) {
        if (n + more <= store.capacity) return;
        const std::size_t capacity = std::max<std::size_t>(4096, (n + more) * 2);
        std::unique_ptr<std::uint32_t[]> grown(new std::uint32_t[capacity]);
        if (n) std::memcpy(grown.get(), store.data.get(), n * sizeof(std::uint32_t));
        store.data = std::move(grown);
        store.capacity = capacity;
    };

    // 65 tokens at most: 16 zeros in a row before a ZRL leave room for no EOB and fewer
    // coefficients.
    const auto block = [&](const std::int16_t* coef, int& pred, std::uint32_t dc, std::uint32_t ac) {
        ensure(65);
        std::uint32_t* t = store.data.get() + n;
        const int diff = coef[0] - pred;
        pred = coef[0];
        std::uint32_t size = Category(diff);
        *t++ = ExtraBits(diff, size) << 16 | dc << 8 | size;
        ++counts[dc << 8 | size];
        std::uint64_t nz = NonZeroMask(coef) & ~std::uint64_t{1};
        int last = 0;
        while (nz) {
            const int k = std::countr_zero(nz);
            nz &= nz - 1;
            int run = k - last - 1;
            for (; run > 15; run -= 16) {
                *t++ = ac << 8 | 0xF0;
                ++counts[ac << 8 | 0xF0];
            }
            size = Category(coef[k]);
            const std::uint32_t symbol = static_cast<std::uint32_t>(run) << 4 | size;
            *t++ = ExtraBits(coef[k], size) << 16 | ac << 8 | symbol;
            ++counts[ac << 8 | symbol];
            last = k;
        }
        if (last != 63) {
            *t++ = ac << 8;
            ++counts[ac << 8];
        }
        n = static_cast<std::size_t>(t - store.data.get());
    };
    // A block position outside the component: zero coefficients, so its DC difference
    // brings the predictor back to 0, and an EOB. Its symbols are counted like all others,
    // so the tables fit what is written and EOB always has a code.
    static const std::int16_t kDummy[64] = {};

    try {
        int pred[3] = {};
        if (scan.size() == 1) {
            const Component& comp = components_[scan[0]];
            const std::uint32_t dc = kDcSlot[scan[0] != 0], ac = kAcSlot[scan[0] != 0];
            if (from > 0) pred[0] = comp.coefficients[static_cast<std::size_t>(from - 1) * 64];
            for (long b = from; b < to; ++b)
                block(comp.coefficients.data() + static_cast<std::size_t>(b) * 64, pred[0], dc, ac);
        } else {
            const long mcusWide = (width_ + 8 * hmax_ - 1) / (8 * hmax_);
            // The predictor after the last block of the MCU row above: that block's DC, or 0
            // when it was a dummy.
            for (std::size_t m = 0; m < scan.size() && from > 0; ++m) {
                const Component& comp = components_[scan[m]];
                const long y = from * comp.v - 1, x = mcusWide * comp.h - 1;
                if (x < comp.blocksWide && y < comp.blocksHigh)
                    pred[m] = comp.coefficients[static_cast<std::size_t>(y * comp.blocksWide + x) * 64];
            }
            for (long my = from; my < to; ++my) {
                for (long mx = 0; mx < mcusWide; ++mx) {
                    for (std::size_t m = 0; m < scan.size(); ++m) {
                        const Component& comp = components_[scan[m]];
                        const std::uint32_t dc = kDcSlot[scan[m] != 0], ac = kAcSlot[scan[m] != 0];
                        for (int v = 0; v < comp.v; ++v) {
                            const long y = my * comp.v + v;
                            for (int h = 0; h < comp.h; ++h) {
                                const long x = mx * comp.h + h;
                                const bool real = x < comp.blocksWide && y < comp.blocksHigh;
                                block(real ? comp.coefficients.data() + static_cast<std::size_t>(y * comp.blocksWide + x) * 64 : kDummy,
                                      pred[m], dc, ac);
                            }
                        }
                    }
                }
            }
        }
    } catch (const std::bad_alloc&) {
        store.size = 0;
        return false;
    }
    store.size = n;
    return true;
}

// ---------------------------------------------------------------------------------------
// File

void cJpeg::WriteHeaders(std::vector<std::uint8_t>& out) const {
    out.push_back(0xFF);
    out.push_back(0xD8);  // SOI

    Marker(out, 0xE0, 16);  // APP0: JFIF 1.01, aspect ratio 1:1, no thumbnail
    for (char ch : {'J', 'F', 'I', 'F', '\0'}) out.push_back(static_cast<std::uint8_t>(ch));
    for (int b : {1, 1, 0, 0, 1, 0, 1, 0, 0}) out.push_back(static_cast<std::uint8_t>(b));

    if (!comment_.empty()) {
        Marker(out, 0xFE, comment_.size() + 2);
        for (wchar_t ch : comment_) out.push_back(AnsiByte(ch));
    }
    const char* credit = CreditText();
    const std::size_t creditLength = std::strlen(credit);
    Marker(out, 0xFE, creditLength + 2);
    out.insert(out.end(), credit, credit + creditLength);

    const int tables = components_.size() == 3 ? 2 : 1;
    for (int t = 0; t < tables; ++t) {
        const bool wide = *std::max_element(quant_[t].begin(), quant_[t].end()) > 255;
        if (wide && precision_ != 12) throw JpegError("Illegal precission in Quantization Table");
        Marker(out, 0xDB, 3 + 64 * (wide ? 2 : 1));
        out.push_back(static_cast<std::uint8_t>((wide ? 0x10 : 0x00) | t));
        for (std::uint16_t q : quant_[t]) {
            if (wide) out.push_back(static_cast<std::uint8_t>(q >> 8));
            out.push_back(static_cast<std::uint8_t>(q));
        }
    }

    Marker(out, 0xC0, 8 + 3 * components_.size());  // SOF0
    out.push_back(static_cast<std::uint8_t>(precision_));
    Put16(out, static_cast<unsigned>(height_));
    Put16(out, static_cast<unsigned>(width_));
    out.push_back(static_cast<std::uint8_t>(components_.size()));
    for (const auto& comp : components_) {
        out.push_back(static_cast<std::uint8_t>(comp.id));
        out.push_back(static_cast<std::uint8_t>(comp.h * 16 + comp.v));
        out.push_back(static_cast<std::uint8_t>(comp.quantTable));
    }

    for (int slot = 0; slot < tables * 2; ++slot) {  // DC 0, AC 0, DC 1, AC 1
        const jpeg::HuffmanTable& table = tables_[slot];
        Marker(out, 0xC4, 2 + 1 + 16 + table.huffval.size());
        out.push_back(static_cast<std::uint8_t>((slot % 2) * 16 + slot / 2));
        out.insert(out.end(), table.bits.begin() + 1, table.bits.end());
        out.insert(out.end(), table.huffval.begin(), table.huffval.end());
    }
}

bool cJpeg::EncodeToBuffer(std::vector<std::uint8_t>& out) {
    out.clear();
    if (width_ < 1 || height_ < 1) return false;
    try {
        PlanScans();
        Tokenize();

        // Tables for the slots in use, and the exact number of coded bits.
        const int slots = components_.size() == 3 ? 4 : 2;
        std::array<std::uint32_t, 1024> codes{};  // (code << 8) | length, by token slot|symbol
        std::uint64_t bitCount = 0;
        for (int slot = 0; slot < slots; ++slot) {
            const auto cls = slot % 2 ? jpeg::TableClass::Ac : jpeg::TableClass::Dc;
            std::array<std::uint32_t, 256> slotCounts;
            std::copy_n(counts_.begin() + slot * 256, 256, slotCounts.begin());
            tables_[slot] = jpeg::OptimalHuffmanTable(slotCounts, cls, precision_);
            for (int s = 0; s < 256; ++s) {
                const std::uint32_t length = tables_[slot].length[s];
                codes[slot * 256 + s] = static_cast<std::uint32_t>(tables_[slot].code[s]) << 8 | length;
                bitCount += static_cast<std::uint64_t>(slotCounts[s]) * (length + (s & 15));
            }
        }

        WriteHeaders(out);
        // Every entropy-coded byte may be followed by a stuffed zero; each scan adds at most
        // one padding byte and its SOS.
        const std::size_t headerEnd = out.size();
        const std::size_t bound = headerEnd + 2 * static_cast<std::size_t>(bitCount / 8) + scans_.size() * 24 + 64;
        out.resize(bound);
        std::uint8_t* p = out.data() + headerEnd;
        std::uint8_t* const end = out.data() + bound;
        bool ok = true;
        for (std::size_t s = 0; s < scans_.size(); ++s) {
            const auto& scan = scans_[s];
            const std::size_t length = 6 + 2 * scan.size();
            const std::uint8_t sos[4] = {0xFF, 0xDA, static_cast<std::uint8_t>(length >> 8), static_cast<std::uint8_t>(length)};
            p = std::copy(sos, sos + 4, p);
            *p++ = static_cast<std::uint8_t>(scan.size());
            for (int c : scan) {
                *p++ = static_cast<std::uint8_t>(components_[c].id);
                *p++ = c == 0 ? 0x00 : 0x11;
            }
            *p++ = 0;
            *p++ = 63;
            *p++ = 0;

            BitWriter bits(p, end - 2);
            for (std::size_t store = scanStores_[s]; store < scanStores_[s + 1]; ++store) {
                const std::uint32_t* t = stores_[store].data.get();
                const std::uint32_t* const last = t + stores_[store].size;
                for (; t != last; ++t) {
                    const std::uint32_t token = *t;
                    const std::uint32_t code = codes[token & 0x3FF];
                    const int extra = static_cast<int>(token & 15);
                    bits.Put(((code >> 8) << extra) | (token >> 16), static_cast<int>(code & 0xFF) + extra);
                }
            }
            bits.Finish();
            ok = ok && bits.ok();
            p = bits.position();
        }
        *p++ = 0xFF;
        *p++ = 0xD9;  // EOI
        out.resize(static_cast<std::size_t>(p - out.data()));
        if (!ok) out.clear();
        return ok;
    } catch (const JpegError&) {
        out.clear();
        return false;
    } catch (const std::bad_alloc&) {
        out.clear();
        return false;
    }
}

int cJpeg::SaveFile(const std::wstring& path) {
    if (path.empty()) return kNoName;
    namespace fs = std::filesystem;
    try {
        const fs::path target(path);
        std::error_code error;
        const fs::file_status status = fs::symlink_status(target, error);
        if (fs::exists(status)) return kExists;
        if (status.type() != fs::file_type::not_found) return kFailed;

        if (!EncodeToBuffer(file_)) return kFailed;

        std::ofstream file(target, std::ios::binary | std::ios::trunc);
        if (!file) return kFailed;
        file.write(reinterpret_cast<const char*>(file_.data()), static_cast<std::streamsize>(file_.size()));
        file.close();
        if (!file) {
            // A short file is worse than none: the caller would take it for the picture.
            fs::remove(target, error);
            return kFailed;
        }
        return kSaved;
    } catch (...) {
        return kFailed;
    }
}

}  // namespace velkaro
