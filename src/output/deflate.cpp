// The DEFLATE compressor (RFC 1951) behind the PNG writer, with the Adler-32 of its zlib stream.
//
// Stages, each named after what it produces:
//   tokens   LZ77 over hash chains: a short chain walk, one step of lazy matching, only the ends
//            of long matches entered into the hash (screenshots are made of long repeats), and
//            short matches only where they cost fewer bits than their literals (photographs are
//            made of short ones that do not pay)
//   blocks   every 16384 tokens: dynamic Huffman codes, fixed codes or stored bytes, whichever
//            is smallest; a segment that is not the last ends on a byte boundary with an empty
//            stored block, so segments join by plain concatenation
#include "output/deflate.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "output/words.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELKARO_DEFLATE_SSE2 1
#endif

namespace velkaro {

namespace deflate {

namespace {

constexpr std::uint32_t kAdlerBase = 65521;

}  // namespace

std::uint32_t Adler32(const std::uint8_t* data, std::size_t size, std::uint32_t adler) {
    std::uint64_t a = adler & 0xFFFF, b = adler >> 16;
    // 5552 bytes is the longest run whose sums cannot overflow 32 bits before the reduction.
    while (size > 0) {
        std::size_t n = std::min<std::size_t>(size, 5552);
        size -= n;
#ifdef VELKARO_DEFLATE_SSE2
        // Sixteen bytes at a time: with m bytes in all, byte j (from 1) adds m - j + 1 times to b.
        // Per piece k of sixteen, that is 16 times the sum of the pieces before it, plus the
        // bytes weighted 16 down to 1.
        if (n >= 16) {
            const std::size_t pieces = n / 16;
            const __m128i zero = _mm_setzero_si128();
            const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i sums = zero, sumsBefore = zero, weighted = zero;
            for (std::size_t k = 0; k < pieces; ++k, data += 16) {
                const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data));
                sumsBefore = _mm_add_epi32(sumsBefore, sums);
                sums = _mm_add_epi32(sums, _mm_sad_epu8(d, zero));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(d, zero), weightsLow));
                weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(d, zero), weightsHigh));
            }
            std::uint32_t lanes[3][4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[1]), sumsBefore);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
            b += 16 * pieces * a + 16 * (std::uint64_t{lanes[1][0]} + lanes[1][2]) + lanes[2][0] + lanes[2][1] +
                 lanes[2][2] + lanes[2][3];
            a += std::uint64_t{lanes[0][0]} + lanes[0][2];
            n -= 16 * pieces;
        }
#endif
        while (n--) {
            a += *data++;
            b += a;
        }
        a %= kAdlerBase;
        b %= kAdlerBase;
    }
    return static_cast<std::uint32_t>((b << 16) | a);
}

std::uint32_t Adler32Combine(std::uint32_t first, std::uint32_t second, std::size_t secondSize) {
    // a = a1 + a2 - 1; b = b1 + b2 + n * (a1 - 1), all modulo the base.
    const std::uint64_t n = secondSize % kAdlerBase;
    const std::uint64_t a1 = first & 0xFFFF, b1 = first >> 16, a2 = second & 0xFFFF, b2 = second >> 16;
    const std::uint64_t a = (a1 + a2 + kAdlerBase - 1) % kAdlerBase;
    const std::uint64_t b = (b1 + b2 + n * (a1 + kAdlerBase - 1)) % kAdlerBase;
    return static_cast<std::uint32_t>((b << 16) | a);
}

