// Deterministic test pictures for the JPEG encoder: a synthetic desktop screenshot, gradients,
// noise, text-like edges and odd sizes. Shared by the tests and bench/jpeg_bench.cpp.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velkaro::testimages {

// Top-down, tightly packed R, G, B.
struct Image {
    std::string name;
    long width = 0, height = 0;
    std::vector<std::uint8_t> rgb;

    // This is a raw byte offset with no bounds check, computed in size_t. For example, x = 2, y =
    // 1 and width 10 give (10 + 2) x 3 = 36.
    std::uint8_t* at(long x, long y) { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    void set(long x, long y, int r, int g, int b) {
        // Pixels outside the image are skipped silently, so every shape may hang over the edges.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = at(x, y);
        p[0] = static_cast<std::uint8_t>(r);
        p[1] = static_cast<std::uint8_t>(g);
        p[2] = static_cast<std::uint8_t>(b);
    }
    // Mixes a colour over the pixel with weight `alpha`.
    void blend(long x, long y, int r, int g, int b, double alpha) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        std::uint8_t* p = at(x, y);
        const int c[3] = {r, g, b};
        // This moves each channel a fraction alpha of the way toward the colour and truncates
        // after adding 0.5. For example, p = 240, c = 20 and alpha 0.3 give 240 - 66 + 0.5 =
        // 174.5, stored as 174. For alpha in 0..1 the result stays between the old value and c.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(p[k] + (c[k] - p[k]) * alpha + 0.5);
    }
    // The fill is clipped per pixel by set. A w or h of 0 or less draws nothing.
    void fill(long x0, long y0, long w, long h, int r, int g, int b) {
        for (long y = y0; y < y0 + h; ++y)
            for (long x = x0; x < x0 + w; ++x) set(x, y, r, g, b);
    }
};

inline Image Blank(std::string name, long w, long h) {
    // The pixel buffer is allocated on the next line as w x h x 3 zero bytes, so every blank image
    // starts black.
    Image img{std::move(name), w, h, {}};
    img.rgb.assign(static_cast<std::size_t>(w) * h * 3, 0);
    return img;
}

// The same pixels as a 24-bit DIB: rows bottom-up, B, G, R, stride padded to 4.
inline std::vector<std::uint8_t> ToDib(const Image& img) {
    // Each row is rounded up to a multiple of 4 bytes. For example, width 5 needs 15 bytes and
    // gets a stride of 16.
    const std::size_t stride = (static_cast<std::size_t>(img.width) * 3 + 3) & ~std::size_t{3};
    // Padding bytes at the end of each row are never written, so they keep 0xCD.
    std::vector<std::uint8_t> dib(stride * img.height, 0xCD);
    for (long y = 0; y < img.height; ++y) {
        // Image row y lands in DIB row height - 1 - y, which puts the top row last.
        std::uint8_t* row = dib.data() + stride * (img.height - 1 - y);
        const std::uint8_t* src = img.rgb.data() + static_cast<std::size_t>(y) * img.width * 3;
        for (long x = 0; x < img.width; ++x) {
            // The outer channels are swapped, turning R, G, B into B, G, R.
            row[x * 3] = src[x * 3 + 2];
            row[x * 3 + 1] = src[x * 3 + 1];
            row[x * 3 + 2] = src[x * 3];
        }
    }
    return dib;
}

class Lcg {
public:
    explicit Lcg(std::uint32_t seed) : s_(seed) {}
    std::uint32_t next() {
        // The state wraps modulo 2^32 through unsigned overflow.
        s_ = s_ * 1664525u + 1013904223u;
        // Only the top 24 bits are returned, which drops the low bits with their short cycles.
        return s_ >> 8;
    }
    // n must be positive, and the result lies in 0..n - 1.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
private:
    std::uint32_t s_;
};

