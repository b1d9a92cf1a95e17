// dcButton: input handling, keyboard routing and drawing of the image button.
//
// Input follows one small state machine: `inside_` (pointer over the button), `leftDown_`
// (a left press that started here) and `spaceDown_` (space held while focused). The look
// drawn is derived from those flags and `Value` (button_model.h).
//
// Enter, Escape and access keys belong to the whole window rather than to the focused
// control: the message loops hand them to the system's dialog navigation (win::TranslateDialogKeys),
// which finds the button by its dialog code, its "&" caption and the ids IDOK and IDCANCEL that
// the default and cancel buttons carry, and clicks it with BM_CLICK.
//
// Painting goes through a 32-bit back buffer, so opacity and the disabled picture are plain
// per-pixel arithmetic against the background drawn underneath.
#include "controls/dc_button.h"

#include <commctrl.h>
#include <oleacc.h>
#include <olectl.h>

#include <algorithm>
#include <cwctype>
#include <vector>

#include "win/failure.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {

using button::Color;
using button::Look;

COLORREF Translate(COLORREF c) {
    COLORREF out = 0;
    if (::OleTranslateColor(c, nullptr, &out) != S_OK) out = c & 0x00FFFFFF;
    return out;
}

// DIB pixels are 0x00RRGGBB words; colours are 0x00BBGGRR.
uint32_t SwapRB(uint32_t c) { return (c & 0x0000FF00) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF); }

using TrackFn = BOOL(WINAPI*)(LPTRACKMOUSEEVENT);

TrackFn LeaveTracking() {
    static const TrackFn fn = []() -> TrackFn {
        if (HMODULE user = ::GetModuleHandleW(L"user32.dll"))
            if (FARPROC p = ::GetProcAddress(user, "TrackMouseEvent"))
                return reinterpret_cast<TrackFn>(reinterpret_cast<void*>(p));
        // Kept loaded for the life of the process, like the other system libraries.
        if (HMODULE comctl = ::LoadLibraryW(L"comctl32.dll"))
            if (FARPROC p = ::GetProcAddress(comctl, "_TrackMouseEvent"))
                return reinterpret_cast<TrackFn>(reinterpret_cast<void*>(p));
        // Not fatal: leaving is then noticed only through the pointer movements we receive.
        ::OutputDebugStringW(L"System does not support TrackMouseEvent.\n");
        return nullptr;
    }();
    return fn;
}

void EnsureCommonControls() {
    static const bool done = [] {
        INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES};
        return ::InitCommonControlsEx(&icc) != FALSE;
    }();
    (void)done;
}

bool Usable(HWND hwnd) { return ::IsWindowVisible(hwnd) && ::IsWindowEnabled(hwnd); }

}  // namespace

// --- construction ------------------------------------------------------------------------

dcButton::dcButton() : life_(std::make_shared<bool>(true)) {}

dcButton::~dcButton() {
    // Destroy here, while the object is still a dcButton, so OnDestroy runs.
    Destroy();
}

bool dcButton::Create(const dcButtonArgs& a) {
    if (hwnd_) return false;
    if (!RegisterClass({.name = kClassName, .style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW})) return false;
    caption_ = a.caption;
    parsed_ = button::ParseCaption(caption_);
    if (a.style >= 0 && a.style <= 11) style_ = a.style;
    backColor_ = a.backColor;
    checkBox_ = a.checkBox;
    toolTip_ = a.toolTip;
    DWORD style = WS_CHILD | WS_TABSTOP | WS_CLIPSIBLINGS;
    if (a.visible) style |= WS_VISIBLE;
    if (!a.enabled) style |= WS_DISABLED;
    if (!Window::Create(kClassName, {.title = caption_.c_str(), .style = style, .x = a.x, .y = a.y,
                                     .width = a.width, .height = a.height, .parent = a.parent, .id = a.id}))
        return false;
    ownId_ = a.id;
    UpdateId();  // a default or cancel button named before it was made
    RebuildFont();  // at the DPI the button took from its window
    LeaveTracking();  // looked up once, when the first button loads
    UpdateToolTip();
    return true;
}

