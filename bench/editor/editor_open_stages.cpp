// Stage times of opening the preview editor on a capture, measured inside Velkaro's own code
// (run by editor_open.sh under Wine, or alone):
//   editor_open_stages [WIDTH HEIGHT]     (default 1920 x 1080)
// opens the real editor on a picture of that size as the capture run's preview step does
// (create and load, Set_Picture, show, the first paint of the window and all its controls),
// closes it again, and prints the median of seven openings of each stage, then the parts the
// stages are made of: the window's pictures decoded, the tool bar's buttons made, a layout,
// the undo ring's first step and the thumbnail.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "../../res/editor_art_ids.h"
#include "../../res/resource.h"
#include "base/messages.h"
#include "base/state.h"
#include "controls/dc_button.h"
#include "editor/frm_vorschau.h"
#include "editor/tool_factory.h"
#include "win/canvas.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/picture_cache.h"
#include "win/timer.h"

#include "../bench_timing.h"

using namespace velkaro;
using bench::Median;
using bench::Time;

namespace {

win::Picture Desktop(int w, int h) {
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

// Runs the queue empty once.
void Drain() {
    MSG m;
    while (::PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&m);
        ::DispatchMessageW(&m);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int w = argc > 2 ? std::atoi(argv[1]) : 1920, h = argc > 2 ? std::atoi(argv[2]) : 1080;
    SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });
    SetEditorToolFactory(MakeEditorTools);
    win::Canvas captured;
    captured.Create({});
    App().CapturedPic = &captured;
    const win::Picture picture = Desktop(w, h);

    constexpr int kRuns = 7;
    // Each stage without the program's picture cache (every opening decodes its pictures) and
    // with it (as the program runs: decoded by the first opening).
    for (const bool cached : {false, true}) {
        std::optional<win::PictureCache> cache;
        if (cached) cache.emplace();
        std::vector<double> load, set, show, paint, whole, close;
        for (int run = 0; run < kRuns; ++run) {
            FrmVorschau* editor = nullptr;
            const double start = bench::Now();
            load.push_back(Time([&] { editor = &Vorschau(); }));
            set.push_back(Time([&] { editor->Set_Picture(picture); }));
            show.push_back(Time([&] { editor->ShowEditor(); }));
            paint.push_back(Time([&] {
                Drain();
                ::RedrawWindow(editor->hwnd(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
            }));
            whole.push_back(bench::Now() - start);
            close.push_back(Time([&] {
                editor->btnCancel_Click();
                win::PumpUntil([] { return VorschauIfLoaded() == nullptr; }, 1);
                Drain();
            }));
        }
        std::printf("editor %dx%d %s (median of %d, ms): load %.1f, Set_Picture %.1f, show %.1f, first paint %.1f, "
                    "whole %.1f; close %.1f\n",
                    w, h, cached ? "with the picture cache" : "without the picture cache", kRuns, Median(load),
                    Median(set), Median(show), Median(paint), Median(whole), Median(close));
    }

    // The parts.
    std::vector<double> decode, buttons, layout, ring, thumb;
    FrmVorschau& editor = Vorschau();
    editor.Set_Picture(picture);
    for (int run = 0; run < kRuns; ++run) {
        decode.push_back(Time([&] {
            for (int i = 0; i < kEditorToolCount; ++i) win::Picture::FromResource(IDB_EDITOR_TOOL_BASE + i, 96);
            for (int i = 0; i < 10; ++i) win::Picture::FromResource(IDB_EDITOR_ACTION_BASE + i, 96);
            for (int i = 0; i < 10; ++i) win::Picture::FromResource(IDB_BRUSH_BASE + i, 96);
        }));
        buttons.push_back(Time([&] {
            std::vector<dcButton> made(40);
            for (auto& b : made) b.Create({.parent = editor.hwnd(), .style = 3, .toolTip = L"Tipp"});
        }));
        layout.push_back(Time([&] { editor.Form_Resize(); }));
        ring.push_back(Time([&] { editor.ResetImageBuffer(); }));
        thumb.push_back(Time([&] { editor.SetImageBuffer(); }));
    }
    std::printf("parts (median of %d, ms): %d pictures decoded %.1f, 40 buttons with tooltips made %.1f, "
                "one layout %.1f, the undo ring's first step %.1f, one undo step with the thumbnail %.1f\n",
                kRuns, kEditorToolCount + 20, Median(decode), Median(buttons), Median(layout), Median(ring),
                Median(thumb));
    editor.btnCancel_Click();
    win::PumpUntil([] { return VorschauIfLoaded() == nullptr; }, 1);
    return 0;
}
