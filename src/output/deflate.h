// The DEFLATE compressor of the PNG writer: LZ77 over hash chains and Huffman codes made for each
// block, one segment of a stream at a time, so that segments compress side by side and join by
// plain concatenation. Portable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace velkaro {

namespace deflate {

// Adler-32 of the zlib stream, continued from `adler` (1 to start).
std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler = 1);
// The Adler-32 of two pieces joined, from the checksum of each and the second one's length.
std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::size_t secondSize);

// How far back a match may reach: the dictionary a segment takes from the data before it.
inline constexpr std::size_t kWindow = 32768;
inline constexpr int kLitLenSymbols = 286, kDistSymbols = 30;

// The symbols one block counts, and the tokens and input bytes it covers.
struct Block {
    std::size_t firstToken = 0, endToken = 0;  // into the segment's tokens
    std::size_t firstByte = 0, endByte = 0;    // the input bytes it covers
    std::array<std::uint32_t, kLitLenSymbols> litLen{};
    std::array<std::uint32_t, kDistSymbols> dist{};
};

// One piece of a stream, compressed on its own; its working memory is kept for the next use.
struct Segment {
    std::size_t from = 0, to = 0;  // the input bytes
    std::uint32_t adler = 1;       // of those bytes
    std::vector<std::uint8_t> bytes;  // whole bytes of DEFLATE blocks
    std::vector<std::uint32_t> tokens;
    std::vector<Block> blocks;
    std::vector<std::int32_t> head, prev;  // hash chains, positions relative to the window start
};

// Compresses data[s.from, s.to) with up to kWindow bytes before it as dictionary into s.bytes,
// and takes its Adler-32. The last segment of a stream ends with the final block; any other
// ends on a byte boundary with an empty stored block.
void Compress(const std::uint8_t* data, Segment& s, bool last);

}  // namespace deflate

}  // namespace velkaro