void dcButton::OnDestroy() {
    if (tip_) {
        TTTOOLINFOW ti{};
        ti.cbSize = TTTOOLINFOW_V2_SIZE;
        ti.hwnd = hwnd_;
        ti.uId = reinterpret_cast<UINT_PTR>(hwnd_);
        if (::IsWindow(tip_.get())) ::SendMessageW(tip_.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
        tip_.reset();
    }
    leftDown_ = spaceDown_ = inside_ = tracking_ = false;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
}

dcButton* dcButton::FromWindow(HWND hwnd) {
    if (!hwnd) return nullptr;
    wchar_t name[32];
    if (!::GetClassNameW(hwnd, name, 32) || ::lstrcmpW(name, kClassName) != 0) return nullptr;
    return static_cast<dcButton*>(Window::FromHandle(hwnd));
}

// --- events ------------------------------------------------------------------------------

template <typename F, typename... A>
bool dcButton::Raise(const F& handler, A... args) {
    if (!handler) return hwnd_ != nullptr;
    std::weak_ptr<bool> alive = life_;
    F copy = handler;  // the handler may replace or destroy the original
    copy(args...);
    return !alive.expired() && hwnd_ != nullptr;
}

bool dcButton::PerformClick() {
    value_ = checkBox_ ? !value_ : true;
    Repaint();
    if (checkBox_) win::NotifyAccessibleChange(hwnd_, false);
    if (!Raise(Click)) return false;
    if (!checkBox_ && value_) {
        value_ = false;
        Repaint();
    }
    return true;
}

void dcButton::SetValue(bool value) {
    if (value && !checkBox_) {
        PerformClick();
        return;
    }
    if (value_ == value) return;
    value_ = value;
    Repaint();
    win::NotifyAccessibleChange(hwnd_, false);
}

// Enter and Escape find these buttons by their ids, as in the system's dialogs.
void dcButton::SetDefault(bool on) {
    default_ = on;
    UpdateId();
}

void dcButton::SetCancel(bool on) {
    cancel_ = on;
    UpdateId();
}

namespace {
void SetStyleBit(HWND hwnd, LONG_PTR bit, bool on) {
    if (!hwnd) return;
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd, GWL_STYLE);
    ::SetWindowLongPtrW(hwnd, GWL_STYLE, on ? style | bit : style & ~bit);
}
}  // namespace

void dcButton::SetTabStop(bool on) { SetStyleBit(hwnd_, WS_TABSTOP, on); }
void dcButton::SetGroupStart(bool on) { SetStyleBit(hwnd_, WS_GROUP, on); }

void dcButton::SetRadioBehaviour(bool on) {
    radio_ = on;
    // The dialog navigation chooses an automatic option button when the arrow keys reach it.
    const LONG_PTR style = ::GetWindowLongPtrW(hwnd_, GWL_STYLE) & ~static_cast<LONG_PTR>(BS_TYPEMASK);
    ::SetWindowLongPtrW(hwnd_, GWL_STYLE, on ? style | BS_AUTORADIOBUTTON : style);
}

bool dcButton::DescribeAccessible(win::AccessibleFacts& f) const {
    // A caption of a sign ("X", "...", "----") says less than the tooltip.
    const auto letters = std::count_if(parsed_.text.begin(), parsed_.text.end(), [](wchar_t c) { return ::IsCharAlphaNumericW(c); });
    f.name = letters >= 2 || toolTip_.empty() ? parsed_.text : toolTip_;
    if (f.name.empty()) f.name = accessibleName_;
    f.role = radio_ ? ROLE_SYSTEM_RADIOBUTTON : checkBox_ ? ROLE_SYSTEM_CHECKBUTTON : ROLE_SYSTEM_PUSHBUTTON;
    f.state = 0;
    if (checkBox_ && value_) f.state |= STATE_SYSTEM_CHECKED;
    if (leftDown_ || spaceDown_) f.state |= STATE_SYSTEM_PRESSED;
    if (inside_) f.state |= STATE_SYSTEM_HOTTRACKED;
    if (default_ && !checkBox_) f.state |= STATE_SYSTEM_DEFAULT;
    f.shortcut.clear();
    if (parsed_.accessKey) f.shortcut = std::wstring(L"Alt+") + static_cast<wchar_t>(std::towupper(parsed_.accessKey));
    f.defaultAction = Tx(!checkBox_ ? TextId::AccPress : (value_ && !radio_) ? TextId::AccUncheck : TextId::AccCheck);
    return true;
}

bool dcButton::DoDefaultAction() {
    if (!Usable(hwnd_)) return false;
    PerformClick();
    return true;
}

void dcButton::UpdateId() {
    if (!hwnd_) return;
    const UINT id = default_ ? IDOK : cancel_ ? IDCANCEL : ownId_;
    ::SetWindowLongPtrW(hwnd_, GWLP_ID, static_cast<LONG_PTR>(id));
}

void dcButton::SetCheckBoxMode(bool on) {
    checkBox_ = on;
    if (!on && value_) {
        value_ = false;
        Repaint();
    }
}

bool dcButton::Enabled() const { return hwnd_ && ::IsWindowEnabled(hwnd_); }

