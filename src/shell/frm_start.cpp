// Splash, welcome window and about box. Each is created for one showing; the holders below
// keep the object of the last showing until the next one replaces it, so that a form may
// close itself from its own handlers.
#include "shell/frm_start.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

#include "../../res/layout.h"
#include "base/settings.h"
#include "base/state.h"
#include "output/delivery.h"
#include "output/links.h"
#include "text/text.h"
#include "win/units.h"

namespace velkaro {

namespace {

// The holders own the form of the last showing. The pointer stays set after the form's window is
// destroyed, so only the accessors further down tell whether the form is still up.
std::unique_ptr<FrmSplash> g_splash;
std::unique_ptr<FrmTip> g_tip;
std::unique_ptr<FrmInfo> g_info;

// Every font of these forms is antialiased. The pixel size counts in design units wherever the
// caller has set a scaling map mode, as the splash's OnPaint does.
win::Font MakeFont(const wchar_t* face, int pixels, int weight, bool italic = false) {
    return win::MakeFont(face, pixels, weight, ANTIALIASED_QUALITY, italic);
}

// The text is drawn transparently, so the picture or skin beneath shows between the letters.
// DT_NOPREFIX prints an ampersand as it is instead of underlining the next letter, and the font
// selection is undone when the scope ends.
void DrawLabel(HDC dc, HFONT font, COLORREF colour, const std::wstring& text, RECT box, UINT format = DT_LEFT) {
    win::SelectScope select(dc, font);
    ::SetBkMode(dc, TRANSPARENT);
    ::SetTextColor(dc, colour);
    ::DrawTextW(dc, text.c_str(), -1, &box, format | DT_NOPREFIX);
}

}  // namespace

// --- FrmSplash --------------------------------------------------------------------------------

FrmSplash::FrmSplash() { handOverTimer.SetHandler([this] { handOverTimer_Timer(); }); }

// The timer is stopped before the window goes, so its handler, which uses this object, cannot fire
// on a form being torn down.
FrmSplash::~FrmSplash() {
    handOverTimer.Stop();
    Destroy();
}

bool FrmSplash::Load() {
    constexpr wchar_t kClassName[] = L"Velkaro.FrmSplash";
    RegisterClass({.name = kClassName});
    // The window is first made at the design size, because the DPI of its monitor is known only
    // once it exists; the next lines resize it and centre it again.
    const POINT at = CentredOnScreen(kSplashWidth, kSplashHeight);
    if (!Create(kClassName, {.title = L"Velkaro", .style = WS_POPUP, .exStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST,
                             .x = at.x, .y = at.y, .width = kSplashWidth, .height = kSplashHeight}))
        return false;
    // Its size at the DPI of the monitor it is made on, centred there.
    const int width = win::ScaleForDpi(kSplashWidth, Dpi()), height = win::ScaleForDpi(kSplashHeight, Dpi());
    const POINT centred = CentredOnScreen(width, height);
    ::SetWindowPos(hwnd_, nullptr, centred.x, centred.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The picture, fonts and version text are ready before Show, so the first paint has all of
    // them.
    picture_ = win::Picture::FromResource(IDB_SPLASH, Dpi());
    nameFont_ = MakeFont(L"Arial", 44, FW_BOLD, true);
    textFont_ = MakeFont(L"Arial", 16, FW_BOLD);
    version_ = TxFill(TextId::SplashVersion, {ProgramVersion()});
    // UpdateWindow paints at once instead of waiting for a WM_PAINT from the queue.
    Show(SW_SHOW);
    ::UpdateWindow(hwnd_);
    // After two seconds handOverTimer_Timer runs, and it stops the timer itself.
    handOverTimer.Start(2000);
    return true;
}

// The texts are drawn in the design's coordinates; the picture and the size follow the DPI.
void FrmSplash::OnDpiChanged(int dpi, const RECT& suggested) {
    // The picture is reloaded for the new DPI. The window takes the suggested place but its own
    // scaled size, and the texts follow through OnPaint's mapping.
    picture_ = win::Picture::FromResource(IDB_SPLASH, dpi);
    ::SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, win::ScaleForDpi(kSplashWidth, dpi),
                   win::ScaleForDpi(kSplashHeight, dpi), SWP_NOZORDER | SWP_NOACTIVATE);
    Invalidate();
}

// Stopping first makes the hand-over happen once. HandOver runs before Destroy, so the main window
// appears before the splash vanishes; the object itself stays in g_splash.
void FrmSplash::handOverTimer_Timer() {
    handOverTimer.Stop();
    if (HandOver) HandOver();
    Destroy();
}

bool FrmSplash::OnPaint(HDC dc) {
    // The whole picture is stretched onto the window's scaled size, so a resource of another size
    // still fills the window.
    picture_.Draw(dc, 0, 0, win::ScaleForDpi(kSplashWidth, Dpi()), win::ScaleForDpi(kSplashHeight, Dpi()), 0, 0,
                  picture_.Width(), picture_.Height());
    // The texts in the design's coordinates and font sizes, scaled to the window's DPI.
    ::SetMapMode(dc, MM_ANISOTROPIC);
    ::SetWindowExtEx(dc, win::kDefaultDpi, win::kDefaultDpi, nullptr);
    ::SetViewportExtEx(dc, Dpi(), Dpi(), nullptr);
    // With the mapping above, design coordinates and the fonts' design pixel sizes are scaled by
    // Dpi() over kDefaultDpi. At 1.5 times kDefaultDpi, the name box's left edge of 140 lands on
    // pixel 210.
    DrawLabel(dc, nameFont_.get(), RGB(255, 255, 255), L"Velkaro", {140, 26, kSplashWidth - 10, 80});
    DrawLabel(dc, textFont_.get(), RGB(246, 200, 70), Tx(TextId::SplashTool), {144, 78, kSplashWidth - 10, 100});  // L1
    DrawLabel(dc, textFont_.get(), RGB(200, 210, 230), version_, {24, 170, 250, 192});                        // LVersion
    return true;
}

// --- FrmTip -----------------------------------------------------------------------------------

namespace {
// The viewport is centred horizontally in the design width.
constexpr int kTipViewLeft = (kTipWidth - kTipViewWidth) / 2, kTipViewTop = 80;
// The step of the bar's arrow buttons, in the same twips as the scroll positions.
constexpr int kSmallChangeTwips = 50;
}  // namespace

bool FrmTip::Viewport::Create(HWND parent, int x, int y, int width, int height) {
    constexpr wchar_t kClassName[] = L"Velkaro.TipViewport";
    // The white background shows around the picture where it is narrower than the viewport.
    RegisterClass({.name = kClassName, .background = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH))});
    return Window::Create(kClassName, {.style = WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, .exStyle = WS_EX_CLIENTEDGE,
                                       .x = x, .y = y, .width = width, .height = height, .parent = parent});
}

