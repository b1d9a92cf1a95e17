// The update notice: a small white window that slides up along the right end of the screen's
// bottom edge, in front of the task bar, and down again after ten seconds.
//
// Its movement is counted in twips like the window's size: TLoad lifts it by kStepTwips
// every 10 ms until it has risen by its own height, TWarten holds it for ten seconds, and
// TAusblenden lowers it step by step until its top is back at the screen's bottom edge,
// where it closes. It is shown without being activated, so a user who is typing elsewhere
// keeps the focus.
#include "update/frm_update_hinweis.h"

#include "../../res/resource.h"
#include "output/delivery.h"
#include "output/links.h"
#include "text/text.h"
#include "win/picture.h"
#include "win/units.h"

namespace velkaro {

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kFrame = RGB(160, 160, 160);
constexpr COLORREF kTextColor = RGB(0, 0, 0);
constexpr int kMargin = 14, kButtonWidth = 88, kButtonHeight = 26, kButtonGap = 8;  // pixels at 96 DPI
constexpr int kIconSize = 32, kIconGap = 12;
}  // namespace

FrmUpdateHinweis::FrmUpdateHinweis() : OpenPage(OpenMaximized) {
    TLoad.SetHandler([this] { TLoad_Timer(); });
    TWarten.SetHandler([this] { TWarten_Timer(); });
    TAusblenden.SetHandler([this] { TAusblenden_Timer(); });
    TLoad.SetInterval(10);
    TWarten.SetInterval(10000);
    TAusblenden.SetInterval(10);
}

FrmUpdateHinweis::~FrmUpdateHinweis() { Destroy(); }