void dcButton::SetEnabled(bool on) {
    if (hwnd_) ::EnableWindow(hwnd_, on);
}

void dcButton::OnEnable(bool enabled) {
    if (!enabled) ResetInput();
    Repaint();
}

void dcButton::SetVisible(bool on) {
    if (!hwnd_) return;
    if (!on) ResetInput();
    ::ShowWindow(hwnd_, on ? SW_SHOWNA : SW_HIDE);
}

void dcButton::ResetInput() {
    leftDown_ = spaceDown_ = inside_ = false;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    Repaint();
}

button::Look dcButton::CurrentLook() const {
    return button::LookFor({.enabled = Enabled(), .inside = inside_, .pressed = leftDown_ || spaceDown_,
                            .checked = checkBox_ && value_});
}

// --- mouse -------------------------------------------------------------------------------

namespace {
// The window under the pointer is the button itself (its tooltip counts as the button).
// Judged where the pointer was when the message being handled was posted, so that queued
// movements are seen in order even when the pointer has gone on since.
bool PointerOver(HWND button, HWND tip) {
    const DWORD pos = ::GetMessagePos();
    POINT p{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    HWND under = ::WindowFromPoint(p);
    if (under != button && (!tip || under != tip)) return false;
    RECT r{};
    ::GetWindowRect(button, &r);
    return ::PtInRect(&r, p) != FALSE;
}
}  // namespace

bool dcButton::UpdateInside(bool inside) {
    if (inside && !tracking_) {
        if (TrackFn track = LeaveTracking()) {
            TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, hwnd_, 0};
            tracking_ = track(&t) != FALSE;
        }
    }
    if (inside == inside_) return true;
    inside_ = inside;
    Repaint();
    return Raise(inside ? MouseEnter : MouseLeave);
}

bool dcButton::OnMouseDown(int button, int shift, int x, int y) {
    pressButton_ = button;
    if (button == win::kLeftButton) {
        win::SetKeyboardCues(false);
        spaceDown_ = false;
        if (::GetFocus() != hwnd_) {
            // Other controls react to losing the focus; one of them may take this button away.
            std::weak_ptr<bool> alive = life_;
            ::SetFocus(hwnd_);
            if (alive.expired() || !hwnd_) return true;
        }
        leftDown_ = true;
        ::SetCapture(hwnd_);
        if (!UpdateInside(PointerOver(hwnd_, tip_.get()))) return true;
        Repaint();
    }
    Raise(MouseDown, button, shift, x, y);
    return true;
}

bool dcButton::OnDoubleClick(int button, int shift, int x, int y) {
    // The second press of a double click is still a press: a toggle clicked twice quickly
    // toggles twice.
    OnMouseDown(button, shift, x, y);
    if (hwnd_ && button == win::kLeftButton) Raise(DblClick);
    return true;
}

bool dcButton::OnMouseMove(int buttons, int shift, int x, int y) {
    const bool over = PointerOver(hwnd_, tip_.get());
    if (over) ShowToolTipOnHover(x, y);
    if (!UpdateInside(over)) return true;
    if (over) Raise(MouseMove, buttons, shift, x, y);
    return true;
}

void dcButton::OnMouseLeave() {
    tracking_ = false;
    // With the pointer captured the movements keep telling where it is.
    UpdateInside(::GetCapture() == hwnd_ && PointerOver(hwnd_, tip_.get()));
}

bool dcButton::OnMouseUp(int button, int shift, int x, int y) {
    const bool click = button == win::kLeftButton && leftDown_;
    if (button == win::kLeftButton) leftDown_ = false;
    if (click && ::GetCapture() == hwnd_) ::ReleaseCapture();
    const bool over = PointerOver(hwnd_, tip_.get());
    if (!UpdateInside(over)) return true;
    Repaint();
    if (!Raise(MouseUp, button, shift, x, y)) return true;
    if (click && over) {
        PerformClick();
    } else if (button == win::kRightButton && popup_ && over) {
        POINT p{x, y};
        ::ClientToScreen(hwnd_, &p);
        ::TrackPopupMenu(popup_, TPM_LEFTALIGN | TPM_RIGHTBUTTON, p.x, p.y, 0, ::GetParent(hwnd_), nullptr);
    }
    return true;
}

void dcButton::OnCaptureLost() {
    // Someone else took the pointer: the press is abandoned without a click.
    if (leftDown_ || spaceDown_) {
        leftDown_ = spaceDown_ = false;
        Repaint();
    }
}

// --- keyboard ----------------------------------------------------------------------------

