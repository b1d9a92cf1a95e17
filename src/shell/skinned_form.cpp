// Skinned dialogs: the skin picture gives outline and face; the form adds its title, its
// title-band buttons and its controls, which all use the message font of the system.
#include "shell/skinned_form.h"

#include "../../res/layout.h"
#include "shell/skin.h"

namespace velkaro {

namespace {

win::Font MessageFont(int weight, double scale = 1.0) {
    NONCLIENTMETRICSW metrics{sizeof metrics};
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    LOGFONTW lf = metrics.lfMessageFont;
    lf.lfWeight = weight;
    lf.lfHeight = static_cast<LONG>(lf.lfHeight * scale);
    return win::Font(::CreateFontIndirectW(&lf));
}

}  // namespace

COLORREF SkinnedForm::PanelColor() { return RGB(kDialogPanelR, kDialogPanelG, kDialogPanelB); }

POINT CentredOnScreen(int width, int height) {
    RECT work{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.left + (work.right - work.left - width) / 2, work.top + (work.bottom - work.top - height) / 2};
}

bool SkinnedForm::CreateSkinned(const SkinnedFormArgs& args) {
    RegisterClass({.name = args.className, .style = CS_DBLCLKS,
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO))});
    title_ = args.title;
    if (!Create(args.className, {.title = args.caption ? args.caption : args.title,
                                 .style = WS_POPUP | WS_SYSMENU | WS_CLIPCHILDREN,
                                 .exStyle = args.exStyle,
                                 .x = args.x, .y = args.y, .width = 1, .height = 1}))
        return false;
    dialogFont_ = MessageFont(FW_NORMAL);
    boldFont_ = MessageFont(FW_BOLD);
    titleFont_ = MessageFont(FW_BOLD, 1.2);
    panelBrush_.reset(::CreateSolidBrush(PanelColor()));
    skin_.Create({.parent = hwnd_, .backColor = RGB(255, 0, 255)});
    skin_.SetAutoSize(true);
    skin_.SetPicture(win::Picture::FromResource(args.skin));
    SkinWindow(hwnd_, skin_);
    AddTitleButton(btnTitleClose, L"X", L"Schließen", 1);
    btnTitleClose.Click = [this] { dcButton3_Click(); };
    return true;
}

HWND SkinnedForm::AddControl(const wchar_t* className, const wchar_t* text, DWORD style, int x, int y, int width,
                             int height, UINT id, DWORD exStyle) {
    HWND control = ::CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, hwnd_,
                                     reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), win::Instance(), nullptr);
    if (control) ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(dialogFont_.get()), FALSE);
    return control;
}

void SkinnedForm::AddTitleButton(dcButton& button, const wchar_t* caption, const wchar_t* tip, int slot) {
    button.Create({.parent = hwnd_, .x = Width() - 14 - slot * (kTitleButtonWidth + 2), .y = kTitleButtonTop,
                   .width = kTitleButtonWidth, .height = kTitleButtonHeight, .caption = caption, .style = 3,
                   .backColor = kTitleBandColor, .toolTip = tip});
    button.SetForeColor(RGB(255, 255, 255));
    button.SetFont({.name = L"Arial", .size = 8, .bold = true});
}

bool SkinnedForm::OnPaint(HDC dc) {
    ::BitBlt(dc, 0, 0, skin_.PixelWidth(), skin_.PixelHeight(), skin_.hDC(), 0, 0, SRCCOPY);
    ::SetBkMode(dc, TRANSPARENT);
    {
        win::SelectScope font(dc, titleFont_.get());
        ::SetTextColor(dc, RGB(255, 255, 255));
        RECT band{16, 0, Width() - 100, kTitleHeight - 1};
        ::DrawTextW(dc, title_.c_str(), -1, &band, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    }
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
        return reinterpret_cast<LRESULT>(panelBrush_.get());
    }
    default:
        return Window::OnMessage(msg, wp, lp);
    }
}

}  // namespace velkaro
