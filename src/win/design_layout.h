// The places of a window's controls in its 96-DPI design, put at any DPI. A window made on a
// monitor of another scale, or moved to one, places every control at its design place scaled
// to the window's DPI; the design places stay, so going back and forth loses nothing to rounding.
#pragma once

#include <windows.h>

#include <utility>
#include <vector>

namespace win {

class DesignLayout {
public:
    // Remembers the control's place in the design (client coordinates of its parent).
    void Add(HWND control, const RECT& design);
    // Every direct child of `parent` not known yet, except `skip`, at the place it has now: the
    // window made it at its design place.
    void AddChildren(HWND parent, HWND skip = nullptr);
    // Moves every control that is still there to its design place at `dpi`.
    void Apply(int dpi);
    // The controls, in the order they became known.
    std::vector<HWND> Controls() const;

private:
    std::vector<std::pair<HWND, RECT>> places_;
};

// `design` scaled from 96 DPI to `dpi`; each edge rounded on its own, so that neighbours stay
// neighbours.
RECT ScaleRect(const RECT& design, int dpi);

}  // namespace win
