// The start routine: one instance per user, the settings, the main window, the message loop.
#include "app/mod_main.h"

#include <windows.h>
#include <commctrl.h>
#include <objbase.h>
#include <sddl.h>

#include <string>

#include "app/frm_velkaro.h"
#include "app/load_settings.h"
#include "app/state.h"
#include "capture/controller.h"
#include "output/delivery.h"
#include "output/links.h"
#include "shell/keyboard.h"
#include "shell/menu.h"
#include "shell/tray.h"
#include "win/handles.h"
#include "win/com.h"
#include "win/timer.h"

namespace velkaro {

namespace {

// The mutex name carries the user's SID: one instance per user in a session.
std::wstring InstanceMutexName() {
    std::wstring name = L"Local\\Velkaro.Instance";
    HANDLE rawToken = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &rawToken)) return name;
    win::Handle token(rawToken);
    DWORD bytes = 0;
    ::GetTokenInformation(token.get(), TokenUser, nullptr, 0, &bytes);
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (!::GetTokenInformation(token.get(), TokenUser, buffer.data(), bytes, &bytes)) return name;
    wchar_t* sid = nullptr;
    if (::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
        name += L"." + std::wstring(sid);
        ::LocalFree(sid);
    }
    return name;
}

// Connects the main window with the keyboard watcher, the notification-area icon, the menus
// and the delivery actions.
void WireMainWindow(FrmVelkaro& form, KeyboardWatcher& keyboard, TrayIcon& tray) {
    auto& h = form.hooks;
    h.keyboardTick = [&keyboard] { keyboard.Tick(); };
    h.trayHoverTick = [&tray] { tray.tMousePos_Timer(); };
    h.balloonTick = [&tray] { tray.tBalloon_Timer(); };
    h.addTrayIcon = [&form, &tray] {
        tray.Add(reinterpret_cast<HICON>(::GetClassLongPtrW(form.hwnd(), GCLP_HICON)));
    };
    h.removeTrayIcon = [&tray] { tray.Remove(); };
    h.showFormatMenu = [] { frmMenu().ShowFormatMenu(); };
    h.showOptionsMenu = [] { frmMenu().ShowOptionsMenu(); };
    h.openOutputFolder = [&form] { OpenOutputFolder(form.hwnd()); };
    h.openHelp = [] { OpenUrl(kHelpPage, SW_SHOWNORMAL, L"open"); };

    // Menu items that switch an output or the pointer press the matching button too.
    frmMenu().hooks.setButtonValue = [&form](MainButton button, bool value) {
        dcButton* target = nullptr;
        switch (button) {
        case MainButton::bMouse: target = &form.bMouse; break;
        case MainButton::bWord: target = &form.bWord; break;
        case MainButton::bClipboard: target = &form.bClipboard; break;
        case MainButton::bDatei: target = &form.bDatei; break;
        case MainButton::btnEmail: target = &form.btnEmail; break;
        case MainButton::bAnwendung: target = &form.bAnwendung; break;
        case MainButton::bVorschau: target = &form.bVorschau; break;
        }
        if (target) target->SetValue(value);
    };
}

}  // namespace

int Main() {
    // System libraries come from the system folder only, never from beside the program.
    ::SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    ::SetDllDirectoryW(L"");

    // 1. A second start ends silently.
    win::Handle instance(::CreateMutexW(nullptr, FALSE, InstanceMutexName().c_str()));
    if (!instance || ::GetLastError() == ERROR_ALREADY_EXISTS) return 0;

    // 2.-3. shell32 for the program's lifetime, the common controls.
    win::Module shell32(::LoadLibraryExW(L"shell32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&icc);
    win::ComApartment com;

    // 4.-6. The main window, the settings, the load steps.
    FrmVelkaro form;
    form.EndsProgram = true;
    if (!form.Create()) return 1;
    KeyboardWatcher keyboard;
    TrayIcon tray(form.tBalloon);
    WireMainWindow(form, keyboard, tray);
    form.CaptureAndDeliver = [] { CaptureAndDeliver(); };
    form.HoldShell32(std::move(shell32));
    LoadSettings();
    form.SyncButtons();
    form.Form_Load();

    // 7. Show the window unless the program starts into the notification area.
    if (!App().StartMinimized) {
        form.Show(SW_SHOW);
        ::SetForegroundWindow(form.hwnd());
    }
    const int code = win::RunMessageLoop();
    frmMenu().Unload();
    return code;
}

}  // namespace velkaro
