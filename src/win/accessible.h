// What screen readers (Narrator, NVDA) learn about the program's own controls, through
// Microsoft Active Accessibility.
//
// A window of ours that describes itself (Window::DescribeAccessible) answers WM_GETOBJECT for its client
// area with a small object that tells the name, role, state and access key from that description
// and leaves everything else (its place, its parent, navigation, hit testing) to the system's
// standard object of the window. The object asks the window anew on every call and fails
// cleanly once the window is gone, so a reader may hold it as long as it likes.
#pragma once

#include <windows.h>

#include <string>

namespace win {

// Roles and states as Active Accessibility numbers them (ROLE_SYSTEM_*, STATE_SYSTEM_*).
struct AccessibleFacts {
    std::wstring name;
    long role = 0x0A;       // ROLE_SYSTEM_CLIENT
    long state = 0;         // beyond unavailable, invisible, focusable and focused, which the window tells
    std::wstring shortcut;  // "Alt+S", or empty
    std::wstring defaultAction;
};

// The answer to WM_GETOBJECT(wp, lp) of `hwnd`, whose object is Window::FromOwnHandle(hwnd).
LRESULT AnswerGetObject(HWND hwnd, WPARAM wp, LPARAM lp);

// Tells listening readers that the name or the state of `hwnd`'s client object changed.
void NotifyAccessibleChange(HWND hwnd, bool nameChanged);

}  // namespace win
