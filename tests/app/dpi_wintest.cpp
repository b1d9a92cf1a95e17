// The windows at the display scales a user may have: the program, as its manifest declares,
// works with the DPI of each monitor, and the main window, the options dialog, the editor and
// the selection overlay open with sizes and fonts for that DPI. The system's DPI is read by a
// process when it starts, so this program sets it in the registry and runs itself once per DPI
// (the cases of AtSystemDpi); the value the prefix had is put back afterwards. The tests of the
// Windows side run one at a time (one desktop), so no other test sees the changed value.
//
// A move to a monitor of another scale cannot be made under Wine (one monitor); the cases of
// DpiChange send WM_DPICHANGED as the system would.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../../res/layout.h"
#include "app/frm_velkaro.h"
#include "app_fixture.h"
#include "base/messages.h"
#include "capture/frm_selection.h"
#include "editor/editor_layout.h"
#include "editor/frm_vorschau.h"
#include "shell/frm_druck_hinweis.h"
#include "shell/frm_options.h"
#include "shell/frm_start.h"
#include "app/mod_main.h"
#include "shell/load_settings.h"
#include "ui_support.h"
#include "update/frm_update_hinweis.h"
#include "win/art_scale.h"
#include "win/dpi_scale.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/units.h"

namespace velkaro {
namespace {

constexpr wchar_t kExpectedDpiVariable[] = L"VELKARO_EXPECTED_DPI";
constexpr int kScales[] = {96, 120, 144, 192};

// The DPI this run of the program was started for; none in the run ctest starts.
std::optional<int> ExpectedDpi() {
    wchar_t value[16] = L"";
    if (!::GetEnvironmentVariableW(kExpectedDpiVariable, value, 16)) return std::nullopt;
    return std::wcstol(value, nullptr, 10);
}

// The system DPI a new process of this user starts with. The value the prefix had is kept in a
// key of its own before the first change, and put back from there by the test itself and, should
// ctest end it at its time limit, by the cleanup entry that ctest runs after it (win.app_dpi_restore
// runs SystemDpi.PutBackTheSavedSetting with VELKARO_DPI_RESTORE set).
class SystemDpiSetting {
public:
    // Keeps the value as it is now, unless an earlier run that was ended early kept it already:
    // that one is the prefix's own.
    static bool Save() {
        DWORD kept = 0, size = sizeof kept;
        if (::RegGetValueW(HKEY_CURRENT_USER, kSaveKey, kHad, RRF_RT_REG_DWORD, nullptr, &kept, &size) == ERROR_SUCCESS)
            return true;
        DWORD value = 0;
        size = sizeof value;
        const DWORD had =
            ::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) == ERROR_SUCCESS;
        return ::RegSetKeyValueW(HKEY_CURRENT_USER, kSaveKey, kValue, REG_DWORD, &value, sizeof value) == ERROR_SUCCESS &&
               ::RegSetKeyValueW(HKEY_CURRENT_USER, kSaveKey, kHad, REG_DWORD, &had, sizeof had) == ERROR_SUCCESS;
    }
    // Puts the kept value back and forgets it; true when nothing was kept.
    static bool PutBack() {
        DWORD had = 0, value = 0, size = sizeof had;
        if (::RegGetValueW(HKEY_CURRENT_USER, kSaveKey, kHad, RRF_RT_REG_DWORD, nullptr, &had, &size) != ERROR_SUCCESS)
            return true;
        size = sizeof value;
        ::RegGetValueW(HKEY_CURRENT_USER, kSaveKey, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size);
        const LSTATUS put = had ? ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &value, sizeof value)
                                : ::RegDeleteKeyValueW(HKEY_CURRENT_USER, kKey, kValue);
        if (put != ERROR_SUCCESS && !(put == ERROR_FILE_NOT_FOUND && !had)) return false;
        return ::RegDeleteTreeW(HKEY_CURRENT_USER, kSaveKey) == ERROR_SUCCESS;
    }
    static bool Set(DWORD dpi) {
        return ::RegSetKeyValueW(HKEY_CURRENT_USER, kKey, kValue, REG_DWORD, &dpi, sizeof dpi) == ERROR_SUCCESS;
    }
    static std::optional<DWORD> Current() {
        DWORD value = 0, size = sizeof value;
        if (::RegGetValueW(HKEY_CURRENT_USER, kKey, kValue, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
            return std::nullopt;
        return value;
    }

private:
    static constexpr wchar_t kKey[] = L"Control Panel\\Desktop";
    static constexpr wchar_t kValue[] = L"LogPixels";
    static constexpr wchar_t kSaveKey[] = L"Software\\VelkaroDpiTest";
    static constexpr wchar_t kHad[] = L"Had";
};

constexpr wchar_t kRanLogVariable[] = L"VELKARO_DPI_RAN_LOG";

// The children of one run share this much time: ctest ends the whole program at 300 s.
constexpr DWORD kChildrenBudgetMs = 240000;

// Runs the cases of AtSystemDpi in a new process of this program, waiting until `deadline` (a
// tick count) at most; its exit code, and in `ran` the cases that got past their set-up.
DWORD RunAtSystemDpi(int dpi, ULONGLONG deadline, std::vector<std::string>& ran) {
    wchar_t exe[MAX_PATH] = L"";
    ::GetModuleFileNameW(nullptr, exe, MAX_PATH);
    wchar_t temp[MAX_PATH] = L"";
    ::GetTempPathW(MAX_PATH, temp);
    const std::wstring log = std::wstring(temp) + L"velkaro_dpi_ran.txt";
    ::DeleteFileW(log.c_str());
    std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=AtSystemDpi.* --gtest_color=no";
    ::SetEnvironmentVariableW(kExpectedDpiVariable, std::to_wstring(dpi).c_str());
    ::SetEnvironmentVariableW(kRanLogVariable, log.c_str());
    STARTUPINFOW start{sizeof start};
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(exe, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start,
                                          &process);
    ::SetEnvironmentVariableW(kExpectedDpiVariable, nullptr);
    ::SetEnvironmentVariableW(kRanLogVariable, nullptr);
    if (!started) return static_cast<DWORD>(-1);
    DWORD code = static_cast<DWORD>(-2);
    const ULONGLONG now = ::GetTickCount64();
    const DWORD wait = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
    if (::WaitForSingleObject(process.hProcess, wait) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
    else ::TerminateProcess(process.hProcess, code);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    ran.clear();
    if (FILE* f = ::_wfopen(log.c_str(), L"r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f)) ran.emplace_back(line, std::strcspn(line, "\r\n"));
        std::fclose(f);
    }
    ::DeleteFileW(log.c_str());
    return code;
}

// The cases of AtSystemDpi in this program.
int AtSystemDpiCases() {
    const testing::UnitTest& all = *testing::UnitTest::GetInstance();
    for (int i = 0; i < all.total_test_suite_count(); ++i)
        if (std::string(all.GetTestSuite(i)->name()) == "AtSystemDpi") return all.GetTestSuite(i)->total_test_count();
    return 0;
}

TEST(SystemDpi, TheWindowsOpenAtEachScale) {
    if (ExpectedDpi()) GTEST_SKIP() << "the run for one DPI";
    const std::optional<DWORD> before = SystemDpiSetting::Current();
    ASSERT_TRUE(SystemDpiSetting::Save());
    const ULONGLONG deadline = ::GetTickCount64() + kChildrenBudgetMs;
    for (int dpi : kScales) {
        SCOPED_TRACE(dpi);
        ASSERT_TRUE(SystemDpiSetting::Set(static_cast<DWORD>(dpi)));
        std::fflush(stdout);
        std::vector<std::string> ran;
        EXPECT_EQ(RunAtSystemDpi(dpi, deadline, ran), 0u)
            << "the cases at " << dpi << " DPI failed or ran out of time (their log is above)";
        EXPECT_EQ(static_cast<int>(ran.size()), AtSystemDpiCases()) << "cases that ran at " << dpi << " DPI: " << ran.size();
    }
    EXPECT_TRUE(SystemDpiSetting::PutBack());
    EXPECT_EQ(SystemDpiSetting::Current(), before);
}

// ctest's cleanup of the test above: the value the prefix had, should the test have been ended
// before it put it back.
TEST(SystemDpi, PutBackTheSavedSetting) {
    wchar_t restore[4] = L"";
    if (!::GetEnvironmentVariableW(L"VELKARO_DPI_RESTORE", restore, 4)) GTEST_SKIP() << "ctest's cleanup entry only";
    EXPECT_TRUE(SystemDpiSetting::PutBack());
}

// --- the cases at one system DPI -----------------------------------------------------------------

// The height of a font's characters in pixels (the em height, without the room above them).
int CharacterHeight(HFONT font) {
    win::WindowDC screen(nullptr);
    win::SelectScope select(screen, font);
    TEXTMETRICW metrics{};
    ::GetTextMetricsW(screen, &metrics);
    return metrics.tmHeight - metrics.tmInternalLeading;
}

RECT Client(HWND window) {
    RECT r{};
    ::GetClientRect(window, &r);
    return r;
}

// A control's rectangle in its parent's client coordinates.
RECT InParent(HWND control) {
    RECT r{};
    ::GetWindowRect(control, &r);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return r;
}

class AtSystemDpi : public test::StoreTest {
protected:
    void SetUp() override {
        const std::optional<int> dpi = ExpectedDpi();
        if (!dpi) GTEST_SKIP() << "run once per DPI by SystemDpi.TheWindowsOpenAtEachScale";
        dpi_ = *dpi;
        // The parent counts the cases that really ran.
        wchar_t log[MAX_PATH] = L"";
        if (::GetEnvironmentVariableW(kRanLogVariable, log, MAX_PATH)) {
            if (FILE* f = ::_wfopen(log, L"a")) {
                std::fprintf(f, "%s\n", testing::UnitTest::GetInstance()->current_test_info()->name());
                std::fclose(f);
            }
        }
        StoreTest::SetUp();
        win::OverrideScreenDpi(0);
        // The registry value took effect, and the manifest made the program aware of each monitor's DPI.
        ASSERT_EQ(static_cast<int>(::GetDpiForSystem()), dpi_);
        ASSERT_EQ(::GetAwarenessFromDpiAwarenessContext(::GetThreadDpiAwarenessContext()),
                  DPI_AWARENESS_PER_MONITOR_AWARE);
        SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });
    }
    void TearDown() override {
        if (!dpi_) return;
        SetMessageSink(nullptr);
        StoreTest::TearDown();
    }
    int Scaled(int pixels96) const { return win::ScaleForDpi(pixels96, dpi_); }
    int dpi_ = 0;
};

// The generator's file `name` in the build's artwork folder.
std::wstring ArtFile(const std::string& name) {
    std::wstring path = L"Z:";
    for (char c : std::string(VELKARO_ART_DIR) + "/" + name) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
    return path;
}

// A picture's pixels as COLORREFs, top row first.
struct Pixels {
    int width = 0, height = 0;
    std::vector<COLORREF> px;
    COLORREF at(int x, int y) const { return px[static_cast<size_t>(y) * width + x]; }
};
Pixels PixelsOf(const win::Picture& picture) {
    Pixels p{picture.Width(), picture.Height(), {}};
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), picture.Handle());
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) p.px.push_back(::GetPixel(dc.get(), x, y));
    return p;
}