bool dcButton::OnKeyDown(int vk, int shift) {
    if (!Raise(KeyDown, vk, shift)) return true;
    const bool plain = (shift & (win::kCtrl | win::kAlt)) == 0;
    auto moveFocus = [&](bool previous) {
        HWND next = ::GetNextDlgTabItem(::GetParent(hwnd_), hwnd_, previous);
        if (next && next != hwnd_) {
            win::SetKeyboardCues(true);
            ::SetFocus(next);
        }
        return true;
    };
    switch (vk) {
    case VK_SPACE:
        if (!plain) return false;
        if (!spaceDown_ && !leftDown_) {
            spaceDown_ = true;
            ::SetCapture(hwnd_);
            Repaint();
        }
        return true;
    case VK_LEFT:
    case VK_UP:
        return shift == 0 && moveFocus(true);
    case VK_RIGHT:
    case VK_DOWN:
        return shift == 0 && moveFocus(false);
    case VK_TAB:
        return plain && moveFocus((shift & win::kShift) != 0);
    default:
        return false;
    }
}

bool dcButton::OnKeyUp(int vk, int shift) {
    if (!Raise(KeyUp, vk, shift)) return true;
    if (vk == VK_SPACE && spaceDown_) {
        spaceDown_ = false;
        if (::GetCapture() == hwnd_) ::ReleaseCapture();
        PerformClick();
        return true;
    }
    return false;
}

bool dcButton::OnChar(wchar_t c) {
    Raise(KeyPress, static_cast<int>(c));
    return true;
}

void dcButton::OnFocus(bool gained) {
    if (!gained && spaceDown_) {
        spaceDown_ = false;
        if (::GetCapture() == hwnd_) ::ReleaseCapture();
    }
    Repaint();
}

bool dcButton::SetCursorShape() {
    if (!Enabled()) return false;
    HCURSOR c = nullptr;
    if (handPointer_) {
        c = ::LoadCursorW(nullptr, IDC_HAND);
    } else {
        switch (pointer_) {
        case velkaro::MousePointer::Arrow: c = ::LoadCursorW(nullptr, IDC_ARROW); break;
        case velkaro::MousePointer::Cross: c = ::LoadCursorW(nullptr, IDC_CROSS); break;
        case velkaro::MousePointer::IBeam: c = ::LoadCursorW(nullptr, IDC_IBEAM); break;
        case velkaro::MousePointer::Hourglass: c = ::LoadCursorW(nullptr, IDC_WAIT); break;
        case velkaro::MousePointer::Custom: c = mouseIcon_; break;
        default: break;
        }
    }
    if (!c) return false;
    ::SetCursor(c);
    return true;
}

LRESULT dcButton::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_SETCURSOR:
        if (LOWORD(lp) == HTCLIENT && SetCursorShape()) return TRUE;
        break;
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wp));
        return 0;
    case WM_GETDLGCODE:
        // A focused push button takes Enter itself; a toggle leaves it to the default button.
        if (radio_) return DLGC_BUTTON | DLGC_RADIOBUTTON;
        return DLGC_BUTTON | (checkBox_ ? 0 : DLGC_DEFPUSHBUTTON);
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(hfont_.get());
    case BM_CLICK:
        // Toggles ignore Enter and Escape; an access key clicks them like the mouse.
        if (Usable(hwnd_) && !(checkBox_ && wp == win::kClickByDialogKey)) PerformClick();
        return 0;
    case BM_GETCHECK:
        return value_ ? BST_CHECKED : BST_UNCHECKED;
    default:
        break;
    }
    return Window::Default(msg, wp, lp);
}

// --- properties --------------------------------------------------------------------------

void dcButton::Repaint() {
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE);
}

void dcButton::Refresh() {
    if (!hwnd_) return;
    ::InvalidateRect(hwnd_, nullptr, FALSE);
    ::UpdateWindow(hwnd_);
}

void dcButton::SetCaption(const std::wstring& caption) {
    caption_ = caption;
    parsed_ = button::ParseCaption(caption_);
    if (hwnd_) ::SetWindowTextW(hwnd_, caption_.c_str());
    Repaint();
    win::NotifyAccessibleChange(hwnd_, true);
}

