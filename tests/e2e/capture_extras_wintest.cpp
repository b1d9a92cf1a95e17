// The delayed capture and the last region again, in the real program with real key presses:
// the countdown's lower time bound, Escape and a second press ending it without a file, the
// countdown never in the picture, Shift+Print Screen taking exactly the stored rectangle, a
// stored rectangle off the screen told and not captured, and hostile stored values behaving as
// the defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "e2e/e2e_support.h"
#include "e2e/program.h"

using namespace e2e;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

constexpr wchar_t kCountdownClass[] = L"Velkaro.FrmCountdown";
constexpr wchar_t kSelectionClass[] = L"Velkaro.FrmSelection";

// A topmost window that paints the test pattern from its own origin: over the whole screen, or
// a framed window of a given client size.
class PatternWindow {
public:
    PatternWindow() : PatternWindow(WS_POPUP, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)) {}
    PatternWindow(DWORD style, int x, int y, int clientWidth, int clientHeight) : style_(style) {
        static const ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = ::GetModuleHandleW(nullptr);
            wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
            wc.lpszClassName = L"VelkaroE2E.Pattern";
            return ::RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd_ = ::CreateWindowExW(WS_EX_TOPMOST, L"VelkaroE2E.Pattern", L"Muster", style, x, y, 10, 10, nullptr, nullptr,
                                  ::GetModuleHandleW(nullptr), nullptr);
        Resize(clientWidth, clientHeight);
        ::ShowWindow(hwnd_, SW_SHOW);
        ::UpdateWindow(hwnd_);
        BringToFront();
    }
    ~PatternWindow() { ::DestroyWindow(hwnd_); }
    HWND hwnd() const { return hwnd_; }
    void Resize(int clientWidth, int clientHeight) {
        RECT r{0, 0, clientWidth, clientHeight};
        ::AdjustWindowRectEx(&r, style_, FALSE, WS_EX_TOPMOST);
        ::SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER);
        ::InvalidateRect(hwnd_, nullptr, TRUE);
    }
    void BringToFront() { e2e::BringToFront(hwnd_); }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_PAINT) {
            PAINTSTRUCT ps;
            HDC dc = ::BeginPaint(hwnd, &ps);
            RECT r{};
            ::GetClientRect(hwnd, &r);
            PaintPattern(dc, r.right, r.bottom);
            ::EndPaint(hwnd, &ps);
            return 0;
        }
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
    DWORD style_;
    HWND hwnd_ = nullptr;
};

Pixels PatternRegion(int left, int top, int width, int height) {
    Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) p.data[static_cast<size_t>(y) * width + x] = ToRgbWord(PatternColour(left + x, top + y));
    return p;
}

Pixels Part(const Pixels& p, const RECT& r) {
    Pixels out{r.right - r.left, r.bottom - r.top, {}};
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x) out.data.push_back(p.at(x, y));
    return out;
}

// The text of a message box: its static control that is not an icon.
std::wstring MessageText(HWND box) {
    std::wstring text;
    for (HWND c = nullptr; (c = ::FindWindowExW(box, c, L"Static", nullptr));) {
        const std::wstring t = uitest::TextOf(c);
        if (t.size() > text.size()) text = t;
    }
    return text;
}

// The program's windows and message texts, for a failure message.
std::string Describe(const Program& p) {
    std::string out;
    for (HWND w = ::GetTopWindow(nullptr); w; w = ::GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(w, &pid);
        if (pid != p.id() || !::IsWindowVisible(w)) continue;
        wchar_t name[128] = L"";
        ::GetClassNameW(w, name, 128);
        const std::wstring text = std::wstring(name) + L" " + MessageText(w);
        char utf8[512] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        out += std::string(utf8) + "\n";
    }
    return out;
}