// The editor shown, with `captured` as the capture's canvas.
FrmVorschau& ShowEditorWith(win::Canvas& captured) {
    EXPECT_TRUE(captured.Create({}));
    App().CapturedPic = &captured;
    FrmVorschau& e = Vorschau();
    e.ShowEditor();
    uitest::Pump(50);
    return e;
}

TEST_F(AtSystemDpi, MainWindow) {
    FrmVelkaro f;
    ASSERT_TRUE(f.Create());
    LoadSettings(MainWindowActions());
    f.Form_Load();
    EXPECT_EQ(f.Dpi(), dpi_);
    const RECT w = f.WindowRect();
    EXPECT_EQ(w.right - w.left, Scaled(kSkinWidth));
    EXPECT_EQ(w.bottom - w.top, Scaled(kSkinHeight));
    struct Case {
        const char* name;
        dcButton& button;
        int x, y, width, height;  // the 96-DPI design
    } cases[] = {
        {"bFenster", f.bFenster, kLeftColumn, kRow1Top, kButtonSize, kButtonSize},
        {"bVorschau", f.bVorschau, kLeftColumn + 5 * kButtonPitch + 12, kRow2Top, kButtonSize, kButtonSize},
        {"bClose", f.bClose, kRightColumn + 2 * kButtonPitch, kRow2Top, kButtonSize, kButtonSize},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RECT r = InParent(c.button.hwnd());
        EXPECT_NEAR(r.left, Scaled(c.x), 1);
        EXPECT_NEAR(r.top, Scaled(c.y), 1);
        EXPECT_NEAR(r.right - r.left, Scaled(c.width), 1);
        EXPECT_NEAR(r.bottom - r.top, Scaled(c.height), 1);
        EXPECT_EQ(c.button.Dpi(), dpi_);
    }
    // The title buttons' 8-point caption: 8 / 72 inch high.
    EXPECT_NEAR(CharacterHeight(f.btnTitleClose.FontHandle()), win::PointsToPixels(8, dpi_), 1);

    // The close button shows the generator's own picture of this scale, centred, pixel for pixel
    // on the screen (not a 96-DPI picture stretched): every pixel but the mask colour.
    const std::string percent = std::to_string(win::ArtScalePercent(dpi_));
    const Pixels art = PixelsOf(win::Picture::Load(ArtFile("button" + std::to_string(kPicClose) + "_" + percent + ".png")));
    ASSERT_EQ(art.width, win::ScaleForDpi(kButtonPictureSize, dpi_));
    ::ShowWindow(f.hwnd(), SW_SHOWNOACTIVATE);
    ::UpdateWindow(f.hwnd());
    const RECT face = InParent(f.bClose.hwnd());
    const int left = (face.right - face.left - art.width) / 2, top = (face.bottom - face.top - art.height) / 2;
    long wrong = 0, compared = 0;
    ASSERT_TRUE(uitest::PumpUntil([&] {
        win::WindowDC dc(f.bClose.hwnd());
        wrong = compared = 0;
        for (int y = 0; y < art.height; ++y)
            for (int x = 0; x < art.width; ++x) {
                const COLORREF want = art.at(x, y);
                if (want == RGB(255, 0, 255)) continue;
                ++compared;
                wrong += ::GetPixel(dc, left + x, top + y) != want;
            }
        return wrong == 0;
    }, 3000)) << wrong << " of " << compared << " pixels differ at " << dpi_ << " DPI";
    EXPECT_GT(compared, art.width * art.height / 8);
}

