// The keyboard watcher with real key presses seen through GetAsyncKeyState, and together
// with the main window's real mode selection and capture guard.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/frm_velkaro.h"
#include "app/mod_main.h"
#include "shell/keyboard.h"
#include "win/key_hook.h"
#include "win/window.h"
#include "shell_fixture.h"

namespace {

using velkaro::App;
using velkaro::KeyboardWatcher;

// A focused window that records the keys it receives.
class KeyTarget : public win::Window {
public:
    KeyTarget() {
        RegisterClass({.name = L"VelkaroShellTestKeys"});
        Create(L"VelkaroShellTestKeys", {.title = L"keys", .style = WS_OVERLAPPEDWINDOW | WS_VISIBLE, .x = 50,
                                         .y = 50, .width = 300, .height = 200});
        ::SetForegroundWindow(hwnd_);
        ::SetFocus(hwnd_);
        shelltest::PumpFor(100);
    }
    std::vector<int> keysDown;

protected:
    bool OnKeyDown(int vk, int) override {
        keysDown.push_back(vk);
        return true;
    }
};

class KeyboardWatcherTest : public shelltest::ShellTest {
protected:
    std::vector<int> modes;
    int captures = 0;
    velkaro::KeyboardActions Recording() {
        return {.setCaptureMode = [this](int mode) { modes.push_back(mode); }, .triggerCapture = [this] { ++captures; }};
    }
    static void UsePerModeDefaults() {
        App().HotkeyPerMode = true;
        const wchar_t* keys[] = {L"1", L"2", L"3", L"4", L"5"};
        for (int i = 0; i < 5; ++i) App().HotkeyTable[i] = {.display = keys[i], .ctrl = L"", .alt = L"", .key = keys[i]};
    }
};

TEST_F(KeyboardWatcherTest, SingleHotkeyWithRealKeyPresses) {
    KeyTarget target;
    App().HotkeySingle = true;
    App().HotkeyCtrl = true;
    App().HotkeyKey = L"F12";
    KeyboardWatcher watcher(Recording());  // the real GetAsyncKeyState

    {
        shelltest::HeldKeys keys{VK_CONTROL, VK_F12};
        watcher.Tick();
        EXPECT_EQ(captures, 1) << "Ctrl + F12";
    }
    {
        shelltest::HeldKeys keys{VK_CONTROL, VK_MENU, VK_F12};
        watcher.Tick();
        EXPECT_EQ(captures, 1) << "Ctrl + Alt + F12 must not capture";
    }
    {
        shelltest::HeldKeys keys{VK_F12};
        watcher.Tick();
        EXPECT_EQ(captures, 1) << "F12 alone must not capture";
    }
    watcher.Tick();
    EXPECT_EQ(captures, 1) << "nothing held";
    EXPECT_TRUE(modes.empty());

    // The key presses were not swallowed: the focused window saw every F12.
    shelltest::PumpFor(100);
    EXPECT_EQ(std::count(target.keysDown.begin(), target.keysDown.end(), VK_F12), 3);
}

// A press reported by the hook counts as down at once, though the key state may not show it
// yet; its modifiers are those the hook saw held at the press, whatever the key state says when
// the poll runs (it may lag behind, or the user may have let go meanwhile).
TEST_F(KeyboardWatcherTest, APressFromTheHookCountsWithTheModifiersOfItsOwnMoment) {
    SHORT down[256] = {};
    int lastRegions = 0;
    velkaro::KeyboardActions actions = Recording();
    actions.triggerLastRegion = [&] { ++lastRegions; };
    KeyboardWatcher watcher(actions, [&](int vk) { return down[vk & 0xFF]; });
    App().HotkeyPrintScreen = true;
    watcher.KeyPressed({.key = VK_F5});
    EXPECT_EQ(captures, 0) << "a key that is not active";
    watcher.KeyPressed({.key = VK_SNAPSHOT});
    EXPECT_EQ(captures, 1) << "Print Screen, not yet down in the key state";
    watcher.Tick();
    EXPECT_EQ(captures, 1) << "the press counts for its own poll only";
    watcher.KeyPressed({.key = VK_SNAPSHOT, .shift = true});
    EXPECT_EQ(lastRegions, 1) << "Shift held at the press, not yet in the key state";
    EXPECT_EQ(captures, 1);
    down[VK_SHIFT] = SHORT(0x8000);
    watcher.KeyPressed({.key = VK_SNAPSHOT});
    EXPECT_EQ(captures, 2) << "Shift pressed only after Print Screen";
    EXPECT_EQ(lastRegions, 1);
    down[VK_SHIFT] = 0;

    App().HotkeyPrintScreen = false;
    App().HotkeySingle = true;
    App().HotkeyCtrl = true;
    App().HotkeyKey = L"F12";
    watcher.KeyPressed({.key = VK_F12});
    EXPECT_EQ(captures, 2) << "F12 without the Ctrl it needs";
    watcher.KeyPressed({.key = VK_F12, .ctrl = true});
    EXPECT_EQ(captures, 3) << "Ctrl + F12";
    EXPECT_TRUE(modes.empty());
}

// The hook posts every real key press to its window, from its own thread, and lets the key go on
// to the focused window; once stopped it posts nothing.
TEST_F(KeyboardWatcherTest, TheKeyHookPostsEveryPressAndSwallowsNone) {
    KeyTarget target;
    constexpr UINT kPressed = WM_APP + 20;
    std::vector<int> posted;
    class Receiver : public win::Window {
    public:
        explicit Receiver(std::vector<int>& posted) : posted_(posted) {
            RegisterClass({.name = L"VelkaroShellTestKeyHook"});
            Create(L"VelkaroShellTestKeyHook", {.title = L"hook"});
        }

    protected:
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
            if (msg != kPressed) return Window::OnMessage(msg, wp, lp);
            posted_.push_back(static_cast<int>(wp));
            return 0;
        }

    private:
        std::vector<int>& posted_;
    } receiver(posted);
    win::KeyPressHook hook;
    ASSERT_TRUE(hook.Start(receiver.hwnd(), kPressed));
    {
        shelltest::HeldKeys keys{VK_F12};
        shelltest::PumpFor(1000, [&] { return hook.IsDown(VK_F12); });
        EXPECT_TRUE(hook.IsDown(VK_F12));
    }
    shelltest::PumpFor(1000, [&] { return !hook.IsDown(VK_F12); });
    EXPECT_FALSE(hook.IsDown(VK_F12)) << "a press read after the release is over";
    { shelltest::HeldKeys keys{VK_F11}; }
    // A key held long enough repeats: every repeated press is posted too.
    shelltest::SendKey(VK_F10, true);
    shelltest::SendKey(VK_F10, true);
    shelltest::SendKey(VK_F10, true);
    shelltest::SendKey(VK_F10, false);
    shelltest::PumpFor(1000, [&] { return posted.size() >= 5; });
    EXPECT_EQ(posted, (std::vector<int>{VK_F12, VK_F11, VK_F10, VK_F10, VK_F10}));
    shelltest::PumpFor(1000, [&] { return std::count(target.keysDown.begin(), target.keysDown.end(), VK_F10) >= 3; });
    hook.Stop();
    EXPECT_FALSE(hook.Running());
    { shelltest::HeldKeys keys{VK_F12}; }
    shelltest::PumpFor(200);
    EXPECT_EQ(posted.size(), 5u) << "nothing after Stop";
    EXPECT_EQ(std::count(target.keysDown.begin(), target.keysDown.end(), VK_F12), 2);
    EXPECT_EQ(std::count(target.keysDown.begin(), target.keysDown.end(), VK_F11), 1);
    EXPECT_EQ(std::count(target.keysDown.begin(), target.keysDown.end(), VK_F10), 3);
}