LRESULT FrmTip::Viewport::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // The bar is a child of the viewport, so its WM_VSCROLL arrives here. It goes on to FrmTip as
    // WM_APP with wp and lp unchanged, and FrmTip::OnMessage treats it as the bar's request.
    if (msg == WM_VSCROLL) return ::SendMessageW(::GetParent(hwnd_), WM_APP, wp, lp);
    return Window::OnMessage(msg, wp, lp);
}

FrmTip::FrmTip() = default;

FrmTip::~FrmTip() { Destroy(); }

bool FrmTip::Load() {
    const POINT at = CentredOnScreen(kTipWidth, kTipHeight);
    if (!CreateSkinned({.className = L"Velkaro.FrmTip", .title = Tx(TextId::TipTitle), .caption = Tx(TextId::TipCaption),
                        .skin = IDB_SKIN_TIP, .exStyle = WS_EX_TOOLWINDOW, .x = at.x, .y = at.y}))
        return false;
    // The icon is loaded at 32 by 32, the size PaintContent draws it at. If loading fails, icon_
    // stays empty and PaintContent skips it.
    icon_.reset(static_cast<HICON>(::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO), IMAGE_ICON, 32, 32, 0)));
    // The OK button is inset from the right edge by the same margin the viewport has on the left,
    // level with the icon row.
    btnOK.Create({.parent = hwnd_, .x = Width() - kTipViewLeft - 90, .y = 44, .width = 90, .height = 26,
                  .caption = Tx(TextId::ButtonOk), .style = 0});
    // Closing runs OnDestroy, which records that the welcome was seen.
    btnOK.Click = [this] { Destroy(); };
    btnOK.SetDefault(true);

    // The order matters: first the viewport, then LayoutForDpi and recentring with the scaled
    // size, then the picture and bar inside the viewport. LayoutViewport comes last because it
    // needs both of them.
    viewport_.Create(hwnd_, kTipViewLeft, kTipViewTop, kTipViewWidth, kTipViewHeight);
    LayoutForDpi();
    const POINT centred = CentredOnScreen(PixelWidth(), PixelHeight());
    ::SetWindowPos(hwnd_, nullptr, centred.x, centred.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    PicTip.Create({.parent = viewport_.hwnd(), .visible = true});
    PicTip.SetAutoSize(true);
    // The bar starts at 1 by 1 pixel; LayoutViewport gives it its place and height.
    VScroll = ::CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_VERT, 0, 0, 1, 1, viewport_.hwnd(),
                                nullptr, win::Instance(), nullptr);
    LayoutViewport();
    Show(SW_SHOW);
    return true;
}

