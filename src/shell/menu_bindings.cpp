// The menu form's and the icon's links to the main window and the delivery actions. Kept
// apart so that tests run the menus and the icon with their own hooks.
#include "base/capture_settings.h"
#include "base/settings.h"
#include "base/state.h"
#include "output/delivery.h"
#include "output/history.h"
#include "output/print.h"
#include "shell/frm_options.h"
#include "shell/frm_pin.h"
#include "shell/frm_start.h"
#include "shell/frm_tooltip.h"
#include "shell/menu.h"
#include "shell/tray.h"

namespace velkaro {

MenuHooks MenuHooksFor(const ProgramActions& actions) {
    const auto mainWindow = [actions]() -> HWND { return actions.mainWindow ? actions.mainWindow() : nullptr; };
    return {
        .setCaptureMode = actions.setCaptureMode,
        .mainWindow = mainWindow,
        .unloadMainWindow = actions.unloadMainWindow,
        .openUrl = [](const std::wstring& url) { OpenUrl(url, SW_SHOWNORMAL, L"open"); },
        .sendFeedback = [] { SendFeedbackMail(); },
        .showAbout = [check = actions.checkUpdate] { ShowAboutBox(check); },
        .showOptions = [] { ShowOptionsDialog(); },
        .showInfoBalloon = [] { ShowInfoBalloon(BalloonTrigger::Menu); },
        .pinLastCapture = [] { PinLastCapture(); },
        .hasLastCapture = [] { return HasLastCapture(); },
        .printLastCapture =
            [mainWindow] {
                // What is drawn on the capture's canvas, as "Letzte Aufnahme anheften" pins it.
                if (HasLastCapture()) PrintPictureOnPage(mainWindow(), App().CapturedPic->GetImage());
            },
        .captureLastRegion = actions.triggerLastRegionCapture,
        .hasLastRegion = [] { return ParseRegion(GetSetting(L"CapMode", L"LastRegion")).has_value(); },
        .recentCaptures =
            [] {
                std::vector<RecentCapture> items;
                for (const HistoryEntry& e : RecentHistory(kHistoryMenuItems)) items.push_back({e.Caption(), e.path});
                return items;
            },
        .openCapture = actions.openCaptureFromHistory,
        .openHistoryFolder = [mainWindow] { OpenHistoryFolder(mainWindow()); },
    };
}

FrmMenu& frmMenu() {
    // Lives to the end of the process; Unload() at the main window's unload destroys its
    // window and menus, so nothing outlives the message loop but this small object. Its hooks
    // come from the main window's shell (MenuHooksFor).
    static FrmMenu form(MenuHooks{});
    return form;
}

TrayHooks TrayHooksFor(const ProgramActions& actions) {
    return {
        .showMainWindow = actions.showMainWindow,
        .showMenu = [] { frmMenu().ShowTrayMenu(); },
        .showHoverBalloon = [] { ShowInfoBalloon(BalloonTrigger::TrayHover); },
    };
}

}  // namespace velkaro
