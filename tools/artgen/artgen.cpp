// Velkaro's artwork generator. Every picture the program carries (the skins, the button and
// editor pictures, the brush shapes, the splash, welcome and about pictures, the program
// icon), the installer's side picture, the magnifier frame "Lupe.png" that the build puts
// beside the program, and the capture sound are drawn here from simple shapes, so the
// repository holds their source and no copied artwork.
//
//   artgen OUTDIR   writes the files and OUTDIR/art.rc, which the resource script includes.
//
// The program's pictures are drawn from their shapes at every display scale (100 to 200 %),
// never enlarged from pixels, and written as PNG files by the program's own encoder.
// Shapes are rasterised with 4 x 4 supersampling. Button pictures are drawn on the mask
// colour RGB(255, 0, 255), which the button control leaves transparent; the skins use the
// same key colour outside the window's outline (the pixel at 0,0 names it).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../res/layout.h"
#include "output/png.h"

namespace {

struct Rgb {
    double r, g, b;
};
constexpr Rgb kKey{255, 0, 255};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }

class Image {
public:
    // `matte`: what anti-aliased edges blend with where the picture is still key colour, so
    // no pink fringe is left once the key colour turns transparent.
    Image(int w, int h, Rgb fill, Rgb matte = kKey) : w_(w), h_(h), matte_(matte), px_(static_cast<size_t>(w) * h, fill) {}
    int w() const { return w_; }
    int h() const { return h_; }
    // Shapes are given in design units: `SetScale` makes one unit `scale` pixels (a design
    // drawn at a display scale, or a 24 x 24 picture drawn at another size). A view draws a
    // smaller design (a button picture) scaled and moved into a large one: origin and scale
    // are in units of the picture's design. Only the `extent` x `extent` square of the view's
    // design is visited.
    void SetView(double originX, double originY, double scale, double extent) {
        ox_ = originX * base_;
        oy_ = originY * base_;
        s_ = scale * base_;
        x0_ = std::max(cx0_, static_cast<int>(ox_));
        y0_ = std::max(cy0_, static_cast<int>(oy_));
        x1_ = std::min(cx1_, static_cast<int>(std::ceil(ox_ + extent * s_)));
        y1_ = std::min(cy1_, static_cast<int>(std::ceil(oy_ + extent * s_)));
    }
    void SetScale(double scale) {
        base_ = scale;
        ResetView();
    }
    void ResetView() {
        ox_ = oy_ = 0;
        s_ = base_;
        x0_ = cx0_;
        y0_ = cy0_;
        x1_ = cx1_;
        y1_ = cy1_;
    }
    // Only pixels that meet the given rectangle of the design are visited from here on, to
    // save time where every shape drawn lies inside it (the result is the same).
    void Clip(double x0, double y0, double x1, double y1) {
        cx0_ = std::max(0, static_cast<int>(std::floor(x0 * base_)));
        cy0_ = std::max(0, static_cast<int>(std::floor(y0 * base_)));
        cx1_ = std::min(w_, static_cast<int>(std::ceil(x1 * base_)));
        cy1_ = std::min(h_, static_cast<int>(std::ceil(y1 * base_)));
        ResetView();
    }
    Rgb& at(int x, int y) { return px_[static_cast<size_t>(y) * w_ + x]; }
    const Rgb& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }

    // Paints `colour(x, y)` with the coverage of `inside` (4 x 4 samples per pixel).
    // `hard` skips blending: every pixel at least half covered takes the colour (for keyed outlines).
    void Fill(const std::function<bool(double, double)>& inside, const std::function<Rgb(double, double)>& colour,
              bool hard = false) {
        for (int y = y0_; y < y1_; ++y)
            for (int x = x0_; x < x1_; ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        n += inside((x + (sx + 0.5) / 4 - ox_) / s_, (y + (sy + 0.5) / 4 - oy_) / s_);
                if (!n) continue;
                Rgb c = colour((x + 0.5 - ox_) / s_, (y + 0.5 - oy_) / s_);
                if (hard)
                    at(x, y) = n >= 8 ? c : at(x, y);
                else
                    at(x, y) = Mix(IsKey(at(x, y)) ? matte_ : at(x, y), c, n / 16.0);
            }
    }
    void Fill(const std::function<bool(double, double)>& inside, Rgb c, bool hard = false) {
        Fill(inside, [c](double, double) { return c; }, hard);
    }

private:
    static bool IsKey(const Rgb& c) { return c.r == kKey.r && c.g == kKey.g && c.b == kKey.b; }
    int w_, h_;
    double base_ = 1, ox_ = 0, oy_ = 0, s_ = 1;
    int x0_ = 0, y0_ = 0, x1_ = w_, y1_ = h_;
    int cx0_ = 0, cy0_ = 0, cx1_ = w_, cy1_ = h_;
    Rgb matte_;
    std::vector<Rgb> px_;
};

// --- shapes ---------------------------------------------------------------------------------
auto Rect(double x0, double y0, double x1, double y1) {
    return [=](double x, double y) { return x >= x0 && x < x1 && y >= y0 && y < y1; };
}
auto RoundRect(double x0, double y0, double x1, double y1, double r) {
    return [=](double x, double y) {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return false;
        double cx = std::clamp(x, x0 + r, x1 - r), cy = std::clamp(y, y0 + r, y1 - r);
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r;
    };
}
auto Frame(double x0, double y0, double x1, double y1, double t) {
    return [=](double x, double y) {
        return Rect(x0, y0, x1, y1)(x, y) && !Rect(x0 + t, y0 + t, x1 - t, y1 - t)(x, y);
    };
}
auto Circle(double cx, double cy, double r) {
    return [=](double x, double y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; };
}
auto Ring(double cx, double cy, double r, double t) {
    return [=](double x, double y) {
        double d = std::hypot(x - cx, y - cy);
        return d <= r && d >= r - t;
    };
}
auto Segment(double ax, double ay, double bx, double by, double width) {
    return [=](double x, double y) {
        double dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
        double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0;
        double px = ax + t * dx - x, py = ay + t * dy - y;
        return px * px + py * py <= width * width / 4;
    };
}
auto Polygon(std::vector<std::pair<double, double>> pts) {
    return [pts](double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
            auto [xi, yi] = pts[i];
            auto [xj, yj] = pts[j];
            if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
        }
        return in;
    };
}

