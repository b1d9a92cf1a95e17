// The drawing tools in the real editor window with real input: tool buttons, palette and panels
// clicked with the mouse, gestures on the canvas, the pixels afterwards against GDI drawing the
// same shape over the canvas as it was, the undo steps, and zoom and pan returning to the 100 %
// image. The covering tools leave nothing of what they cover in the saved files, the
// highlighter multiplies, the numbering counts with undo, and the pin button pins the picture.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../../res/resource.h"
#include "app/app_fixture.h"
#include "base/messages.h"
#include "base/state.h"
#include "controls/button_fixture.h"
#include "editor/drawing_tools.h"
#include "editor/frm_vorschau.h"
#include "editor/marking_tools.h"
#include "editor/selection_tools.h"
#include "editor/tool_factory.h"
#include "editor/tool_geometry.h"
#include "e2e/e2e_support.h"
#include "shell/frm_pin.h"
#include "win/file_dialog.h"
#include "win/units.h"

namespace velkaro {
namespace {

using buttontest::MoveTo;
using buttontest::PumpFor;
using buttontest::Settle;

// The ASCII characters of a text, for a failure message.
std::string Ascii(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += c < 128 ? static_cast<char>(c) : '?';
    return out;
}

win::Picture WhitePicture(int w, int h, COLORREF stripe = RGB(230, 230, 230)) {
    win::Bitmap bitmap = win::CreateScreenBitmap(w, h);
    win::MemoryDC dc = win::CreateMemoryDC();
    {
        win::SelectScope select(dc.get(), bitmap.get());
        RECT all{0, 0, w, h}, band{0, h - 40, w, h};
        ::FillRect(dc.get(), &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        win::Brush b(::CreateSolidBrush(stripe));
        ::FillRect(dc.get(), &band, b.get());
    }
    return win::Picture::FromBitmap(std::move(bitmap));
}

// The canvas as it was, for GDI to draw the expected shape over it.
struct Expected {
    int w, h;
    win::MemoryDC dc = win::CreateMemoryDC();
    uint32_t* bits = nullptr;
    win::Bitmap bmp;
    std::optional<win::SelectScope> sel;
    explicit Expected(const win::Canvas& c) : w(c.PixelWidth()), h(c.PixelHeight()) {
        bmp = win::CreateDib(w, h, 32, true, reinterpret_cast<void**>(&bits));
        sel.emplace(dc.get(), bmp.get());
        ::BitBlt(dc.get(), 0, 0, w, h, c.hDC(), 0, 0, SRCCOPY);
    }
    void With(COLORREF pen, int width, std::optional<COLORREF> brush, const std::function<void(HDC)>& draw) {
        win::Pen p(::CreatePen(PS_SOLID, width, pen));
        win::Brush b(brush ? ::CreateSolidBrush(*brush) : nullptr);
        win::SelectScope sp(dc.get(), p.get());
        win::SelectScope sb(dc.get(), b ? static_cast<HGDIOBJ>(b.get()) : ::GetStockObject(NULL_BRUSH));
        draw(dc.get());
    }
};

::testing::AssertionResult SameAs(const win::Canvas& c, Expected& want) {
    ::GdiFlush();
    const uint32_t* got = c.Bits();
    int diff = 0;
    std::string first;
    for (int i = 0; i < want.w * want.h; ++i)
        if ((got[i] & 0xFFFFFF) != (want.bits[i] & 0xFFFFFF) && !diff++)
            first = std::to_string(i % want.w) + "," + std::to_string(i / want.w);
    if (!diff) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << diff << " pixels differ, first at " << first;
}

std::vector<uint32_t> Pixels(const win::Canvas& c) {
    const uint32_t* bits = c.Bits();
    std::vector<uint32_t> v(bits, bits + static_cast<size_t>(c.PixelWidth()) * c.PixelHeight());
    for (auto& p : v) p &= 0xFFFFFF;
    return v;
}

class EditorDrawingTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        ASSERT_EQ(win::TwipsPerPixelX(), 15) << "the panel positions below assume 96 DPI";
        SetEditorToolFactory(MakeDrawingTools);
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages_.push_back(text);
            return IDNO;
        });
        SetColourDialogForTesting([this](HWND) { return dialogAnswer_; });
    }
    void TearDown() override {
        EXPECT_TRUE(messages_.empty()) << "a message box came up during the test: "
                                       << (messages_.empty() ? std::string() : Ascii(messages_[0]));
        if (FrmVorschau* e = VorschauIfLoaded()) e->Unload();  // answers No to saving
        Settle(50);
        SetMessageSink(nullptr);
        SetColourDialogForTesting(nullptr);
        SetEditorToolFactory(nullptr);
        StoreTest::TearDown();
    }
    FrmVorschau& Open(int w, int h) { return OpenWith(WhitePicture(w, h)); }
    FrmVorschau& OpenWith(const win::Picture& picture) {
        FrmVorschau& e = Vorschau();
        e.Set_Picture(picture);
        e.ShowEditor();
        ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
        Settle(200);
        return e;
    }
    static POINT Center(HWND h) {
        RECT r;
        ::GetWindowRect(h, &r);
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    static void Click(POINT screen) {
        MoveTo(screen);
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        buttontest::Press(MOUSEEVENTF_LEFTUP);
    }
    // A press on a control at twips (tx, ty) of its client area.
    static void ClickTwips(HWND h, int tx, int ty, bool right = false) {
        POINT p{tx / 15, ty / 15};
        ::ClientToScreen(h, &p);
        MoveTo(p);
        buttontest::Press(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        buttontest::Press(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
        Settle(550);  // no double-click with the next press
    }
    POINT OnCanvas(FrmVorschau& e, int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(e.picPaint().hwnd(), &p);
        return p;
    }
    void Tool(FrmVorschau& e, int index) {
        Click(Center(e.optTools[index].hwnd()));
        ASSERT_TRUE(PumpFor([&] { return e.CurrentTool() == index; })) << "tool " << index;
    }
    void Drag(FrmVorschau& e, POINT from, POINT to, int steps = 5) {
        MoveTo(OnCanvas(e, from.x, from.y));
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= steps; ++i)
            MoveTo(OnCanvas(e, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps));
        buttontest::Press(MOUSEEVENTF_LEFTUP);
    }
    static int Steps(FrmVorschau& e) { return e.UndoBuffer().Index().Pos(); }

    std::vector<std::wstring> messages_;
    std::optional<COLORREF> dialogAnswer_;
};

TEST_F(EditorDrawingTest, ToolsPaletteAndPanelsDrawOnTheRealCanvas) {
    FrmVorschau& e = Open(480, 360);
    win::Canvas& c = e.picPaint();

    // The canvas shows its own pointer.
    const auto pointer = static_cast<HCURSOR>(::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDC_CANVAS_POINTER),
                                                            IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED));
    ASSERT_NE(pointer, nullptr);
    MoveTo(OnCanvas(e, 200, 200));
    EXPECT_TRUE(PumpFor([&] { return ::GetCursor() == pointer; }));

    // The pen starts chosen with width 5; a red swatch, then a stroke.
    EXPECT_TRUE(::IsWindowVisible(e.fraOptDot.hwnd()));
    EXPECT_FALSE(::IsWindowVisible(e.fraOptFill.hwnd()));
    ClickTwips(e.PicColors.hwnd(), 1350, 450);  // colour 5, red
    EXPECT_EQ(e.ForeColor(), RGB(255, 0, 0));
    Tool(e, kToolPen);
    int steps = Steps(e);
    Drag(e, {30, 40}, {130, 40}, 10);
    for (int x = 30; x <= 130; ++x) EXPECT_EQ(c.Point(x, 40), RGB(255, 0, 0)) << x;
    EXPECT_EQ(c.Point(80, 35), RGB(255, 255, 255));
    EXPECT_EQ(Steps(e), (steps + 1) % 11);
    EXPECT_TRUE(e.Modified());

    // Rectangle: the fill-type panel shows; width 1 from the line-width panel; a Shift-square.
    Tool(e, kToolRectangle);
    EXPECT_TRUE(::IsWindowVisible(e.fraOptFill.hwnd()));
    EXPECT_FALSE(::IsWindowVisible(e.fraBrush.hwnd()));
    ClickTwips(e.fraOptDot.hwnd(), 100, 160);
    EXPECT_EQ(e.DotSize(), 0);
    {
        Expected want(c);
        want.With(RGB(255, 0, 0), 1, {}, [](HDC dc) { ::Rectangle(dc, 210, 110, 231, 131); });
        MoveTo(OnCanvas(e, 210, 110));
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        MoveTo(OnCanvas(e, 280, 150));
        MoveTo(OnCanvas(e, 250, 130));
        buttontest::Key(VK_SHIFT, false);
        ASSERT_TRUE(PumpFor([] { return ::GetKeyState(VK_SHIFT) < 0; }));
        buttontest::Press(MOUSEEVENTF_LEFTUP);
        buttontest::Key(VK_SHIFT, true);
        PumpFor([] { return ::GetKeyState(VK_SHIFT) >= 0; });
        EXPECT_TRUE(SameAs(c, want));
    }

    // Ellipse with fill type 1 (outline red, fill the swatch's right-button colour).
    Tool(e, kToolEllipse);
    ClickTwips(e.fraOptFill.hwnd(), 300, 600);
    ClickTwips(e.PicColors.hwnd(), 1560, 150, true);  // colour 6, olive, as the fill colour
    EXPECT_EQ(e.FillColor(), RGB(128, 128, 0));
    {
        Expected want(c);
        want.With(RGB(255, 0, 0), 1, RGB(128, 128, 0), [](HDC dc) { ::Ellipse(dc, 300, 40, 421, 101); });
        Drag(e, {300, 40}, {420, 100});
        EXPECT_TRUE(SameAs(c, want));
    }

    // A region whose colour changes while it is open: no trace of the old colour stays.
    Tool(e, kToolRegion);
    ClickTwips(e.fraOptFill.hwnd(), 300, 200);  // outline only
    const POINT pts[] = {{40, 180}, {160, 170}, {170, 280}, {60, 290}};
    Expected want(c);
    steps = Steps(e);
    for (int i = 0; i < 3; ++i) {
        Click(OnCanvas(e, pts[i].x, pts[i].y));
        Settle(550);
    }
    ClickTwips(e.PicColors.hwnd(), 2430, 450);  // colour 13, blue
    MoveTo(OnCanvas(e, pts[3].x, pts[3].y));
    for (int i = 0; i < 2; ++i) buttontest::Press(MOUSEEVENTF_LEFTDOWN), buttontest::Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return Steps(e) == (steps + 1) % 11; }));
    want.With(RGB(0, 0, 255), 1, {}, [&](HDC dc) {
        POINT p[4] = {pts[0], pts[1], pts[2], pts[3]};
        ::Polygon(dc, p, 4);
    });
    EXPECT_TRUE(SameAs(c, want));

    // The picker: the red of the stroke becomes the foreground colour; the pick is no step.
    Tool(e, kToolPicker);
    steps = Steps(e);
    Click(OnCanvas(e, 80, 40));
    EXPECT_EQ(e.ForeColor(), RGB(255, 0, 0));
    EXPECT_EQ(Steps(e), steps);

    // The foreground swatch's dialog: a colour is taken, a cancel keeps the colour.
    POINT fore{editor::kForeSwatch.left / 15 + 4, editor::kForeSwatch.top / 15 + 4};
    ::ClientToScreen(e.PicColors.hwnd(), &fore);
    dialogAnswer_ = RGB(1, 2, 3);
    MoveTo(fore);
    for (int i = 0; i < 2; ++i) buttontest::Press(MOUSEEVENTF_LEFTDOWN), buttontest::Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(e.ForeColor(), RGB(1, 2, 3));
    Settle(550);
    dialogAnswer_.reset();
    for (int i = 0; i < 2; ++i) buttontest::Press(MOUSEEVENTF_LEFTDOWN), buttontest::Press(MOUSEEVENTF_LEFTUP);
    EXPECT_EQ(e.ForeColor(), RGB(1, 2, 3));
}

