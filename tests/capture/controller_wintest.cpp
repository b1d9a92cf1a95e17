// The capture controller in-process: the file step's names and formats, the save dialog, the
// balloon record, the error message and what an error leaves undone, the preview editor's
// answer, and the overlays' answers. The capture itself is skipped (no mode) or done by
// stand-ins of the overlays, so these runs depend on nothing on the screen.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/messages.h"
#include "base/state.h"
#include "capture/capture.h"
#include "capture/capture_fixture.h"
#include "capture/controller.h"
#include "e2e/e2e_support.h"
#include "output/hand_over.h"
#include "output/naming.h"
#include "shell/tray.h"
#include "win/canvas.h"
#include "win/file_dialog.h"
#include "win/timer.h"

using namespace velkaro;
using namespace e2e;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

win::Picture SolidPicture(int width, int height, COLORREF colour) {
    win::Bitmap bitmap = win::CreateScreenBitmap(width, height);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::SelectScope select(dc.get(), bitmap.get());
        win::Brush brush(::CreateSolidBrush(colour));
        RECT r{0, 0, width, height};
        ::FillRect(dc.get(), &r, brush.get());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

COLORREF PixelOf(const win::Picture& picture, int x, int y) {
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), picture.Handle());
    return ::GetPixel(dc.get(), x, y);
}

// Runs `action` once, `ms` after the start, from the thread's event loop.
class Later {
public:
    Later(DWORD ms, std::function<void()> action)
        : timer_([this, action = std::move(action)] {
              timer_.Stop();
              action();
          }) {
        timer_.Start(ms);
    }

private:
    win::Timer timer_;
};

class Controller : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host_.Create({.width = 10, .height = 10}));
        ASSERT_TRUE(captured_.Create({.parent = host_.hwnd()}));
        ASSERT_TRUE(scratch_.Create({.parent = host_.hwnd()}));
        captured_.SetScaleMode(win::kScalePixels);
        AppState& a = App();
        a.CapturedPic = &captured_;
        a.tmpPicBox = &scratch_;
        tray_.Add(::LoadIconW(nullptr, IDI_APPLICATION));

        out_ = FreshFolder(L"velkaro_controller_out");
        data_ = FreshFolder(L"velkaro_controller_data");
        a.CaptureMode.clear();  // no capture: the run works on the picture put in beforehand
        a.CaptureMouse = false;
        a.OutFile = true;
        a.OutWord = a.OutClipboard = a.OutEmail = a.OutApplication = a.OutPreview = false;
        a.HideBeforeCapture = a.ShowAfterCapture = false;
        a.AskFileName = false;
        a.FileFormat = L"JPG";
        a.JpegQuality = 100;
        a.FileBaseName = L"Bild";
        a.UseNumbering = true;
        a.NumberZeros = 0;
        a.FileNumber = 1;
        a.AddDate = false;
        a.OutputFolder = out_;
        a.DataFolder = data_;
        captured_.SetPicture(PatternPicture(64, 48));

        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages_.push_back(text);
            return IDOK;
        });
        SetSoundPlayerForTesting([this] { ++sounds_; });
    }
    void TearDown() override {
        SetMessageSink(nullptr);
        SetSoundPlayerForTesting(nullptr);
        win::SetFileDialogForTesting(nullptr);
        SetCaptureWindows({});
        SetHandOversForTesting({});
        App().CapturedPic = nullptr;
        App().tmpPicBox = nullptr;
        tray_.Remove();
    }

    // The balloon record: title and text, or empty texts when none was shown.
    std::pair<std::wstring, std::wstring> Balloon() const {
        const NOTIFYICONDATAW* d = TrayIconData();
        if (!d || !(d->uFlags & NIF_INFO)) return {};
        EXPECT_EQ(d->dwInfoFlags, static_cast<DWORD>(NIIF_INFO));
        EXPECT_EQ(d->uTimeout, 1000u);
        return {d->szInfoTitle, d->szInfo};
    }

    win::Canvas host_, captured_, scratch_;
    win::Timer balloonTimer_;
    TrayIcon tray_{balloonTimer_, TrayHooks{}};
    std::wstring out_, data_;
    std::vector<std::wstring> messages_;
    int sounds_ = 0;
};

