// The Print Screen notice: a white window in the style of the update notice, centred on the
// screen, with the explanation, the two buttons and the check box. The decision whether it is
// shown is the portable rule of print_screen_hint; this file reads what the rule needs from the
// system, the settings store and the program's state.
#include "shell/frm_druck_hinweis.h"

#include <memory>

#include "../../res/resource.h"
#include "base/settings.h"
#include "base/state.h"
#include "output/delivery.h"
#include "text/text.h"
#include "win/picture.h"
#include "win/units.h"

namespace velkaro {

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFrame = RGB(160, 160, 160);
// Design sizes in pixels at 96 DPI. Form_Load places the controls with them, and ApplyDpi scales
// the result. For example, the buttons' top is 200 - 14 - 26 = 160 and the check box's top is 160
// - 8 - 20 = 132.
constexpr int kMargin = 14, kButtonWidth = 128, kButtonHeight = 26, kButtonGap = 8;  // pixels at 96 DPI
constexpr int kIconSize = 32, kIconGap = 12, kCheckHeight = 20;


// The single notice of this start, held in a function-local static. ShowPrintScreenNoticeAtStart
// fills it and OpenPrintScreenNotice reads it.
std::unique_ptr<FrmDruckHinweis>& Notice() {
    static std::unique_ptr<FrmDruckHinweis> notice;
    return notice;
}
}  // namespace

// Returns nothing when the value is missing, cannot be read or is not a DWORD. RRF_RT_REG_DWORD
// makes the type check part of the read.
std::optional<uint32_t> SnippingKeySetting() {
    DWORD value = 0, size = sizeof value;
    if (::RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\Keyboard", L"PrintScreenKeyForSnippingEnabled",
                       RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return value;
}

uint32_t SystemBuildNumber() {
    // Read like the system's name: the manifest names Windows 10, so the true build is reported.
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // Returns 0 when the call fails, and that 0 goes on to the print-screen rule as the build
    // number.
    if (!::GetVersionExW(&info)) return 0;
#pragma GCC diagnostic pop
    return info.dwBuildNumber;
}

// Passes the registry value and the build number through the portable rule, so the decision itself
// needs no system calls.
bool SystemTakesPrintScreen() { return PrintScreenOpensSnipping(SnippingKeySetting(), SystemBuildNumber()); }

// Copies the activation flags and the single key from the state, then each row's key from
// HotkeyTable. The loop runs over the size of rowKeys, so the table needs at least that many rows.
CaptureKeys ActiveCaptureKeys() {
    const AppState& a = App();
    CaptureKeys keys{.printScreen = a.HotkeyPrintScreen, .single = a.HotkeySingle, .singleKey = a.HotkeyKey,
                     .perMode = a.HotkeyPerMode};
    for (size_t i = 0; i < keys.rowKeys.size(); ++i) keys.rowKeys[i] = a.HotkeyTable[i].key;
    return keys;
}

FrmDruckHinweis::~FrmDruckHinweis() { Destroy(); }

bool FrmDruckHinweis::Form_Load() {
    RegisterClass({.name = kClassName});
    // The window is created at the 96-DPI size. ApplyDpi resizes it later for the monitor's DPI.
    if (!Window::Create(kClassName, {.title = Tx(TextId::PsTitle),
                                     .style = WS_POPUP | WS_CLIPCHILDREN,
                                     .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
                                     .width = kWidth,
                                     .height = kHeight}))
        return false;
    // This one brush fills the client area in OnPaint and answers the WM_CTLCOLOR messages, so it
    // has to live as long as the window.
    white_.reset(::CreateSolidBrush(kWhite));

    // The controls at their places in the 96-DPI design; ApplyDpi puts them where they belong.
    const int width = kWidth, height = kHeight;
    // For example, 14 + 32 + 12 = 58, which puts the text to the right of the icon that OnPaint
    // draws at the margin.
    const int textLeft = kMargin + kIconSize + kIconGap;
    const int buttonTop = height - kMargin - kButtonHeight;
    const int checkTop = buttonTop - kButtonGap - kCheckHeight;
    // The label's height is 132 - 18 = 114, so it ends 4 pixels above the check box.
    LHinweis = ::CreateWindowExW(0, L"STATIC", PrintScreenHintText(SystemBuildNumber()).c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                                 textLeft, kMargin, width - textLeft - kMargin, checkTop - (kMargin + 4), hwnd_,
                                 nullptr, win::Instance(), nullptr);
    ckNichtMehr = ::CreateWindowExW(0, L"BUTTON", Tx(TextId::PsNichtMehr), WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX,
                                    textLeft, checkTop, 200, kCheckHeight, hwnd_, nullptr, win::Instance(), nullptr);
    const int laterLeft = width - kMargin - kButtonWidth;
    const int settingsLeft = laterLeft - kButtonGap - kButtonWidth;
    // The Settings button sits left of Later. For example, laterLeft = 460 - 14 - 128 = 318 and
    // settingsLeft = 318 - 8 - 128 = 182.
    for (auto [button, left] : {std::pair{&btnEinstellung, settingsLeft}, std::pair{&btnSpaeter, laterLeft}}) {
        button->Create({.parent = hwnd_, .x = left, .y = buttonTop, .width = kButtonWidth, .height = kButtonHeight,
                        .style = 6, .backColor = kWhite});
        button->SetFont({.name = L"Arial", .size = 9});
    }
    // Runs once every child exists and before ApplyDpi, which hands the window's DPI to layout_.
    layout_.AddChildren(hwnd_);
    // Sized and laid out for the DPI of the monitor it is made on, centred on the screen.
    ApplyDpi();
    // Centres the window on the primary screen using the size ApplyDpi has just set, not the
    // design size.
    const RECT r = WindowRect();
    ::SetWindowPos(hwnd_, nullptr, (::GetSystemMetrics(SM_CXSCREEN) - (r.right - r.left)) / 2,
                   (::GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top)) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    btnEinstellung.SetCaption(Tx(TextId::PsEinstellung));
    btnEinstellung.SetDefault(true);
    btnSpaeter.SetCaption(Tx(TextId::ButtonLater));
    btnSpaeter.SetCancel(true);
    // The handlers capture this. The buttons are members, so the form outlives them.
    btnEinstellung.Click = [this] { btnEinstellung_Click(); };
    btnSpaeter.Click = [this] { btnSpaeter_Click(); };

    ::ShowWindow(hwnd_, SW_SHOW);
    return true;
}

void FrmDruckHinweis::ApplyDpi() {
    labelFont_ = win::MakeFont(L"Arial", win::ScaleForDpi(13, Dpi()));
    // FALSE means no redraw here; the Invalidate(true) at the end repaints everything at once.
    for (HWND control : {LHinweis, ckNichtMehr})
        ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, win::ScaleForDpi(kWidth, Dpi()), win::ScaleForDpi(kHeight, Dpi()),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layout_.Apply(Dpi());
    Invalidate(true);
}

// ApplyDpi sets the size for the new DPI; the window then only moves to the suggested top-left
// corner and keeps that size.
void FrmDruckHinweis::OnDpiChanged(int, const RECT& suggested) {
    ApplyDpi();
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FrmDruckHinweis::btnEinstellung_Click() {
    // Only the page is opened; the setting stays the user's to change.
    OpenUrl(kKeyboardSettingsPage);
    Unload();
}

void FrmDruckHinweis::btnSpaeter_Click() { Unload(); }

void FrmDruckHinweis::OnDestroy() {
    // However it closes, a ticked box is remembered.
    if (ckNichtMehr && ::SendMessageW(ckNichtMehr, BM_GETCHECK, 0, 0) == BST_CHECKED)
        SaveSetting(kNoticeSection, kNoticeKey, L"0");
    // The child controls are destroyed along with the window, so their handles are cleared and the
    // check above skips them afterwards.
    LHinweis = ckNichtMehr = nullptr;
}

// Button 1 anywhere in the client area drags this captionless popup. Other buttons return false
// and go to the default handling.
bool FrmDruckHinweis::OnMouseDown(int button, int, int, int) {
    if (button != 1) return false;
    DragWithPointer();
    return true;
}

// OnEraseBackground does nothing, so this method paints the whole background: white, a one-pixel
// grey frame and the icon at the scaled margin.
bool FrmDruckHinweis::OnPaint(HDC dc) {
    const RECT r = ClientRect();
    ::FillRect(dc, &r, white_.get());
    win::Brush frame(::CreateSolidBrush(kFrame));
    ::FrameRect(dc, &r, frame.get());
    const int size = win::ScaleForDpi(kIconSize, Dpi()), margin = win::ScaleForDpi(kMargin, Dpi());
    // Because of LR_SHARED the system owns the icon, so it is never destroyed here. If loading
    // fails, the icon is simply not drawn.
    if (HICON icon = static_cast<HICON>(
            ::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO), IMAGE_ICON, size, size, LR_SHARED)))
        ::DrawIconEx(dc, margin, margin, icon, size, size, 0, nullptr, DI_NORMAL);
    return true;
}