TEST_F(AtSystemDpi, OptionsDialog) {
    ShowOptionsDialog();
    FrmOptions* d = OptionsDialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->Dpi(), dpi_);
    const RECT client = Client(d->hwnd());
    EXPECT_EQ(client.right, Scaled(kOptionsWidth));
    EXPECT_EQ(client.bottom, Scaled(kOptionsHeight));
    // OK and Cancel keep their place at the dialog's lower right corner, 110 x 28 each.
    for (dcButton* b : {&d->btnOK, &d->btnCancel}) {
        const RECT r = InParent(b->hwnd());
        EXPECT_NEAR(r.right - r.left, Scaled(110), 1);
        EXPECT_NEAR(r.bottom - r.top, Scaled(28), 1);
        EXPECT_NEAR(r.top, Scaled(kOptionsHeight - 50), 1);
    }
    EXPECT_NEAR(client.right - InParent(d->btnCancel.hwnd()).right, Scaled(26), 1);  // 26 at 96 DPI
    // The system controls' text grows with the DPI: its height at this DPI is that at 96 scaled.
    const HFONT controlFont = reinterpret_cast<HFONT>(::SendMessageW(d->coFormat, WM_GETFONT, 0, 0));
    ASSERT_NE(controlFont, nullptr);
    NONCLIENTMETRICSW at96{sizeof at96};
    ASSERT_TRUE(::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof at96, &at96, 0, 96));
    win::Font font96(::CreateFontIndirectW(&at96.lfMessageFont));
    EXPECT_NEAR(CharacterHeight(controlFont), Scaled(CharacterHeight(font96.get())), 1);
    // The dialog's own buttons write their captions in that font as well.
    EXPECT_NEAR(CharacterHeight(d->btnOK.FontHandle()), Scaled(CharacterHeight(font96.get())), 1);
    // The Print Screen hint keeps its smaller font, 11 pixels at 96 DPI.
    const HFONT hintFont = reinterpret_cast<HFONT>(::SendMessageW(d->LDruckHinweis, WM_GETFONT, 0, 0));
    ASSERT_NE(hintFont, nullptr);
    EXPECT_NEAR(CharacterHeight(hintFont), Scaled(11), 1);
    d->Destroy();
}

