// cPng: the program's own PNG writer. 8-bit RGB, or RGB with alpha for a picture with
// transparency, a filter chosen for every row, and a DEFLATE stream of its own
// (output/deflate.h), built in memory. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/deflate.h"

namespace velkaro {

namespace png {

// Row filter types (the byte in front of every filtered row).
enum Filter : std::uint8_t { kNone = 0, kSub = 1, kUp = 2, kAverage = 3, kPaeth = 4 };

// CRC-32 of the PNG chunks (ISO 3309), continued from `crc` (0 to start).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0);

// PNG's limit for width and height.
inline constexpr long kMaxDimension = 0x7FFFFFFF;

}  // namespace png

class cPng {
public:
    enum class Result {
        Encoded,   // the whole file is in the output buffer
        Empty,     // no pixels
        TooLarge,  // beyond PNG's limits or the memory limit, or memory ran out; nothing written
    };
    enum class RowOrder { BottomUp, TopDown };

    // Blue, green, red pixels with 3 or 4 bytes each, as a DIB holds them. The fourth byte is
    // read only with `alpha`: then it is the pixel's straight (not premultiplied) alpha, and the
    // file has an alpha channel when some pixel is not opaque. A stride of 0: rows padded to
    // 4 bytes.
    struct Source {
        const std::uint8_t* bits = nullptr;
        long width = 0, height = 0;
        int bytesPerPixel = 4;
        RowOrder order = RowOrder::TopDown;
        std::ptrdiff_t stride = 0;
        bool alpha = false;
    };

    cPng();
    ~cPng();
    cPng(const cPng&) = delete;
    cPng& operator=(const cPng&) = delete;

    // Pixels per inch for the pHYs chunk; 0 leaves the chunk out.
    void SetDpi(int dpiX, int dpiY) {
        dpiX_ = dpiX;
        dpiY_ = dpiY;
    }
    // Threads for filtering and compressing: 0 (the default) takes the processor's cores. The
    // file is the same for every number.
    void SetWorkers(int workers) { workers_ = workers < 0 ? 0 : workers; }
    // The most working memory a picture may take (its filtered copy); larger pictures are
    // refused as TooLarge before anything is allocated.
    void SetMemoryLimit(std::size_t bytes) { memoryLimit_ = bytes; }
    static constexpr std::size_t kDefaultMemoryLimit = std::size_t{1} << (sizeof(std::size_t) > 4 ? 32 : 30);

    // The whole file into `out` (its capacity is reused). Never throws.
    Result Encode(const Source& source, std::vector<std::uint8_t>& out);

    // Filter type of each row of the last picture, for checks.
    std::vector<std::uint8_t> RowFilters() const;

private:
    void FilterRows(const Source& source, long fromRow, long toRow);
    void Assemble(const Source& source, std::vector<std::uint8_t>& out) const;

    int dpiX_ = 0, dpiY_ = 0;
    int workers_ = 0;
    std::size_t memoryLimit_ = kDefaultMemoryLimit;
    std::size_t channels_ = 3;                // RGB, or RGBA for a picture with transparency
    std::size_t rowBytes_ = 0;                // filter byte plus `channels_` bytes a pixel
    std::vector<std::uint8_t> filtered_;      // the zlib stream's uncompressed data
    std::vector<deflate::Segment> segments_;
};

}  // namespace velkaro
