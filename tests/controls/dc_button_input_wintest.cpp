// The image button driven by real mouse and keyboard input on a visible window.
#include "button_fixture.h"

#include <commctrl.h>

#include "accessibility_support.h"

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

std::wstring ToolText(HWND tip, HWND button) {
    wchar_t text[256] = L"";
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;
    ti.hwnd = button;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = text;
    ::SendMessageW(tip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&ti));
    return text;
}

// The tooltip window comes with the pointer, not with the button (a window of many buttons
// opens without a tooltip window for each), and then follows the button's text.
TEST_F(ButtonTest, ToolTipComesWithThePointerAndFollowsItsText) {
    auto b = Make({.x = 20, .y = 20, .width = 32, .height = 32, .toolTip = L"Aktives Fenster aufnehmen"});
    EXPECT_EQ(FindToolTip(host.hwnd()), nullptr);
    MoveTo(Center(*b));
    HWND tip = nullptr;
    ASSERT_TRUE(PumpFor([&] { return (tip = FindToolTip(host.hwnd())) != nullptr; }));
    EXPECT_EQ(::SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_EQ(ToolText(tip, b->hwnd()), L"Aktives Fenster aufnehmen");
    // The first movement, which made the tooltip, already counts for its showing.
    EXPECT_TRUE(PumpFor([&] { return ::IsWindowVisible(tip) != FALSE; }));

    b->SetToolTipText(L"Vorschau anzeigen");
    EXPECT_EQ(FindToolTip(host.hwnd()), tip);
    EXPECT_EQ(ToolText(tip, b->hwnd()), L"Vorschau anzeigen");
    EXPECT_EQ(b->ToolTipText(), L"Vorschau anzeigen");

    b->SetToolTipText(L"");
    EXPECT_FALSE(::IsWindow(tip));
    MoveTo(Outside(*b));
    MoveTo(Center(*b));
    EXPECT_EQ(FindToolTip(host.hwnd()), nullptr);  // no text, no tooltip

    b->SetToolTipText(L"Schließen");
    MoveTo(Outside(*b));
    MoveTo(Center(*b));
    ASSERT_TRUE(PumpFor([&] { return (tip = FindToolTip(host.hwnd())) != nullptr; }));
    EXPECT_EQ(ToolText(tip, b->hwnd()), L"Schließen");
    b.reset();
    EXPECT_FALSE(::IsWindow(tip));  // owned by the button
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
    auto toggle = Make({.x = 180, .y = 20, .width = 70, .height = 30, .caption = L"Andere", .checkBox = true});
    ok->SetDefault(true);
    cancel->SetCancel(true);
    int oks = 0, cancels = 0, toggles = 0;
    ok->Click = [&] { ++oks; };
    cancel->Click = [&] { ++cancels; };
    toggle->Click = [&] { ++toggles; };
    // From a control that is no push button (a toggle leaves Enter to the default button).
    Focus(*toggle);
    Tap(VK_RETURN);
    EXPECT_TRUE(PumpFor([&] { return oks == 1; }));
    Tap(VK_ESCAPE);
    EXPECT_TRUE(PumpFor([&] { return cancels == 1; }));
    EXPECT_EQ(toggles, 0);
    EXPECT_FALSE(toggle->Value());

    // From the window itself (no control focused) as well.
    ::SetFocus(host.hwnd());
    Tap(VK_RETURN);
    EXPECT_TRUE(PumpFor([&] { return oks == 2; }));

    // In check-box mode both keys are ignored.
    ok->SetCheckBoxMode(true);
    cancel->SetCheckBoxMode(true);
    Focus(*toggle);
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

// In a group the arrow keys stay within it; a button that behaves as an option button is
// chosen when they reach it, as the system's automatic option buttons are.
TEST_F(ButtonTest, ArrowKeysStayInTheirGroupAndChooseOptionButtons) {
    auto a = Make({.x = 20, .y = 20, .width = 40, .height = 30, .caption = L"A", .checkBox = true});
    auto b = Make({.x = 70, .y = 20, .width = 40, .height = 30, .caption = L"B", .checkBox = true});
    auto c = Make({.x = 120, .y = 20, .width = 40, .height = 30, .caption = L"C", .checkBox = true});
    auto next = Make({.x = 20, .y = 70, .width = 60, .height = 30, .caption = L"Weiter"});
    a->SetGroupStart();
    next->SetGroupStart();
    std::vector<dcButton*> group{a.get(), b.get(), c.get()};
    for (dcButton* x : group) {
        x->SetRadioBehaviour(true);
        x->Click = [x, &group] {
            for (dcButton* y : group) y->SetValue(y == x);
        };
    }
    a->SetValue(true);
    Focus(*a);
    Tap(VK_RIGHT);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == b->hwnd() && b->Value() && !a->Value(); }));
    Tap(VK_RIGHT);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == c->hwnd() && c->Value(); }));
    Tap(VK_RIGHT);  // wraps round within the group, never to "Weiter"
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == a->hwnd() && a->Value(); }));
    Tap(VK_LEFT);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == c->hwnd() && c->Value() && !a->Value(); }));
    Tap(VK_TAB);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == next->hwnd(); }));
}