TEST_F(AtSystemDpi, EditorMinimumSize) {
    win::Canvas captured;
    FrmVorschau& e = ShowEditorWith(captured);
    EXPECT_EQ(e.Dpi(), dpi_);
    // Its design size; where the screen is too small for that (1080 pixels at 192 DPI), at least
    // its minimum size.
    RECT w = e.WindowRect();
    EXPECT_NEAR(w.right - w.left, win::TwipsToPixels(editor::kDesignWidth, dpi_), 1);
    const long designHeight = win::TwipsToPixels(editor::kDesignHeight, dpi_);
    if (designHeight <= ::GetSystemMetrics(SM_CYMAXTRACK))
        EXPECT_NEAR(w.bottom - w.top, designHeight, 1);
    else
        EXPECT_NEAR(w.bottom - w.top, win::TwipsToPixels(editor::kMinHeight, dpi_), 1);
    // Made smaller, the window snaps back to its minimum size at this DPI.
    ::SetWindowPos(e.hwnd(), nullptr, 0, 0, 200, 150, SWP_NOMOVE | SWP_NOZORDER);
    uitest::Pump(50);
    w = e.WindowRect();
    EXPECT_NEAR(w.right - w.left, win::TwipsToPixels(editor::kMinWidth, dpi_), 1);
    EXPECT_NEAR(w.bottom - w.top, win::TwipsToPixels(editor::kMinHeight, dpi_), 1);
    // A tool button keeps its design size in inches.
    const RECT tool = InParent(e.optTools[0].hwnd());
    EXPECT_NEAR(tool.right - tool.left, win::TwipsToPixels(editor::kToolButtonWidth, dpi_), 1);
    EXPECT_NEAR(tool.bottom - tool.top, win::TwipsToPixels(editor::kToolButtonHeight, dpi_), 1);
    e.Unload();
    uitest::Pump(50);
    App().CapturedPic = nullptr;
}

