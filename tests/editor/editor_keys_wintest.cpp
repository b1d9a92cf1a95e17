// The editor's keyboard and the picture's own actions in the real editor window with real key
// presses: each row of the shortcut table in one window session, keys typed into a text box
// staying there, Escape during a drag, Enter and Escape closing, Tab through the window in
// reading order, the arrow keys in the tool grid and what a screen reader hears of it; turning
// and mirroring through the button's menu, each undone pixel for pixel.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "accessibility_support.h"
#include "app/app_fixture.h"
#include "base/messages.h"
#include "base/state.h"
#include "controls/button_fixture.h"
#include "e2e/e2e_support.h"
#include "editor/frm_vorschau.h"
#include "editor/tool_factory.h"
#include "editor/tool_index.h"
#include "output/print.h"
#include "text/text.h"
#include "ui_support.h"
#include "win/file_dialog.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {
namespace {

using buttontest::AwaitInput;
using buttontest::MoveTo;
using buttontest::PumpFor;
using buttontest::Settle;

std::vector<uint32_t> Pixels(const win::Canvas& canvas) {
    const uint32_t* bits = canvas.Bits();
    std::vector<uint32_t> out(bits, bits + static_cast<size_t>(canvas.PixelWidth()) * canvas.PixelHeight());
    for (auto& p : out) p &= 0xFFFFFF;
    return out;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const Shot&) const = default;
};
Shot ShotOf(const win::Canvas& canvas) { return {canvas.PixelWidth(), canvas.PixelHeight(), Pixels(canvas)}; }

// A key with modifiers, pressed and released as a user does, each event handled before the next.
void Chord(std::initializer_list<WORD> modifiers, WORD key) {
    for (WORD m : modifiers) buttontest::Key(m, false);
    buttontest::Key(key, false);
    buttontest::Key(key, true);
    for (WORD m : modifiers) buttontest::Key(m, true);
    AwaitInput();
}
void Press(WORD key) { Chord({}, key); }