// --- palette --------------------------------------------------------------------------------
constexpr Rgb kInk{38, 44, 64};
constexpr Rgb kBlue{52, 112, 200};
constexpr Rgb kLightBlue{150, 196, 240};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kOrange{238, 132, 28};
constexpr Rgb kGreen{60, 160, 90};
constexpr Rgb kRed{206, 62, 52};
constexpr Rgb kYellow{246, 200, 70};
constexpr Rgb kGrey{120, 126, 140};

// --- button pictures (24 x 24 on the key colour) -------------------------------------------
void MiniWindow(Image& im, double x0, double y0, double x1, double y1, bool clientOnly) {
    im.Fill(Rect(x0, y0, x1, y1), kWhite);
    if (!clientOnly) im.Fill(Rect(x0, y0, x1, y0 + 4), kBlue);
    im.Fill(Frame(x0, y0, x1, y1, 1.2), kInk);
}

using Painter = void (*)(Image&);

void PaintFenster(Image& im) { MiniWindow(im, 2, 4, 22, 20, false); }
void PaintClient(Image& im) {
    MiniWindow(im, 2, 4, 22, 20, false);
    im.Fill(Rect(5, 10, 19, 17), kLightBlue);
    im.Fill(Frame(5, 10, 19, 17, 1), kBlue);
}
void PaintBildschirm(Image& im) {
    im.Fill(RoundRect(2, 3, 22, 17, 1.5), kInk);
    im.Fill(Rect(4, 5, 20, 15), kLightBlue);
    im.Fill(Polygon({{9, 17}, {15, 17}, {16, 21}, {8, 21}}), kInk);
}
void PaintObjekt(Image& im) {
    MiniWindow(im, 2, 3, 17, 15, false);
    im.Fill(Ring(16, 16, 6, 1.6), kRed);
    im.Fill(Segment(16, 8, 16, 24, 1.4), kRed);
    im.Fill(Segment(8, 16, 24, 16, 1.4), kRed);
}
void PaintAuswahl(Image& im) {
    for (int i = 0; i < 5; ++i) {
        double a = 3 + i * 4;
        im.Fill(Rect(a, 4, a + 2.2, 5.6), kInk);
        im.Fill(Rect(a, 18.4, a + 2.2, 20), kInk);
    }
    for (int i = 0; i < 4; ++i) {
        double a = 4 + i * 4;
        im.Fill(Rect(3, a, 4.6, a + 2.2), kInk);
        im.Fill(Rect(19.4, a, 21, a + 2.2), kInk);
    }
    im.Fill(Rect(6, 8, 18, 16), kLightBlue);
}
void PaintMouse(Image& im) {
    auto arrow = Polygon({{7, 2}, {7, 19}, {11, 15}, {14, 22}, {17, 21}, {14, 14}, {19, 14}});
    im.Fill(arrow, kWhite);
    im.Fill([&](double x, double y) {
        return arrow(x, y) && !(arrow(x - 1.2, y) && arrow(x + 1.2, y) && arrow(x, y - 1.2) && arrow(x, y + 1.2));
    }, kInk);
}
void PaintWord(Image& im) {
    im.Fill(RoundRect(3, 3, 21, 21, 2), kBlue);
    im.Fill(Polygon({{6, 7}, {8, 7}, {9.5, 14}, {11, 7}, {13, 7}, {14.5, 14}, {16, 7}, {18, 7}, {15.5, 17},
                     {13.5, 17}, {12, 10.5}, {10.5, 17}, {8.5, 17}}),
            kWhite);
}
void PaintClipboard(Image& im) {
    im.Fill(RoundRect(4, 4, 20, 22, 1.5), Rgb{176, 120, 70});
    im.Fill(Rect(6.5, 7, 17.5, 20), kWhite);
    im.Fill(RoundRect(8, 2, 16, 6.5, 1), kGrey);
    for (double y : {10.0, 13.0, 16.0}) im.Fill(Rect(8.5, y, 15.5, y + 1.2), kGrey);
}
void PaintDatei(Image& im) {
    im.Fill(RoundRect(3, 3, 21, 21, 1.5), kBlue);
    im.Fill(Rect(7, 3, 17, 10), kWhite);
    im.Fill(Rect(13.5, 4.5, 15.5, 8.5), kBlue);
    im.Fill(Rect(6, 13, 18, 21), kLightBlue);
}
void PaintEmail(Image& im) {
    im.Fill(Rect(2.5, 6, 21.5, 19), kWhite);
    im.Fill(Frame(2.5, 6, 21.5, 19, 1.2), kInk);
    im.Fill(Segment(3, 6.8, 12, 13.5, 1.3), kInk);
    im.Fill(Segment(21, 6.8, 12, 13.5, 1.3), kInk);
}
void PaintAnwendung(Image& im) {
    MiniWindow(im, 2, 4, 18, 17, false);
    im.Fill(Polygon({{12, 11}, {22, 11}, {22, 21}, {19, 18}, {15, 22}, {12, 19}, {16, 15}}), kGreen);
}
void PaintVorschau(Image& im) {
    im.Fill(Ring(10, 10, 7, 2), kInk);
    im.Fill(Circle(10, 10, 5), kLightBlue);
    im.Fill(Segment(15, 15, 21, 21, 3.2), kInk);
}
void Folder(Image& im) {
    im.Fill(Polygon({{2, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 20}, {2, 20}}), Rgb{214, 160, 50});
    im.Fill(Polygon({{2, 20}, {5, 11}, {23, 11}, {21, 20}}), kYellow);
}
void PaintOpen(Image& im) {
    Folder(im);
}
void PaintExplorer(Image& im) {
    Folder(im);
    im.Fill(Segment(9, 16, 16, 16, 2), kBlue);
    im.Fill(Polygon({{14, 12.5}, {19, 16}, {14, 19.5}}), kBlue);
}
void PaintOptions(Image& im) {
    im.Fill([](double x, double y) {
        double dx = x - 12, dy = y - 12, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
        double tooth = std::cos(a * 8) > 0.2 ? 9.5 : 7.5;
        return r <= tooth && r >= 3.2;
    }, kGrey);
}
void PaintInfo(Image& im) {
    im.Fill(Circle(12, 12, 10), kBlue);
    im.Fill(Circle(12, 7, 1.7), kWhite);
    im.Fill(Rect(10.5, 10, 13.5, 18), kWhite);
}
void PaintClose(Image& im) {
    im.Fill(Rect(3, 17, 21, 21), kGrey);
    im.Fill(Segment(12, 3, 12, 12, 2.6), kOrange);
    im.Fill(Polygon({{7, 10}, {17, 10}, {12, 15.5}}), kOrange);
}

