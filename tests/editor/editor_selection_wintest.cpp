// The selection, text and insert tools in the real preview editor, driven through its own tool
// buttons and canvas with real mouse and keyboard input: text printed in three rows, Escape,
// the font kept across a close, selections moved and duplicated, copy and paste, crop with its
// size label, and an inserted GIF whose magenta stays transparent. With VELKARO_SHOTS set to a
// folder, the screen is saved there at the moments worth looking at.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/app_fixture.h"
#include "base/messages.h"
#include "e2e/e2e_support.h"
#include "editor/frm_vorschau.h"
#include "editor/selection_tools.h"
#include "editor/tool_test_support.h"
#include "text/text.h"
#include "ui_support.h"
#include "win/file_dialog.h"
#include "win/units.h"

namespace velkaro {
namespace {

using buttontest::PumpFor;
using buttontest::Tap;
using e2e::PatternPicture;
using tooltest::ClickAt;
using tooltest::DragFrom;
using tooltest::PixelsOf;
using tooltest::TypeText;
using uitest::TextOf;

// The colour a plain drag leaves where the selection was lifted, as the moved-piece check below
// expects.
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Saves the screen's top-left 1000 x 760 pixels as name.bmp in the folder VELKARO_SHOTS names;
// with the variable unset or empty, GetEnvironmentVariableW returns 0 and nothing happens, so the
// tests run the same either way.
void Shot(const wchar_t* name) {
    wchar_t folder[MAX_PATH] = L"";
    if (!::GetEnvironmentVariableW(L"VELKARO_SHOTS", folder, MAX_PATH)) return;
    buttontest::Settle(300);
    HDC screen = ::GetDC(nullptr);
    // Open places the editor topmost at 20, 20, so this fixed rectangle holds the editor.
    win::Picture::FromDC(screen, 0, 0, 1000, 760).SaveBmp(std::wstring(folder) + L"\\" + name + L".bmp");
    ::ReleaseDC(nullptr, screen);
}

// Each test gets a fresh data folder, an empty capture canvas, a message sink that records every
// text and answers No, and the selection and text tools behind the tool buttons.
class EditorToolsTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        App().DataFolder = e2e::FreshFolder(L"velkaro_editor_tools_data");
        // The capture canvas must exist before App().CapturedPic points at it, because the editor
        // may make it the capture.
        ASSERT_TRUE(captured_.Create({}));
        App().CapturedPic = &captured_;
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages_.push_back(text);
            return IDNO;  // "Änderungen speichern?": close without saving
        });
        SetEditorToolFactory(MakeSelectionAndTextTools);
    }
    // The editor is unloaded while the sink still answers No, so a pending close question cannot
    // block; the hooks are reset afterwards so later tests get the real dialogs and tools.
    void TearDown() override {
        if (FrmVorschau* e = VorschauIfLoaded()) e->Unload();
        SetMessageSink(nullptr);
        win::SetFileDialogForTesting(nullptr);
        SetEditorToolFactory(nullptr);
        StoreTest::TearDown();
    }

    // The window is made topmost without resizing so that real mouse and keyboard input land on it
    // and not on another window.
    FrmVorschau& Open(int width, int height) {
        FrmVorschau& e = Vorschau();
        e.Set_Picture(PatternPicture(width, height));
        e.ShowEditor();
        ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE);
        buttontest::Settle(150);
        return e;
    }
    // Turns canvas pixel coordinates into screen coordinates for real mouse input; it reads the
    // canvas window's current place, so it stays right after scrolling.
    static POINT At(FrmVorschau& e, int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(e.picPaint().hwnd(), &p);
        return p;
    }
    // A real click at the button's centre, so the press goes through the same path as a user's.
    static void Button(FrmVorschau& e, int index) {
        ClickAt(uitest::CentreOf(e.optTools[index].hwnd()));
    }
    // Returns the first visible child of the canvas with this class name that is at least minWidth
    // pixels wide, or nullptr; narrower windows of the same class are skipped.
    static HWND Child(FrmVorschau& e, const wchar_t* cls, int minWidth = 0) {
        for (HWND c = ::GetWindow(e.picPaint().hwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            wchar_t name[64]{};
            ::GetClassNameW(c, name, 64);
            RECT r{};
            ::GetWindowRect(c, &r);
            if (::IsWindowVisible(c) && std::wstring(name) == cls && r.right - r.left >= minWidth) return c;
        }
        return nullptr;
    }
    // Both corners of the child's screen rectangle are mapped into the canvas's client
    // coordinates.
    static RECT PlaceOf(FrmVorschau& e, HWND child) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, e.picPaint().hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    template <class F>
    static void ExpectCanvas(FrmVorschau& e, F want, const char* what) {
        const auto pixels = PixelsOf(e.picPaint());
        const int w = e.picPaint().PixelWidth();
        int bad = 0;
        for (int y = 0; y < e.picPaint().PixelHeight() && bad < 5; ++y)
            for (int x = 0; x < w && bad < 5; ++x)
                if (pixels[static_cast<size_t>(y) * w + x] != want(x, y)) {
                    ++bad;
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex
                                  << pixels[static_cast<size_t>(y) * w + x] << " not " << want(x, y);
                }
    }

    // Stands in App() as the capture for the whole test, so it must outlive the editor.
    win::Canvas captured_;
    std::vector<std::wstring> messages_;
};

