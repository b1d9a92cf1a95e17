// The info balloon. Its position is kept in twips like every window position of the program;
// it moves 50 twips per 10 ms tick, up from the bottom of the work area and back down.
#include "shell/frm_tooltip.h"

#include <algorithm>
#include <memory>

#include "../../res/layout.h"
#include "base/state.h"
#include "shell/options_core.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {

// kStepTwips per kTickMs tick is 5000 twips a second while the balloon rises or sinks.
constexpr wchar_t kClassName[] = L"Velkaro.FrmTooltip";
constexpr long kStepTwips = 50;
constexpr UINT kTickMs = 10;

// The balloon object is kept after it has sunk; InfoBalloon checks whether its window is alive.
std::unique_ptr<FrmTooltip> g_balloon;

}  // namespace

FrmTooltip::FrmTooltip() {
    // Each timer calls its own handler on this object. The destructor stops all three before
    // Destroy, so none of them fires on a destroyed window.
    riseTimer.SetHandler([this] { riseTimer_Timer(); });
    holdTimer.SetHandler([this] { holdTimer_Timer(); });
    sinkTimer.SetHandler([this] { sinkTimer_Timer(); });
}

FrmTooltip::~FrmTooltip() {
    riseTimer.Stop();
    holdTimer.Stop();
    sinkTimer.Stop();
    Destroy();
}

bool FrmTooltip::Load() {
    // A ShowTime of 0 becomes 3000 here, and the static keeps that value for later balloons.
    if (ShowTime == 0) ShowTime = 3000;
    holdTimer.SetInterval(static_cast<UINT>(ShowTime));
    // If the work area cannot be read, the primary screen's full size is used.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // The window's top is at the work area's bottom, so it starts out of view below it.
    if (!CreateSkinned({.className = kClassName, .title = Tx(TextId::BalloonTitle), .skin = IDB_SKIN_TOOLTIP,
                        .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE,
                        .x = work.right - kTooltipWidth, .y = work.bottom}))
        return false;
    // Its right edge at the work area's, whatever its size at the window's DPI.
    ::SetWindowPos(hwnd_, nullptr, work.right - PixelWidth(), work.bottom, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // With the work area's bottom at 14000 twips and a balloon 2000 twips high, top_ is 12000 and
    // position_ starts at 14000.
    bottom_ = win::PixelsToTwipsY(work.bottom);
    top_ = bottom_ - win::PixelsToTwipsY(PixelHeight());
    position_ = bottom_;
    return true;
}

void FrmTooltip::Show(const std::wstring& text) {
    info_ = text;
    // A new balloon is shown without taking activation and starts rising; the hold starts only
    // when the rise ends.
    if (!IsAlive()) {
        if (!Load()) return;
        ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
        riseTimer.Start(kTickMs);
        return;
    }
    Invalidate();
    if (!AutoDown) {
        // Now it stays: no waiting, and a balloon on its way down comes back up.
        holdTimer.Stop();
        if (sinkTimer.Enabled()) {
            sinkTimer.Stop();
            riseTimer.Start(kTickMs);
        }
    } else if (!riseTimer.Enabled() && !holdTimer.Enabled() && !sinkTimer.Enabled()) {
        holdTimer.Start(static_cast<UINT>(ShowTime));
    }
}

void FrmTooltip::SetTop(long twips) {
    RECT r = WindowRect();
    ::SetWindowPos(hwnd_, HWND_TOPMOST, r.left, win::TwipsToPixelsY(twips), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void FrmTooltip::riseTimer_Timer() {
    // The position is clamped at top_, so the last step may be shorter: from 12030 with top_ at
    // 12000, it stops at 12000.
    position_ = std::max(position_ - kStepTwips, top_);
    SetTop(position_);
    if (position_ > top_) return;
    riseTimer.Stop();
    // Without AutoDown, the balloon stays up until it is closed.
    if (AutoDown) holdTimer.Start(static_cast<UINT>(ShowTime));
}

void FrmTooltip::holdTimer_Timer() {
    holdTimer.Stop();
    sinkTimer.Start(kTickMs);
}

void FrmTooltip::sinkTimer_Timer() {
    // At bottom_ the window is wholly below the work area, so it is destroyed; the next
    // ShowInfoBalloon makes a new one.
    position_ = std::min(position_ + kStepTwips, bottom_);
    SetTop(position_);
    if (position_ < bottom_) return;
    sinkTimer.Stop();
    Destroy();
}

void FrmTooltip::PaintContent(HDC dc) {
    // Label1, the product name, in the main window's orange beside the title.
    {
        win::SelectScope font(dc, BoldFont());
        ::SetTextColor(dc, RGB(255, 128, 0));
        RECT name{130, 0, Width() - 40, kTitleHeight - 1};
        ::DrawTextW(dc, L"Velkaro", -1, &name, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    ::SetTextColor(dc, RGB(0, 0, 0));
    // The text wraps at word breaks inside the panel, and a text too long for it ends in an
    // ellipsis.
    RECT text{kPanelLeft + 10, kTitleHeight + 16, Width() - kPanelLeft - 10, Height() - 16};
    ::DrawTextW(dc, info_.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS);
}

FrmTooltip* InfoBalloon() { return g_balloon && g_balloon->IsAlive() ? g_balloon.get() : nullptr; }

void ShowInfoBalloon(BalloonTrigger trigger) {
    const AppState& a = App();
    const std::wstring text =
        InfoBalloonText(trigger == BalloonTrigger::HideMainWindow, a.CaptureMode, a.FileFormat, a.OutputFolder);
    FrmTooltip* balloon = InfoBalloon();
    if (!balloon) {
        g_balloon = std::make_unique<FrmTooltip>();
        balloon = g_balloon.get();
    }
    // AutoDown and ShowTime are set before Show, which reads them. The 5000 set for TrayHover
    // stays in ShowTime for later balloons.
    balloon->AutoDown = trigger != BalloonTrigger::Menu;
    if (trigger == BalloonTrigger::TrayHover) FrmTooltip::ShowTime = 5000;
    balloon->Show(text);
}

}  // namespace velkaro
