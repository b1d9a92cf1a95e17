// The window base class: class registration, the trampoline and message unpacking.
#include "win/window.h"

#include <windowsx.h>

#include "win/failure.h"
#include "win/units.h"

namespace win {

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

int ShiftState() {
    int shift = 0;
    if (::GetKeyState(VK_SHIFT) < 0) shift |= kShift;
    if (::GetKeyState(VK_CONTROL) < 0) shift |= kCtrl;
    if (::GetKeyState(VK_MENU) < 0) shift |= kAlt;
    return shift;
}

namespace {
thread_local bool t_keyboardCues = false;

// The top-level window of `hwnd` when that one takes dialog navigation.
HWND DialogOf(HWND hwnd) {
    if (!hwnd) return nullptr;
    HWND root = ::GetAncestor(hwnd, GA_ROOT);
    if (!root || !(::GetWindowLongPtrW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT)) return nullptr;
    return root;
}

bool MovesFocus(const MSG& m) {
    if (m.message == WM_SYSKEYDOWN) return true;  // Alt and the access keys
    if (m.message != WM_KEYDOWN) return false;
    switch (m.wParam) {
    case VK_TAB: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: return true;
    default: return false;
    }
}
}  // namespace

bool KeyboardCues() { return t_keyboardCues; }
void SetKeyboardCues(bool shown) { t_keyboardCues = shown; }

bool TranslateDialogKeys(MSG& msg) {
    if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
    HWND dialog = DialogOf(msg.hwnd);
    if (!dialog || !::IsWindowEnabled(dialog)) return false;
    if (MovesFocus(msg)) {
        // The controls learn that the keyboard is in use: their focus frames and access keys show.
        const bool changed = !t_keyboardCues;
        t_keyboardCues = true;
        ::SendMessageW(dialog, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS | UISF_HIDEACCEL), 0);
        if (changed) ::InvalidateRect(::GetFocus(), nullptr, FALSE);
    }
    return ::IsDialogMessageW(dialog, &msg) != FALSE;
}

namespace {
int ButtonsFromKeys(WPARAM keys) {
    int buttons = 0;
    if (keys & MK_LBUTTON) buttons |= kLeftButton;
    if (keys & MK_RBUTTON) buttons |= kRightButton;
    if (keys & MK_MBUTTON) buttons |= kMiddleButton;
    return buttons;
}
int ShiftFromKeys(WPARAM keys) {
    int shift = 0;
    if (keys & MK_SHIFT) shift |= kShift;
    if (keys & MK_CONTROL) shift |= kCtrl;
    if (::GetKeyState(VK_MENU) < 0) shift |= kAlt;
    return shift;
}
// The button of a press, release or double-click message.
int ButtonOf(UINT msg) {
    switch (msg) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: return kLeftButton;
    case WM_RBUTTONDOWN: case WM_RBUTTONUP: case WM_RBUTTONDBLCLK: return kRightButton;
    default: return kMiddleButton;
    }
}
}  // namespace

Window::~Window() { Destroy(); }

void Window::Destroy() {
    if (hwnd_) {
        HWND h = hwnd_;
        ::DestroyWindow(h);  // WM_NCDESTROY clears hwnd_ and the user count
    }
}

RECT Window::ClientRect() const {
    RECT r{};
    ::GetClientRect(hwnd_, &r);
    return r;
}

RECT Window::WindowRect() const {
    RECT r{};
    ::GetWindowRect(hwnd_, &r);
    return r;
}

std::optional<int> ScrollRequest(int code, const SCROLLINFO& info, int smallChange, int largeChange) {
    switch (code) {
    case SB_LINEUP: return info.nPos - smallChange;
    case SB_LINEDOWN: return info.nPos + smallChange;
    case SB_PAGEUP: return info.nPos - largeChange;
    case SB_PAGEDOWN: return info.nPos + largeChange;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return info.nTrackPos;
    case SB_TOP: return info.nMin;
    case SB_BOTTOM: return info.nMax;
    default: return std::nullopt;
    }
}

