// Velkaro from the key press to the last output: the real program is started with a prepared
// settings store, a window of known content is put in front, Print Screen is pressed through
// the system's input queue, and what comes out is examined: the file's name and pixels, the
// order of the outputs as the doubles of Word and the mail client, the clipboard and the
// default application see them, the temporary files, and the guard against a second capture.
// The overlays of "Auswahl" and "Objekt" are driven with real mouse input.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <ctime>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "base/settings.h"
#include "e2e/e2e_support.h"
#include "e2e/program.h"
#include "output/doubles/office_double_ids.h"
#include "win/handles.h"

using namespace e2e;
using uitest::CentreOf;
using uitest::ClickAt;
using uitest::MouseButton;
using uitest::TextOf;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::string Utf8(const std::wstring& s) {
    std::string out(s.size() * 4 + 1, '\0');
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, s.c_str(), -1, out.data(), static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n - 1 : 0);
    return out;
}

// --- the log the doubles, the shell command and the clipboard owner write ----------------

std::wstring LogPath() { return TempFolder() + L"\\velkaro_e2e_calls.log"; }

void AppendLog(const std::string& line) {
    std::ofstream(std::filesystem::path(LogPath()), std::ios::app | std::ios::binary) << line << "\n";
}

std::vector<std::string> LogLines() {
    std::ifstream in(std::filesystem::path(LogPath()), std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// --- the window in front ---------------------------------------------------------------------

// A topmost window that paints the test pattern into its client area and logs when another
// program takes the clipboard from it.
class TestWindow {
public:
    struct Args {
        DWORD style = WS_POPUP;
        int x = 320, y = 240;
        int clientWidth = 256, clientHeight = 192;
        int cornerRadius = 0;  // a rounded window region when > 0
    };
    explicit TestWindow(const Args& args) {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = L"VelkaroE2E.Front";
            return ::RegisterClassW(&wc);
        }();
        (void)atom;
        RECT r{0, 0, args.clientWidth, args.clientHeight};
        ::AdjustWindowRectEx(&r, args.style, FALSE, WS_EX_TOPMOST);
        hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, L"VelkaroE2E.Front", L"Velkaro Testfenster", args.style, args.x, args.y,
                                  r.right - r.left, r.bottom - r.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        if (args.cornerRadius > 0) {
            RECT w{};
            ::GetWindowRect(hwnd_, &w);
            ::SetWindowRgn(hwnd_,
                           ::CreateRoundRectRgn(0, 0, w.right - w.left + 1, w.bottom - w.top + 1, args.cornerRadius * 2,
                                                args.cornerRadius * 2),
                           TRUE);
        }
        ::ShowWindow(hwnd_, SW_SHOW);
        ::UpdateWindow(hwnd_);
        BringToFront();
    }
    ~TestWindow() { ::DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }

    void BringToFront() { e2e::BringToFront(hwnd_); }
    RECT ClientOnScreen() const {
        RECT r{};
        ::GetClientRect(hwnd_, &r);
        ::MapWindowPoints(hwnd_, nullptr, reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // Puts text on the clipboard with this window as its owner.
    void OwnClipboard() {
        ASSERT_TRUE(::OpenClipboard(hwnd_));
        ::EmptyClipboard();
        HGLOBAL text = ::GlobalAlloc(GMEM_MOVEABLE, 16);
        ::SetClipboardData(CF_UNICODETEXT, text);
        ::CloseClipboard();
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r{};
            ::GetClientRect(hwnd, &r);
            PaintPattern(dc, r.right, r.bottom);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        case WM_DESTROYCLIPBOARD:
            // Sent while the other program empties the clipboard: it waits for this line.
            AppendLog("clipboard taken");
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND hwnd_ = nullptr;
};

// --- the fixture -------------------------------------------------------------------------------

class EndToEnd : public testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        ::DeleteFileW(LogPath().c_str());
        ::SetEnvironmentVariableW(L"VELKARO_DOUBLE_LOG", LogPath().c_str());
        ::SetEnvironmentVariableW(L"VELKARO_DOUBLE_FAIL", nullptr);
        out_ = FreshFolder(L"velkaro_e2e_out");
        for (const wchar_t* temp : {L"\\temp.jpg", L"\\tempA.jpg", L"\\temp.bmp"})
            ::DeleteFileW((DataFolder() + temp).c_str());

        // A quiet start straight into the notification area, Print Screen as the trigger, the
        // file output alone with automatic names, no preview.
        StoreQuietStart(out_);
        Set(L"WindowPos", L"StartMinimized", L"1");
        Set(L"CapMode", L"MouseCap", L"0");
        Set(L"Formats", L"Quality", L"100");
        // The update check asks a local port where nobody listens, never the maker's server.
        Set(L"Update", L"Url", L"http://127.0.0.1:9/Velkaro/Update.txt");
        Outputs({.file = true});
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        ::DeleteFileW(LogPath().c_str());
    }

    static void Set(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        StoreSetting(section, key, value);
    }
    struct OutputSwitches {
        bool file = false, word = false, clipboard = false, mail = false, application = false;
    };
    static void Outputs(const OutputSwitches& on) {
        auto flag = [](bool b) { return std::wstring(b ? L"1" : L"0"); };
        Set(L"Ausgabe", L"File", flag(on.file));
        Set(L"Ausgabe", L"Word", flag(on.word));
        Set(L"Ausgabe", L"Clipboard", flag(on.clipboard));
        Set(L"Ausgabe", L"Email", flag(on.mail));
        Set(L"Ausgabe", L"Anwendung", flag(on.application));
        Set(L"Ausgabe", L"Outlook", L"0");
    }
    // Stored mode numbers: 1 Fenster, 2 Bildschirm, 3 Objekt, 4 Auswahl, 5 Client.
    static void Mode(int number) { Set(L"CapMode", L"Mode", std::to_wstring(number)); }

    // True once `name` is in the output folder. The save step moves a complete file into
    // place, so a file that is there is whole.
    bool Written(const std::wstring& name) const { return FileExists(out_ + L"\\" + name); }
    bool WaitForOutput(const std::wstring& name, DWORD ms = 20000) const {
        return PumpUntil([&] { return Written(name); }, ms);
    }
    Pixels ReadBack(const std::wstring& name) const { return Decoded(out_ + L"\\" + name); }
    // Holds Print Screen until the save has begun (a new file, at first the temporary one, is in
    // the output folder). The key is let go that early because a key still held when the run
    // ends starts the next capture. `whileHeld` runs at each look while the key is down.
    bool PressUntilSaveBegins(const std::function<void()>& whileHeld = {}) const {
        const size_t before = FilesIn(out_).size();
        return PressKeyUntil(VK_SNAPSHOT, [&] {
            if (whileHeld) whileHeld();
            return FilesIn(out_).size() > before;
        });
    }
    bool CaptureTo(const std::wstring& name) const { return PressUntilSaveBegins() && WaitForOutput(name); }

    std::wstring out_;
};

// A window's class and size, to say in a failure which window a capture may have taken.
std::string Described(HWND hwnd) {
    wchar_t name[128] = L"";
    ::GetClassNameW(hwnd, name, 128);
    RECT r{};
    ::GetWindowRect(hwnd, &r);
    std::string text;
    for (const wchar_t* c = name; *c; ++c) text += *c < 128 ? static_cast<char>(*c) : '?';
    return text + " " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

// The expected picture of the rounded popup: the pattern inside its shape, white outside.
Pixels RoundedPattern(HWND hwnd, int width, int height) {
    Pixels expected = PatternPixels(width, height);
    win::Region shape(::CreateRectRgn(0, 0, 0, 0));
    if (::GetWindowRgn(hwnd, shape.get()) == ERROR) return expected;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (!::PtInRegion(shape.get(), x, y)) expected.data[static_cast<size_t>(y) * width + x] = 0xFFFFFF;
    return expected;
}

// --- the capture modes -------------------------------------------------------------------------

TEST_F(EndToEnd, WindowModeTakesTheActiveWindowWithWhiteCornersOutsideItsShape) {
    Mode(1);
    Set(L"WindowPos", L"StartMinimized", L"0");  // the main window is up, hidden for the capture
    Set(L"WindowPos", L"Show", L"1");            // and shown again afterwards
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    ASSERT_TRUE(::IsWindowVisible(velkaro.MainWindow()));
    // The main window's own activation lands first (on a loaded machine Wine may bring it to the
    // front late), so that it cannot take the front from the test window after it came up.
    PumpUntil([&] { return ::GetForegroundWindow() == velkaro.MainWindow(); }, 5000);
    TestWindow front({.style = WS_POPUP, .x = 320, .y = 240, .clientWidth = 256, .clientHeight = 192, .cornerRadius = 24});
    ASSERT_EQ(::GetForegroundWindow(), front.hwnd());

    ASSERT_TRUE(CaptureTo(L"Aufnahme007.jpg"));
    const Pixels shot = ReadBack(L"Aufnahme007.jpg");
    ASSERT_EQ(shot.width, 256) << "in front after the capture: " << Described(::GetForegroundWindow());
    ASSERT_EQ(shot.height, 192);
    for (const POINT corner : {POINT{0, 0}, POINT{255, 0}, POINT{0, 191}, POINT{255, 191}})
        EXPECT_TRUE(IsNearWhite(shot.at(corner.x, corner.y))) << corner.x << "," << corner.y << " " << std::hex
                                                                << shot.at(corner.x, corner.y);
    EXPECT_GE(Psnr(shot, RoundedPattern(front.hwnd(), 256, 192)), 50.0);
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(velkaro.MainWindow()) != FALSE; }, 5000));

    // The next capture takes the next number.
    front.BringToFront();
    ASSERT_TRUE(CaptureTo(L"Aufnahme008.jpg"));
    Pump(500);
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.jpg", L"Aufnahme008.jpg"));
}