bool FrmUpdateHinweis::Form_Load() {
    RegisterClass({.name = kClassName});
    if (!Window::Create(kClassName, {.title = L"Lumaret 3 Update",
                                     .style = WS_POPUP | WS_CLIPCHILDREN,
                                     // Not a tool window: Alt+Tab reaches it from the keyboard.
                                     .exStyle = WS_EX_TOPMOST | WS_EX_CONTROLPARENT,
                                     .x = ::GetSystemMetrics(SM_CXSCREEN) - win::TwipsToPixelsX(kWidthTwips),
                                     .y = ::GetSystemMetrics(SM_CYSCREEN),
                                     .width = win::TwipsToPixelsX(kWidthTwips),
                                     .height = win::TwipsToPixelsY(kHeightTwips)}))
        return false;
    offset_ = 0;
    white_.reset(::CreateSolidBrush(kWhite));

    // The controls at their places in the 96-DPI design; ApplyDpi puts them where they belong.
    const int width = static_cast<int>(win::TwipsToPixels(kWidthTwips, win::kDefaultDpi));
    const int height = static_cast<int>(win::TwipsToPixels(kHeightTwips, win::kDefaultDpi));
    // The program's icon at the left, the text beside it.
    const int textLeft = kMargin + kIconSize + kIconGap;
    LUpdateHinweis = ::CreateWindowExW(0, L"STATIC", Tx(TextId::UpdateText), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, textLeft,
                                       kMargin + 2, width - textLeft - kMargin, height / 2, hwnd_, nullptr,
                                       win::Instance(), nullptr);
    const int top = height - kMargin - kButtonHeight;
    const int laterLeft = width - kMargin - kButtonWidth;
    const int okLeft = laterLeft - kButtonGap - kButtonWidth;
    for (auto [button, left] : {std::pair{&btnOK, okLeft}, std::pair{&btnLater, laterLeft}}) {
        button->Create({.parent = hwnd_, .x = left, .y = top, .width = kButtonWidth, .height = kButtonHeight,
                        .style = 6, .backColor = kWhite});
        button->SetFont({.name = L"Arial", .size = 9});
    }
    layout_.AddChildren(hwnd_);
    // Sized and laid out for the DPI of the monitor it is made on, below the screen's bottom edge.
    ApplyDpi();
    ::SetWindowPos(hwnd_, nullptr, ::GetSystemMetrics(SM_CXSCREEN) - Width(), ::GetSystemMetrics(SM_CYSCREEN), 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    btnLater.SetCaption(Tx(TextId::ButtonLater));
    btnLater.SetCancel(true);
    btnOK.Click = [this] { btnOK_Click(); };
    btnLater.Click = [this] { btnLater_Click(); };

    // On load: TLoad runs and the captions are set.
    TLoad.Start();
    btnOK.SetCaption(Tx(TextId::UpdateButton));
    btnOK.SetDefault(true);
    return true;
}

void FrmUpdateHinweis::ApplyDpi() {
    labelFont_ = win::MakeFont(L"Arial", win::ScaleForDpi(14, Dpi()));
    for (HWND control : layout_.Controls())
        if (!win::Window::FromOwnHandle(control))
            ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
    ::SetWindowPos(hwnd_, nullptr, 0, 0, Width(), static_cast<int>(win::TwipsToPixels(kHeightTwips, Dpi())),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    layout_.Apply(Dpi());
    Invalidate(true);
}

// The notice keeps its place at the screen's lower right corner, at its size for the new DPI.
void FrmUpdateHinweis::OnDpiChanged(int, const RECT&) {
    ApplyDpi();
    PlaceAtOffset();
}

int FrmUpdateHinweis::Width() const { return static_cast<int>(win::TwipsToPixels(kWidthTwips, Dpi())); }

void FrmUpdateHinweis::ShowAtBottomRight() {
    const int width = Width();
    ::SetWindowPos(hwnd_, HWND_TOPMOST, ::GetSystemMetrics(SM_CXSCREEN) - width, ::GetSystemMetrics(SM_CYSCREEN), 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
    ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
}

void FrmUpdateHinweis::Unload() { Destroy(); }

int FrmUpdateHinweis::PlaceAtOffset() {
    const int top = ::GetSystemMetrics(SM_CYSCREEN) - win::TwipsToPixelsY(offset_);
    const int width = Width();
    ::SetWindowPos(hwnd_, HWND_TOPMOST, ::GetSystemMetrics(SM_CXSCREEN) - width, top, 0, 0,
                   SWP_NOSIZE | SWP_NOACTIVATE);
    return top;
}

void FrmUpdateHinweis::TLoad_Timer() {
    PlaceAtOffset();
    offset_ += kStepTwips;
    if (offset_ >= kHeightTwips) {
        TLoad.Stop();
        TWarten.Start();
    }
}

void FrmUpdateHinweis::TWarten_Timer() {
    if (::GetForegroundWindow() == hwnd_) return;  // the user is at it: it waits on
    TAusblenden.Start();
    TWarten.Stop();
}

void FrmUpdateHinweis::TAusblenden_Timer() {
    const int top = PlaceAtOffset();
    offset_ -= kStepTwips;
    if (top >= ::GetSystemMetrics(SM_CYSCREEN)) Unload();
}

void FrmUpdateHinweis::btnOK_Click() {
    // The page is the program's own; nothing of the downloaded file takes part. While the
    // shell starts the browser it may dispatch messages: the notice may sink away and a check
    // may end meanwhile; HandlerRunning keeps this object from being replaced under us.
    ++handlersRunning_;
    OpenPage(hwnd_, kDownloadPage);
    --handlersRunning_;
    Unload();
}

void FrmUpdateHinweis::btnLater_Click() { Unload(); }

void FrmUpdateHinweis::OnDestroy() {
    TLoad.Stop();
    TWarten.Stop();
    TAusblenden.Stop();
    LUpdateHinweis = nullptr;
}

bool FrmUpdateHinweis::OnPaint(HDC dc) {
    const RECT r = ClientRect();
    ::FillRect(dc, &r, white_.get());
    // A thin frame keeps the white notice apart from a white window behind it.
    win::Brush frame(::CreateSolidBrush(kFrame));
    ::FrameRect(dc, &r, frame.get());
    const int size = Dpi() * kIconSize / 96, margin = Dpi() * kMargin / 96;
    if (HICON icon = static_cast<HICON>(
            ::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDI_VELKARO), IMAGE_ICON, size, size, LR_SHARED)))
        ::DrawIconEx(dc, margin, margin, icon, size, size, 0, nullptr, DI_NORMAL);
    return true;
}

// Reached by Alt+Tab or a click: the keyboard starts on "Update", and a notice already
// sinking rises again.
void FrmUpdateHinweis::OnFocus(bool gained) {
    if (gained && btnOK.hwnd()) ::SetFocus(btnOK.hwnd());
}

LRESULT FrmUpdateHinweis::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_ACTIVATE && LOWORD(wp) != WA_INACTIVE && TAusblenden.Enabled()) {
        TAusblenden.Stop();
        TLoad.Start();
    }
    if (msg == WM_CTLCOLORSTATIC) {
        const HDC dc = reinterpret_cast<HDC>(wp);
        ::SetBkColor(dc, kWhite);
        ::SetTextColor(dc, kTextColor);
        return reinterpret_cast<LRESULT>(white_.get());
    }
    return Window::OnMessage(msg, wp, lp);
}

}  // namespace velkaro
