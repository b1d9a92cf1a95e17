// What a screen reader meets in a window: its controls walked as Active Accessibility presents
// them, each with name, role and state.
#pragma once

#include <gtest/gtest.h>
#include <oleacc.h>
#include <windows.h>

#include <string>
#include <vector>

#include "win/com.h"

namespace uitest {

struct AccessibleControl {
    HWND hwnd = nullptr;
    std::wstring name;
    long role = 0;
    long state = 0;
};

namespace detail {
constexpr GUID kIidAccessible = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

// The objects travel through COM, as in the program (which runs in an apartment from its start).
inline void EnterApartment() { thread_local win::ComApartment apartment; }

// The client object of `hwnd`, asked the way a reader asks (WM_GETOBJECT through oleacc).
inline bool ReadClient(HWND hwnd, AccessibleControl& out) {
    EnterApartment();
    IAccessible* acc = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, kIidAccessible, reinterpret_cast<void**>(&acc))) || !acc)
        return false;
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR name = nullptr;
    if (acc->get_accName(self, &name) == S_OK && name) out.name = name;
    ::SysFreeString(name);
    VARIANT v{};
    if (acc->get_accRole(self, &v) == S_OK && v.vt == VT_I4) out.role = v.lVal;
    ::VariantClear(&v);
    if (acc->get_accState(self, &v) == S_OK && v.vt == VT_I4) out.state = v.lVal;
    ::VariantClear(&v);
    acc->Release();
    out.hwnd = hwnd;
    return true;
}
}  // namespace detail

// The visible controls of the window `root`, in the order of the window's client object's
// children (AccessibleChildren), each read through its own client object. A control the
// walk cannot read is reported as a failure.
inline std::vector<AccessibleControl> AccessibleControls(HWND root) {
    detail::EnterApartment();
    std::vector<AccessibleControl> controls;
    IAccessible* client = nullptr;
    if (FAILED(::AccessibleObjectFromWindow(root, OBJID_CLIENT, detail::kIidAccessible, reinterpret_cast<void**>(&client))) ||
        !client) {
        ADD_FAILURE() << "the window has no accessible client object";
        return controls;
    }
    long count = 0;
    client->get_accChildCount(&count);
    std::vector<VARIANT> children(static_cast<size_t>(count > 0 ? count : 0));
    long got = 0;
    if (count > 0 && FAILED(::AccessibleChildren(client, 0, count, children.data(), &got))) got = 0;
    client->Release();
    std::vector<HWND> windows;
    for (long i = 0; i < got; ++i) {
        VARIANT& c = children[static_cast<size_t>(i)];
        if (c.vt == VT_DISPATCH && c.pdispVal) {
            IAccessible* child = nullptr;
            HWND hwnd = nullptr;
            if (SUCCEEDED(c.pdispVal->QueryInterface(detail::kIidAccessible, reinterpret_cast<void**>(&child))) && child) {
                ::WindowFromAccessibleObject(child, &hwnd);
                child->Release();
            }
            if (hwnd) windows.push_back(hwnd);
        }
        ::VariantClear(&c);
    }
    EXPECT_GT(windows.size(), 0u) << "the client object lists no child windows";
    for (HWND hwnd : windows) {
        if (!::IsWindowVisible(hwnd)) continue;
        AccessibleControl control;
        if (detail::ReadClient(hwnd, control))
            controls.push_back(control);
        else
            ADD_FAILURE() << "no accessible object for a control";
    }
    return controls;
}

// The control of `hwnd` among `controls`, or null.
inline const AccessibleControl* Find(const std::vector<AccessibleControl>& controls, HWND hwnd) {
    for (const AccessibleControl& c : controls)
        if (c.hwnd == hwnd) return &c;
    return nullptr;
}

}  // namespace uitest
