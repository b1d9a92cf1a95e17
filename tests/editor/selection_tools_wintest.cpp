// The selection, copy/paste/crop, text and insert tools on a bare canvas with real mouse and
// keyboard input. A small host stands in for the editor window: it forwards canvas input to the
// current tool, runs the commit routine, and counts undo steps. Expected pixels come from the
// pattern the test drew itself, from the tools' rules, or from GDI drawing the same text.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <map>

#include "controls/button_fixture.h"
#include "editor/frm_vorschau.h"
#include "editor/selection_tools.h"
#include "editor/tool_table.h"
#include "editor/tool_test_support.h"
#include "win/canvas.h"
#include "win/file_dialog.h"

namespace velkaro {
namespace {

using tooltest::ClickAt;
using tooltest::DragFrom;
using tooltest::MakeGif;
using tooltest::PixelsOf;

using buttontest::Key;
using buttontest::MoveTo;
using buttontest::PumpFor;
using buttontest::SendMouse;
using buttontest::Settle;
using buttontest::Tap;

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kCanvasW = 340, kCanvasH = 360;

// The colour the test pattern has at (x, y): every pixel of a piece differs from its neighbours.
COLORREF Pattern(int x, int y) { return RGB((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0x7F); }

void PaintPattern(win::Canvas& c) {
    uint32_t* bits = c.Bits();
    for (int y = 0; y < c.PixelHeight(); ++y)
        for (int x = 0; x < c.PixelWidth(); ++x) {
            const COLORREF p = Pattern(x, y);
            bits[y * c.PixelWidth() + x] = (GetRValue(p) << 16) | (GetGValue(p) << 8) | GetBValue(p);
        }
}

// The test pattern with a dotted one-pixel frame XORed in white by GDI, corners inclusive.
std::vector<COLORREF> GdiFrame(int left, int top, int right, int bottom) {
    win::Canvas reference;
    reference.Create({.width = kCanvasW, .height = kCanvasH});
    PaintPattern(reference);
    HDC dc = reference.hDC();
    HPEN pen = ::CreatePen(PS_DOT, 1, kWhite);
    HGDIOBJ oldPen = ::SelectObject(dc, pen), oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::SetBkMode(dc, TRANSPARENT);
    ::SetROP2(dc, R2_XORPEN);
    ::Rectangle(dc, left, top, right + 1, bottom + 1);
    ::SetROP2(dc, R2_COPYPEN);
    ::SelectObject(dc, oldPen);
    ::SelectObject(dc, oldBrush);
    ::DeleteObject(pen);
    return PixelsOf(reference);
}

class Host final : public ToolHost {
public:
    bool Create() {
        if (!window.Create(60, 40, kCanvasW + 40, kCanvasH + 40)) return false;
        if (!canvas.Create({.parent = window.hwnd(), .x = 20, .y = 20, .width = kCanvasW, .height = kCanvasH,
                            .visible = true}))
            return false;
        canvas.SetScaleMode(win::kScalePixels);
        canvas.SetAutoSize(true);
        canvas.MouseDown = [this](int b, int s, double x, double y) {
            ::SetFocus(canvas.hwnd());
            if (b == win::kLeftButton) latched = true;
            if (tools[tool]) tools[tool]->OnMouseDown(b, s, x, y);
        };
        canvas.MouseMove = [this](int b, int s, double x, double y) {
            if (latched && tools[tool]) tools[tool]->OnMouseMove(b, s, x, y);
        };
        canvas.MouseUp = [this](int b, int s, double x, double y) {
            if (latched && tools[tool]) tools[tool]->OnMouseUp(b, s, x, y);
        };
        canvas.DblClick = [this] { CommitPending(); };
        tools = MakeSelectionAndTextTools(*this);
        return true;
    }

    // A fresh picture: the test pattern over the whole canvas, no undo steps, tool `t`.
    void Load(int t) {
        win::Canvas source;
        source.Create({.width = kCanvasW, .height = kCanvasH});
        PaintPattern(source);
        canvas.SetPicture(source.GetImage());
        for (auto& tl : tools)
            if (tl) tl->Reset();
        undoSteps = 0;
        sizeChanges = 0;
        enabled.clear();
        errors.clear();
        tool = t;
    }

    // A press and click on a tool button, as the editor's tool bar does it.
    void ClickTool(int index) {
        if (index != kActionFont) {
            CommitPending();
            tool = index;
        }
        if (tools[index]) tools[index]->Selected();
        ::SetFocus(canvas.hwnd());
    }

    POINT Screen(int x, int y) const {
        POINT p{x, y};
        ::ClientToScreen(canvas.hwnd(), &p);
        return p;
    }

    // ToolHost
    win::Canvas& picPaint() override { return canvas; }
    HWND hwnd() const override { return window.hwnd(); }
    int CurrentTool() const override { return tool; }
    COLORREF ForeColor() const override { return fore; }
    void SetForeColor(COLORREF c) override { fore = c; }
    COLORREF FillColor() const override { return kWhite; }
    void SetFillColor(COLORREF) override {}
    int DotSize() const override { return 0; }
    int BrushShape() const override { return 0; }
    int FillType() const override { return 0; }
    void SetImageBuffer() override { ++undoSteps; }
    int LastNumber() const override { return 0; }
    void SetLastNumber(int) override {}
    void CommitPending() override {
        if (tools[tool]) tools[tool]->Commit();
        for (auto& t : tools)
            if (t) t->CommitAlways();
    }
    void CanvasSizeChanged() override { ++sizeChanges; }
    void SelectTool(int index) override {
        if (editor::Describe(index).checkable) tool = index;
    }
    void EnableAction(int index, bool on) override { enabled[index] = on; }
    void ShowError(int code, const std::wstring& text) override { errors.push_back({code, text}); }

    buttontest::Host window;
    win::Canvas canvas;
    std::array<std::unique_ptr<EditorTool>, kEditorToolCount> tools;
    int tool = kToolSelect, undoSteps = 0, sizeChanges = 0;
    bool latched = false;
    COLORREF fore = RGB(0, 0, 0);
    std::map<int, bool> enabled;
    std::vector<std::pair<int, std::wstring>> errors;
};

class SelectionToolsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        win::EnsureGdiplus();
        host = new Host;
        ASSERT_TRUE(host->Create());
        ::SetForegroundWindow(host->window.hwnd());
        Settle(200);
    }
    static void TearDownTestSuite() {
        delete host;
        host = nullptr;
    }

