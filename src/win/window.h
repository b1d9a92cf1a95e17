// A window base class that routes messages to C++ handlers with unpacked arguments.
//
// The trampoline takes the object from the create parameters at WM_NCCREATE, keeps it in
// the window's user data, forwards every message, and forgets it at WM_NCDESTROY. No
// exception leaves a window procedure.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "win/accessible.h"
#include "win/dpi_scale.h"
#include "win/handles.h"

namespace win {

// Mouse buttons and modifier flags in the program's event convention.
enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };
enum ShiftFlags : int { kShift = 1, kCtrl = 2, kAlt = 4 };

int ShiftState();  // current Shift/Ctrl/Alt as ShiftFlags

// Keyboard navigation of the program's windows. A top-level window made with
// WS_EX_CONTROLPARENT works like a dialog: the message loops hand its key messages to the
// system's dialog navigation, so Tab and Shift+Tab go through its WS_TABSTOP controls in their
// order, the arrow keys within a WS_GROUP group, Alt+letter (the letter alone while a button has
// the focus) to the control whose text marks it with "&", Enter to the focused push button or
// else the button with the id IDOK, and Escape to the one with the id IDCANCEL (or the window's
// WM_COMMAND IDCANCEL when there is none).
//
// True when `msg` was such a key message and has been handled; the caller neither translates nor
// dispatches it then.
bool TranslateDialogKeys(MSG& msg);
// Once the keyboard has moved the focus, the focused control shows a focus frame; a mouse press
// on a control hides it again, as in the system's dialogs.
bool KeyboardCues();
void SetKeyboardCues(bool shown);
// The wParam of the BM_CLICK that Enter or Escape send to the default or cancel button (an
// access key's BM_CLICK has 0): toggles ignore those two keys.
inline constexpr WPARAM kClickByDialogKey = 0x564B;

struct WindowArgs {
    const wchar_t* title = L"";
    DWORD style = WS_OVERLAPPEDWINDOW;
    DWORD exStyle = 0;
    int x = CW_USEDEFAULT;
    int y = CW_USEDEFAULT;
    int width = CW_USEDEFAULT;
    int height = CW_USEDEFAULT;
    HWND parent = nullptr;
    UINT id = 0;  // child control id
};

struct WindowClassArgs {
    const wchar_t* name = nullptr;
    UINT style = CS_DBLCLKS;
    HCURSOR cursor = nullptr;  // arrow when null
    HBRUSH background = nullptr;
    HICON icon = nullptr;
};

class Window {
public:
    Window() = default;
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    HWND hwnd() const { return hwnd_; }
    bool IsAlive() const { return hwnd_ != nullptr; }
    void Destroy();

    void Show(int cmd = SW_SHOW) { ::ShowWindow(hwnd_, cmd); }
    void Hide() { ::ShowWindow(hwnd_, SW_HIDE); }
    bool Visible() const { return hwnd_ && ::IsWindowVisible(hwnd_); }
    void Invalidate(bool erase = false) { ::InvalidateRect(hwnd_, nullptr, erase); }
    RECT ClientRect() const;
    RECT WindowRect() const;  // screen coordinates
    void Move(int x, int y, int width, int height, bool repaint = true);
    std::wstring Text() const;
    void SetText(const std::wstring& text) { ::SetWindowTextW(hwnd_, text.c_str()); }

    // Pixels per logical inch of the monitor the window is on: from the system when the window is
    // made (a child takes its parent's), and from WM_DPICHANGED when it moves to another monitor
    // or the monitor's scale changes. Layouts, fonts and pictures follow it.
    int Dpi() const { return dpi_; }

    // Registers a class whose window procedure is the trampoline (once per process).
    static bool RegisterClass(const WindowClassArgs& args);
    static Window* FromHandle(HWND hwnd);
    // The window object behind `hwnd` when the window is one of this class's; null for any other.
    static Window* FromOwnHandle(HWND hwnd);

    // What a screen reader is told of the window's client area (accessible.h); false leaves it
    // to the system's standard object. A control drawn by the program describes itself.
    virtual bool DescribeAccessible(AccessibleFacts&) const { return false; }
    // The reader's "do default action": false when the window has none.
    virtual bool DoDefaultAction() { return false; }

protected:
    bool Create(const wchar_t* className, const WindowArgs& args);

    // Everything not handled below arrives here; the default is DefWindowProc.
    virtual LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Default(UINT msg, WPARAM wp, LPARAM lp);
    // Moves the window with the pointer until the left button is released, as a press on a
    // title bar does: the way a borderless window is dragged by its background.
    void DragWithPointer();

    // Handlers return true when they handled the message.
    virtual bool OnCreate() { return true; }
    virtual void OnDestroy() {}
    virtual bool OnClose() { return false; }  // true: keep the window
    virtual bool OnPaint(HDC) { return false; }
    virtual bool OnEraseBackground(HDC) { return false; }
    virtual void OnSize(int /*width*/, int /*height*/) {}
    virtual void OnMove(int /*x*/, int /*y*/) {}
    virtual bool OnMouseDown(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnMouseUp(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnDoubleClick(int /*button*/, int /*shift*/, int /*x*/, int /*y*/) { return false; }
    virtual bool OnMouseMove(int /*buttons*/, int /*shift*/, int /*x*/, int /*y*/) { return false; }
    virtual void OnMouseLeave() {}
    virtual void OnCaptureLost() {}
    virtual bool OnKeyDown(int /*vk*/, int /*shift*/) { return false; }
    virtual bool OnKeyUp(int /*vk*/, int /*shift*/) { return false; }
    virtual bool OnChar(wchar_t) { return false; }
    virtual bool OnCommand(int /*id*/, int /*code*/, HWND /*control*/) { return false; }
    virtual void OnFocus(bool /*gained*/) {}
    virtual void OnEnable(bool /*enabled*/) {}
    virtual bool OnTimer(UINT_PTR /*id*/) { return false; }
    // A top-level window's DPI has changed to `dpi` (Dpi() already tells it, and every child of
    // this class has been told first). The default moves the window to the rectangle the system
    // suggests; windows with a layout lay out, make their fonts and load their pictures anew.
    virtual void OnDpiChanged(int dpi, const RECT& suggested);
    // The top-level window this child sits in has changed to `dpi`: fonts and pictures of the
    // child follow; where it sits is the parent's layout.
    virtual void OnParentDpiChanged(int /*dpi*/) {}

    HWND hwnd_ = nullptr;

private:
    static LRESULT CALLBACK Trampoline(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void TakeDpiAtCreation(HWND parent);
    void DpiChanged(int dpi, const RECT& suggested);
    static BOOL CALLBACK TellChildDpi(HWND child, LPARAM dpi);

    int dpi_ = kDefaultDpi;
};

HINSTANCE Instance();

// Where a scroll bar's notification `code` (SB_LINEUP to SB_BOTTOM, the same values as the
// LEFT/RIGHT names) asks the bar to go, from its state `info` (SIF_ALL) and its small and
// large steps; not yet clamped to the range. Nothing for a code that asks for no move.
std::optional<int> ScrollRequest(int code, const SCROLLINFO& info, int smallChange, int largeChange);

}  // namespace win