class CaptureExtras : public testing::Test {
protected:
    void SetUp() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        out_ = FreshFolder(L"velkaro_e2e_extras");
        StoreQuietStart(out_);
        StoreSetting(L"WindowPos", L"StartMinimized", L"1");
        StoreSetting(L"CapMode", L"MouseCap", L"0");
        StoreSetting(L"Formats", L"Format", L"2");  // PNG: the pixels exactly as taken
        StoreSetting(L"Update", L"Url", L"http://127.0.0.1:9/Velkaro/Update.txt");
        for (const wchar_t* key : {L"Word", L"Clipboard", L"Email", L"Anwendung"}) StoreSetting(L"Ausgabe", key, L"0");
        StoreSetting(L"Ausgabe", L"File", L"1");
    }
    void TearDown() override { ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro"); }

    bool WaitForOutput(const std::wstring& name, DWORD ms = 30000) const {
        return PumpUntil([&] { return FileExists(out_ + L"\\" + name); }, ms);
    }

    std::wstring out_;
};

// A 3 s delay: the countdown shows in a corner at once, Escape or a second press of the trigger
// ends it without a file, however short the press, and an uninterrupted one gives its file no
// sooner than 3 s after the press, with the screen in it as it was under the countdown.
//
// Each countdown is started by holding the trigger until it shows, once the one before has gone
// from the screen. A countdown that missed its cancelling press would have run out and captured
// before the next can start: that next countdown showing while the folder is still empty proves
// that the one before wrote nothing, whatever the speed of the machine.
TEST_F(CaptureExtras, DelayedCaptureCountsDownAndEscapeOrASecondPressCancels) {
    StoreSetting(L"CapMode", L"Mode", L"2");  // Bildschirm
    StoreSetting(L"CapMode", L"Delay", L"3");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    PatternWindow screen;
    const auto countdown = [&] { return velkaro.Window(kCountdownClass); };
    // Down and up at once: the shortest press there is.
    const auto tap = [](WORD vk) {
        SendKey(vk, true);
        SendKey(vk, false);
    };
    constexpr DWORD kHangGuard = 120000;  // only so that a hung program fails instead of stalling

    // Escape during the countdown.
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return countdown() != nullptr; }, kHangGuard));
    EXPECT_NE(::GetForegroundWindow(), countdown());  // it never takes the focus
    tap(VK_ESCAPE);
    ASSERT_TRUE(PumpUntil([&] { return countdown() == nullptr; }, kHangGuard));

    // The trigger pressed again.
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return countdown() != nullptr; }, kHangGuard)) << Describe(velkaro);
    EXPECT_THAT(FilesIn(out_), ElementsAre()) << "Escape did not end the countdown";
    tap(VK_SNAPSHOT);
    ASSERT_TRUE(PumpUntil([&] { return countdown() == nullptr; }, kHangGuard));

    // Uninterrupted: the file comes after the delay.
    screen.BringToFront();
    const ULONGLONG pressed = ::GetTickCount64();
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return countdown() != nullptr; }, kHangGuard)) << Describe(velkaro);
    EXPECT_THAT(FilesIn(out_), ElementsAre()) << "the second press did not end the countdown";
    RECT place{};
    ASSERT_TRUE(::GetWindowRect(countdown(), &place));
    ASSERT_TRUE(WaitForOutput(L"Aufnahme007.png", kHangGuard));
    EXPECT_GE(::GetTickCount64() - pressed, 3000u);
    EXPECT_EQ(countdown(), nullptr);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Aufnahme007.png"));

    const Pixels shot = Decoded(out_ + L"\\Aufnahme007.png");
    ASSERT_EQ(shot.width, ::GetSystemMetrics(SM_CXSCREEN));
    ASSERT_EQ(shot.height, ::GetSystemMetrics(SM_CYSCREEN));
    ASSERT_GT(place.right - place.left, 0);
    // Where the countdown stood, the picture shows the pattern under it.
    EXPECT_EQ(Part(shot, place).data, PatternRegion(place.left, place.top, place.right - place.left,
                                                    place.bottom - place.top).data);
}