TEST_F(EditorToolsTest, TextThreeLinesEscapeAndTheFontKeptAcrossAClose) {
    // Stored before the editor opens so that it reads this blue, which the ink count below looks
    // for.
    SaveSetting(L"Preview", L"ForeColor", std::to_wstring(RGB(0, 0, 200)));
    FrmVorschau& e = Open(300, 200);
    auto box = [&] { return Child(e, L"Velkaro.TextBox"); };

    // Escape after typing: no trace, no undo step.
    Button(e, kToolText);
    ClickAt(At(e, 150, 120));
    ASSERT_TRUE(PumpFor([&] { return box() != nullptr; }));
    TypeText(L"xyz");
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFor([&] { return box() == nullptr; }));
    e.picPaint_DblClick();
    ExpectCanvas(e, [](int x, int y) { return e2e::PatternColour(x, y); }, "after Escape");
    EXPECT_FALSE(e.Modified());
    EXPECT_FALSE(e.optTools[kActionUndo].Enabled());

    // Three lines, printed when another tool button is pressed.
    ClickAt(At(e, 20, 30));
    ASSERT_TRUE(PumpFor([&] { return box() != nullptr; }));
    TypeText(L"eins");
    Tap(VK_RETURN);
    TypeText(L"zwei");
    Tap(VK_RETURN);
    TypeText(L"drei");
    // Waiting for the edit control to hold all three lines, joined by CR LF, makes sure every key
    // arrived before the pen button commits the text.
    ASSERT_TRUE(PumpFor([&] { return TextOf(::GetWindow(box(), GW_CHILD)) == L"eins\r\nzwei\r\ndrei"; }));
    Shot(L"text-box");
    Button(e, kToolPen);
    EXPECT_EQ(box(), nullptr);
    EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
    // The expected picture: the same three lines drawn with GDI in the canvas font at 20, 30 over
    // a fresh pattern.
    const auto want = tooltest::GdiTextOver(PatternPicture(300, 200), e.picPaint().Font(), {L"eins", L"zwei", L"drei"},
                                            20, 30, RGB(0, 0, 200));
    ExpectCanvas(e, [&](int x, int y) { return want[static_cast<size_t>(y) * 300 + x]; }, "three printed lines");
    TEXTMETRICW tm{};
    ::GetTextMetricsW(e.picPaint().hDC(), &tm);
    // Row r spans tmHeight pixels from 30 + r * tmHeight; more than ten blue pixels between x 20
    // and 119 in each band shows each line printed in its own row.
    for (int row = 0; row < 3; ++row) {
        int ink = 0;
        for (int y = 30 + row * tm.tmHeight; y < 30 + (row + 1) * tm.tmHeight; ++y)
            for (int x = 20; x < 120; ++x) ink += e.picPaint().Point(x, y) == RGB(0, 0, 200);
        EXPECT_GT(ink, 10) << "row " << row;
    }

    // A bold italic 20-point font from the dialog survives closing and opening the editor.
    SetTextFontDialogForTesting([](HWND, win::CanvasFont& f) {
        EXPECT_EQ(f.name, L"Arial");  // preset from the canvas font
        f = {.name = L"Arial", .size = 20, .bold = true, .italic = true};
        return true;
    });
    Button(e, kActionFont);
    SetTextFontDialogForTesting(nullptr);
    EXPECT_EQ(e.CurrentTool(), kToolPen);  // the dialog changes no tool
    // Unloading writes the font settings that the next three checks read.
    EXPECT_TRUE(e.Unload());
    EXPECT_EQ(GetSetting(L"Preview", L"FontSize"), L"20");
    EXPECT_EQ(GetSetting(L"Preview", L"FontBold"), L"True");
    EXPECT_EQ(GetSetting(L"Preview", L"FontItalic"), L"True");
    FrmVorschau& again = Open(300, 200);
    const win::CanvasFont f = again.picPaint().Font();
    EXPECT_EQ(f.name, L"Arial");
    EXPECT_EQ(f.size, 20.0);
    EXPECT_TRUE(f.bold);
    EXPECT_TRUE(f.italic);
    EXPECT_FALSE(f.underline);
    // The text box takes it too.
    Button(again, kToolText);
    ClickAt(At(again, 40, 40));
    ASSERT_TRUE(PumpFor([&] { return Child(again, L"Velkaro.TextBox") != nullptr; }));
    // The text box's edit control is asked for its font with WM_GETFONT, and the font's LOGFONT is
    // read for italic and weight.
    LOGFONTW lf{};
    ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(::GetWindow(Child(again, L"Velkaro.TextBox"), GW_CHILD),
                                                        WM_GETFONT, 0, 0)),
                 sizeof lf, &lf);
    EXPECT_TRUE(lf.lfItalic);
    EXPECT_GE(lf.lfWeight, FW_BOLD);
    Tap(VK_ESCAPE);
}

