// Decoders no one here wrote must accept our files: libjpeg-turbo's library and ImageMagick's
// convert read every test picture without a warning and close to the source.
#include <gtest/gtest.h>

#include "output/jpeg_test_support.h"

namespace velkaro {
namespace {

using namespace jpegtest;
namespace ti = testimages;

struct Picture {
    Image image;
    bool grey = false;
    bool atHalfQuality = false;  // also held to 32 dB at quality 50
};

std::vector<Picture> Pictures() {
    return {
        {ti::Screenshot(1920, 1080), false, true},
        {ti::Gradients(320, 240), false, true},
        {ti::Noise(256, 256)},
        {ti::TextEdges(400, 200)},
        {ti::Mixed("1x1", 1, 1, 1)},
        {ti::Mixed("8x8", 8, 8, 2)},
        {ti::Mixed("17x9", 17, 9, 3)},
        {ti::Mixed("4097x3", 4097, 3, 4)},
        {ti::Grey(200, 120), true},
    };
}

double ExpectDecodes(const Picture& p, int quality, double minimumPsnr) {
    cJpeg j;
    if (p.grey) j.SetSamplingFrequencies(1, 1, 0, 0, 0, 0);
    j.SetQuality(quality);
    const auto file = Encode(j, p.image);
    const std::string what = p.image.name + " quality " + std::to_string(quality);

    const Decoded lib = DecodeWithLibjpeg(file);
    EXPECT_TRUE(lib.ok) << what << ": " << lib.message;
    if (!lib.ok) return 0.0;
    EXPECT_EQ(lib.warnings, 0) << what << ": " << lib.message;
    EXPECT_EQ(lib.width, p.image.width) << what;
    EXPECT_EQ(lib.height, p.image.height) << what;
    const double libPsnr = Psnr(p.image, lib);
    EXPECT_GE(libPsnr, minimumPsnr) << what << " (libjpeg)";

    const Decoded im = DecodeWithImageMagick(file, p.image.name + std::to_string(quality));
    EXPECT_TRUE(im.ok) << what << ": " << im.message;
    const double imPsnr = Psnr(p.image, im);
    EXPECT_GE(imPsnr, minimumPsnr) << what << " (ImageMagick)";
    std::printf("  %-12s q=%-3d %8zu bytes  PSNR libjpeg %.2f dB, ImageMagick %.2f dB\n", p.image.name.c_str(), quality,
                file.size(), libPsnr, imPsnr);
    return libPsnr;
}

TEST(JpegDecoders, QualityHundredIsNearlyLossless) {
    for (const Picture& p : Pictures()) ExpectDecodes(p, 100, 50.0);
}

TEST(JpegDecoders, QualityFiftyStaysFaithful) {
    for (const Picture& p : Pictures()) {
        if (!p.atHalfQuality) continue;
        const double ours = ExpectDecodes(p, 50, 32.0);
        // And no worse than libjpeg-turbo's own encoder at the same settings.
        const Decoded theirs = DecodeWithLibjpeg(EncodeWithLibjpeg(p.image, 50));
        EXPECT_GE(ours, Psnr(p.image, theirs) - 0.1) << p.image.name;
    }
}

TEST(JpegDecoders, SubsampledChromaDecodes) {
    // The program never subsamples, but the factors are public: 4:2:0 and 4:2:2 files are
    // read by a real decoder at a quality that matches smooth content.
    for (const auto& f : {std::array{2, 2, 1, 1, 1, 1}, std::array{2, 1, 1, 1, 1, 1}}) {
        for (const Image& img : {ti::Gradients(101, 67), ti::Screenshot(160, 96)}) {
            cJpeg j;
            j.SetSamplingFrequencies(f[0], f[1], f[2], f[3], f[4], f[5]);
            j.SetQuality(100);
            const Decoded d = DecodeWithLibjpeg(Encode(j, img));
            ASSERT_TRUE(d.ok) << d.message;
            EXPECT_EQ(d.warnings, 0) << d.message;
            EXPECT_GE(Psnr(img, d), img.name == "gradients" ? 40.0 : 20.0) << img.name << " " << f[0] << "x" << f[1];
        }
    }
}

}  // namespace
}  // namespace velkaro
