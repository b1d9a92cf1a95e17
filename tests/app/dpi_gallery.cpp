// The main window, the options dialog and the editor side by side, to look at at the system's
// DPI (not a test). Set HKCU\Control Panel\Desktop LogPixels first; the program carries the
// manifest, so it works with the monitor's DPI. Usage: dpi_gallery.exe [seconds]
#include <windows.h>

#include <cstdlib>

#include "app/frm_velkaro.h"
#include "base/state.h"
#include "editor/frm_vorschau.h"
#include "shell/frm_options.h"
#include "app/mod_main.h"
#include "shell/load_settings.h"
#include "win/handles.h"
#include "win/timer.h"

namespace {

// Colour bands and a grid, so that a stretched or cut picture shows.
win::Picture Pattern(int w, int h) {
    void* bits = nullptr;
    win::Bitmap dib = win::CreateDib(w, h, 32, false, &bits);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[static_cast<size_t>(y) * w + x] =
                (x % 50 == 0 || y % 50 == 0) ? 0x202020u : ((x * 255 / w) << 16) | ((y * 255 / h) << 8) | 0x80u;
    return win::Picture::FromBitmap(std::move(dib));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace velkaro;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    FrmVelkaro main;
    if (!main.Create()) return 1;
    LoadSettings(MainWindowActions());
    main.SyncButtons();
    main.Form_Load();
    ::SetWindowPos(main.hwnd(), nullptr, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
    const RECT m = main.WindowRect();

    ShowOptionsDialog();
    if (FrmOptions* options = OptionsDialog())
        ::SetWindowPos(options->hwnd(), nullptr, 20, m.bottom + 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    win::Canvas captured;
    captured.Create({});
    App().CapturedPic = &captured;
    FrmVorschau& editor = Vorschau();
    editor.Set_Picture(Pattern(400, 300));
    editor.ShowEditor();
    ::SetWindowPos(editor.hwnd(), nullptr, m.right + 20, 20, 0, 0, SWP_NOSIZE | SWP_NOZORDER);

    const ULONGLONG end = ::GetTickCount64() + seconds * 1000ULL;
    win::PumpUntil([&] { return ::GetTickCount64() >= end; }, 50);
    App().CapturedPic = nullptr;
    return 0;
}