TEST_F(EditorToolsTest, SelectionMovesDuplicatesCopiesPastesAndCrops) {
    FrmVorschau& e = Open(300, 200);
    // A floating selection is a visible canvas child at least 20 pixels wide.
    auto piece = [&] { return Child(e, L"Velkaro.Canvas", 20); };
    auto pattern = [](int x, int y) { return e2e::PatternColour(x, y); };

    // Select, then another tool without moving: unchanged, no undo step.
    Button(e, kToolSelect);
    // A drag from 10, 10 to 50, 40 gives a piece starting at 11 and 50 - 11 = 39 pixels wide.
    DragFrom(At(e, 10, 10), At(e, 50, 40));
    ASSERT_NE(piece(), nullptr);
    EXPECT_EQ(PlaceOf(e, piece()).left, 11);
    EXPECT_EQ(PlaceOf(e, piece()).right - PlaceOf(e, piece()).left, 39);
    EXPECT_TRUE(e.optTools[kActionCrop].Enabled());
    Button(e, kToolPen);
    EXPECT_EQ(piece(), nullptr);
    ExpectCanvas(e, pattern, "selection dropped unmoved");
    EXPECT_FALSE(e.Modified());

    // Drag: a white hole; Ctrl-drag: a duplicate. Each commit is one undo step.
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl-drag" : "drag");
        e.Set_Picture(PatternPicture(300, 200));
        Button(e, kToolSelect);
        DragFrom(At(e, 10, 10), At(e, 50, 40));
        // Grabbing the piece at 20, 20 and releasing at 120, 90 moves it by 100, 70: its left goes
        // from 11 to 111.
        DragFrom(At(e, 20, 20), At(e, 120, 90), ctrl);
        ASSERT_NE(piece(), nullptr);
        EXPECT_EQ(PlaceOf(e, piece()).left, 111);
        if (!ctrl) Shot(L"floating-selection");
        Button(e, kToolPen);
        EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
        ExpectCanvas(
            e,
            [&](int x, int y) {
                // The moved piece covers 111 to 149 by 81 to 109 and shows the pattern 100, 70
                // pixels up and left of each point.
                if (x >= 111 && x < 150 && y >= 81 && y < 110) return e2e::PatternColour(x - 100, y - 70);
                // Only a plain drag leaves white behind; a Ctrl-drag keeps the original.
                if (!ctrl && x >= 11 && x < 50 && y >= 11 && y < 40) return kWhite;
                return e2e::PatternColour(x, y);
            },
            "moved piece");
    }

    // Copy, then paste twice: the first pasted piece lands at the corner, the second floats there.
    e.Set_Picture(PatternPicture(300, 200));
    // Paste stays disabled until something has been copied.
    EXPECT_FALSE(e.optTools[kActionPaste].Enabled());
    Button(e, kToolSelect);
    DragFrom(At(e, 60, 70), At(e, 100, 100));
    Button(e, kActionCopy);
    EXPECT_TRUE(e.optTools[kActionPaste].Enabled());
    Button(e, kActionPaste);
    ASSERT_NE(piece(), nullptr);
    // The first paste floats at 0, 0 and is not yet an undo step; the second paste commits it,
    // which enables undo.
    EXPECT_EQ(PlaceOf(e, piece()).left, 0);
    EXPECT_FALSE(e.optTools[kActionUndo].Enabled());
    Button(e, kActionPaste);
    EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
    ASSERT_NE(piece(), nullptr);
    e.picPaint_DblClick();
    // The copy from 60, 70 to 100, 100 is 39 x 29 pixels starting at 61, 71, hence that offset.
    ExpectCanvas(e, [](int x, int y) { return x < 39 && y < 29 ? e2e::PatternColour(x + 61, y + 71) : e2e::PatternColour(x, y); },
                 "pasted twice");

    // Crop to a 39 x 29 selection: the canvas and its size label follow.
    e.Set_Picture(PatternPicture(300, 200));
    Button(e, kToolSelect);
    DragFrom(At(e, 10, 10), At(e, 50, 40));
    Button(e, kActionCrop);
    EXPECT_EQ(e.picPaint().PixelWidth(), 39);
    EXPECT_EQ(e.picPaint().PixelHeight(), 29);
    EXPECT_EQ(e.SizeLabelText(), L"Breite/Höhe: 39 X 29 Pixel");
    EXPECT_EQ(TextOf(e.LSize), L"Breite/Höhe: 39 X 29 Pixel");
    EXPECT_FALSE(e.optTools[kActionCrop].Enabled());
    // The crop keeps the selection from 11, 11, so canvas pixel x, y shows the pattern at x + 11,
    // y + 11.
    ExpectCanvas(e, [](int x, int y) { return e2e::PatternColour(x + 11, y + 11); }, "cropped");
}