namespace {

// --- DEFLATE tables (RFC 1951, 3.2.5) --------------------------------------------------------

constexpr int kCodeLenSymbols = 19;
constexpr int kEndOfBlock = 256;
constexpr int kMaxMatch = 258;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                       31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 30> kDistBase = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,
                                                     33,  49,  65,  97,  129, 193,  257,  385,  513,  769,
                                                     1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<std::uint8_t, 30> kDistExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                     6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
// Order in which the code-length code's lengths are sent.
constexpr std::array<std::uint8_t, 19> kCodeLenOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct SymbolTables {
    std::array<std::uint8_t, kMaxMatch + 1> lengthCode{};  // length -> index into kLengthBase
    std::array<std::uint8_t, 512> distCode{};              // distance - 1 below 256, else 256 + (d - 1) >> 7
    SymbolTables() {
        for (int code = 0; code < 29; ++code) {
            const int last = code + 1 < 29 ? kLengthBase[code + 1] : kMaxMatch + 1;
            for (int len = kLengthBase[code]; len < last && len <= kMaxMatch; ++len)
                lengthCode[len] = static_cast<std::uint8_t>(code);
        }
        lengthCode[kMaxMatch] = 28;  // 258 has a code of its own, not 227 + 31
        for (int code = 0; code < 30; ++code) {
            const int first = kDistBase[code], last = first + (1 << kDistExtra[code]);
            for (int d = first; d < last; ++d) {
                if (d - 1 < 256) distCode[d - 1] = static_cast<std::uint8_t>(code);
                else distCode[256 + ((d - 1) >> 7)] = static_cast<std::uint8_t>(code);
            }
        }
    }
    int Dist(int d) const { return d <= 256 ? distCode[d - 1] : distCode[256 + ((d - 1) >> 7)]; }
};

const SymbolTables& Symbols() {
    static const SymbolTables tables;
    return tables;
}

// --- tokens -------------------------------------------------------------------------------------

// A literal byte (below 256), or a match: bit 31 set, length in bits 16..24, distance below.
inline std::uint32_t MatchToken(std::size_t length, std::size_t distance) {
    return 0x80000000u | static_cast<std::uint32_t>(length << 16) | static_cast<std::uint32_t>(distance);
}

// Bits into bytes, least significant first.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    // `bits` < 2^n, n <= 32.
    void Put(std::uint32_t bits, int n) {
        acc_ |= static_cast<std::uint64_t>(bits) << count_;
        count_ += n;
        if (count_ >= 32) {
            const std::size_t at = out_.size();
            out_.resize(at + 4);
            const auto word = static_cast<std::uint32_t>(acc_);
            for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<std::uint8_t>(word >> (8 * k));
            acc_ >>= 32;
            count_ -= 32;
        }
    }
    // Fills the current byte with zero bits and writes what is pending.
    void AlignToByte() {
        while (count_ > 0) {
            out_.push_back(static_cast<std::uint8_t>(acc_));
            acc_ >>= 8;
            count_ = count_ > 8 ? count_ - 8 : 0;
        }
        acc_ = 0;
    }
    void PutBytes(const std::uint8_t* data, std::size_t size) { out_.insert(out_.end(), data, data + size); }

private:
    std::vector<std::uint8_t>& out_;
    std::uint64_t acc_ = 0;
    int count_ = 0;
};

// --- Huffman codes ------------------------------------------------------------------------------