TEST_F(EditorDrawingTest, ZoomInPanThenPenReturnsTheUnchangedPicture) {
    FrmVorschau& e = Open(900, 700);
    win::Canvas& c = e.picPaint();
    c.Line(100, 100, 300, 250, RGB(0, 0, 255), win::LineKind::BoxFilled);
    const auto before = Pixels(c);

    Tool(e, kToolZoom);
    Click(OnCanvas(e, 200, 150));
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.25f; }));
    EXPECT_EQ(c.PixelWidth(), 1125);
    EXPECT_FALSE(::IsWindowVisible(e.picPaintResize[2].hwnd())) << "no resizing while zoomed";
    Settle(550);
    Click(OnCanvas(e, 400, 300));
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.5625f; }));
    EXPECT_GT(::GetScrollPos(e.hscPaint, SB_CTL), 0) << "the clicked point is scrolled into view";

    Tool(e, kToolPan);
    EXPECT_EQ(e.Zoom(), 1.5625f) << "the pan keeps the zoom";
    const int h0 = ::GetScrollPos(e.hscPaint, SB_CTL), v0 = ::GetScrollPos(e.vscPaint, SB_CTL);
    RECT view;
    ::GetWindowRect(e.PicScroll.hwnd(), &view);
    const POINT from{view.left + 200, view.top + 200};
    MoveTo(from);
    buttontest::Press(MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 4; ++i) MoveTo({from.x - 20 * i, from.y - 15 * i});
    buttontest::Press(MOUSEEVENTF_LEFTUP);
    // Dragging left and up shows more of the right and bottom: 80 and 60 pixels, 120 and 90 units.
    EXPECT_EQ(::GetScrollPos(e.hscPaint, SB_CTL), h0 + 120);
    EXPECT_EQ(::GetScrollPos(e.vscPaint, SB_CTL), v0 + 90);

    Tool(e, kToolPen);
    EXPECT_EQ(e.Zoom(), 1.0f);
    EXPECT_EQ(c.PixelWidth(), 900);
    EXPECT_EQ(c.PixelHeight(), 700);
    EXPECT_EQ(Pixels(c), before) << "the 100 % image comes back without the magnification";
    EXPECT_TRUE(::IsWindowVisible(e.picPaintResize[2].hwnd()));
}