class EditorKeysTest : public test::StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        SetEditorToolFactory(MakeEditorTools);
        App().DataFolder = e2e::FreshFolder(L"velkaro_keys_data");
        SetMessageSink([this](const std::wstring& text, UINT, const std::wstring&) {
            messages_.push_back(text);
            return answer_;
        });
        win::SetFileDialogForTesting([this](HWND, win::FileDialog&) {
            ++dialogs_;
            return false;
        });
    }
    void TearDown() override {
        answer_ = IDNO;
        if (FrmVorschau* e = VorschauIfLoaded()) e->Unload();
        Settle(50);
        SetMessageSink(nullptr);
        win::SetFileDialogForTesting(nullptr);
        SetEditorToolFactory(nullptr);
        StoreTest::TearDown();
    }
    FrmVorschau& Open(int w, int h) {
        FrmVorschau& e = Vorschau();
        e.Set_Picture(e2e::PatternPicture(w, h));
        e.ShowEditor();
        ::SetWindowPos(e.hwnd(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE);
        Settle(200);
        EXPECT_EQ(::GetForegroundWindow(), e.hwnd());
        return e;
    }
    static POINT OnCanvas(FrmVorschau& e, int x, int y) {
        POINT p{x, y};
        ::ClientToScreen(e.picPaint().hwnd(), &p);
        return p;
    }
    static void Drag(FrmVorschau& e, POINT from, POINT to) {
        MoveTo(OnCanvas(e, from.x, from.y));
        buttontest::Press(MOUSEEVENTF_LEFTDOWN);
        for (int i = 1; i <= 4; ++i)
            MoveTo(OnCanvas(e, from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
        buttontest::Press(MOUSEEVENTF_LEFTUP);
        Settle(550);  // no double-click with the next press
    }
    static int Steps(FrmVorschau& e) { return e.UndoBuffer().Index().Pos(); }

    std::vector<std::wstring> messages_;
    int answer_ = IDNO;
    int dialogs_ = 0;
};

// A line drawn with the pen, so that there is something to undo.
void PenLine(FrmVorschau& e, int y) {
    Press('P');
    ASSERT_EQ(e.CurrentTool(), kToolPen);
    POINT from{20, y}, to{150, y};
    MoveTo([&] { POINT p = from; ::ClientToScreen(e.picPaint().hwnd(), &p); return p; }());
    buttontest::Press(MOUSEEVENTF_LEFTDOWN);
    MoveTo([&] { POINT p = to; ::ClientToScreen(e.picPaint().hwnd(), &p); return p; }());
    buttontest::Press(MOUSEEVENTF_LEFTUP);
    Settle(550);
}

TEST_F(EditorKeysTest, EveryShortcutRunsItsButtonsCode) {
    FrmVorschau& e = Open(200, 150);
    win::Canvas& canvas = e.picPaint();
    const Shot original = ShotOf(canvas);

    struct Case {
        const char* keys;
        std::function<void()> press;
        std::function<void()> check;
    };
    Shot drawn;
    int stepsBefore = 0;
    const std::vector<Case> cases = {
        // A letter for each tool.
        {"letters", [] {},
         [&] {
             const std::pair<WORD, int> letters[] = {{'L', kToolLine}, {'R', kToolRectangle}, {'E', kToolEllipse},
                                                     {'T', kToolText}, {'A', kToolArrow}, {'S', kToolSelect},
                                                     {'H', kToolHighlighter}, {'N', kToolNumber}, {'X', kToolRedact},
                                                     {'B', kToolPixelate}, {'P', kToolPen}};
             for (const auto& [key, tool] : letters) {
                 Press(key);
                 EXPECT_EQ(e.CurrentTool(), tool) << static_cast<char>(key);
                 EXPECT_TRUE(e.optTools[tool].Value()) << static_cast<char>(key);
             }
             Press('F');  // no tool's letter
             EXPECT_EQ(e.CurrentTool(), kToolPen);
         }},
        {"Strg+Z, Strg+Y, Strg+Umschalt+Z",
         [&] {
             PenLine(e, 40);
             drawn = ShotOf(canvas);
             ASSERT_NE(drawn, original);
             ASSERT_EQ(Steps(e), 1);
             Chord({VK_CONTROL}, 'Z');
         },
         [&] {
             EXPECT_EQ(ShotOf(canvas), original);
             Chord({VK_CONTROL}, 'Y');
             EXPECT_EQ(ShotOf(canvas), drawn);
             Chord({VK_CONTROL}, 'Z');
             EXPECT_EQ(ShotOf(canvas), original);
             Chord({VK_CONTROL, VK_SHIFT}, 'Z');
             EXPECT_EQ(ShotOf(canvas), drawn);
             Chord({VK_CONTROL}, 'Y');  // nothing more to redo
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Strg+A", [&] { Chord({VK_CONTROL}, 'A'); },
         [&] {
             EXPECT_EQ(e.CurrentTool(), kToolSelect);
             EXPECT_TRUE(e.optTools[kActionCrop].Enabled());  // a piece floats
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Strg+C with a piece, Strg+V",
         [&] {
             EXPECT_FALSE(e.optTools[kActionPaste].Enabled());
             Chord({VK_CONTROL}, 'C');
         },
         [&] {
             EXPECT_TRUE(e.optTools[kActionPaste].Enabled());
             stepsBefore = Steps(e);
             Chord({VK_CONTROL}, 'V');
             // The copy floats at the corner; nothing is drawn until it is committed.
             EXPECT_EQ(Steps(e), stepsBefore);
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Entf on a pasted piece", [&] { Press(VK_DELETE); },
         [&] {
             // The pasted piece goes without a trace: one step, the picture as it was.
             EXPECT_EQ(Steps(e), stepsBefore + 1);
             EXPECT_EQ(ShotOf(canvas), drawn);
             EXPECT_FALSE(e.optTools[kActionCrop].Enabled());
         }},
        {"Entf on a dragged piece",
         [&] {
             Press('S');
             Drag(e, {10, 10}, {60, 50});
             ASSERT_TRUE(e.optTools[kActionCrop].Enabled());
             stepsBefore = Steps(e);
             Press(VK_DELETE);
         },
         [&] {
             EXPECT_EQ(Steps(e), stepsBefore + 1);
             // The piece lies inside the dragged frame: (11, 11) to (59, 49).
             Shot want = drawn;
             for (int y = 11; y < 50; ++y)
                 for (int x = 11; x < 60; ++x) want.pixels[static_cast<size_t>(y) * 200 + x] = 0xFFFFFF;
             EXPECT_EQ(ShotOf(canvas), want);
             Chord({VK_CONTROL}, 'Z');
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Strg+X",
         [&] {
             e.optTools[kActionPaste].SetEnabled(false);
             Drag(e, {100, 60}, {140, 90});
             stepsBefore = Steps(e);
             Chord({VK_CONTROL}, 'X');
         },
         [&] {
             EXPECT_TRUE(e.optTools[kActionPaste].Enabled());
             EXPECT_EQ(Steps(e), stepsBefore + 1);
             Shot want = drawn;
             for (int y = 61; y < 90; ++y)
                 for (int x = 101; x < 140; ++x) want.pixels[static_cast<size_t>(y) * 200 + x] = 0xFFFFFF;
             EXPECT_EQ(ShotOf(canvas), want);
             // Pasted and committed at the corner: the cut pixels there.
             Chord({VK_CONTROL}, 'V');
             e.picPaint_DblClick();
             for (int y = 0; y < 29; ++y)
                 for (int x = 0; x < 39; ++x)
                     want.pixels[static_cast<size_t>(y) * 200 + x] = drawn.pixels[static_cast<size_t>(y + 61) * 200 + x + 101];
             EXPECT_EQ(ShotOf(canvas), want);
             Chord({VK_CONTROL}, 'Z');
             Chord({VK_CONTROL}, 'Z');
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Strg+C without a piece",
         [&] {
             ASSERT_TRUE(::OpenClipboard(nullptr));
             ::EmptyClipboard();
             ::CloseClipboard();
             Chord({VK_CONTROL}, 'C');
         },
         [&] {
             // The whole picture on the system's clipboard, as "Bild in Zwischenablage kopieren" puts it.
             ASSERT_TRUE(::OpenClipboard(nullptr));
             HANDLE dib = ::GetClipboardData(CF_DIB);
             ASSERT_NE(dib, nullptr);
             const auto* header = static_cast<const BITMAPINFOHEADER*>(::GlobalLock(dib));
             EXPECT_EQ(header->biWidth, 200);
             EXPECT_EQ(std::abs(header->biHeight), 150);
             ::GlobalUnlock(dib);
             ::CloseClipboard();
         }},
        {"Strg+S", [&] { Chord({VK_CONTROL}, 'S'); }, [&] { EXPECT_EQ(dialogs_, 1); }},
        {"Strg+Plus, Strg+Minus, Strg+0",
         [&] { Chord({VK_CONTROL}, VK_OEM_PLUS); },
         [&] {
             EXPECT_EQ(e.CurrentTool(), kToolZoom);
             EXPECT_FLOAT_EQ(e.Zoom(), 1.25f);
             EXPECT_EQ(canvas.PixelWidth(), 250);
             Chord({VK_CONTROL}, VK_ADD);
             EXPECT_FLOAT_EQ(e.Zoom(), 1.5625f);
             Chord({VK_CONTROL}, VK_OEM_MINUS);
             EXPECT_FLOAT_EQ(e.Zoom(), 1.25f);
             Chord({VK_CONTROL}, '0');
             EXPECT_FLOAT_EQ(e.Zoom(), 1.0f);
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Escape during a drag",
         [&] {
             Press('R');
             stepsBefore = Steps(e);
             MoveTo(OnCanvas(e, 30, 30));
             buttontest::Press(MOUSEEVENTF_LEFTDOWN);
             MoveTo(OnCanvas(e, 120, 100));
             ASSERT_NE(ShotOf(canvas), drawn);  // the rectangle's preview
             Press(VK_ESCAPE);
         },
         [&] {
             EXPECT_EQ(ShotOf(canvas), drawn);
             MoveTo(OnCanvas(e, 140, 110));
             buttontest::Press(MOUSEEVENTF_LEFTUP);
             Settle(550);
             EXPECT_EQ(ShotOf(canvas), drawn);
             EXPECT_EQ(Steps(e), stepsBefore);
             EXPECT_TRUE(VorschauIfLoaded());
             EXPECT_TRUE(messages_.empty());
         }},
        {"letters typed into the canvas's text box and the file name",
         [&] {
             Press('T');
             MoveTo(OnCanvas(e, 40, 100));
             buttontest::Press(MOUSEEVENTF_LEFTDOWN);
             buttontest::Press(MOUSEEVENTF_LEFTUP);
             ASSERT_TRUE(PumpFor([] {
                 wchar_t name[16] = L"";
                 ::GetClassNameW(::GetFocus(), name, 16);
                 return ::_wcsicmp(name, L"Edit") == 0;
             }));
             for (WORD key : {'R', 'E', 'S', 'T'}) Press(key);
             Chord({VK_CONTROL}, 'A');
         },
         [&] {
             EXPECT_EQ(e.CurrentTool(), kToolText);
             EXPECT_EQ(uitest::TextOf(::GetFocus()), L"rest");
             Press(VK_ESCAPE);  // the text box's own: its text goes
             EXPECT_TRUE(VorschauIfLoaded());
             ::SetFocus(e.tFileName);
             ::SetWindowTextW(e.tFileName, L"");
             for (WORD key : {'P', 'L'}) Press(key);
             EXPECT_EQ(uitest::TextOf(e.tFileName), L"pl");
             EXPECT_EQ(e.CurrentTool(), kToolText);
             ::SetFocus(e.picPaint().hwnd());
             EXPECT_EQ(ShotOf(canvas), drawn);
         }},
        {"Escape with changes asks first",
         [&] {
             answer_ = IDCANCEL;
             Press(VK_ESCAPE);
         },
         [&] {
             ASSERT_EQ(messages_.size(), 1u);
             EXPECT_EQ(messages_[0], L"Änderungen speichern?");
             EXPECT_TRUE(VorschauIfLoaded());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        c.press();
        c.check();
        if (::testing::Test::HasFatalFailure()) return;
    }

    // Enter: OK, the picture handed to the waiting capture run.
    std::optional<std::optional<win::Picture>> answered;
    e.AnswerTo([&](std::optional<win::Picture> picture) { answered = std::move(picture); });
    Press(VK_RETURN);
    ASSERT_TRUE(PumpFor([&] { return answered.has_value(); }));
    ASSERT_TRUE(answered->has_value());
    EXPECT_EQ((*answered)->Width(), 200);
    EXPECT_FALSE(VorschauIfLoaded());
}

// A button's pixels as it draws itself.
std::vector<uint32_t> ButtonPixels(dcButton& b) {
    const RECT r = b.ClientRect();
    win::MemoryDC dc = win::CreateMemoryDC();
    void* bits = nullptr;
    win::Bitmap dib = win::CreateDib(r.right, r.bottom, 32, /*topDown=*/true, &bits);
    if (!dib || !bits) return {};
    win::SelectScope select(dc.get(), dib.get());
    ::SendMessageW(b.hwnd(), WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc.get()), PRF_CLIENT);
    const auto* p = static_cast<const uint32_t*>(bits);
    return {p, p + static_cast<size_t>(r.right) * r.bottom};
}

bool FocusReaches(HWND control) {
    PumpFor([&] { return ::GetFocus() == control; }, 2000);
    return ::GetFocus() == control;
}

// Tab and Shift+Tab go through the window in reading order: the tool bar row by row, the
// canvas, the delivery column from the top, then the bottom bar from the left; every enabled
// button once. The focused button shows its focus frame.
TEST_F(EditorKeysTest, TabGoesThroughTheWindowInReadingOrder) {
    FrmVorschau& e = Open(200, 150);
    ::SetFocus(e.optTools[kToolSelect].hwnd());
    std::vector<HWND> order{::GetFocus()};
    for (int i = 0; i < 80; ++i) {
        Press(VK_TAB);
        PumpFor([&] { return ::GetFocus() != order.back(); }, 2000);
        if (::GetFocus() == order.front()) break;
        order.push_back(::GetFocus());
    }
    ASSERT_EQ(::GetFocus(), order.front()) << "Tab comes round to the first button";

    // The tool bar: each enabled button once, row by row and left before right.
    size_t at = 0;
    int tools = 0;
    POINT last{-1, -1};
    for (; at < order.size(); ++at) {
        int index = -1;
        for (int t = 0; t < kEditorToolCount; ++t)
            if (e.optTools[t].hwnd() == order[at]) index = t;
        if (index < 0 || index == kActionRotate || index == kActionResize) break;
        const RECT r = e.optTools[index].WindowRect();
        EXPECT_TRUE(r.top > last.y || (r.top == last.y && r.left > last.x)) << "tool " << index;
        last = {r.left, r.top};
        ++tools;
    }
    int enabled = 0;
    for (int t = 0; t < kEditorToolCount; ++t)
        if (e.optTools[t].Enabled() && t != kActionRotate && t != kActionResize) ++enabled;
    EXPECT_EQ(tools, enabled);
    // Then the canvas, the delivery column, the picture's row and the bottom bar.
    std::vector<HWND> rest{e.picPaint().hwnd()};
    for (dcButton* b : {&e.btnOpen, &e.btnSave, &e.bWord, &e.bClipboard, &e.bDatei, &e.btnEmail, &e.bAnwendung, &e.bPin,
                        &e.btnCancel, &e.btnOK, &e.btnPrint, &e.optTools[kActionRotate], &e.optTools[kActionResize]})
        rest.push_back(b->hwnd());
    ASSERT_EQ(order.size() - at, rest.size() + 3) << "the slider, the file name and the format end the round";
    for (size_t i = 0; i < rest.size(); ++i) EXPECT_EQ(order[at + i], rest[i]) << "place " << at + i;

    // Shift+Tab goes back the same way.
    Chord({VK_SHIFT}, VK_TAB);
    EXPECT_TRUE(FocusReaches(order.back()));
    Chord({VK_SHIFT}, VK_TAB);
    EXPECT_TRUE(FocusReaches(order[order.size() - 2]));

    // The focus frame: the focused button is drawn otherwise once the keyboard has moved it.
    ::SetFocus(e.btnSave.hwnd());
    ASSERT_TRUE(FocusReaches(e.btnSave.hwnd()));
    win::SetKeyboardCues(false);
    const std::vector<uint32_t> plain = ButtonPixels(e.btnSave);
    Press(VK_TAB);
    ASSERT_TRUE(FocusReaches(e.bWord.hwnd()));
    ::SetFocus(e.btnSave.hwnd());
    ASSERT_TRUE(FocusReaches(e.btnSave.hwnd()));
    EXPECT_TRUE(win::KeyboardCues());
    EXPECT_NE(ButtonPixels(e.btnSave), plain) << "a focus frame on the focused button";
}

// In the tool grid the arrow keys move the focus from cell to cell without choosing; Space and
// Enter choose the focused tool (Enter is not OK there), and Enter presses a focused delivery
// button. The tools' letters still work while a button has the focus, and a screen reader hears
// every tool by its tooltip, as an option button, the chosen one checked.
TEST_F(EditorKeysTest, ArrowsMoveInTheToolGridAndSpaceOrEnterPress) {
    FrmVorschau& e = Open(200, 150);
    ASSERT_EQ(e.CurrentTool(), kToolPen);
    ::SetFocus(e.optTools[kToolPen].hwnd());
    ASSERT_TRUE(FocusReaches(e.optTools[kToolPen].hwnd()));
    const struct {
        WORD key;
        int to;
    } moves[] = {
        {VK_RIGHT, kToolEraser},      {VK_DOWN, kToolSpecialFill}, {VK_LEFT, kToolSpray},
        {VK_LEFT, kToolSpray},         // the grid's left edge
        {VK_UP, kToolPen},            {VK_UP, kToolPicker},         {VK_UP, kToolSelect},
        {VK_UP, kToolSelect},          // the top edge
        {VK_RIGHT, kToolZoom},        {VK_RIGHT, kToolZoom},        // the right edge
    };
    for (const auto& m : moves) {
        Press(m.key);
        EXPECT_TRUE(FocusReaches(e.optTools[m.to].hwnd())) << "to " << m.to;
        EXPECT_EQ(e.CurrentTool(), kToolPen) << "moving the focus chooses nothing";
    }
    // Disabled buttons are passed over; below the grid's last row the focus stays in the grid.
    ::SetFocus(e.optTools[kToolNumber].hwnd());
    Press(VK_DOWN);
    Settle(100);
    EXPECT_EQ(::GetFocus(), e.optTools[kToolNumber].hwnd()) << "undo and redo are disabled, the picture's row apart";
    ::SetFocus(e.optTools[kActionCopy].hwnd());
    Press(VK_DOWN);
    EXPECT_TRUE(FocusReaches(e.optTools[kActionInsertPicture].hwnd())) << "over \"Zuschneiden\", disabled without a piece";

    // Space and Enter choose the focused tool; the window stays open.
    ::SetFocus(e.optTools[kToolLine].hwnd());
    Press(VK_SPACE);
    PumpFor([&] { return e.CurrentTool() == kToolLine; }, 2000);
    EXPECT_EQ(e.CurrentTool(), kToolLine);
    EXPECT_TRUE(e.optTools[kToolLine].Value());
    ::SetFocus(e.optTools[kToolRectangle].hwnd());
    Press(VK_RETURN);
    PumpFor([&] { return e.CurrentTool() == kToolRectangle; }, 2000);
    EXPECT_EQ(e.CurrentTool(), kToolRectangle);
    EXPECT_TRUE(e.IsAlive() && e.Visible()) << "Enter on a tool is no OK";
    EXPECT_FALSE(e.optTools[kToolLine].Value());
    // A letter chooses its tool while a button has the focus, and leaves the focus there.
    Press('E');
    PumpFor([&] { return e.CurrentTool() == kToolEllipse; }, 2000);
    EXPECT_EQ(e.CurrentTool(), kToolEllipse);
    // Enter presses the focused delivery button: "speichern unter" asks for a file.
    ::SetFocus(e.btnSave.hwnd());
    ASSERT_TRUE(FocusReaches(e.btnSave.hwnd()));
    Press(VK_RETURN);
    PumpFor([&] { return dialogs_ == 1; }, 2000);
    EXPECT_EQ(dialogs_, 1);
    EXPECT_TRUE(e.IsAlive() && e.Visible());

    // What a screen reader hears of the tool bar.
    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(e.hwnd());
    for (int tool = 0; tool < kEditorToolCount; ++tool) {
        SCOPED_TRACE(tool);
        const uitest::AccessibleControl* seen = uitest::Find(controls, e.optTools[tool].hwnd());
        ASSERT_NE(seen, nullptr);
        // The brush's tooltip is empty; its button still has a name.
        EXPECT_EQ(seen->name, tool == kToolBrush ? std::wstring(L"Pinsel") : e.optTools[tool].ToolTipText());
        EXPECT_FALSE(seen->name.empty());
        const bool checkable = e.optTools[tool].CheckBoxMode();
        EXPECT_EQ(seen->role, checkable ? ROLE_SYSTEM_RADIOBUTTON : ROLE_SYSTEM_PUSHBUTTON);
        EXPECT_EQ((seen->state & STATE_SYSTEM_CHECKED) != 0, tool == kToolEllipse);
        EXPECT_EQ((seen->state & STATE_SYSTEM_UNAVAILABLE) != 0, !e.optTools[tool].Enabled());
    }
}

TEST_F(EditorKeysTest, EscapeWithoutChangesClosesAsAbbrechen) {
    FrmVorschau& e = Open(120, 80);
    std::optional<std::optional<win::Picture>> answered;
    e.AnswerTo([&](std::optional<win::Picture> picture) { answered = std::move(picture); });
    Press(VK_ESCAPE);
    ASSERT_TRUE(PumpFor([&] { return answered.has_value(); }));
    EXPECT_FALSE(answered->has_value());
    EXPECT_TRUE(messages_.empty());
    EXPECT_FALSE(VorschauIfLoaded());
}

// Item `item` (0: "90° nach links drehen", 1: nach rechts, 2: horizontal, 3: vertikal spiegeln)
// of the "Drehen/Spiegeln" button's menu, chosen with a click and the arrow keys: the keys are
// queued behind the click, so the menu reads them once it is up.
void TurnByMenu(FrmVorschau& e, int item) {
    RECT r{};
    ::GetWindowRect(e.optTools[kActionRotate].hwnd(), &r);
    MoveTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    buttontest::SendMouse(MOUSEEVENTF_LEFTDOWN);
    buttontest::SendMouse(MOUSEEVENTF_LEFTUP);
    for (int i = 0; i <= item; ++i) buttontest::Key(VK_DOWN, false), buttontest::Key(VK_DOWN, true);
    buttontest::Key(VK_RETURN, false);
    buttontest::Key(VK_RETURN, true);
    AwaitInput();
    Settle(550);  // no double-click with the next press
}

Shot TurnedRight(const Shot& s) {
    Shot out{s.height, s.width, std::vector<uint32_t>(s.pixels.size())};
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            out.pixels[static_cast<size_t>(x) * out.width + (s.height - 1 - y)] = s.pixels[static_cast<size_t>(y) * s.width + x];
    return out;
}

TEST_F(EditorKeysTest, TurnAndMirrorThroughTheMenuEachOneUndoStep) {
    FrmVorschau& e = Open(120, 80);
    win::Canvas& canvas = e.picPaint();
    const Shot original = ShotOf(canvas);
    EXPECT_EQ(uitest::TextOf(e.LSize), L"Breite/Höhe: 120 X 80 Pixel");

    // Turned right once: each pixel where a clockwise turn takes it, the canvas 80 x 120.
    TurnByMenu(e, 1);
    EXPECT_EQ(ShotOf(canvas), TurnedRight(original));
    EXPECT_EQ(uitest::TextOf(e.LSize), L"Breite/Höhe: 80 X 120 Pixel");
    EXPECT_EQ(Steps(e), 1);
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(ShotOf(canvas), original);
    EXPECT_EQ(uitest::TextOf(e.LSize), L"Breite/Höhe: 120 X 80 Pixel");

    struct Case {
        const char* name;
        int item, times;
    } cases[] = {{"four times left", 0, 4}, {"four times right", 1, 4}, {"mirrored twice left to right", 2, 2},
                 {"mirrored twice top to bottom", 3, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int steps = Steps(e);
        Shot last = original;
        for (int i = 0; i < c.times; ++i) {
            TurnByMenu(e, c.item);
            EXPECT_NE(ShotOf(canvas), last) << "turn " << i;
            last = ShotOf(canvas);
        }
        EXPECT_EQ(ShotOf(canvas), original);
        EXPECT_EQ(Steps(e), (steps + c.times) % kUndoSlots);
        // Each turn is a step of its own: undone one by one back to the picture.
        Chord({VK_CONTROL}, 'Z');
        EXPECT_NE(ShotOf(canvas), original);
        for (int i = 1; i < c.times; ++i) Chord({VK_CONTROL}, 'Z');
        EXPECT_EQ(ShotOf(canvas), original);
        EXPECT_EQ(Steps(e), steps);
    }

    // While zoomed, with a piece floating: the piece is committed, the view back at 100 %, and
    // the picture itself is turned.
    Press('S');
    Drag(e, {10, 10}, {50, 40});
    Chord({VK_CONTROL}, VK_OEM_PLUS);
    ASSERT_FLOAT_EQ(e.Zoom(), 1.25f);
    TurnByMenu(e, 1);
    EXPECT_FLOAT_EQ(e.Zoom(), 1.0f);
    EXPECT_EQ(ShotOf(canvas), TurnedRight(original));
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(ShotOf(canvas), original);
    EXPECT_TRUE(messages_.empty());
}

// Keys queued behind a click on "Größe ändern": the dialog reads them once it is up. The
// dialog opens with the width selected.
void ResizeByDialog(FrmVorschau& e, const std::vector<std::pair<std::vector<WORD>, WORD>>& chords) {
    RECT r{};
    ::GetWindowRect(e.optTools[kActionResize].hwnd(), &r);
    MoveTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    buttontest::SendMouse(MOUSEEVENTF_LEFTDOWN);
    buttontest::SendMouse(MOUSEEVENTF_LEFTUP);
    for (const auto& [modifiers, key] : chords) {
        for (WORD m : modifiers) buttontest::Key(m, false);
        buttontest::Key(key, false);
        buttontest::Key(key, true);
        for (WORD m : modifiers) buttontest::Key(m, true);
    }
    AwaitInput();
    Settle(550);
}

UndoImage Checkerboard(int w, int h) {
    UndoImage board{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) board.pixels.push_back((x + y) % 2 ? 0xFFFFFFu : 0u);
    return board;
}

TEST_F(EditorKeysTest, ResizeInPercentAveragesAndBadInputChangesNothing) {
    FrmVorschau& e = Open(64, 48);
    win::Canvas& canvas = e.picPaint();
    // A checkerboard of single pixels, drawn as a step of its own.
    const UndoImage board = Checkerboard(64, 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) canvas.PSet(x, y, board.pixels[static_cast<size_t>(y) * 64 + x] ? RGB(255, 255, 255) : 0);
    e.SetImageBuffer();
    const Shot original = ShotOf(canvas);
    ASSERT_EQ(original.pixels, board.pixels);

    // Bad input: the dialog says what is wrong in its own words and stays; Abbrechen then
    // leaves the picture as it was.
    struct Bad {
        const char* typed;
        std::vector<std::pair<std::vector<WORD>, WORD>> keys;
        const wchar_t* message;
    } bad[] = {
        {"0", {{{}, '0'}}, L"Bitte geben sie für Breite und Höhe ganze Zahlen ab 1 ein."},
        {"-5", {{{}, VK_OEM_MINUS}, {{}, '5'}}, L"Bitte geben sie für Breite und Höhe ganze Zahlen ab 1 ein."},
        {"abc", {{{}, 'A'}, {{}, 'B'}, {{}, 'C'}}, L"Bitte geben sie für Breite und Höhe ganze Zahlen ab 1 ein."},
        {"nothing", {{{}, VK_DELETE}}, L"Bitte geben sie für Breite und Höhe ganze Zahlen ab 1 ein."},
        {"40000", {{{}, '4'}, {{}, '0'}, {{}, '0'}, {{}, '0'}, {{}, '0'}},
         L"So groß kann die Vorschau kein Bild halten: höchstens 32767 Pixel je Seite und 33554432 Pixel insgesamt."},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.typed);
        std::wstring shown;
        // Once the dialog shows its message, the message is read and Escape pressed.
        win::Timer watch([&] {
            HWND dialog = ::FindWindowW(L"Velkaro.FrmGroesse", nullptr);
            if (!dialog || !shown.empty()) return;
            shown = uitest::TextOf(::GetDlgItem(dialog, 106));
            if (!shown.empty()) buttontest::Key(VK_ESCAPE, false), buttontest::Key(VK_ESCAPE, true);
        });
        watch.Start(30);
        auto keys = b.keys;
        keys.push_back({{}, VK_RETURN});
        ResizeByDialog(e, keys);
        ASSERT_TRUE(PumpFor([] { return !::FindWindowW(L"Velkaro.FrmGroesse", nullptr); }, 5000));
        watch.Stop();
        EXPECT_EQ(shown, b.message);
        EXPECT_EQ(ShotOf(canvas), original);
        EXPECT_EQ(Steps(e), 1);
        EXPECT_TRUE(::IsWindowEnabled(e.hwnd()));
    }

    // 50 % of each side, in percent with the aspect ratio kept: the width typed, the height
    // following. Every new pixel is the grey of two black and two white ones.
    // Tab to the unit, the arrow key to "Prozent", back to the width.
    ResizeByDialog(e, {{{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_DOWN}, {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB},
                       {{}, '5'}, {{}, '0'}, {{}, VK_RETURN}});
    ASSERT_EQ(canvas.PixelWidth(), 32);
    ASSERT_EQ(canvas.PixelHeight(), 24);
    EXPECT_EQ(uitest::TextOf(e.LSize), L"Breite/Höhe: 32 X 24 Pixel");
    for (uint32_t p : Pixels(canvas))
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(static_cast<int>((p >> (8 * c)) & 0xFF), 128, 1);
    EXPECT_EQ(Steps(e), 2);
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(ShotOf(canvas), original);

    // In pixels, both sides typed with the aspect ratio off: 100 x 30, enlarged smoothly.
    ResizeByDialog(e, {{{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_TAB}, {{}, VK_SPACE}, {{VK_SHIFT}, VK_TAB},
                       {{VK_SHIFT}, VK_TAB}, {{VK_SHIFT}, VK_TAB}, {{}, '1'}, {{}, '0'}, {{}, '0'}, {{}, VK_TAB},
                       {{}, '3'}, {{}, '0'}, {{}, VK_RETURN}});
    EXPECT_EQ(canvas.PixelWidth(), 100);
    EXPECT_EQ(canvas.PixelHeight(), 30);
    Chord({VK_CONTROL}, 'Z');
    EXPECT_EQ(ShotOf(canvas), original);
    EXPECT_TRUE(messages_.empty());
}

// A printer that records what the editor hands it: the page it was asked about, the rectangle
// drawn into and the picture's pixels; each step can be made to fail.
struct PrintRecord {
    std::vector<std::string> calls;
    PrintPlacement at;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool failDraw = false;
};

class RecordingPrinter final : public PrintDevice {
public:
    RecordingPrinter(PrintPage page, PrintRecord& record) : page_(page), record_(record) {}
    PrintPage Page() override {
        record_.calls.push_back("page");
        return page_;
    }
    bool StartDocument(const std::wstring& name) override {
        record_.calls.push_back("start " + std::string(name.begin(), name.end()));
        return true;
    }
    bool Draw(const PrintPlacement& at, int width, int height, const uint32_t* pixels) override {
        record_.calls.push_back("draw");
        record_.at = at;
        record_.width = width, record_.height = height;
        record_.pixels.assign(pixels, pixels + static_cast<size_t>(width) * height);
        for (auto& p : record_.pixels) p &= 0xFFFFFF;
        return !record_.failDraw;
    }
    bool EndDocument() override {
        record_.calls.push_back("end");
        return true;
    }
    void Abort() override { record_.calls.push_back("abort"); }

private:
    PrintPage page_;
    PrintRecord& record_;
};

TEST_F(EditorKeysTest, PrintThroughTheDialogCentredOnThePageAndFailuresLoseNothing) {
    // A4 at 600 dpi across, with a printer edge of 100 pixels.
    const PrintPage a4Across{7016, 4961, 100, 100, 6816, 4761, 600, 600};
    PrintRecord record;
    std::vector<bool> asked;  // the orientation preset of each dialog
    enum class Answer { Printer, Cancel, Fail } answer = Answer::Printer;
    SetPrintDialogForTesting([&](HWND owner, bool landscape) {
        EXPECT_EQ(owner, VorschauIfLoaded() ? VorschauIfLoaded()->hwnd() : nullptr);
        asked.push_back(landscape);
        PrintChoice choice;
        if (answer == Answer::Printer) choice.device = std::make_unique<RecordingPrinter>(a4Across, record);
        choice.failed = answer == Answer::Fail;
        return choice;
    });
    struct Reset {
        ~Reset() { SetPrintDialogForTesting(nullptr); }
    } reset;

    FrmVorschau& e = Open(200, 150);
    const Shot original = ShotOf(e.picPaint());

    // Strg+P: across, as the picture is wider than high; 200 x 150 pixels at 96 dpi are
    // 1250 x 937.5 printer pixels, centred: (7016 - 1250) / 2 - 100 and (4961 - 938) / 2 - 100.
    Chord({VK_CONTROL}, 'P');
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_EQ(record.calls, (std::vector<std::string>{"page", "start Velkaro", "draw", "end"}));
    EXPECT_EQ(record.at, (PrintPlacement{2783, 1912, 1250, 938}));
    EXPECT_EQ(record.width, 200);
    EXPECT_EQ(record.height, 150);
    EXPECT_EQ(record.pixels, original.pixels);

    // The button does the same.
    record = {};
    RECT r{};
    ::GetWindowRect(e.btnPrint.hwnd(), &r);
    MoveTo({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    buttontest::Press(MOUSEEVENTF_LEFTDOWN);
    buttontest::Press(MOUSEEVENTF_LEFTUP);
    Settle(550);
    EXPECT_EQ(record.calls, (std::vector<std::string>{"page", "start Velkaro", "draw", "end"}));
    EXPECT_EQ(record.pixels, original.pixels);

    // Cancelled: nothing printed, nothing said. The dialog failing, or the printer: a German
    // message, the document abandoned. The picture stays as it was each time.
    struct Case {
        const char* name;
        Answer answer;
        bool failDraw;
        std::vector<std::string> calls;
        size_t messages;
    } cases[] = {
        {"cancelled", Answer::Cancel, false, {}, 0},
        {"no printer", Answer::Fail, false, {}, 1},
        {"printer fails", Answer::Printer, true, {"page", "start Velkaro", "draw", "abort"}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record = {};
        record.failDraw = c.failDraw;
        messages_.clear();
        answer = c.answer;
        Chord({VK_CONTROL}, 'P');
        EXPECT_EQ(record.calls, c.calls);
        ASSERT_EQ(messages_.size(), c.messages);
        if (c.messages) {
            EXPECT_EQ(messages_[0], Tx(TextId::PrintFailed));
        }
        EXPECT_EQ(ShotOf(e.picPaint()), original);
        EXPECT_FALSE(e.Modified());
        EXPECT_TRUE(VorschauIfLoaded());
    }
}

}  // namespace
}  // namespace velkaro
