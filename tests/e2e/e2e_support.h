// Shared pieces of the end-to-end tests: test pictures of known content, decoding and
// comparing pictures, folders and key presses.
#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <gdiplus.h>

#include "ui_support.h"
#include "win/com.h"
#include "win/handles.h"
#include "win/picture.h"

namespace e2e {

using uitest::Pump;
using uitest::PumpUntil;

// A picture as 0x00RRGGBB words, rows top-down.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint32_t> data;
    uint32_t at(int x, int y) const { return data[static_cast<size_t>(y) * width + x]; }
};

// The test pattern: flat 16 x 16 blocks of eight well-separated colours. Blocks lie on the
// JPEG encoder's block grid when the pattern starts at the picture's origin, so a faithful
// capture survives quality 100 almost exactly, while a shift by one pixel or a wrong area
// breaks every block edge.
inline COLORREF PatternColour(int x, int y) {
    static constexpr COLORREF kColours[] = {RGB(200, 30, 40),  RGB(20, 160, 60),  RGB(30, 60, 210),  RGB(240, 220, 40),
                                            RGB(20, 20, 20),   RGB(120, 200, 230), RGB(250, 140, 20), RGB(150, 60, 170)};
    return kColours[(x / 16 + 3 * (y / 16)) % 8];
}

inline void PaintPattern(HDC dc, int width, int height) {
    for (int by = 0; by < height; by += 16)
        for (int bx = 0; bx < width; bx += 16) {
            win::Brush brush(::CreateSolidBrush(PatternColour(bx, by)));
            RECT r{bx, by, bx + 16, by + 16};
            ::FillRect(dc, &r, brush.get());
        }
}

// True when the screen shows the test pattern in `hwnd`'s client area, sampled at the centres
// of its inner blocks where no child window covers it. What a window paints reaches the screen
// a moment after it was updated.
inline bool PatternOnScreen(HWND hwnd) {
    RECT client{};
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    win::WindowDC screen(nullptr);
    for (int y = 24; y < client.bottom - 16; y += 32)
        for (int x = 24; x < client.right - 16; x += 32) {
            const POINT at{origin.x + x, origin.y + y};
            if (::WindowFromPoint(at) == hwnd && ::GetPixel(screen, at.x, at.y) != PatternColour(x, y)) return false;
        }
    return true;
}

// Makes `hwnd`, a window that paints the test pattern, the foreground window and waits until it
// is and the pattern is on screen. Another program's window that comes up late (a program's
// main window after its start-up steps) can take the front in between, so the request is
// repeated until it holds.
inline bool BringToFront(HWND hwnd, DWORD ms = 5000) {
    return PumpUntil(
        [hwnd] {
            if (::GetForegroundWindow() != hwnd) {
                ::SetForegroundWindow(hwnd);
                return false;
            }
            return PatternOnScreen(hwnd);
        },
        ms);
}