// Zoom, pan and the colour picker are for looking and choosing: they change neither the
// picture's size nor its pixels, record no undo step and leave the picture unchanged for the
// close question. Choosing the zoom tool again while zoomed, or zooming back to 100 % with
// Ctrl-clicks, gives back the 100 % picture, with its size handles. Drawing after a zoom and a
// pan is undone to the 100 % picture of the same size.
TEST_F(EditorDrawingTest, ZoomPanAndPickNeverChangeThePictureNorEnterTheUndoRing) {
    FrmVorschau& e = Open(900, 700);
    win::Canvas& c = e.picPaint();
    c.Line(100, 100, 300, 250, RGB(0, 0, 255), win::LineKind::BoxFilled);
    e.ResetImageBuffer();  // the box is part of the picture as loaded
    const auto before = Pixels(c);
    auto unchanged = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(Steps(e), 0);
        EXPECT_FALSE(e.optTools[kActionUndo].Enabled());
        EXPECT_FALSE(e.Modified());
    };
    // Points of the viewport, where the canvas is whatever the zoom and the scroll bars.
    auto inView = [&](int x, int y) {
        RECT view;
        ::GetWindowRect(e.PicScroll.hwnd(), &view);
        return POINT{view.left + x, view.top + y};
    };
    auto panBy = [&](int dx, int dy) {
        const POINT from = inView(200, 200);
        MoveTo(from);
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 4; ++i) MoveTo({from.x + dx * i / 4, from.y + dy * i / 4});
        buttontest::Press(MOUSEEVENTF_LEFTUP);
    };
    auto atHundred = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_EQ(e.Zoom(), 1.0f);
        EXPECT_EQ(c.PixelWidth(), 900);
        EXPECT_EQ(c.PixelHeight(), 700);
        EXPECT_EQ(Pixels(c), before);
        EXPECT_TRUE(::IsWindowVisible(e.picPaintResize[2].hwnd())) << "the size handles show at 100 %";
    };

    Tool(e, kToolZoom);
    Click(inView(150, 150));
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.25f; }));
    Tool(e, kToolPan);
    panBy(-60, -40);
    unchanged("after a pan");
    Tool(e, kToolPicker);
    EXPECT_EQ(e.Zoom(), 1.25f) << "the picker keeps the zoom";
    // A point of the enlarged blue box that the viewport shows.
    RECT view, box{125, 125, 375, 312};
    ::GetWindowRect(e.PicScroll.hwnd(), &view);
    const POINT origin = OnCanvas(e, 0, 0);
    ::OffsetRect(&box, origin.x, origin.y);
    RECT seen{};
    ASSERT_TRUE(::IntersectRect(&seen, &box, &view)) << "the blue box is out of view";
    Click({(seen.left + seen.right) / 2, (seen.top + seen.bottom) / 2});
    ASSERT_TRUE(PumpFor([&] { return e.ForeColor() == RGB(0, 0, 255); }));
    Settle(550);
    unchanged("after a colour pick");

    // The zoom tool chosen again while zoomed: back to the 100 % picture, not the enlarged one.
    Tool(e, kToolZoom);
    atHundred("zoom tool chosen again");
    unchanged("zoom tool chosen again");

    // In twice, out twice with Ctrl held: 100 % again, with the handles.
    for (int i = 0; i < 2; ++i) {
        Click(inView(150 + 10 * i, 150));
        Settle(550);
    }
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.5625f; }));
    MoveTo(inView(200, 180));
    buttontest::Key(VK_CONTROL, false);
    ASSERT_TRUE(PumpFor([] { return ::GetKeyState(VK_CONTROL) < 0; }));
    for (int i = 0; i < 2; ++i) {
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        buttontest::Press(MOUSEEVENTF_LEFTUP);
        Settle(550);
    }
    buttontest::Key(VK_CONTROL, true);
    PumpFor([] { return ::GetKeyState(VK_CONTROL) >= 0; });
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.0f; }));
    atHundred("zoomed back with Ctrl-clicks");
    unchanged("zoomed back with Ctrl-clicks");

    // Zoom in, pan, pick the pen, draw, undo: the 100 % picture of the same size.
    Click(inView(150, 150));
    ASSERT_TRUE(PumpFor([&] { return e.Zoom() == 1.25f; }));
    Tool(e, kToolPan);
    panBy(-40, -30);
    Tool(e, kToolPen);
    EXPECT_EQ(e.Zoom(), 1.0f);
    MoveTo(inView(50, 300));
    buttontest::Press(MOUSEEVENTF_LEFTDOWN);
    for (int i = 1; i <= 5; ++i) MoveTo(inView(50 + 60 * i, 300));
    buttontest::Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return Steps(e) == 1; }));
    EXPECT_NE(Pixels(c), before);
    e.Undo();
    atHundred("drawing undone");
}

