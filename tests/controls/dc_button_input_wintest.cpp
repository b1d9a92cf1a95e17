// The image button driven by real mouse and keyboard input on a visible window.
#include "button_fixture.h"

#include <commctrl.h>

namespace {

using namespace buttontest;
using velkaro::dcButton;
using velkaro::button::Look;

constexpr COLORREF kContent = 0x00BA9EA0;

TEST_F(ButtonTest, ToggleClickedTwiceFlipsValueWithOneClickEach) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .style = 3, .backColor = kContent, .checkBox = true});
    Recorder rec;
    rec.Attach(*b);
    std::vector<bool> valueInClick;
    b->Click = [&] { rec.log.push_back("Click"), valueInClick.push_back(b->Value()); };

    ClickAt(Center(*b));
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Click") == 1; }));
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(b->CurrentLook(), Look::CheckedHot);

    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(b->CurrentLook(), Look::Pressed);
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Click") == 2; }));
    Settle();
    EXPECT_FALSE(b->Value());
    EXPECT_EQ(rec.Count("Click"), 2);
    EXPECT_EQ(valueInClick, (std::vector<bool>{true, false}));  // Value is already toggled in Click
    EXPECT_EQ(rec.Count("Down1"), 2);
    EXPECT_EQ(rec.Count("Up1"), 2);
    // Up comes before Click, as in every form.
    const auto up = std::find(rec.log.begin(), rec.log.end(), "Up1");
    const auto click = std::find(rec.log.begin(), rec.log.end(), "Click");
    EXPECT_LT(up, click);
    EXPECT_EQ(rec.lastButton, win::kLeftButton);
    EXPECT_NEAR(rec.lastX, 20, 1);
    EXPECT_NEAR(rec.lastY, 20, 1);
}

TEST_F(ButtonTest, PushButtonClickLeavesValueFalse) {
    auto b = Make({.x = 20, .y = 20, .width = 60, .height = 30, .caption = L"OK"});
    int clicks = 0;
    bool valueInClick = false;
    b->Click = [&] { ++clicks, valueInClick = b->Value(); };
    ClickAt(Center(*b));
    ASSERT_TRUE(PumpFor([&] { return clicks == 1; }));
    EXPECT_TRUE(valueInClick);
    EXPECT_FALSE(b->Value());
    EXPECT_EQ(b->CurrentLook(), Look::Hot);
}

TEST_F(ButtonTest, ValueSetByTheProgram) {
    auto toggle = Make({.x = 20, .y = 20, .width = 40, .height = 40, .checkBox = true});
    auto push = Make({.x = 80, .y = 20, .width = 40, .height = 40});
    int toggleClicks = 0, pushClicks = 0;
    bool pushValueInClick = false;
    toggle->Click = [&] { ++toggleClicks; };
    push->Click = [&] { ++pushClicks, pushValueInClick = push->Value(); };

    toggle->SetValue(true);
    Settle();
    EXPECT_TRUE(toggle->Value());
    EXPECT_EQ(toggleClicks, 0);
    EXPECT_EQ(toggle->CurrentLook(), Look::Checked);

    // Outside check-box mode, true acts as a click and does not stick.
    push->SetValue(true);
    EXPECT_EQ(pushClicks, 1);
    EXPECT_TRUE(pushValueInClick);
    EXPECT_FALSE(push->Value());
    push->SetValue(false);
    EXPECT_EQ(pushClicks, 1);

    // Leaving check-box mode drops the checked state.
    toggle->SetCheckBoxMode(false);
    EXPECT_FALSE(toggle->Value());
    EXPECT_EQ(toggle->CurrentLook(), Look::Normal);
    EXPECT_EQ(toggleClicks, 0);
}

TEST_F(ButtonTest, RightButtonRaisesDownAndUpButNoClick) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .checkBox = true});
    Recorder rec;
    rec.Attach(*b);
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_RIGHTDOWN);
    EXPECT_EQ(b->CurrentLook(), Look::Hot);  // only the left button draws pressed
    Press(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Up2") == 1; }));
    Settle();
    EXPECT_EQ(rec.Count("Down2"), 1);
    EXPECT_EQ(rec.lastButton, win::kRightButton);
    EXPECT_EQ(rec.Count("Click"), 0);
    EXPECT_FALSE(b->Value());
}

// What the host window heard of a pop-up menu: the menu opened, and the command chosen in it.
struct MenuLog {
    HMENU opened = nullptr;
    int openings = 0;
    UINT command = 0;
};