TEST_F(EditorToolsTest, InsertedGifStretchesByItsHandlesAndKeepsMagentaTransparent) {
    const auto dir = std::filesystem::path(e2e::TempFolder());
    const std::wstring gif = tooltest::MakeGif((dir / L"velkaro-editor-insert.gif").wstring());
    const std::wstring notPicture = (dir / L"velkaro-editor-insert.txt").wstring();
    {
        // A text file the decoder must refuse, for the second insert.
        FILE* f = _wfopen(notPicture.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        fputs("no picture", f);
        fclose(f);
    }
    // The editor's Open chose the GIF earlier; its dialog remembers that name.
    std::vector<std::wstring> answers = {L"", notPicture, gif};
    // Each dialog call takes the next answer from the front: an empty one cancels, the others are
    // chosen as file names.
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        const std::wstring answer = answers.front();
        answers.erase(answers.begin());
        if (answer.empty()) return false;
        d.fileName = answer;
        return true;
    });
    FrmVorschau& e = Open(400, 380);
    auto picture = [&] { return Child(e, L"Velkaro.Canvas", 30); };

    Button(e, kActionInsertPicture);  // cancelled: nothing
    EXPECT_EQ(picture(), nullptr);
    Button(e, kActionInsertPicture);  // not a picture: reported, nothing
    EXPECT_EQ(picture(), nullptr);
    // Only the file that is no picture produces a message; the cancelled dialog produces none.
    ASSERT_EQ(messages_.size(), 1u);
    EXPECT_EQ(messages_[0], Tx(TextId::EdErrorOpen));
    EXPECT_FALSE(e.Modified());

    Button(e, kActionInsertPicture);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(PlaceOf(e, picture()).left, 106);
    EXPECT_EQ(PlaceOf(e, picture()).top, 191);
    Shot(L"insert-with-handles");
    // The bottom-right handle up and left by 34, 21; then the picture moved by -60, -100.
    DragFrom(At(e, 300 + 5, 332 + 6), At(e, 300 + 5 - 34, 332 + 6 - 21));
    ASSERT_TRUE(PumpFor([&] { return picture() != nullptr; }));
    EXPECT_EQ(PlaceOf(e, picture()).right - PlaceOf(e, picture()).left, 160);
    // Moving by -60, -100 takes the left from 106 to 46 and the top from 191 to 91, the offsets
    // the check below subtracts.
    DragFrom(At(e, 150, 250), At(e, 90, 150));
    EXPECT_EQ(PlaceOf(e, picture()).left, 46);
    Button(e, kToolPen);  // a tool button commits it
    EXPECT_EQ(picture(), nullptr);
    EXPECT_TRUE(e.optTools[kActionUndo].Enabled());
    ExpectCanvas(
        e,
        [](int x, int y) {
            // sx, sy are relative to the placed picture's corner; outside 160 x 120 the pattern is
            // untouched.
            const int sx = x - 46, sy = y - 91;
            if (sx < 0 || sy < 0 || sx >= 160 || sy >= 120) return e2e::PatternColour(x, y);
            // The check reads the stretched picture as blocks of 4 x 4 canvas pixels; blocks left
            // of column 20 show the pattern beneath, as transparent pixels would.
            const int fx = sx / 4, fy = sy / 4;
            if (fx >= 24 && fx < 34 && fy >= 10 && fy < 20) return RGB(255, 0, 0);
            if (fx >= 20) return RGB(0, 0, 255);
            return e2e::PatternColour(x, y);
        },
        "inserted GIF");
    // The temporary files go only when every assertion above passed, since a failed ASSERT returns
    // earlier.
    std::filesystem::remove(gif);
    std::filesystem::remove(notPicture);
}

}  // namespace
}  // namespace velkaro
