// Encoder benchmark: the synthetic 1920 x 1080 desktop screenshot of the JPEG benchmark, and a
// photo-like capture of the same size, through our cPng and through libpng at its defaults
// (zlib level 6, adaptive filters). Both encoders take the same bottom-up BGR raster and are
// reused across runs, the runs alternate, and every file of both is decoded back with libpng
// and compared with the source pixels. Each picture is measured twice: with our encoder on one
// worker (a busy machine, where a picture waits for one core) and on all the machine's cores.
// The last lines compare median times and file sizes, the photo's and the screenshot's, on all
// cores and, before the last line, on one worker:
//   png photo 1920x1080 time_ratio=R size_ratio=S
//   png1t photo 1920x1080 time_ratio=R size_ratio=S
//   png1t 1920x1080 time_ratio=R size_ratio=S
//   png 1920x1080 time_ratio=R size_ratio=S
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../tests/output/jpeg_test_images.h"
#include "output/png.h"

namespace {

using Clock = std::chrono::steady_clock;
int g_runs = 15;  // a first argument sets another number

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

template <typename F>
double Time(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

// libpng writing into memory at its default compression, RGB from the BGR rows.
class Theirs {
public:
    Theirs(const std::vector<std::uint8_t>& dib, long w, long h) : w_(w), h_(h) {
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        for (long y = 0; y < h; ++y) rows_.push_back(const_cast<png_bytep>(dib.data() + stride * (h - 1 - y)));
    }
    const std::vector<std::uint8_t>& Encode() {
        out_.clear();
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        if (setjmp(png_jmpbuf(png))) Die("libpng failed");
        png_set_write_fn(
            png, &out_,
            [](png_structp p, png_bytep data, png_size_t size) {
                auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(p));
                out->insert(out->end(), data, data + size);
            },
            [](png_structp) {});
        png_set_IHDR(png, info, static_cast<png_uint_32>(w_), static_cast<png_uint_32>(h_), 8, PNG_COLOR_TYPE_RGB,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_set_bgr(png);
        png_write_image(png, rows_.data());
        png_write_end(png, info);
        png_destroy_write_struct(&png, &info);
        return out_;
    }

private:
    long w_, h_;
    std::vector<png_bytep> rows_;
    std::vector<std::uint8_t> out_;
};

// The file decoded by libpng must be exactly the picture.
void CheckDecodes(const std::vector<std::uint8_t>& file, const velkaro::testimages::Image& image, const char* who) {
    png_image decoded{};
    decoded.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&decoded, file.data(), file.size())) Die(who);
    decoded.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(decoded));
    if (!png_image_finish_read(&decoded, nullptr, rgb.data(), 0, nullptr)) Die(who);
    if (static_cast<long>(decoded.width) != image.width || static_cast<long>(decoded.height) != image.height ||
        rgb != image.rgb) {
        std::fprintf(stderr, "%s: the decoded pixels differ from the source\n", who);
        std::exit(1);
    }
}

struct Line {
    std::string name;
    double timeRatio, sizeRatio;
};

// Our encoder with `workers` threads (0: all cores) against libpng, which always has one.
Line Measure(const velkaro::testimages::Image& image, int workers) {
    const auto dib = velkaro::testimages::ToDib(image);
    const long w = image.width, h = image.height;
    velkaro::cPng ours;
    ours.SetDpi(96, 96);
    ours.SetWorkers(workers);
    std::vector<std::uint8_t> ourFile;
    Theirs theirs(dib, w, h);
    std::vector<double> ourTimes, theirTimes;
    std::size_t theirBytes = 0;
    for (int run = 0; run < g_runs; ++run) {
        ourTimes.push_back(Time([&] {
            if (ours.Encode({dib.data(), w, h, 3, velkaro::cPng::RowOrder::BottomUp, 0}, ourFile) !=
                velkaro::cPng::Result::Encoded)
                Die("our encoder failed");
        }));
        theirTimes.push_back(Time([&] { theirBytes = theirs.Encode().size(); }));
    }
    CheckDecodes(ourFile, image, "cPng");
    CheckDecodes(theirs.Encode(), image, "libpng");
    const double ourMs = Median(ourTimes), theirMs = Median(theirTimes);
    std::printf("%-10s cPng %s %.2f ms %zu bytes   libpng %.2f ms %zu bytes\n", image.name.c_str(),
                workers == 1 ? "1 worker " : "all cores", ourMs, ourFile.size(), theirMs, theirBytes);
    return {image.name, ourMs / theirMs, static_cast<double>(ourFile.size()) / theirBytes};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) g_runs = std::max(1, std::atoi(argv[1]));
    std::printf("1920 x 1080, %d runs each (alternating), median times, both files decoded and checked\n", g_runs);
    const auto screenshot = velkaro::testimages::Screenshot(1920, 1080);
    auto photo = velkaro::testimages::Blank("photo", 1920, 1080);
    velkaro::testimages::Photo(photo, 0, 0, 1920, 1080, 5);
    const Line screenshotOne = Measure(screenshot, 1), photoOne = Measure(photo, 1);
    const Line screenshotAll = Measure(screenshot, 0), photoAll = Measure(photo, 0);
    std::printf("png photo 1920x1080 time_ratio=%.3f size_ratio=%.4f\n", photoAll.timeRatio, photoAll.sizeRatio);
    std::printf("png1t photo 1920x1080 time_ratio=%.3f size_ratio=%.4f\n", photoOne.timeRatio, photoOne.sizeRatio);
    std::printf("png1t 1920x1080 time_ratio=%.3f size_ratio=%.4f\n", screenshotOne.timeRatio, screenshotOne.sizeRatio);
    std::printf("png 1920x1080 time_ratio=%.3f size_ratio=%.4f\n", screenshotAll.timeRatio, screenshotAll.sizeRatio);
    return 0;
}
