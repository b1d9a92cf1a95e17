// Skinned dialogs: the skin picture gives outline and face; the form adds its title, its
// title-band buttons and its controls, which all use the message font of the system.
#include "shell/skinned_form.h"

#include "../../res/layout.h"
#include "shell/skin.h"
#include "text/text.h"
#include "win/dpi_scale.h"

namespace velkaro {

namespace {

// Starts from the system's message font at `dpi`, then sets the weight and multiplies the height.
// A height of -12 with scale 1.2 gives -14, because the cast truncates toward zero and keeps the
// sign.
win::Font MessageFont(int dpi, int weight, double scale = 1.0) {
    // cbSize has to be set before the call fills the structure.
    NONCLIENTMETRICSW metrics{sizeof metrics};
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
    LOGFONTW lf = metrics.lfMessageFont;
    lf.lfWeight = weight;
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * scale);
    return win::Font(::CreateFontIndirectW(&lf));
}

}  // namespace

COLORREF SkinnedForm::PanelColor() { return RGB(kDialogPanelR, kDialogPanelG, kDialogPanelB); }

POINT CentredOnScreen(int width, int height) {
    // The full screen is the fallback if the work area cannot be read.
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    // A work area of (0,0)-(1920,1040) and a 400 x 300 window give (760, 370). A window larger
    // than the area gets a negative offset.
    return {work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2};
}

bool SkinnedForm::CreateSkinned(const SkinnedFormArgs& args) {
    RegisterClass({.name = args.className, .style = CS_DBLCLKS,
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO))});
    title_ = args.title;
    // The window starts at 1 x 1; ApplySkin gives it its size. Creation failure is the only case
    // that returns false.
    if (!Create(args.className, {.title = args.caption ? args.caption : args.title,
                                 .style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN,
                                 .exStyle = args.exStyle | WS_EX_CONTROLPARENT,  // dialog navigation
                                 .x = args.x, .y = args.y, .width = 1, .height = 1}))
        return false;
    MakeFonts();
    panelBrush_.reset(::CreateSolidBrush(PanelColor()));
    // A child of the form. Auto-size makes its pixel size follow the picture, and SkinWindow sizes
    // the window from that.
    skin_.Create({.parent = hwnd_, .backColor = RGB(255, 0, 255)});
    skin_.SetAutoSize(true);
    skinId_ = args.skin;
    // The design size is read once from the 96-DPI set. Width() and Height() report it unchanged
    // at every DPI.
    const win::Picture design = win::Picture::FromResource(skinId_, win::kDefaultDpi);
    designWidth_ = design.Width();
    designHeight_ = design.Height();
    ApplySkin();
    // Must follow the design size, because the slot's x is measured from Width(). LayoutForDpi
    // below takes the button in at this design place.
    AddTitleButton(btnTitleClose, L"X", Tx(TextId::TitleClose), 1);
    btnTitleClose.Click = [this] { dcButton3_Click(); };
    LayoutForDpi();
    return true;
}

void SkinnedForm::MakeFonts() {
    // The painting fonts stay at 96 DPI because OnPaint scales the device context. Only the system
    // controls, drawn without that mapping, need a font at the window's DPI.
    dialogFont_ = MessageFont(win::kDefaultDpi, FW_NORMAL);
    boldFont_ = MessageFont(win::kDefaultDpi, FW_BOLD);
    titleFont_ = MessageFont(win::kDefaultDpi, FW_BOLD, 1.2);
    controlFont_ = MessageFont(Dpi(), FW_NORMAL);
}

void SkinnedForm::ApplySkin() {
    skin_.SetPicture(SkinPictureForDpi(skinId_, designWidth_, designHeight_, Dpi()));
    SkinWindow(hwnd_, skin_);
}

int SkinnedForm::Scaled(int pixels96) const { return win::ScaleForDpi(pixels96, Dpi()); }

void SkinnedForm::LayoutForDpi() {
    layout_.AddChildren(hwnd_, skin_.hwnd());
    layout_.Apply(Dpi());
}