TEST_F(EndToEnd, ClientModeTakesTheInnerAreaAndTheMainWindowStaysHidden) {
    Mode(5);
    Set(L"WindowPos", L"StartMinimized", L"0");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    ASSERT_TRUE(::IsWindowVisible(velkaro.MainWindow()));
    PumpUntil([&] { return ::GetForegroundWindow() == velkaro.MainWindow(); }, 5000);  // as above
    TestWindow front({.style = WS_OVERLAPPEDWINDOW, .x = 200, .y = 150, .clientWidth = 272, .clientHeight = 176});
    ASSERT_EQ(::GetForegroundWindow(), front.hwnd());

    ASSERT_TRUE(CaptureTo(L"Aufnahme007.jpg"));
    const Pixels shot = ReadBack(L"Aufnahme007.jpg");
    EXPECT_EQ(shot.width, 272);
    EXPECT_EQ(shot.height, 176);
    EXPECT_GE(Psnr(shot, PatternPixels(272, 176)), 50.0);
    Pump(500);
    EXPECT_FALSE(::IsWindowVisible(velkaro.MainWindow()));  // hidden before, not shown after
}

// What the screen shows of a window's client area, read by the test itself.
Pixels ScreenPixelsOf(HWND hwnd) {
    RECT client{};
    ::GetClientRect(hwnd, &client);
    POINT origin{0, 0};
    ::ClientToScreen(hwnd, &origin);
    const int w = client.right, h = client.bottom;
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::WindowDC screen(nullptr);
        win::SelectScope select(dc.get(), bitmap.get());
        ::BitBlt(dc.get(), 0, 0, w, h, screen, origin.x, origin.y, SRCCOPY);
    }
    return PixelsOf(bitmap.get(), w, h);
}

