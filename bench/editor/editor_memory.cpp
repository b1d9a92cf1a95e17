// The undo ring's memory on a 4K picture: the real editor window gets a 3840 x 2160 picture,
// then ten drawing steps of typical size (strokes and shapes through the canvas's own drawing
// calls), each recorded as an undo step. The process's private bytes after the steps less those
// after loading, against the bytes of one full picture (3840 x 2160 x 4), is the last line:
//   editor 3840x2160 undo_ratio=R
// Eleven whole slots would give about 10; R <= 1 means memory follows what changed.
#include <windows.h>

#include <cstdio>

#include "base/messages.h"
#include "base/state.h"
#include "editor/frm_vorschau.h"
#include "win/canvas.h"
#include "win/timer.h"

using namespace velkaro;

namespace {

// Committed private memory of the process, from the address space itself: the counter of
// GetProcessMemoryInfo (PrivateUsage) reads 0 under Wine.
double PrivateBytes() {
    double bytes = 0;
    MEMORY_BASIC_INFORMATION info{};
    for (const char* p = nullptr; ::VirtualQuery(p, &info, sizeof info) == sizeof info;
         p = static_cast<const char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) bytes += static_cast<double>(info.RegionSize);
        if (info.RegionSize == 0) break;
    }
    return bytes;
}

void Settle() {
    const DWORD start = ::GetTickCount();
    win::PumpUntil([&] { return ::GetTickCount() - start > 300; }, 10);
}

win::Picture Photo(int w, int h) {
    // A picture with detail everywhere, as a desktop has: gradients and blocks.
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), bitmap.get());
    for (int y = 0; y < h; y += 8)
        for (int x = 0; x < w; x += 64) {
            win::Brush b(::CreateSolidBrush(RGB((x * 7 + y) % 256, (y * 3) % 256, (x + y * 5) % 256)));
            RECT r{x, y, x + 64, y + 8};
            ::FillRect(dc.get(), &r, b.get());
        }
    return win::Picture::FromBitmap(std::move(bitmap));
}

}  // namespace

int main() {
    constexpr int kW = 3840, kH = 2160;
    SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });
    win::Canvas captured;
    captured.Create({});
    App().CapturedPic = &captured;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    App().DataFolder = std::wstring(temp) + L"velkaro_bench_data";
    ::CreateDirectoryW(App().DataFolder.c_str(), nullptr);

    FrmVorschau& editor = Vorschau();
    {
        win::Picture picture = Photo(kW, kH);
        editor.Set_Picture(picture);
    }
    editor.ShowEditor();
    Settle();
    const double loaded = PrivateBytes();

    // Ten steps: freehand strokes, lines, boxes and ellipses of everyday sizes.
    win::Canvas& canvas = editor.picPaint();
    canvas.SetDrawWidth(5);
    for (int step = 0; step < 10; ++step) {
        const int x = 200 + step * 330, y = 150 + (step % 4) * 450;
        switch (step % 4) {
        case 0:  // a freehand stroke
            for (int i = 0; i < 60; ++i) canvas.Line(x + i * 5, y + (i % 7) * 6, x + i * 5 + 5, y + ((i + 1) % 7) * 6, RGB(255, 0, 0));
            break;
        case 1:
            canvas.Line(x, y, x + 400, y + 260, RGB(0, 0, 255));
            break;
        case 2:
            canvas.Line(x, y, x + 320, y + 180, RGB(0, 160, 0), win::LineKind::Box);
            break;
        default:
            canvas.Circle(x + 150, y + 100, 150, RGB(255, 128, 0), 0.66);
            break;
        }
        editor.SetImageBuffer();
    }
    Settle();
    const double after = PrivateBytes();
    const double ratio = (after - loaded) / (static_cast<double>(kW) * kH * 4);
    std::printf("private bytes: loaded %.0f, after the steps %.0f; the ring holds %.0f bytes of changes\n", loaded, after,
                static_cast<double>(editor.UndoBuffer().DeltaBytes()));
    std::printf("editor %dx%d undo_ratio=%.3f\n", kW, kH, ratio);
    editor.Unload();
    return 0;
}