LRESULT FrmDruckHinweis::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Gives the static text and the check box white behind them to match the painted client area.
    // The returned brush must stay valid, which white_ does.
    if (msg == WM_CTLCOLORSTATIC || msg == WM_CTLCOLORBTN) {
        const HDC dc = reinterpret_cast<HDC>(wp);
        ::SetBkColor(dc, kWhite);
        ::SetTextColor(dc, RGB(0, 0, 0));
        return reinterpret_cast<LRESULT>(white_.get());
    }
    return Window::OnMessage(msg, wp, lp);
}

void ShowPrintScreenNoticeAtStart() {
    // A missing setting reads as "1", so the notice stays enabled until OnDestroy stores "0" for a
    // ticked box.
    const bool dismissed = GetSetting(kNoticeSection, kNoticeKey, L"1") == L"0";
    if (!ShowPrintScreenNotice(SnippingKeySetting(), SystemBuildNumber(), ActiveCaptureKeys(), dismissed)) return;
    auto& notice = Notice();
    // Replaces any earlier notice. If Form_Load fails, the slot is emptied, so
    // OpenPrintScreenNotice returns null.
    notice = std::make_unique<FrmDruckHinweis>();
    if (!notice->Form_Load()) notice.reset();
}

FrmDruckHinweis* OpenPrintScreenNotice() {
    auto& notice = Notice();
    // Also returns null after the window has closed, even though the object stays in the slot.
    return notice && notice->IsAlive() ? notice.get() : nullptr;
}

}  // namespace velkaro
