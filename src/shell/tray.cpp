// The notification-area icon. A hidden top-level window stands in for the icon: the shell
// posts the icon's mouse messages to it, and, being top level, it also hears the task bar's
// "TaskbarCreated" broadcast, after which the icon is added again (a restarted Explorer
// forgets every icon).
//
// The record uses the Unicode layout; its text fields keep the fixed-length rule (text,
// zero, blanks) so that what the shell reads is the same whichever layout is used.
#include "shell/tray.h"

#include "app/state.h"
#include "shell/tray_text.h"

namespace velkaro {

namespace {
constexpr wchar_t kHostClass[] = L"Velkaro.PicTray";
TrayIcon* g_current = nullptr;  // the icon that is added

UINT TaskbarCreatedMessage() {
    static const UINT msg = ::RegisterWindowMessageW(L"TaskbarCreated");
    return msg;
}
}  // namespace

TrayIcon::TrayIcon(win::Timer& balloonTimer, TrayHooks h) : hooks(std::move(h)), balloonTimer_(balloonTimer) {}

TrayIcon::~TrayIcon() { Remove(); }

bool TrayIcon::Add(HICON icon) {
    if (!IsAlive()) {
        RegisterClass({.name = kHostClass});
        if (!Create(kHostClass, {.title = L"PicTray", .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW, .x = 0, .y = 0,
                                 .width = 0, .height = 0}))
            return false;
    }
    if (added_) ::Shell_NotifyIconW(NIM_DELETE, &data_);  // added again: replace, not a second icon
    data_ = {};
    data_.cbSize = sizeof data_;
    data_.hWnd = hwnd_;
    data_.uID = kTrayIconId;
    data_.uFlags = kTrayFlagsAdded;
    data_.uCallbackMessage = kTrayCallbackMessage;
    data_.hIcon = icon;
    // The tip stays empty: the icon has no hover text of its own (the info balloon is its tip).
    added_ = ::Shell_NotifyIconW(NIM_ADD, &data_) != FALSE;
    g_current = this;
    return added_;
}

void TrayIcon::Remove() { Destroy(); }

void TrayIcon::OnDestroy() {
    ::Shell_NotifyIconW(NIM_DELETE, &data_);
    added_ = false;
    if (g_current == this) g_current = nullptr;
}

bool TrayIcon::ShowBalloon(const std::wstring& title, const std::wstring& message, DWORD infoFlags,
                           UINT timeoutMs) {
    data_.uFlags = kTrayFlagsBalloon;
    FillFixedText(data_.szInfoTitle, std::wstring_view(title));
    FillFixedText(data_.szInfo, std::wstring_view(message));
    data_.dwInfoFlags = infoFlags;
    data_.uTimeout = timeoutMs;
    return IsAlive() && ::Shell_NotifyIconW(NIM_MODIFY, &data_) != FALSE;
}

void TrayIcon::PicTray_MouseMove(UINT mouseMessage) {
    switch (mouseMessage) {
    case WM_MOUSEMOVE: {
        AppState& app = App();
        POINT pt{};
        if (!app.TrayHoverWindow && ::GetCursorPos(&pt)) app.TrayHoverWindow = ::WindowFromPoint(pt);
        // Further moves over the icon do not restart the delay: the balloon comes 2.5 s after
        // the pointer arrived, as long as it stays.
        if (!balloonTimer_.Enabled()) balloonTimer_.Start(kTrayHoverDelayMs);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (hooks.showMainWindow) hooks.showMainWindow();
        break;
    case WM_RBUTTONUP:
        if (hooks.showMenu) hooks.showMenu();
        break;
    default:
        break;
    }
}

void TrayIcon::tMousePos_Timer() {
    POINT pt{};
    if (!::GetCursorPos(&pt)) return;
    if (::WindowFromPoint(pt) != App().TrayHoverWindow) balloonTimer_.Stop();
}

void TrayIcon::tBalloon_Timer() {
    balloonTimer_.Stop();
    if (hooks.showHoverBalloon) hooks.showHoverBalloon();
}

bool TrayIcon::OnMouseMove(int, int, int x, int) {
    // The shell's callback: lParam holds the mouse message, unpacked here as x.
    PicTray_MouseMove(static_cast<UINT>(x));
    return true;
}

LRESULT TrayIcon::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == TaskbarCreatedMessage()) {
        // Also after a failed first add: a program started before the task bar gets its icon.
        NOTIFYICONDATAW again = data_;
        again.uFlags = kTrayFlagsAdded;  // the icon again, not the last balloon
        added_ = ::Shell_NotifyIconW(NIM_ADD, &again) != FALSE;
        return 0;
    }
    return Default(msg, wp, lp);
}

bool ShowTrayBalloon(const std::wstring& title, const std::wstring& message, DWORD infoFlags, UINT timeoutMs) {
    return g_current && g_current->ShowBalloon(title, message, infoFlags, timeoutMs);
}

const NOTIFYICONDATAW* TrayIconData() { return g_current ? &g_current->Data() : nullptr; }

}  // namespace velkaro
