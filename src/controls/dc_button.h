// dcButton: the program's one button control, an image button used as push button and as
// toggle button (check-box mode) on every window.
//
// It draws a picture and a caption in one of twelve styles (3 and 6 are the flat looks the
// program uses; the others share a classic raised look), with separate pictures for the
// normal, hot and pressed states. Positions and sizes are pixels in the parent's client area;
// event coordinates are pixels in the button.
//
// Typical use:
//     velkaro::dcButton bWord;
//     bWord.Create({.parent = hwnd, .x = 8, .y = 40, .width = 32, .height = 32,
//                   .style = 3, .backColor = 0x00BA9EA0, .checkBox = true,
//                   .toolTip = L"Automatisch in Word einfügen"});
//     bWord.SetPictureNormal(picture);
//     bWord.Click = [&] { App().OutWord = bWord.Value(); };
//
// Keyboard: space clicks the focused button, Enter the focused push button. In a window with
// dialog navigation (win::TranslateDialogKeys) Tab and the arrow keys move the focus, the
// caption's access key (Alt+key anywhere in the window, the key alone while a button has the
// focus) clicks it, and Enter / Escape click the window's default / cancel button (not in
// check-box mode); elsewhere the arrow keys and Tab move the focus like Tab / Shift+Tab. A
// disabled or hidden button reacts to nothing. Once the keyboard has moved the focus, the
// focused button shows a focus frame.
//
// Event handlers may destroy the button (or its window); the button touches nothing of
// itself after a handler that did so.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "controls/button_model.h"
#include "win/handles.h"
#include "win/picture.h"
#include "win/window.h"

namespace velkaro {

// Colour values: 0x00BBGGRR, or a system colour as 0x800000nn (nn = COLOR_xxx index).
constexpr COLORREF kSystemColor = 0x80000000;
constexpr COLORREF kButtonFaceColor = kSystemColor | COLOR_BTNFACE;
constexpr COLORREF kButtonTextColor = kSystemColor | COLOR_BTNTEXT;

// Where the picture stands relative to the caption.
enum class PictureAlign : int { Left = 0, Right = 1, Top = 2, Bottom = 3, Behind = 4 };

// Effect applied to the caption.
enum class SpecialEffect : int { None = 0, Embossed = 1, Engraved = 2, Shadowed = 3 };

// Outline of the flat styles.
enum class ButtonShape : int { Rounded = 0, Rectangle = 1 };

// Accent colours of the hot, pressed and checked looks: derived from the back colour, the
// system's selection colour, or the colour given to OverrideColor.
enum class ColorScheme : int { FromBackColor = 0, System = 1, Custom = 2 };

// Pointer shapes of MousePointer (the form run-time's numbers).
enum class MousePointer : int { Default = 0, Arrow = 1, Cross = 2, IBeam = 3, Hourglass = 11, Custom = 99 };

struct ButtonFont {
    std::wstring name;     // empty: the system's message font
    double size = 0;       // points; 0: the system's message font size
    bool bold = false, italic = false, underline = false, strikethru = false;
};

struct dcButtonArgs {
    HWND parent = nullptr;
    int x = 0, y = 0;
    int width = 75, height = 23;
    std::wstring caption;
    int style = 3;                        // 0 to 11
    COLORREF backColor = kButtonFaceColor;
    bool checkBox = false;                // toggle behaviour
    std::wstring toolTip;                 // optional
    UINT id = 0;                          // child control id
    bool visible = true;
    bool enabled = true;
};

class dcButton : public win::Window {
public:
    static constexpr const wchar_t* kClassName = L"Velkaro.dcButton";

    dcButton();
    ~dcButton() override;

    // Creates the button window; false when the window could not be created.
    bool Create(const dcButtonArgs& args);

    // --- state ---------------------------------------------------------------------------
    bool Value() const { return value_; }
    // Stores and repaints. Outside check-box mode, true acts as a click: Click is raised and
    // Value is false again afterwards.
    void SetValue(bool value);
    bool CheckBoxMode() const { return checkBox_; }
    void SetCheckBoxMode(bool on);  // off resets Value to false

    bool Enabled() const;
    void SetEnabled(bool on);
    void SetVisible(bool on);  // Visible() comes from win::Window