// An action button (Copy, Crop, Insert) acts once; the canvas then draws with the tool whose
// button looks pressed, as before the action.
TEST_F(EditorDrawingTest, AfterCopyCropOrInsertTheCanvasDrawsWithThePressedTool) {
    SetEditorToolFactory(MakeEditorTools);
    const std::wstring folder = e2e::FreshFolder(L"velkaro_editor_action_files");
    const std::wstring inserted = folder + L"\\klein.bmp";
    ASSERT_TRUE(WhitePicture(20, 20, RGB(0, 200, 0)).SaveBmp(inserted));
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        d.fileName = inserted;
        return true;
    });
    FrmVorschau& e = Open(400, 300);
    win::Canvas& c = e.picPaint();
    auto pressed = [&](int tool) {
        for (int i = 0; i < kEditorToolCount; ++i)
            if (e.optTools[i].Value() != (i == tool)) return false;
        return true;
    };

    // Copy and Insert with the pen: the pen still draws.
    Tool(e, kToolPen);
    int row = 40;
    for (int action : {kActionCopy, kActionInsertPicture}) {
        SCOPED_TRACE(action);
        Click(Center(e.optTools[action].hwnd()));
        Settle(550);
        EXPECT_TRUE(pressed(kToolPen));
        EXPECT_EQ(e.CurrentTool(), kToolPen);
        const int steps = Steps(e);
        Drag(e, {30, row}, {150, row});
        ASSERT_TRUE(PumpFor([&] { return Steps(e) == steps + 1; })) << "the pen draws";
        EXPECT_EQ(c.Point(90, row), RGB(0, 0, 0));
        row += 30;
        Settle(550);
    }
    // Crop with the selection tool: the selection tool makes the next piece.
    Tool(e, kToolSelect);
    Drag(e, {20, 20}, {300, 250});
    ASSERT_TRUE(PumpFor([&] { return e.optTools[kActionCrop].Enabled(); }));
    Settle(550);
    Click(Center(e.optTools[kActionCrop].hwnd()));
    ASSERT_TRUE(PumpFor([&] { return c.PixelWidth() < 400; }));
    EXPECT_FALSE(e.optTools[kActionCrop].Enabled());
    EXPECT_TRUE(pressed(kToolSelect));
    EXPECT_EQ(e.CurrentTool(), kToolSelect);
    Settle(550);
    Drag(e, {10, 10}, {100, 80});
    EXPECT_TRUE(PumpFor([&] { return e.optTools[kActionCrop].Enabled(); })) << "a new piece after the crop";
    win::SetFileDialogForTesting(nullptr);
}