// The picture in the middle of the viewport, at its top, and the bar at the right edge, for the
// window's DPI.
void FrmTip::LayoutViewport() {
    const RECT inner = viewport_.ClientRect();
    const int barWidth = ::GetSystemMetricsForDpi(SM_CXVSCROLL, static_cast<UINT>(Dpi()));
    // The picture is reloaded for the DPI on every layout, so its size and the scroll range follow
    // a DPI change.
    PicTip.SetPicture(win::Picture::FromResource(IDB_WELCOME, Dpi()));
    // The picture is centred in the width that is left of the bar.
    PicTip.MoveTo((inner.right - barWidth - PicTip.PixelWidth()) / 2, 0);
    ::MoveWindow(VScroll, inner.right - barWidth, 0, barWidth, inner.bottom, TRUE);
    // The scroll range is the part of the picture below the viewport; the thumb shows how much
    // of the picture is in view.
    const int view = static_cast<int>(win::PixelsToTwipsY(inner.bottom));
    // Positions are in twips. A picture 3000 twips high in a view of 1200 gives range 0 to 2999
    // with page 1200, so VScroll_Change allows at most 1800, which shows the picture's last 1200
    // twips.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, std::max(0, static_cast<int>(PicTip.Height()) - 1),
                    static_cast<UINT>(view), 0, 0};
    ::SetScrollInfo(VScroll, SB_CTL, &info, TRUE);
}

void FrmTip::OnDpiChanged(int dpi, const RECT& suggested) {
    // The base runs first because it resizes the form for the new DPI, and LayoutViewport then
    // reads the viewport's new client size.
    SkinnedForm::OnDpiChanged(dpi, suggested);
    LayoutViewport();
}

void FrmTip::VScroll_Change(int value) {
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(VScroll, SB_CTL, &info);
    // The last position that still fills the view is nMax - nPage + 1. A picture shorter than the
    // view gives 0 here, so it cannot scroll.
    const int maximum = std::max(0, info.nMax - static_cast<int>(info.nPage) + 1);
    value = std::clamp(value, 0, maximum);
    info.fMask = SIF_POS;
    info.nPos = value;
    ::SetScrollInfo(VScroll, SB_CTL, &info, TRUE);
    // Only the picture's top changes. Its left is read back in viewport coordinates, so the
    // centring from LayoutViewport is kept.
    RECT r = PicTip.WindowRect();
    ::MapWindowPoints(nullptr, viewport_.hwnd(), reinterpret_cast<POINT*>(&r), 2);
    // The position in twips becomes a negative top in pixels, so scrolling down moves the picture
    // up.
    PicTip.MoveTo(r.left, -static_cast<int>(win::TwipsToPixelsY(value)));
}

