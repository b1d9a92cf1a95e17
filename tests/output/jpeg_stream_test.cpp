// The files the JPEG encoder writes, read back with the test's own parser and entropy
// decoder: segment order and contents, block/MCU/dummy structure, flat images, the sampling
// arithmetic against a plain reference, the scan plan, and SaveFile's results.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include "output/jpeg_test_support.h"

namespace velkaro {
namespace {

using namespace jpegtest;
namespace ti = testimages;

std::vector<std::uint8_t> Markers(const std::vector<Segment>& segments) {
    std::vector<std::uint8_t> m;
    for (const auto& s : segments) m.push_back(s.marker);
    return m;
}

TEST(JpegStream, SegmentsInOrderWithTheirContents) {
    cJpeg j;
    j.SetQuality(75);
    j.SetComment(L"Grüße €5");
    const Image img = ti::Gradients(40, 24);
    const auto file = Encode(j, img);
    const auto seg = ParseSegments(file);
    ASSERT_EQ(Markers(seg), (std::vector<std::uint8_t>{0xD8, 0xE0, 0xFE, 0xFE, 0xDB, 0xDB, 0xC0, 0xC4, 0xC4, 0xC4, 0xC4,
                                                        0xDA, 0xD9}));
    EXPECT_EQ(seg[1].body, (std::vector<std::uint8_t>{'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0}));
    EXPECT_EQ(seg[2].body, (std::vector<std::uint8_t>{'G', 'r', 0xFC, 0xDF, 'e', ' ', 0x80, '5'}));
    const std::string credit(seg[3].body.begin(), seg[3].body.end());
    EXPECT_EQ(credit, cJpeg::CreditText());
    EXPECT_EQ(credit.rfind("Lumaret by ", 0), 0u);
    EXPECT_GT(credit.size(), std::string("Lumaret by ").size());

    for (int t = 0; t < 2; ++t) {
        const auto& body = seg[4 + t].body;
        ASSERT_EQ(body.size(), 65u);
        EXPECT_EQ(body[0], t);  // precision 0, table t
        for (int k = 0; k < 64; ++k) EXPECT_EQ(body[1 + k], j.QuantTable(t)[k]) << "table " << t << " entry " << k;
    }
    EXPECT_EQ(seg[6].body, (std::vector<std::uint8_t>{8, 0, 24, 0, 40, 3, 1, 0x21, 0, 2, 0x21, 1, 3, 0x21, 1}));

    const std::uint8_t classes[] = {0x00, 0x10, 0x01, 0x11};  // DC 0, AC 0, DC 1, AC 1
    for (int t = 0; t < 4; ++t) {
        const auto& body = seg[7 + t].body;
        EXPECT_EQ(body[0], classes[t]);
        std::size_t symbols = 0;
        for (int k = 1; k <= 16; ++k) symbols += body[k];
        EXPECT_EQ(body.size(), 17 + symbols) << "one table per segment";
    }
    EXPECT_EQ(seg[11].body, (std::vector<std::uint8_t>{3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0}));

    // Greyscale, no comment: one table of each kind, one component.
    cJpeg grey;
    grey.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
    const auto g = ParseSegments(Encode(grey, ti::Grey(9, 9)));
    EXPECT_EQ(Markers(g), (std::vector<std::uint8_t>{0xD8, 0xE0, 0xFE, 0xDB, 0xC0, 0xC4, 0xC4, 0xDA, 0xD9}));
    EXPECT_EQ(g[4].body, (std::vector<std::uint8_t>{8, 0, 9, 0, 9, 1, 1, 0x11, 0}));
    EXPECT_EQ(g[7].body, (std::vector<std::uint8_t>{1, 1, 0x00, 0, 63, 0}));
}

TEST(JpegStream, OddSizeHasDummyBlocksInTheLastMcuColumn) {
    const Image img = ti::Mixed("17x9", 17, 9, 3);
    cJpeg j;
    j.SetQuality(90);
    const auto file = Encode(j, img);
    for (const auto& comp : j.Components()) {
        EXPECT_EQ(comp.blocksWide, 3);
        EXPECT_EQ(comp.blocksHigh, 2);
        EXPECT_EQ(comp.coefficients.size(), 6u * 64);
    }
    // The replicated padding and the arithmetic, against the plain reference.
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(j.Components()[c].coefficients, ReferenceCoefficients(img, c, j.QuantTable(c ? 1 : 0))) << c;

    const DecodedFile d = DecodeBaseline(file);
    ASSERT_EQ(d.scans.size(), 1u);
    const auto& blocks = d.scans[0];
    ASSERT_EQ(blocks.size(), 2u * 2 * 3 * 2);  // 2 x 2 MCUs, three components of two blocks
    std::size_t i = 0;
    int dummies = 0;
    for (int my = 0; my < 2; ++my)
        for (int mx = 0; mx < 2; ++mx)
            for (int c = 0; c < 3; ++c)
                for (int h = 0; h < 2; ++h, ++i) {
                    const CodedBlock& b = blocks[i];
                    EXPECT_EQ(b.component, c);
                    const int x = mx * 2 + h, y = my;
                    if (x >= 3) {
                        ++dummies;
                        EXPECT_EQ(b.coef, (std::array<std::int16_t, 64>{})) << "dummy at MCU " << mx << "," << my;
                        EXPECT_EQ(b.symbols, 2);
                        continue;
                    }
                    // Real blocks decode to the stored coefficients, DC predictor included:
                    // after a dummy block it starts again from 0.
                    const auto& stored = j.Components()[c].coefficients;
                    EXPECT_TRUE(std::equal(b.coef.begin(), b.coef.end(), stored.begin() + (y * 3 + x) * 64))
                        << "component " << c << " block " << x << "," << y;
                }
    EXPECT_EQ(dummies, 6);
    EXPECT_TRUE(d.padding);
}

TEST(JpegStream, FlatImageCodesDcAndEobOnly) {
    for (const auto& [w, h] : {std::pair{37L, 21L}, {8L, 8L}, {1L, 1L}}) {
        cJpeg j;
        j.SetQuality(100);
        const auto file = Encode(j, ti::Flat(w, h, 90, 90, 90));
        const DecodedFile d = DecodeBaseline(file);
        ASSERT_EQ(d.scans.size(), 1u);
        for (const CodedBlock& b : d.scans[0]) {
            EXPECT_EQ(b.symbols, 2) << w << "x" << h;
            EXPECT_TRUE(b.endedWithEob);
            for (int k = 1; k < 64; ++k) EXPECT_EQ(b.coef[k], 0);
        }
        // The luminance blocks of the image carry the level, the chroma none.
        EXPECT_NE(d.scans[0][0].coef[0], 0);
        EXPECT_EQ(d.scans[0][2].coef[0], 0);
        EXPECT_TRUE(d.padding);
    }
}

TEST(JpegStream, CoefficientsMatchThePlainReferenceBitForBit) {
    static const std::uint8_t kStuffed[] = {0xFF, 0x00};
    const Image images[] = {ti::Screenshot(320, 200), ti::Noise(61, 35), ti::Gradients(64, 64), ti::TextEdges(100, 40),
                            ti::Mixed("4097x3", 4097, 3, 5)};
    for (const Image& img : images) {
        for (int q : {100, 75, 50, 10}) {
            for (bool full : {false, true}) {
                cJpeg j;
                if (full) j.SetSamplingFrequencies(1, 1, 1, 1, 1, 1);
                j.SetQuality(q);
                const auto file = Encode(j, img);
                if (img.name == "noise" && q == 100) {
                    // Dense data: 0xFF bytes occur, each followed by a stuffed zero, which the
                    // parser drops; a missing one would end the scan early.
                    EXPECT_NE(std::search(file.begin(), file.end(), kStuffed, kStuffed + 2), file.end());
                }
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(j.Components()[c].coefficients, ReferenceCoefficients(img, c, j.QuantTable(c ? 1 : 0)))
                        << img.name << " quality " << q << " component " << c;
                // The entropy coding gives back exactly those coefficients.
                const DecodedFile d = DecodeBaseline(file);
                ASSERT_EQ(d.scans.size(), 1u);
                std::vector<std::vector<std::int16_t>> decoded(3);
                for (const CodedBlock& b : d.scans[0]) {
                    const auto& comp = j.Components()[b.component];
                    if (decoded[b.component].size() < comp.coefficients.size()) {
                        decoded[b.component].insert(decoded[b.component].end(), b.coef.begin(), b.coef.end());
                    }
                }
                if (!full) continue;  // with 2 x 1 MCUs the coding order is not raster order
                for (int c = 0; c < 3; ++c) EXPECT_EQ(decoded[c], j.Components()[c].coefficients) << img.name;
                EXPECT_TRUE(d.padding);
            }
        }
    }
}

TEST(JpegStream, ScansFollowThePlan) {
    struct Case {
        int f[6];
        std::vector<std::vector<int>> scans;
    } cases[] = {
        {{2, 1, 2, 1, 2, 1}, {{0, 1, 2}}},
        {{2, 2, 1, 1, 1, 1}, {{0, 1, 2}}},
        {{4, 4, 1, 1, 1, 1}, {{0}, {1, 2}}},  // 16 alone exceeds 10
        {{3, 3, 1, 1, 1, 1}, {{0, 1}, {2}}},  // 9 + 1 fits, + 1 more does not
        {{1, 1, 0, 0, 0, 0}, {{0}}},
    };
    const Image img = ti::Mixed("scan", 45, 29, 11);
    for (const Case& c : cases) {
        cJpeg j;
        j.SetSamplingFrequencies(c.f[0], c.f[1], c.f[2], c.f[3], c.f[4], c.f[5]);
        const auto file = Encode(j, img);
        const DecodedFile d = DecodeBaseline(file);
        EXPECT_EQ(d.scanMembers, c.scans) << c.f[0] << "x" << c.f[1];
        EXPECT_TRUE(d.padding);
        // Non-interleaved scans code the component's own blocks in raster order.
        for (std::size_t s = 0; s < d.scans.size(); ++s) {
            if (d.scanMembers[s].size() != 1) continue;
            const auto& stored = j.Components()[d.scanMembers[s][0]].coefficients;
            ASSERT_EQ(d.scans[s].size() * 64, stored.size());
            for (std::size_t b = 0; b < d.scans[s].size(); ++b)
                EXPECT_TRUE(std::equal(d.scans[s][b].coef.begin(), d.scans[s][b].coef.end(), stored.begin() + b * 64));
        }
        const Decoded real = DecodeWithLibjpeg(file);
        EXPECT_TRUE(real.ok) << real.message;
        EXPECT_EQ(real.warnings, 0) << real.message;
    }
}

// ---- SaveFile ------------------------------------------------------------------------------

class JpegSaveFile : public testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("velkaro_jpeg_save_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::wstring Path(const char* name) const { return (dir_ / name).wstring(); }
    static std::vector<std::uint8_t> Read(const std::filesystem::path& p) {
        std::ifstream f(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
    std::filesystem::path dir_;
};

TEST_F(JpegSaveFile, WritesTheEncodedBytesOrSaysWhyNot) {
    cJpeg j;
    const auto dib = ti::ToDib(ti::Screenshot(64, 48));
    EXPECT_EQ(j.SaveFile(Path("unsampled.jpg")), cJpeg::kFailed);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "unsampled.jpg"));
    ASSERT_TRUE(j.SampleBgr24(dib.data(), 64, 48));

    EXPECT_EQ(j.SaveFile(L""), cJpeg::kNoName);
    EXPECT_EQ(j.SaveFile(Path("missing-folder/x.jpg")), cJpeg::kFailed);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing-folder"));

    ASSERT_EQ(j.SaveFile(Path("shot.jpg")), cJpeg::kSaved);
    std::vector<std::uint8_t> expected;
    ASSERT_TRUE(j.EncodeToBuffer(expected));
    EXPECT_EQ(Read(dir_ / "shot.jpg"), expected);

    // An existing name is never overwritten.
    std::ofstream(dir_ / "old.jpg") << "keep me";
    EXPECT_EQ(j.SaveFile(Path("old.jpg")), cJpeg::kExists);
    EXPECT_EQ(Read(dir_ / "old.jpg"), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
}

TEST_F(JpegSaveFile, FailedWriteLeavesNoPartialFile) {
    cJpeg j;
    j.SetQuality(100);
    const Image img = ti::Noise(256, 256);
    const auto dib = ti::ToDib(img);
    ASSERT_TRUE(j.SampleBgr24(dib.data(), img.width, img.height));

    // A file size limit makes the write itself fail part way.
    struct sigaction ignore {}, previous{};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previous);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit limited = old;
    limited.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &limited);
    const int result = j.SaveFile(Path("big.jpg"));
    setrlimit(RLIMIT_FSIZE, &old);
    sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(result, cJpeg::kFailed);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "big.jpg"));
    EXPECT_EQ(j.SaveFile(Path("big.jpg")), cJpeg::kSaved);  // and without the limit it fits
    EXPECT_GT(std::filesystem::file_size(dir_ / "big.jpg"), 4096u);
}

// The work shared out among threads, and pixels read from a 32-bit raster, give the file of one
// thread reading 24-bit pixels, byte for byte: interleaved, subsampled, split into two scans
// and greyscale, at sizes that leave partial blocks and MCUs and fewer rows than threads.
TEST(JpegStream, SameFileForAnyThreadCountAndPixelWidth) {
    struct Factors {
        const char* name;
        int f[6];
    } const factorSets[] = {{"4:4:4", {2, 1, 2, 1, 2, 1}},
                            {"subsampled", {2, 2, 1, 1, 1, 1}},
                            {"two scans", {4, 2, 2, 2, 1, 1}},
                            {"greyscale", {1, 1, 0, 0, 0, 0}}};
    for (const Image& img : {ti::Screenshot(203, 131), ti::Gradients(17, 9), ti::Gradients(640, 8)}) {
        // The same pixels as 32-bit DIB rows (bottom-up), the unused byte not zero.
        std::vector<std::uint8_t> bgra(static_cast<std::size_t>(img.width * img.height) * 4);
        for (long y = 0; y < img.height; ++y)
            for (long x = 0; x < img.width; ++x) {
                const std::uint8_t* p = img.rgb.data() + (static_cast<std::size_t>(y) * img.width + x) * 3;
                std::uint8_t* q = bgra.data() + (static_cast<std::size_t>(img.height - 1 - y) * img.width + x) * 4;
                q[0] = p[2];
                q[1] = p[1];
                q[2] = p[0];
                q[3] = static_cast<std::uint8_t>(x * 7 + y);
            }
        for (const Factors& fs : factorSets) {
            SCOPED_TRACE(img.name + " " + fs.name);
            cJpeg one;
            one.SetSamplingFrequencies(fs.f[0], fs.f[1], fs.f[2], fs.f[3], fs.f[4], fs.f[5]);
            one.SetWorkers(1);
            const auto reference = Encode(one, img);
            ASSERT_GT(reference.size(), 100u);
            for (int workers : {2, 3, 7}) {
                cJpeg many;  // one encoder for both inputs, as the program reuses its encoder
                many.SetSamplingFrequencies(fs.f[0], fs.f[1], fs.f[2], fs.f[3], fs.f[4], fs.f[5]);
                many.SetWorkers(workers);
                EXPECT_EQ(Encode(many, img), reference) << workers << " threads, 24-bit";
                ASSERT_TRUE(many.SampleBgra32(bgra.data(), img.width, img.height));
                std::vector<std::uint8_t> out;
                ASSERT_TRUE(many.EncodeToBuffer(out));
                EXPECT_EQ(out, reference) << workers << " threads, 32-bit";
            }
        }
    }
}

}  // namespace
}  // namespace velkaro
