// FrmUpdateHinweis: the update notice. It rises from the bottom right corner of the screen
// without taking the focus, waits ten seconds (longer while the user has it in front, reached
// by Alt+Tab or a click) and sinks again; "Update" opens the program's download page, "Später"
// closes it. It shows nothing of the downloaded file.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "controls/dc_button.h"
#include "win/design_layout.h"
#include "win/handles.h"
#include "win/timer.h"
#include "win/window.h"

namespace velkaro {

class FrmUpdateHinweis : public win::Window {
public:
    static constexpr const wchar_t* kClassName = L"Velkaro.FrmUpdateHinweis";
    static constexpr int kWidthTwips = 4755, kHeightTwips = 2280;
    static constexpr int kStepTwips = 50;  // per tick of TLoad and TAusblenden

    FrmUpdateHinweis();
    ~FrmUpdateHinweis() override;

    // Creates the hidden window with its label and buttons and starts TLoad.
    bool Form_Load();
    // Places the window just below the bottom right corner of the screen, topmost, and
    // shows it without taking the focus from the user's work; TLoad lets it rise.
    void ShowAtBottomRight();
    // Closes the notice whatever its position.
    void Unload();

    // How far, in twips, the window has risen above the bottom edge of the screen.
    int Offset() const { return offset_; }
    // True while the handler of "Update" runs. The shell it calls may dispatch messages, so
    // anything may happen meanwhile, but this object must stay.
    bool HandlerRunning() const { return handlersRunning_ > 0; }

    // Opens the download page with the notice as owner: the shell (OpenMaximized), or what a
    // test puts here.
    std::function<void(HWND owner, const std::wstring& page)> OpenPage;

    HWND LUpdateHinweis = nullptr;
    dcButton btnOK, btnLater;
    win::Timer TLoad, TWarten, TAusblenden;

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnFocus(bool gained) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    // Font, size and layout for the window's DPI.
    void ApplyDpi();
    void btnOK_Click();
    void btnLater_Click();
    void TLoad_Timer();
    void TWarten_Timer();
    void TAusblenden_Timer();
    // Makes the window topmost again and puts its top `offset_` twips above the screen's
    // bottom edge; returns that top in pixels.
    int PlaceAtOffset();
    // The notice's width at its DPI.
    int Width() const;

    int offset_ = 0;
    int handlersRunning_ = 0;
    win::DesignLayout layout_;
    win::Font labelFont_;
    win::Brush white_;
};

}  // namespace velkaro