using BalloonRecord = std::pair<std::wstring, std::wstring>;

TEST_F(Controller, FileStepNamesTheFileByFormatAndTheBalloonShowsItsPath) {
    const struct {
        const wchar_t* format;
        const wchar_t* written;  // null: no file
        std::wstring balloonText;
    } cases[] = {
        {L"JPG", L"Bild1.jpg", L"\\Bild1.jpg"},
        {L"BMP", L"Bild1.bmp", L"\\Bild1.bmp"},
        {L"PNG", L"Bild1.png", L"\\Bild1.png"},
        {L"", nullptr, L"\\Bild1"},  // no format: a name without extension, no file
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format, c.format + wcslen(c.format)));
        for (const auto& f : FilesIn(out_)) ::DeleteFileW((out_ + L"\\" + f).c_str());
        App().FileFormat = c.format;
        App().FileNumber = 1;
        sounds_ = 0;

        CaptureAndDeliver();

        EXPECT_EQ(sounds_, 1);
        EXPECT_THAT(messages_, IsEmpty());
        EXPECT_EQ(Balloon(), BalloonRecord(L"Aufnahme erfolgreich!", out_ + c.balloonText));
        if (!c.written) {
            EXPECT_THAT(FilesIn(out_), IsEmpty());
            continue;
        }
        EXPECT_THAT(FilesIn(out_), ElementsAre(c.written));
        const Pixels saved = DecodeFile(out_ + L"\\" + c.written);
        EXPECT_GE(Psnr(saved, PatternPixels(64, 48)), App().FileFormat == L"JPG" ? 50.0 : INFINITY);
    }
}

TEST_F(Controller, SaveDialogKeepsTheTypedNameAndItsFormatAndCancelSavesNothing) {
    App().AskFileName = true;
    std::vector<std::wstring> offered;
    struct Answer {
        std::wstring fileName;
        int filterIndex = 1;
    } next;
    bool confirm = true;
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        EXPECT_TRUE(d.save);
        offered.push_back(d.fileName);
        if (confirm) {
            d.fileName = next.fileName;
            d.filterIndex = next.filterIndex;
        }
        return confirm;
    });

    next = {out_ + L"\\ohne Endung", 2};
    CaptureAndDeliver();
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"ohne Endung"));
    {
        std::ifstream in(std::filesystem::path(out_ + L"\\ohne Endung"), std::ios::binary);
        char magic[2] = {};
        in.read(magic, 2);
        EXPECT_EQ(std::string(magic, 2), "BM");
    }
    EXPECT_EQ(Balloon().second, out_ + L"\\ohne Endung");

    next = {out_ + L"\\zweites.jpg", 1};
    CaptureAndDeliver();
    EXPECT_GE(Psnr(DecodeFile(out_ + L"\\zweites.jpg"), PatternPixels(64, 48)), 50.0);

    next = {out_ + L"\\drittes.png", 3};
    CaptureAndDeliver();
    EXPECT_TRUE(DecodeFile(out_ + L"\\drittes.png").data == PatternPixels(64, 48).data);

    confirm = false;
    CaptureAndDeliver();
    EXPECT_EQ(Balloon().second, out_ + L"\\");  // the folder path of a cancelled dialog
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"ohne Endung", L"zweites.jpg", L"drittes.png"));
    EXPECT_THAT(offered, ElementsAre(L"", out_ + L"\\ohne Endung", out_ + L"\\zweites.jpg", out_ + L"\\drittes.png"));
    EXPECT_EQ(App().FileNumber, 1);  // no automatic name was made
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(Controller, AnErrorEndsTheRunWithItsStepAndSkipsTheLaterOutputsAndTheBalloon) {
    App().FileNumber = kMaxFileNumber;  // the file step cannot make a name
    App().OutClipboard = true;
    win::OwnedWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(::OpenClipboard(owner.get()));
    ::EmptyClipboard();
    ::CloseClipboard();

    CaptureAndDeliver();

    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_THAT(messages_[0], testing::StartsWith(L"Der Dateizähler hat seinen Höchstwert"));
    EXPECT_THAT(messages_[0], testing::EndsWith(L"\nAufnahme auslösen\n Zeile: 100"));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(Balloon(), BalloonRecord());
    EXPECT_THAT(FilesIn(out_), IsEmpty());
}