TEST_F(AtSystemDpi, SelectionOverlayTexts) {
    std::optional<std::optional<ScreenPart>> answer;
    FrmSelection o([&](std::optional<ScreenPart> p) { answer = std::move(p); });
    ASSERT_TRUE(o.Form_Load(nullptr));
    EXPECT_EQ(o.Dpi(), dpi_);
    ASSERT_NE(o.LabelFontHandle(), nullptr);
    // Its texts are 10 points high at the overlay's DPI.
    EXPECT_NEAR(CharacterHeight(o.LabelFontHandle()), win::PointsToPixels(10, dpi_), 1);
    o.Unload();
    EXPECT_TRUE(answer.has_value());
}

// --- a change of DPI while the windows are open ------------------------------------------------

class DpiChange : public test::StoreTest {
protected:
    void SetUp() override {
        if (ExpectedDpi()) GTEST_SKIP() << "the run for one DPI";
        StoreTest::SetUp();
        win::OverrideScreenDpi(0);
        SetMessageSink([](const std::wstring&, UINT, const std::wstring&) { return IDNO; });
    }
    void TearDown() override {
        if (ExpectedDpi()) return;
        SetMessageSink(nullptr);
        StoreTest::TearDown();
    }
    // What the system sends when a window comes to a monitor of `dpi`: the window's rectangle
    // there, here `at` with the given size.
    static void SendDpiChanged(HWND window, int dpi, const RECT& suggested) {
        ::SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    }
};

TEST_F(DpiChange, MainWindowTakesTheNewSkinLayoutAndPlace) {
    FrmVelkaro f;
    ASSERT_TRUE(f.Create());
    LoadSettings(MainWindowActions());
    f.Form_Load();
    ASSERT_EQ(f.Dpi(), 96) << "the window is made at 96 DPI here";
    const int titleFont96 = CharacterHeight(f.btnTitleClose.FontHandle());

    const RECT suggested{40, 30, 40 + 720, 30 + 222};
    SendDpiChanged(f.hwnd(), 144, suggested);
    EXPECT_EQ(f.Dpi(), 144);
    const RECT w = f.WindowRect();
    EXPECT_EQ(w.left, suggested.left);
    EXPECT_EQ(w.top, suggested.top);
    EXPECT_EQ(w.right - w.left, 720);
    EXPECT_EQ(w.bottom - w.top, 222);
    EXPECT_EQ(f.Skin()->PixelWidth(), 720);
    const RECT b = InParent(f.bAuswahl.hwnd());
    EXPECT_EQ(b.left, 27 + 4 * 66);  // the fifth column, 18 + 4 * 44 at 96 DPI
    EXPECT_EQ(b.right - b.left, 60);
    EXPECT_EQ(f.bAuswahl.Dpi(), 144);
    EXPECT_GT(CharacterHeight(f.btnTitleClose.FontHandle()), titleFont96);
    EXPECT_NEAR(CharacterHeight(f.btnTitleClose.FontHandle()), win::PointsToPixels(8, 144), 1);
    // And back: the window is as it was made.
    SendDpiChanged(f.hwnd(), 96, {40, 30, 40 + 480, 30 + 148});
    const RECT back = f.WindowRect();
    EXPECT_EQ(back.right - back.left, kSkinWidth);
    EXPECT_EQ(InParent(f.bAuswahl.hwnd()).left, 18 + 4 * 44);
    EXPECT_EQ(CharacterHeight(f.btnTitleClose.FontHandle()), titleFont96);
}