// A 5 x 7 glyph-like pattern: a few strokes picked by `id`, so runs of them read as text.
// Screen text is anti-aliased: with `smooth`, each stroke pixel also tints its left and right
// neighbours, as greyscale font smoothing does.
inline void Glyph(Image& img, long x0, long y0, std::uint32_t id, int r, int g, int b, int scale = 1,
                  bool smooth = false) {
    // The seed comes only from id, so the same id always draws the same glyph.
    Lcg rng(id * 2654435761u + 17);
    // Each glyph has 2 or 3 strokes. pos is a column 0..4 for the vertical kinds and a row 0..6
    // for the others.
    const int strokes = 2 + rng.below(2);
    for (int s = 0; s < strokes; ++s) {
        const int kind = rng.below(4);
        const int pos = rng.below(kind < 2 ? 5 : 7);
        for (int t = 0; t < 7; ++t) {
            int gx = 0, gy = 0;
            switch (kind) {
            case 0: gx = pos; gy = t; break;                         // vertical stroke
            // t / 2 + 3 covers rows 3 to 6, drawing each row twice except row 6.
            case 1: gx = pos; gy = t / 2 + 3; break;                 // short vertical
            case 2: gx = std::min(t, 4); gy = pos; break;            // horizontal stroke
            // The diagonal starts pos / 3 rows down (0, 1 or 2) and stops at the bottom row.
            default: gx = std::min(t, 4); gy = std::min(6, t + pos / 3); break;  // diagonal
            }
            const long x = x0 + gx * scale, y = y0 + gy * scale;
            // Smoothed vertical strokes lose rows 0 and 1 for kind 0, and row 3 for kind 1.
            if (smooth && (kind == 0 || kind == 1) && t < 2) continue;  // most letters are x-height only
            if (smooth) {
                // The right tint sits at x + scale, just past the stroke cell. Blending comes
                // before the fill, so a stroke pixel drawn later covers any tint on it.
                img.blend(x - 1, y, r, g, b, 0.3);
                img.blend(x + scale, y, r, g, b, 0.3);
            }
            img.fill(x, y, scale, scale, r, g, b);
        }
    }
}

inline void TextLine(Image& img, long x0, long y0, long width, std::uint32_t seed, int r, int g, int b,
                     int scale = 1, bool smooth = true) {
    Lcg rng(seed);
    long x = x0;
    // A glyph is placed only when its whole 6-pixel cell, 5 for the glyph and 1 for the gap, fits
    // before x0 + width. A width of 0 or less draws nothing.
    while (x + 6 * scale < x0 + width) {
        // Each word has 2 to 9 glyphs, followed by a 4-pixel gap on top of the last cell's
        // advance.
        const int word = 2 + rng.below(8);
        for (int i = 0; i < word && x + 6 * scale < x0 + width; ++i, x += 6 * scale) {
            Glyph(img, x, y0, rng.next(), r, g, b, scale, smooth);
        }
        x += 4 * scale;
    }
}

inline void Window(Image& img, long x0, long y0, long w, long h, std::uint32_t seed, int hue) {
    // Shadow, frame, title bar with a gradient, caption and buttons, then a text page.
    for (int k = 1; k <= 6; ++k) img.fill(x0 + k, y0 + h + k - 1, w, 1, 40, 40, 50);
    img.fill(x0, y0, w, h, 240, 240, 240);
    for (long x = 0; x < w; ++x) {
        // t runs from 0 at the left edge to 255 at the right. std::max keeps a 1-pixel-wide window
        // from dividing by zero.
        const int t = static_cast<int>(x * 255 / std::max(1L, w - 1));
        // Each channel is an integer mix of two values, from (hue, 90, 200) on the left to (200,
        // 160, 230) on the right.
        img.fill(x0 + x, y0, 1, 28, (hue * (255 - t) + 200 * t) / 255, (90 * (255 - t) + 160 * t) / 255,
                 (200 * (255 - t) + 230 * t) / 255);
    }
    // The caption starts right of the icon. The min keeps it clear of the close button on narrow
    // windows.
    TextLine(img, x0 + 34, y0 + 10, std::min(300L, w - 140), seed, 255, 255, 255);
    img.fill(x0 + 8, y0 + 6, 16, 16, 250, 200, 60);  // window icon
    img.fill(x0 + 12, y0 + 10, 8, 8, 200, 80, 30);
    const long bx = x0 + w - 46;
    img.fill(bx, y0 + 4, 40, 20, 210, 50, 40);
    // Two 10-pixel diagonals drawn in opposite directions cross to make an X.
    for (int t = 0; t < 10; ++t) {  // the close cross
        img.set(bx + 15 + t, y0 + 9 + t, 255, 255, 255);
        img.set(bx + 24 - t, y0 + 9 + t, 255, 255, 255);
    }
    img.fill(x0, y0 + 28, w, 24, 225, 225, 230);  // menu bar
    TextLine(img, x0 + 8, y0 + 36, std::min(260L, w - 16), seed + 1, 20, 20, 20);
    img.fill(x0 + 10, y0 + 60, w - 20, h - 70, 255, 255, 255);
    // Paragraphs of smoothed text with ragged right edges and blank lines between them.
    Lcg rng(seed + 2);
    // left counts the lines remaining in the current paragraph. When it reaches 0, that line is
    // skipped as a blank and a new paragraph of 3 to 7 lines begins.
    int left = 3 + rng.below(4);
    for (long y = y0 + 70; y + 10 < y0 + h - 10; y += 20) {
        if (left-- == 0) {
            left = 3 + rng.below(5);
            continue;
        }
        const bool link = rng.below(9) == 0;
        // The last line of a paragraph (left now 0) loses up to w / 2 and the others up to w / 8,
        // which makes the ragged right edge. below needs w / 2 to be at least 1, while the + 1
        // keeps the other bound positive.
        const long span = w - 40 - (left == 0 ? rng.below(static_cast<int>(w / 2)) : rng.below(static_cast<int>(w / 8) + 1));
        TextLine(img, x0 + 20, y, span, rng.next(), link ? 20 : 30, link ? 60 : 30, link ? 200 : 30, 1, true);
    }
}