LRESULT CALLBACK RecordMenu(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR data) {
    auto* log = reinterpret_cast<MenuLog*>(data);
    if (msg == WM_INITMENUPOPUP) {
        log->opened = reinterpret_cast<HMENU>(wp);
        ++log->openings;
        // Choose the first item with the keyboard, as a user would.
        for (WORD vk : {WORD{VK_DOWN}, WORD{VK_RETURN}}) {
            Key(vk, false);
            Key(vk, true);
        }
    } else if (msg == WM_COMMAND && HIWORD(wp) == 0) {
        log->command = LOWORD(wp);
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// A pop-up menu set on the button opens when the right button is released over it, and its
// command reaches the button's parent; once unset, the right button opens nothing.
TEST_F(ButtonTest, PopupMenuOpensOnTheRightButtonAndSendsItsCommandToTheParent) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .style = 3, .backColor = kContent});
    Recorder rec;
    rec.Attach(*b);
    win::Menu menu(::CreatePopupMenu());
    ::AppendMenuW(menu.get(), MF_STRING, 4711, L"Eintrag");
    MenuLog log;
    ASSERT_TRUE(::SetWindowSubclass(host.hwnd(), RecordMenu, 1, reinterpret_cast<DWORD_PTR>(&log)));
    b->SetPopupMenu(menu.get());
    EXPECT_EQ(b->PopupMenu(), menu.get());

    // Should the keys not reach the menu, it is closed after a while rather than held open.
    const UINT_PTR guard = ::SetTimer(nullptr, 0, 3000, [](HWND, UINT, UINT_PTR, DWORD) { ::EndMenu(); });
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_RIGHTDOWN);
    Press(MOUSEEVENTF_RIGHTUP);
    EXPECT_TRUE(PumpFor([&] { return log.command != 0; })) << "no command from the menu";
    ::KillTimer(nullptr, guard);
    EXPECT_EQ(log.openings, 1);
    EXPECT_EQ(log.opened, menu.get());
    EXPECT_EQ(log.command, 4711u);
    EXPECT_EQ(rec.Count("Click"), 0);

    b->UnsetPopupMenu();
    EXPECT_EQ(b->PopupMenu(), nullptr);
    Press(MOUSEEVENTF_RIGHTDOWN);
    Press(MOUSEEVENTF_RIGHTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Up2") == 2; }));
    Settle();
    EXPECT_EQ(log.openings, 1);
    ::RemoveWindowSubclass(host.hwnd(), RecordMenu, 1);
}

TEST_F(ButtonTest, PressMovedOutAndReleasedOutsideDoesNotClick) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .checkBox = true});
    Recorder rec;
    rec.Attach(*b);
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_LEFTDOWN);
    EXPECT_EQ(::GetCapture(), b->hwnd());
    MoveTo(Outside(*b));
    EXPECT_EQ(rec.Count("Leave"), 1) << rec.Joined();
    EXPECT_EQ(b->CurrentLook(), Look::Pressed);  // held: stays pressed
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Up1") == 1; }));  // captured: the release is ours
    Settle();
    EXPECT_EQ(rec.Count("Click"), 0);
    EXPECT_FALSE(b->Value());
    EXPECT_EQ(b->CurrentLook(), Look::Normal);
    EXPECT_EQ(::GetCapture(), nullptr);

    // Back in and released inside: that one clicks.
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_LEFTDOWN);
    MoveTo(Outside(*b));
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Click") == 1; }));
    EXPECT_TRUE(b->Value());
}

TEST_F(ButtonTest, EnterAndLeaveOnceEachWithMovesInside) {
    auto b = Make({.x = 20, .y = 20, .width = 60, .height = 40});
    Recorder rec;
    rec.Attach(*b);
    const POINT c = Center(*b);
    MoveTo(c);
    MoveTo({c.x + 5, c.y + 3});
    MoveTo({c.x - 5, c.y - 3});
    EXPECT_EQ(b->CurrentLook(), Look::Hot);
    MoveTo(Outside(*b));
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Leave") == 1; }));
    Settle();
    EXPECT_EQ(rec.Count("Enter"), 1);
    EXPECT_EQ(rec.Count("Leave"), 1);
    EXPECT_GE(rec.Count("Move"), 3);
    EXPECT_EQ(rec.log.front(), "Enter");
    EXPECT_EQ(rec.log.back(), "Leave");
    EXPECT_EQ(b->CurrentLook(), Look::Normal);

    // Straight onto a neighbouring button: this one leaves, the other enters.
    auto other = Make({.x = 80, .y = 20, .width = 60, .height = 40});
    Recorder rec2;
    rec2.Attach(*other);
    MoveTo(c);
    MoveTo(Center(*other));
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Leave") == 2 && rec2.Count("Enter") == 1; }));
    EXPECT_EQ(b->CurrentLook(), Look::Normal);
    EXPECT_EQ(other->CurrentLook(), Look::Hot);
}

