// The notification-area icon (`ModTrayIcon`): the record handed to the shell, the hidden
// window that receives the icon's mouse messages (`PicTray`), the system balloon shown
// after a capture, and the hover rule that leads to the info balloon.
#pragma once

#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <string>

#include "shell/program_actions.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

inline constexpr UINT kTrayIconId = 2;
inline constexpr UINT kTrayCallbackMessage = WM_MOUSEMOVE;  // the mouse message arrives in lParam
inline constexpr UINT kTrayFlagsAdded = NIF_MESSAGE | NIF_ICON | NIF_TIP;        // 7
inline constexpr UINT kTrayFlagsBalloon = kTrayFlagsAdded | NIF_INFO;            // 23
inline constexpr UINT kTrayHoverDelayMs = 2500;

// What the icon's messages lead to outside this module.
struct TrayHooks {
    std::function<void()> showMainWindow{};    // click and double-click
    std::function<void()> showMenu{};          // right button up: the icon's menu at the pointer
    std::function<void()> showHoverBalloon{};  // the pointer rested on the icon (info balloon)
};
// The icon's hooks: the main window's actions and the menus.
TrayHooks TrayHooksFor(const ProgramActions& actions);

// `PicTray` and `TrayIconData` together. The main window owns one and keeps it from its
// load to its unload; `balloonTimer` is the main window's `tBalloon`.
class TrayIcon : public win::Window {
public:
    TrayIcon(win::Timer& balloonTimer, TrayHooks hooks);
    ~TrayIcon() override;

    // Fills the record (flags 7) and adds the icon. The shell's answer is returned but the
    // program runs on without an icon when there is no task bar.
    bool Add(HICON icon);
    // Removes the icon with the same record and destroys the host window.
    void Remove();
    bool Added() const { return added_; }

    // The system balloon at the icon (flags 23, information icon when `infoFlags` is 1).
    // An empty message shows nothing.
    bool ShowBalloon(const std::wstring& title, const std::wstring& message, DWORD infoFlags, UINT timeoutMs);
    // Asks the shell to take down the balloon this icon showed, if it may still be up; true
    // when it asked.
    bool HideBalloon();
    bool BalloonMayShow() const { return balloonShown_; }
    // The icon's hover text; empty takes it away again (the icon has none of its own).
    bool SetTip(const std::wstring& tip);

    const NOTIFYICONDATAW& Data() const { return data_; }

    // `PicTray_MouseMove`: one mouse message that happened over the icon.
    void PicTray_MouseMove(UINT mouseMessage);
    // `tMousePos_Timer` (20 ms): the hover delay ends when the pointer leaves the window it
    // was over when the icon was first hovered.
    void tMousePos_Timer();
    // `tBalloon_Timer`: one shot, shows the info balloon.
    void tBalloon_Timer();

    TrayHooks hooks;

protected:
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Destroyed from outside (the main window unloads every other window): the icon goes
    // too, instead of lingering in the notification area until the pointer passes it.
    void OnDestroy() override;

private:
    win::Timer& balloonTimer_;
    NOTIFYICONDATAW data_{};
    bool added_ = false;
    bool balloonShown_ = false;  // a balloon was shown and not yet taken down
};

// `ShowTrayBalloon` for the rest of the program: the balloon of the icon that is currently
// added; nothing when there is none. The capture controller calls it with
// ("Aufnahme erfolgreich!", path, NIIF_INFO, 1000).
bool ShowTrayBalloon(const std::wstring& title, const std::wstring& message, DWORD infoFlags, UINT timeoutMs);
// Takes down the balloon the current icon showed, so that a capture does not contain it, and
// returns once the screen shows what lies under it (at most half a second; at once when no
// balloon of ours may be up).
void TakeDownTrayBalloon();
// The hover text of the icon that is currently added (the countdown of a delayed capture);
// empty takes it away.
void SetTrayTip(const std::wstring& tip);
// The record of the icon that is currently added, or null.
const NOTIFYICONDATAW* TrayIconData();

}  // namespace velkaro
