// Opening a large picture file in the editor: how long the window is busy, how much memory the
// process takes at most and holds while the picture is open, and what it holds once the editor
// is closed again. The picture is the file named on the command line, opened through the
// editor's own Open button; the process's private bytes are sampled by a second thread.
//   editor_large_picture FILE
// Last line: open WxH ms=T cpu_ms=C (wall clock and this thread's processor time), or with VELKARO_BENCH_PEAK set (memory sampled, times not told)
//   open WxH peak_mb=P open_mb=O after_close_mb=C, each against the start
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>

#include "base/messages.h"
#include "base/state.h"
#include "editor/editor_delivery.h"
#include "editor/frm_vorschau.h"
#include "win/canvas.h"
#include "win/file_dialog.h"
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

void Settle(DWORD ms) {
    const DWORD start = ::GetTickCount();
    win::PumpUntil([&] { return ::GetTickCount() - start > ms; }, 10);
}

constexpr double kMb = 1024.0 * 1024.0;

// The processor time this thread has used, in milliseconds: on a busy machine the wall clock
// counts the other programs' time too.
ULONGLONG ThreadCpuMs() {
    FILETIME created, ended, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &ended, &kernel, &user)) return 0;
    auto ms = [](FILETIME t) { return ((static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10000; };
    return ms(kernel) + ms(user);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    const std::wstring file = argv[1];
    std::wstring message;
    SetMessageSink([&](const std::wstring& text, UINT, const std::wstring&) {
        message = text;
        return IDNO;
    });
    win::Canvas captured;
    captured.Create({});
    App().CapturedPic = &captured;
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    App().DataFolder = std::wstring(temp) + L"velkaro_bench_data";
    ::CreateDirectoryW(App().DataFolder.c_str(), nullptr);
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        d.fileName = file;
        return true;
    });

    {
        FrmVorschau& editor = Vorschau();
        editor.ShowEditor();
        Settle(300);
    }
    const double start = PrivateBytes();
    std::atomic<bool> sampling{true};
    std::atomic<double> peak{start};
    // The walk through the address space holds the process's memory lock (under Wine at least)
    // and slows everything else down: a timing run leaves it out.
    const bool sample = std::getenv("VELKARO_BENCH_PEAK") != nullptr;
    std::thread sampler([&] {
        while (sampling && sample) {
            const double now = PrivateBytes();
            if (now > peak) peak = now;
            ::Sleep(20);
        }
    });

    FrmVorschau& editor = Vorschau();
    const ULONGLONG t0 = ::GetTickCount64(), cpu0 = ThreadCpuMs();
    ULONGLONG loaded = 0, set = 0, loadedCpu = 0, setCpu = 0;
    if (std::getenv("VELKARO_BENCH_STAGES")) {
        // The steps of Open one by one: reading the file, the editor taking the picture, the paint.
        EditorPicture opened = LoadEditorPicture(file);
        loaded = ::GetTickCount64() - t0;
        loadedCpu = ThreadCpuMs() - cpu0;
        if (!opened.picture.Empty()) editor.Set_Picture(std::exchange(opened.picture, {}));
        set = ::GetTickCount64() - t0;
        setCpu = ThreadCpuMs() - cpu0;
    } else {
        editor.btnOpen_Click();
    }
    ::UpdateWindow(editor.hwnd());
    ::RedrawWindow(editor.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    const ULONGLONG took = ::GetTickCount64() - t0, cpu = ThreadCpuMs() - cpu0;
    if (loaded)
        std::printf("stages: file read %llu ms (cpu %llu), editor set %llu ms (cpu %llu), painted %llu ms (cpu %llu)\n", loaded,
                    loadedCpu, set - loaded, setCpu - loadedCpu, took - set, cpu - setCpu);
    Settle(300);
    const double open = PrivateBytes();
    const int w = editor.picPaint().PixelWidth(), h = editor.picPaint().PixelHeight();

    editor.Unload();
    // The editor object goes on a timer after its window; let it.
    win::PumpUntil([] { return VorschauIfLoaded() == nullptr; }, 10);
    Settle(500);
    const double after = PrivateBytes();
    sampling = false;
    sampler.join();

    if (!message.empty()) std::printf("message: %ls\n", message.c_str());
    if (sample) std::printf("open %dx%d peak_mb=%.0f open_mb=%.0f after_close_mb=%.0f\n", w, h, (peak - start) / kMb,
                            (open - start) / kMb, (after - start) / kMb);
    else std::printf("open %dx%d ms=%llu cpu_ms=%llu\n", w, h, took, cpu);
    return 0;
}
