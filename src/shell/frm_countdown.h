// `FrmCountdown`: the seconds left before a delayed capture, small in the lower right corner of
// the primary monitor's work area. It never takes the focus, so a menu or tooltip the user
// opened meanwhile stays open, and it is gone from the screen before the capture.
#pragma once

#include <windows.h>

#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

class FrmCountdown : public win::Window {
public:
    FrmCountdown() = default;
    ~FrmCountdown() override;

    // Shows `seconds` without activating anything; false when the window cannot be made.
    bool Open(int seconds);
    void SetSeconds(int seconds);
    int Seconds() const { return seconds_; }
    // Takes the window off the screen and returns once the screen shows what lies under it
    // (the windows there have drawn themselves again), at most `limitMs` later.
    void CloseAndWaitForScreen(DWORD limitMs = 500);

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    int seconds_ = 0;
    win::Font font_;
};

}  // namespace velkaro