// After an "Auswahl", Shift+Print Screen takes exactly the stored rectangle at once without the
// overlay; a stored rectangle off the screen is told and not captured; a stored value that is
// no rectangle counts as none.
TEST_F(CaptureExtras, ShiftPrintScreenTakesTheLastRegionAgain) {
    StoreSetting(L"CapMode", L"Mode", L"4");  // Auswahl
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    PatternWindow screen;

    // One selection with the real mouse. A drag that reaches an overlay still setting itself up
    // (a press taken as a click) leaves it open: Escape and another try.
    const POINT from{300, 200}, to{700, 500};
    bool selected = false;
    for (int attempt = 0; attempt < 3 && !selected; ++attempt) {
        screen.BringToFront();
        if (!PressKeyUntil(VK_SNAPSHOT, [&] { return velkaro.Window(kSelectionClass) != nullptr; }, 8000)) continue;
        // A pointer moved before the overlay is found under it would be told to the window below.
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(from) == velkaro.Window(kSelectionClass); }, 10000));
        ASSERT_TRUE(uitest::MovePointerTo({from.x + 20, from.y + 20}));
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(from) == velkaro.Window(kSelectionClass); }, 10000));
        uitest::MovePointerTo(from);
        uitest::MouseButton(MOUSEEVENTF_LEFTDOWN, from);
        Pump(100);
        for (int i = 1; i <= 8; ++i) {
            uitest::MovePointerTo({from.x + (to.x - from.x) * i / 8, from.y + (to.y - from.y) * i / 8});
            Pump(20);
        }
        uitest::MouseButton(MOUSEEVENTF_LEFTUP, to);
        selected = WaitForOutput(L"Aufnahme007.png", 10000);
        if (!selected) PressKeyUntil(VK_ESCAPE, [&] { return velkaro.Window(kSelectionClass) == nullptr; }, 5000);
    }
    ASSERT_TRUE(selected);
    EXPECT_EQ(GetString(HKEY_CURRENT_USER, L"Software\\Velkaro\\CapMode", L"LastRegion"), L"300,200,400,300");

    // Shift+Print Screen, held until what it starts is seen. The run of the first capture may
    // still be ending when its file is there; a press it refuses starts nothing, not even later,
    // so the press is made again. A press taken is never repeated: until its run has written or
    // told, the program is busy and refuses the next one.
    const auto shiftPrintScreenUntil = [&](const std::function<bool()>& started) {
        for (int attempt = 0; attempt < 4; ++attempt) {
            screen.BringToFront();
            SendKey(VK_SHIFT, true);
            const bool ok = PressKeyUntil(VK_SNAPSHOT, started, 8000);
            SendKey(VK_SHIFT, false);
            if (ok) return true;
        }
        return false;
    };

    // Shift+Print Screen: the same rectangle again, no overlay.
    bool overlaySeen = false;
    const bool written = shiftPrintScreenUntil([&] {
        overlaySeen = overlaySeen || velkaro.Window(kSelectionClass) != nullptr;
        return FileExists(out_ + L"\\Aufnahme008.png");
    });
    ASSERT_TRUE(written) << "overlay seen: " << overlaySeen << "; " << Describe(velkaro);
    EXPECT_FALSE(overlaySeen);
    const Pixels again = Decoded(out_ + L"\\Aufnahme008.png");
    EXPECT_EQ(again.width, 400);
    EXPECT_EQ(again.height, 300);
    EXPECT_EQ(again.data, PatternRegion(300, 200, 400, 300).data);

    // Off the screen, and no rectangle at all: a message each, and no file.
    const struct {
        const wchar_t* stored;
        const char* message;
    } cases[] = {{L"5000,5000,100,100", "außerhalb des Bildschirms"},
                 {L"-10,0,100,100", "außerhalb des Bildschirms"},
                 {L"1,2,3", "noch kein Bereich"}};
    for (const auto& c : cases) {
        StoreSetting(L"CapMode", L"LastRegion", c.stored);
        const bool told = shiftPrintScreenUntil([&] { return !velkaro.Dialogs().empty(); });
        ASSERT_TRUE(told) << c.message;
        const HWND box = velkaro.Dialogs().front();
        const std::wstring text = MessageText(box);
        char utf8[512] = "";
        ::WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
        EXPECT_THAT(std::string(utf8), HasSubstr(c.message));
        ::PostMessageW(box, WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
        ASSERT_TRUE(velkaro.Settled());
        EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.png", L"Aufnahme008.png"));
    }
}