// The font is made for the DPI of the window the button sits in.
void dcButton::RebuildFont() {
    NONCLIENTMETRICSW ncm{};
    ncm.cbSize = sizeof ncm;
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof ncm, &ncm, 0, static_cast<UINT>(Dpi()));
    LOGFONTW lf = ncm.lfMessageFont;
    if (!font_.name.empty()) {
        lf.lfFaceName[0] = 0;
        font_.name.copy(lf.lfFaceName, LF_FACESIZE - 1);
        lf.lfFaceName[std::min<size_t>(font_.name.size(), LF_FACESIZE - 1)] = 0;
    }
    if (font_.size > 0) lf.lfHeight = -static_cast<LONG>(font_.size * Dpi() / 72.0 + 0.5);
    lf.lfWeight = font_.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font_.italic;
    lf.lfUnderline = font_.underline;
    lf.lfStrikeOut = font_.strikethru;
    lf.lfQuality = CLEARTYPE_QUALITY;
    hfont_.reset(::CreateFontIndirectW(&lf));
    Repaint();
}

void dcButton::SetFont(const ButtonFont& font) {
    font_ = font;
    RebuildFont();
}
void dcButton::SetFontName(const std::wstring& name) { font_.name = name; RebuildFont(); }
void dcButton::SetFontSize(double points) { font_.size = points; RebuildFont(); }
void dcButton::SetFontBold(bool on) { font_.bold = on; RebuildFont(); }
void dcButton::SetFontItalic(bool on) { font_.italic = on; RebuildFont(); }
void dcButton::SetFontUnderline(bool on) { font_.underline = on; RebuildFont(); }
void dcButton::SetFontStrikethru(bool on) { font_.strikethru = on; RebuildFont(); }

void dcButton::SetBackColor(COLORREF color) { backColor_ = color; Repaint(); }
void dcButton::SetForeColor(COLORREF color) { foreColor_ = color; Repaint(); }
void dcButton::SetButtonStyle(int style) {
    if (style < 0 || style > 11) return;
    style_ = style;
    Repaint();
}
void dcButton::SetButtonShape(velkaro::ButtonShape shape) { shape_ = shape; Repaint(); }
void dcButton::SetSpecialEffect(velkaro::SpecialEffect effect) { effect_ = effect; Repaint(); }
void dcButton::SetColorScheme(velkaro::ColorScheme scheme) { scheme_ = scheme; Repaint(); }
void dcButton::OverrideColor(COLORREF color) {
    accent_ = color;
    scheme_ = velkaro::ColorScheme::Custom;
    Repaint();
}

void dcButton::SetPictureNormal(const win::Picture& picture) {
    picNormal_ = picture;
    if (picture.Empty()) {
        picHot_ = {};
        picDown_ = {};
    }
    Repaint();
}

void dcButton::AdoptSizeOf(const win::Picture& normal) {
    if (picSize_ == button::kPictureSizeCustom) return;
    const button::Size s = button::PictureDrawSize(picSize_, {picSizeW_, picSizeH_}, {normal.Width(), normal.Height()});
    picSizeW_ = s.width;
    picSizeH_ = s.height;
    picSize_ = button::kPictureSizeCustom;
}

// Without a normal picture, a hot or down picture becomes the normal one.
void dcButton::SetStatePicture(win::Picture& slot, const win::Picture& picture) {
    if (picNormal_.Empty()) {
        picNormal_ = picture;
    } else {
        slot = picture;
        if (!picture.Empty() && (picture.Width() != picNormal_.Width() || picture.Height() != picNormal_.Height()))
            AdoptSizeOf(picNormal_);
    }
    Repaint();
}

void dcButton::SetPictureHot(const win::Picture& picture) { SetStatePicture(picHot_, picture); }
void dcButton::SetPictureDown(const win::Picture& picture) { SetStatePicture(picDown_, picture); }

void dcButton::SetPictureAlignment(PictureAlign align) { align_ = align; Repaint(); }
void dcButton::SetPictureSize(int sizeClass) {
    if (sizeClass < 0 || sizeClass > button::kPictureSizeCustom) return;
    picSize_ = sizeClass;
    Repaint();
}
void dcButton::SetPictureSizeW(int pixels) {
    if (pixels < 0) return;
    picSizeW_ = pixels;
    Repaint();
}
void dcButton::SetPictureSizeH(int pixels) {
    if (pixels < 0) return;
    picSizeH_ = pixels;
    Repaint();
}
void dcButton::SetPictureOpacity(int percent) {
    opacity_ = std::clamp(percent, 0, 100);
    Repaint();
}
void dcButton::SetMaskColor(COLORREF color) { maskColor_ = color; Repaint(); }
void dcButton::SetUseMaskColor(bool on) { useMask_ = on; Repaint(); }

void dcButton::SetToolTipText(const std::wstring& text) {
    toolTip_ = text;
    UpdateToolTip();
    win::NotifyAccessibleChange(hwnd_, true);
}