// Order follows the picture numbers of res/layout.h.
const Painter kPainters[kButtonPictureCount] = {
    PaintFenster, PaintClient, PaintBildschirm, PaintObjekt, PaintAuswahl, PaintMouse,
    PaintWord, PaintClipboard, PaintDatei, PaintEmail, PaintAnwendung, PaintVorschau,
    PaintOptions, PaintInfo, PaintOpen, PaintExplorer, PaintClose,
};


// A button picture of the main window at `percent` (24 x 24 at 100 %).
Image ButtonPicture(int picture, int percent) {
    const int size = ScaledPixels(kButtonPictureSize, percent);
    Image im(size, size, kKey, Rgb{160, 158, 186});  // the buttons' face
    im.SetScale(percent / 100.0);
    kPainters[picture](im);
    return im;
}

// --- the editor's brush shapes (16 x 16 at 100 %) ------------------------------------------
// The ten brush shapes as the brush stamps them (half side c = 6 here), black on white.
Image BrushShape(int shape, int percent) {
    const int size = ScaledPixels(kBrushPictureSize, percent);
    Image im(size, size, kWhite, kWhite);
    im.SetScale(percent / 100.0);
    const double c = 5.5, m = kBrushPictureSize / 2.0;
    switch (shape) {
        case 0: im.Fill(Rect(m - c, m - c, m + c, m + c), kInk); break;
        case 1: im.Fill(Circle(m, m, c), kInk); break;
        case 2: im.Fill(Frame(m - c, m - c, m + c, m + c, 1.2), kInk); break;
        case 3: im.Fill(Ring(m, m, c, 1.2), kInk); break;
        case 4: im.Fill(Segment(m - c, m, m + c, m, 1.2), kInk), im.Fill(Segment(m, m - c, m, m + c, 1.2), kInk); break;
        case 5: im.Fill(Segment(m - c, m + c, m + c, m - c, 1.2), kInk), im.Fill(Segment(m - c, m - c, m + c, m + c, 1.2), kInk); break;
        case 6: im.Fill(Segment(m - c, m + c, m + c, m - c, 1.2), kInk); break;
        case 7: im.Fill(Segment(m - c, m - c, m + c, m + c, 1.2), kInk); break;
        case 8: im.Fill(Segment(m - c, m, m + c, m, 1.2), kInk); break;
        default: im.Fill(Segment(m, m - c, m, m + c, 1.2), kInk); break;
    }
    return im;
}

// --- skins --------------------------------------------------------------------------------
// A skin is the window: a rounded body with a title band, drawn at a scale of the 96-DPI
// layout. Outside the outline every pixel has the key colour. The main window's panel behind
// the buttons is shaded; the dialogs' panel is flat, so that system controls sit on it.
Image Skin(int w, int h, double s, bool flatPanel) {
    Image im(w, h, kKey);
    const double r = 14 * s, title = kTitleHeight * s;
    const Rgb top{74, 84, 118}, bottom{36, 42, 62};
    im.Fill(RoundRect(0, 0, w, h, r), kInk, true);
    im.Fill(RoundRect(1.5 * s, 1.5 * s, w - 1.5 * s, h - 1.5 * s, r - 1.5 * s),
            [&](double, double y) { return Mix(top, bottom, y / h); });
    // Title band and the light panel.
    im.Fill([&](double x, double y) { return RoundRect(1.5 * s, 1.5 * s, w - 1.5 * s, h - 1.5 * s, r)(x, y) && y < title; },
            [&](double, double y) { return Mix(Rgb{98, 110, 150}, Rgb{60, 68, 98}, y / title); });
    im.Fill(Rect(1.5 * s, title - 1 * s, w - 1.5 * s, title), kOrange);
    const double px0 = kPanelLeft * s, px1 = w - kPanelLeft * s;
    im.Fill(RoundRect(px0, (kTitleHeight + 8) * s, px1, h - 10 * s, 6 * s), Rgb{200, 196, 214});
    if (flatPanel)
        im.Fill(RoundRect(px0 + s, (kTitleHeight + 9) * s, px1 - s, h - 11 * s, 5 * s),
                Rgb{kDialogPanelR, kDialogPanelG, kDialogPanelB});
    else
        im.Fill(RoundRect(px0 + s, (kTitleHeight + 9) * s, px1 - s, h - 11 * s, 5 * s),
                [&](double, double y) { return Mix(Rgb{226, 222, 236}, Rgb{190, 184, 208}, y / h); });
    return im;
}
// A skin of a 96-DPI window size drawn at `percent`.
Image ScaledSkin(int width96, int height96, int percent, bool flatPanel) {
    return Skin(ScaledPixels(width96, percent), ScaledPixels(height96, percent), percent / 100.0, flatPanel);
}
Image MainSkin(int percent) { return ScaledSkin(kSkinWidth, kSkinHeight, percent, false); }

