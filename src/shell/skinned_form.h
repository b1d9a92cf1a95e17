// The program's skinned dialogs (options, info balloon, welcome window): a borderless window
// whose outline and face come from a skin picture like the main window's, a title in the
// band, an "X" button at the band's right end, and a background that drags the window.
// System controls placed on the flat panel take the panel's colour.
#pragma once

#include <windows.h>

#include <string>

#include "controls/dc_button.h"
#include "win/canvas.h"
#include "win/design_layout.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

inline constexpr COLORREF kTitleBandColor = 16711680;  // the title buttons' face, as on the main window

struct SkinnedFormArgs {
    const wchar_t* className = nullptr;  // a "Velkaro." class: the main window's unload takes it along
    const wchar_t* title = L"";          // drawn in the band
    const wchar_t* caption = nullptr;    // window text when it differs from the title
    int skin = 0;                        // bitmap resource of the skin
    DWORD exStyle = 0;
    int x = 0, y = 0;                    // where the window starts (pixels)
};

class SkinnedForm : public win::Window {
public:
    // The "X" button: closes the window unless the form says otherwise.
    dcButton btnTitleClose;

    // The colour of the flat panel the controls sit on.
    static COLORREF PanelColor();

protected:
    bool CreateSkinned(const SkinnedFormArgs& args);
    // A system control on the form in the dialogs' font, at a place of the 96-DPI design.
    HWND AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width, int height,
                    UINT id = 0, DWORD exStyle = 0);
    // A title-band button ("X", "----") in the slot counted from the right end.
    void AddTitleButton(dcButton& button, const wchar_t* caption, const wchar_t* tip, int slot);
    // The fonts of the painted texts, at 96 DPI like the coordinates PaintContent draws in.
    HFONT DialogFont() const { return dialogFont_.get(); }
    HFONT BoldFont() const { return boldFont_.get(); }
    // The window's size in the 96-DPI design, in which the form places and paints everything.
    int Width() const { return designWidth_; }
    int Height() const { return designHeight_; }
    // The window's size on the screen, at its DPI.
    int PixelWidth() const { return skin_.PixelWidth(); }
    int PixelHeight() const { return skin_.PixelHeight(); }
    // A length of the design at the window's DPI.
    int Scaled(int pixels96) const;
    // Places every control of the form at its place of the design, scaled to the window's DPI.
    // A control met here for the first time was made at its place of the design. The form
    // calls it once its controls are made; a change of DPI calls it again.
    void LayoutForDpi();

    // Draws what the form shows on the skin; the skin and the title are already there. The
    // coordinates and fonts are those of the 96-DPI design; the device context scales them.
    virtual void PaintContent(HDC) {}
    virtual void dcButton3_Click() { Destroy(); }

    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Skin, fonts and layout for the new DPI, at the place the system suggests.
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    void MakeFonts();
    void ApplySkin();

    win::Canvas skin_;
    int skinId_ = 0;
    int designWidth_ = 0, designHeight_ = 0;
    win::DesignLayout layout_;  // every control's place in the design
    win::Font dialogFont_, boldFont_, titleFont_;  // for painting, at 96 DPI
    win::Font controlFont_;                        // for the system controls, at the window's DPI
    win::Brush panelBrush_;
    std::wstring title_;
};

// Centres a window of this size on the primary monitor's work area: its top-left corner.
POINT CentredOnScreen(int width, int height);

}  // namespace velkaro