    static void DragCanvas(int x1, int y1, int x2, int y2) { DragFrom(host->Screen(x1, y1), host->Screen(x2, y2)); }

    static HWND FloatingPiece() {
        for (HWND c = ::GetWindow(host->canvas.hwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            wchar_t cls[64]{};
            ::GetClassNameW(c, cls, 64);
            if (::IsWindowVisible(c) && std::wstring(cls) == L"Velkaro.Canvas") return c;
        }
        return nullptr;
    }
    static RECT PlaceOf(HWND child) {
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, host->canvas.hwnd(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }

    // Compares the whole canvas with `want(x, y)`; reports the first few differences.
    template <class F>
    static void ExpectCanvas(F want, const char* what) {
        int bad = 0;
        const auto pixels = PixelsOf(host->canvas);
        const int width = host->canvas.PixelWidth();
        for (int y = 0; y < host->canvas.PixelHeight() && bad < 5; ++y)
            for (int x = 0; x < width && bad < 5; ++x) {
                const COLORREF got = pixels[static_cast<size_t>(y) * width + x], w = want(x, y);
                if (got != w) {
                    ++bad;
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " is " << std::hex << got << " not " << w;
                }
            }
    }

    static Host* host;
};
Host* SelectionToolsTest::host = nullptr;

TEST_F(SelectionToolsTest, DragMakesAPieceInsideTheFrameAndATinyDragMakesNone) {
    host->Load(kToolSelect);
    DragCanvas(10, 10, 50, 40);
    HWND piece = FloatingPiece();
    ASSERT_NE(piece, nullptr);
    const RECT r = PlaceOf(piece);
    EXPECT_EQ(r.left, 11);
    EXPECT_EQ(r.top, 11);
    EXPECT_EQ(r.right - r.left, 39);
    EXPECT_EQ(r.bottom - r.top, 29);
    EXPECT_TRUE(host->enabled[kActionCrop]);
    // The dotted frame runs from (10, 10) to (50, 40), as GDI draws it.
    const auto framed = GdiFrame(10, 10, 50, 40);
    ExpectCanvas([&](int x, int y) { return framed[static_cast<size_t>(y) * kCanvasW + x]; }, "rubber band frame");

    // Choosing another tool without moving the piece: the canvas as before, no undo step.
    host->ClickTool(kToolText);
    EXPECT_EQ(FloatingPiece(), nullptr);
    ExpectCanvas(Pattern, "after a selection committed unmoved");
    EXPECT_EQ(host->undoSteps, 0);

    // Drags of one pixel along either axis make no selection and leave no frame. Each presses
    // at a point of its own: a second press at the same point would be a double-click.
    host->ClickTool(kToolSelect);
    const struct {
        POINT from;
        int dx, dy;
    } tiny[] = {{{100, 100}, 1, 30}, {{160, 200}, 30, 1}, {{240, 120}, 0, 0}};
    for (const auto& [from, dx, dy] : tiny) {
        DragCanvas(from.x, from.y, from.x + dx, from.y + dy);
        EXPECT_EQ(FloatingPiece(), nullptr) << dx << "," << dy;
    }
    ExpectCanvas(Pattern, "after tiny drags");
    EXPECT_EQ(host->undoSteps, 0);
}

TEST_F(SelectionToolsTest, DraggingLiftsThePieceAndCtrlDraggingDuplicatesIt) {
    for (bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl-drag" : "drag");
        host->Load(kToolSelect);
        DragCanvas(10, 10, 50, 40);
        ASSERT_NE(FloatingPiece(), nullptr);
        // Grab the piece at (20, 20) and drop that point at (120, 90): it moves by 100, 70.
        DragFrom(host->Screen(20, 20), host->Screen(120, 90), ctrl);
        EXPECT_EQ(PlaceOf(FloatingPiece()).left, 111);
        host->CommitPending();
        EXPECT_EQ(FloatingPiece(), nullptr);
        ExpectCanvas(
            [&](int x, int y) {
                if (x >= 111 && x < 150 && y >= 81 && y < 110) return Pattern(x - 100, y - 70);
                if (!ctrl && x >= 11 && x < 50 && y >= 11 && y < 40) return kWhite;
                return Pattern(x, y);
            },
            ctrl ? "duplicate" : "white hole");
        EXPECT_EQ(host->undoSteps, 1);
    }
}

TEST_F(SelectionToolsTest, CopyThenPasteTwiceAndCrop) {
    host->Load(kToolSelect);
    DragCanvas(10, 10, 50, 40);
    host->ClickTool(kActionCopy);
    EXPECT_TRUE(host->enabled[kActionPaste]);
    EXPECT_EQ(host->undoSteps, 0);  // the fresh piece went back unmoved

    host->ClickTool(kActionPaste);
    HWND piece = FloatingPiece();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(PlaceOf(piece).left, 0);
    EXPECT_EQ(PlaceOf(piece).top, 0);
    EXPECT_EQ(host->tool, kToolSelect);
    EXPECT_EQ(host->undoSteps, 0);
    // The frame lies around the pasted piece: its right and bottom edges are on the canvas.
    const auto framed = GdiFrame(-1, -1, 39, 29);
    ExpectCanvas([&](int x, int y) { return framed[static_cast<size_t>(y) * kCanvasW + x]; }, "frame of the pasted piece");

    // The second paste drops the first into the canvas (an undo step) and floats a new copy.
    host->ClickTool(kActionPaste);
    EXPECT_EQ(host->undoSteps, 1);
    ASSERT_NE(FloatingPiece(), nullptr);
    host->CommitPending();
    EXPECT_EQ(host->undoSteps, 2);
    ExpectCanvas([](int x, int y) { return x < 39 && y < 29 ? Pattern(x + 11, y + 11) : Pattern(x, y); },
                 "pasted twice at the corner");

    // Crop to a fresh 39 x 29 selection.
    host->Load(kToolSelect);
    DragCanvas(60, 70, 100, 100);
    const int sizeChanges = host->sizeChanges;
    host->ClickTool(kActionCrop);
    EXPECT_EQ(host->canvas.PixelWidth(), 39);
    EXPECT_EQ(host->canvas.PixelHeight(), 29);
    EXPECT_EQ(host->sizeChanges, sizeChanges + 1);
    EXPECT_FALSE(host->enabled[kActionCrop]);
    EXPECT_EQ(host->undoSteps, 1);
    ExpectCanvas([](int x, int y) { return Pattern(x + 61, y + 71); }, "cropped");
    host->canvas.Resize(kCanvasW, kCanvasH);
}

// What GDI draws for `lines` in `font` from (x, y) on the test pattern.
std::vector<COLORREF> GdiText(const win::CanvasFont& font, const std::vector<std::wstring>& lines, int x, int y,
                              COLORREF colour) {
    win::Canvas pattern;
    pattern.Create({.width = kCanvasW, .height = kCanvasH});
    PaintPattern(pattern);
    return tooltest::GdiTextOver(pattern.GetImage(), font, lines, x, y, colour);
}

TEST_F(SelectionToolsTest, TextBoxTypesThreeLinesCommitsThemAndEscapeLeavesNoTrace) {
    const win::CanvasFont font{.name = L"Arial", .size = 14, .bold = true};
    host->canvas.SetFont(font);
    host->fore = RGB(200, 0, 0);
    host->Load(kToolText);

    auto box = [] {
        return ::FindWindowExW(host->canvas.hwnd(), nullptr, L"Velkaro.TextBox", nullptr);
    };
    auto boxText = [&] {
        wchar_t text[256]{};
        ::GetWindowTextW(::GetWindow(box(), GW_CHILD), text, 256);
        return std::wstring(text);
    };

    // Escape after typing: the box goes, nothing is drawn, no undo step. (Away from the next
    // click's place, so that the two clicks never make a double-click.)
    ClickAt(host->Screen(90, 20));
    ASSERT_TRUE(PumpFor([&] { return box() && ::IsWindowVisible(box()); }));
    tooltest::TypeText(L"zzz");
    EXPECT_TRUE(PumpFor([&] { return boxText() == L"zzz"; }));
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFor([&] { return !::IsWindowVisible(box()); }));
    host->CommitPending();
    ExpectCanvas(Pattern, "after Escape");
    EXPECT_EQ(host->undoSteps, 0);

    // Three lines typed with Enter, then committed by a double-click on the canvas.
    ClickAt(host->Screen(40, 50));
    ASSERT_TRUE(PumpFor([&] { return ::IsWindowVisible(box()); }));
    RECT placed = PlaceOf(box());
    EXPECT_EQ(placed.left, 40);
    EXPECT_EQ(placed.top, 50);
    const int oneLine = placed.bottom - placed.top;
    tooltest::TypeText(L"eins");
    Tap(VK_RETURN);
    tooltest::TypeText(L"zwei");
    Tap(VK_RETURN);
    tooltest::TypeText(L"drei");
    EXPECT_TRUE(PumpFor([&] { return boxText() == L"eins\r\nzwei\r\ndrei"; }));
    // The box has grown to three lines and past the widest line.
    EXPECT_TRUE(PumpFor([&] { return PlaceOf(box()).bottom - PlaceOf(box()).top >= 3 * oneLine; }))
        << PlaceOf(box()).bottom - PlaceOf(box()).top << " for one line of " << oneLine;
    host->CommitPending();
    EXPECT_FALSE(::IsWindowVisible(box()));
    EXPECT_EQ(host->undoSteps, 1);
    const auto want = GdiText(font, {L"eins", L"zwei", L"drei"}, 40, 50, RGB(200, 0, 0));
    ExpectCanvas([&](int x, int y) { return want[static_cast<size_t>(y) * kCanvasW + x]; }, "three printed lines");
    // Each of the three rows holds text pixels.
    TEXTMETRICW tm{};
    ::GetTextMetricsW(host->canvas.hDC(), &tm);
    for (int row = 0; row < 3; ++row) {
        int red = 0;
        for (int y = 50 + row * tm.tmHeight; y < 50 + (row + 1) * tm.tmHeight; ++y)
            for (int x = 40; x < 200; ++x) red += host->canvas.Point(x, y) == RGB(200, 0, 0);
        EXPECT_GT(red, 20) << "row " << row;
    }

    // Up arrow in a one-line text adds a line; the font dialog's choice reaches the open box.
    host->Load(kToolText);
    ClickAt(host->Screen(60, 200));  // away from the last click: no double-click
    ASSERT_TRUE(PumpFor([&] { return ::IsWindowVisible(box()); }));
    tooltest::TypeText(L"a");
    EXPECT_TRUE(PumpFor([&] { return boxText() == L"a"; }));
    const int before = PlaceOf(box()).bottom - PlaceOf(box()).top;
    Tap(VK_UP);
    EXPECT_TRUE(PumpFor([&] { return PlaceOf(box()).bottom - PlaceOf(box()).top >= 2 * before; }));

    SetTextFontDialogForTesting([](HWND, win::CanvasFont& f) {
        f = {.name = L"Arial", .size = 20, .bold = true, .italic = true};
        return true;
    });
    host->ClickTool(kActionFont);
    SetTextFontDialogForTesting(nullptr);
    EXPECT_EQ(host->canvas.Font().size, 20);
    EXPECT_TRUE(host->canvas.Font().bold && host->canvas.Font().italic);
    EXPECT_TRUE(::IsWindowVisible(box()));  // the dialog commits nothing
    EXPECT_GT(PlaceOf(box()).bottom - PlaceOf(box()).top, 2 * before);
    host->CommitPending();
    EXPECT_EQ(host->undoSteps, 1);
    host->canvas.SetFont(font);
}

TEST_F(SelectionToolsTest, InsertedGifKeepsItsMagentaTransparentAndStretchesByItsHandles) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::wstring gif = MakeGif((dir / L"velkaro-insert.gif").wstring());
    const std::wstring broken = (dir / L"velkaro-broken.gif").wstring();
    {
        FILE* f = _wfopen(broken.c_str(), L"wb");
        ASSERT_NE(f, nullptr);
        // A GIF header of 2 x 2 pixels and nothing a decoder can read after it.
        static constexpr char kBroken[] = "GIF89a\x02\x00\x02\x00 but not really";
        fwrite(kBroken, 1, sizeof kBroken - 1, f);
        fclose(f);
    }
    host->Load(kToolPen);
    auto picture = [] {
        for (HWND c = ::GetWindow(host->canvas.hwnd(), GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
            RECT r = PlaceOf(c);
            if (::IsWindowVisible(c) && r.right - r.left > 20) return c;
        }
        return HWND{};
    };

    // A cancelled dialog and an unreadable file insert nothing; the file is reported.
    std::optional<std::wstring> answer;
    win::FileDialog asked;
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        asked = d;
        if (answer) d.fileName = *answer;
        return answer.has_value();
    });
    host->ClickTool(kActionInsertPicture);
    EXPECT_EQ(asked.title, L"Datei öffnen");
    EXPECT_EQ(picture(), nullptr);
    answer = broken;
    host->ClickTool(kActionInsertSymbol);
    EXPECT_EQ(asked.title, L"Symbol öffnen");
    EXPECT_EQ(asked.filter, L"GIF(*.gif)|*.gif");
    EXPECT_FALSE(asked.initialFolder.empty());
    EXPECT_EQ(picture(), nullptr);
    ASSERT_EQ(host->errors.size(), 1u);
    EXPECT_EQ(host->errors[0].first, 3);
    host->errors.clear();
    host->CommitPending();
    ExpectCanvas(Pattern, "nothing inserted");
    EXPECT_EQ(host->undoSteps, 0);

