// Tables and parameters of the JPEG encoder: zig-zag map, quality scaling, DCT multipliers,
// Huffman table derivation and its rejections, and the setters' errors.
#include <gtest/gtest.h>

#include <cmath>

#include "output/jpeg.h"

namespace velkaro {
namespace {

// T.81 Figure A.6: natural position of each zig-zag index.
constexpr int kZigZagOrder[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                                  12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                                  35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                                  58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

// T.81 Tables K.1 and K.2, natural order.
constexpr int kK1[64] = {16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
                         14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
                         18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
                         49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
// Only the top-left corner of the chrominance table holds values other than 99, so only that
// corner is stored and K2 supplies 99 for everything else.
constexpr int kK2Top[4][4] = {{17, 18, 24, 47}, {18, 21, 26, 66}, {24, 26, 56, 99}, {47, 66, 99, 99}};

// Looks up natural position n as row n / 8, column n % 8; any position outside the top-left 4 x 4
// corner is 99. For example, n = 9 is row 1, column 1, giving 21, and n = 12 is column 4, giving
// 99.
int K2(int n) { return (n / 8 < 4 && n % 8 < 4) ? kK2Top[n / 8][n % 8] : 99; }

// Table entry at natural position n.
int Entry(const cJpeg& j, int table, int n) { return j.QuantTable(table)[jpeg::ZigZag()[n]]; }

// kZigZagOrder[i] is the natural position of zig-zag index i, so ZigZag() must map back the other
// way, from natural position to zig-zag index. For example, zig-zag index 2 sits at natural
// position 8 (row 1, column 0), so zz[8] has to be 2.
TEST(JpegTables, ZigZagFollowsTheAntiDiagonals) {
    const auto& zz = jpeg::ZigZag();
    for (int i = 0; i < 64; ++i) EXPECT_EQ(zz[kZigZagOrder[i]], i) << "zig-zag index " << i;
}

TEST(JpegTables, QualityScalesTheBaseTables) {
    cJpeg j;
    // Quality defaults to 92. At 50 and above the scale is 200 - 2 x quality, so quality 92 gives
    // scale 16.
    EXPECT_EQ(j.Quality(), 92);
    // 16 x 16 / 100 = 2.56, and adding 0.5 gives 3.06, which rounds to 3. Every expected value in
    // this test is base x scale / 100 + 0.5, rounded to the nearest integer with halves going to
    // the even one, then clamped to 1..255.
    EXPECT_EQ(Entry(j, 0, 0), 3);  // scale 16: 3.06

    // Quality 50 gives scale 100, so each value is base + 0.5, which is always a half. The half
    // goes to the even neighbour: 16.5 becomes 16 and 11.5 becomes 12.
    j.SetQuality(50);  // every intermediate is base + 0.5: odd entries go up to even
    for (int n = 0; n < 64; ++n) {
        // kK1[n] % 2 adds 1 to odd bases only, which matches rounding a half to the even
        // neighbour.
        EXPECT_EQ(Entry(j, 0, n), kK1[n] + kK1[n] % 2) << n;
        EXPECT_EQ(Entry(j, 1, n), K2(n) + K2(n) % 2) << n;
    }
    // These are spot checks of the same rule: natural position 1 has base 11 and gives 12, and
    // position 0 has base 16 and stays 16.
    EXPECT_EQ(Entry(j, 0, 1), 12);
    EXPECT_EQ(Entry(j, 0, 0), 16);

    // Each case is a quality, a table (0 is luminance, 1 is chrominance), a natural position, and
    // the expected entry.
    struct Case {
        int quality, table, position, expected;
    } cases[] = {
        {75, 0, 0, 8},     // 8.5 -> 8
        {75, 0, 2, 6},     // 5.5 -> 6
        {75, 0, 1, 6},     // 6.0
        {16, 0, 0, 50},    // 5000/16 = 312.5 -> scale 312 (313 would give 51)
        {48, 0, 53, 126},  // scale 104: 121 * 104 / 100 + 0.5 = 126.34
        {1, 0, 2, 255},    // 500.5 clamped
        {1, 1, 0, 255},
        {99, 0, 0, 1},     // 0.82
        {99, 0, 53, 3},    // 2.92
    };
    for (const Case& c : cases) {
        // One object is reused for every case. Each expected value therefore also checks that
        // SetQuality recomputes from the base tables rather than from the previous quality's
        // entries.
        j.SetQuality(c.quality);
        EXPECT_EQ(Entry(j, c.table, c.position), c.expected) << "quality " << c.quality << " position " << c.position;
    }

    // Scale 0 makes every intermediate exactly 0.5, and both tables must come out as all ones.
    j.SetQuality(100);  // 0.5 rounds to 0, then the clamp lifts it to 1
    for (int t = 0; t < 2; ++t)
        for (int n = 0; n < 64; ++n) EXPECT_EQ(Entry(j, t, n), 1);
}

TEST(JpegTables, OutOfRangeQualityChangesNothing) {
    cJpeg j;
    // Setting 37 first, a value other than the default, means that falling back to the defaults
    // would also be caught.
    j.SetQuality(37);
    const auto before0 = j.QuantTable(0), before1 = j.QuantTable(1);
    const auto divisors = j.Divisors(0);
    // 0 and 101 sit just outside the accepted 1..100 range, while -5 and 1000 lie far outside it.
    // The call must return without throwing and must leave quality, both tables and the divisors
    // untouched.
    for (int q : {0, 101, -5, 1000}) {
        j.SetQuality(q);
        EXPECT_EQ(j.Quality(), 37);
        EXPECT_EQ(j.QuantTable(0), before0);
        EXPECT_EQ(j.QuantTable(1), before1);
        EXPECT_EQ(j.Divisors(0), divisors);
    }
}

TEST(JpegTables, DivisorsAbsorbTheDctScaling) {
    // These are per-row and per-column factors: divisor n is s[n / 8] x s[n % 8] / entry. s[0] and
    // s[4] are equal, and s[0] squared is 0.125.
    const double s[8] = {0.353553390593273, 0.25489778955208, 0.270598050073098, 0.300672443467523,
                         0.353553390593273, 0.449988111568207, 0.653281482438186, 1.28145772387074};
    cJpeg j;
    // The qualities cover an all-ones table (100), the base tables (50), and the scale-from-5000
    // branch with many entries clamped to 255 (7).
    for (int q : {100, 50, 7}) {
        j.SetQuality(q);
        for (int t = 0; t < 2; ++t)
            for (int n = 0; n < 64; ++n)
                EXPECT_EQ(j.Divisors(t)[n], static_cast<float>(s[n / 8] * s[n % 8] / Entry(j, t, n)))
                    << "quality " << q << " table " << t << " position " << n;
    }
    j.SetQuality(100);
    // At quality 100 every entry is 1, so the DC divisor is s[0] x s[0] = 0.125.
    EXPECT_EQ(j.Divisors(0)[0], 0.125f);
}

// ---- Huffman tables ----------------------------------------------------------------------

std::array<std::uint32_t, 256> Counts(std::initializer_list<std::pair<int, std::uint32_t>> list) {
    // Symbols that are not listed keep a count of 0. If a symbol is listed twice, the later pair
    // wins.
    std::array<std::uint32_t, 256> c{};
    for (auto [s, n] : list) c[s] = n;
    return c;
}

TEST(JpegHuffman, OptimalLengthsWithReservedCodeAndTieRule) {
    // 5, 3, 2, 1 (+ reserved 1): lengths 1, 2, 3, 4; the reserved code would be 1111.
    auto t = jpeg::OptimalHuffmanTable(Counts({{0, 5}, {1, 3}, {2, 2}, {3, 1}}), jpeg::TableClass::Dc);
    // huffval lists the symbols from shortest code to longest.
    EXPECT_EQ(t.huffval, (std::vector<std::uint8_t>{0, 1, 2, 3}));
    const int lengths[] = {1, 2, 3, 4};
    // These are canonical codes. Each code is the previous code plus one, shifted left whenever
    // the length grows: 0, then 10, 110 and 1110. The reserved 1111 is never handed out.
    const int codes[] = {0b0, 0b10, 0b110, 0b1110};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(t.length[s], lengths[s]) << s;
        EXPECT_EQ(t.code[s], codes[s]) << s;
    }

    // Ties take the higher symbol first, for both entries of a merge: with counts 2, 1, 1 the
    // reserved entry pairs with symbol 2, which ends up longest. Lower-first picks would give
    // symbol 1 the long code, or three codes of length 2.
    t = jpeg::OptimalHuffmanTable(Counts({{0, 2}, {1, 1}, {2, 1}}), jpeg::TableClass::Ac);
    // With the reserved entry, the counts are 2, 1, 1, 1. The result gives symbols 0, 1 and 2
    // lengths 1, 2 and 3, and the reserved entry also gets length 3, taking code 111.
    EXPECT_EQ(t.length[0], 1);
    EXPECT_EQ(t.length[1], 2);
    EXPECT_EQ(t.length[2], 3);
    // Length 3 follows 0 and 10, so symbol 2's code is 110, leaving 111 as the reserved one.
    EXPECT_EQ(t.code[2], 0b110);

    // One symbol alone still gets a code (0), never all 1-bits.
    t = jpeg::OptimalHuffmanTable(Counts({{0x00, 9}}), jpeg::TableClass::Ac);
    // The reserved entry makes a pair of length-1 leaves. The symbol takes 0, and 1 (all 1-bits)
    // stays unused.
    EXPECT_EQ(t.length[0], 1);
    EXPECT_EQ(t.code[0], 0);
}

TEST(JpegHuffman, LongCodesAreFoldedTo16Bits) {
    // Fibonacci counts make a code tree 30 deep.
    std::array<std::uint32_t, 256> counts{};
    // Symbol s gets the (s+1)th Fibonacci number: symbol 0 gets 1 and symbol 29 gets 832040. Each
    // count is at least the sum of the two below it, which keeps the tree as deep as possible, and
    // all of them fit in 32 bits.
    std::uint32_t a = 1, b = 1;
    for (int s = 0; s < 30; ++s) {
        counts[s] = a;
        const std::uint32_t next = a + b;
        a = b;
        b = next;
    }
    const auto t = jpeg::OptimalHuffmanTable(counts, jpeg::TableClass::Ac);
    double kraft = 0;
    for (int s = 0; s < 30; ++s) {
        ASSERT_GE(t.length[s], 1) << s;
        ASSERT_LE(t.length[s], 16) << s;
        // This is the Kraft sum of 2^-length over the real symbols.
        kraft += std::ldexp(1.0, -t.length[s]);
        // Prefix-free, and no code is all 1-bits.
        EXPECT_NE(t.code[s], (1u << t.length[s]) - 1) << s;
        // Every pair of codes is cut to the shorter length and compared. Equal leading bits would
        // make one code a prefix of the other.
        for (int o = 0; o < s; ++o) {
            const int shorter = std::min(t.length[s], t.length[o]);
            EXPECT_NE(t.code[s] >> (t.length[s] - shorter), t.code[o] >> (t.length[o] - shorter)) << s << " vs " << o;
        }
    }
    // The sum must stay strictly below 1, because the all-ones code of some length is left out of
    // the code space.
    EXPECT_LT(kraft, 1.0);
    // The most frequent symbols keep the shortest codes.
    EXPECT_LE(t.length[29], t.length[0]);
}

TEST(JpegHuffman, BadTablesAreRejected) {
    using jpeg::TableClass;
    // The check fails if make() returns. Any JpegError must carry this message and number. An
    // exception of another type escapes the lambda and fails the test.
    const auto expectBad = [](auto&& make, const char* what) {
        try {
            make();
            ADD_FAILURE() << what << ": accepted";
        } catch (const JpegError& e) {
            EXPECT_STREQ(e.what(), "Bad Huffman Table") << what;
            EXPECT_EQ(e.Number(), 1);
        }
    };
    // The counts are all zero, so there is nothing to code.
    expectBad([] { jpeg::OptimalHuffmanTable({}, TableClass::Ac); }, "no symbols");
    // The third argument sets the bit precision. DC symbol 12 is rejected at 8 and accepted at 12,
    // as the next line checks.
    expectBad([] { jpeg::OptimalHuffmanTable(Counts({{12, 1}}), TableClass::Dc, 8); }, "DC category 12 at 8 bits");
    EXPECT_NO_THROW(jpeg::OptimalHuffmanTable(Counts({{12, 1}}), TableClass::Dc, 12));

    struct Manual {
        const char* what;
        // Each pair is (code length, number of codes at that length). The pairs are written into
        // bits, which is indexed directly by the length.
        std::vector<std::pair<int, int>> bits;  // (length, count)
        std::vector<int> symbols;
        TableClass cls;
    };
    std::vector<int> many(257);
    // 255 codes of length 9 plus 2 of length 10 fit the code space, but there are 257 symbols.
    // Symbol 0 also repeats, so either check would reject the table, and both report the same
    // message.
    for (int i = 0; i < 257; ++i) many[i] = i % 256;
    const Manual cases[] = {
        {"more than 256 symbols", {{9, 255}, {10, 2}}, many, TableClass::Ac},
        {"beyond the code space", {{1, 3}}, {0, 1, 2}, TableClass::Ac},
        {"all 1-bits code", {{1, 2}}, {0, 1}, TableClass::Ac},
        {"symbol twice", {{2, 3}}, {4, 5, 4}, TableClass::Ac},
        {"DC symbol above 11", {{2, 2}}, {3, 12}, TableClass::Dc},
        {"empty", {}, {}, TableClass::Dc},
    };
    for (const Manual& m : cases) {
        expectBad(
            [&] {
                jpeg::HuffmanTable t;
                for (auto [len, n] : m.bits) t.bits[len] = static_cast<std::uint8_t>(n);
                for (int s : m.symbols) t.huffval.push_back(static_cast<std::uint8_t>(s));
                // Building happens inside the lambda, so a rejection thrown by AssignHuffmanCodes
                // is what expectBad catches.
                jpeg::AssignHuffmanCodes(t, m.cls);
            },
            m.what);
    }
}

// ---- Setters -------------------------------------------------------------------------------

TEST(JpegParameters, SamplingFactorsAreChecked) {
    // f holds (h, v) pairs for three components in order, and components is the expected count. A
    // valid luminance pair with both chroma pairs zero gives one component.
    struct Case {
        int f[6];
        bool valid;
        std::size_t components;
        int hmax, vmax;
    } cases[] = {
        {{2, 1, 2, 1, 2, 1}, true, 3, 2, 1},
        {{1, 1, 0, 0, 0, 0}, true, 1, 1, 1},
        {{2, 2, 1, 1, 1, 1}, true, 3, 2, 2},
        {{4, 4, 4, 4, 4, 4}, true, 3, 4, 4},
        {{1, 3, 2, 1, 1, 1}, true, 3, 2, 3},
        {{0, 1, 1, 1, 1, 1}, false, 0, 0, 0},
        {{1, 5, 1, 1, 1, 1}, false, 0, 0, 0},
        {{1, 1, 1, 1, 1, 0}, false, 0, 0, 0},  // only some chroma factors zero
        {{1, 1, 0, 0, 0, 1}, false, 0, 0, 0},
        {{1, 1, 2, 2, -1, 1}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        cJpeg j;
        // A rejected call must throw this error and leave the three default components in place.
        // For example, with {1, 1, 0, 0, 0, 1} the chroma factors are only partly zero, so the
        // call is rejected.
        if (!c.valid) {
            try {
                j.SetSamplingFrequencies(c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5]);
                ADD_FAILURE() << "accepted " << c.f[0] << c.f[1] << c.f[2] << c.f[3] << c.f[4] << c.f[5];
            } catch (const JpegError& e) {
                EXPECT_STREQ(e.what(), "Invalid Sampling Value");
                EXPECT_EQ(e.Number(), 1);
            }
            EXPECT_EQ(j.Components().size(), 3u);  // the default three stay
            continue;
        }
        j.SetSamplingFrequencies(c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5]);
        ASSERT_EQ(j.Components().size(), c.components);
        // Hmax and Vmax are the largest h and v over all components. For example, {1, 3, 2, 1, 1,
        // 1} gives 2 and 3.
        EXPECT_EQ(j.Hmax(), c.hmax);
        EXPECT_EQ(j.Vmax(), c.vmax);
        for (std::size_t k = 0; k < c.components; ++k) {
            // Component ids count from 1. Luminance uses table 0 and every other component uses
            // table 1.
            EXPECT_EQ(j.Components()[k].id, static_cast<int>(k) + 1);
            EXPECT_EQ(j.Components()[k].quantTable, k == 0 ? 0 : 1);
        }
    }
}

TEST(JpegParameters, CommentLengthIsLimited) {
    cJpeg j;
    EXPECT_EQ(j.Comment(), L"");
    // 65533 characters is the longest comment accepted, and 65534 must throw.
    j.SetComment(std::wstring(65533, L'x'));
    EXPECT_EQ(j.Comment().size(), 65533u);
    try {
        j.SetComment(std::wstring(65534, L'y'));
        ADD_FAILURE() << "65534 characters accepted";
    } catch (const JpegError& e) {
        EXPECT_STREQ(e.what(), "Illegal Comment Length");
    }
    // The rejected call leaves the earlier comment unchanged.
    EXPECT_EQ(j.Comment(), std::wstring(65533, L'x'));
}

}  // namespace
}  // namespace velkaro