// The main window with its key hook: a press it reads from the hook after the key went up again
// (it was busy meanwhile) starts nothing; a press of a key still held captures at once, before the
// watcher's next poll.
TEST_F(KeyboardWatcherTest, AStalePressStartsNoCaptureAndAHeldKeyStillCaptures) {
    App().HotkeyPrintScreen = true;
    velkaro::FrmVelkaro form;
    ASSERT_TRUE(form.Create());
    int started = 0;
    form.CaptureAndDeliver = [&] { ++started; };
    // The main window's real actions and GetAsyncKeyState.
    KeyboardWatcher watcher(velkaro::KeyboardActionsFor(velkaro::MainWindowActions()));
    form.hooks.keyPressed = [&](const win::KeyPress& press) { watcher.KeyPressed(press); };
    // The load's last step, without the keyboard timer: only the hook's presses reach the watcher.
    ASSERT_TRUE(form.keyPresses.Start(form.hwnd(), velkaro::FrmVelkaro::kMsgKeyPressed));
    const HWND main = form.hwnd();

    // Print Screen went down and up while the window was busy: its press is read only now.
    ASSERT_GE(::GetAsyncKeyState(VK_SNAPSHOT), 0) << "Print Screen is held already";
    bool handled = false;
    ::PostMessageW(main, velkaro::FrmVelkaro::kMsgKeyPressed, VK_SNAPSHOT, 0);
    shelltest::PumpFor(1000, [&] { return (handled = HIWORD(::GetQueueStatus(QS_POSTMESSAGE)) == 0); });
    ASSERT_TRUE(handled) << "the posted press was not read";
    EXPECT_EQ(started, 0) << "a stale press started a capture";

    {
        shelltest::HeldKeys keys{VK_SNAPSHOT};
        shelltest::PumpFor(1000, [&] { return started > 0; });
        EXPECT_EQ(started, 1) << "the held key's own press did not capture";
        ::PostMessageW(main, velkaro::FrmVelkaro::kMsgKeyPressed, VK_SNAPSHOT, 0);
        shelltest::PumpFor(1000, [&] { return started > 1; });
        EXPECT_EQ(started, 2) << "a press read while its key is held was dropped";
    }
}

