// Helpers of the editor tool tests: a canvas's pixels, and a GIF written byte by byte.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "controls/button_fixture.h"
#include "win/canvas.h"

namespace tooltest {

// The left button goes down or up, and the windows have taken the message.
inline void LeftButton(bool down) {
    buttontest::SendMouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(buttontest::PumpFor([&] { return (::GetKeyState(VK_LBUTTON) < 0) == down; }));
    buttontest::Settle(20);
}
inline void ClickAt(POINT at) {
    buttontest::MoveTo(at);
    LeftButton(true);
    LeftButton(false);
}
// A left-button drag with real input, through one point on the way; Ctrl held when asked.
inline void DragFrom(POINT from, POINT to, bool ctrl = false) {
    buttontest::MoveTo(from);
    if (ctrl) buttontest::Key(VK_CONTROL, false);
    LeftButton(true);
    buttontest::MoveTo({(from.x + to.x) / 2, (from.y + to.y) / 2});
    buttontest::MoveTo(to);
    LeftButton(false);
    if (ctrl) buttontest::Key(VK_CONTROL, true);
}
// Letters and digits typed without Shift: small letters arrive.
inline void TypeText(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) buttontest::Tap(static_cast<WORD>(::towupper(*c)));
}

// Every pixel of a canvas's image, row by row, as 0x00BBGGRR.
inline std::vector<COLORREF> PixelsOf(const win::Canvas& c) {
    const uint32_t* bits = c.Bits();
    std::vector<COLORREF> px(static_cast<size_t>(c.PixelWidth()) * c.PixelHeight());
    for (size_t i = 0; i < px.size(); ++i) px[i] = RGB((bits[i] >> 16) & 0xFF, (bits[i] >> 8) & 0xFF, bits[i] & 0xFF);
    return px;
}

// A 40 x 30 GIF with a magenta background, a blue right half and a red square, written by
// hand: four palette entries and 8-bit codes with a clear code every 100 pixels, so the code
// table never grows and every code is a plain palette index.
inline std::wstring MakeGif(const std::wstring& path) {
    const int w = 40, h = 30;
    std::vector<uint8_t> pixels;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pixels.push_back(x >= 24 && x < 34 && y >= 10 && y < 20 ? 2 : x >= 20 ? 1 : 0);
    std::vector<uint8_t> codes{128};  // clear
    for (size_t i = 0; i < pixels.size(); ++i) {
        if (i && i % 100 == 0) codes.push_back(128);
        codes.push_back(pixels[i]);
    }
    codes.push_back(129);  // end of information
    std::vector<uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', w, 0, h, 0, 0x91, 0, 0,
                                255, 0, 255, 0, 0, 255, 255, 0, 0, 255, 255, 255,  // magenta, blue, red, white
                                0x2C, 0, 0, 0, 0, w, 0, h, 0, 0, 7};
    for (size_t i = 0; i < codes.size(); i += 255) {
        const size_t n = std::min<size_t>(255, codes.size() - i);
        gif.push_back(static_cast<uint8_t>(n));
        gif.insert(gif.end(), codes.begin() + static_cast<long>(i), codes.begin() + static_cast<long>(i + n));
    }
    gif.push_back(0);
    gif.push_back(0x3B);
    FILE* f = _wfopen(path.c_str(), L"wb");
    EXPECT_NE(f, nullptr);
    if (f) {
        fwrite(gif.data(), 1, gif.size(), f);
        fclose(f);
    }
    return path;
}

// `background` with `lines` printed over it by GDI from (x, y), one line height apart, in `font`
// and `colour`, with a transparent text background.
inline std::vector<COLORREF> GdiTextOver(const win::Picture& background, const win::CanvasFont& font,
                                         const std::vector<std::wstring>& lines, int x, int y, COLORREF colour) {
    win::Canvas reference;
    reference.Create({.width = background.Width(), .height = background.Height()});
    reference.SetScaleMode(win::kScalePixels);
    reference.SetPicture(background);
    reference.SetFont(font);
    HDC dc = reference.hDC();
    TEXTMETRICW tm{};
    ::GetTextMetricsW(dc, &tm);
    ::SetTextColor(dc, colour);
    ::SetBkMode(dc, TRANSPARENT);
    for (size_t i = 0; i < lines.size(); ++i)
        ::TextOutW(dc, x, y + static_cast<int>(i) * tm.tmHeight, lines[i].c_str(), static_cast<int>(lines[i].size()));
    return PixelsOf(reference);
}

}  // namespace tooltest