// Code lengths, at most `limit` bits, for the counts of `n` symbols. A set of lengths that forms
// a complete code whenever two or more symbols occur; a lone symbol gets a partner, since
// decoders refuse codes that leave room unused.
void CodeLengths(const std::uint32_t* counts, int n, int limit, std::uint8_t* lengths) {
    std::fill(lengths, lengths + n, 0);
    std::array<std::pair<std::uint32_t, int>, kLitLenSymbols> order;
    int used = 0;
    for (int s = 0; s < n; ++s)
        if (counts[s]) order[used++] = {counts[s], s};
    if (used < 2) {
        const int one = used ? order[0].second : 0;
        lengths[one] = 1;
        lengths[one == 0 ? 1 : 0] = 1;
        return;
    }
    std::sort(order.begin(), order.begin() + used);
    // Moffat and Katajainen's in-place computation of minimum-redundancy code lengths over the
    // counts in ascending order; afterwards a[i] is the length of the i-th rarest symbol.
    std::array<std::uint32_t, kLitLenSymbols> a;
    for (int i = 0; i < used; ++i) a[i] = order[i].first;
    {
        const int m = used;
        int root = 0, leaf = 2;
        a[0] += a[1];
        for (int next = 1; next < m - 1; ++next) {
            if (leaf >= m || a[root] < a[leaf]) {
                a[next] = a[root];
                a[root++] = static_cast<std::uint32_t>(next);
            } else {
                a[next] = a[leaf++];
            }
            if (leaf >= m || (root < next && a[root] < a[leaf])) {
                a[next] += a[root];
                a[root++] = static_cast<std::uint32_t>(next);
            } else {
                a[next] += a[leaf++];
            }
        }
        a[m - 2] = 0;
        for (int next = m - 3; next >= 0; --next) a[next] = a[a[next]] + 1;
        int avail = 1, usedNodes = 0;
        std::uint32_t depth = 0;
        root = m - 2;
        int next = m - 1;
        while (avail > 0) {
            while (root >= 0 && a[root] == depth) {
                ++usedNodes;
                --root;
            }
            while (avail > usedNodes) {
                a[next--] = depth;
                --avail;
            }
            avail = 2 * usedNodes;
            ++depth;
            usedNodes = 0;
        }
    }
    // Lengths above the limit: count codes per length, clamp, and restore a complete code by
    // moving codes between neighbouring lengths (the Kraft sum in units of 2^-limit).
    std::array<int, 33> perLength{};
    bool over = false;
    for (int i = 0; i < used; ++i) {
        const int len = static_cast<int>(a[i]);
        over |= len > limit;
        ++perLength[std::min(len, limit)];
    }
    if (over) {
        const std::int64_t full = std::int64_t{1} << limit;
        std::int64_t kraft = 0;
        for (int len = 1; len <= limit; ++len) kraft += static_cast<std::int64_t>(perLength[len]) << (limit - len);
        while (kraft > full) {
            int len = limit - 1;
            while (len > 0 && perLength[len] == 0) --len;
            --perLength[len];
            ++perLength[len + 1];
            kraft -= std::int64_t{1} << (limit - len - 1);
        }
        while (kraft < full) {
            int len = limit;
            while (perLength[len] == 0) --len;
            --perLength[len];
            ++perLength[len - 1];
            kraft += std::int64_t{1} << (limit - len);
        }
        // The rarest symbols take the longest codes.
        int i = 0;
        for (int len = limit; len >= 1; --len)
            for (int k = 0; k < perLength[len]; ++k) a[i++] = static_cast<std::uint32_t>(len);
    }
    for (int i = 0; i < used; ++i) lengths[order[i].second] = static_cast<std::uint8_t>(a[i]);
}

// Canonical codes for the lengths, bit-reversed for writing least significant bit first.
void CanonicalCodes(const std::uint8_t* lengths, int n, std::uint16_t* codes) {
    std::array<std::uint16_t, 17> count{}, next{};
    for (int s = 0; s < n; ++s) ++count[lengths[s]];
    count[0] = 0;
    std::uint16_t code = 0;
    for (int len = 1; len <= 16; ++len) {
        code = static_cast<std::uint16_t>((code + count[len - 1]) << 1);
        next[len] = code;
    }
    for (int s = 0; s < n; ++s) {
        const int len = lengths[s];
        if (!len) continue;
        std::uint32_t c = next[len]++, r = 0;
        for (int k = 0; k < len; ++k, c >>= 1) r = (r << 1) | (c & 1);
        codes[s] = static_cast<std::uint16_t>(r);
    }
}

struct Code {
    std::array<std::uint8_t, kLitLenSymbols> litLenLength{};
    std::array<std::uint16_t, kLitLenSymbols> litLenCode{};
    std::array<std::uint8_t, kDistSymbols> distLength{};
    std::array<std::uint16_t, kDistSymbols> distCode{};
};

// The run-length coded lengths of a dynamic block's two codes (symbols 0..18 with their
// repeat counts), their counts, and the code-length code.
struct Header {
    int hlit = 257, hdist = 1, hclen = 4;
    std::vector<std::pair<std::uint8_t, std::uint8_t>> runs;  // symbol, extra value
    std::array<std::uint32_t, kCodeLenSymbols> counts{};
    std::array<std::uint8_t, kCodeLenSymbols> lengths{};
    std::array<std::uint16_t, kCodeLenSymbols> codes{};