// The hook numbers each new press with the modifiers held at that moment; a key sent down again
// while down (an auto-repeat) is no new press, and every release is counted. A press tells
// whether it is the trigger pressed again, by the modifiers of its own moment.
TEST_F(KeyboardWatcherTest, TheKeyHookLogsNewPressesWithTheirModifiers) {
    KeyTarget target;
    class Receiver : public win::Window {
    public:
        Receiver() {
            RegisterClass({.name = L"VelkaroShellTestKeyLog"});
            Create(L"VelkaroShellTestKeyLog", {.title = L"log"});
        }
    } receiver;
    win::KeyPressHook hook;
    ASSERT_TRUE(hook.Start(receiver.hwnd(), WM_APP + 20));
    EXPECT_EQ(hook.LatestPress(), 0u);

    shelltest::SendKey(VK_F12, true);
    shelltest::SendKey(VK_F12, true);  // repeat
    shelltest::SendKey(VK_F12, false);
    shelltest::SendKey(VK_CONTROL, true);
    shelltest::SendKey(VK_F12, true);
    shelltest::SendKey(VK_F12, false);
    shelltest::SendKey(VK_CONTROL, false);
    shelltest::PumpFor(2000, [&] { return hook.LatestPress() >= 3 && !hook.IsDown(VK_LCONTROL) && !hook.IsDown(VK_CONTROL); });

    const std::vector<win::KeyPress> presses = hook.PressesAfter(0);
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].key, VK_F12);
    EXPECT_FALSE(presses[0].ctrl);
    EXPECT_TRUE(presses[1].key == VK_CONTROL || presses[1].key == VK_LCONTROL) << presses[1].key;
    EXPECT_EQ(presses[2].key, VK_F12);
    EXPECT_TRUE(presses[2].ctrl);
    EXPECT_FALSE(presses[2].alt || presses[2].shift);
    for (size_t i = 0; i < presses.size(); ++i) EXPECT_EQ(presses[i].number, i + 1);
    EXPECT_EQ(hook.PressesAfter(2).size(), 1u);
    EXPECT_TRUE(hook.PressesAfter(3).empty());
    EXPECT_EQ(hook.Releases(VK_F12), 2u);

    App().HotkeySingle = true;
    App().HotkeyCtrl = true;
    App().HotkeyKey = L"F12";
    EXPECT_FALSE(velkaro::IsTriggerPress(presses[0])) << "F12 without Ctrl";
    EXPECT_FALSE(velkaro::IsTriggerPress(presses[1])) << "Ctrl alone";
    EXPECT_TRUE(velkaro::IsTriggerPress(presses[2])) << "Ctrl + F12";
    EXPECT_TRUE(velkaro::IsTriggerKey(VK_F12));
    EXPECT_FALSE(velkaro::IsTriggerKey(VK_CONTROL));
    App() = velkaro::AppState{};
    App().HotkeyPrintScreen = true;
    EXPECT_TRUE(velkaro::IsTriggerPress({.key = VK_SNAPSHOT}));
    EXPECT_FALSE(velkaro::IsTriggerPress({.key = VK_SNAPSHOT, .shift = true})) << "the last region again";
}