namespace {
TTTOOLINFOW ToolInfo(HWND button, std::wstring& text) {
    TTTOOLINFOW ti{};
    ti.cbSize = TTTOOLINFOW_V2_SIZE;  // understood by every version of the control
    ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    ti.hwnd = button;
    ti.uId = reinterpret_cast<UINT_PTR>(button);
    ti.lpszText = text.data();
    return ti;
}
}  // namespace

// The tooltip window is made when the pointer first comes over the button, not with the
// button: a window of forty buttons opens without forty tooltip windows nobody may ask for.
void dcButton::UpdateToolTip() {
    if (!hwnd_) return;
    if (toolTip_.empty()) {
        tip_.reset();
        return;
    }
    if (!tip_) return;
    TTTOOLINFOW ti = ToolInfo(hwnd_, toolTip_);
    ::SendMessageW(tip_.get(), TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&ti));
}

void dcButton::ShowToolTipOnHover(int x, int y) {
    if (tip_ || toolTip_.empty() || !hwnd_) return;
    EnsureCommonControls();
    tip_.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                                 win::Instance(), nullptr));
    if (!tip_) return;
    TTTOOLINFOW ti = ToolInfo(hwnd_, toolTip_);
    ::SendMessageW(tip_.get(), TTM_SETMAXTIPWIDTH, 0, 400);
    ::SendMessageW(tip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    // From now on the tooltip sees the button's mouse messages itself; this first one it is told.
    MSG first{hwnd_, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), static_cast<DWORD>(::GetMessageTime()), {}};
    const DWORD pos = ::GetMessagePos();
    first.pt = {static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
    ::SendMessageW(tip_.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&first));
}

// --- drawing -----------------------------------------------------------------------------

namespace {

struct Frame {
    Color fill = 0;
    Color border = 0;
    bool hasBorder = false;
    Color innerShade = 0;  // a line along the top and left inner edge (sunken looks)
    bool hasShade = false;
};

void FillSolid(HDC dc, const RECT& r, Color c) {
    ::SetBkColor(dc, c);
    ::ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
}

void DrawOutline(HDC dc, const RECT& r, const Frame& f, int radius) {
    win::Brush brush(::CreateSolidBrush(f.fill));
    win::Pen pen(::CreatePen(PS_SOLID, 1, f.hasBorder ? f.border : f.fill));
    win::SelectScope b(dc, brush.get()), p(dc, pen.get());
    if (radius > 0)
        ::RoundRect(dc, r.left, r.top, r.right, r.bottom, radius * 2, radius * 2);
    else
        ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
    if (f.hasShade) {
        win::Pen shade(::CreatePen(PS_SOLID, 1, f.innerShade));
        win::SelectScope s(dc, shade.get());
        const int inset = radius > 0 ? radius : 1;
        ::MoveToEx(dc, r.left + 1, r.bottom - 1 - inset, nullptr);
        ::LineTo(dc, r.left + 1, r.top + 1);
        ::LineTo(dc, r.right - 1 - inset, r.top + 1);
    }
}

}  // namespace

bool dcButton::OnPaint(HDC dc) {
    Paint(dc);
    return true;
}

