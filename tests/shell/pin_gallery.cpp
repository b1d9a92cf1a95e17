// A pinned picture to look at (not a test): a small document with one line blacked out, one
// pixelated and one highlighted by the covering tools' pixel cores, pinned at its place and a
// second time in the middle of the screen. Usage: pin_gallery.exe [seconds]
#include <windows.h>

#include <cstdlib>
#include <vector>

#include "image/redaction.h"
#include "shell/frm_pin.h"
#include "win/handles.h"
#include "win/timer.h"

namespace {

using namespace velkaro;

win::Picture Document() {
    constexpr int w = 420, h = 230;
    void* bits = nullptr;
    win::Bitmap dib = win::CreateDib(w, h, 32, false, &bits);
    const PixelView px{static_cast<uint8_t*>(bits), w, h};
    {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), dib.get());
        RECT all{0, 0, w, h};
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        win::Brush band(::CreateSolidBrush(RGB(70, 110, 170)));
        RECT title{0, 0, w, 34};
        ::FillRect(dc.get(), &title, band.get());
        win::Font font(::CreateFontW(-15, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, DEFAULT_PITCH, L"Arial"));
        win::SelectScope selectFont(dc.get(), font.get());
        ::SetBkMode(dc.get(), TRANSPARENT);
        ::SetTextColor(dc.get(), RGB(255, 255, 255));
        ::TextOutW(dc.get(), 12, 9, L"Überweisung", 11);
        ::SetTextColor(dc.get(), RGB(20, 20, 20));
        const wchar_t* lines[] = {L"Empfänger: Muster GmbH", L"IBAN: DE12 3456 7890 1234 5678 90",
                                  L"Kennwort: Sommer2026!", L"Betrag: 1.234,56 EUR", L"Verwendungszweck: Rechnung 4711"};
        for (int i = 0; i < 5; ++i) ::TextOutW(dc.get(), 16, 48 + i * 34, lines[i], static_cast<int>(wcslen(lines[i])));
        ::GdiFlush();
    }
    FillSolid(px, {60, 78, 290, 102}, 0);                   // the IBAN
    PixelateFromRing(px, {86, 112, 240, 136}, kDefaultBlockSize, 2026);  // the password
    std::vector<uint8_t> mask(static_cast<size_t>(w) * h);
    for (int y = 149; y < 167; ++y)
        for (int x = 12; x < 200; ++x) mask[static_cast<size_t>(y) * w + x] = 1;
    MultiplyMasked(px, mask, RGB(255, 240, 0));              // the amount
    return win::Picture::FromBitmap(std::move(dib));
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    const win::Picture picture = Document();
    PinPicture(picture, POINT{80, 80});
    PinPicture(picture);
    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    win::PumpUntil([&] { return ::GetTickCount64() >= end || OpenPinCount() == 0; }, 50);
    return 0;
}