std::wstring LocalAppData() {
    wchar_t path[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// The history's own files: "Velkaro_<date>_<time>.png".
std::vector<std::wstring> OwnFiles(const std::wstring& folder) {
    std::vector<std::wstring> own;
    for (const std::wstring& f : FilesIn(folder))
        if (f.starts_with(L"Velkaro_") && f.ends_with(L".png")) own.push_back(f);
    return own;
}

// Stored values that are none of the known forms: the program starts and captures at once, as
// with the defaults (no countdown); the history, switched on, keeps every capture as with its
// limit of 100 (a limit taken as 0 or less would delete them); and Shift+Print Screen finds no
// last region stored.
TEST_F(CaptureExtras, HostileStoredValuesBehaveAsTheDefaults) {
    const std::wstring history = LocalAppData() + L"\\Velkaro\\Verlauf";
    for (const std::wstring& f : FilesIn(history)) ::DeleteFileW((history + L"\\" + f).c_str());
    StoreSetting(L"Verlauf", L"On", L"1");
    const struct {
        const wchar_t *delay, *region, *max;
    } cases[] = {{L"-1", L"1,2,3", L"0"}, {L"abc", L"0,0,0,0", L"-5"}, {L"99999", L"9e99,0,10,10", L"x"}};
    int number = 7;
    for (const auto& c : cases) {
        SCOPED_TRACE(number);
        StoreSetting(L"CapMode", L"Mode", L"2");
        StoreSetting(L"CapMode", L"Delay", c.delay);
        StoreSetting(L"CapMode", L"LastRegion", c.region);
        StoreSetting(L"Verlauf", L"Max", c.max);
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        const std::wstring name = L"Aufnahme00" + std::to_wstring(number) + L".png";
        bool countdownSeen = false;
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] {
            countdownSeen = countdownSeen || velkaro.Windows(kCountdownClass, false).size() > 0;
            return FileExists(out_ + L"\\" + name);
        }));
        EXPECT_FALSE(countdownSeen);
        const size_t kept = static_cast<size_t>(number - 6);
        EXPECT_TRUE(PumpUntil([&] { return OwnFiles(history).size() == kept; }, 10000)) << OwnFiles(history).size();
        ASSERT_TRUE(velkaro.Settled());

        // No last region: Shift+Print Screen says so, and writes nothing.
        bool told = false;
        for (int attempt = 0; attempt < 4 && !told; ++attempt) {
            SendKey(VK_SHIFT, true);
            told = PressKeyUntil(VK_SNAPSHOT, [&] { return !velkaro.Dialogs().empty(); }, 8000);
            SendKey(VK_SHIFT, false);
        }
        ASSERT_TRUE(told);
        const std::wstring text = MessageText(velkaro.Dialogs().front());
        EXPECT_NE(text.find(L"noch kein Bereich"), std::wstring::npos);
        ::PostMessageW(velkaro.Dialogs().front(), WM_COMMAND, IDOK, 0);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
        ASSERT_TRUE(velkaro.Settled());
        EXPECT_EQ(FilesIn(out_).size(), kept);
        ++number;
    }
}

// --- windows with real transparency ---------------------------------------------------------

// What a capture of a shaped window must keep: the pattern opaque inside the window's shape,
// and outside it alpha 0, but for the shadow of "Objekt", which falls two rows below the shape
// at the alpha the shadow's settings give it there (opacity 128, no blur: (255 div 1) * 128
// div 255 = 128), black. Straight 0xAARRGGBB words.
Pixels ShapedExpectation(HWND window, int width, int height, bool objectShadow) {
    win::Region shape(::CreateRectRgn(0, 0, 0, 0));
    EXPECT_NE(::GetWindowRgn(window, shape.get()), ERROR) << "the window has no shape";
    const auto inside = [&](int x, int y) { return ::PtInRegion(shape.get(), x, y) != FALSE; };
    Pixels p{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t& v = p.data[static_cast<size_t>(y) * width + x];
            if (inside(x, y)) v = 0xFF000000u | ToRgbWord(PatternColour(x, y));
            else if (objectShadow && y >= 2 && inside(x, y - 2)) v = 0x80000000u;
            else v = 0;
        }
    return p;
}