TEST_F(Controller, PreviewDecidesWhetherAndWhatTheOutputsReceive) {
    App().OutPreview = true;
    App().OutClipboard = true;
    const win::Picture edited = SolidPicture(30, 20, RGB(10, 200, 90));
    std::vector<int> handedWidths;
    std::unique_ptr<Later> editor;
    bool ok = true;
    SetCaptureWindows({.showPreview = [&](const win::Picture& picture, PreviewAnswered answer) {
        handedWidths.push_back(picture.Width());
        // The editor answers later, from the event loop the run keeps going.
        editor = std::make_unique<Later>(50, [&, answer] {
            if (ok) answer(edited);
            else answer(std::nullopt);
        });
    }});

    CaptureAndDeliver();
    EXPECT_THAT(handedWidths, ElementsAre(64));
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Bild1.jpg"));
    const Pixels saved = DecodeFile(out_ + L"\\Bild1.jpg");
    ASSERT_EQ(saved.width, 30);
    EXPECT_GE(Psnr(saved, Pixels{30, 20, std::vector<uint32_t>(600, 0x0AC85A)}), 45.0);
    ASSERT_TRUE(::OpenClipboard(nullptr));
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_BITMAP));
    ::EmptyClipboard();
    ::CloseClipboard();

    ok = false;  // cancelled: no output; the balloon is still asked for, with no path
    tray_.Add(::LoadIconW(nullptr, IDI_APPLICATION));
    CaptureAndDeliver();
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Bild1.jpg"));
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(Balloon(), BalloonRecord(L"Aufnahme erfolgreich!", L""));
    EXPECT_THAT(handedWidths, ElementsAre(64, 30)) << "the delivered picture became the capture";
    EXPECT_THAT(messages_, IsEmpty());
}

// The editor shows the capture of a shaped window on white. What its OK hands back keeps the
// transparency where the editor left the pixels as they were and is opaque where it drew; a
// picture of another size (cut, resized) has none.
TEST_F(Controller, TheEditedPictureKeepsTheTransparencyWhereTheEditorLeftThePixels) {
    capture_test::PatternWindow target;
    ASSERT_TRUE(target.Open(130, 90, 120, 80));
    ::SetWindowRgn(target.hwnd(), ::CreateEllipticRgn(0, 0, 120, 80), TRUE);
    ::SetForegroundWindow(target.hwnd());
    capture_test::Settle();
    win::Region shape(::CreateRectRgn(0, 0, 0, 0));
    ASSERT_NE(::GetWindowRgn(target.hwnd(), shape.get()), ERROR);
    App().CaptureMode = kModeFenster;
    App().OutPreview = true;
    App().FileFormat = L"PNG";

    // The editor's stroke: a black bar over the top-left corner, outside the ellipse, and into it.
    const RECT bar{0, 0, 40, 12};
    bool resize = false;
    std::unique_ptr<Later> editor;
    SetCaptureWindows({.showPreview = [&](const win::Picture& picture, PreviewAnswered answer) {
        const int w = resize ? 60 : picture.Width(), h = resize ? 40 : picture.Height();
        win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
        win::MemoryDC dc = win::CreateMemoryDC();
        {
            win::SelectScope select(dc.get(), bitmap.get());
            picture.Draw(dc.get(), 0, 0, w, h, 0, 0, w, h);
            win::Brush black(::CreateSolidBrush(RGB(0, 0, 0)));
            ::FillRect(dc.get(), &bar, black.get());
        }
        editor = std::make_unique<Later>(20, [answer, edited = win::Picture::FromBitmap(std::move(bitmap))] {
            answer(edited);
        });
    }});

    CaptureAndDeliver();
    ASSERT_THAT(FilesIn(out_), ElementsAre(L"Bild1.png"));
    const Pixels kept = DecodedArgb(out_ + L"\\Bild1.png");
    ASSERT_EQ(kept.width, 120);
    ASSERT_EQ(kept.height, 80);
    int wrong = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const POINT p{x, y};
            const uint32_t expected = ::PtInRect(&bar, p)                ? 0xFF000000u
                                      : ::PtInRegion(shape.get(), x, y) ? 0xFF000000u | capture_test::PatternAt(x, y)
                                                                         : 0u;
            wrong += kept.at(x, y) != expected;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(kept.at(119, 0), 0u);  // a corner the editor did not touch

    resize = true;
    ::SetForegroundWindow(target.hwnd());
    CaptureAndDeliver();
    const Pixels cut = DecodedArgb(out_ + L"\\Bild2.png");
    ASSERT_EQ(cut.width, 60);
    ASSERT_FALSE(::PtInRegion(shape.get(), 0, 20));
    EXPECT_EQ(cut.at(0, 20), 0xFFFFFFFFu) << "outside the shape on white";
    EXPECT_TRUE(std::ranges::all_of(cut.data, [](uint32_t v) { return v >> 24 == 255; }));
    EXPECT_THAT(messages_, IsEmpty());
}