    // The window's default button (Enter) and cancel button (Escape): they carry the child
    // ids IDOK and IDCANCEL while they are (the window's own id otherwise).
    bool IsDefault() const { return default_; }
    void SetDefault(bool on);
    bool IsCancel() const { return cancel_; }
    void SetCancel(bool on);

    // Keyboard order: a button is a tab stop unless taken out; a group (WS_GROUP) starts here,
    // within which the arrow keys move.
    void SetTabStop(bool on);
    void SetGroupStart(bool on = true);
    // A toggle that is one of a group of which one is chosen (the capture modes, the editor's
    // tools): the arrow keys choose within the group, and screen readers hear a radio button.
    void SetRadioBehaviour(bool on);
    bool RadioBehaviour() const { return radio_; }

    // --- caption and font ----------------------------------------------------------------
    const std::wstring& Caption() const { return caption_; }
    void SetCaption(const std::wstring& caption);
    wchar_t AccessKey() const { return parsed_.accessKey; }

    const ButtonFont& Font() const { return font_; }
    // The font the caption is drawn in, made for the button's DPI.
    HFONT FontHandle() const { return hfont_.get(); }
    void SetFont(const ButtonFont& font);
    void SetFontName(const std::wstring& name);
    void SetFontSize(double points);
    void SetFontBold(bool on);
    void SetFontItalic(bool on);
    void SetFontUnderline(bool on);
    void SetFontStrikethru(bool on);

    // --- look ----------------------------------------------------------------------------
    COLORREF BackColor() const { return backColor_; }
    void SetBackColor(COLORREF color);
    COLORREF ForeColor() const { return foreColor_; }
    void SetForeColor(COLORREF color);
    int ButtonStyle() const { return style_; }
    void SetButtonStyle(int style);  // values outside 0 to 11 are ignored
    velkaro::ButtonShape ButtonShape() const { return shape_; }
    void SetButtonShape(velkaro::ButtonShape shape);
    velkaro::SpecialEffect SpecialEffect() const { return effect_; }
    void SetSpecialEffect(velkaro::SpecialEffect effect);
    velkaro::ColorScheme ColorScheme() const { return scheme_; }
    void SetColorScheme(velkaro::ColorScheme scheme);
    // Uses `color` as the accent of the hot, pressed and checked looks (scheme Custom).
    void OverrideColor(COLORREF color);

    // --- pictures ------------------------------------------------------------------------
    const win::Picture& PictureNormal() const { return picNormal_; }
    const win::Picture& PictureHot() const { return picHot_; }
    const win::Picture& PictureDown() const { return picDown_; }
    // An empty normal picture clears all three.
    void SetPictureNormal(const win::Picture& picture);
    // Without a normal picture these become the normal picture. A size different from the
    // normal picture's switches PictureSize to custom (5) at the normal picture's size.
    void SetPictureHot(const win::Picture& picture);
    void SetPictureDown(const win::Picture& picture);

    PictureAlign PictureAlignment() const { return align_; }
    void SetPictureAlignment(PictureAlign align);
    // 0 own size, 1 to 4: 16, 24, 32, 48 pixels square, 5 custom (PictureSizeW x PictureSizeH).
    int PictureSize() const { return picSize_; }
    void SetPictureSize(int sizeClass);
    int PictureSizeW() const { return picSizeW_; }
    int PictureSizeH() const { return picSizeH_; }
    // The custom size of class 5; negative values are ignored.
    void SetPictureSizeW(int pixels);
    void SetPictureSizeH(int pixels);
    // Percentage (0 to 100) by which the pictures cover the button.
    int PictureOpacity() const { return opacity_; }
    void SetPictureOpacity(int percent);
    COLORREF MaskColor() const { return maskColor_; }
    void SetMaskColor(COLORREF color);
    bool UseMaskColor() const { return useMask_; }
    void SetUseMaskColor(bool on);

    // --- pointer and tooltip -------------------------------------------------------------
    bool HandPointer() const { return handPointer_; }
    void SetHandPointer(bool on) { handPointer_ = on; }
    velkaro::MousePointer MousePointer() const { return pointer_; }
    void SetMousePointer(velkaro::MousePointer pointer) { pointer_ = pointer; }
    // Shown with MousePointer::Custom. Borrowed: the caller keeps the cursor alive.
    HCURSOR MouseIcon() const { return mouseIcon_; }
    void SetMouseIcon(HCURSOR cursor) { mouseIcon_ = cursor; }