void Window::DragWithPointer() {
    ::ReleaseCapture();
    ::SendMessageW(hwnd_, WM_NCLBUTTONDOWN, HTCAPTION, 0);
}

void Window::Move(int x, int y, int width, int height, bool repaint) {
    ::MoveWindow(hwnd_, x, y, width, height, repaint);
}

std::wstring Window::Text() const {
    int n = ::GetWindowTextLengthW(hwnd_);
    std::wstring s(static_cast<size_t>(n) + 1, L'\0');
    n = ::GetWindowTextW(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(n));
    return s;
}

bool Window::RegisterClass(const WindowClassArgs& args) {
    WNDCLASSEXW wc{};
    if (::GetClassInfoExW(Instance(), args.name, &wc)) return true;
    wc.cbSize = sizeof wc;
    wc.style = args.style;
    wc.lpfnWndProc = Trampoline;
    wc.hInstance = Instance();
    wc.hCursor = args.cursor ? args.cursor : ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = args.background;
    wc.hIcon = args.icon;
    wc.lpszClassName = args.name;
    return ::RegisterClassExW(&wc) != 0;
}

Window* Window::FromHandle(HWND hwnd) {
    return reinterpret_cast<Window*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

Window* Window::FromOwnHandle(HWND hwnd) {
    if (!hwnd || ::GetClassLongPtrW(hwnd, GCLP_WNDPROC) != reinterpret_cast<ULONG_PTR>(&Window::Trampoline))
        return nullptr;
    return Window::FromHandle(hwnd);
}

// A child takes the DPI its top-level window works with; a top-level window the one of the
// monitor it is made on, or the one a test has put in place of the screen's.
void Window::TakeDpiAtCreation(HWND parent) {
    if (parent && (::GetWindowLongPtrW(hwnd_, GWL_STYLE) & WS_CHILD)) {
        if (const Window* owner = FromOwnHandle(parent)) {
            dpi_ = owner->Dpi();
            return;
        }
    }
    if (const int overridden = OverriddenScreenDpi()) {
        dpi_ = overridden;
        return;
    }
    const UINT dpi = ::GetDpiForWindow(hwnd_);
    dpi_ = dpi ? static_cast<int>(dpi) : ScreenDpi();
}

BOOL CALLBACK Window::TellChildDpi(HWND child, LPARAM dpi) {
    if (Window* w = FromOwnHandle(child)) {
        w->dpi_ = static_cast<int>(dpi);
        w->OnParentDpiChanged(w->dpi_);
    }
    return TRUE;
}

void Window::DpiChanged(int dpi, const RECT& suggested) {
    if (dpi <= 0) return;
    dpi_ = dpi;
    ::EnumChildWindows(hwnd_, TellChildDpi, dpi);
    OnDpiChanged(dpi, suggested);
}

void Window::OnDpiChanged(int, const RECT& r) {
    ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Window::Create(const wchar_t* className, const WindowArgs& a) {
    HMENU idOrMenu = (a.style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(a.id)) : nullptr;
    HWND h = ::CreateWindowExW(a.exStyle, className, a.title, a.style, a.x, a.y, a.width, a.height, a.parent,
                               idOrMenu, Instance(), this);
    return h != nullptr;
}

LRESULT CALLBACK Window::Trampoline(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* self = nullptr;
    if (msg == WM_NCCREATE) {
        self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        CountHandle(HandleKind::User, +1);
        self->TakeDpiAtCreation(reinterpret_cast<CREATESTRUCTW*>(lp)->hwndParent);
    } else {
        self = FromHandle(hwnd);
    }
    if (!self) return ::DefWindowProcW(hwnd, msg, wp, lp);

    if (msg == WM_NCDESTROY) {
        LRESULT r = ::DefWindowProcW(hwnd, msg, wp, lp);
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        self->hwnd_ = nullptr;
        CountHandle(HandleKind::User, -1);
        return r;
    }
    try {
        return self->Dispatch(msg, wp, lp);
    } catch (...) {
        velkaro::ReportFailure(L"Window message");
        return ::DefWindowProcW(hwnd, msg, wp, lp);
    }
}

LRESULT Window::Default(UINT msg, WPARAM wp, LPARAM lp) { return ::DefWindowProcW(hwnd_, msg, wp, lp); }

LRESULT Window::OnMessage(UINT msg, WPARAM wp, LPARAM lp) { return Default(msg, wp, lp); }

LRESULT Window::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
    switch (msg) {
    case WM_CREATE:
        return OnCreate() ? 0 : -1;
    case WM_DESTROY:
        OnDestroy();
        return 0;
    case WM_CLOSE:
        if (OnClose()) return 0;
        break;
    case WM_PAINT: {
        PaintDC dc(hwnd_);
        if (!OnPaint(dc)) ::FillRect(dc, &dc.Dirty(), reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
        return 0;
    }
    case WM_ERASEBKGND:
        if (OnEraseBackground(reinterpret_cast<HDC>(wp))) return 1;
        break;
    case WM_SIZE:
        OnSize(LOWORD(lp), HIWORD(lp));
        break;
    case WM_MOVE:
        OnMove(x, y);
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        if (OnMouseDown(ButtonOf(msg), ShiftFromKeys(wp), x, y)) return 0;
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
        if (OnMouseUp(ButtonOf(msg), ShiftFromKeys(wp), x, y)) return 0;
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        if (OnDoubleClick(ButtonOf(msg), ShiftFromKeys(wp), x, y)) return 0;
        break;
    case WM_MOUSEMOVE:
        if (OnMouseMove(ButtonsFromKeys(wp), ShiftFromKeys(wp), x, y)) return 0;
        break;
    case WM_MOUSELEAVE:
        OnMouseLeave();
        return 0;
    case WM_CAPTURECHANGED:
        if (reinterpret_cast<HWND>(lp) != hwnd_) OnCaptureLost();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (OnKeyDown(static_cast<int>(wp), ShiftState())) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (OnKeyUp(static_cast<int>(wp), ShiftState())) return 0;
        break;
    case WM_CHAR:
        if (OnChar(static_cast<wchar_t>(wp))) return 0;
        break;
    case WM_NEXTDLGCTL:
        // The dialog navigation asks a window that is no dialog to move the focus.
        if (lp) {
            ::SetFocus(reinterpret_cast<HWND>(wp));
        } else if (HWND next = ::GetNextDlgTabItem(hwnd_, ::GetFocus(), wp != 0)) {
            ::SetFocus(next);
        }
        return 0;
    case WM_COMMAND:
        // Enter or Escape on a window with dialog navigation: the button it chose is one of ours,
        // and ours are clicked through BM_CLICK (a system button notifies by itself).
        if (HIWORD(wp) == BN_CLICKED && lp && reinterpret_cast<HWND>(lp) != hwnd_ &&
            FromOwnHandle(reinterpret_cast<HWND>(lp)) && ::IsChild(hwnd_, reinterpret_cast<HWND>(lp))) {
            ::SendMessageW(reinterpret_cast<HWND>(lp), BM_CLICK, kClickByDialogKey, 0);
            return 0;
        }
        if (OnCommand(LOWORD(wp), HIWORD(wp), reinterpret_cast<HWND>(lp))) return 0;
        break;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        OnFocus(msg == WM_SETFOCUS);
        break;
    case WM_ENABLE:
        OnEnable(wp != 0);
        break;
    case WM_TIMER:
        if (OnTimer(wp)) return 0;
        break;
    case WM_GETOBJECT:
        if (const LRESULT object = AnswerGetObject(hwnd_, wp, lp)) return object;
        break;
    case WM_DPICHANGED:
        // The new DPI is the same both ways; the rectangle is where the window should go.
        DpiChanged(LOWORD(wp), *reinterpret_cast<const RECT*>(lp));
        return 0;
    default:
        break;
    }
    return OnMessage(msg, wp, lp);
}

}  // namespace win