TEST_F(Controller, OverlayModesEndQuietlyWhenCancelledAndDeliverWhatTheSelectionLeft) {
    // Without overlays, and with overlays cancelled: no sound, no output, no balloon.
    for (const wchar_t* mode : {kModeObjekt, kModeAuswahl}) {
        App().CaptureMode = mode;
        CaptureAndDeliver();
    }
    int closed = 0;
    std::unique_ptr<Later> user;
    SetCaptureWindows({
        .showObjectOverlay =
            [&](ObjectPicked answer) {
                user = std::make_unique<Later>(50, [answer] { answer(nullptr); });
            },
        .closeObjectOverlay = [&] { ++closed; },
        .showSelectionOverlay =
            [&](win::Picture, SelectionMade answer) {
                user = std::make_unique<Later>(50, [answer] { answer(std::nullopt); });
            },
    });
    App().CaptureMode = kModeObjekt;
    CaptureAndDeliver();
    EXPECT_EQ(closed, 1);
    App().CaptureMode = kModeAuswahl;  // Escape after an earlier capture: that picture is not delivered
    CaptureAndDeliver();
    EXPECT_EQ(sounds_, 0);
    EXPECT_THAT(FilesIn(out_), IsEmpty());
    EXPECT_EQ(Balloon(), BalloonRecord());

    // A selection that put its part of the screen into the canvas goes out.
    SetCaptureWindows({.showSelectionOverlay = [&](win::Picture, SelectionMade answer) {
        EXPECT_TRUE(App().CapturedPic->GetPicture().Empty());
        user = std::make_unique<Later>(50, [answer] { answer(ScreenPart{PatternPicture(32, 32), {}}); });
    }});
    CaptureAndDeliver();
    EXPECT_EQ(sounds_, 1);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Bild1.jpg"));
    EXPECT_EQ(DecodeFile(out_ + L"\\Bild1.jpg").width, 32);
    EXPECT_THAT(messages_, IsEmpty());
}

