// `FrmTooltip`: the info balloon. It rises from the bottom right corner of the work area (so
// it stands above the task bar), shows the current settings, and sinks away by itself after
// its time or stays until "X" is clicked.
#pragma once

#include <windows.h>

#include <string>

#include "shell/skinned_form.h"
#include "win/timer.h"

namespace velkaro {

// What brings the balloon up; each trigger has its own text and way of leaving.
enum class BalloonTrigger {
    HideMainWindow,  // bClose: with the line on getting the window back; sinks after ShowTime
    TrayHover,       // the pointer rested on the icon: sinks after 5 s
    Menu,            // "Infos anzeigen": stays until "X"
};

class FrmTooltip : public SkinnedForm {
public:
    FrmTooltip();
    ~FrmTooltip() override;

    // Set by the callers before Show.
    bool AutoDown = true;
    // Milliseconds the balloon stays up; 0 means 3000. Kept between uses of the balloon.
    static inline long ShowTime = 0;

    // Creates the window below the work area and starts the rise. When it is already up,
    // only its text (and whether it sinks) changes, and it stays where it is.
    void Show(const std::wstring& text);
    const std::wstring& LInfo() const { return info_; }

    // The balloon rises into view, stays up for ShowTime, then sinks out of view.
    win::Timer riseTimer, holdTimer, sinkTimer;

protected:
    void PaintContent(HDC dc) override;
    bool OnMouseDown(int, int, int, int) override { return true; }  // the balloon does not move

private:
    bool Load();
    void riseTimer_Timer();
    void holdTimer_Timer();
    void sinkTimer_Timer();
    void SetTop(long twips);

    std::wstring info_;
    long position_ = 0;        // the window's current top, twips
    long bottom_ = 0, top_ = 0;  // twips: the work area's bottom, the top when fully up
};

// Shows the info balloon for `trigger` with the current settings.
void ShowInfoBalloon(BalloonTrigger trigger);
// The balloon while it is up, or null.
FrmTooltip* InfoBalloon();

}  // namespace velkaro
