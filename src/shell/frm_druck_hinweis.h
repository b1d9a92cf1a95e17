// FrmDruckHinweis: the notice at the start that Windows gives the Print Screen key to its own
// snipping tool while Velkaro uses it. "Einstellung öffnen" opens the system's keyboard
// settings, "Später" closes it, and "Nicht mehr anzeigen" keeps it away at later starts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "controls/dc_button.h"
#include "shell/print_screen_hint.h"
#include "win/design_layout.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

inline constexpr wchar_t kKeyboardSettingsPage[] = L"ms-settings:easeofaccess-keyboard";
// The store's switch of the notice: "0" once the user asked not to see it again.
inline constexpr wchar_t kNoticeSection[] = L"WindowPos";
inline constexpr wchar_t kNoticeKey[] = L"ShowDruckHinweis";

// The system's setting as the registry holds it (nothing when it was never made) and the
// system's build number.
std::optional<uint32_t> SnippingKeySetting();
uint32_t SystemBuildNumber();
// The system currently gives Print Screen to its snipping tool.
bool SystemTakesPrintScreen();
// The activation keys of the program's state.
CaptureKeys ActiveCaptureKeys();

class FrmDruckHinweis : public win::Window {
public:
    static constexpr const wchar_t* kClassName = L"Velkaro.FrmDruckHinweis";
    static constexpr int kWidth = 460, kHeight = 200;  // pixels at 96 DPI

    ~FrmDruckHinweis() override;

    // Creates the window centred on the screen, topmost, and shows it.
    bool Form_Load();
    void Unload() { Destroy(); }

    HWND LHinweis = nullptr, ckNichtMehr = nullptr;
    dcButton btnEinstellung, btnSpaeter;

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int, int, int) override;
    void OnDestroy() override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void btnEinstellung_Click();
    void btnSpaeter_Click();
    // Font, size and layout for the window's DPI.
    void ApplyDpi();

    win::DesignLayout layout_;
    win::Font labelFont_;
    win::Brush white_;
};

// At the start: shows the notice when the system takes a key that Velkaro uses and the user
// has not turned the notice off.
void ShowPrintScreenNoticeAtStart();
// The notice of this start, for the tests; null when none is open.
FrmDruckHinweis* OpenPrintScreenNotice();

}  // namespace velkaro
