// cJpeg: the program's own baseline JPEG writer (JFIF 1.01, 8-bit samples, Huffman tables
// made for each image). Portable; only SampleHDC touches Windows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifdef _WIN32
// The same declaration windows.h makes, so this header stays free of it.
struct HDC__;
typedef HDC__* HDC;
#endif

namespace velkaro {

// Raised by the encoder's setters and table checks; like every class error, number 1.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    int Number() const { return 1; }
};

namespace jpeg {

// Zig-zag index of each natural block position (row * 8 + column).
const std::array<std::uint8_t, 64>& ZigZag();

enum class TableClass { Dc = 0, Ac = 1 };

// One Huffman table: BITS and HUFFVAL as they stand in a DHT segment, and per symbol its
// code and length (length 0: the symbol has no code).
struct HuffmanTable {
    std::array<std::uint8_t, 17> bits{};  // bits[k]: codes of length k, k = 1..16
    std::vector<std::uint8_t> huffval;    // symbols in code order
    std::array<std::uint16_t, 256> code{};
    std::array<std::uint8_t, 256> length{};
};

// Code lengths optimal for `counts` with the reserved all-ones guard, limited to 16 bits,
// then codes assigned. Throws JpegError("Bad Huffman Table") when the result is unusable.
HuffmanTable OptimalHuffmanTable(const std::array<std::uint32_t, 256>& counts, TableClass cls,
                                 int precision = 8);

// Checks BITS and HUFFVAL and assigns the canonical codes. Throws JpegError("Bad Huffman
// Table") for no symbols, more than 256, counts beyond the code space, a symbol named twice
// or a symbol above the class's limit.
void AssignHuffmanCodes(HuffmanTable& table, TableClass cls, int precision = 8);

}  // namespace jpeg

// The quality a new encoder has, and keeps when it is given one outside 1 to 100.
inline constexpr int kJpegDefaultQuality = 92;

class cJpeg {
public:
    // SaveFile results. kFailed: the image could not be encoded or the file not written
    // completely; no file is left behind.
    enum SaveResult { kSaved = 0, kNoName = 1, kExists = 2, kFailed = 3 };
    enum class RowOrder { BottomUp, TopDown };

    struct Component {
        int id = 0;
        int h = 1, v = 1;
        int quantTable = 0;
        long width = 0, height = 0;             // samples of the component
        long blocksWide = 0, blocksHigh = 0;    // its block grid (padded to 8)
        std::vector<std::int16_t> coefficients; // 64 per block in zig-zag order, raster order
    };

    cJpeg();

    int Quality() const { return quality_; }
    // 1 to 100; other values are ignored.
    void SetQuality(int quality);

    // H1..V3 from 1 to 4; H2, V2, H3 and V3 all 0 give one (greyscale) component.
    // Throws JpegError("Invalid Sampling Value"). Drops anything sampled before.
    void SetSamplingFrequencies(int h1, int v1, int h2, int v2, int h3, int v3);

    const std::wstring& Comment() const { return comment_; }
    // At most 65533 characters, else JpegError("Illegal Comment Length").
    void SetComment(const std::wstring& comment);

    // Samples a 24-bit blue-green-red raster: DIB layout unless told otherwise (rows
    // bottom-up, stride padded to 4 bytes; a stride of 0 means that padding). False for an
    // empty raster or a size a JPEG cannot hold (above 65535).
    bool SampleBgr24(const std::uint8_t* bits, long width, long height,
                     RowOrder order = RowOrder::BottomUp, std::ptrdiff_t stride = 0);
    // The same for 32-bit blue-green-red-unused pixels, as a 32-bit DIB section holds them (a
    // stride of 0 means width x 4 bytes). The fourth byte is not read.
    bool SampleBgra32(const std::uint8_t* bits, long width, long height,
                      RowOrder order = RowOrder::BottomUp, std::ptrdiff_t stride = 0);
    // Threads for the DCT, the quantisation and the token pass: 0 (the default) takes the
    // processor's cores for pictures large enough to gain from them. The file is the same for
    // every number.
    void SetWorkers(int workers) { workers_ = workers < 0 ? 0 : workers; }
#ifdef _WIN32
    // Samples width x height pixels at (srcLeft, srcTop) of a device context. False when the
    // working device context or bitmap cannot be made; stored coefficients stay then.
    bool SampleHDC(HDC dc, long width, long height, long srcLeft = 0, long srcTop = 0);
#endif

    // Writes the sampled image with one write. See SaveResult.
    int SaveFile(const std::wstring& path);
    // The whole file into `out` (its capacity is reused). False when nothing is sampled or a
    // table cannot be built.
    bool EncodeToBuffer(std::vector<std::uint8_t>& out);

    // What has been sampled, for checks.
    long Width() const { return width_; }
    long Height() const { return height_; }
    const std::vector<Component>& Components() const { return components_; }
    int Hmax() const { return hmax_; }
    int Vmax() const { return vmax_; }
    // Quantisation table 0 (luminance) or 1 (chrominance), zig-zag order.
    const std::array<std::uint16_t, 64>& QuantTable(int index) const { return quant_[index]; }
    // Multipliers applied to the DCT outputs, natural order.
    const std::array<float, 64>& Divisors(int index) const { return divisors_[index]; }

    // Text of the credit comment every file carries.
    static const char* CreditText();

private:
    struct Raster;
    // Tokens of one stretch of a scan, in coding order; grown as needed and kept for reuse.
    struct TokenStore {
        std::unique_ptr<std::uint32_t[]> data;
        std::size_t capacity = 0;
        std::size_t size = 0;
    };
    using SymbolCounts = std::array<std::uint32_t, 4 * 256>;  // slots DC0, AC0, DC1, AC1 in a row

    bool Sample(const std::uint8_t* bits, long width, long height, RowOrder order, std::ptrdiff_t stride,
                int bytesPerPixel);
    void BuildQuantTables();
    int Workers(std::size_t units) const;
    void SamplePlanes(const Raster& src, long width, long height, const std::vector<int>& members);
    void SampleStrips(const Raster& src, long width, long height, const std::vector<int>& members, long fromRow,
                      long toRow, float* buffer);
    void PlanScans();
    void Tokenize();
    bool TokenizeStretch(const std::vector<int>& scan, long from, long to, TokenStore& store,
                         SymbolCounts& counts) const;
    void WriteHeaders(std::vector<std::uint8_t>& out) const;

    int quality_ = 0;
    int precision_ = 8;
    int workers_ = 0;
    std::wstring comment_;
    long width_ = 0, height_ = 0;
    int hmax_ = 1, vmax_ = 1;
    std::vector<Component> components_;
    std::array<std::array<std::uint16_t, 64>, 2> quant_{};
    std::array<std::array<float, 64>, 2> divisors_{};

    // Working state of one encode, kept so that a reused encoder reuses its buffers.
    std::vector<std::vector<int>> scans_;
    std::vector<TokenStore> stores_;             // every scan's stretches, one after another
    std::vector<std::size_t> scanStores_;         // first store of each scan, and one past the last
    std::vector<SymbolCounts> stretchCounts_;     // per thread, merged into counts_
    SymbolCounts counts_{};
    std::array<jpeg::HuffmanTable, 4> tables_{};  // DC0, AC0, DC1, AC1
    std::vector<std::vector<float>> rowBuffers_;  // per thread
    std::vector<std::uint8_t> resampled_;
    std::vector<std::uint8_t> file_;
};

}  // namespace velkaro
