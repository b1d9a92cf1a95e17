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

#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/settings.h"
#include "e2e/e2e_support.h"
#include "output/doubles/office_double_ids.h"
#include "win/handles.h"

using namespace e2e;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

std::wstring WindowsPath(const std::string& unix) {
    std::wstring path(unix.begin(), unix.end());
    if (!path.empty() && path[0] == L'/') {
        for (wchar_t& c : path)
            if (c == L'/') c = L'\\';
        path = L"Z:" + path;
    }
    return path;
}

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

// --- registry --------------------------------------------------------------------------------

void SetString(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value) {
    win::RegKey k;
    ASSERT_EQ(::RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, k.put(), nullptr), ERROR_SUCCESS);
    ASSERT_EQ(::RegSetValueExW(k.get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                               static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))),
              ERROR_SUCCESS);
}

std::optional<std::wstring> GetString(HKEY root, const std::wstring& key, const wchar_t* name) {
    wchar_t buffer[1024];
    DWORD bytes = sizeof buffer;
    if (::RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, buffer, &bytes) != ERROR_SUCCESS) return {};
    return std::wstring(buffer);
}

// --- the program ---------------------------------------------------------------------------

constexpr wchar_t kMainClass[] = L"Velkaro.FrmVelkaro";

class Program {
public:
    Program() {
        const std::wstring exe = WindowsPath(VELKARO_EXE);
        STARTUPINFOW si{sizeof si};
        std::wstring cmd = L"\"" + exe + L"\"";
        ok_ = ::CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_);
        if (!ok_) return;
        ::WaitForInputIdle(pi_.hProcess, 20000);
        PumpUntil([this] { return MainWindow() != nullptr; }, 20000);
        Pump(300);  // the load steps and the first keyboard ticks
    }
    ~Program() {
        if (!ok_) return;
        if (HWND main = MainWindow()) ::PostMessageW(main, WM_CLOSE, 0, 0);
        PumpUntil([this] { return ::WaitForSingleObject(pi_.hProcess, 0) == WAIT_OBJECT_0; }, 10000);
        if (::WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) ::TerminateProcess(pi_.hProcess, 1);
        ::CloseHandle(pi_.hThread);
        ::CloseHandle(pi_.hProcess);
    }
    bool ok() const { return ok_ && MainWindow(); }
    DWORD id() const { return pi_.dwProcessId; }

    HWND MainWindow() const {
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, kMainClass, nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId) return w;
        }
        return nullptr;
    }
    // The program's visible top-level window of class `name`, or null.
    HWND Visible(const wchar_t* name) const {
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, name, nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId && ::IsWindowVisible(w)) return w;
        }
        return nullptr;
    }
    // The visible dialog boxes of the program.
    std::vector<HWND> Dialogs() const {
        std::vector<HWND> found;
        for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"#32770", nullptr));) {
            DWORD pid = 0;
            ::GetWindowThreadProcessId(w, &pid);
            if (pid == pi_.dwProcessId && ::IsWindowVisible(w)) found.push_back(w);
        }
        return found;
    }

private:
    PROCESS_INFORMATION pi_{};
    bool ok_ = false;
};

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

    void BringToFront() {
        ::SetForegroundWindow(hwnd_);
        Pump(200);
    }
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

std::wstring DataFolder() {
    wchar_t path[MAX_PATH] = L"";
    ::SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, path);
    return std::wstring(path) + L"\\Velkaro";
}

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
        Set(L"WindowPos", L"ShowSplash", L"0");
        Set(L"WindowPos", L"ShowWelcome", L"1");
        Set(L"WindowPos", L"ShowTips", L"0");
        Set(L"WindowPos", L"StartMinimized", L"1");
        Set(L"WindowPos", L"Hide", L"1");
        Set(L"WindowPos", L"Show", L"0");
        Set(L"Aktivierung", L"Mode", L"0");
        Set(L"Preview", L"Show", L"0");
        Set(L"SaveIndividual", L"Val", L"0");
        Set(L"CapMode", L"MouseCap", L"0");
        Set(L"Formats", L"Folder", out_);
        Set(L"Formats", L"Format", L"0");
        Set(L"Formats", L"Quality", L"100");
        Set(L"Formats", L"Filename", L"Aufnahme");
        Set(L"Formats", L"Numbering", L"1");
        Set(L"Formats", L"Zeros", L"3");
        Set(L"Formats", L"Number", L"7");
        Set(L"Formats", L"AddDate", L"0");
        Outputs({.file = true});
    }
    void TearDown() override {
        ::RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Velkaro");
        ::DeleteFileW(LogPath().c_str());
    }

    static void Set(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
        ASSERT_TRUE(velkaro::SaveSetting(section, key, value));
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

    std::wstring out_;
};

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
    TestWindow front({.style = WS_POPUP, .x = 320, .y = 240, .clientWidth = 256, .clientHeight = 192, .cornerRadius = 24});
    ASSERT_EQ(::GetForegroundWindow(), front.hwnd());

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return Written(L"Aufnahme007.jpg"); }));
    const Pixels shot = DecodeFile(out_ + L"\\Aufnahme007.jpg");
    ASSERT_EQ(shot.width, 256);
    ASSERT_EQ(shot.height, 192);
    for (const POINT corner : {POINT{0, 0}, POINT{255, 0}, POINT{0, 191}, POINT{255, 191}})
        EXPECT_TRUE(IsNearWhite(shot.at(corner.x, corner.y))) << corner.x << "," << corner.y << " " << std::hex
                                                                << shot.at(corner.x, corner.y);
    EXPECT_GE(Psnr(shot, RoundedPattern(front.hwnd(), 256, 192)), 50.0);
    EXPECT_TRUE(PumpUntil([&] { return ::IsWindowVisible(velkaro.MainWindow()) != FALSE; }, 5000));

    // The next capture takes the next number.
    front.BringToFront();
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return Written(L"Aufnahme008.jpg"); }));
    Pump(500);
    EXPECT_THAT(FilesIn(out_), testing::UnorderedElementsAre(L"Aufnahme007.jpg", L"Aufnahme008.jpg"));
}