// Format 2 is PNG: the file is the screen exactly, and the clipboard carries the same picture
// as the PNG file's bytes and as a V5 DIB beside the bitmap that every program reads.
TEST_F(EndToEnd, PngFormatWritesTheScreenPixelForPixelAndTheClipboardCarriesIt) {
    Mode(5);
    Set(L"Formats", L"Format", L"2");
    Outputs({.file = true, .clipboard = true});
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_OVERLAPPEDWINDOW, .x = 200, .y = 150, .clientWidth = 272, .clientHeight = 176});
    ASSERT_EQ(::GetForegroundWindow(), front.hwnd());
    Pixels screen;
    ASSERT_TRUE(PumpUntil([&] { return (screen = ScreenPixelsOf(front.hwnd())).data == PatternPixels(272, 176).data; },
                          5000))
        << "the window does not show its pattern";
    ASSERT_TRUE(::OpenClipboard(nullptr));
    ::EmptyClipboard();
    ::CloseClipboard();

    ASSERT_TRUE(CaptureTo(L"Aufnahme007.png"));
    const Pixels shot = ReadBack(L"Aufnahme007.png");
    EXPECT_EQ(shot.width, 272);
    EXPECT_EQ(shot.height, 176);
    EXPECT_TRUE(shot.data == screen.data) << "the PNG file differs from the screen";

    const UINT png = ::RegisterClipboardFormatW(L"PNG");
    ASSERT_TRUE(PumpUntil([&] { return ::IsClipboardFormatAvailable(png) != FALSE; }, 10000));
    ASSERT_TRUE(PumpUntil([&] { return ::OpenClipboard(nullptr) != FALSE; }, 5000));
    // The system makes a bitmap of a DIB by itself and lists it after the formats the program put
    // there: the bitmap must be among the program's own.
    std::vector<UINT> formats;
    for (UINT f = 0; (f = ::EnumClipboardFormats(f)) != 0;) formats.push_back(f);
    ASSERT_GE(formats.size(), 3u);
    EXPECT_THAT(std::vector<UINT>(formats.begin(), formats.begin() + 3), ElementsAre(CF_BITMAP, png, CF_DIBV5));
    const std::vector<uint8_t> bytes = ClipboardBytes(png);
    const std::vector<uint8_t> dib = ClipboardBytes(CF_DIBV5);
    ::CloseClipboard();
    EXPECT_TRUE(DecodeBytes(bytes.data(), bytes.size()).data == screen.data) << "the clipboard's PNG differs";
    EXPECT_TRUE(PixelsOfDibV5(dib).data == screen.data) << "the clipboard's V5 DIB differs";
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Aufnahme007.png"));
}

TEST_F(EndToEnd, ScreenModeTakesTheWholeScreenUnderADatedName) {
    Mode(2);
    Set(L"Formats", L"Numbering", L"0");
    Set(L"Formats", L"AddDate", L"1");
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP, .x = 0, .y = 0, .clientWidth = width, .clientHeight = height});

    const std::time_t before = std::time(nullptr);
    // The save step writes a temporary file first and gives it the final name once complete.
    auto jpegs = [&] {
        std::vector<std::wstring> found;
        for (const auto& f : FilesIn(out_))
            if (f.size() > 4 && f.substr(f.size() - 4) == L".jpg") found.push_back(f);
        return found;
    };
    ASSERT_TRUE(PressUntilSaveBegins());
    // The name's time lies between the key press and the moment the file appeared.
    ASSERT_TRUE(PumpUntil([&] { return !jpegs().empty(); }, 20000));
    const std::time_t appeared = std::time(nullptr);
    Pump(300);
    const auto files = FilesIn(out_);
    ASSERT_EQ(files.size(), 1u);
    const std::string name = Utf8(files[0]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex(R"(Aufnahme(\d{4})_(\d{2})_(\d{2})_(\d{2})_(\d{2})_(\d{2})\.jpg)")))
        << name;
    std::tm stamp{};
    stamp.tm_year = std::stoi(m[1]) - 1900;
    stamp.tm_mon = std::stoi(m[2]) - 1;
    stamp.tm_mday = std::stoi(m[3]);
    stamp.tm_hour = std::stoi(m[4]);
    stamp.tm_min = std::stoi(m[5]);
    stamp.tm_sec = std::stoi(m[6]);
    stamp.tm_isdst = -1;
    const std::time_t named = std::mktime(&stamp);
    EXPECT_GE(std::difftime(named, before), 0.0);
    EXPECT_LE(std::difftime(named, appeared), 0.0);

    const Pixels shot = ReadBack(files[0]);
    EXPECT_EQ(shot.width, width);
    EXPECT_EQ(shot.height, height);
    EXPECT_GE(Psnr(shot, PatternPixels(width, height)), 50.0);
}

// --- the overlays -----------------------------------------------------------------------------

// Moves the pointer in steps, as a hand does, dispatching between the steps.
void MovePointer(POINT from, POINT to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
        uitest::MovePointerTo({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps});
        Pump(20);
    }
}

// The pattern as it shows at (left, top) of a window that paints it from its own origin.
Pixels PatternRegion(int left, int top, int width, int height) {
    Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.data[static_cast<size_t>(y) * width + x] = ToRgbWord(PatternColour(left + x, top + y));
    return p;
}

constexpr wchar_t kSelectionClass[] = L"Velkaro.FrmSelection";
constexpr wchar_t kObjectClass[] = L"Velkaro.FrmCBM";