    answer = gif;
    host->ClickTool(kActionInsertPicture);
    win::SetFileDialogForTesting(nullptr);
    HWND pic = picture();
    ASSERT_NE(pic, nullptr) << host->errors.size();
    RECT r = PlaceOf(pic);
    EXPECT_EQ(r.left, 106);
    EXPECT_EQ(r.top, 191);
    EXPECT_EQ(r.right - r.left, 194);
    EXPECT_EQ(r.bottom - r.top, 141);

    // The bottom-right handle dragged up and left by 34, 21 pixels, then the picture moved by -60, -100.
    DragFrom(host->Screen(300 + 5, 332 + 6), host->Screen(300 + 5 - 34, 332 + 6 - 21));
    ASSERT_TRUE(PumpFor([&] { return picture() != nullptr; }));
    r = PlaceOf(picture());
    EXPECT_EQ(r.right - r.left, 160);
    EXPECT_EQ(r.bottom - r.top, 120);
    DragFrom(host->Screen(150, 250), host->Screen(90, 150));
    r = PlaceOf(picture());
    EXPECT_EQ(r.left, 46);
    EXPECT_EQ(r.top, 91);

    host->CommitPending();
    EXPECT_EQ(picture(), nullptr);
    EXPECT_EQ(host->undoSteps, 1);
    // The 40 x 30 file stretched 4 times to 160 x 120 at (46, 91): magenta leaves the pattern.
    ExpectCanvas(
        [](int x, int y) {
            const int sx = x - 46, sy = y - 91;
            if (sx < 0 || sy < 0 || sx >= 160 || sy >= 120) return Pattern(x, y);
            const int fx = sx / 4, fy = sy / 4;
            if (fx >= 24 && fx < 34 && fy >= 10 && fy < 20) return RGB(255, 0, 0);
            if (fx >= 20) return RGB(0, 0, 255);
            return Pattern(x, y);
        },
        "inserted GIF");
    std::filesystem::remove(gif);
    std::filesystem::remove(broken);
}

TEST_F(SelectionToolsTest, RepeatedWorkLeavesNoHandlesBehind) {
    auto work = [] {
        host->Load(kToolSelect);
        DragCanvas(10, 10, 50, 40);
        host->ClickTool(kActionCopy);
        host->ClickTool(kActionPaste);
        DragFrom(host->Screen(5, 5), host->Screen(80, 60));
        host->CommitPending();
        host->Load(kToolText);
        ClickAt(host->Screen(30, 30));
        Tap('X');
        host->CommitPending();
    };
    work();  // the first round makes what the tools keep (the piece, the buffer, the box)
    const long gdi = win::LiveHandles(win::HandleKind::Gdi), user = win::LiveHandles(win::HandleKind::User);
    for (int i = 0; i < 3; ++i) work();
    EXPECT_EQ(win::LiveHandles(win::HandleKind::Gdi), gdi);
    EXPECT_EQ(win::LiveHandles(win::HandleKind::User), user);
}

}  // namespace
}  // namespace velkaro
