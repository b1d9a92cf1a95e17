// The notification-area icon. A hidden top-level window stands in for the icon: the shell
// posts the icon's mouse messages to it, and, being top level, it also hears the task bar's
// "TaskbarCreated" broadcast, after which the icon is added again (a restarted Explorer
// forgets every icon).
//
// The record uses the Unicode layout; its text fields keep the fixed-length rule (text,
// zero, blanks) so that what the shell reads is the same whichever layout is used.
#include "shell/tray.h"

#include <commctrl.h>

#include "app/state.h"
#include "shell/tray_text.h"

namespace velkaro {

namespace {
constexpr wchar_t kHostClass[] = L"Velkaro.PicTray";
constexpr DWORD kBalloonRepaintMs = 50;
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
    const bool shown = IsAlive() && ::Shell_NotifyIconW(NIM_MODIFY, &data_) != FALSE;
    if (shown && !message.empty()) balloonShown_ = true;
    return shown;
}

bool TrayIcon::HideBalloon() {
    if (!balloonShown_ || !IsAlive()) return false;
    balloonShown_ = false;
    // An empty text with NIF_INFO takes the balloon down. The record keeps the icon alone.
    data_.uFlags = NIF_INFO;
    FillFixedText(data_.szInfoTitle, std::wstring_view());
    FillFixedText(data_.szInfo, std::wstring_view());
    ::Shell_NotifyIconW(NIM_MODIFY, &data_);
    data_.uFlags = kTrayFlagsAdded;
    return true;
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

bool HideTrayBalloon() { return g_current && g_current->HideBalloon(); }

namespace {
// The shell shows balloons as tooltip windows with the balloon style, in its own process.
BOOL CALLBACK FindShellBalloon(HWND hwnd, LPARAM found) {
    wchar_t name[32] = L"";
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != ::GetCurrentProcessId() && ::IsWindowVisible(hwnd) && ::GetClassNameW(hwnd, name, 32) &&
        ::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && (::GetWindowLongW(hwnd, GWL_STYLE) & TTS_BALLOON)) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

bool ShellBalloonVisible() {
    bool found = false;
    ::EnumWindows(FindShellBalloon, reinterpret_cast<LPARAM>(&found));
    return found;
}
}  // namespace

void WaitForTrayBalloonGone() {
    const ULONGLONG end = ::GetTickCount64() + 1000;
    if (!ShellBalloonVisible()) return;
    while (ShellBalloonVisible() && ::GetTickCount64() < end) ::Sleep(5);
    // The windows under the balloon repaint themselves, in their own processes; give them that
    // moment before the screen is copied.
    ::Sleep(kBalloonRepaintMs);
}

const NOTIFYICONDATAW* TrayIconData() { return g_current ? &g_current->Data() : nullptr; }

}  // namespace velkaro