// The same composed onto white, as JPEG and BMP show it (and as they showed it before PNG kept
// the transparency): colour * alpha / 255 + 255 - alpha.
Pixels OnWhite(const Pixels& argb) {
    Pixels p{argb.width, argb.height, {}};
    for (const uint32_t v : argb.data) {
        const uint32_t a = v >> 24;
        uint32_t out = 0;
        for (int shift : {0, 8, 16}) out |= (((v >> shift) & 0xFF) * a / 255 + 255 - a) << shift;
        p.data.push_back(out);
    }
    return p;
}

// Differing pixels, with the first few named.
std::string Differences(const Pixels& got, const Pixels& expected) {
    if (got.width != expected.width || got.height != expected.height)
        return "size " + std::to_string(got.width) + "x" + std::to_string(got.height);
    size_t count = 0;
    std::string first;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x)
            if (got.at(x, y) != expected.at(x, y) && ++count <= 3) {
                char line[96];
                std::snprintf(line, sizeof line, " (%d,%d) %08x not %08x", x, y, got.at(x, y), expected.at(x, y));
                first += line;
            }
    return count ? std::to_string(count) + " pixels differ:" + first : std::string();
}

class ShapedCapture : public CaptureExtras {
protected:
    // A popup that paints the pattern, its shape set by a region made for its size.
    struct Shaped {
        Shaped(int x, int y, int width, int height, HRGN region) : window(WS_POPUP, x, y, width, height) {
            ::SetWindowRgn(window.hwnd(), region, TRUE);
            ::InvalidateRect(window.hwnd(), nullptr, TRUE);
            window.BringToFront();
        }
        PatternWindow window;
    };

    // The name of the file the next capture writes, once it is there.
    std::wstring NextFile(const std::function<bool()>& start) const {
        const std::vector<std::wstring> before = FilesIn(out_);
        std::wstring found;
        const auto written = [&] {
            for (const std::wstring& f : FilesIn(out_))
                if (std::find(before.begin(), before.end(), f) == before.end() && !f.starts_with(L"~")) found = f;
            return !found.empty();
        };
        if (!start()) return {};
        PumpUntil(written, 30000);
        return found;
    }
};