// --- pictures of the splash, welcome and about windows ----------------------------------------
// The program's emblem, a camera on a rounded tile, in a 32 x 32 design.
void Emblem(Image& im, double x, double y, double size) {
    im.SetView(x, y, size / 32.0, 32);
    im.Fill(RoundRect(1, 1, 31, 31, 6), kInk);
    im.Fill(RoundRect(3, 3, 29, 29, 4.5), [](double, double yy) { return Mix(Rgb{98, 110, 150}, Rgb{52, 60, 90}, yy / 32); });
    im.Fill(RoundRect(7, 10, 25, 24, 2.5), kOrange);
    im.Fill(Polygon({{11, 10}, {13, 7}, {19, 7}, {21, 10}}), kOrange);
    im.Fill(Circle(16, 17, 4.8), kInk);
    im.Fill(Circle(16, 17, 3.2), kLightBlue);
    im.Fill(Circle(22, 12.5, 1), kYellow);
    im.ResetView();
}

// A button picture of the main window, drawn large.
void Pictogram(Image& im, int picture, double x, double y, double size) {
    im.SetView(x, y, size / kButtonPictureSize, kButtonPictureSize);
    kPainters[picture](im);
    im.ResetView();
}

// Splash background: a dark blue field with light diagonal bands, the emblem on the left and
// a dashed selection frame around a miniature desktop on the right. The window writes its
// name and version on it.
// Fills that reach the picture's right or bottom edge go one unit beyond it: a scaled size is
// rounded to whole pixels, and the last row or column must not be left partly covered.
Image SplashPicture(int percent) {
    Image im(ScaledPixels(kSplashWidth, percent), ScaledPixels(kSplashHeight, percent), kInk);
    im.SetScale(percent / 100.0);
    im.Fill(Rect(0, 0, kSplashWidth + 1, kSplashHeight + 1),
            [](double x, double y) { return Mix(Rgb{44, 58, 96}, Rgb{24, 30, 48}, (x + y) / (kSplashWidth + kSplashHeight)); });
    for (int i = 0; i < 5; ++i) {
        const double a = 120 + i * 70;
        im.Fill(Polygon({{a, 0}, {a + 30, 0}, {a - 150, kSplashHeight}, {a - 180, kSplashHeight}}), Rgb{56, 70, 110});
    }
    im.Fill(Rect(0, kSplashHeight - 6, kSplashWidth + 1, kSplashHeight + 1), kOrange);
    Emblem(im, 24, 24, 96);
    // The miniature desktop with a window and the selection around it.
    im.Fill(RoundRect(262, 118, 388, 190, 4), Rgb{150, 196, 240});
    im.Fill(Rect(276, 130, 350, 178), kWhite);
    im.Fill(Rect(276, 130, 350, 138), kBlue);
    for (double x = 256; x < 394; x += 10) {
        im.Fill(Rect(x, 112, x + 5, 114.5), kYellow);
        im.Fill(Rect(x, 193.5, x + 5, 196), kYellow);
    }
    for (double y = 112; y < 196; y += 10) {
        im.Fill(Rect(256, y, 258.5, y + 5), kYellow);
        im.Fill(Rect(391.5, y, 394, y + 5), kYellow);
    }
    return im;
}

// The welcome picture: one band per capture mode and one for the outputs, each with the
// mode's pictogram large on the left and a small scene of what it captures on the right.
Image WelcomePicture(int percent) {
    Image im(ScaledPixels(kTipPictureWidth, percent), ScaledPixels(kTipPictureHeight, percent), kWhite);
    im.SetScale(percent / 100.0);
    const Rgb band[2] = {Rgb{236, 240, 248}, Rgb{248, 244, 236}};
    const int bandHeight = kTipPictureHeight / 6;
    const int pictures[6] = {kPicFenster, kPicClient, kPicBildschirm, kPicObjekt, kPicAuswahl, kPicDatei};
    for (int i = 0; i < 6; ++i) {
        const double top = i * bandHeight;
        im.Clip(0, top, kTipPictureWidth + 1, top + bandHeight);  // what follows is drawn in the band
        im.Fill(Rect(0, top, kTipPictureWidth + 1, top + bandHeight), band[i % 2]);
        im.Fill(Rect(0, top + bandHeight - 2, kTipPictureWidth + 1, top + bandHeight), Rgb{200, 196, 214});
        im.Fill(RoundRect(20, top + 24, 116, top + 120, 10), Rgb{200, 196, 214});
        im.Fill(RoundRect(22, top + 26, 114, top + 118, 9), Rgb{226, 222, 236});
        Pictogram(im, pictures[i], 32, top + 36, 72);
        // The scene: a desktop, a window on it, and what this mode takes marked in orange.
        const double sx = 150, sy = top + 20, sw = 290, sh = bandHeight - 40;
        im.Fill(RoundRect(sx, sy, sx + sw, sy + sh, 5), kLightBlue);
        const double wx = sx + 40, wy = sy + 22, ww = 170, wh = sh - 44;
        im.Fill(Rect(wx, wy, wx + ww, wy + wh), kWhite);
        im.Fill(Rect(wx, wy, wx + ww, wy + 10), kBlue);
        im.Fill(Rect(wx + 12, wy + 22, wx + 80, wy + 30), kGrey);
        im.Fill(Rect(wx + 12, wy + 40, wx + 120, wy + 48), kGrey);
        im.Fill(RoundRect(wx + 100, wy + wh - 30, wx + 150, wy + wh - 12, 3), kGreen);
        double fx0 = wx - 3, fy0 = wy - 3, fx1 = wx + ww + 3, fy1 = wy + wh + 3;  // Fenster
        switch (pictures[i]) {
        case kPicClient: fx0 = wx + 3; fy0 = wy + 13; fx1 = wx + ww - 3; fy1 = wy + wh - 3; break;
        case kPicBildschirm: fx0 = sx + 3; fy0 = sy + 3; fx1 = sx + sw - 3; fy1 = sy + sh - 3; break;
        case kPicObjekt: fx0 = wx + 97; fy0 = wy + wh - 33; fx1 = wx + 153; fy1 = wy + wh - 9; break;
        case kPicAuswahl: fx0 = wx + 6; fy0 = wy + 16; fx1 = wx + 130; fy1 = wy + 54; break;
        default: break;
        }
        if (pictures[i] == kPicDatei) {
            // The outputs: the picture leaves the desktop as a file.
            im.Fill(Segment(sx + sw - 60, sy + sh / 2, sx + sw - 14, sy + sh / 2, 6), kOrange);
            im.Fill(Polygon({{sx + sw - 22, sy + sh / 2 - 12}, {sx + sw - 4, sy + sh / 2}, {sx + sw - 22, sy + sh / 2 + 12}}),
                    kOrange);
        } else {
            im.Fill(Frame(fx0, fy0, fx1, fy1, 3), kOrange);
        }
    }
    return im;
}