TEST_F(ButtonTest, SpaceKeyPressesAndClicks) {
    auto b = Make({.x = 20, .y = 20, .width = 60, .height = 30, .caption = L"Los", .checkBox = true});
    Recorder rec;
    rec.Attach(*b);
    Focus(*b);
    Key(VK_SPACE, false);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("KeyDown32") == 1; }));
    EXPECT_EQ(b->CurrentLook(), Look::Pressed);
    EXPECT_EQ(rec.Count("Click"), 0);
    Key(VK_SPACE, true);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Click") == 1; }));
    EXPECT_TRUE(b->Value());
    EXPECT_EQ(rec.Count("KeyUp32"), 1);
    EXPECT_EQ(rec.Count("KeyPress32"), 1);
    EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(ButtonTest, AccessKeyClicksItsButton) {
    auto save = Make({.x = 20, .y = 20, .width = 90, .height = 30, .caption = L"&Speichern"});
    auto amp = Make({.x = 120, .y = 20, .width = 90, .height = 30, .caption = L"A && &B", .checkBox = true});
    auto literal = Make({.x = 220, .y = 20, .width = 90, .height = 30, .caption = L"X&&Y"});
    int saves = 0, amps = 0, literals = 0;
    save->Click = [&] { ++saves; };
    amp->Click = [&] { ++amps; };
    literal->Click = [&] { ++literals; };
    Focus(*literal);

    AltTap('S');
    EXPECT_TRUE(PumpFor([&] { return saves == 1; }));
    AltTap('B');
    EXPECT_TRUE(PumpFor([&] { return amps == 1; }));
    EXPECT_TRUE(amp->Value());  // an access key toggles like a click
    AltTap('Y');                // "&&Y" is a literal ampersand, not a key
    Settle();
    EXPECT_EQ(literals, 0);

    // The key alone works while a button has the focus.
    Tap('S');
    EXPECT_TRUE(PumpFor([&] { return saves == 2; }));
    EXPECT_EQ(amps, 1);

    // A hidden button is not reachable by its key.
    save->SetVisible(false);
    AltTap('S');
    Settle();
    EXPECT_EQ(saves, 2);
}

TEST_F(ButtonTest, EnterAndEscapeClickDefaultAndCancelButtons) {
    auto ok = Make({.x = 20, .y = 20, .width = 70, .height = 30, .caption = L"OK"});
    auto cancel = Make({.x = 100, .y = 20, .width = 70, .height = 30, .caption = L"Abbrechen"});
    auto other = Make({.x = 180, .y = 20, .width = 70, .height = 30, .caption = L"Andere"});
    ok->SetDefault(true);
    cancel->SetCancel(true);
    int oks = 0, cancels = 0, others = 0;
    ok->Click = [&] { ++oks; };
    cancel->Click = [&] { ++cancels; };
    other->Click = [&] { ++others; };
    Focus(*other);

    Tap(VK_RETURN);
    EXPECT_TRUE(PumpFor([&] { return oks == 1; }));
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFor([&] { return cancels == 1; }));
    EXPECT_EQ(others, 0);

    // From the window itself (no control focused) as well.
    ::SetFocus(host.hwnd());
    Tap(VK_RETURN);
    EXPECT_TRUE(PumpFor([&] { return oks == 2; }));

    // In check-box mode both keys are ignored.
    ok->SetCheckBoxMode(true);
    cancel->SetCheckBoxMode(true);
    Focus(*other);
    Tap(VK_RETURN);
    Tap(VK_ESCAPE);
    Settle();
    EXPECT_EQ(oks, 2);
    EXPECT_EQ(cancels, 1);
    EXPECT_FALSE(ok->Value());
    EXPECT_FALSE(cancel->Value());
}