// Print Screen until the overlay of class `name` shows. Without a window manager the system may
// leave no window active once an overlay is gone, and a key pressed then reaches nobody: the
// window in front is made active and the key pressed again.
// It counts as open once the system finds it under the pointer's way (the middle of the screen):
// a pointer moved before that would be told to the window below it.
bool OpenOverlay(const Program& velkaro, TestWindow& front, const wchar_t* name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        front.BringToFront();
        if (PressKeyUntil(VK_SNAPSHOT, [&] { return velkaro.Window(name) != nullptr; }, 8000))
            return PumpUntil([&] { return ::WindowFromPoint(CentreOf(front.hwnd())) == velkaro.Window(name); }, 10000);
    }
    return false;
}

TEST_F(EndToEnd, SelectionModeCutsTheDraggedRectangleWhicheverWayItIsDraggedAndEscapeCancels) {
    Mode(4);
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP, .x = 0, .y = 0, .clientWidth = width, .clientHeight = height});
    const Pixels expected = PatternRegion(300, 200, 400, 300);

    // Print Screen, then a drag on the overlay from `from` to `to`; with `escape` the drag is
    // given up with Escape before the button is let go.
    auto select = [&](POINT from, POINT to, bool escape) {
        ASSERT_TRUE(OpenOverlay(velkaro, front, kSelectionClass));
        MovePointer({from.x + 20, from.y + 20}, from, 2);
        // The press goes to the window the system finds under the pointer.
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(from) == velkaro.Window(kSelectionClass); }, 10000));
        MouseButton(MOUSEEVENTF_LEFTDOWN, from);
        Pump(100);
        MovePointer(from, to);
        if (escape) {
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(PumpUntil([&] { return velkaro.Window(kSelectionClass) == nullptr; }, 10000));
        }
        MouseButton(MOUSEEVENTF_LEFTUP, to);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Window(kSelectionClass) == nullptr; }, 10000));
    };

    select({300, 200}, {700, 500}, false);
    ASSERT_TRUE(WaitForOutput(L"Aufnahme007.jpg"));
    const Pixels down = Decoded(out_ + L"\\Aufnahme007.jpg");
    EXPECT_EQ(down.width, 400);
    EXPECT_EQ(down.height, 300);
    EXPECT_GE(Psnr(down, expected), 50.0);

    // Dragged from the lower right to the upper left: the same rectangle.
    select({700, 500}, {300, 200}, false);
    ASSERT_TRUE(WaitForOutput(L"Aufnahme008.jpg"));
    const Pixels up = Decoded(out_ + L"\\Aufnahme008.jpg");
    EXPECT_EQ(up.width, 400);
    EXPECT_EQ(up.height, 300);
    EXPECT_GE(Psnr(up, expected), 50.0);

    // Escape while dragging: no file; the next capture works and takes the next number.
    select({400, 300}, {600, 450}, true);
    Pump(1500);
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.jpg", L"Aufnahme008.jpg"));
    select({316, 216}, {716, 516}, false);
    ASSERT_TRUE(WaitForOutput(L"Aufnahme009.jpg"));
    EXPECT_GE(Psnr(Decoded(out_ + L"\\Aufnahme009.jpg"), PatternRegion(316, 216, 400, 300)), 50.0);
}

TEST_F(EndToEnd, ObjectModeTakesTheControlOrWindowUnderAClickAndEscapeCancels) {
    Mode(3);
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP | WS_CLIPCHILDREN, .x = 320, .y = 240, .clientWidth = 320, .clientHeight = 224});
    // A control that paints the pattern from its own origin, off the parent's 16-pixel blocks, so
    // a capture of the parent there would not match.
    const int cx = 40, cy = 24, cw = 144, ch = 96;
    win::OwnedWindow control(::CreateWindowExW(0, L"VelkaroE2E.Front", L"", WS_CHILD | WS_VISIBLE, cx, cy, cw, ch,
                                               front.hwnd(), nullptr, ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(control);
    ::UpdateWindow(control.get());
    front.BringToFront();
    ASSERT_TRUE(PumpUntil([&] { return PatternOnScreen(control.get()); }, 5000));

    auto pick = [&](POINT at) {
        ASSERT_TRUE(OpenOverlay(velkaro, front, kObjectClass));
        MovePointer({at.x - 40, at.y - 30}, at, 4);
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(at) == velkaro.Window(kObjectClass); }, 10000));
        MouseButton(MOUSEEVENTF_LEFTDOWN, at);
        Pump(50);
        MouseButton(MOUSEEVENTF_LEFTUP, at);
    };
    // The program shows its main window after a pick; keep it off the test window.
    auto hideMain = [&] {
        PumpUntil([&] { return ::IsWindowVisible(velkaro.MainWindow()) != FALSE; }, 5000);
        ::ShowWindow(velkaro.MainWindow(), SW_HIDE);
    };

    pick({320 + cx + 70, 240 + cy + 50});
    ASSERT_TRUE(WaitForOutput(L"Aufnahme007.jpg"));
    const Pixels control1 = Decoded(out_ + L"\\Aufnahme007.jpg");
    EXPECT_EQ(control1.width, cw);
    EXPECT_EQ(control1.height, ch);
    EXPECT_GE(Psnr(control1, PatternPixels(cw, ch)), 50.0);
    hideMain();

    // The window itself, with the control in it.
    pick({320 + 260, 240 + 180});
    ASSERT_TRUE(WaitForOutput(L"Aufnahme008.jpg"));
    Pixels whole = PatternPixels(320, 224);
    for (int y = 0; y < ch; ++y)
        for (int x = 0; x < cw; ++x) whole.data[static_cast<size_t>(cy + y) * 320 + cx + x] = ToRgbWord(PatternColour(x, y));
    const Pixels window = Decoded(out_ + L"\\Aufnahme008.jpg");
    EXPECT_EQ(window.width, 320);
    EXPECT_EQ(window.height, 224);
    EXPECT_GE(Psnr(window, whole), 50.0);
    hideMain();

    // Escape: the overlay closes and nothing is written.
    ASSERT_TRUE(OpenOverlay(velkaro, front, kObjectClass));
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == velkaro.Window(kObjectClass); }, 10000));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return velkaro.Window(kObjectClass) == nullptr; }, 10000));
    Pump(1500);
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.jpg", L"Aufnahme008.jpg"));
}