// The about box's picture: the emblem above the five mode pictograms on a light field.
Image AboutPicture(int percent) {
    Image im(ScaledPixels(kAboutPictureWidth, percent), ScaledPixels(kAboutPictureHeight, percent), kWhite);
    im.SetScale(percent / 100.0);
    im.Fill(Rect(0, 0, kAboutPictureWidth + 1, kAboutPictureHeight + 1),
            [](double, double y) { return Mix(Rgb{236, 240, 248}, Rgb{200, 196, 214}, y / kAboutPictureHeight); });
    im.Fill(Rect(kAboutPictureWidth - 4, 0, kAboutPictureWidth + 1, kAboutPictureHeight + 1), kOrange);
    Emblem(im, (kAboutPictureWidth - 4 - 128) / 2.0, 28, 128);
    const int pictures[5] = {kPicFenster, kPicClient, kPicBildschirm, kPicObjekt, kPicAuswahl};
    for (int i = 0; i < 5; ++i) {
        const double x = 18 + (i % 3) * 64 + (i >= 3 ? 32 : 0), y = 190 + (i / 3) * 64;
        im.Fill(RoundRect(x, y, x + 52, y + 52, 8), kWhite);
        Pictogram(im, pictures[i], x + 8, y + 8, 36);
    }
    return im;
}

// The side picture of the installer's first and last pages (164 x 314): the splash's dark
// field and bands, the emblem near the top and the orange edge on the right.
Image InstallerPicture() {
    constexpr int w = 164, h = 314;
    Image im(w, h, kInk);
    im.Fill(Rect(0, 0, w, h), [](double x, double y) { return Mix(Rgb{44, 58, 96}, Rgb{24, 30, 48}, (x + y) / (w + h)); });
    for (int i = 0; i < 4; ++i) {
        const double a = 90 + i * 80;
        im.Fill(Polygon({{a, 0}, {a + 30, 0}, {a - 150, h}, {a - 180, h}}), Rgb{56, 70, 110});
    }
    im.Fill(Rect(w - 5, 0, w, h), kOrange);
    Emblem(im, (w - 5 - 96) / 2.0, 28, 96);
    return im;
}

// --- writers ------------------------------------------------------------------------------
uint8_t Byte(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

void Put16(std::vector<uint8_t>& v, uint32_t x) { v.push_back(x & 255); v.push_back((x >> 8) & 255); }
void Put32(std::vector<uint8_t>& v, uint32_t x) { Put16(v, x & 0xFFFF); Put16(v, x >> 16); }

bool WriteFile(const std::string& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
    return std::fclose(f) == 0 && ok;
}

// 24-bit bottom-up DIB rows, padded to four bytes.
std::vector<uint8_t> DibRows(const Image& im) {
    std::vector<uint8_t> v;
    for (int y = im.h() - 1; y >= 0; --y) {
        size_t start = v.size();
        for (int x = 0; x < im.w(); ++x) {
            const Rgb& c = im.at(x, y);
            v.push_back(Byte(c.b));
            v.push_back(Byte(c.g));
            v.push_back(Byte(c.r));
        }
        while ((v.size() - start) % 4) v.push_back(0);
    }
    return v;
}

void PutInfoHeader(std::vector<uint8_t>& v, int w, int h, int bits, uint32_t imageBytes) {
    Put32(v, 40);
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));
    Put16(v, 1);
    Put16(v, static_cast<uint32_t>(bits));
    Put32(v, 0);
    Put32(v, imageBytes);
    Put32(v, 3780);
    Put32(v, 3780);
    Put32(v, 0);
    Put32(v, 0);
}

bool WriteBmp(const std::string& path, const Image& im) {
    std::vector<uint8_t> rows = DibRows(im), v;
    v.push_back('B');
    v.push_back('M');
    Put32(v, static_cast<uint32_t>(54 + rows.size()));
    Put32(v, 0);
    Put32(v, 54);
    PutInfoHeader(v, im.w(), im.h(), 24, static_cast<uint32_t>(rows.size()));
    v.insert(v.end(), rows.begin(), rows.end());
    return WriteFile(path, v);
}