LRESULT FrmTip::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg != WM_MOUSEWHEEL && msg != WM_APP) return SkinnedForm::OnMessage(msg, wp, lp);
    SCROLLINFO info{sizeof info, SIF_ALL};
    ::GetScrollInfo(VScroll, SB_CTL, &info);
    // A large step is a tenth of the picture's height, and one wheel notch moves half of that. For
    // a picture 3000 twips high, large is 300, and one notch forward (delta +120) lowers the
    // position by 150, moving the view up.
    const int large = static_cast<int>(std::lround(PicTip.Height() / 10.0));
    int value = info.nPos;
    if (msg == WM_MOUSEWHEEL) {
        value -= GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA * large / 2;
    } else {
        // WM_VSCROLL of the bar, passed on by the viewport.
        const std::optional<int> wanted = win::ScrollRequest(LOWORD(wp), info, kSmallChangeTwips, large);
        // When ScrollRequest gives no position, the bar and the picture stay as they are.
        if (!wanted) return 0;
        value = *wanted;
    }
    // Both paths go through VScroll_Change, which clamps the value and moves the picture.
    VScroll_Change(value);
    return 0;
}

void FrmTip::PaintContent(HDC dc) {
    // The icon and the name sit in the form's content area above the viewport, in line with its
    // left edge.
    if (icon_) ::DrawIconEx(dc, kTipViewLeft, 42, icon_.get(), 32, 32, 0, nullptr, DI_NORMAL);
    DrawLabel(dc, BoldFont(), RGB(38, 44, 64), L"Velkaro", {kTipViewLeft + 42, 42, 300, 74}, DT_SINGLELINE | DT_VCENTER);
}

void FrmTip::OnDestroy() {
    // Shown until the user has closed it once, whichever way.
    SaveSetting(L"WindowPos", L"ShowWelcome", L"1");
}

// --- FrmInfo ----------------------------------------------------------------------------------

FrmInfo::FrmInfo() = default;

FrmInfo::~FrmInfo() { Destroy(); }

bool FrmInfo::Load() {
    constexpr wchar_t kClassName[] = L"Velkaro.FrmInfo";
    RegisterClass({.name = kClassName, .background = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)),
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO))});
    const POINT at = CentredOnScreen(kAboutWidth, kAboutHeight);
    if (!Create(kClassName, {.title = Tx(TextId::AboutTitle), .style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN,
                             .exStyle = WS_EX_TOOLWINDOW | WS_EX_CONTROLPARENT, .x = at.x, .y = at.y, .width = kAboutWidth,
                             .height = kAboutHeight}))
        return false;
    // Sized and laid out for the DPI of the monitor it is made on.
    const auto S = [dpi = Dpi()](int v) { return win::ScaleForDpi(v, dpi); };
    // The box is made at the design size, then resized for the DPI of the monitor it was created
    // on and centred again with that size.
    const POINT centred = CentredOnScreen(S(kAboutWidth), S(kAboutHeight));
    ::SetWindowPos(hwnd_, nullptr, centred.x, centred.y, S(kAboutWidth), S(kAboutHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    Picture1.Create({.parent = hwnd_, .visible = true});
    Picture1.SetAutoSize(true);

    // The controls at their places in the 96-DPI design; ApplyDpi puts them where they belong.
    const RECT client = ClientRect();
    // The client size is turned back into design units, so the controls below can be placed with
    // design numbers.
    const int clientWidth = win::UnscaleForDpi(client.right, Dpi()), clientHeight = win::UnscaleForDpi(client.bottom, Dpi());
    // The labels and buttons start 30 units right of the picture's column and end 30 before the
    // right edge.
    const int left = kAboutPictureWidth + 30, width = clientWidth - left - 30;
    auto label = [&](const wchar_t* text, int y, int height) {
        return ::CreateWindowExW(0, L"STATIC", text, WS_CHILD | WS_VISIBLE | SS_NOPREFIX, left, y, width, height, hwnd_,
                                 nullptr, win::Instance(), nullptr);
    };
    label(Tx(TextId::AboutProduct), 30, 20);
    label(Tx(TextId::AboutVersion), 60, 20);
    // Only the version and text labels are kept in fields; the other labels are not referenced
    // again.
    LVersion = label(ProgramVersion().c_str(), 80, 20);
    LText = label(Tx(TextId::AboutText), 130, 60);
    // The button row sits 52 design units above the bottom, and OK's right edge is 30 from the
    // right edge.
    const int buttonsTop = clientHeight - 52;
    btnHomepage.Create({.parent = hwnd_, .x = left, .y = buttonsTop, .width = 120, .height = 28,
                        .caption = Tx(TextId::AboutHomepage), .style = 0});
    btnOK.Create({.parent = hwnd_, .x = clientWidth - 30 - 110, .y = buttonsTop, .width = 110, .height = 28,
                  .caption = Tx(TextId::ButtonOk), .style = 0, .toolTip = Tx(TextId::TitleClose)});
    // layout_ takes the children at their design places; ApplyDpi then scales them to the window's
    // DPI.
    layout_.AddChildren(hwnd_, Picture1.hwnd());
    // ApplyDpi runs before Show, so the box first appears with its DPI's font, picture and layout.
    ApplyDpi();
    btnHomepage.Click = [] { OpenUrl(kMakerWebAddress, SW_SHOWNORMAL, L"open"); };
    btnOK.Click = [this] { Destroy(); };
    btnOK.SetDefault(true);
    Show(SW_SHOW);
    // A newer version is announced while the box is open.
    if (UpdateCheck) UpdateCheck();
    return true;
}

void FrmInfo::ApplyDpi() {
    NONCLIENTMETRICSW metrics{sizeof metrics};
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(Dpi()));
    // The font is the system's message font for this DPI.
    font_.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
    // Controls that Window::FromOwnHandle recognises are skipped; the others, such as the plain
    // labels, are sent the new font.
    for (HWND control : layout_.Controls())
        if (!Window::FromOwnHandle(control))
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    Picture1.SetPicture(win::Picture::FromResource(IDB_ABOUT, Dpi()));
    layout_.Apply(Dpi());
    Invalidate(true);
}