// A photograph-like area: soft shapes of colour with a little grain.
inline void Photo(Image& img, long x0, long y0, long w, long h, std::uint32_t seed) {
    Lcg rng(seed);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            // u and v run from 0 to just under 1 across the area.
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            const double sky = 1.0 - v;
            const double hill = 0.5 + 0.5 * std::sin(u * 7.0 + std::sin(v * 3.0) * 2.0);
            const int grain = rng.below(7) - 3;
            // Ground lies below a horizon that waves between 0.45 and 0.65 of the height. Above it
            // the sky brightens toward the top, and below it the hill term shades the ground.
            const double ground = v > 0.55 + 0.1 * std::sin(u * 5.0) ? 1.0 : 0.0;
            img.set(x0 + x, y0 + y, static_cast<int>(90 + 120 * sky * (1 - ground) + 40 * hill * ground) + grain,
                    static_cast<int>(140 + 80 * sky * (1 - ground) + 70 * hill * ground) + grain,
                    static_cast<int>(200 * (1 - ground) + 50 * ground + 30 * hill) + grain);
        }
}

// A file manager in the client area of a window: toolbar, navigation pane, a details list
// with one selected row and a preview pane with a bar chart.
inline void Explorer(Image& img, long x0, long y0, long w, long h, std::uint32_t seed) {
    Lcg rng(seed);
    // top = y0 + 52 starts below the 28-pixel title bar and 24-pixel menu bar of a Window drawn at
    // the same rectangle.
    const long top = y0 + 52, bottom = y0 + h;
    img.fill(x0, top, w, bottom - top, 255, 255, 255);
    img.fill(x0, top, w, 40, 245, 246, 248);  // toolbar
    for (int i = 0; i < 6; ++i) img.fill(x0 + 12 + i * 34, top + 10, 20, 20, 60 + 30 * i, 120 + 15 * i, 200 - 20 * i);
    // A 1-pixel border is made by filling grey and then white one pixel inside it.
    img.fill(x0 + 230, top + 8, w - 250, 24, 200, 200, 205);
    img.fill(x0 + 231, top + 9, w - 252, 22, 255, 255, 255);
    TextLine(img, x0 + 240, top + 16, std::min(260L, w - 270), rng.next(), 30, 30, 30);
    const long pane = 190;
    img.fill(x0, top + 40, pane, bottom - top - 40, 243, 243, 243);  // navigation pane
    for (long y = top + 54; y + 20 < bottom; y += 26) {
        img.fill(x0 + 14, y, 16, 14, 230, 190, 80);
        TextLine(img, x0 + 38, y + 4, 60 + rng.below(80), rng.next(), 30, 30, 30);
    }
    // The preview pane takes at most 300 pixels or a third of the width. The list fills the space
    // between the navigation pane and the preview.
    const long list = x0 + pane + 10, preview = x0 + w - std::min(300L, w / 3);
    // The date column starts 55% of the way across the list and the size column 82% of the way.
    const long span = preview - list - 10, dateColumn = list + span * 55 / 100, sizeColumn = list + span * 82 / 100;
    // Fixed seeds 1, 2 and 3 keep the header text the same for any seed.
    TextLine(img, list + 26, top + 52, 60, 1, 80, 80, 80);  // column headers
    TextLine(img, dateColumn, top + 52, 70, 2, 80, 80, 80);
    TextLine(img, sizeColumn, top + 52, 40, 3, 80, 80, 80);
    img.fill(list, top + 68, span, 1, 225, 225, 225);
    int row = 0;
    for (long y = top + 76; y + 20 < bottom; y += 24, ++row) {
        // Row 3 is highlighted before its icon and text, so they are drawn on top of the
        // highlight.
        if (row == 3) img.fill(list, y - 4, span, 22, 204, 232, 255);  // selection
        // Every fourth row, starting with row 0, gets a blue icon, and the rest get yellow.
        img.fill(list + 4, y, 16, 14, row % 4 ? 230 : 90, row % 4 ? 190 : 140, row % 4 ? 80 : 220);
        // The min keeps each name from running into the date column.
        TextLine(img, list + 26, y + 4, std::min(60L + rng.below(150), dateColumn - list - 40), rng.next(), 20, 20, 20);
        TextLine(img, dateColumn, y + 4, std::min(100L, sizeColumn - dateColumn - 10), rng.next(), 90, 90, 90);
        TextLine(img, sizeColumn, y + 4, std::min(30L + rng.below(30), preview - sizeColumn - 10), rng.next(), 90, 90, 90);
    }
    img.fill(preview, top + 40, 1, bottom - top - 40, 225, 225, 225);  // preview pane
    for (int bar = 0; bar < 8; ++bar) {
        // Heights cycle through 20 + (37 x bar mod 90). For example, bar 1 gives 57 and bar 3
        // gives 21 + 20 = 41. All bars stand on the same base line at top + 200.
        const long bh = (bar * 37 % 90) + 20;
        img.fill(preview + 20 + bar * 28, top + 200 - bh, 20, bh, 60 + bar * 24, 180 - bar * 15, 220 - bar * 20);
    }
    TextLine(img, preview + 20, top + 220, 200, rng.next(), 60, 60, 60);
}