// --- covering and marking -------------------------------------------------------------------

// The test pattern with `text` printed large and black over the middle, inside the box
// (100, 80) to (259, 149): two such pictures differ only inside that box.
win::Picture PatternWithText(const wchar_t* text) {
    win::Canvas c;
    c.Create({.width = 360, .height = 240});
    c.SetScaleMode(win::kScalePixels);
    c.SetPicture(e2e::PatternPicture(360, 240));
    win::Font font(::CreateFontW(-48, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                 CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH, L"Arial"));
    win::SelectScope select(c.hDC(), font.get());
    ::SetTextColor(c.hDC(), RGB(0, 0, 0));
    ::SetBkMode(c.hDC(), TRANSPARENT);
    RECT box{104, 84, 256, 146};
    ::DrawTextW(c.hDC(), text, -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    return c.GetImage();
}

std::vector<char> FileBytes(const std::wstring& path) {
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two pictures that differ only inside the dragged box, covered by "Schwärzen" and by
// "Verpixeln" with the same seed, give byte-identical JPG, BMP and PNG files: nothing of what
// was under the box reaches the file. Blacking out fills the box with its own black; the
// pixelation fills it with 12-pixel blocks (the line-width panel's first choice). Outside the
// box no pixel changes, and each cover is one undo step.
TEST_F(EditorDrawingTest, CoveredBoxLeavesNothingOfItsPixelsInTheSavedFiles) {
    const std::wstring folder = e2e::FreshFolder(L"velkaro_editor_covering");
    win::Canvas captured;
    ASSERT_TRUE(captured.Create({}));
    captured.SetScaleMode(win::kScalePixels);
    App().CapturedPic = &captured;
    App().OutputFolder = folder;  // the save routine's check
    App().JpegQuality = 90;
    std::vector<std::pair<std::wstring, int>> names;
    win::SetFileDialogForTesting([&](HWND, win::FileDialog& d) {
        if (names.empty()) return false;
        d.fileName = names.front().first;
        d.filterIndex = names.front().second;
        names.erase(names.begin());
        return true;
    });
    SetPixelateSeedForTesting(20261213u);

    const wchar_t* texts[2] = {L"1234", L"9876"};
    const win::Picture pictures[2] = {PatternWithText(texts[0]), PatternWithText(texts[1])};
    const RECT box{100, 80, 260, 150};  // the drag from (100, 80) to (259, 149), both corners inside
    auto inBox = [&](int x, int y) { return x >= box.left && x < box.right && y >= box.top && y < box.bottom; };
    for (int tool : {kToolRedact, kToolPixelate}) {
        SCOPED_TRACE(tool);
        std::vector<uint32_t> original[2], covered[2];
        std::vector<char> files[2][3];
        for (int p = 0; p < 2; ++p) {
            FrmVorschau& e = OpenWith(pictures[p]);
            win::Canvas& c = e.picPaint();
            const std::vector<uint32_t> before = original[p] = Pixels(c);
            Tool(e, tool);
            if (tool == kToolRedact) {
                EXPECT_EQ(e.FillColor(), RGB(0, 0, 0)) << "blacking out starts in black";
                EXPECT_EQ(e.PicColors.Fill(), RGB(0, 0, 0));
            }
            Drag(e, {100, 80}, {259, 149});
            ASSERT_TRUE(PumpFor([&] { return Steps(e) == 1; }));
            covered[p] = Pixels(c);
            const int w = c.PixelWidth();
            int changedInside = 0, changedOutside = 0, offBlock = 0, notBlack = 0;
            for (int y = 0; y < c.PixelHeight(); ++y)
                for (int x = 0; x < w; ++x) {
                    const uint32_t now = covered[p][static_cast<size_t>(y) * w + x];
                    const bool changed = now != before[static_cast<size_t>(y) * w + x];
                    if (!inBox(x, y)) {
                        changedOutside += changed;
                        continue;
                    }
                    changedInside += changed;
                    notBlack += now != 0;
                    const int bx = box.left + (x - box.left) / 12 * 12, by = box.top + (y - box.top) / 12 * 12;
                    offBlock += now != covered[p][static_cast<size_t>(by) * w + bx];
                }
            EXPECT_EQ(changedOutside, 0);
            EXPECT_GT(changedInside, 0);
            if (tool == kToolRedact) {
                EXPECT_EQ(notBlack, 0);
            }
            EXPECT_EQ(offBlock, 0) << "one colour a block";
            for (int f = 0; f < 3; ++f) {
                const std::wstring name = folder + L"\\t" + std::to_wstring(tool) + L"_" + std::to_wstring(p) + L"_" +
                                          std::to_wstring(f);
                names.push_back({name, f + 1});
                e.btnSave_Click();
                static const wchar_t* kExtensions[3] = {L".jpg", L".bmp", L".png"};
                files[p][f] = FileBytes(name + kExtensions[f]);
                EXPECT_GT(files[p][f].size(), 1000u) << f;
            }
            e.Unload();
            Settle(50);
        }
        EXPECT_NE(original[0], original[1]) << "the two pictures differ before the cover";
        EXPECT_EQ(covered[0], covered[1]);
        for (int f = 0; f < 3; ++f) EXPECT_TRUE(files[0][f] == files[1][f]) << "format " << f;
    }
    SetPixelateSeedForTesting(std::nullopt);
    win::SetFileDialogForTesting(nullptr);
    App().CapturedPic = nullptr;
}

// The highlighter multiplies every pixel under its band once, however often the stroke passes:
// over white the marker's colour, over black black, over a colour the product of each channel.
// It starts in yellow, keeps a colour chosen for it, and leaves the shared colour alone. Then
// blacking out takes a fill colour of its own from the palette's right button.
TEST_F(EditorDrawingTest, HighlighterMultipliesOnceAndKeepsItsOwnColour) {
    win::Bitmap bitmap = win::CreateScreenBitmap(300, 200);
    {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), bitmap.get());
        const std::pair<RECT, COLORREF> bands[] = {{{0, 0, 300, 60}, RGB(255, 255, 255)},
                                                   {{0, 60, 300, 120}, RGB(0, 0, 0)},
                                                   {{0, 120, 300, 200}, RGB(100, 150, 200)}};
        for (const auto& [r, colour] : bands) {
            win::Brush b(::CreateSolidBrush(colour));
            ::FillRect(dc.get(), &r, b.get());
        }
    }
    FrmVorschau& e = OpenWith(win::Picture::FromBitmap(std::move(bitmap)));
    win::Canvas& c = e.picPaint();
    const std::vector<uint32_t> before = Pixels(c);

    Tool(e, kToolHighlighter);
    EXPECT_EQ(e.ForeColor(), RGB(255, 255, 0));
    EXPECT_EQ(e.PicColors.Fore(), RGB(255, 255, 0));
    POINT fore{editor::kForeSwatch.left / 15 + 4, editor::kForeSwatch.top / 15 + 4};
    ::ClientToScreen(e.PicColors.hwnd(), &fore);
    dialogAnswer_ = RGB(255, 128, 64);
    MoveTo(fore);
    for (int i = 0; i < 2; ++i) buttontest::Press(MOUSEEVENTF_LEFTDOWN), buttontest::Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return e.ForeColor() == RGB(255, 128, 64); }));
    Settle(550);
    Tool(e, kToolPen);
    EXPECT_EQ(e.ForeColor(), RGB(0, 0, 0)) << "the shared colour stays";
    EXPECT_EQ(e.PicColors.Fore(), RGB(0, 0, 0));
    Tool(e, kToolHighlighter);
    EXPECT_EQ(e.ForeColor(), RGB(255, 128, 64)) << "the highlighter keeps the colour chosen for it";

    // Down the picture at x = 150 and back up to y = 30 in one stroke; the band is 20 pixels.
    MoveTo(OnCanvas(e, 150, 10));
    buttontest::Press(MOUSEEVENTF_LEFTDOWN);
    for (int y = 30; y <= 190; y += 20) MoveTo(OnCanvas(e, 150, y));
    for (int y = 170; y >= 30; y -= 20) MoveTo(OnCanvas(e, 150, y));
    buttontest::Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return Steps(e) == 1; }));
    struct Case {
        int y;
        COLORREF want;  // under * marker / 255 a channel, rounded
    } cases[] = {
        {20, RGB(255, 128, 64)},  // white, passed twice
        {50, RGB(255, 128, 64)},
        {90, RGB(0, 0, 0)},       // black stays black
        {160, RGB(100, 75, 50)},  // 150 * 128 / 255 = 75.3, 200 * 64 / 255 = 50.2
    };
    for (const Case& k : cases)
        for (int x : {141, 150, 159}) EXPECT_EQ(c.Point(x, k.y), k.want) << x << "," << k.y;
    // Away from the band nothing changed.
    const std::vector<uint32_t> after = Pixels(c);
    for (int y = 0; y < 200; ++y)
        for (int x : {100, 129, 171, 250})
            ASSERT_EQ(after[static_cast<size_t>(y) * 300 + x], before[static_cast<size_t>(y) * 300 + x]) << x << "," << y;

    // Blacking out with a fill colour of its own: red from the palette's right button, kept
    // for the tool, while the shared fill colour stays white.
    Tool(e, kToolRedact);
    ClickTwips(e.PicColors.hwnd(), 1350, 450, true);  // colour 5, red
    EXPECT_EQ(e.FillColor(), RGB(255, 0, 0));
    Drag(e, {20, 20}, {40, 40});
    ASSERT_TRUE(PumpFor([&] { return Steps(e) == 2; }));
    for (POINT p : {POINT{20, 20}, POINT{40, 40}, POINT{30, 25}}) EXPECT_EQ(c.Point(p.x, p.y), RGB(255, 0, 0));
    EXPECT_EQ(c.Point(41, 30), RGB(255, 255, 255));
    Tool(e, kToolRectangle);
    EXPECT_EQ(e.FillColor(), RGB(255, 255, 255));
    Tool(e, kToolRedact);
    EXPECT_EQ(e.FillColor(), RGB(255, 0, 0));
}