// Enter presses the focused push button, not the default one; a title-like button out of the
// Tab order is skipped.
TEST_F(ButtonTest, EnterPressesTheFocusedPushButtonAndTabSkipsButtonsOutOfTheOrder) {
    auto ok = Make({.x = 20, .y = 20, .width = 70, .height = 30, .caption = L"OK"});
    auto skipped = Make({.x = 100, .y = 20, .width = 30, .height = 30, .caption = L"X"});
    auto other = Make({.x = 140, .y = 20, .width = 70, .height = 30, .caption = L"Andere"});
    ok->SetDefault(true);
    skipped->SetTabStop(false);
    int oks = 0, others = 0;
    ok->Click = [&] { ++oks; };
    other->Click = [&] { ++others; };
    Focus(*ok);
    Tap(VK_TAB);
    EXPECT_TRUE(PumpFor([&] { return ::GetFocus() == other->hwnd(); }));
    Tap(VK_RETURN);
    EXPECT_TRUE(PumpFor([&] { return others == 1; }));
    EXPECT_EQ(oks, 0);
}

// What a screen reader hears of a button: the caption without its "&" (or else the tooltip), the
// role it behaves as, and its state, kept up to date; its default action clicks it.
TEST_F(ButtonTest, ScreenReadersHearNameRoleAndState) {
    auto push = Make({.x = 20, .y = 20, .width = 90, .height = 30, .caption = L"&Speichern"});
    auto toggle = Make({.x = 120, .y = 20, .width = 32, .height = 32, .checkBox = true, .toolTip = L"Vorschau anzeigen"});
    auto option = Make({.x = 160, .y = 20, .width = 32, .height = 32, .checkBox = true, .toolTip = L"Rechteck"});
    auto off = Make({.x = 200, .y = 20, .width = 70, .height = 30, .caption = L"Nein", .enabled = false});
    option->SetRadioBehaviour(true);
    push->SetDefault(true);
    int saves = 0;
    push->Click = [&] { ++saves; };

    const struct {
        dcButton* button;
        const wchar_t* name;
        long role;
        long state;  // the bits that must be set
        long absent;  // the bits that must not
    } cases[] = {
        {push.get(), L"Speichern", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_DEFAULT, STATE_SYSTEM_CHECKED},
        {toggle.get(), L"Vorschau anzeigen", ROLE_SYSTEM_CHECKBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_CHECKED},
        {option.get(), L"Rechteck", ROLE_SYSTEM_RADIOBUTTON, STATE_SYSTEM_FOCUSABLE, STATE_SYSTEM_CHECKED},
        {off.get(), L"Nein", ROLE_SYSTEM_PUSHBUTTON, STATE_SYSTEM_UNAVAILABLE, STATE_SYSTEM_FOCUSABLE},
    };
    const std::vector<uitest::AccessibleControl> controls = uitest::AccessibleControls(host.hwnd());
    EXPECT_EQ(controls.size(), std::size(cases));
    for (const auto& c : cases) {
        const uitest::AccessibleControl* seen = uitest::Find(controls, c.button->hwnd());
        ASSERT_NE(seen, nullptr) << "not walked: " << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(seen->name, c.name);
        EXPECT_EQ(seen->role, c.role) << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(seen->state & c.state, c.state) << testing::PrintToString(std::wstring(c.name));
        EXPECT_EQ(seen->state & c.absent, 0) << testing::PrintToString(std::wstring(c.name));
    }

    // Checked, and focused, as the button is now.
    option->SetValue(true);
    Focus(*toggle);
    uitest::AccessibleControl now;
    ASSERT_TRUE(uitest::detail::ReadClient(option->hwnd(), now));
    EXPECT_TRUE(now.state & STATE_SYSTEM_CHECKED);
    ASSERT_TRUE(uitest::detail::ReadClient(toggle->hwnd(), now));
    EXPECT_TRUE(now.state & STATE_SYSTEM_FOCUSED);

    // The access key and the default action.
    uitest::detail::EnterApartment();
    IAccessible* acc = nullptr;
    ASSERT_TRUE(SUCCEEDED(::AccessibleObjectFromWindow(push->hwnd(), OBJID_CLIENT, uitest::detail::kIidAccessible,
                                                       reinterpret_cast<void**>(&acc))));
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR keys = nullptr;
    EXPECT_EQ(acc->get_accKeyboardShortcut(self, &keys), S_OK);
    EXPECT_EQ(std::wstring(keys ? keys : L""), L"Alt+S");
    ::SysFreeString(keys);
    EXPECT_EQ(acc->accDoDefaultAction(self), S_OK);
    EXPECT_EQ(saves, 1);
    // Held on after the button is gone, the object fails instead of touching it.
    push.reset();
    BSTR name = nullptr;
    EXPECT_TRUE(FAILED(acc->get_accName(self, &name)));
    EXPECT_EQ(name, nullptr);
    acc->Release();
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