// --- several outputs -------------------------------------------------------------------------

// The doubles of Word and of the default mail client, and a file type whose "open" command logs.
class Deliveries : public EndToEnd {
protected:
    static constexpr wchar_t kWordAppPath[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\Winword.exe";
    static constexpr wchar_t kMailClients[] = L"Software\\Clients\\Mail";
    static constexpr wchar_t kJpegClass[] = L"Software\\Classes\\.jpg";

    void SetUp() override {
        EndToEnd::SetUp();
        // Wine 8 reads the classes of the machine part only; the prefix is the test run's own.
        const std::wstring classes = L"Software\\Classes\\";
        SetString(HKEY_LOCAL_MACHINE, classes + L"Word.Application\\CLSID", nullptr, doubles::kWordDoubleClsidText);
        const std::wstring server = classes + L"CLSID\\" + doubles::kWordDoubleClsidText + L"\\InprocServer32";
        SetString(HKEY_LOCAL_MACHINE, server, nullptr, WindowsPath(OFFICE_DOUBLE));
        SetString(HKEY_LOCAL_MACHINE, server, L"ThreadingModel", L"Apartment");
        SetString(HKEY_LOCAL_MACHINE, kWordAppPath, L"Path", L"C:\\Program Files\\Microsoft Office\\root\\Office16\\");

        SetString(HKEY_LOCAL_MACHINE, kMailClients, nullptr, L"Velkaro E2E Mail");
        const std::wstring client = std::wstring(kMailClients) + L"\\Velkaro E2E Mail";
        SetString(HKEY_LOCAL_MACHINE, client, L"DLLPath", WindowsPath(MAPI_DOUBLE));
        SetString(HKEY_LOCAL_MACHINE, client, L"DLLPathEx", WindowsPath(MAPI_DOUBLE));

        jpegType_ = GetString(HKEY_LOCAL_MACHINE, kJpegClass, nullptr);
        SetString(HKEY_LOCAL_MACHINE, kJpegClass, nullptr, L"VelkaroE2E.jpg");
        SetString(HKEY_LOCAL_MACHINE, classes + L"VelkaroE2E.jpg\\shell\\open\\command", nullptr,
                  L"cmd.exe /c echo opened %1>> \"" + LogPath() + L"\"");
    }
    void TearDown() override {
        const std::wstring classes = L"Software\\Classes\\";
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L"Word.Application").c_str());
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L"CLSID\\" + doubles::kWordDoubleClsidText).c_str());
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kWordAppPath);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, kMailClients);
        ::RegDeleteTreeW(HKEY_LOCAL_MACHINE, (classes + L"VelkaroE2E.jpg").c_str());
        if (jpegType_) SetString(HKEY_LOCAL_MACHINE, kJpegClass, nullptr, *jpegType_);
        else ::RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kJpegClass, nullptr);
        EndToEnd::TearDown();
    }
    // The default application is a separate process: the run is over once it wrote its line.
    static std::vector<std::string> WaitForOpened() {
        PumpUntil([] {
            for (const auto& line : LogLines())
                if (line.rfind("opened ", 0) == 0) return true;
            return false;
        }, 20000);
        Pump(300);
        return LogLines();
    }
    static std::vector<std::string> WordInsert(const std::wstring& picture) {
        return {"Word.Application created", "Application.Documents", "Documents.Add(<missing>, <missing>, 0)",
                "Application.Visible = True", "Application.Selection", "Selection.InlineShapes",
                "InlineShapes.AddPicture(\"" + Utf8(picture) + "\", False, True) {file present}",
                "Selection.TypeParagraph()", "Selection.Font", "Font.Name = \"Arial\"", "Font.Size = 10",
                "Font.Color = 0", "Selection.TypeText(\"\")", "Selection.MoveRight()"};
    }
    static std::vector<std::string> Mail(const std::wstring& attachment) {
        return {"MAPILogon ui=none profile=<null> password=<null> flags=0x1",
                "MAPISendMailW session=0x5eed flags=0x9",
                "  subject: Screenshot",
                "  note: Erstellt mit Velkaro 1.0.0by Tessarin/https://www.velkaro.de",
                "  recipient class 1: name Bitte hier Empfänger ergänzen, address <null>",
                "  file: " + Utf8(attachment) + ", name <null>, position 0xffffffff",
                "MAPILogoff session=0x5eed flags=0x0"};
    }
    static std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }
    static Pixels ClipboardPixels(HWND owner) {
        Pixels p;
        if (!::OpenClipboard(owner)) return p;
        if (HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP))) {
            BITMAP info{};
            ::GetObjectW(bitmap, sizeof info, &info);
            p = PixelsOf(bitmap, info.bmWidth, info.bmHeight);
        }
        ::CloseClipboard();
        return p;
    }

    std::optional<std::wstring> jpegType_;
};