    void Build(const Code& code) {
        hlit = kLitLenSymbols;
        while (hlit > 257 && code.litLenLength[hlit - 1] == 0) --hlit;
        hdist = kDistSymbols;
        while (hdist > 1 && code.distLength[hdist - 1] == 0) --hdist;
        std::array<std::uint8_t, kLitLenSymbols + kDistSymbols> all{};
        std::copy_n(code.litLenLength.begin(), hlit, all.begin());
        std::copy_n(code.distLength.begin(), hdist, all.begin() + hlit);
        const int total = hlit + hdist;
        runs.clear();
        counts.fill(0);
        for (int i = 0; i < total;) {
            const std::uint8_t len = all[i];
            int run = 1;
            while (i + run < total && all[i + run] == len) ++run;
            i += run;
            if (len == 0) {
                while (run >= 11) {
                    const int n = std::min(run, 138);
                    runs.push_back({18, static_cast<std::uint8_t>(n - 11)});
                    run -= n;
                }
                if (run >= 3) {
                    runs.push_back({17, static_cast<std::uint8_t>(run - 3)});
                    run = 0;
                }
            } else {
                runs.push_back({len, 0});
                --run;
                while (run >= 3) {
                    const int n = std::min(run, 6);
                    runs.push_back({16, static_cast<std::uint8_t>(n - 3)});
                    run -= n;
                }
            }
            for (; run > 0; --run) runs.push_back({len, 0});
        }
        for (const auto& r : runs) ++counts[r.first];
        CodeLengths(counts.data(), kCodeLenSymbols, 7, lengths.data());
        CanonicalCodes(lengths.data(), kCodeLenSymbols, codes.data());
        hclen = kCodeLenSymbols;
        while (hclen > 4 && lengths[kCodeLenOrder[hclen - 1]] == 0) --hclen;
    }

    std::size_t Bits() const {
        std::size_t bits = 5 + 5 + 4 + 3 * static_cast<std::size_t>(hclen);
        for (int s = 0; s < kCodeLenSymbols; ++s) bits += static_cast<std::size_t>(counts[s]) * lengths[s];
        bits += 2 * counts[16] + 3 * counts[17] + 7 * counts[18];
        return bits;
    }

    void Write(BitWriter& w) const {
        w.Put(static_cast<std::uint32_t>(hlit - 257), 5);
        w.Put(static_cast<std::uint32_t>(hdist - 1), 5);
        w.Put(static_cast<std::uint32_t>(hclen - 4), 4);
        for (int i = 0; i < hclen; ++i) w.Put(lengths[kCodeLenOrder[i]], 3);
        static constexpr int kExtraBits[3] = {2, 3, 7};
        for (const auto& [symbol, extra] : runs) {
            w.Put(codes[symbol], lengths[symbol]);
            if (symbol >= 16) w.Put(extra, kExtraBits[symbol - 16]);
        }
    }
};