TEST_F(DpiChange, OptionsDialogTakesTheNewSkinLayoutAndFonts) {
    ShowOptionsDialog();
    FrmOptions* d = OptionsDialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->Dpi(), 96) << "the window is made at 96 DPI here";
    const int captionFont96 = CharacterHeight(d->btnOK.FontHandle());
    const HFONT controlFont96 = reinterpret_cast<HFONT>(::SendMessageW(d->coFormat, WM_GETFONT, 0, 0));
    const int controlHeight96 = CharacterHeight(controlFont96);
    const RECT format96 = InParent(d->coFormat);

    const RECT suggested{50, 60, 50 + 660, 60 + 660};
    SendDpiChanged(d->hwnd(), 144, suggested);
    EXPECT_EQ(d->Dpi(), 144);
    const RECT w = d->WindowRect();
    EXPECT_EQ(w.left, suggested.left);
    EXPECT_EQ(w.top, suggested.top);
    const RECT client = Client(d->hwnd());
    EXPECT_EQ(client.right, 660);
    EXPECT_EQ(client.bottom, 660);
    // Every control at its design place times 1.5: the OK button (110 x 28 at 96 DPI) and the
    // format list.
    const RECT ok = InParent(d->btnOK.hwnd());
    EXPECT_EQ(ok.right - ok.left, 165);
    EXPECT_EQ(ok.bottom - ok.top, 42);
    EXPECT_EQ(ok.top, 585);  // 390 at 96 DPI
    const RECT format = InParent(d->coFormat);
    EXPECT_EQ(format.left, format96.left * 3 / 2);
    EXPECT_EQ(format.top, format96.top * 3 / 2);
    // The fonts are made anew for the new DPI.
    EXPECT_NEAR(CharacterHeight(d->btnOK.FontHandle()), captionFont96 * 3 / 2, 1);
    const HFONT controlFont = reinterpret_cast<HFONT>(::SendMessageW(d->coFormat, WM_GETFONT, 0, 0));
    EXPECT_NEAR(CharacterHeight(controlFont), controlHeight96 * 3 / 2, 1);
    // The Print Screen hint keeps its own smaller font: 11 pixels at 96 DPI, 16 or 17 here.
    const HFONT hintFont = reinterpret_cast<HFONT>(::SendMessageW(d->LDruckHinweis, WM_GETFONT, 0, 0));
    ASSERT_NE(hintFont, nullptr);
    EXPECT_NEAR(CharacterHeight(hintFont), win::ScaleForDpi(11, 144), 1);
    LOGFONTW hint{};
    ASSERT_TRUE(::GetObjectW(hintFont, sizeof hint, &hint));
    EXPECT_STREQ(hint.lfFaceName, L"Arial");
    d->Destroy();
}

