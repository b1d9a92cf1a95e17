// Encoder benchmark: the same synthetic 1920 x 1080 desktop screenshot through our cJpeg and
// through libjpeg-turbo (4:4:4, float DCT, optimised Huffman tables), at quality 100 and 90.
// Both encoders are reused across runs, as a program saving many pictures would, both take
// the same bottom-up BGR raster, and their runs alternate. The last lines compare median
// times and file sizes:
//   jpeg q=100 time_ratio=R size_ratio=S
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>
#include <malloc.h>

#include "../tests/output/jpeg_test_images.h"
#include "output/jpeg.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 21;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Our encoder, reused from run to run like the buffers it keeps.
class Ours {
public:
    explicit Ours(int quality) { jpeg_.SetQuality(quality); }
    std::size_t Encode(const std::vector<std::uint8_t>& dib, long w, long h) {
        if (!jpeg_.SampleBgr24(dib.data(), w, h) || !jpeg_.EncodeToBuffer(out_)) {
            std::fprintf(stderr, "our encoder failed\n");
            std::exit(1);
        }
        return out_.size();
    }
private:
    velkaro::cJpeg jpeg_;
    std::vector<std::uint8_t> out_;
};

// libjpeg-turbo with one compressor and one output buffer for all runs.
class Theirs {
public:
    Theirs(int quality, const std::vector<std::uint8_t>& dib, long w, long h) : quality_(quality), w_(w), h_(h) {
        info_.err = jpeg_std_error(&err_);
        jpeg_create_compress(&info_);
        const std::size_t stride = (static_cast<std::size_t>(w) * 3 + 3) & ~std::size_t{3};
        for (long y = 0; y < h; ++y) rows_.push_back(const_cast<JSAMPROW>(dib.data() + stride * (h - 1 - y)));
        capacity_ = static_cast<unsigned long>(w) * h * 3;
        buffer_ = static_cast<unsigned char*>(std::malloc(capacity_));
    }
    ~Theirs() {
        jpeg_destroy_compress(&info_);
        std::free(buffer_);
    }
    std::size_t Encode() {
        unsigned long size = capacity_;
        jpeg_mem_dest(&info_, &buffer_, &size);
        info_.image_width = static_cast<JDIMENSION>(w_);
        info_.image_height = static_cast<JDIMENSION>(h_);
        info_.input_components = 3;
        info_.in_color_space = JCS_EXT_BGR;
        jpeg_set_defaults(&info_);
        jpeg_set_quality(&info_, quality_, TRUE);
        for (int c = 0; c < 3; ++c) info_.comp_info[c].h_samp_factor = info_.comp_info[c].v_samp_factor = 1;
        info_.dct_method = JDCT_FLOAT;
        info_.optimize_coding = TRUE;
        jpeg_start_compress(&info_, TRUE);
        while (info_.next_scanline < info_.image_height)
            jpeg_write_scanlines(&info_, rows_.data() + info_.next_scanline, info_.image_height - info_.next_scanline);
        jpeg_finish_compress(&info_);
        return size;
    }
private:
    int quality_;
    long w_, h_;
    jpeg_compress_struct info_{};
    jpeg_error_mgr err_{};
    std::vector<JSAMPROW> rows_;
    unsigned long capacity_ = 0;
    unsigned char* buffer_ = nullptr;
};

template <typename F>
double Time(F&& f) {
    const auto t0 = Clock::now();
    f();
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

}  // namespace

int main() {
    // libjpeg-turbo allocates its image-sized pools per image and frees them at the end;
    // keep freed memory in the process so neither encoder pays page faults that depend on
    // where the other one's buffers happen to lie in the heap.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    const auto image = velkaro::testimages::Screenshot(1920, 1080);
    const auto dib = velkaro::testimages::ToDib(image);
    const long w = image.width, h = image.height;
    std::printf("1920 x 1080 desktop screenshot, %d runs each (alternating), median times\n", kRuns);
    std::vector<std::pair<int, std::pair<double, double>>> summary;
    for (int quality : {100, 90}) {
        Ours ours(quality);
        Theirs theirs(quality, dib, w, h);
        std::size_t ourBytes = 0, theirBytes = 0;
        std::vector<double> ourTimes, theirTimes;
        // Alternating runs share whatever else the machine is doing.
        for (int run = 0; run < kRuns; ++run) {
            ourTimes.push_back(Time([&] { ourBytes = ours.Encode(dib, w, h); }));
            theirTimes.push_back(Time([&] { theirBytes = theirs.Encode(); }));
        }
        const double ourMs = Median(ourTimes), theirMs = Median(theirTimes);
        std::printf("q=%d  cJpeg %.2f ms %zu bytes   libjpeg-turbo %.2f ms %zu bytes\n", quality, ourMs, ourBytes, theirMs,
                    theirBytes);
        summary.push_back({quality, {ourMs / theirMs, static_cast<double>(ourBytes) / theirBytes}});
    }
    for (const auto& [quality, ratios] : summary)
        std::printf("jpeg q=%d time_ratio=%.3f size_ratio=%.4f\n", quality, ratios.first, ratios.second);
    return 0;
}