TEST_F(Deliveries, AllOutputsRunInTheirOrderOnTheFileJustWritten) {
    Mode(5);
    Outputs({.file = true, .word = true, .clipboard = true, .mail = true, .application = true});
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP, .x = 320, .y = 240, .clientWidth = 192, .clientHeight = 128});
    front.OwnClipboard();
    front.BringToFront();

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [] { return !LogLines().empty(); }));
    const auto calls = WaitForOpened();
    const std::wstring file = out_ + L"\\Aufnahme007.jpg";
    EXPECT_THAT(calls, testing::ElementsAreArray(Concat({WordInsert(file), {"clipboard taken"}, Mail(file),
                                                         {"opened " + Utf8(file)}})));

    // One picture throughout: the clipboard holds what the file holds.
    const Pixels saved = DecodeFile(file);
    EXPECT_GE(Psnr(saved, PatternPixels(192, 128)), 50.0);
    EXPECT_GE(Psnr(ClipboardPixels(front.hwnd()), saved), 50.0);
    for (const wchar_t* temp : {L"\\temp.jpg", L"\\tempA.jpg", L"\\temp.bmp"})
        EXPECT_FALSE(FileExists(DataFolder() + temp)) << Utf8(temp);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Aufnahme007.jpg"));
}

TEST_F(Deliveries, WithoutTheFileOutputEachHandOverWritesItsOwnTemporaryFile) {
    Mode(5);
    Outputs({.word = true, .mail = true, .application = true});
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP, .x = 320, .y = 240, .clientWidth = 192, .clientHeight = 128});

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [] { return !LogLines().empty(); }));
    const auto calls = WaitForOpened();
    const std::wstring data = DataFolder();
    EXPECT_THAT(calls, testing::ElementsAreArray(Concat({WordInsert(data + L"\\temp.bmp"), Mail(data + L"\\temp.jpg"),
                                                         {"opened " + Utf8(data + L"\\tempA.jpg")}})));
    EXPECT_FALSE(FileExists(data + L"\\temp.bmp"));  // Word had it only while it took it
    for (const wchar_t* temp : {L"\\temp.jpg", L"\\tempA.jpg"})
        EXPECT_GE(Psnr(DecodeFile(data + temp), PatternPixels(192, 128)), 50.0) << Utf8(temp);
    EXPECT_THAT(FilesIn(out_), IsEmpty());
}

// --- the save dialog and the capture guard -----------------------------------------------------

HWND DialogItem(HWND dialog, int id) { return ::GetDlgItem(dialog, id); }

// The file-name field of the system's save dialog: the combo box of an explorer-style dialog, or
// the plain edit field.
HWND FileNameField(HWND dialog) {
    if (HWND combo = DialogItem(dialog, 0x47c)) return combo;
    return DialogItem(dialog, 0x480);
}

TEST_F(EndToEnd, HeldKeyDuringASaveDialogStartsNoSecondCaptureAndTheTypedNameIsKept) {
    Mode(5);
    Set(L"SaveIndividual", L"Val", L"1");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    TestWindow front({.style = WS_POPUP, .x = 320, .y = 240, .clientWidth = 160, .clientHeight = 96});

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return !velkaro.Dialogs().empty(); }));
    const HWND dialog = velkaro.Dialogs().front();

    // The run waits in the dialog while the keyboard timer keeps ticking: Print Screen held for
    // many ticks starts nothing more.
    PressKey(VK_SNAPSHOT, 600);
    Pump(300);
    EXPECT_EQ(velkaro.Dialogs().size(), 1u);

    // Filter 2 and a name without extension: a bitmap file under exactly that name.
    const std::wstring typed = out_ + L"\\Eigenes Bild";
    const HWND filter = DialogItem(dialog, 0x470);
    ASSERT_NE(filter, nullptr);
    ::SendMessageW(filter, CB_SETCURSEL, 1, 0);
    ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(filter));
    const HWND field = FileNameField(dialog);
    ASSERT_NE(field, nullptr);
    ::SendMessageW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
    ::PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(DialogItem(dialog, IDOK)));

    ASSERT_TRUE(WaitForOutput(L"Eigenes Bild"));
    Pump(300);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Eigenes Bild"));
    {
        std::ifstream in(std::filesystem::path(typed), std::ios::binary);
        char magic[2] = {};
        in.read(magic, 2);
        EXPECT_EQ(std::string(magic, 2), "BM");
    }
    EXPECT_GE(Psnr(DecodeFile(typed), PatternPixels(160, 96)), 50.0);
    EXPECT_TRUE(velkaro.Dialogs().empty());

    // The next dialog starts with that name (in its folder); cancelled, it writes nothing.
    front.BringToFront();
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return !velkaro.Dialogs().empty(); }));
    const HWND again = velkaro.Dialogs().front();
    Pump(200);
    EXPECT_EQ(TextOf(FileNameField(again)), L"Eigenes Bild");
    ::PostMessageW(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(DialogItem(again, IDCANCEL)));
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
    Pump(300);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Eigenes Bild"));
}


// --- the preview editor ------------------------------------------------------------------------