// Mode "Fenster" with PNG files and the clipboard: a rounded rectangle and an ellipse keep
// alpha 0 outside their shape in the file and in the clipboard's PNG and V5 DIB, their pixels
// inside opaque and exactly the window's; the clipboard's plain bitmap shows them on white.
// Mode "Objekt" keeps the shadow at the alpha of its own settings; its JPEG shows all of it on
// white, as before.
TEST_F(ShapedCapture, PngAndTheClipboardKeepWhatLiesOutsideTheShapeTransparent) {
    StoreSetting(L"Ausgabe", L"Clipboard", L"1");
    const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
    const auto emptyClipboard = [] {
        ASSERT_TRUE(PumpUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5000));
        ::EmptyClipboard();
        ::CloseClipboard();
    };
    // Print Screen held until the save has begun: a key still held when the run ends would
    // start the next capture.
    const auto press = [&](PatternWindow& front) {
        front.BringToFront();
        const size_t count = FilesIn(out_).size();
        return PressKeyUntil(VK_SNAPSHOT, [&] { return FilesIn(out_).size() > count; });
    };
    {
        StoreSetting(L"CapMode", L"Mode", L"1");  // Fenster
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        struct Case {
            const char* name;
            int width, height;
            HRGN region;
        } cases[] = {{"rounded", 256, 192, ::CreateRoundRectRgn(0, 0, 257, 193, 48, 48)},
                     {"ellipse", 240, 160, ::CreateEllipticRgn(0, 0, 240, 160)}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            Shaped shaped(320, 240, c.width, c.height, c.region);
            ASSERT_EQ(::GetForegroundWindow(), shaped.window.hwnd());
            emptyClipboard();
            const std::wstring name = NextFile([&] { return press(shaped.window); });
            ASSERT_FALSE(name.empty());
            const Pixels expected = ShapedExpectation(shaped.window.hwnd(), c.width, c.height, false);
            EXPECT_EQ(Differences(DecodedArgb(out_ + L"\\" + name), expected), "");

            ASSERT_TRUE(PumpUntil([&] { return ::IsClipboardFormatAvailable(pngFormat) != FALSE; }, 10000));
            ASSERT_TRUE(PumpUntil([] { return ::OpenClipboard(nullptr) != FALSE; }, 5000));
            const std::vector<uint8_t> png = ClipboardBytes(pngFormat), dib = ClipboardBytes(CF_DIBV5);
            const HBITMAP bitmap = static_cast<HBITMAP>(::GetClipboardData(CF_BITMAP));
            const Pixels plain = bitmap ? PixelsOf(bitmap, c.width, c.height) : Pixels{};
            ::CloseClipboard();
            EXPECT_EQ(Differences(DecodeArgbBytes(png.data(), png.size()), expected), "") << "the clipboard's PNG";
            EXPECT_EQ(Differences(ArgbOfDibV5(dib), expected), "") << "the clipboard's V5 DIB";
            EXPECT_EQ(Differences(plain, OnWhite(expected)), "") << "the clipboard's bitmap";
        }
    }

    // "Objekt": the window picked with the mouse, its shadow kept; then the same as JPEG.
    StoreSetting(L"CapMode", L"Mode", L"3");
    StoreSetting(L"Ausgabe", L"Clipboard", L"0");
    for (const wchar_t* format : {L"2", L"0"}) {
        StoreSetting(L"Formats", L"Format", format);
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        Shaped shaped(320, 240, 240, 160, ::CreateEllipticRgn(0, 0, 240, 160));
        const POINT centre{320 + 120, 240 + 80};
        const std::wstring name = NextFile([&] {
            bool open = false;
            for (int attempt = 0; attempt < 3 && !open; ++attempt) {
                shaped.window.BringToFront();
                open = PressKeyUntil(VK_SNAPSHOT, [&] { return velkaro.Window(L"Velkaro.FrmCBM") != nullptr; }, 8000);
            }
            if (!open) return false;
            uitest::MovePointerTo({centre.x - 40, centre.y - 30});
            uitest::MovePointerTo(centre);
            if (!PumpUntil([&] { return ::WindowFromPoint(centre) == velkaro.Window(L"Velkaro.FrmCBM"); }, 10000))
                return false;
            uitest::MouseButton(MOUSEEVENTF_LEFTDOWN);
            Pump(50);
            uitest::MouseButton(MOUSEEVENTF_LEFTUP);
            return true;
        });
        ASSERT_FALSE(name.empty()) << Describe(velkaro);
        const Pixels expected = ShapedExpectation(shaped.window.hwnd(), 240, 160, true);
        if (format == std::wstring(L"2")) {
            EXPECT_TRUE(name.ends_with(L".png"));
            EXPECT_EQ(Differences(DecodedArgb(out_ + L"\\" + name), expected), "");
        } else {
            EXPECT_TRUE(name.ends_with(L".jpg"));
            EXPECT_GE(Psnr(Decoded(out_ + L"\\" + name), OnWhite(expected)), 45.0);
        }
    }
}