void SkinnedForm::OnDpiChanged(int, const RECT& suggested) {
    MakeFonts();
    // Controls that are the program's own Window objects are skipped; only system controls get the
    // new font.
    for (HWND control : layout_.Controls())
        if (!Window::FromOwnHandle(control))
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_.get()), FALSE);
    ApplySkin();
    LayoutForDpi();
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate(true);
}

HWND SkinnedForm::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                             int height, UINT id, DWORD exStyle) {
    // Both edges are scaled and then subtracted, so controls that touch in the design still touch
    // after rounding.
    const int left = Scaled(x), top = Scaled(y);
    HWND control = ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, left, top,
                                     Scaled(x + width) - left, Scaled(y + height) - top, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), win::Instance(), nullptr);
    // On failure the null handle is returned and nothing is added to the layout.
    if (!control) return control;
    ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(controlFont_.get()), FALSE);
    // The layout keeps the 96-DPI rectangle, so every later LayoutForDpi scales from the design
    // and never from an already scaled place.
    layout_.Add(control, RECT{x, y, x + width, y + height});
    return control;
}

void SkinnedForm::AddTitleButton(dcButton& button, const wchar_t* caption, const wchar_t* tip, int slot) {
    button.Create({.parent = hwnd_, .x = Width() - 14 - slot * (kTitleButtonWidth + 2), .y = kTitleButtonTop,
                   .width = kTitleButtonWidth, .height = kTitleButtonHeight, .caption = caption, .style = 3,
                   .backColor = kTitleBandColor, .toolTip = tip});
    button.SetForeColor(RGB(255, 255, 255));
    button.SetFont({.name = L"Arial", .size = 8, .bold = true});
    // Like a title bar's buttons, not in the Tab order: Escape closes the window.
    button.SetTabStop(false);
}

// The skin is copied before the mapping mode changes, so it lands 1:1 in device pixels.
bool SkinnedForm::OnPaint(HDC dc) {
    ::BitBlt(dc, 0, 0, skin_.PixelWidth(), skin_.PixelHeight(), skin_.hDC(), 0, 0, SRCCOPY);
    // From here on the design's coordinates and fonts, scaled to the window's DPI.
    if (Dpi() != win::kDefaultDpi) {
        ::SetMapMode(dc, MM_ANISOTROPIC);
        ::SetWindowExtEx(dc, win::kDefaultDpi, win::kDefaultDpi, nullptr);
        ::SetViewportExtEx(dc, Dpi(), Dpi(), nullptr);
    }
    ::SetBkMode(dc, TRANSPARENT);
    {
        win::SelectScope font(dc, titleFont_.get());
        ::SetTextColor(dc, RGB(255, 255, 255));
        // The right 100 design pixels are left to the title buttons. DT_NOPREFIX prints an "&" in
        // the title as it is.
        RECT band{16, 0, Width() - 100, kTitleHeight - 1};
        ::DrawTextW(dc, title_.c_str(), -1, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
    // Stays selected through PaintContent and is deselected when OnPaint returns.
    win::SelectScope font(dc, dialogFont_.get());
    ::SetTextColor(dc, RGB(0, 0, 0));
    PaintContent(dc);
    return true;
}

bool SkinnedForm::OnMouseDown(int button, int, int, int) {
    // The background is the handle by which the borderless window is dragged.
    if (button != win::kLeftButton) return false;
    DragWithPointer();
    return true;
}

LRESULT SkinnedForm::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Labels, check boxes, option buttons and read-only texts sit on the flat panel.
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetBkColor(dc, PanelColor());
        ::SetTextColor(dc, RGB(0, 0, 0));
        // The brush belongs to the form, so it stays valid as long as the controls that use it.
        return reinterpret_cast<LRESULT>(panelBrush_.get());
    }
    case WM_COMMAND:
        // Escape on a dialog without a cancel button closes it, as its "X" does.
        if (LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED && !lp) {
            dcButton3_Click();
            return 0;
        }
        return Window::OnMessage(msg, wp, lp);
    default:
        return Window::OnMessage(msg, wp, lp);
    }
}

}  // namespace velkaro