// The editor of the program: its window, its buttons and handles found by class and place.
class EditorWindow {
public:
    explicit EditorWindow(const Program& program) : program_(program) {}
    HWND hwnd() const {
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"Velkaro.FrmVorschau", nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == program_.id() && ::IsWindowVisible(w)) return w;
        }
        return nullptr;
    }
    // The delivery column, top to bottom: the buttons farthest right.
    std::vector<HWND> DeliveryButtons() const {
        std::vector<std::pair<RECT, HWND>> buttons;
        for (HWND c = nullptr; (c = ::FindWindowExW(hwnd(), c, L"Velkaro.dcButton", nullptr));) {
            RECT r{};
            ::GetWindowRect(c, &r);
            buttons.push_back({r, c});
        }
        LONG right = 0;
        for (auto& [r, c] : buttons) right = std::max(right, r.right);
        std::vector<std::pair<LONG, HWND>> column;
        for (auto& [r, c] : buttons)
            if (r.right == right && ::IsWindowVisible(c)) column.push_back({r.top, c});
        std::sort(column.begin(), column.end());
        std::vector<HWND> out;
        for (auto& [top, c] : column) out.push_back(c);
        return out;
    }
    // The size label's text ("Breite/Höhe: ... Pixel").
    std::wstring SizeLabel() const {
        for (HWND c = nullptr; (c = ::FindWindowExW(hwnd(), c, L"Static", nullptr));) {
            wchar_t text[128] = L"";
            ::GetWindowTextW(c, text, 128);
            if (std::wcsncmp(text, L"Breite/Höhe: ", 13) == 0) return text;
        }
        return {};
    }
    HWND CornerHandle() const {
        HWND scroll = ::FindWindowExW(hwnd(), nullptr, L"Velkaro.VorschauScroll", nullptr);
        return ::FindWindowExW(scroll, nullptr, L"Velkaro.VorschauSizeNWSE", nullptr);
    }

private:
    const Program& program_;
};

// Drags the handle by (dx, dy) with the real mouse, in steps as a hand does.
void DragBy(HWND handle, int dx, int dy) {
    const POINT start = CentreOf(handle);
    uitest::Drag(start, {start.x + dx, start.y + dy});
}

// The program's top-level windows by class, visibility and title, for a failure message.
std::string TopLevelWindows(const Program& program) {
    std::string out = program.MainWindow() ? "main window there\n" : "main window gone\n";
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid != program.id()) continue;
        wchar_t name[128] = L"", title[128] = L"";
        ::GetClassNameW(w, name, 128);
        ::GetWindowTextW(w, title, 128);
        out += Utf8(name) + (::IsWindowVisible(w) ? " visible " : " hidden ") + Utf8(title) + "\n";
    }
    return out;
}

// With the preview on, a capture waits in the editor: OK hands on the editor's picture (here
// enlarged with the size handle) to the file and the clipboard; Cancel on an unchanged picture
// delivers nothing. (The close question and its answers are tested on the window in-process.)
TEST_F(EndToEnd, PreviewEditorDeliversOnOkOnly) {
    Mode(1);
    Set(L"Preview", L"Show", L"1");
    Outputs({.file = true, .clipboard = true});
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    EditorWindow editor(velkaro);
    TestWindow front({.style = WS_POPUP, .x = 1400, .y = 700, .clientWidth = 256, .clientHeight = 192});
    front.OwnClipboard();

    // The first editor of a fresh prefix takes a while to come up.
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return editor.hwnd() != nullptr; }, 40000)) << TopLevelWindows(velkaro);
    ASSERT_TRUE(PumpUntil([&] { return editor.SizeLabel() == L"Breite/Höhe: 256 X 192 Pixel"; }, 10000));
    ASSERT_EQ(editor.DeliveryButtons().size(), 11u);
    EXPECT_FALSE(Written(L"Aufnahme007.jpg"));  // nothing leaves before the editor says so
    DragBy(editor.CornerHandle(), 32, 16);
    ASSERT_TRUE(PumpUntil([&] { return editor.SizeLabel() == L"Breite/Höhe: 288 X 208 Pixel"; }, 10000))
        << Utf8(editor.SizeLabel());
    ClickAt(CentreOf(editor.DeliveryButtons()[9]));  // OK
    ASSERT_TRUE(PumpUntil([&] { return editor.hwnd() == nullptr; }, 10000));
    ASSERT_TRUE(WaitForOutput(L"Aufnahme007.jpg"));
    ASSERT_TRUE(PumpUntil([] { return !LogLines().empty(); }, 10000));
    EXPECT_THAT(LogLines(), ElementsAre("clipboard taken"));
    const Pixels shot = ReadBack(L"Aufnahme007.jpg");
    ASSERT_EQ(shot.width, 256 + 32);
    ASSERT_EQ(shot.height, 192 + 16);
    EXPECT_TRUE(IsNearWhite(shot.at(256 + 20, 100)));
    Pixels left{256, 192, {}};
    for (int y = 0; y < 192; ++y)
        for (int x = 0; x < 256; ++x) left.data.push_back(shot.at(x, y));
    EXPECT_GE(Psnr(left, PatternPixels(256, 192)), 40.0);

    // Cancel with nothing changed: no question, no output.
    ::DeleteFileW(LogPath().c_str());
    front.BringToFront();
    front.OwnClipboard();
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return editor.hwnd() != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return editor.SizeLabel() == L"Breite/Höhe: 256 X 192 Pixel"; }, 10000));
    ClickAt(CentreOf(editor.DeliveryButtons()[8]));  // Cancel
    EXPECT_TRUE(PumpUntil([&] { return editor.hwnd() == nullptr; }, 5000));
    EXPECT_TRUE(velkaro.Dialogs().empty());
    Pump(1000);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Aufnahme007.jpg"));

    EXPECT_THAT(LogLines(), IsEmpty());
}