void FrmInfo::OnDpiChanged(int dpi, const RECT& suggested) {
    // The base runs first so the window has its new size before ApplyDpi lays the controls out for
    // it.
    Window::OnDpiChanged(dpi, suggested);
    ApplyDpi();
}

bool FrmInfo::OnPaint(HDC dc) {
    // The box is white.
    const RECT r = ClientRect();
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    return true;
}

LRESULT FrmInfo::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Static labels get a white text background and a white brush, so they match the box.
    if (msg == WM_CTLCOLORSTATIC) {
        ::SetBkColor(reinterpret_cast<HDC>(wp), RGB(255, 255, 255));
        return reinterpret_cast<LRESULT>(::GetStockObject(WHITE_BRUSH));
    }
    // Escape closes the box, as its OK does.
    if (msg == WM_COMMAND && LOWORD(wp) == IDCANCEL && HIWORD(wp) == BN_CLICKED && !lp) {
        Destroy();
        return 0;
    }
    return Window::OnMessage(msg, wp, lp);
}

// --- the holders ----------------------------------------------------------------------------

FrmSplash* Splash() { return g_splash && g_splash->IsAlive() ? g_splash.get() : nullptr; }
// Each accessor returns the form only while its window is alive. After the form closes, the object
// stays in its holder but null comes back, which lets the Show functions make a new one.
FrmTip* Welcome() { return g_tip && g_tip->IsAlive() ? g_tip.get() : nullptr; }
FrmInfo* AboutBox() { return g_info && g_info->IsAlive() ? g_info.get() : nullptr; }

void ShowSplash(std::function<void()> showMainWindow) {
    // An open splash is left as it is; unlike the other forms, it is not brought to the front.
    if (Splash()) return;
    g_splash = std::make_unique<FrmSplash>();
    g_splash->HandOver = [showMainWindow = std::move(showMainWindow)] {
        // StartMinimized is read when the two seconds are over, not when the splash is shown.
        if (!App().StartMinimized && showMainWindow) showMainWindow();
    };
    g_splash->Load();
}

void ShowWelcome() {
    if (FrmTip* tip = Welcome()) {
        ::SetForegroundWindow(tip->hwnd());
        return;
    }
    // Replacing the holder frees the earlier form, whose window has already closed.
    g_tip = std::make_unique<FrmTip>();
    // ShowTip ignores its argument.
    g_tip->ShowTip(1);
    g_tip->Load();
}

void ShowAboutBox(std::function<void()> checkUpdate) {
    if (FrmInfo* info = AboutBox()) {
        ::SetForegroundWindow(info->hwnd());
        return;
    }
    g_info = std::make_unique<FrmInfo>();
    // UpdateCheck is set before Load because Load calls it, after Show.
    g_info->UpdateCheck = std::move(checkUpdate);
    g_info->Load();
}

}  // namespace velkaro