TEST_F(KeyboardWatcherTest, SettingsAreReadFromTheStateAtEveryTick) {
    // Row flags: only "1" requires the modifier; any other text forbids it.
    UsePerModeDefaults();
    App().HotkeyTable[0] = {.ctrl = L"True", .alt = L"", .key = L"F1"};
    App().HotkeyTable[2] = {.ctrl = L"1", .alt = L"1", .key = L"F3"};
    SHORT down[256] = {};
    KeyboardWatcher watcher(Recording(), [&](int vk) { return down[vk & 0xFF]; });
    auto press = [&](std::initializer_list<int> keys) {
        std::fill(std::begin(down), std::end(down), SHORT(0));
        for (int vk : keys) down[vk] = SHORT(0x8000);
        watcher.Tick();
    };
    press({VK_CONTROL, VK_F1});
    press({VK_F1});
    press({VK_CONTROL, VK_MENU, VK_F3});
    press({VK_CONTROL, VK_F3});
    EXPECT_EQ(modes, (std::vector<int>{1, 2}));
    EXPECT_EQ(captures, 2);

    // Switching the activation in the state applies at the next tick; only the sign bit counts.
    App().HotkeyPerMode = false;
    App().HotkeyPrintScreen = true;
    down[VK_SNAPSHOT] = 1;  // "pressed since the last call" alone is not down
    watcher.Tick();
    EXPECT_EQ(captures, 2);
    down[VK_SNAPSHOT] = SHORT(0x8001);
    watcher.Tick();
    EXPECT_EQ(captures, 3);
}

TEST_F(KeyboardWatcherTest, PerModeKeySelectsBildschirmStoresItAndCaptures) {
    UsePerModeDefaults();
    velkaro::FrmVelkaro form;
    ASSERT_TRUE(form.Create());
    int captured = 0;
    std::wstring modeDuringCapture;
    form.CaptureAndDeliver = [&] {
        ++captured;
        modeDuringCapture = App().CaptureMode;
    };
    // The main window's real actions and GetAsyncKeyState.
    KeyboardWatcher watcher(velkaro::KeyboardActionsFor(velkaro::MainWindowActions()));
    {
        shelltest::HeldKeys keys{'3'};
        watcher.Tick();
    }
    EXPECT_EQ(captured, 1);
    EXPECT_EQ(modeDuringCapture, L"Bildschirm");
    EXPECT_EQ(Stored(L"CapMode", L"Mode"), L"2");
    EXPECT_TRUE(form.bBildschirm.Value());
    EXPECT_FALSE(form.bFenster.Value());
    EXPECT_FALSE(form.CaptureBusy());
}

TEST_F(KeyboardWatcherTest, HeldHotkeyStartsNoSecondCaptureUntilTheFirstEnds) {
    App().HotkeySingle = true;
    App().HotkeyCtrl = true;
    App().HotkeyKey = L"F12";
    velkaro::FrmVelkaro form;
    ASSERT_TRUE(form.Create());
    KeyboardWatcher watcher(velkaro::KeyboardActionsFor(velkaro::MainWindowActions()));

    int started = 0, running = 0, mostAtOnce = 0, ticksWhileBusy = 0;
    form.CaptureAndDeliver = [&] {
        ++started;
        mostAtOnce = std::max(mostAtOnce, ++running);
        shelltest::PumpFor(250);  // the capture waits, dispatching messages (and timer ticks)
        --running;
    };
    form.hooks.keyboardTick = [&] {
        if (form.CaptureBusy()) ++ticksWhileBusy;
        watcher.Tick();
    };
    form.TKeyboard.Start(20);
    {
        shelltest::HeldKeys keys{VK_CONTROL, VK_F12};
        shelltest::PumpFor(700);
    }
    shelltest::PumpFor(400, [&] { return running == 0; });
    form.TKeyboard.Stop();

    EXPECT_EQ(mostAtOnce, 1) << "a capture started inside another";
    EXPECT_GT(ticksWhileBusy, 3) << "the watcher kept ticking during the capture";
    // Held for 700 ms with 250 ms captures: one after the other, each right after the last.
    EXPECT_GE(started, 2);
    EXPECT_LE(started, 4);
}

}  // namespace