// The smaller windows: each takes its size, layout and fonts for the new DPI.
TEST_F(DpiChange, NoticesAboutBoxAndWelcomeFollow) {
    struct Case {
        const char* name;
        std::function<std::pair<win::Window*, dcButton*>()> open;  // the window and one of its buttons
    };
    std::unique_ptr<FrmDruckHinweis> notice;
    std::unique_ptr<FrmUpdateHinweis> update;
    const Case cases[] = {
        {"Print-Screen notice",
         [&] {
             notice = std::make_unique<FrmDruckHinweis>();
             EXPECT_TRUE(notice->Form_Load());
             return std::pair<win::Window*, dcButton*>{notice.get(), &notice->btnSpaeter};
         }},
        {"update notice",
         [&] {
             update = std::make_unique<FrmUpdateHinweis>();
             EXPECT_TRUE(update->Form_Load());
             return std::pair<win::Window*, dcButton*>{update.get(), &update->btnLater};
         }},
        {"about box",
         [&] {
             ShowAboutBox();
             return std::pair<win::Window*, dcButton*>{AboutBox(), AboutBox() ? &AboutBox()->btnOK : nullptr};
         }},
        {"welcome window",
         [&] {
             ShowWelcome();
             return std::pair<win::Window*, dcButton*>{Welcome(), Welcome() ? &Welcome()->btnOK : nullptr};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [window, button] = c.open();
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->Dpi(), 96) << "the window is made at 96 DPI here";
        const RECT w96 = window->WindowRect();
        const RECT b96 = InParent(button->hwnd());
        const int font96 = CharacterHeight(button->FontHandle());

        const RECT suggested{30, 40, 30 + (w96.right - w96.left) * 3 / 2, 40 + (w96.bottom - w96.top) * 3 / 2};
        SendDpiChanged(window->hwnd(), 144, suggested);
        EXPECT_EQ(window->Dpi(), 144);
        const RECT w = window->WindowRect();
        EXPECT_NEAR(w.right - w.left, (w96.right - w96.left) * 3 / 2, 1);
        EXPECT_NEAR(w.bottom - w.top, (w96.bottom - w96.top) * 3 / 2, 1);
        const RECT b = InParent(button->hwnd());
        EXPECT_NEAR(b.left, b96.left * 3 / 2, 1);
        EXPECT_NEAR(b.top, b96.top * 3 / 2, 1);
        EXPECT_NEAR(b.right - b.left, (b96.right - b96.left) * 3 / 2, 1);
        EXPECT_NEAR(b.bottom - b.top, (b96.bottom - b96.top) * 3 / 2, 1);
        EXPECT_NEAR(CharacterHeight(button->FontHandle()), font96 * 3 / 2, 1);
        window->Destroy();
    }
}

TEST_F(DpiChange, EditorLaysOutAgainAtTheSuggestedRectangle) {
    win::Canvas captured;
    FrmVorschau& e = ShowEditorWith(captured);
    ASSERT_EQ(e.Dpi(), 96) << "the window is made at 96 DPI here";
    const RECT tool96 = InParent(e.optTools[3].hwnd());
    const RECT ok96 = InParent(e.btnOK.hwnd());

    // The system suggests the window's size scaled by 1.5, here at 20, 10.
    const RECT before = e.WindowRect();
    const RECT suggested{20, 10, 20 + (before.right - before.left) * 3 / 2, 10 + (before.bottom - before.top) * 3 / 2};
    SendDpiChanged(e.hwnd(), 144, suggested);
    uitest::Pump(50);
    EXPECT_EQ(e.Dpi(), 144);
    const RECT w = e.WindowRect();
    EXPECT_EQ(w.left, suggested.left);
    EXPECT_EQ(w.top, suggested.top);
    EXPECT_EQ(w.right, suggested.right);
    EXPECT_EQ(w.bottom, suggested.bottom);
    // The tool bar and the delivery column at 144 DPI: the design's twips at 10 per pixel.
    const RECT tool = InParent(e.optTools[3].hwnd());
    EXPECT_EQ(tool.right - tool.left, 38);   // 375 twips: 37.5, the half to the even pixel
    EXPECT_EQ(tool.bottom - tool.top, 32);  // 315 twips: 31.5
    EXPECT_NE(tool.top, tool96.top);
    const RECT ok = InParent(e.btnOK.hwnd());
    EXPECT_EQ(ok.right - ok.left, editor::kActionButtonWidth / 10);
    EXPECT_EQ(ok.top, win::TwipsToPixels(editor::kButtonTops[editor::kOkButton], 144));
    EXPECT_NE(ok.top, ok96.top);
    // The delivery column stays at the right edge of the larger window.
    const RECT client = Client(e.hwnd());
    EXPECT_EQ(ok.right, client.right - 100 / 10);
    // The minimum size follows.
    ::SetWindowPos(e.hwnd(), nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    uitest::Pump(50);
    const RECT small = e.WindowRect();
    EXPECT_EQ(small.right - small.left, editor::kMinWidth / 10);
    EXPECT_EQ(small.bottom - small.top, editor::kMinHeight / 10);
    e.Unload();
    uitest::Pump(50);
    App().CapturedPic = nullptr;
}

}  // namespace
}  // namespace velkaro