// A picture as the program carries it: an 8-bit RGB PNG made by the program's own encoder, so
// every pixel, the key colour's among them, comes back exactly as drawn.
bool WritePicturePng(const std::string& path, const Image& im) {
    const size_t stride = (static_cast<size_t>(im.w()) * 3 + 3) & ~size_t{3};
    std::vector<uint8_t> bgr(stride * im.h());
    for (int y = 0; y < im.h(); ++y)
        for (int x = 0; x < im.w(); ++x) {
            const Rgb& c = im.at(x, y);
            uint8_t* p = &bgr[y * stride + static_cast<size_t>(x) * 3];
            p[0] = Byte(c.b);
            p[1] = Byte(c.g);
            p[2] = Byte(c.r);
        }
    velkaro::cPng encoder;
    encoder.SetWorkers(1);  // the pictures themselves are drawn side by side
    std::vector<uint8_t> file;
    const velkaro::cPng::Source source{.bits = bgr.data(), .width = im.w(), .height = im.h(), .bytesPerPixel = 3,
                                        .order = velkaro::cPng::RowOrder::TopDown};
    return encoder.Encode(source, file) == velkaro::cPng::Result::Encoded && WriteFile(path, file);
}

// One image of an icon or cursor file: 32-bit colour (alpha from the key colour) and the mask.
std::vector<uint8_t> IconImage(const Image& im) {
    const int size = im.w();
    std::vector<uint8_t> v;
    const uint32_t maskStride = ((static_cast<uint32_t>(size) + 31) / 32) * 4;
    PutInfoHeader(v, size, size * 2, 32, static_cast<uint32_t>(size * size * 4 + maskStride * size));
    auto key = [&](int x, int y) {
        const Rgb& c = im.at(x, y);
        return Byte(c.r) == 255 && Byte(c.g) == 0 && Byte(c.b) == 255;
    };
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const Rgb& c = im.at(x, y);
            const bool k = key(x, y);
            v.push_back(k ? 0 : Byte(c.b));
            v.push_back(k ? 0 : Byte(c.g));
            v.push_back(k ? 0 : Byte(c.r));
            v.push_back(k ? 0 : 255);
        }
    for (int y = size - 1; y >= 0; --y) {
        std::vector<uint8_t> row(maskStride, 0);
        for (int x = 0; x < size; ++x)
            if (key(x, y)) row[x / 8] |= 0x80 >> (x % 8);
        v.insert(v.end(), row.begin(), row.end());
    }
    return v;
}

// An icon file (type 1) or a cursor file (type 2, whose entries carry the hot spot).
bool WriteIconFile(const std::string& path, const std::vector<Image>& pictures, int type, int hotX = 0, int hotY = 0) {
    std::vector<std::vector<uint8_t>> images;
    for (const Image& im : pictures) images.push_back(IconImage(im));
    std::vector<uint8_t> out;
    Put16(out, 0);
    Put16(out, static_cast<uint32_t>(type));
    Put16(out, static_cast<uint32_t>(pictures.size()));
    uint32_t offset = 6 + 16 * static_cast<uint32_t>(pictures.size());
    for (size_t i = 0; i < pictures.size(); ++i) {
        const int size = pictures[i].w();
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(static_cast<uint8_t>(size >= 256 ? 0 : size));
        out.push_back(0);
        out.push_back(0);
        Put16(out, static_cast<uint32_t>(type == 2 ? hotX : 1));
        Put16(out, static_cast<uint32_t>(type == 2 ? hotY : 32));
        Put32(out, static_cast<uint32_t>(images[i].size()));
        Put32(out, offset);
        offset += static_cast<uint32_t>(images[i].size());
    }
    for (auto& im : images) out.insert(out.end(), im.begin(), im.end());
    return WriteFile(path, out);
}

bool WriteIcon(const std::string& path, const std::vector<int>& sizes) {
    std::vector<Image> pictures;
    for (int size : sizes) {
        Image im(size, size, kKey, Rgb{70, 76, 100});
        const double s = size / 32.0;
        im.Fill(RoundRect(1 * s, 1 * s, 31 * s, 31 * s, 6 * s), kInk);
        im.Fill(RoundRect(3 * s, 3 * s, 29 * s, 29 * s, 4.5 * s), [&](double, double y) {
            return Mix(Rgb{98, 110, 150}, Rgb{52, 60, 90}, y / size);
        });
        im.Fill(RoundRect(7 * s, 10 * s, 25 * s, 24 * s, 2.5 * s), kOrange);
        im.Fill(Polygon({{11 * s, 10 * s}, {13 * s, 7 * s}, {19 * s, 7 * s}, {21 * s, 10 * s}}), kOrange);
        im.Fill(Circle(16 * s, 17 * s, 4.8 * s), kInk);
        im.Fill(Circle(16 * s, 17 * s, 3.2 * s), kLightBlue);
        im.Fill(Circle(22 * s, 12.5 * s, 1 * s), kYellow);
        pictures.push_back(std::move(im));
    }
    return WriteIconFile(path, pictures, 1);
}