// The program's icon host, which the shell's callbacks for the icon reach.
HWND TrayHost(const Program& p) {
    for (HWND parent : {HWND_MESSAGE, HWND(nullptr)})
        for (HWND w = nullptr; (w = ::FindWindowExW(parent, w, L"Velkaro.PicTray", nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == p.id()) return w;
        }
    return nullptr;
}

void Tap(WORD vk) {
    SendKey(vk, true);
    SendKey(vk, false);
    Pump(60);
}

// The visible editor of the program, its size label and its delivery column.
HWND Editor(const Program& p) { return p.Window(L"Velkaro.FrmVorschau"); }

std::wstring SizeLabel(HWND editor) {
    for (HWND c = nullptr; (c = ::FindWindowExW(editor, c, L"Static", nullptr));) {
        const std::wstring text = uitest::TextOf(c);
        if (text.starts_with(L"Breite/Höhe: ")) return text;
    }
    return {};
}

// With the history on, three captures give three files in the history folder; "Letzte
// Aufnahmen" in the icon's menu, chosen with the keyboard, opens the newest in the editor, whose
// OK delivers it like a new capture (without a fourth file in the history); the oldest is the
// menu's third entry.
TEST_F(CaptureExtras, HistoryKeepsEveryCaptureAndTheMenuOpensOneInTheEditor) {
    const std::wstring history = LocalAppData() + L"\\Velkaro\\Verlauf";
    for (const std::wstring& f : FilesIn(history)) ::DeleteFileW((history + L"\\" + f).c_str());
    StoreSetting(L"Verlauf", L"On", L"1");
    StoreSetting(L"CapMode", L"Mode", L"5");  // Client
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    PatternWindow front(WS_OVERLAPPEDWINDOW, 300, 200, 200, 100);

    for (int i = 0; i < 3; ++i) {
        front.Resize(200 + 20 * i, 100 + 10 * i);
        front.BringToFront();
        const std::wstring name = L"Aufnahme00" + std::to_wstring(7 + i) + L".png";
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return FileExists(out_ + L"\\" + name); })) << i;
        ASSERT_TRUE(PumpUntil([&] { return OwnFiles(history).size() == static_cast<size_t>(i + 1); }, 10000)) << i;
    }
    // Only the three pictures: the temporary file of each write is gone once it is in place.
    ASSERT_TRUE(PumpUntil([&] { return FilesIn(history) == OwnFiles(history); }, 10000));
    for (const std::wstring& f : OwnFiles(history)) EXPECT_GE(Decoded(history + L"\\" + f).width, 200) << f.size();

    // The icon's menu: "Letzte Aufnahmen" is the fifteenth item; its first entry the newest.
    ::PostMessageW(TrayHost(velkaro), WM_MOUSEMOVE, 2, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.MenuTakesKeys(); }, 5000));
    for (int i = 0; i < 15; ++i) Tap(VK_DOWN);
    Tap(VK_RIGHT);
    Pump(200);
    Tap(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return Editor(velkaro) != nullptr; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return SizeLabel(Editor(velkaro)) == L"Breite/Höhe: 240 X 120 Pixel"; }, 10000))
        << std::string(SizeLabel(Editor(velkaro)).begin(), SizeLabel(Editor(velkaro)).end());

    // OK: the outputs as for a new capture. It is the delivery column's last button but one,
    // above "Drucken".
    std::vector<std::pair<RECT, HWND>> buttons;
    LONG right = 0;
    for (HWND c = nullptr; (c = ::FindWindowExW(Editor(velkaro), c, L"Velkaro.dcButton", nullptr));) {
        RECT r{};
        ::GetWindowRect(c, &r);
        if (!::IsWindowVisible(c)) continue;
        buttons.push_back({r, c});
        right = std::max(right, r.right);
    }
    std::vector<std::pair<LONG, HWND>> column;
    for (const auto& [r, c] : buttons)
        if (r.right == right) column.push_back({r.top, c});
    std::sort(column.begin(), column.end());
    ASSERT_GE(column.size(), 2u);
    const HWND ok = column[column.size() - 2].second;
    uitest::ClickAt(uitest::CentreOf(ok));
    ASSERT_TRUE(WaitForOutput(L"Aufnahme010.png"));
    const Pixels delivered = Decoded(out_ + L"\\Aufnahme010.png");
    EXPECT_EQ(delivered.width, 240);
    EXPECT_EQ(delivered.height, 120);
    EXPECT_EQ(delivered.data, PatternRegion(0, 0, 240, 120).data);
    ASSERT_TRUE(velkaro.Settled());
    EXPECT_EQ(FilesIn(history).size(), 3u);

    // The menu lists them newest first: its third entry is the first capture.
    ::PostMessageW(TrayHost(velkaro), WM_MOUSEMOVE, 2, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.MenuTakesKeys(); }, 5000));
    for (int i = 0; i < 15; ++i) Tap(VK_DOWN);
    Tap(VK_RIGHT);
    Pump(200);
    Tap(VK_DOWN);
    Tap(VK_DOWN);
    Tap(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return Editor(velkaro) != nullptr; }, 20000));
    EXPECT_TRUE(PumpUntil([&] { return SizeLabel(Editor(velkaro)) == L"Breite/Höhe: 200 X 100 Pixel"; }, 10000));
    // Closed without OK: nothing is delivered.
    ::PostMessageW(Editor(velkaro), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return Editor(velkaro) == nullptr; }, 10000));
    ASSERT_TRUE(velkaro.Settled());
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.png", L"Aufnahme008.png",
                                                             L"Aufnahme009.png", L"Aufnahme010.png"));
}

}  // namespace