// The pattern as a picture of its own, for a window that is to show it.
inline win::Picture PatternPicture(int width, int height) {
    win::Bitmap bitmap = win::CreateScreenBitmap(width, height);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::SelectScope select(dc.get(), bitmap.get());
        PaintPattern(dc.get(), width, height);
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

inline uint32_t ToRgbWord(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

inline Pixels PixelsOf(HBITMAP bitmap, int width, int height) {
    Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    win::MemoryDC dc = win::CreateMemoryDC();
    ::GetDIBits(dc.get(), bitmap, 0, height, p.data.data(), &info, DIB_RGB_COLORS);
    for (auto& v : p.data) v &= 0xFFFFFF;
    return p;
}

// Decodes a JPEG, BMP or PNG file with the system's own decoder.
inline Pixels DecodeFile(const std::wstring& path) {
    const win::Picture picture = win::Picture::Load(path);
    if (picture.Empty()) return {};
    return PixelsOf(picture.Handle(), picture.Width(), picture.Height());
}

// The pixels of a file the program wrote, once the system's decoder can read it: a read that
// still fails (seen under load, with the file whole and in place) is tried again for a few
// seconds rather than taken for a broken file.
inline Pixels Decoded(const std::wstring& path) {
    Pixels p;
    PumpUntil([&] { return (p = DecodeFile(path)).width > 0; }, 5000);
    return p;
}

// Decodes a picture file held in memory (a PNG from the clipboard) with the system's decoder.
inline Pixels DecodeBytes(const void* data, size_t size) {
    if (!win::EnsureGdiplus() || !data || !size) return {};
    win::GlobalMemory memory(::GlobalAlloc(GMEM_MOVEABLE, size));
    void* target = memory ? ::GlobalLock(memory.get()) : nullptr;
    if (!target) return {};
    std::memcpy(target, data, size);
    ::GlobalUnlock(memory.get());
    win::ComPtr<IStream> stream;
    if (FAILED(::CreateStreamOnHGlobal(memory.get(), FALSE, stream.put()))) return {};
    Gdiplus::Bitmap image(stream.get());
    HBITMAP raw = nullptr;
    if (image.GetLastStatus() != Gdiplus::Ok || image.GetHBITMAP(Gdiplus::Color(255, 255, 255), &raw) != Gdiplus::Ok)
        return {};
    const win::Bitmap owned(raw);
    return PixelsOf(raw, static_cast<int>(image.GetWidth()), static_cast<int>(image.GetHeight()));
}

// The bytes of a clipboard format; the clipboard must be open. Empty when it is not there.
inline std::vector<uint8_t> ClipboardBytes(UINT format) {
    const HANDLE data = ::GetClipboardData(format);
    const void* bytes = data ? ::GlobalLock(data) : nullptr;
    if (!bytes) return {};
    std::vector<uint8_t> copy(static_cast<const uint8_t*>(bytes), static_cast<const uint8_t*>(bytes) + ::GlobalSize(data));
    ::GlobalUnlock(data);
    return copy;
}

// The picture of a CF_DIBV5 (24 or 32 bits, bottom-up, uncompressed) and its horizontal
// resolution; empty pixels for anything else.
inline Pixels PixelsOfDibV5(const std::vector<uint8_t>& dib, LONG* pelsPerMetre = nullptr) {
    if (dib.size() < sizeof(BITMAPV5HEADER)) return {};
    BITMAPV5HEADER h;
    std::memcpy(&h, dib.data(), sizeof h);
    if (h.bV5Size != sizeof h || h.bV5Height <= 0 || h.bV5Compression != BI_RGB || (h.bV5BitCount != 24 && h.bV5BitCount != 32))
        return {};
    if (pelsPerMetre) *pelsPerMetre = h.bV5XPelsPerMeter;
    const int w = h.bV5Width, ht = h.bV5Height, bytes = h.bV5BitCount / 8;
    const size_t stride = ((static_cast<size_t>(w) * h.bV5BitCount + 31) / 32) * 4;
    if (dib.size() < sizeof h + stride * ht) return {};
    Pixels p{w, ht, std::vector<uint32_t>(static_cast<size_t>(w) * ht)};
    for (int y = 0; y < ht; ++y) {
        const uint8_t* row = dib.data() + sizeof h + stride * static_cast<size_t>(ht - 1 - y);
        for (int x = 0; x < w; ++x) {
            const uint8_t* px = row + static_cast<size_t>(x) * bytes;
            p.data[static_cast<size_t>(y) * w + x] = (uint32_t{px[2]} << 16) | (uint32_t{px[1]} << 8) | px[0];
        }
    }
    return p;
}

// Peak signal-to-noise ratio over the three colour channels; infinity for equal pictures.
inline double Psnr(const Pixels& a, const Pixels& b) {
    if (a.width != b.width || a.height != b.height || a.data.empty()) return 0;
    double sum = 0;
    for (size_t i = 0; i < a.data.size(); ++i)
        for (int shift : {0, 8, 16}) {
            const double d = static_cast<double>((a.data[i] >> shift) & 0xFF) - static_cast<double>((b.data[i] >> shift) & 0xFF);
            sum += d * d;
        }
    const double mse = sum / (3.0 * static_cast<double>(a.data.size()));
    return mse == 0 ? INFINITY : 10.0 * std::log10(255.0 * 255.0 / mse);
}

inline Pixels PatternPixels(int width, int height) {
    Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.data[static_cast<size_t>(y) * width + x] = ToRgbWord(PatternColour(x, y));
    return p;
}

inline bool IsNearWhite(uint32_t rgb) {
    return ((rgb >> 16) & 0xFF) >= 245 && ((rgb >> 8) & 0xFF) >= 245 && (rgb & 0xFF) >= 245;
}

inline std::wstring TempFolder() {
    wchar_t path[MAX_PATH];
    const DWORD n = ::GetTempPathW(MAX_PATH, path);
    std::wstring s(path, n);
    if (!s.empty() && s.back() == L'\\') s.pop_back();
    return s;
}

inline bool FileExists(const std::wstring& path) {
    const DWORD a = ::GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Names of the files in `folder` (no sub-folders).
inline std::vector<std::wstring> FilesIn(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    return names;
}

// An empty folder of its own under the temporary folder.
inline std::wstring FreshFolder(const std::wstring& name) {
    const std::wstring folder = TempFolder() + L"\\" + name;
    for (const std::wstring& f : FilesIn(folder)) ::DeleteFileW((folder + L"\\" + f).c_str());
    ::CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

inline void SendKey(WORD vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &in, sizeof in);
}

// Holds the key down for `holdMs` (the watcher polls every 20 ms), dispatching meanwhile.
inline void PressKey(WORD vk, DWORD holdMs = 100) {
    SendKey(vk, true);
    Pump(holdMs);
    SendKey(vk, false);
}

// Holds the key down until `started` says the capture is under way (at most `ms`), and lets
// it go at once. The watcher samples the key every 20 ms and misses a short press while the
// program is still busy with the end of a previous run (the balloon); a key held on after the
// run would start the next one.
template <class F>
bool PressKeyUntil(WORD vk, F started, DWORD ms = 20000) {
    SendKey(vk, true);
    const DWORD start = ::GetTickCount();
    bool ok = false;
    while (!(ok = started()) && ::GetTickCount() - start < ms) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
        ::Sleep(1);
    }
    SendKey(vk, false);
    return ok;
}

// --- registry --------------------------------------------------------------------------------

inline void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    win::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, k.put(), nullptr), ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

inline std::optional<std::wstring> GetString(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD bytes = sizeof buffer;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) return {};
    return std::wstring(buffer);
}

}  // namespace e2e
