// Huffman tables made for one image: code lengths from symbol counts (ITU-T T.81 Annex K.2,
// Figures K.1 to K.4) and canonical codes from BITS (Annex C), with the checks a decoder
// applies, so that a table we could not defend never reaches a file.
#include "output/jpeg.h"

#include <algorithm>

namespace velkaro::jpeg {

namespace {

[[noreturn]] void BadTable() { throw JpegError("Bad Huffman Table"); }

int SymbolLimit(TableClass cls, int precision) {
    if (cls == TableClass::Ac) return 255;
    return precision == 12 ? 15 : 11;
}

}  // namespace

void AssignHuffmanCodes(HuffmanTable& table, TableClass cls, int precision) {
    std::size_t total = 0;
    for (int len = 1; len <= 16; ++len) total += table.bits[len];
    if (total == 0 || total > 256 || table.huffval.size() != total) BadTable();

    const int limit = SymbolLimit(cls, precision);
    std::array<bool, 256> seen{};
    for (std::uint8_t symbol : table.huffval) {
        if (symbol > limit || seen[symbol]) BadTable();
        seen[symbol] = true;
    }

    table.code.fill(0);
    table.length.fill(0);
    std::uint32_t code = 0;
    std::size_t k = 0;
    for (int len = 1; len <= 16; ++len) {
        for (int n = 0; n < table.bits[len]; ++n, ++k, ++code) {
            table.code[table.huffval[k]] = static_cast<std::uint16_t>(code);
            table.length[table.huffval[k]] = static_cast<std::uint8_t>(len);
        }
        // Reaching 2^len means a code ran out of the space or came out all 1-bits.
        if (code >= (1u << len)) BadTable();
        code <<= 1;
    }
}

HuffmanTable OptimalHuffmanTable(const std::array<std::uint32_t, 256>& counts, TableClass cls,
                                 int precision) {
    constexpr int kReserved = 256;  // count 1, so no real code is all 1-bits
    std::array<std::uint64_t, 257> freq{};
    std::array<int, 257> codesize{};
    std::array<int, 257> others;
    others.fill(-1);

    const int limit = SymbolLimit(cls, precision);
    bool any = false;
    for (int s = 0; s < 256; ++s) {
        freq[s] = counts[s];
        if (counts[s] == 0) continue;
        if (s > limit) BadTable();
        any = true;
    }
    if (!any) BadTable();
    freq[kReserved] = 1;

    // Figure K.1: merge the two least frequent entries until one is left; among equal
    // counts the higher symbol number is taken.
    for (;;) {
        int v1 = -1, v2 = -1;
        for (int s = 0; s <= kReserved; ++s) {
            if (freq[s] != 0 && (v1 < 0 || freq[s] <= freq[v1])) v1 = s;
        }
        for (int s = 0; s <= kReserved; ++s) {
            if (s != v1 && freq[s] != 0 && (v2 < 0 || freq[s] <= freq[v2])) v2 = s;
        }
        if (v2 < 0) break;
        freq[v1] += freq[v2];
        freq[v2] = 0;
        for (int s = v1;; s = others[s]) {
            ++codesize[s];
            if (others[s] < 0) {
                others[s] = v2;
                break;
            }
        }
        for (int s = v2; s >= 0; s = others[s]) ++codesize[s];
    }

    // Figure K.2: how many codes of each length.
    std::array<int, 258> bits{};
    int longest = 0;
    for (int s = 0; s <= kReserved; ++s) {
        if (codesize[s] == 0) continue;
        ++bits[codesize[s]];
        longest = std::max(longest, codesize[s]);
    }

    // Figure K.3: fold lengths above 16 back, then drop the reserved code (the last of the
    // longest length).
    for (int i = longest; i > 16; --i) {
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    int i = 16;
    while (bits[i] == 0) --i;
    --bits[i];

    // Figure K.4: symbols by increasing code length, then by symbol number.
    HuffmanTable table;
    for (int len = 1; len <= 16; ++len) table.bits[len] = static_cast<std::uint8_t>(bits[len]);
    for (int len = 1; len <= longest; ++len) {
        for (int s = 0; s < 256; ++s) {
            if (codesize[s] == len) table.huffval.push_back(static_cast<std::uint8_t>(s));
        }
    }
    AssignHuffmanCodes(table, cls, precision);
    return table;
}

}  // namespace velkaro::jpeg
