// Drop-shadow benchmark: the shadow pass on a full-HD picture at two blur radii, plus the
// preparation of the source (keying, same-size resample, premultiplying). The pass must
// cost the same whatever the radius; the last line gives both times (processor time, best run).
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "image/alpha_pixels.h"

using namespace velkaro;

namespace {

// Processor time of this process: the machine may be shared, and time spent waiting for
// the processor says nothing about the pass.
double CpuMs() { return 1000.0 * static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

template <typename F>
double BestMs(int runs, F&& f) {
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        const double t0 = CpuMs();
        f();
        best = std::min(best, CpuMs() - t0);
    }
    return best;
}

}  // namespace

int main() {
    constexpr int32_t w = 1920, h = 1080;
    // A window-like picture: a key-coloured background with a lighter rectangle on it.
    std::vector<uint8_t> source(size_t{w} * h * 4);
    PixelView src{source.data(), w, h};
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* p = src.At(x, y);
            const bool inside = x >= 100 && x < w - 100 && y >= 80 && y < h - 80;
            p[0] = inside ? static_cast<uint8_t>(x) : 255;
            p[1] = inside ? static_cast<uint8_t>(y) : 0;
            p[2] = inside ? static_cast<uint8_t>(x + y) : 255;
            p[3] = 0;
        }

    std::vector<uint8_t> keyed(source.size()), scaled(source.size());
    PixelView key{keyed.data(), w, h}, prepared{scaled.data(), w, h};
    const double prepMs = BestMs(5, [&] {
        keyed = source;
        SetColourTransparent(key, {255, 0, 255}, 255, true);
        std::fill(scaled.begin(), scaled.end(), uint8_t{0});
        AlphaResample(key, prepared);
        PreMultiplyAlpha(prepared);
    });

    // Both radii run in turns, so that a busy moment of the machine hits them alike; the best
    // time of each counts.
    const int32_t radii[2] = {3, 20};
    double passMs[2] = {1e300, 1e300};
    std::vector<uint8_t> results[2];
    PixelView views[2];
    ShadowParams params[2];
    for (int i = 0; i < 2; ++i) {
        params[i].matrixSize = radii[i];
        params[i].colour = {0, 0, 0};
        const ShadowLayout l = LayoutShadow(w, h, params[i]);
        results[i].assign(static_cast<size_t>(l.width * l.height * 4), 0);
        views[i] = {results[i].data(), static_cast<int32_t>(l.width), static_cast<int32_t>(l.height)};
    }
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < 400 && (round < 40 || std::chrono::steady_clock::now() - start < std::chrono::seconds(2));
         ++round)
        for (int i = 0; i < 2; ++i)
            passMs[i] = std::min(passMs[i], BestMs(1, [&] { ShadowPass(prepared, views[i], params[i]); }));
    uint32_t checksum = 0;
    for (int i = 0; i < 2; ++i) {
        for (size_t k = 3; k < results[i].size(); k += 4 * 997) checksum = checksum * 31 + results[i][k];
        std::printf("pass M=%d: result %dx%d, %.2f ms\n", radii[i], views[i].width, views[i].height, passMs[i]);
    }
    std::printf("prepare source: %.2f ms (checksum %08x)\n", prepMs, checksum);
    std::printf("shadow %dx%d m3_ms=%.2f m20_ms=%.2f\n", w, h, passMs[0], passMs[1]);
    return 0;
}
