// Controls at their design places, scaled to a window's DPI.
#include "win/design_layout.h"

#include <algorithm>

#include "win/dpi_scale.h"

namespace win {

RECT ScaleRect(const RECT& r, int dpi) {
    return {ScaleForDpi(r.left, dpi), ScaleForDpi(r.top, dpi), ScaleForDpi(r.right, dpi), ScaleForDpi(r.bottom, dpi)};
}

void DesignLayout::Add(HWND control, const RECT& design) {
    if (!control) return;
    const auto known = std::find_if(places_.begin(), places_.end(), [&](const auto& p) { return p.first == control; });
    if (known != places_.end()) known->second = design;
    else places_.emplace_back(control, design);
}

void DesignLayout::AddChildren(HWND parent, HWND skip) {
    for (HWND child = ::GetWindow(parent, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
        if (child == skip) continue;
        if (std::any_of(places_.begin(), places_.end(), [&](const auto& p) { return p.first == child; })) continue;
        RECT r{};
        ::GetWindowRect(child, &r);
        ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
        places_.emplace_back(child, r);
    }
}

void DesignLayout::Apply(int dpi) {
    std::erase_if(places_, [](const auto& p) { return !::IsWindow(p.first); });
    for (const auto& [control, design] : places_) {
        const RECT r = ScaleRect(design, dpi);
        ::MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    }
}

std::vector<HWND> DesignLayout::Controls() const {
    std::vector<HWND> controls;
    for (const auto& p : places_) controls.push_back(p.first);
    return controls;
}

}  // namespace win
