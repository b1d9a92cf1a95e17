// Monitor enumeration and the screen bounds. The arithmetic lives in geometry.cpp; this file
// asks the system for the monitors and for the display scaling the user set.
#include "capture/monitors.h"

#include <windows.h>

#include "base/convert.h"
#include "base/messages.h"
#include "base/registry.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {

BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM data) {
    auto& found = *reinterpret_cast<std::vector<MonitorInfo>*>(data);
    MonitorInfo entry;
    entry.handle = monitor;
    entry.bounds = *rect;
    MONITORINFOEXW info{};
    info.cbSize = sizeof info;
    if (::GetMonitorInfoW(monitor, &info)) {
        entry.workArea = info.rcWork;
        entry.primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
        entry.device = info.szDevice;
    }
    found.push_back(std::move(entry));
    return TRUE;
}

// The scaling the user chose, as the registry keeps it; 0 when missing or not a number
// that fits 16 bits.
int ReadAppliedDpi() {
    clsRegistry registry;
    auto value = registry.ReadSetting(HKEY_CURRENT_USER, L"Control Panel\\Desktop\\WindowMetrics\\", L"AppliedDPI");
    if (!value) return 0;
    if (auto* number = std::get_if<uint32_t>(&value->Setting)) return *number <= 32767 ? static_cast<int>(*number) : 0;
    if (auto* text = std::get_if<std::wstring>(&value->Setting)) return ToInt16(*text).value_or(0);
    return 0;
}

ScreenGeometry& Last() {
    static ScreenGeometry geometry;
    return geometry;
}

std::optional<bool>& DpiAwareOverride() {
    static std::optional<bool> aware;
    return aware;
}

bool ProcessDpiAware() { return DpiAwareOverride() ? *DpiAwareOverride() : ::IsProcessDPIAware() != FALSE; }

}  // namespace

int MonitorCount() { return ::GetSystemMetrics(SM_CMONITORS); }

int EnumerateMonitors(std::vector<MonitorInfo>& monitors) {
    std::vector<MonitorInfo> found;
    if (!::EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&found))) return 0;
    monitors = std::move(found);
    return static_cast<int>(monitors.size());
}

ScreenGeometry ComputeScreenBounds(bool showDiagnostics) {
    ScreenGeometry g;
    g.AppliedDpi = ReadAppliedDpi();
    g.MonitorCount = MonitorCount();
    auto& monitors = App().Monitors;
    EnumerateMonitors(monitors);

    std::vector<ScreenRect> rects;
    for (size_t i = 0; i < monitors.size() && i < static_cast<size_t>(g.MonitorCount); ++i) {
        const RECT& r = monitors[i].bounds;
        rects.push_back({r.left, r.top, r.right, r.bottom});
    }
    // The factor undoes the system's scaling of a program that is not DPI aware (it sees
    // 1536 x 864 of a 1920 x 1080 screen at 125 %). A DPI-aware process already gets device
    // pixels, on every monitor whatever its own scaling, and scaling again would reach past
    // the screen.
    g.DpiScale = CoordinateScale(ProcessDpiAware(), g.AppliedDpi, win::ScreenDpi());
    g.Bounds = BoundsOfMonitors(rects, g.DpiScale, win::TwipsPerPixelX(), win::TwipsPerPixelY());

    if (showDiagnostics) {
        const ScreenBounds& b = g.Bounds;
        ShowMessage(TxFill(TextId::MonitorBounds, {std::to_wstring(b.MinTop), std::to_wstring(b.MinLeft),
                                                   std::to_wstring(b.MaxRight), std::to_wstring(b.MaxBottom)}),
                    MB_OK);
    }
    Last() = g;
    return g;
}

const ScreenGeometry& LastScreenGeometry() { return Last(); }

std::vector<ScreenRect> MonitorRects(const std::vector<MonitorInfo>& monitors) {
    std::vector<ScreenRect> rects;
    rects.reserve(monitors.size());
    for (const MonitorInfo& m : monitors) rects.push_back({m.bounds.left, m.bounds.top, m.bounds.right, m.bounds.bottom});
    return rects;
}

void SetProcessDpiAwareForTesting(std::optional<bool> aware) { DpiAwareOverride() = aware; }

}  // namespace velkaro