TEST_F(EndToEnd, ClientModeTakesTheInnerAreaAndTheMainWindowStaysHidden) {
    Mode(5);
    Set(L"WindowPos", L"StartMinimized", L"0");
    Program velkaro;
    ASSERT_TRUE(velkaro.ok());
    ASSERT_TRUE(::IsWindowVisible(velkaro.MainWindow()));
    TestWindow front({.style = WS_OVERLAPPEDWINDOW, .x = 200, .y = 150, .clientWidth = 272, .clientHeight = 176});
    ASSERT_EQ(::GetForegroundWindow(), front.hwnd());

    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return Written(L"Aufnahme007.jpg"); }));
    const Pixels shot = DecodeFile(out_ + L"\\Aufnahme007.jpg");
    EXPECT_EQ(shot.width, 272);
    EXPECT_EQ(shot.height, 176);
    EXPECT_GE(Psnr(shot, PatternPixels(272, 176)), 50.0);
    Pump(500);
    EXPECT_FALSE(::IsWindowVisible(velkaro.MainWindow()));  // hidden before, not shown after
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
    ASSERT_TRUE(PressKeyUntil(VK_SNAPSHOT, [&] { return !jpegs().empty(); }));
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
    const double late = std::difftime(std::mktime(&stamp), before);
    EXPECT_GE(late, -1.0);
    EXPECT_LE(late, 15.0);

    const Pixels shot = DecodeFile(out_ + L"\\" + files[0]);
    EXPECT_EQ(shot.width, width);
    EXPECT_EQ(shot.height, height);
    EXPECT_GE(Psnr(shot, PatternPixels(width, height)), 50.0);
}

// --- the overlays -----------------------------------------------------------------------------

void MouseButton(bool down) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP;
    ::SendInput(1, &in, sizeof in);
}

// Moves the pointer in steps, as a hand does, dispatching between the steps.
void MovePointer(POINT from, POINT to, int steps = 8) {
    for (int i = 1; i <= steps; ++i) {
        const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
        ::SetCursorPos(p.x, p.y);
        // The system takes the new position in its own time; a button event before that would
        // carry the old one.
        PumpUntil([&] {
            POINT now{};
            return ::GetCursorPos(&now) && now.x == p.x && now.y == p.y;
        }, 1000);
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
bool OpenOverlay(const Program& velkaro, TestWindow& front, const wchar_t* name) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        front.BringToFront();
        if (PressKeyUntil(VK_SNAPSHOT, [&] { return velkaro.Visible(name) != nullptr; }, 8000)) return true;
    }
    return false;
}

// The pixels of a file the program wrote, once the system's decoder can read it.
Pixels Decoded(const std::wstring& path) {
    Pixels p;
    PumpUntil([&] { return (p = DecodeFile(path)).width > 0; }, 5000);
    return p;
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
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(from) == velkaro.Visible(kSelectionClass); }, 10000));
        MouseButton(true);
        Pump(100);
        MovePointer(from, to);
        if (escape) {
            PressKey(VK_ESCAPE);
            EXPECT_TRUE(PumpUntil([&] { return velkaro.Visible(kSelectionClass) == nullptr; }, 10000));
        }
        MouseButton(false);
        ASSERT_TRUE(PumpUntil([&] { return velkaro.Visible(kSelectionClass) == nullptr; }, 10000));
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

    auto pick = [&](POINT at) {
        ASSERT_TRUE(OpenOverlay(velkaro, front, kObjectClass));
        MovePointer({at.x - 40, at.y - 30}, at, 4);
        ASSERT_TRUE(PumpUntil([&] { return ::WindowFromPoint(at) == velkaro.Visible(kObjectClass); }, 10000));
        MouseButton(true);
        Pump(50);
        MouseButton(false);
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
    EXPECT_TRUE(PumpUntil([&] { return ::GetForegroundWindow() == velkaro.Visible(kObjectClass); }, 10000));
    PressKey(VK_ESCAPE);
    EXPECT_TRUE(PumpUntil([&] { return velkaro.Visible(kObjectClass) == nullptr; }, 10000));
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

std::wstring WindowText(HWND hwnd) {
    wchar_t text[1024] = L"";
    ::SendMessageTimeoutW(hwnd, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, nullptr);
    return text;
}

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
    EXPECT_EQ(WindowText(FileNameField(again)), L"Eigenes Bild");
    ::PostMessageW(again, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(DialogItem(again, IDCANCEL)));
    ASSERT_TRUE(PumpUntil([&] { return velkaro.Dialogs().empty(); }, 10000));
    Pump(300);
    EXPECT_THAT(FilesIn(out_), ElementsAre(L"Eigenes Bild"));
}

}  // namespace
