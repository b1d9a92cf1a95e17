// Encoder benchmark: the same synthetic 1920 x 1080 desktop screenshot through our cJpeg and
// through libjpeg-turbo (4:4:4, float DCT, optimised Huffman tables), at quality 100 and 90.
// Both encoders are reused across runs, as a program saving many pictures would, and both
// take the same bottom-up BGR raster. The last lines compare median times and file sizes:
//   jpeg q=100 time_ratio=R size_ratio=S
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "../tests/output/jpeg_test_images.h"
#include "output/jpeg.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 15;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Result {
    double ms = 0;
    std::size_t bytes = 0;
};

Result Ours(const std::vector<std::uint8_t>& dib, long w, long h, int quality) {
    velkaro::cJpeg jpeg;
    jpeg.SetQuality(quality);
    std::vector<std::uint8_t> out;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = Clock::now();
        if (!jpeg.SampleBgr24(dib.data(), w, h) || !jpeg.EncodeToBuffer(out)) {
            std::fprintf(stderr, "our encoder failed\n");
            std::exit(1);
        }
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    return {Median(times), out.size()};
}

Result Theirs(const std::vector<std::uint8_t>& dib, long w, long h, int quality) {
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
    for (long y = 0; y < h; ++y) rows[y] = const_cast<JSAMPROW>(dib.data() + stride * (h - 1 - y));
    unsigned long capacity = static_cast<unsigned long>(w) * h * 3;
    unsigned char* buffer = static_cast<unsigned char*>(std::malloc(capacity));
    std::vector<double> times;
    unsigned long size = 0;
    for (int run = 0; run < kRuns; ++run) {
        const auto t0 = Clock::now();
        size = capacity;
        jpeg_mem_dest(&info, &buffer, &size);
        info.image_width = static_cast<JDIMENSION>(w);
        info.image_height = static_cast<JDIMENSION>(h);
        info.input_components = 3;
        info.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        for (int c = 0; c < 3; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
        info.dct_method = JDCT_FLOAT;
        info.optimize_coding = TRUE;
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height)
            jpeg_write_scanlines(&info, rows.data() + info.next_scanline, info.image_height - info.next_scanline);
        jpeg_finish_compress(&info);
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return {Median(times), size};
}

}  // namespace

int main() {
    const auto image = velkaro::testimages::Screenshot(1920, 1080);
    const auto dib = velkaro::testimages::ToDib(image);
    std::printf("1920 x 1080 desktop screenshot, %d runs each, median times\n", kRuns);
    std::vector<std::pair<int, std::pair<double, double>>> summary;
    for (int quality : {100, 90}) {
        const Result ours = Ours(dib, image.width, image.height, quality);
        const Result theirs = Theirs(dib, image.width, image.height, quality);
        std::printf("q=%d  cJpeg %.2f ms %zu bytes   libjpeg-turbo %.2f ms %zu bytes\n", quality, ours.ms, ours.bytes,
                    theirs.ms, theirs.bytes);
        summary.push_back({quality, {ours.ms / theirs.ms, static_cast<double>(ours.bytes) / theirs.bytes}});
    }
    for (const auto& [quality, ratios] : summary)
        std::printf("jpeg q=%d time_ratio=%.3f size_ratio=%.4f\n", quality, ratios.first, ratios.second);
    return 0;
}