// Each mode records where on the screen its picture's top-left pixel was (the tray's pin puts
// the picture back there); a run cancelled in the overlay forgets the earlier capture's place.
TEST_F(Controller, EachModeRecordsWhereOnTheScreenItsPictureWasTaken) {
    capture_test::PatternWindow target;
    ASSERT_TRUE(target.Open(130, 90, 300, 200, WS_OVERLAPPEDWINDOW));
    POINT client{0, 0};
    ::ClientToScreen(target.hwnd(), &client);
    ASSERT_GT(client.y, 90) << "with a caption, the client area starts below the window's top";
    std::unique_ptr<Later> user;
    SetCaptureWindows({
        .showObjectOverlay =
            [&](ObjectPicked answer) {
                user = std::make_unique<Later>(20, [answer, h = target.hwnd()] { answer(h); });
            },
        .showSelectionOverlay =
            [&](win::Picture, SelectionMade answer) {
                user = std::make_unique<Later>(20, [answer] { answer(ScreenPart{PatternPicture(32, 32), {40, 30}}); });
            },
    });
    const struct {
        const char* name;
        const wchar_t* mode;
        POINT at;
    } cases[] = {
        {"Fenster", kModeFenster, {130, 90}},       {"Client", kModeClient, client},
        {"Bildschirm", kModeBildschirm, {0, 0}},    {"Objekt", kModeObjekt, {130, 90}},
        {"Auswahl", kModeAuswahl, {40, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App().CapturedAt.reset();
        ::SetForegroundWindow(target.hwnd());
        App().CaptureMode = c.mode;
        CaptureAndDeliver();
        EXPECT_FALSE(App().CapturedPic->GetPicture().Empty());
        ASSERT_TRUE(App().CapturedAt.has_value());
        EXPECT_EQ(App().CapturedAt->x, c.at.x);
        EXPECT_EQ(App().CapturedAt->y, c.at.y);
    }
    SetCaptureWindows({.showSelectionOverlay = [&](win::Picture, SelectionMade answer) {
        user = std::make_unique<Later>(20, [answer] { answer(std::nullopt); });
    }});
    CaptureAndDeliver();
    EXPECT_FALSE(App().CapturedAt.has_value());
    EXPECT_THAT(messages_, IsEmpty());
}

// "Auswahl" freezes the first copy of the screen that is not blank and opens the overlay on it at
// once: a copy that looks blank once costs one more copy, not the wait's limit; a screen that
// stays blank is copied again and again until the limit (2 s), and the overlay opens then all the
// same. The wait's clock is the test's, so the limit is reached by the wait alone.
TEST_F(Controller, SelectionOverlayOpensOnTheFirstCopyThatIsNotBlank) {
    struct Case {
        const char* name;
        const char* copies;  // per copy: '#' content, '.' blank; the last one repeats
        bool quick;          // opens before the blank wait's limit
        int openedOn;        // 1-based copy the overlay shows; 0: the last one
    } cases[] = {
        {"first copy good", "#", true, 1},
        {"first copy looks blank once", ".#", true, 2},
        {"a screen that stays blank", ".", false, 0},
    };
    constexpr DWORD kLimitMs = 2000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        capture_test::SteppedClock clock;
        int copies = 0;
        std::vector<DWORD> copiedAt;
        SetScreenCopierForTesting([&](HWND, bool, int, int, int w, int h) {
            const size_t n = std::strlen(c.copies);
            const char kind = c.copies[std::min<size_t>(static_cast<size_t>(copies), n - 1)];
            ++copies;
            copiedAt.push_back(clock.Elapsed());
            ScreenCopy copy{win::CreateScreenBitmap(w, h), {}};
            win::MemoryDC dc = win::CreateMemoryDC();
            win::SelectScope select(dc.get(), copy.bitmap.get());
            win::Brush brush(::CreateSolidBrush(RGB(copies, 0, 0)));  // tells the copies apart
            RECT all{0, 0, w, h};
            ::FillRect(dc.get(), &all, brush.get());
            if (kind == '#') ::SetPixelV(dc.get(), w / 2, h / 2, RGB(255, 255, 0));
            return copy;
        });
        int copiesAtOpen = 0;
        DWORD openedAt = 0;
        COLORREF shown = CLR_INVALID;
        std::unique_ptr<Later> user;
        SetCaptureWindows({.showSelectionOverlay = [&](win::Picture screen, SelectionMade answer) {
            copiesAtOpen = copies;
            openedAt = clock.Elapsed();
            shown = screen.Empty() ? CLR_INVALID : PixelOf(screen, 0, 0);
            user = std::make_unique<Later>(10, [answer] { answer(std::nullopt); });
        }});
        App().CaptureMode = kModeAuswahl;
        CaptureAndDeliver();
        SetScreenCopierForTesting(nullptr);
        ASSERT_GT(copiesAtOpen, 0) << "the overlay did not open";
        EXPECT_EQ(copies, copiesAtOpen) << "the overlay copies nothing of its own";
        EXPECT_EQ(openedAt, copiedAt.back()) << "the overlay waited after the copy it shows";
        if (c.quick) {
            EXPECT_EQ(copiesAtOpen, c.openedOn);
            EXPECT_LT(openedAt, kLimitMs);
        } else {
            // Copied again until the limit, not once after it.
            ASSERT_GE(copiedAt.size(), 2u);
            EXPECT_GE(copiedAt.back(), kLimitMs);
            EXPECT_LT(copiedAt[copiedAt.size() - 2], kLimitMs);
            EXPECT_GT(copiesAtOpen, 5) << "a blank screen is copied again";
        }
        EXPECT_EQ(shown, RGB(c.openedOn ? c.openedOn : copiesAtOpen, 0, 0));
    }
    EXPECT_THAT(FilesIn(out_), IsEmpty());
    EXPECT_THAT(messages_, IsEmpty());
}

// Visible balloons of the shell: tooltips with the balloon style, of other processes.
std::vector<RECT> ShellBalloons() {
    std::vector<RECT> found;
    ::EnumWindows(
        [](HWND hwnd, LPARAM list) -> BOOL {
            wchar_t name[32] = L"";
            DWORD process = 0;
            ::GetWindowThreadProcessId(hwnd, &process);
            if (process != ::GetCurrentProcessId() && ::IsWindowVisible(hwnd) && ::GetClassNameW(hwnd, name, 32) &&
                std::wstring(name) == L"tooltips_class32" && (::GetWindowLongW(hwnd, GWL_STYLE) & 0x40)) {
                RECT r{};
                ::GetWindowRect(hwnd, &r);
                reinterpret_cast<std::vector<RECT>*>(list)->push_back(r);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// "Aufnahme erfolgreich!" stays up for seconds; the next capture must show what lies under it.
// The run starts right after the shell has shown the balloon, with nothing dispatched between,
// and what is checked is the picture itself: a balloon that the shell takes down on its own
// (however slow the machine) leaves the check true, never false.
TEST_F(Controller, TheBalloonOfOneCaptureIsNotInTheNext) {
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    capture_test::PatternWindow under;
    ASSERT_TRUE(under.Open(0, 0, width, height));
    ASSERT_TRUE(PumpUntil([] { return ShellBalloons().empty(); }, 20000)) << "a balloon of an earlier case is up";

    ASSERT_TRUE(ShowTrayBalloon(L"Aufnahme erfolgreich!", out_ + L"\\Bild0.jpg", NIIF_INFO, 1000));
    std::vector<RECT> balloons;
    ASSERT_TRUE(PumpUntil([&] { return !(balloons = ShellBalloons()).empty(); }, 10000)) << "no balloon was shown";
    const RECT b = balloons[0];
    ASSERT_TRUE(b.right > b.left && b.bottom > b.top);
    App().CaptureMode = kModeBildschirm;
    CaptureAndDeliver();

    EXPECT_THAT(messages_, IsEmpty());
    const capture_test::PixelGrid shot = capture_test::PixelsOf(App().CapturedPic->GetPicture());
    ASSERT_EQ(shot.width, width);
    ASSERT_EQ(shot.height, height);
    int differ = 0;
    for (int y = std::max(0L, b.top); y < std::min<LONG>(b.bottom, height); ++y)
        for (int x = std::max(0L, b.left); x < std::min<LONG>(b.right, width); ++x)
            differ += shot.at(x, y) != capture_test::PatternAt(x, y);
    EXPECT_EQ(differ, 0) << "the balloon's place does not show the window under it";
}

// A save that writes nothing is told, the run goes on with the other outputs, no success is
// claimed, and neither the mail nor the default application gets an older file in its place.
TEST_F(Controller, AFailedSaveIsToldTheRunGoesOnAndNoOlderFileIsHandedOn) {
    std::vector<std::wstring> mailed, opened;
    SetHandOversForTesting({.mail = [&](const std::wstring& f, HWND) { mailed.push_back(f); },
                            .open = [&](const std::wstring& f) { opened.push_back(f); }});
    App().OutClipboard = App().OutEmail = App().OutApplication = true;
    const std::wstring tempJpg = data_ + L"\\temp.jpg", tempAJpg = data_ + L"\\tempA.jpg";
    const auto clipboardHasPicture = [] {
        const bool has = ::IsClipboardFormatAvailable(CF_BITMAP);
        if (::OpenClipboard(nullptr)) {
            ::EmptyClipboard();
            ::CloseClipboard();
        }
        return has;
    };
    const auto stale = [&](const std::wstring& path) { std::ofstream(std::filesystem::path(path)) << "old capture"; };
    const auto reset = [&] {
        mailed.clear();
        opened.clear();
        messages_.clear();
        App().FileNumber = 1;
        tray_.Add(::LoadIconW(nullptr, IDI_APPLICATION));  // a fresh record: no balloon yet
        clipboardHasPicture();
    };
    const std::wstring accessMessage = L"Auf das Verzeichnis " + out_ + L"_gone kann nicht zugegriffen werden!"
                                       L"Bitte wählen sie unter Ziel ein gültiges Verzeichnis aus!";

    {
        SCOPED_TRACE("file output off, output folder missing: the mail and the application do not use it");
        reset();
        App().OutFile = false;
        App().OutputFolder = out_ + L"_gone";
        stale(tempJpg);
        stale(tempAJpg);
        CaptureAndDeliver();
        EXPECT_THAT(mailed, ElementsAre(tempJpg));
        EXPECT_THAT(opened, ElementsAre(tempAJpg));
        EXPECT_GE(Psnr(DecodeFile(tempJpg), PatternPixels(64, 48)), 50.0) << "this capture, not the older file";
        EXPECT_GE(Psnr(DecodeFile(tempAJpg), PatternPixels(64, 48)), 50.0);
        EXPECT_THAT(messages_, IsEmpty());
        EXPECT_TRUE(clipboardHasPicture());
    }
    {
        SCOPED_TRACE("automatic save, output folder missing: told once, the others make their own files");
        reset();
        App().OutFile = true;
        CaptureAndDeliver();
        EXPECT_THAT(messages_, ElementsAre(accessMessage));
        EXPECT_EQ(Balloon(), BalloonRecord()) << "no success after a failed save";
        EXPECT_TRUE(clipboardHasPicture()) << "the run went on";
        EXPECT_THAT(mailed, ElementsAre(tempJpg));
        EXPECT_THAT(opened, ElementsAre(tempAJpg));
        EXPECT_THAT(FilesIn(out_), IsEmpty());
    }
    App().OutputFolder = out_;
    // An older, read-only file under the next automatic name and under the typed name: the
    // write fails and that file must not be mailed or opened as the capture.
    const std::wstring blocked = out_ + L"\\Bild1.jpg";
    stale(blocked);
    ASSERT_TRUE(::SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_READONLY));
    for (const bool dialog : {false, true}) {
        SCOPED_TRACE(dialog ? "save dialog, write fails" : "automatic save, write fails");
        reset();
        App().AskFileName = dialog;
        win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
            d.fileName = blocked;
            d.filterIndex = 1;
            return true;
        });
        CaptureAndDeliver();
        ASSERT_EQ(messages_.size(), 1u);
        EXPECT_THAT(messages_[0], testing::EndsWith(L"\nAufnahme auslösen\n Zeile: 100"));
        EXPECT_EQ(Balloon(), BalloonRecord());
        EXPECT_TRUE(clipboardHasPicture());
        EXPECT_THAT(mailed, ElementsAre(tempJpg));
        EXPECT_THAT(opened, ElementsAre(tempAJpg));
        EXPECT_GE(Psnr(DecodeFile(tempJpg), PatternPixels(64, 48)), 50.0) << "this capture, not the older file";
    }
    ::SetFileAttributesW(blocked.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Ending the program while the run waits (here for the editor) unloads the main window and
// releases its canvas: the run ends quietly and touches nothing, whatever the editor answered.
TEST_F(Controller, EndingTheProgramDuringAWaitEndsTheRunQuietly) {
    App().OutPreview = true;
    App().OutClipboard = true;
    std::unique_ptr<Later> beenden;
    SetCaptureWindows({.showPreview = [&](const win::Picture& picture, PreviewAnswered answer) {
        beenden = std::make_unique<Later>(50, [picture, answer] {
            // What the main window's unload does: the editor goes (answering), the canvases
            // are released, and the message loop is told to end.
            answer(picture);
            App().CapturedPic = nullptr;
            ::PostQuitMessage(0);
        });
    }});
    win::OwnedWindow owner(::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(::OpenClipboard(owner.get()));
    ::EmptyClipboard();
    ::CloseClipboard();

    CaptureAndDeliver();

    MSG quit{};
    EXPECT_TRUE(::PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit message is left for the loop";
    EXPECT_THAT(messages_, IsEmpty());
    EXPECT_THAT(FilesIn(out_), IsEmpty());
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_BITMAP));
    EXPECT_EQ(Balloon(), BalloonRecord());
}

}  // namespace
