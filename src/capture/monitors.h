// The monitor list and the bounding box of all monitors with the user's display scaling.
#pragma once

#include <optional>
#include <vector>

#include "base/state.h"
#include "capture/geometry.h"

namespace velkaro {

// Number of monitors the system reports now (1 on a single-monitor system).
int MonitorCount();

// Fills `monitors` in the system's enumeration order and returns how many were found. When
// the enumeration fails the result is 0 and `monitors` keeps its content.
int EnumerateMonitors(std::vector<MonitorInfo>& monitors);

struct ScreenGeometry {
    int MonitorCount = 0;
    int AppliedDpi = 0;     // the registry's AppliedDPI, 0 when missing or unreadable
    double DpiScale = 1.0;  // the factor applied to the bounds; 1 in a DPI-aware process
    ScreenBounds Bounds;
};

// Refreshes App().Monitors and computes the bounds; with `showDiagnostics` the four edges
// are shown in a message box.
ScreenGeometry ComputeScreenBounds(bool showDiagnostics);
// The result of the last ComputeScreenBounds.
const ScreenGeometry& LastScreenGeometry();

// The monitors' rectangles as the system gives them, in enumeration order.
std::vector<ScreenRect> MonitorRects(const std::vector<MonitorInfo>& monitors);

// Whether this process counts as DPI aware for the bounds (the program is, per monitor, by its
// manifest); nothing asks the system again.
void SetProcessDpiAwareForTesting(std::optional<bool> aware);

}  // namespace velkaro
