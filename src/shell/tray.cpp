// The notification-area icon. A hidden top-level window stands in for the icon: the shell
// posts the icon's mouse messages to it, and, being top level, it also hears the task bar's
// "TaskbarCreated" broadcast, after which the icon is added again (a restarted Explorer
// forgets every icon).
//
// The record uses the Unicode layout; its text fields keep the fixed-length rule (text,
// zero, blanks) so that what the shell reads is the same whichever layout is used.
#include "shell/tray.h"

#include <commctrl.h>

#include <vector>

#include "base/state.h"
#include "shell/tray_text.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/timer.h"

namespace velkaro {

namespace {
constexpr wchar_t kHostClass[] = L"Velkaro.PicTray";
constexpr ULONGLONG kBalloonGoneLimitMs = 500;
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

bool TrayIcon::SetTip(const std::wstring& tip) {
    if (!IsAlive()) return false;
    FillFixedText(data_.szTip, std::wstring_view(tip));
    data_.uFlags = NIF_TIP;
    const bool set = ::Shell_NotifyIconW(NIM_MODIFY, &data_) != FALSE;
    data_.uFlags = kTrayFlagsAdded;
    return set;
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

namespace {
// The shell shows balloons as tooltip windows with the balloon style, in its own process.
BOOL CALLBACK CollectShellBalloon(HWND hwnd, LPARAM rects) {
    wchar_t name[32] = L"";
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    if (process != ::GetCurrentProcessId() && ::IsWindowVisible(hwnd) && ::GetClassNameW(hwnd, name, 32) &&
        ::lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 && (::GetWindowLongW(hwnd, GWL_STYLE) & TTS_BALLOON)) {
        RECT r{};
        ::GetWindowRect(hwnd, &r);
        reinterpret_cast<std::vector<RECT>*>(rects)->push_back(r);
    }
    return TRUE;
}

std::vector<RECT> ShellBalloons() {
    std::vector<RECT> rects;
    ::EnumWindows(CollectShellBalloon, reinterpret_cast<LPARAM>(&rects));
    return rects;
}

// What the screen shows in the rectangles, as 32-bit pixels one after another.
std::vector<uint32_t> ScreenPixels(const std::vector<RECT>& rects) {
    std::vector<uint32_t> pixels;
    win::WindowDC screen(nullptr);
    for (const RECT& r : rects) {
        const win::Picture part = win::Picture::FromDC(screen, r.left, r.top, r.right - r.left, r.bottom - r.top);
        if (part.Empty()) continue;
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), part.Width(), -part.Height(), 1, 32, BI_RGB};
        const size_t at = pixels.size();
        pixels.resize(at + static_cast<size_t>(part.Width()) * static_cast<size_t>(part.Height()));
        ::GetDIBits(screen, part.Handle(), 0, static_cast<UINT>(part.Height()), pixels.data() + at, &info,
                    DIB_RGB_COLORS);
    }
    return pixels;
}
}  // namespace

void TakeDownTrayBalloon() {
    if (!g_current) return;
    // Only a balloon of ours is waited for; the shell's own and other programs' are left alone.
    const std::vector<RECT> balloons = g_current->BalloonMayShow() ? ShellBalloons() : std::vector<RECT>();
    const std::vector<uint32_t> withBalloon = ScreenPixels(balloons);
    if (!g_current->HideBalloon() || balloons.empty()) return;
    // The windows under the balloon draw themselves again, in their own processes and in this
    // one: wait, dispatching, until the balloon is gone and its place shows something else
    // that has stopped changing, at most half a second.
    const ULONGLONG end = ::GetTickCount64() + kBalloonGoneLimitMs;
    std::vector<uint32_t> previous = withBalloon;
    while (::GetTickCount64() < end) {
        if (!win::DoEvents()) return;
        ::Sleep(5);
        if (!ShellBalloons().empty()) continue;
        std::vector<uint32_t> now = ScreenPixels(balloons);
        if (now != withBalloon && now == previous) return;
        previous = std::move(now);
    }
}

void SetTrayTip(const std::wstring& tip) {
    if (g_current) g_current->SetTip(tip);
}

const NOTIFYICONDATAW* TrayIconData() { return g_current ? &g_current->Data() : nullptr; }

}  // namespace velkaro