// The numbered marks: 1, 2 and 3 on three clicks, each one undo step and each figure its own;
// undo takes the 3 back and the next click places a 3 again; a new picture, and the editor
// closed and opened again, start at 1. The marks are compared by their pixels.
TEST_F(EditorDrawingTest, NumberedMarksCountOnWithUndoAndStartAtOneForEachPicture) {
    FrmVorschau* e = &Open(400, 300);
    constexpr int kHalf = 16;
    auto markAt = [&](POINT centre) {
        std::vector<COLORREF> mark;
        for (int y = centre.y - kHalf; y <= centre.y + kHalf; ++y)
            for (int x = centre.x - kHalf; x <= centre.x + kHalf; ++x) mark.push_back(e->picPaint().Point(x, y));
        return mark;
    };
    auto place = [&](POINT centre) {
        const int steps = Steps(*e);
        Click(OnCanvas(*e, centre.x, centre.y));
        EXPECT_TRUE(PumpFor([&] { return Steps(*e) == (steps + 1) % 11; })) << "one step a mark";
        Settle(550);  // no double-click with the next
        return markAt(centre);
    };
    // A mark is a circle of the foreground colour with a white figure inside.
    auto looksLikeAMark = [&](const std::vector<COLORREF>& mark) {
        int fore = 0, white = 0;
        for (int y = -9; y <= 9; ++y)
            for (int x = -9; x <= 9; ++x) {
                if (x * x + y * y > 81) continue;
                const COLORREF p = mark[static_cast<size_t>(y + kHalf) * (2 * kHalf + 1) + (x + kHalf)];
                fore += p == RGB(0, 0, 0);
                white += p == RGB(255, 255, 255);
            }
        return fore > 80 && white > 10;
    };

    Tool(*e, kToolNumber);
    const std::vector<COLORREF> blank = markAt({300, 60});
    const auto one = place({60, 60}), two = place({140, 60}), three = place({220, 60});
    for (const auto* m : {&one, &two, &three}) EXPECT_TRUE(looksLikeAMark(*m));
    EXPECT_NE(one, two);
    EXPECT_NE(two, three);
    EXPECT_NE(one, three);

    Click(Center(e->optTools[kActionUndo].hwnd()));
    ASSERT_TRUE(PumpFor([&] { return Steps(*e) == 2; }));
    EXPECT_EQ(markAt({220, 60}), blank) << "undo takes the 3 away";
    Settle(550);
    Tool(*e, kToolNumber);
    EXPECT_EQ(place({300, 60}), three) << "the next click places the 3 again";
    const auto four = place({60, 150});
    EXPECT_TRUE(looksLikeAMark(four));
    EXPECT_NE(four, three) << "then the 4";

    e->Set_Picture(WhitePicture(400, 300));
    Tool(*e, kToolNumber);
    EXPECT_EQ(place({140, 150}), one) << "a new picture starts at 1";

    e->Unload();
    ASSERT_EQ(messages_, std::vector<std::wstring>{L"Änderungen speichern?"});  // answered No
    messages_.clear();
    Settle(50);
    e = &Open(400, 300);
    Tool(*e, kToolNumber);
    EXPECT_EQ(place({220, 150}), one) << "the editor opened again starts at 1";
    EXPECT_EQ(place({300, 150}), two);
}