// The editor's own hand-overs through the doubles: Word twice (the second insert goes to the
// Word the editor holds on to), the e-mail with its temporary JPEG (always Simple MAPI, owned by
// the editor), and the default application; the temporary files go when the editor closes.
TEST_F(Deliveries, EditorButtonsHandOnTheCanvas) {
    Mode(1);
    Set(L"Preview", L"Show", L"1");
    Outputs({});
    Set(L"Ausgabe", L"Outlook", L"1");  // the editor mails through Simple MAPI all the same
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    EditorWindow editor(velkaro);
    TestWindow front({.style = WS_POPUP, .x = 1400, .y = 700, .clientWidth = 128, .clientHeight = 96});

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return editor.hwnd() != nullptr; }, 40000)) << TopLevelWindows(velkaro);
    ASSERT_TRUE(PumpUntil([&] { return editor.SizeLabel() == L"Breite/Höhe: 128 X 96 Pixel"; }, 10000));
    const std::vector<HWND> buttons = editor.DeliveryButtons();
    const std::wstring bmp = DataFolder() + L"\\temp.bmp";
    std::vector<std::string> expected = WordInsert(bmp);
    ClickAt(CentreOf(buttons[2]));
    ASSERT_TRUE(PumpUntil([&] { return LogLines().size() >= expected.size(); }, 20000));
    // The double logs its last call before that call has returned to the editor, which deletes
    // the file only then.
    EXPECT_TRUE(PumpUntil([&] { return !FileExists(bmp); }, 5000)) << "temp.bmp stays after Word";

    std::vector<std::string> again = WordInsert(bmp);
    again.erase(again.begin(), again.begin() + 4);  // no new Word, no new document
    expected = Concat({expected, again});
    ClickAt(CentreOf(buttons[2]));
    ASSERT_TRUE(PumpUntil([&] { return LogLines().size() >= expected.size(); }, 20000));

    std::vector<std::string> mail = Mail(DataFolder() + L"\\temp.jpg");
    mail[0] = "MAPILogon ui=window profile=<null> password=<null> flags=0x1";
    expected = Concat({expected, mail, {"opened " + Utf8(DataFolder() + L"\\tempA.jpg")}});
    ClickAt(CentreOf(buttons[5]));
    ASSERT_TRUE(PumpUntil([&] { return LogLines().size() >= expected.size() - 1; }, 20000));
    ClickAt(CentreOf(buttons[6]));
    EXPECT_THAT(WaitForOpened(), testing::ElementsAreArray(expected));
    EXPECT_GE(Psnr(DecodeFile(DataFolder() + L"\\tempA.jpg"), PatternPixels(128, 96)), 40.0);

    ClickAt(CentreOf(buttons[8]));  // Cancel
    EXPECT_TRUE(PumpUntil([&] { return editor.hwnd() == nullptr; }, 5000));
    EXPECT_FALSE(FileExists(DataFolder() + L"\\temp.jpg"));
    EXPECT_FALSE(FileExists(DataFolder() + L"\\tempA.jpg"));
    EXPECT_THAT(FilesIn(out_), IsEmpty());
}

// A rectangle drawn in the editor with the real mouse reaches the file at its place: the
// rectangle tool chosen on the tool bar, a drag on the canvas, OK.
TEST_F(EndToEnd, RectangleDrawnInThePreviewReachesTheFile) {
    Mode(1);
    Set(L"Preview", L"Show", L"1");
    Outputs({.file = true});
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    EditorWindow editor(velkaro);
    TestWindow front({.style = WS_POPUP, .x = 1400, .y = 700, .clientWidth = 256, .clientHeight = 192});

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return editor.hwnd() != nullptr; }));
    ASSERT_TRUE(PumpUntil([&] { return editor.DeliveryButtons().size() == 11; }, 5000));
    // The rectangle's button: left column, row at 1710 twips of the tool bar.
    HWND rectangle = nullptr;
    for (HWND c = nullptr; (c = ::FindWindowExW(editor.hwnd(), c, L"Velkaro.dcButton", nullptr));) {
        RECT r{};
        ::GetWindowRect(c, &r);
        POINT p{r.left, r.top};
        ::ScreenToClient(editor.hwnd(), &p);
        if (p.x == 30 / 15 && p.y == 1710 / 15) rectangle = c;
    }
    ASSERT_NE(rectangle, nullptr);
    ClickAt(CentreOf(rectangle));
    Pump(200);
    HWND scroll = ::FindWindowExW(editor.hwnd(), nullptr, L"Velkaro.VorschauScroll", nullptr);
    HWND canvas = ::FindWindowExW(scroll, nullptr, L"Velkaro.Canvas", nullptr);
    ASSERT_NE(canvas, nullptr);
    POINT from{40, 40}, to{120, 100};
    ::ClientToScreen(canvas, &from);
    ::ClientToScreen(canvas, &to);
    uitest::Drag(from, to, 5);
    Pump(200);
    ClickAt(CentreOf(editor.DeliveryButtons()[9]));  // OK
    ASSERT_TRUE(WaitForOutput(L"Aufnahme007.jpg"));
    const Pixels shot = ReadBack(L"Aufnahme007.jpg");
    ASSERT_EQ(shot.width, 256);
    ASSERT_EQ(shot.height, 192);
    // The black outline, five pixels wide, on all four sides; the pattern inside and outside.
    auto dark = [&](int x, int y) {
        const uint32_t c = shot.at(x, y);
        return ((c >> 16) & 0xFF) < 70 && ((c >> 8) & 0xFF) < 70 && (c & 0xFF) < 70;
    };
    for (auto [x, y] : {std::pair{80, 40}, {80, 100}, {40, 70}, {120, 70}, {40, 40}, {120, 100}})
        EXPECT_TRUE(dark(x, y)) << x << "," << y;
    auto asPattern = [&](int x, int y) {
        const uint32_t c = shot.at(x, y), want = ToRgbWord(PatternColour(x, y));
        for (int shift : {0, 8, 16})
            if (std::abs(int((c >> shift) & 0xFF) - int((want >> shift) & 0xFF)) > 40) return false;
        return true;
    };
    for (auto [x, y] : {std::pair{80, 70}, {80, 30}, {150, 70}, {20, 120}, {100, 85}})
        EXPECT_TRUE(asPattern(x, y)) << x << "," << y;
    EXPECT_TRUE(PumpUntil([&] { return editor.hwnd() == nullptr; }, 5000));
}

}  // namespace