    const std::wstring& ToolTipText() const { return toolTip_; }
    // Empty text removes the tooltip.
    void SetToolTipText(const std::wstring& text);
    // What a screen reader calls a button whose caption and tooltip say nothing.
    void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }

    // A menu shown at the pointer when the right button is released over the button; its
    // commands go to the parent window. Borrowed: the caller keeps the menu alive.
    void SetPopupMenu(HMENU menu) { popup_ = menu; }
    void UnsetPopupMenu() { popup_ = nullptr; }
    HMENU PopupMenu() const { return popup_; }

    // Repaints now.
    void Refresh();

    // The look drawn at the moment (for the program's own checks and for tests).
    button::Look CurrentLook() const;

    // --- events --------------------------------------------------------------------------
    std::function<void()> Click, DblClick, MouseEnter, MouseLeave;
    // button: win::kLeftButton / kRightButton / kMiddleButton; shift: win::ShiftFlags.
    std::function<void(int button, int shift, int x, int y)> MouseDown, MouseMove, MouseUp;
    std::function<void(int keyCode, int shift)> KeyDown, KeyUp;
    std::function<void(int keyAscii)> KeyPress;

    // Finds the dcButton of a window handle (null for other windows).
    static dcButton* FromWindow(HWND hwnd);

    // Name (the caption, else the tooltip), role and state for screen readers.
    bool DescribeAccessible(win::AccessibleFacts& facts) const override;
    bool DoDefaultAction() override;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    void OnDestroy() override;
    void OnParentDpiChanged(int) override { RebuildFont(); }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnDoubleClick(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    void OnMouseLeave() override;
    void OnCaptureLost() override;
    bool OnKeyDown(int vk, int shift) override;
    bool OnKeyUp(int vk, int shift) override;
    bool OnChar(wchar_t c) override;
    void OnFocus(bool gained) override;
    void OnEnable(bool enabled) override;

private:
    // Runs a handler; false when the button died meanwhile (then nothing may be touched).
    template <typename F, typename... A>
    bool Raise(const F& handler, A... args);
    bool PerformClick();  // toggles in check-box mode, repaints, raises Click
    bool UpdateInside(bool inside);  // false when the button died in a handler
    void ResetInput();
    void Repaint();
    void UpdateId();
    void Paint(HDC dc);
    void RebuildFont();
    void UpdateToolTip();
    void ShowToolTipOnHover(int x, int y);
    void AdoptSizeOf(const win::Picture& picture);
    void SetStatePicture(win::Picture& slot, const win::Picture& picture);
    bool SetCursorShape();

    std::shared_ptr<bool> life_;  // expires with the object

    bool value_ = false, checkBox_ = false, default_ = false, cancel_ = false, radio_ = false;
    bool inside_ = false, leftDown_ = false, spaceDown_ = false, tracking_ = false;
    int pressButton_ = 0;  // the button that started the last press
    UINT ownId_ = 0;       // the child id given at creation

    std::wstring caption_;
    button::Caption parsed_;
    ButtonFont font_;
    win::Font hfont_;

    COLORREF backColor_ = kButtonFaceColor, foreColor_ = kButtonTextColor;
    COLORREF maskColor_ = RGB(255, 0, 255), accent_ = 0;
    int style_ = 3;
    velkaro::ButtonShape shape_ = velkaro::ButtonShape::Rounded;
    velkaro::SpecialEffect effect_ = velkaro::SpecialEffect::None;
    velkaro::ColorScheme scheme_ = velkaro::ColorScheme::FromBackColor;
    bool useMask_ = false;

    win::Picture picNormal_, picHot_, picDown_;
    PictureAlign align_ = PictureAlign::Left;
    int picSize_ = button::kPictureSizeOwn, picSizeW_ = 0, picSizeH_ = 0, opacity_ = 100;

    bool handPointer_ = false;
    velkaro::MousePointer pointer_ = velkaro::MousePointer::Default;
    HCURSOR mouseIcon_ = nullptr;
    HMENU popup_ = nullptr;

    std::wstring toolTip_;
    std::wstring accessibleName_;
    win::OwnedWindow tip_;
};

}  // namespace velkaro