void dcButton::Paint(HDC target) {
    const RECT rc = ClientRect();
    const int w = rc.right, h = rc.bottom;
    if (w <= 0 || h <= 0) return;

    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* raw = nullptr;
    win::Bitmap buffer(::CreateDIBSection(target, &bi, DIB_RGB_COLORS, &raw, nullptr, 0));
    win::MemoryDC mem = win::CreateMemoryDC(target);
    if (!buffer || !mem) return;
    win::SelectScope selectBuffer(mem.get(), buffer.get());
    auto* bits = static_cast<uint32_t*>(raw);

    const Color back = Translate(backColor_);
    const Color fore = Translate(foreColor_);
    const Look look = CurrentLook();
    const bool checked = checkBox_ && value_;
    const bool flat = style_ == 3 || style_ == 6;

    // The accent of the state looks: derived from the back colour (white when light, the
    // back colour's own darker shades otherwise), the selection colour, or the override.
    const bool accented = scheme_ != velkaro::ColorScheme::FromBackColor || style_ == 6;
    const Color accent = scheme_ == velkaro::ColorScheme::Custom ? Translate(accent_) : ::GetSysColor(COLOR_HIGHLIGHT);

    FillSolid(mem.get(), rc, back);
    Color face = back;  // the colour under the content, for the focus frame
    if (flat) {
        Frame f{.fill = back};
        const Look shown = look == Look::Disabled ? (checked ? Look::Checked : Look::Normal) : look;
        if (accented) {
            switch (shown) {
            case Look::Hot: f = {button::Blend(back, accent, 50), accent, true}; break;
            case Look::Pressed: f = {button::Blend(back, accent, 120), accent, true}; break;
            case Look::Checked: f = {button::Blend(back, accent, 85), button::Blend(back, accent, 200), true}; break;
            case Look::CheckedHot: f = {button::Blend(back, accent, 100), accent, true}; break;
            default:
                // Style 6 keeps a quiet outline so it reads as a button on any surface.
                if (style_ == 6) f = {back, button::Blend(back, 0x000000, 70), true};
                break;
            }
        } else {
            switch (shown) {
            case Look::Hot: f = {button::Blend(back, 0xFFFFFF, 80), button::Blend(back, 0x000000, 90), true}; break;
            case Look::Pressed: f = {button::Blend(back, 0x000000, 80), button::Blend(back, 0x000000, 140), true}; break;
            case Look::Checked:
                f = {button::Blend(back, 0x000000, 35), button::Blend(back, 0x000000, 110), true,
                     button::Blend(back, 0x000000, 75), true};
                break;
            case Look::CheckedHot:
                f = {button::Blend(back, 0xFFFFFF, 25), button::Blend(back, 0x000000, 110), true,
                     button::Blend(back, 0x000000, 55), true};
                break;
            default: break;
            }
        }
        if (look == Look::Pressed) {
            f.innerShade = button::Blend(f.fill, 0x000000, 60);
            f.hasShade = true;
        }
        const int radius = shape_ == velkaro::ButtonShape::Rectangle ? 0 : style_ == 6 ? 2 : 4;
        face = f.fill;
        if (f.hasBorder || f.fill != back) DrawOutline(mem.get(), rc, f, std::min({radius, w / 2, h / 2}));
    } else {
        // The classic raised look shared by the other styles.
        const bool sunken = look == Look::Pressed || checked;
        Color fill = back;
        if (look == Look::Hot || look == Look::CheckedHot) fill = button::Blend(back, 0xFFFFFF, 50);
        if (checked && look != Look::Pressed) fill = button::Blend(fill, 0xFFFFFF, 60);
        RECT inner = rc;
        face = fill;
        FillSolid(mem.get(), inner, fill);
        ::DrawEdge(mem.get(), &inner, sunken ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    }

    // --- content layout ---
    const win::Picture* pic = nullptr;
    switch (button::SlotFor(look)) {
    case button::PictureSlot::Down: pic = picDown_.Empty() ? &picNormal_ : &picDown_; break;
    case button::PictureSlot::Hot: pic = picHot_.Empty() ? &picNormal_ : &picHot_; break;
    default: pic = &picNormal_; break;
    }
    const button::Size ps =
        pic->Empty() ? button::Size{} : button::PictureDrawSize(picSize_, {picSizeW_, picSizeH_}, {pic->Width(), pic->Height()});
    const bool hasPic = ps.width > 0 && ps.height > 0;
    const bool hasText = !parsed_.text.empty();
    constexpr int kMargin = 4, kGap = 4;
    const int shift = (look == Look::Pressed) ? 1 : 0;

    win::SelectScope selectFont(mem.get(), hfont_.get());
    const UINT textFlags = DT_CENTER | DT_WORDBREAK | DT_NOCLIP;
    SIZE ts{};
    if (hasText) {
        int avail = w - 2 * kMargin;
        if (hasPic && (align_ == PictureAlign::Left || align_ == PictureAlign::Right)) avail -= ps.width + kGap;
        RECT calc{0, 0, std::max(avail, 1), 0};
        ::DrawTextW(mem.get(), parsed_.prefixed.c_str(), -1, &calc, textFlags | DT_CALCRECT);
        ts = {calc.right - calc.left, calc.bottom - calc.top};
    }

    POINT pp{}, tp{};
    const bool beside = hasPic && hasText && (align_ == PictureAlign::Left || align_ == PictureAlign::Right);
    const bool stacked = hasPic && hasText && (align_ == PictureAlign::Top || align_ == PictureAlign::Bottom);
    if (beside) {
        const int total = ps.width + kGap + ts.cx;
        const int left = (w - total) / 2;
        const bool picFirst = align_ == PictureAlign::Left;
        pp = {picFirst ? left : left + ts.cx + kGap, (h - ps.height) / 2};
        tp = {picFirst ? left + ps.width + kGap : left, (h - ts.cy) / 2};
    } else if (stacked) {
        const int total = ps.height + kGap + ts.cy;
        const int top = (h - total) / 2;
        const bool picFirst = align_ == PictureAlign::Top;
        pp = {(w - ps.width) / 2, picFirst ? top : top + ts.cy + kGap};
        tp = {(w - ts.cx) / 2, picFirst ? top + ps.height + kGap : top};
    } else {
        pp = {(w - ps.width) / 2, (h - ps.height) / 2};
        tp = {(w - ts.cx) / 2, (h - ts.cy) / 2};
    }

    if (hasPic) {
        const int x = pp.x + shift, y = pp.y + shift;
        // The visible part of the picture rectangle, for the per-pixel passes.
        const int x0 = std::max(x, 0), y0 = std::max(y, 0);
        const int x1 = std::min(x + ps.width, w), y1 = std::min(y + ps.height, h);
        const bool disabled = look == Look::Disabled;
        const bool blend = (opacity_ < 100 || disabled) && x1 > x0 && y1 > y0;
        std::vector<uint32_t> under;
        ::GdiFlush();
        if (blend) {
            under.reserve(static_cast<size_t>(x1 - x0) * (y1 - y0));
            for (int yy = y0; yy < y1; ++yy) under.insert(under.end(), bits + yy * w + x0, bits + yy * w + x1);
        }
        win::MemoryDC src = win::CreateMemoryDC(mem.get());
        {
            win::SelectScope selectPic(src.get(), pic->Handle());
            const int sw = pic->Width(), sh = pic->Height();
            if (useMask_) {
                ::TransparentBlt(mem.get(), x, y, ps.width, ps.height, src.get(), 0, 0, sw, sh, Translate(maskColor_));
            } else if (sw == ps.width && sh == ps.height) {
                ::BitBlt(mem.get(), x, y, sw, sh, src.get(), 0, 0, SRCCOPY);
            } else {
                const int old = ::SetStretchBltMode(mem.get(), HALFTONE);
                ::SetBrushOrgEx(mem.get(), 0, 0, nullptr);
                ::StretchBlt(mem.get(), x, y, ps.width, ps.height, src.get(), 0, 0, sw, sh, SRCCOPY);
                ::SetStretchBltMode(mem.get(), old);
            }
        }
        ::GdiFlush();
        if (blend) {
            const int amount = opacity_ * 255 / 100;
            size_t i = 0;
            for (int yy = y0; yy < y1; ++yy) {
                for (int xx = x0; xx < x1; ++xx, ++i) {
                    uint32_t& px = bits[yy * w + xx];
                    const Color bg = SwapRB(under[i] & 0xFFFFFF);
                    Color c = SwapRB(px & 0xFFFFFF);
                    if (c == bg) continue;  // untouched (masked) pixels stay as they are
                    if (disabled) c = button::Blend(button::Grey(c), bg, 120);
                    c = button::Blend(bg, c, amount);
                    px = SwapRB(c);
                }
            }
        }
    }

    if (hasText) {
        RECT tr{tp.x + shift, tp.y + shift, tp.x + shift + ts.cx, tp.y + shift + ts.cy};
        ::SetBkMode(mem.get(), TRANSPARENT);
        auto text = [&](int dx, int dy, Color c) {
            RECT r = tr;
            ::OffsetRect(&r, dx, dy);
            ::SetTextColor(mem.get(), c);
            ::DrawTextW(mem.get(), parsed_.prefixed.c_str(), -1, &r, textFlags);
        };
        if (look == Look::Disabled) {
            // Engraved in the background's own shades: readable on light and dark colours.
            text(1, 1, button::Blend(back, 0xFFFFFF, 110));
            text(0, 0, button::Blend(back, button::Luma(back) > 110 ? 0x000000 : 0xFFFFFF, 90));
        } else {
            switch (effect_) {
            case velkaro::SpecialEffect::Embossed: text(-1, -1, button::Blend(back, 0xFFFFFF, 160)); break;
            case velkaro::SpecialEffect::Engraved: text(1, 1, button::Blend(back, 0xFFFFFF, 160)); break;
            case velkaro::SpecialEffect::Shadowed: text(1, 1, button::Blend(back, 0x000000, 140)); break;
            default: break;
            }
            text(0, 0, fore);
        }
    }

    if (::GetFocus() == hwnd_ && win::KeyboardCues()) {
        // The focus frame: a dotted line inside the outline, in the face's own dark or light
        // shade, so it reads on the skins' blue and lilac as on the system's grey.
        RECT fr = rc;
        ::InflateRect(&fr, -3, -3);
        const Color ink = button::Blend(face, button::Luma(face) > 110 ? 0x000000 : 0xFFFFFF, 200);
        ::SetTextColor(mem.get(), ink);
        ::SetBkColor(mem.get(), face);
        ::DrawFocusRect(mem.get(), &fr);
    }

    ::BitBlt(target, 0, 0, w, h, mem.get(), 0, 0, SRCCOPY);
}

}  // namespace velkaro