// The editor canvas's pointer: a thin cross with an open centre, black with a white edge so it
// shows on dark and light pictures; the hot spot is the centre pixel (15, 15).
bool WriteCanvasPointer(const std::string& path) {
    Image im(32, 32, kKey, kKey);
    const double c = 15.5;
    auto cross = [&](double w) {
        return [=](double x, double y) {
            const bool armX = std::fabs(y - c) <= w / 2 && std::fabs(x - c) >= 3 && std::fabs(x - c) <= 11;
            const bool armY = std::fabs(x - c) <= w / 2 && std::fabs(y - c) >= 3 && std::fabs(y - c) <= 11;
            return armX || armY;
        };
    };
    im.Fill(cross(3), kWhite, true);
    im.Fill(Rect(14, 14, 17, 17), kWhite, true);
    im.Fill(cross(1), Rgb{0, 0, 0}, true);
    im.Fill(Rect(15, 15, 16, 16), Rgb{0, 0, 0}, true);
    return WriteIconFile(path, {im}, 2, 15, 15);
}

// The capture sound: a short shutter click, 1079 mono 16-bit samples at 22050 Hz (about 49 ms).
// Two decaying noise bursts (the blades opening and closing) over a low thump; the noise is
// a fixed linear congruential sequence, so every build writes the same file.
bool WriteCaptureSound(const std::string& path) {
    constexpr int kRate = 22050, kSamples = 1079;
    uint32_t seed = 0x5EED1234u;
    auto noise = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<double>(seed >> 8) / (1u << 24) * 2 - 1;
    };
    std::vector<uint8_t> data;
    double lowpass = 0;
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double burst1 = std::exp(-t / 0.004);
        const double t2 = t - 0.022;
        const double burst2 = t2 >= 0 ? 0.8 * std::exp(-t2 / 0.005) : 0;
        lowpass += 0.35 * (noise() - lowpass);
        double v = (burst1 + burst2) * lowpass * 0.9 + 0.35 * std::sin(2 * M_PI * 180 * t) * std::exp(-t / 0.012);
        const double fade = std::min(1.0, (kSamples - 1 - i) / 40.0);  // ends on silence
        const auto sample = static_cast<int16_t>(std::lround(std::clamp(v * fade, -1.0, 1.0) * 26000));
        Put16(data, static_cast<uint16_t>(sample));
    }
    std::vector<uint8_t> v;
    v.insert(v.end(), {'R', 'I', 'F', 'F'});
    Put32(v, static_cast<uint32_t>(36 + data.size()));
    v.insert(v.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(v, 16);
    Put16(v, 1);      // PCM
    Put16(v, 1);      // mono
    Put32(v, kRate);
    Put32(v, kRate * 2);
    Put16(v, 2);      // block align
    Put16(v, 16);     // bits per sample
    v.insert(v.end(), {'d', 'a', 't', 'a'});
    Put32(v, static_cast<uint32_t>(data.size()));
    v.insert(v.end(), data.begin(), data.end());
    return WriteFile(path, v);
}

// --- the magnifier frame (150 x 180 RGBA PNG) -------------------------------------------
// The selection overlay draws it over its magnifier panel: a dark rounded plate with a light
// rim, see-through where the enlarged pixels show (9, 25 to 139, 155), with room for the
// position text at the top and the size text at the bottom, and a small lens by the top text.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;
};

class AlphaImage {
public:
    AlphaImage(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int w() const { return w_; }
    int h() const { return h_; }
    const Rgba& at(int x, int y) const { return px_[static_cast<size_t>(y) * w_ + x]; }
    // Lays `colour` at `alpha` over the picture with the coverage of `inside` (4 x 4 samples).
    void Over(const std::function<bool(double, double)>& inside, const std::function<Rgb(double, double)>& colour,
              double alpha) {
        ForCoverage(inside, [&](Rgba& d, double cover, double x, double y) {
            const Rgb c = colour(x, y);
            const double sa = alpha * cover, oa = sa + d.a * (1 - sa);
            if (oa <= 0) return;
            d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
            d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
            d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
            d.a = oa;
        });
    }
    void Over(const std::function<bool(double, double)>& inside, Rgb c, double alpha) {
        Over(inside, [c](double, double) { return c; }, alpha);
    }
    // Makes the covered part see-through.
    void Cut(const std::function<bool(double, double)>& inside) {
        ForCoverage(inside, [](Rgba& d, double cover, double, double) { d.a *= 1 - cover; });
    }

private:
    template <class F>
    void ForCoverage(const std::function<bool(double, double)>& inside, F apply) {
        for (int y = 0; y < h_; ++y)
            for (int x = 0; x < w_; ++x) {
                int n = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx) n += inside(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4);
                if (n) apply(px_[static_cast<size_t>(y) * w_ + x], n / 16.0, x + 0.5, y + 0.5);
            }
    }
    int w_, h_;
    std::vector<Rgba> px_;
};

AlphaImage MagnifierFrame() {
    constexpr double w = 150, h = 180, holeL = 9, holeT = 25, holeR = 139, holeB = 155;
    AlphaImage im(150, 180);
    im.Over(RoundRect(0, 0, w, h, 12), Rgb{20, 24, 36}, 1.0);
    im.Over(RoundRect(1.5, 1.5, w - 1.5, h - 1.5, 10.5), [&](double, double y) {
        return Mix(Rgb{70, 80, 112}, Rgb{30, 36, 54}, y / h);
    }, 0.92);
    // A light rim round the window onto the enlarged pixels, and the window itself.
    im.Over(Rect(holeL - 2, holeT - 2, holeR + 2, holeB + 2), kLightBlue, 1.0);
    im.Cut(Rect(holeL, holeT, holeR, holeB));
    // The lens by the position text.
    im.Over(Ring(24, 11, 6, 2), kLightBlue, 1.0);
    im.Over(Segment(28.5, 15.5, 33, 20, 2.6), kOrange, 1.0);
    // A thin orange line under the size text's band.
    im.Over(Rect(12, h - 4, w - 12, h - 3), kOrange, 0.8);
    return im;
}