// "Anheften" pins the canvas's picture in a top-most window at the canvas's place; Escape
// closes it again.
TEST_F(EditorDrawingTest, PinButtonPinsTheCanvasPictureAtItsPlace) {
    FrmVorschau& e = Open(220, 160);
    win::Canvas& c = e.picPaint();
    c.Line(30, 20, 120, 90, RGB(200, 30, 40), win::LineKind::BoxFilled);
    const size_t pins = OpenPinCount();
    Click(Center(e.bPin.hwnd()));
    ASSERT_TRUE(PumpFor([&] { return OpenPinCount() == pins + 1; }));
    HWND pin = ::FindWindowW(L"Velkaro.FrmPin", nullptr);
    ASSERT_TRUE(pin);
    FrmPin* frm = FindPin(pin);
    ASSERT_TRUE(frm);
    EXPECT_TRUE(::GetWindowLongW(pin, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(::IsWindowVisible(pin));
    // Inside its one-pixel frame the picture lies where the canvas shows it.
    RECT r{};
    ::GetWindowRect(pin, &r);
    const POINT corner = OnCanvas(e, 0, 0);
    EXPECT_EQ(r.left + 1, corner.x);
    EXPECT_EQ(r.top + 1, corner.y);
    EXPECT_EQ(r.right - r.left, 222);
    EXPECT_EQ(r.bottom - r.top, 162);
    // What the screen shows inside the frame is the canvas's picture, pixel for pixel.
    const auto onScreen = [&] {
        win::Picture shot = win::Picture::FromDC(win::WindowDC(nullptr), r.left + 1, r.top + 1, 220, 160);
        win::Canvas shown;
        if (!shown.Create({.width = 1, .height = 1})) return std::vector<uint32_t>();
        shown.SetScaleMode(win::kScalePixels);
        shown.SetAutoSize(true);
        shown.SetPicture(shot);
        return Pixels(shown);
    };
    // The canvas under the pin is painted over first, so only the pin can show the picture.
    const std::vector<uint32_t> canvas = Pixels(c);
    c.Line(0, 0, 219, 159, RGB(20, 60, 220), win::LineKind::BoxFilled);
    c.Refresh();
    EXPECT_TRUE(PumpFor([&] { return onScreen() == canvas; })) << "the pinned window does not show the canvas";

    ::SetForegroundWindow(pin);
    ASSERT_TRUE(PumpFor([&] { return ::GetForegroundWindow() == pin; }));
    buttontest::Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFor([&] { return !::IsWindow(pin); }));
    EXPECT_EQ(OpenPinCount(), pins);
}

}  // namespace
}  // namespace velkaro