// A desktop: background gradient, icons with labels, three overlapping windows (a text page,
// a file manager, a picture viewer), a taskbar with buttons and a clock.
inline Image Screenshot(long w, long h) {
    Image img = Blank("screenshot", w, h);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            img.set(x, y, static_cast<int>(20 + 60 * y / h), static_cast<int>(70 + 90 * x / w + 30 * y / h),
                    static_cast<int>(140 + 80 * y / h));
    // Icons go 90 pixels apart, stopping once the next one and its label would reach the 40-pixel
    // taskbar.
    for (int i = 0; i < 6 && 30 + i * 90 + 70 < h - 40; ++i) {  // desktop icons
        const long ix = 20, iy = 30 + i * 90;
        img.fill(ix + 8, iy, 48, 48, 230 - 30 * i, 120 + 20 * i, 40 + 35 * i);
        img.fill(ix + 16, iy + 8, 32, 32, 255, 255, 255);
        img.fill(ix + 20, iy + 14, 24, 4, 30 * i, 60, 120);
        TextLine(img, ix, iy + 56, 64, 900 + i, 255, 255, 255);
    }
    // Drawing order sets the stacking: each later window covers the earlier ones where they
    // overlap.
    Window(img, w / 8, h / 10, w / 2, h / 2, 11, 30);
    Window(img, w / 3, h / 4, w / 2, h / 2 + h / 8, 23, 0);
    // Explorer uses the second window's rectangle and paints over its text page below the bars.
    Explorer(img, w / 3, h / 4, w / 2, h / 2 + h / 8, 29);
    Window(img, w / 2 + w / 8, h / 16, w / 3, h / 3, 37, 90);
    // The photo sits inside the third window, 60 pixels down so its title and menu bars stay
    // visible.
    Photo(img, w / 2 + w / 8 + 10, h / 16 + 60, w / 3 - 20, h / 3 - 70, 41);  // picture viewer
    const long tb = h - 40;  // taskbar
    // Only red rises down the taskbar, by 1 for every 4 rows.
    for (long y = tb; y < h; ++y) img.fill(0, y, w, 1, 30 + static_cast<int>(y - tb) / 4, 32, 40);
    img.fill(6, tb + 6, 80, 28, 0, 120, 215);
    TextLine(img, 14, tb + 16, 64, 5, 255, 255, 255);
    for (int i = 0; i < 7; ++i) {
        const long bx = 100 + i * 170;
        // Buttons are 170 pixels apart and stop 120 pixels from the right edge, leaving room for
        // the clock.
        if (bx + 160 > w - 120) break;
        img.fill(bx, tb + 5, 160, 30, 60, 62, 72);
        img.fill(bx + 6, tb + 10, 20, 20, 80 + i * 25, 200 - i * 20, 100 + i * 15);
        TextLine(img, bx + 32, tb + 16, 120, 70 + i, 230, 230, 230);
    }
    TextLine(img, w - 100, tb + 16, 90, 3, 255, 255, 255);
    return img;
}