const Code& FixedCode() {
    static const Code code = [] {
        Code c;
        for (int s = 0; s < kLitLenSymbols; ++s) c.litLenLength[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        c.distLength.fill(5);
        // The fixed code is defined over 288 and 32 symbols; the unused ones never appear here,
        // and the codes of the used ones are those of the full set.
        std::array<std::uint8_t, 288> lit{};
        std::array<std::uint16_t, 288> litCodes{};
        for (int s = 0; s < 288; ++s) lit[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        CanonicalCodes(lit.data(), 288, litCodes.data());
        std::copy_n(litCodes.begin(), kLitLenSymbols, c.litLenCode.begin());
        std::array<std::uint8_t, 32> dist{};
        std::array<std::uint16_t, 32> distCodes{};
        dist.fill(5);
        CanonicalCodes(dist.data(), 32, distCodes.data());
        std::copy_n(distCodes.begin(), kDistSymbols, c.distCode.begin());
        return c;
    }();
    return code;
}

std::size_t DataBits(const Block& b, const Code& c) {
    std::size_t bits = 0;
    for (int s = 0; s < kLitLenSymbols; ++s) {
        bits += static_cast<std::size_t>(b.litLen[s]) * c.litLenLength[s];
        if (s > kEndOfBlock) bits += static_cast<std::size_t>(b.litLen[s]) * kLengthExtra[s - 257];
    }
    for (int s = 0; s < kDistSymbols; ++s)
        bits += static_cast<std::size_t>(b.dist[s]) * (c.distLength[s] + kDistExtra[s]);
    return bits;
}

void WriteTokens(BitWriter& w, const std::uint32_t* tokens, std::size_t count, const Code& c) {
    const SymbolTables& t = Symbols();
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t token = tokens[i];
        if (!(token & 0x80000000u)) {
            w.Put(c.litLenCode[token], c.litLenLength[token]);
            continue;
        }
        const std::uint32_t length = (token >> 16) & 0x1FF, distance = token & 0xFFFF;
        const int lc = t.lengthCode[length];
        w.Put(c.litLenCode[257 + lc], c.litLenLength[257 + lc]);
        if (kLengthExtra[lc]) w.Put(length - kLengthBase[lc], kLengthExtra[lc]);
        const int dc = t.Dist(static_cast<int>(distance));
        w.Put(c.distCode[dc], c.distLength[dc]);
        if (kDistExtra[dc]) w.Put(distance - kDistBase[dc], kDistExtra[dc]);
    }
    w.Put(c.litLenCode[kEndOfBlock], c.litLenLength[kEndOfBlock]);
}

constexpr int kHashBits = 15;
constexpr std::size_t kHashBytes = 4;
constexpr std::size_t kBlockTokens = 16384;
constexpr int kChainSteps = 16;             // candidates looked at for one position
constexpr std::size_t kShortest = 5;        // on filtered rows, four bytes are cheaper as literals
constexpr std::size_t kShortestReach = 4096;  // and five only when they are near
constexpr std::size_t kPriced = 8;          // matches up to this long are priced against their literals
constexpr std::size_t kGoodMatch = 32;      // a match this long is not checked against the next position
constexpr std::size_t kLazyShort = 8;       // a match this long is checked with a quarter of the chain
constexpr std::size_t kInsertAll = 16;      // longer matches enter only their last positions

inline std::uint32_t Hash4(const std::uint8_t* p) { return (Load32(p) * 2654435761u) >> (32 - kHashBits); }

inline std::size_t CommonLength(const std::uint8_t* a, const std::uint8_t* b, std::size_t limit) {
    std::size_t n = 0;
    while (n + 8 <= limit) {
        const std::uint64_t x = Load64(a + n) ^ Load64(b + n);
        if (x) return n + static_cast<std::size_t>(std::countr_zero(x) >> 3);
        n += 8;
    }
    while (n < limit && a[n] == b[n]) ++n;
    return n;
}

// Hash chains over the window: head_ holds the newest position of each hash, prev_ the position
// before it with the same hash, both relative to `base` (a multiple of the window size, so a
// position's slot in prev_ is its offset modulo the window).
class Matcher {
public:
    Matcher(const std::uint8_t* data, std::size_t base, std::vector<std::int32_t>& head, std::vector<std::int32_t>& prev)
        : window_(data + base), head_(head), prev_(prev) {
        head_.assign(std::size_t{1} << kHashBits, -1);
        prev_.resize(kWindow);
    }

    void Insert(std::int32_t at) {
        const std::uint32_t h = Hash4(window_ + at);
        prev_[static_cast<std::size_t>(at) & (kWindow - 1)] = head_[h];
        head_[h] = at;
    }

    // The longest match for position `at` of at most `limit` bytes that beats `atLeast` (3 or
    // more), looking at up to `steps` candidates; its length (0 when none) and distance.
    std::size_t Find(std::int32_t at, std::size_t limit, std::size_t atLeast, int steps, std::size_t& distance) const {
        if (atLeast >= limit) return 0;
        const std::uint8_t* here = window_ + at;
        const std::uint32_t first = Load32(here);
        std::size_t best = atLeast;
        // A longer match shares the four bytes that end one past the best so far; one compare
        // turns away most candidates.
        std::uint32_t tail = Load32(here + best - 3);
        // Every position on a chain is older than the one before it; a slot of prev_ is only
        // reused by a position a window later, so the walk ends at the window's edge (or at -1).
        const std::int32_t edge = std::max<std::int32_t>(at - static_cast<std::int32_t>(kWindow), -1);
        for (std::int32_t cand = head_[Hash4(here)]; cand > edge && steps-- > 0;
             cand = prev_[static_cast<std::size_t>(cand) & (kWindow - 1)]) {
            const std::uint8_t* there = window_ + cand;
            if (Load32(there + best - 3) != tail || Load32(there) != first) continue;
            const std::size_t length = CommonLength(there, here, limit);
            if (length <= best) continue;
            best = length;
            distance = static_cast<std::size_t>(at - cand);
            if (length == limit) break;
            tail = Load32(here + best - 3);
        }
        if (best == atLeast || best < kShortest || (best == kShortest && distance > kShortestReach)) return 0;
        return best;
    }

private:
    const std::uint8_t* window_;
    std::vector<std::int32_t>& head_;
    std::vector<std::int32_t>& prev_;
};

// What a symbol costs in bits, by the code the previous block of the segment had (every symbol
// counted once more, so none is free); before the first block, the fixed code's lengths.
struct Prices {
    std::array<std::uint8_t, kLitLenSymbols> litLen{};
    std::array<std::uint8_t, kDistSymbols> dist{};

    Prices() {
        for (int s = 0; s < kLitLenSymbols; ++s) litLen[s] = s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
        dist.fill(5);
    }
    void Learn(const Block& b) {
        std::array<std::uint32_t, kLitLenSymbols> litLenCounts;
        std::array<std::uint32_t, kDistSymbols> distCounts;
        for (int s = 0; s < kLitLenSymbols; ++s) litLenCounts[s] = b.litLen[s] + 1;
        for (int s = 0; s < kDistSymbols; ++s) distCounts[s] = b.dist[s] + 1;
        CodeLengths(litLenCounts.data(), kLitLenSymbols, 15, litLen.data());
        CodeLengths(distCounts.data(), kDistSymbols, 15, dist.data());
    }
    // A short match pays when it costs fewer bits than the literals it stands for.
    bool Pays(const std::uint8_t* bytes, std::size_t length, std::size_t distance, const SymbolTables& t) const {
        const int lc = t.lengthCode[length], dc = t.Dist(static_cast<int>(distance));
        const int matchBits = litLen[257 + lc] + kLengthExtra[lc] + dist[dc] + kDistExtra[dc];
        int literalBits = 0;
        for (std::size_t k = 0; k < length; ++k) literalBits += litLen[bytes[k]];
        return matchBits < literalBits;
    }
};

// LZ77 over data[from, to), with data[base, from) as dictionary: the tokens and the blocks
// they fall into.
void Tokenize(const std::uint8_t* data, std::size_t base, std::size_t from, std::size_t to, Segment& s) {
    const SymbolTables& t = Symbols();
    Matcher m(data, base, s.head, s.prev);
    // Positions relative to the window start (a segment and its window are far below 2^31).
    const auto rel = [&](std::size_t p) { return static_cast<std::int32_t>(p - base); };
    for (std::size_t p = base; p + kHashBytes <= from; ++p) m.Insert(rel(p));
    s.tokens.clear();
    s.blocks.clear();
    s.tokens.reserve((to - from) / 4 + 1024);
    Prices prices;
    Block* block = nullptr;
    const auto startBlock = [&](std::size_t at) {
        if (block) prices.Learn(*block);
        s.blocks.emplace_back();
        block = &s.blocks.back();
        block->firstToken = s.tokens.size();
        block->firstByte = at;
    };
    const auto literal = [&](std::size_t at) {
        s.tokens.push_back(data[at]);
        ++block->litLen[data[at]];
    };
    const auto match = [&](std::size_t length, std::size_t distance) {
        s.tokens.push_back(MatchToken(length, distance));
        ++block->litLen[257 + t.lengthCode[length]];
        ++block->dist[t.Dist(static_cast<int>(distance))];
    };
    startBlock(from);
    std::size_t p = from;
    // Positions that can start a match: four bytes must be there for the hash.
    const std::size_t hashable = to >= kHashBytes ? to - kHashBytes + 1 : 0;
    while (p < to) {
        if (s.tokens.size() - block->firstToken >= kBlockTokens) {
            block->endToken = s.tokens.size();
            block->endByte = p;
            startBlock(p);
        }
        if (p >= hashable) {
            literal(p++);
            continue;
        }
        std::size_t distance = 0;
        std::size_t length = m.Find(rel(p), std::min<std::size_t>(kMaxMatch, to - p), kShortest - 1, kChainSteps, distance);
        m.Insert(rel(p));
        if (!length) {
            literal(p++);
            continue;
        }
        // One step of lazy matching: a longer match one byte on wins over this one.
        while (length < kGoodMatch && p + 1 < hashable) {
            std::size_t nextDistance = 0;
            const std::size_t next = m.Find(rel(p + 1), std::min<std::size_t>(kMaxMatch, to - p - 1), length,
                                            length >= kLazyShort ? kChainSteps / 4 : kChainSteps, nextDistance);
            if (!next) break;
            literal(p);
            ++p;
            m.Insert(rel(p));
            length = next;
            distance = nextDistance;
        }
        if (length <= kPriced && !prices.Pays(data + p, length, distance, t)) {
            literal(p++);
            continue;
        }
        match(length, distance);
        const std::size_t end = p + length;
        std::size_t q = length <= kInsertAll ? p + 1 : end - std::min<std::size_t>(3, length - 1);
        for (; q < end && q < hashable; ++q) m.Insert(rel(q));
        p = end;
    }
    block->endToken = s.tokens.size();
    block->endByte = to;
}

// The blocks of a segment as bits; the last one final when `last`, otherwise an empty stored
// block ends the segment on a byte boundary.
void WriteBlocks(const std::uint8_t* data, Segment& s, bool last) {
    s.bytes.clear();
    s.bytes.reserve((s.to - s.from) / 4 + 4096);
    BitWriter w(s.bytes);
    Code code;
    Header header;
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
        Block& b = s.blocks[i];
        const bool final = last && i + 1 == s.blocks.size();
        b.litLen[kEndOfBlock] = 1;
        CodeLengths(b.litLen.data(), kLitLenSymbols, 15, code.litLenLength.data());
        CodeLengths(b.dist.data(), kDistSymbols, 15, code.distLength.data());
        CanonicalCodes(code.litLenLength.data(), kLitLenSymbols, code.litLenCode.data());
        CanonicalCodes(code.distLength.data(), kDistSymbols, code.distCode.data());
        header.Build(code);
        const std::size_t dynamicBits = 3 + header.Bits() + DataBits(b, code);
        const std::size_t fixedBits = 3 + DataBits(b, FixedCode());
        const std::size_t bytes = b.endByte - b.firstByte;
        const std::size_t storedBits = (bytes + 5 * (bytes / 65535 + 1)) * 8 + 7;
        if (storedBits < dynamicBits && storedBits < fixedBits) {
            std::size_t at = b.firstByte;
            do {
                const std::size_t n = std::min<std::size_t>(65535, b.endByte - at);
                const bool lastPiece = at + n == b.endByte;
                w.Put(final && lastPiece ? 1 : 0, 3);
                w.AlignToByte();
                const auto len = static_cast<std::uint32_t>(n);
                w.Put(len | ((~len & 0xFFFF) << 16), 32);
                w.PutBytes(data + at, n);
                at += n;
            } while (at < b.endByte);
        } else if (fixedBits <= dynamicBits) {
            w.Put(final ? 3 : 2, 3);  // BFINAL, then type 01
            WriteTokens(w, s.tokens.data() + b.firstToken, b.endToken - b.firstToken, FixedCode());
        } else {
            w.Put(final ? 5 : 4, 3);  // BFINAL, then type 10
            header.Write(w);
            WriteTokens(w, s.tokens.data() + b.firstToken, b.endToken - b.firstToken, code);
        }
    }
    if (!last) {
        w.Put(0, 3);
        w.AlignToByte();
        w.Put(0xFFFF0000u, 32);
    }
    w.AlignToByte();
}

}  // namespace

void Compress(const std::uint8_t* data, Segment& s, bool last) {
    Tokenize(data, s.from > kWindow ? s.from - kWindow : 0, s.from, s.to, s);
    WriteBlocks(data, s, last);
    s.adler = Adler32(data + s.from, s.to - s.from);
}

}  // namespace deflate

}  // namespace velkaro