TEST_F(ButtonTest, ArrowKeysMoveTheFocusLikeTab) {
    auto a = Make({.x = 20, .y = 20, .width = 40, .height = 30, .caption = L"A"});
    auto b = Make({.x = 70, .y = 20, .width = 40, .height = 30, .caption = L"B"});
    auto c = Make({.x = 120, .y = 20, .width = 40, .height = 30, .caption = L"C"});
    Focus(*a);
    const Pixels unfocused = Snapshot(b->hwnd());
    struct Step {
        WORD key;
        HWND expected;
    } steps[] = {{VK_RIGHT, b->hwnd()}, {VK_DOWN, c->hwnd()}, {VK_LEFT, b->hwnd()}, {VK_UP, a->hwnd()},
                 {VK_TAB, b->hwnd()}};
    for (const Step& s : steps) {
        Tap(s.key);
        EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == s.expected; })) << "key " << s.key;
    }
    // Reached by the keyboard, the focused button shows a focus rectangle ...
    EXPECT_FALSE(Snapshot(b->hwnd()) == unfocused);
    // ... which a mouse press hides again.
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_LEFTDOWN);
    Press(MOUSEEVENTF_LEFTUP);
    MoveTo({4, 4});
    PumpFor([&] { return b->CurrentLook() == Look::Normal; });
    EXPECT_TRUE(Snapshot(b->hwnd()) == unfocused);
    ASSERT_TRUE(PumpFor([&] { return ::GetFocus() == b->hwnd(); }));
    // Shift+Tab goes back (the mouse press kept the focus on b).
    Key(VK_SHIFT, false);
    Tap(VK_TAB);
    Key(VK_SHIFT, true);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == a->hwnd(); }));
}

TEST_F(ButtonTest, DisabledButtonReactsToNothing) {
    auto b = Make({.x = 20, .y = 20, .width = 70, .height = 30, .caption = L"&Nein", .checkBox = false});
    b->SetDefault(true);
    Recorder rec;
    rec.Attach(*b);
    b->SetEnabled(false);
    EXPECT_FALSE(b->Enabled());
    EXPECT_EQ(b->CurrentLook(), Look::Disabled);

    ClickAt(Center(*b));
    MoveTo(Outside(*b));
    ::SetFocus(host.hwnd());
    Tap(VK_RETURN);
    AltTap('N');
    Settle();
    EXPECT_TRUE(rec.log.empty()) << rec.log.front();

    // Enabled again it works at once.
    b->SetEnabled(true);
    ClickAt(Center(*b));
    EXPECT_TRUE(PumpFor([&] { return rec.Count("Click") == 1; }));
}

TEST_F(ButtonTest, DisablingDuringAPressDropsIt) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .checkBox = true});
    int clicks = 0;
    b->Click = [&] { ++clicks; };
    MoveTo(Center(*b));
    Press(MOUSEEVENTF_LEFTDOWN);
    ASSERT_EQ(b->CurrentLook(), Look::Pressed);
    b->SetEnabled(false);
    Press(MOUSEEVENTF_LEFTUP);
    Settle();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_FALSE(b->Value());
}

TEST_F(ButtonTest, ClickHandlerMayDestroyTheButton) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .caption = L"X"});
    bool clicked = false;
    b->Click = [&] {
        clicked = true;
        b.reset();  // like the title bar's close button unloading its window
    };
    ClickAt(Center(*b));  // b is gone afterwards
    ASSERT_TRUE(PumpFor([&] { return clicked; }));
    EXPECT_EQ(b, nullptr);
    Settle();
}

TEST_F(ButtonTest, PointerShapeOverTheButton) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40});
    HCURSOR custom = ::LoadCursorW(nullptr, IDC_SIZEALL);
    b->SetMouseIcon(custom);
    struct Case {
        bool hand;
        velkaro::MousePointer pointer;
        HCURSOR expected;
    } cases[] = {
        {true, velkaro::MousePointer::Default, ::LoadCursorW(nullptr, IDC_HAND)},
        {false, velkaro::MousePointer::Default, ::LoadCursorW(nullptr, IDC_ARROW)},
        {false, velkaro::MousePointer::Cross, ::LoadCursorW(nullptr, IDC_CROSS)},
        {false, velkaro::MousePointer::Custom, custom},
        {true, velkaro::MousePointer::Custom, ::LoadCursorW(nullptr, IDC_HAND)},  // the hand wins
    };
    const POINT c = Center(*b);
    int dx = 1;
    for (const Case& k : cases) {
        b->SetHandPointer(k.hand);
        b->SetMousePointer(k.pointer);
        MoveTo({c.x + (dx = -dx), c.y});  // the pointer shape is chosen on movement
        EXPECT_EQ(::GetCursor(), k.expected) << "hand " << k.hand << " pointer " << static_cast<int>(k.pointer);
    }
}

TEST_F(ButtonTest, DoubleClickOnToggleCountsBothPresses) {
    auto b = Make({.x = 20, .y = 20, .width = 40, .height = 40, .checkBox = true});
    Recorder rec;
    rec.Attach(*b);
    MoveTo(Center(*b));
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    SendMouse(MOUSEEVENTF_LEFTUP);
    ASSERT_TRUE(PumpFor([&] { return rec.Count("Click") == 2; }));
    Settle();
    EXPECT_EQ(rec.Count("DblClick"), 1);
    EXPECT_FALSE(b->Value());
}

}  // namespace