inline Image Gradients(long w, long h) {
    Image img = Blank("gradients", w, h);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            // std::max guards 1-pixel sizes. Red runs along x, green along y, and blue falls along
            // the diagonal.
            const int r = static_cast<int>(255 * x / std::max(1L, w - 1));
            const int g = static_cast<int>(255 * y / std::max(1L, h - 1));
            const int b = static_cast<int>(255 * (x + y) / std::max(1L, w + h - 2));
            img.set(x, y, r, g, 255 - b);
        }
    return img;
}

inline Image Noise(long w, long h, std::uint32_t seed = 7) {
    Image img = Blank("noise", w, h);
    Lcg rng(seed);
    // Each byte takes the low 8 bits of its own draw, so neighbouring channels and pixels are
    // unrelated.
    for (auto& v : img.rgb) v = static_cast<std::uint8_t>(rng.next());
    return img;
}

inline Image TextEdges(long w, long h) {
    Image img = Blank("text", w, h);
    img.fill(0, 0, w, h, 255, 255, 255);
    Lcg rng(99);
    for (long y = 4; y + 8 < h; y += 12) {
        const int colour = rng.below(4);
        // Colour 0 is black, while 1, 2 and 3 give a red, a green or a blue line. Smoothing is
        // off, so edges stay hard.
        TextLine(img, 4, y, w - 8, rng.next(), colour == 1 ? 200 : 0, colour == 2 ? 120 : 0, colour == 3 ? 220 : 0, 1, false);
    }
    for (long y = h / 2; y < h; y += 40) TextLine(img, 8, y, w - 16, rng.next(), 0, 0, 0, 3, false);
    return img;
}

inline Image Grey(long w, long h) {
    Image img = Blank("grey", w, h);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x) {
            // The divisor 2w + h - 3 is the largest value of 2x + y, so the ramp reaches 255 at
            // the bottom-right.
            int v = static_cast<int>(255 * (x * 2 + y) / std::max(1L, 2 * w + h - 3));
            // Every 16 x 16 tile whose tile coordinates sum to a multiple of 5 is inverted.
            if ((x / 16 + y / 16) % 5 == 0) v = 255 - v;  // sharp edges too
            img.set(x, y, v, v, v);
        }
    return img;
}

inline Image Flat(long w, long h, int r, int g, int b) {
    Image img = Blank("flat", w, h);
    img.fill(0, 0, w, h, r, g, b);
    return img;
}

// Odd sizes with mixed content.
inline Image Mixed(std::string name, long w, long h, std::uint32_t seed) {
    // The base is the gradient image, renamed. About one pixel in three is then replaced by a
    // random colour.
    Image img = Gradients(w, h);
    img.name = std::move(name);
    Lcg rng(seed);
    for (long y = 0; y < h; ++y)
        for (long x = 0; x < w; ++x)
            if (rng.below(3) == 0) img.set(x, y, rng.below(256), rng.below(256), rng.below(256));
    return img;
}

}  // namespace velkaro::testimages
