// Stage times of the key-to-file path, measured inside Velkaro's own code on the screen as it
// is (run by capture_to_file.sh under Wine, next to the running program):
//   capture_stages.exe FOLDER
// prints the median of 15 runs of each stage of mode "Bildschirm" with the file output:
// the screen copy with its blank test, the blank test alone, the canvas taking the picture,
// the capture sound, sampling the copy, encoding, and the whole save (sampling, encoding,
// writing and moving the file into place).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/state.h"
#include "capture/capture.h"
#include "capture/controller.h"
#include "output/jpeg.h"
#include "output/save.h"
#include "win/canvas.h"
#include "win/handles.h"

#include "bench_timing.h"

using bench::Median;
using bench::Time;

int wmain(int argc, wchar_t** argv) {
    using namespace velkaro;
    if (argc < 2) {
        std::fprintf(stderr, "usage: capture_stages FOLDER\n");
        return 2;
    }
    win::Canvas captured, scratch;
    if (!captured.Create({.width = 10, .height = 10}) || !scratch.Create({.width = 10, .height = 10})) return 1;
    AppState& a = App();
    a.CapturedPic = &captured;
    a.tmpPicBox = &scratch;
    a.OutputFolder = argv[1];
    captured.SetScaleMode(win::kScalePixels);

    constexpr int kRuns = 15;
    std::vector<double> copy, blank, canvas, sound, sample, encode, save;
    cJpeg jpeg;
    jpeg.SetQuality(100);
    std::vector<std::uint8_t> file;
    for (int run = 0; run < kRuns; ++run) {
        HWND desktop = nullptr;
        // As in a capture run, the canvas lets go of the previous capture before the copy.
        captured.SetPicture({});
        win::Picture picture;
        copy.push_back(Time([&] { picture = CaptureByMode(kCaptureDesktop, desktop); }));
        blank.push_back(Time([&] { IsBlankCapture(picture); }));
        canvas.push_back(Time([&] {
            captured.SetAutoSize(true);
            captured.SetPicture(picture);
            captured.SetAutoSize(false);
        }));
        sound.push_back(Time([] { PlayCaptureSound(); }));
        const win::DibPixels dib = win::DibPixelsOf(picture.Handle());
        if (!dib.bits || !picture.DibRowsTopDown()) {
            std::fprintf(stderr, "the screen copy is no DIB section\n");
            return 1;
        }
        sample.push_back(Time([&] {
            jpeg.SampleBgra32(static_cast<const std::uint8_t*>(dib.bits), dib.width, dib.height,
                              cJpeg::RowOrder::TopDown, dib.stride);
        }));
        encode.push_back(Time([&] { jpeg.EncodeToBuffer(file); }));
        const std::wstring path = std::wstring(argv[1]) + L"\\stage" + std::to_wstring(run) + L".jpg";
        save.push_back(Time([&] { SaveCapture(path, kSaveJpeg, 100); }));
        ::DeleteFileW(path.c_str());
    }
    std::printf("stages (median of %d, ms): screen copy with blank test %.1f, blank test alone %.2f, "
                "canvas %.1f, sound %.1f, sampling %.1f, encoding %.1f, whole save %.1f\n",
                kRuns, Median(copy), Median(blank), Median(canvas), Median(sound), Median(sample), Median(encode),
                Median(save));
    return 0;
}
