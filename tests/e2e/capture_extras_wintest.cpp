// The delayed capture and the last region again, in the real program with real key presses:
// the countdown's lower time bound, Escape and a second press ending it without a file, the
// countdown never in the picture, Shift+Print Screen taking exactly the stored rectangle, a
// stored rectangle off the screen told and not captured, and hostile stored values behaving as
// the defaults.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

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
    ASSERT_TRUE(written);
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

// Stored values that are none of the known forms: the program starts and captures at once, as
// with the defaults (no countdown).
TEST_F(CaptureExtras, HostileStoredValuesBehaveAsTheDefaults) {
    const struct {
        const wchar_t *delay, *region, *max;
    } cases[] = {{L"-1", L"1,2,3", L"0"}, {L"abc", L"0,0,0,0", L"-5"}, {L"99999", L"9e99,0,10,10", L"x"}};
    int number = 7;
    for (const auto& c : cases) {
        StoreSetting(L"CapMode", L"Mode", L"2");
        StoreSetting(L"CapMode", L"Delay", c.delay);
        StoreSetting(L"CapMode", L"LastRegion", c.region);
        StoreSetting(L"Verlauf", L"Max", c.max);
        Program velkaro;
        ASSERT_TRUE(velkaro.ok());
        const std::wstring name = L"Aufnahme00" + std::to_wstring(number++) + L".png";
        bool countdownSeen = false;
        ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] {
            countdownSeen = countdownSeen || velkaro.Windows(kCountdownClass, false).size() > 0;
            return FileExists(out_ + L"\\" + name);
        }));
        EXPECT_FALSE(countdownSeen);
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
// OK delivers it like a new capture (without a fourth file in the history).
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

    // The icon's menu: "Letzte Aufnahmen" is the fourteenth item; its first entry the newest.
    ::PostMessageW(TrayHost(velkaro), WM_MOUSEMOVE, 2, WM_RBUTTONUP);
    ASSERT_TRUE(PumpUntil([&] { return velkaro.MenuTakesKeys(); }, 5000));
    for (int i = 0; i < 14; ++i) Tap(VK_DOWN);
    Tap(VK_RIGHT);
    Pump(200);
    Tap(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return Editor(velkaro) != nullptr; }, 20000));
    ASSERT_TRUE(PumpUntil([&] { return SizeLabel(Editor(velkaro)) == L"Breite/Höhe: 240 X 120 Pixel"; }, 10000))
        << std::string(SizeLabel(Editor(velkaro)).begin(), SizeLabel(Editor(velkaro)).end());

    // OK: the outputs as for a new capture.
    HWND ok = nullptr;
    LONG right = 0, bottom = 0;
    for (HWND c = nullptr; (c = ::FindWindowExW(Editor(velkaro), c, L"Velkaro.dcButton", nullptr));) {
        RECT r{};
        ::GetWindowRect(c, &r);
        if (!::IsWindowVisible(c)) continue;
        if (r.right > right || (r.right == right && r.bottom > bottom)) {
            right = r.right;
            bottom = r.bottom;
            ok = c;
        }
    }
    ASSERT_NE(ok, nullptr);
    uitest::ClickAt(uitest::CentreOf(ok));
    ASSERT_TRUE(WaitForOutput(L"Aufnahme010.png"));
    const Pixels delivered = Decoded(out_ + L"\\Aufnahme010.png");
    EXPECT_EQ(delivered.width, 240);
    EXPECT_EQ(delivered.height, 120);
    EXPECT_EQ(delivered.data, PatternRegion(0, 0, 240, 120).data);
    ASSERT_TRUE(velkaro.Settled());
    EXPECT_EQ(FilesIn(history).size(), 3u);
}

}  // namespace
