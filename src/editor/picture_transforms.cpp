// Turning, mirroring and resampling the editor's picture. Resampling runs in two passes, the
// rows first and then the columns, each with one weight list per new pixel; the pass between
// keeps eight fractional bits, so a picture is rounded only once, at the end.
#include "editor/picture_transforms.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace velkaro::editor {

UndoImage Turned(const UndoImage& image, PictureTurn turn) {
    const int w = image.width, h = image.height;
    const bool quarter = turn == PictureTurn::Left || turn == PictureTurn::Right;
    UndoImage out{quarter ? h : w, quarter ? w : h, std::vector<uint32_t>(image.pixels.size())};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = x, ty = y;
            switch (turn) {
                case PictureTurn::Left: tx = y, ty = w - 1 - x; break;
                case PictureTurn::Right: tx = h - 1 - y, ty = x; break;
                case PictureTurn::MirrorHorizontal: tx = w - 1 - x; break;
                case PictureTurn::MirrorVertical: ty = h - 1 - y; break;
            }
            out.pixels[static_cast<size_t>(ty) * out.width + tx] = image.pixels[static_cast<size_t>(y) * w + x];
        }
    return out;
}

namespace {

struct Tap {
    int source;
    float weight;
};

// For each of `to` new pixels along one direction, the source pixels it is made of and their
// weights (adding up to 1).
std::vector<std::vector<Tap>> Taps(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<size_t>(to));
    const double scale = static_cast<double>(from) / to;
    for (int i = 0; i < to; ++i) {
        std::vector<Tap>& list = taps[static_cast<size_t>(i)];
        if (to < from) {
            // The area [i * scale, (i + 1) * scale) of the source, each pixel by its share.
            const double begin = i * scale, end = (i + 1) * scale;
            for (int s = static_cast<int>(begin); s < from && s < end; ++s) {
                const double cover = std::min<double>(s + 1, end) - std::max<double>(s, begin);
                if (cover > 0) list.push_back({s, static_cast<float>(cover / scale)});
            }
        } else {
            // The new pixel's centre between the centres of the two nearest source pixels.
            const double centre = std::clamp((i + 0.5) * scale - 0.5, 0.0, from - 1.0);
            const int left = static_cast<int>(centre);
            const double share = centre - left;
            list.push_back({left, static_cast<float>(1 - share)});
            if (share > 0 && left + 1 < from) list.push_back({left + 1, static_cast<float>(share)});
        }
    }
    return taps;
}

}  // namespace

UndoImage Resized(const UndoImage& image, int width, int height) {
    const int w = image.width, h = image.height;
    if (width == w && height == h) return image;
    // Rows: w -> width, into four 16-bit channels with eight fractional bits.
    const auto across = Taps(w, width);
    std::vector<uint16_t> rows(static_cast<size_t>(width) * h * 4);
    for (int y = 0; y < h; ++y) {
        const uint32_t* source = image.pixels.data() + static_cast<size_t>(y) * w;
        uint16_t* target = rows.data() + static_cast<size_t>(y) * width * 4;
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (const Tap& t : across[static_cast<size_t>(x)]) sum += t.weight * ((source[t.source] >> (8 * c)) & 0xFF);
                target[x * 4 + c] = static_cast<uint16_t>(std::clamp(std::lround(sum * 256), 0L, 255L * 256));
            }
    }
    // Columns: h -> height, rounded to whole bytes.
    const auto down = Taps(h, height);
    UndoImage out{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (const Tap& t : down[static_cast<size_t>(y)])
                    sum += t.weight * rows[(static_cast<size_t>(t.source) * width + x) * 4 + c];
                pixel |= static_cast<uint32_t>(std::clamp(std::lround(sum / 256), 0L, 255L)) << (8 * c);
            }
            out.pixels[static_cast<size_t>(y) * width + x] = pixel;
        }
    return out;
}

}  // namespace velkaro::editor