uint32_t Crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
    crc = ~crc;
    for (size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void PutBig32(std::vector<uint8_t>& v, uint32_t x) {
    for (int shift = 24; shift >= 0; shift -= 8) v.push_back(static_cast<uint8_t>(x >> shift));
}

void PutChunk(std::vector<uint8_t>& png, const char* type, const std::vector<uint8_t>& data) {
    PutBig32(png, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBig32(png, Crc32(body.data(), body.size()));
}

// An 8-bit RGBA PNG; the zlib stream uses stored (uncompressed) blocks, which every decoder reads.
bool WritePng(const std::string& path, const AlphaImage& im) {
    std::vector<uint8_t> raw;
    for (int y = 0; y < im.h(); ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < im.w(); ++x) {
            const Rgba& c = im.at(x, y);
            const uint8_t a = Byte(c.a * 255);
            raw.push_back(a ? Byte(c.r) : 0);
            raw.push_back(a ? Byte(c.g) : 0);
            raw.push_back(a ? Byte(c.b) : 0);
            raw.push_back(a);
        }
    }
    std::vector<uint8_t> z{0x78, 0x01};
    for (size_t at = 0; at < raw.size() || at == 0;) {
        const size_t n = std::min<size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        Put16(z, static_cast<uint32_t>(n));
        Put16(z, static_cast<uint32_t>(~n & 0xFFFF));
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
        at += n;
        if (n == 0) break;
    }
    uint32_t s1 = 1, s2 = 0;
    for (uint8_t b : raw) {
        s1 = (s1 + b) % 65521;
        s2 = (s2 + s1) % 65521;
    }
    PutBig32(z, (s2 << 16) | s1);

    std::vector<uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, header;
    PutBig32(header, static_cast<uint32_t>(im.w()));
    PutBig32(header, static_cast<uint32_t>(im.h()));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", z);
    PutChunk(png, "IEND", {});
    return WriteFile(path, png);
}

// A picture of the program: it is drawn at every display scale and carried as PNG resources.
struct ArtPicture {
    int id;            // IDB_* of the picture
    std::string name;  // files are name_PERCENT.png
    std::function<Image(int percent)> draw;
};

}  // namespace

#include "editor_art.h"

namespace {

// Every picture the program carries, drawn at every display scale of res/layout.h. The
// pictures are drawn side by side on the processor's cores; art.rc lists them in a fixed order.

std::vector<ArtPicture> ProgramPictures() {
    std::vector<ArtPicture> list{
        {IDB_SKIN_MAIN, "skin_main", [](int p) { return MainSkin(p); }},
        {IDB_SKIN_OPTIONS, "skin_options", [](int p) { return ScaledSkin(kOptionsWidth, kOptionsHeight, p, true); }},
        {IDB_SKIN_TOOLTIP, "skin_tooltip", [](int p) { return ScaledSkin(kTooltipWidth, kTooltipHeight, p, true); }},
        {IDB_SKIN_TIP, "skin_tip", [](int p) { return ScaledSkin(kTipWidth, kTipHeight, p, true); }},
        {IDB_SPLASH, "splash", SplashPicture},
        {IDB_WELCOME, "welcome", WelcomePicture},
        {IDB_ABOUT, "about", AboutPicture},
    };
    for (int i = 0; i < kButtonPictureCount; ++i)
        list.push_back({IDB_BUTTON_BASE + i, "button" + std::to_string(i), [i](int p) { return ButtonPicture(i, p); }});
    AddEditorArt(list);
    for (int i = 0; i < kBrushShapeCount; ++i)
        list.push_back({IDB_BRUSH_BASE + i, "brush" + std::to_string(i), [i](int p) { return BrushShape(i, p); }});
    return list;
}

bool WriteProgramPictures(const std::string& dir, std::string& rc) {
    const std::vector<ArtPicture> list = ProgramPictures();
    const size_t jobs = list.size() * kArtScaleCount;
    std::atomic<size_t> next{0};
    std::atomic<bool> ok{true};
    auto work = [&] {
        for (size_t job; (job = next++) < jobs;) {
            const ArtPicture& picture = list[job / kArtScaleCount];
            const int percent = kArtScales[job % kArtScaleCount];
            if (!WritePicturePng(dir + "/" + picture.name + "_" + std::to_string(percent) + ".png", picture.draw(percent)))
                ok = false;
        }
    };
    std::vector<std::thread> helpers;
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    for (unsigned i = 1; i < cores; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& t : helpers) t.join();
    for (const ArtPicture& picture : list)
        for (int k = 0; k < kArtScaleCount; ++k)
            rc += std::to_string(ArtResourceId(picture.id, k)) + " " IDB_ART_TYPE " \"" + picture.name + "_" +
                  std::to_string(kArtScales[k]) + ".png\"\n";
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: artgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    bool ok = WriteBmp(dir + "/installer.bmp", InstallerPicture()) &&
              WriteIcon(dir + "/velkaro.ico", {16, 20, 24, 32, 40, 48, 64}) && WriteCaptureSound(dir + "/capture.wav") &&
              WriteCanvasPointer(dir + "/canvas.cur") && WritePng(dir + "/Lupe.png", MagnifierFrame());

    std::string rc = "// Generated by artgen: the program's artwork.\n";
    rc += "IDI_VELKARO ICON \"velkaro.ico\"\n";
    rc += "IDR_CAPSOUND CAPSOUND \"capture.wav\"\n";
    rc += "IDC_CANVAS_POINTER CURSOR \"canvas.cur\"\n";
    ok = ok && WriteProgramPictures(dir, rc);
    FILE* f = ok ? std::fopen((dir + "/art.rc").c_str(), "w") : nullptr;
    if (!f) {
        std::fprintf(stderr, "artgen: cannot write to %s\n", dir.c_str());
        return 1;
    }
    std::fputs(rc.c_str(), f);
    return std::fclose(f) == 0 ? 0 : 1;
}
