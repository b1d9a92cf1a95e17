// The windows around start-up and the about box:
//  - `FrmSplash`, shown while the main window loads; after two seconds it hands over to the
//    main window (shown, or left hidden with StartMinimized) and closes;
//  - `FrmTip`, the welcome window with its scrolled picture, shown until the user closed it
//    once;
//  - `FrmInfo`, the about box with the version, the maker's homepage and the update check.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/dc_button.h"
#include "shell/skinned_form.h"
#include "win/canvas.h"
#include "win/design_layout.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

class FrmSplash : public win::Window {
public:
    FrmSplash();
    ~FrmSplash() override;
    // Shows the splash centred on the screen and starts its two seconds.
    bool Load();
    const std::wstring& LVersion() const { return version_; }
    win::Timer handOverTimer;
    // What happens when the two seconds are over (the main window shown unless StartMinimized).
    std::function<void()> HandOver;

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void handOverTimer_Timer();
    win::Picture picture_;
    win::Font nameFont_, textFont_;
    std::wstring version_;
};

class FrmTip : public SkinnedForm {
public:
    FrmTip();
    ~FrmTip() override;
    // Accepted and ignored: there is one welcome picture.
    void ShowTip(int) {}
    bool Load();

    dcButton btnOK;
    win::Window* PicScroll() { return &viewport_; }
    win::Canvas PicTip;
    HWND VScroll = nullptr;
    // Moves the picture to the scroll position `value` (twips).
    void VScroll_Change(int value);

protected:
    void PaintContent(HDC dc) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void LayoutViewport();
    // `PicScroll`: the frame the picture moves in; it hands its scroll bar's messages on.
    class Viewport : public win::Window {
    public:
        bool Create(HWND parent, int x, int y, int width, int height);

    protected:
        LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    };
    Viewport viewport_;
    win::Icon icon_;
};

class FrmInfo : public win::Window {
public:
    FrmInfo();
    ~FrmInfo() override;
    // Shows the about box centred on the screen and starts the update check.
    bool Load();
    // What the box starts each time it opens: the update check (null: nothing).
    std::function<void()> UpdateCheck;

    dcButton btnHomepage, btnOK;
    HWND LVersion = nullptr, LText = nullptr;
    win::Canvas Picture1;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    // Font, picture and layout for the window's DPI.
    void ApplyDpi();

    win::DesignLayout layout_;
    win::Font font_;
};

// The forms for the rest of the program; each is created on its first use and again after
// it closed. Showing a form that is open brings it to the front.
void ShowSplash(std::function<void()> showMainWindow);
void ShowWelcome();
// `checkUpdate` is what the about box starts when it opens (null: nothing).
void ShowAboutBox(std::function<void()> checkUpdate = {});
FrmSplash* Splash();
FrmTip* Welcome();
FrmInfo* AboutBox();

}  // namespace velkaro
