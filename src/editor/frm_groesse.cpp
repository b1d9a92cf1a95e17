// The dialog "Größe ändern": two fields, the unit, the aspect ratio box, a line for what is
// wrong with the input, OK and Abbrechen. It runs its own modal loop with the system's dialog
// keys (Tab, Enter for OK, Escape for Abbrechen, Alt with an underlined letter) while the
// editor is disabled, as a message box does.
#include "editor/frm_groesse.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "win/dpi_scale.h"
#include "text/text.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

namespace {

using editor::SizeUnit;

// Control ids start at 101 and run on by one, so they never meet IDOK and IDCANCEL, which the OK
// and Abbrechen buttons carry and OnCommand also switches on.
enum Control : UINT { kIdWidth = 101, kIdHeight, kIdPixels, kIdPercent, kIdKeep, kIdMessage };

// One instance serves one call of Ask. The window is created, run and destroyed inside that call,
// and the destructor destroys it again in case Ask returned early.
class FrmGroesse final : public win::Window {
public:
    // The picture's current size stays fixed for the dialog's life. It is the base for percent
    // values and for the side kept in proportion.
    FrmGroesse(int width, int height) : oldWidth_(width), oldHeight_(height) {}
    ~FrmGroesse() override { Destroy(); }

    // The dialog is created and centred on the owner, the owner is disabled, and messages are
    // pumped until Accept, Abbrechen or closing sets done_, or the window is gone. The owner is
    // then re-enabled and result_ is returned; it is empty unless Accept found a valid size.
    std::optional<editor::NewSize> Ask(HWND owner) {
        RegisterClass({.name = L"Velkaro.FrmGroesse", .background = ::GetSysColorBrush(COLOR_BTNFACE)});
        const int dpi = static_cast<int>(::GetDpiForWindow(owner));
        auto px = [dpi](int pixels96) { return win::ScaleForDpi(pixels96, dpi); };
        // The client area is given in 96-dpi units and scaled to the owner's dpi.
        // AdjustWindowRectExForDpi then grows it by the frame and caption for the same dpi.
        RECT area{0, 0, px(300), px(190)};
        ::AdjustWindowRectExForDpi(&area, kStyle, FALSE, WS_EX_DLGMODALFRAME, static_cast<UINT>(dpi));
        RECT o{};
        ::GetWindowRect(owner, &o);
        // The dialog is centred on the owner's window rect. An owner spanning 0..1000 with a
        // dialog 400 wide gives x = (0 + 1000 - 400) / 2 = 300.
        const int w = area.right - area.left, h = area.bottom - area.top;
        // If creation fails, Ask returns before the owner is disabled, so the editor is never left
        // disabled.
        if (!Create(L"Velkaro.FrmGroesse", {.title = Tx(TextId::SizeTitle), .style = kStyle, .exStyle = WS_EX_DLGMODALFRAME,
                                            .x = (o.left + o.right - w) / 2, .y = (o.top + o.bottom - h) / 2,
                                            .width = w, .height = h, .parent = owner}))
            return std::nullopt;
        // The controls need the created window as their parent, so they are made after Create and
        // before the window is shown.
        MakeControls(px, dpi);
        ::EnableWindow(owner, FALSE);
        Show(SW_SHOW);
        ::SetForegroundWindow(hwnd_);
        ::SetFocus(width_);
        ::SendMessageW(width_, EM_SETSEL, 0, -1);
        MSG msg;
        // done_ is set by Accept, IDCANCEL and OnClose. The hwnd_ test also ends the loop if the
        // window was destroyed some other way.
        while (!done_ && hwnd_) {
            const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
            // GetMessageW returns -1 on error and 0 on WM_QUIT. Both leave the loop without a
            // result.
            if (got <= 0) {
                if (got == 0) ::PostQuitMessage(static_cast<int>(msg.wParam));  // for the loop outside
                break;
            }
            // IsDialogMessageW turns Tab, arrow keys, Alt with a letter, Enter and Escape into
            // focus moves and WM_COMMAND with IDOK or IDCANCEL. Only the messages it does not take
            // are dispatched.
            if (!::IsDialogMessageW(hwnd_, &msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        ::EnableWindow(owner, TRUE);
        // The owner is enabled before the dialog is destroyed, so Windows can hand activation back
        // to the owner instead of to another program.
        Destroy();
        ::SetForegroundWindow(owner);
        return result_;
    }

protected:
    // Closing from the caption ends the loop like Abbrechen, with no result.
    bool OnClose() override {
        done_ = true;
        return true;
    }

    bool OnCommand(int id, int code, HWND) override {
        switch (id) {
            // Enter and the OK button both arrive here. Accept keeps the dialog open while the
            // input is not a valid size.
            case IDOK: Accept(); return true;
            case IDCANCEL: done_ = true; return true;
            case kIdPixels: case kIdPercent:
                // Only clicks change the unit; other notifications from the radio buttons are
                // ignored.
                if (code == BN_CLICKED) SwitchUnit(id == kIdPercent ? SizeUnit::Percent : SizeUnit::Pixels);
                return true;
            case kIdWidth: case kIdHeight:
                // EN_CHANGE also comes from SetWindowTextW. FollowAspect therefore checks syncing_
                // so that filling one field does not refill the other in turn.
                if (code == EN_CHANGE) FollowAspect(id == kIdWidth);
                return true;
            default: return false;
        }
    }

    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        // Only the message line is drawn in red on the dialog face; all other static controls keep
        // the default colours.
        if (msg == WM_CTLCOLORSTATIC && reinterpret_cast<HWND>(lp) == message_) {
            const HDC dc = reinterpret_cast<HDC>(wp);
            ::SetTextColor(dc, RGB(192, 0, 0));
            ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
            // This is a system brush, which the caller must not delete.
            return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_BTNFACE));
        }
        return Default(msg, wp, lp);
    }

private:
    // The style has no WS_VISIBLE, so the window stays hidden until Ask has placed its controls.
    static constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

    template <class Px>
    void MakeControls(Px px, int dpi) {
        // The message font is taken at the dialog's dpi, so text matches the scaled control sizes.
        NONCLIENTMETRICSW metrics{sizeof metrics};
        ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(dpi));
        // font_ owns the font handle every control uses. The destructor destroys the window before
        // the member goes, so no control outlives it.
        font_.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
        // Positions and sizes are given in 96-dpi units and scaled by px. Labels pass id 0 because
        // nothing looks them up.
        auto make = [&](const wchar_t* cls, const wchar_t* text, DWORD style, int x, int y, int w, int h, UINT id,
                        DWORD ex = 0) {
            HWND c = ::CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, px(x), px(y), px(w), px(h), hwnd_,
                                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), win::Instance(), nullptr);
            ::SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
            return c;
        };
        make(L"STATIC", Tx(TextId::SizeBreite), SS_LEFT, 12, 16, 70, 20, 0);
        width_ = make(L"EDIT", std::to_wstring(oldWidth_).c_str(), WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 84, 12, 90, 24,
                      kIdWidth, WS_EX_CLIENTEDGE);
        make(L"STATIC", Tx(TextId::SizeHoehe), SS_LEFT, 12, 48, 70, 20, 0);
        height_ = make(L"EDIT", std::to_wstring(oldHeight_).c_str(), WS_TABSTOP | WS_GROUP | ES_AUTOHSCROLL, 84, 44, 90,
                       24, kIdHeight, WS_EX_CLIENTEDGE);
        // WS_GROUP on Pixel starts a group that Prozent joins by having none. Arrow keys move
        // between the two, and the auto radio style unchecks the other one. The WS_GROUP on the
        // checkbox ends the group.
        pixels_ = make(L"BUTTON", Tx(TextId::SizePixel), WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 190, 12, 100, 24, kIdPixels);
        percent_ = make(L"BUTTON", Tx(TextId::SizeProzent), BS_AUTORADIOBUTTON, 190, 44, 100, 24, kIdPercent);
        keep_ = make(L"BUTTON", Tx(TextId::SizeKeep), WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 12, 78, 280,
                     24, kIdKeep);
        // The message line starts empty and is filled only by a failed Accept. SwitchUnit clears
        // it.
        message_ = make(L"STATIC", L"", SS_LEFT, 12, 106, 280, 40, kIdMessage);
        make(L"BUTTON", Tx(TextId::ButtonOk), WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 112, 152, 84, 28, IDOK);
        make(L"BUTTON", Tx(TextId::ButtonCancel), WS_TABSTOP | BS_PUSHBUTTON, 204, 152, 84, 28, IDCANCEL);
        ::SendMessageW(pixels_, BM_SETCHECK, BST_CHECKED, 0);
        ::SendMessageW(keep_, BM_SETCHECK, BST_CHECKED, 0);
    }

    // Text longer than 63 characters is cut off at the buffer size.
    static std::wstring Text(HWND h) {
        wchar_t buffer[64] = L"";
        ::GetWindowTextW(h, buffer, 64);
        return buffer;
    }
    // syncing_ is true only while this call runs. That covers the EN_CHANGE that SetWindowTextW
    // sends before it returns.
    void SetText(HWND h, const std::wstring& text) {
        syncing_ = true;
        ::SetWindowTextW(h, text.c_str());
        syncing_ = false;
    }

    // With the aspect ratio kept, the other field follows the one typed in.
    void FollowAspect(bool widthTyped) {
        // The call returns early for a change made by SetText, and when the box is unchecked, so
        // the other field is left as typed.
        if (syncing_ || ::SendMessageW(keep_, BM_GETCHECK, 0, 0) != BST_CHECKED) return;
        // The typed text is passed with the current unit, then the typed side's old length, then
        // the other side's. A result fills the other field; no result leaves it unchanged.
        const auto other = editor::KeptSide(Text(widthTyped ? width_ : height_), unit_,
                                            widthTyped ? oldWidth_ : oldHeight_, widthTyped ? oldHeight_ : oldWidth_);
        if (other) SetText(widthTyped ? height_ : width_, std::to_wstring(*other));
    }

    // The fields say the same size in the other unit; what is no size yet starts at the picture's.
    void SwitchUnit(SizeUnit unit) {
        // Clicking the radio button that is already checked changes nothing.
        if (unit == unit_) return;
        // The fields are read in the unit they are still shown in. If they do not form a valid
        // size, the picture's own size is used.
        const editor::ResizeCheck now = editor::CheckNewSize(Text(width_), Text(height_), unit_, oldWidth_, oldHeight_);
        const editor::NewSize size = now.size.value_or(editor::NewSize{oldWidth_, oldHeight_});
        unit_ = unit;
        auto shown = [&](int pixels, int old) {
            // Pixels become percent of the old side, rounded, and never below 1. For example, 640
            // of 800 gives 80, and 3 of 1000 gives 0.3, which rounds to 0 and is raised to 1.
            return unit == SizeUnit::Percent ? std::to_wstring(std::max(1L, std::lround(pixels * 100.0 / old)))
                                             : std::to_wstring(pixels);
        };
        // SetText keeps FollowAspect from rewriting the second field while both are being
        // converted.
        SetText(width_, shown(size.width, oldWidth_));
        SetText(height_, shown(size.height, oldHeight_));
        ::SetWindowTextW(message_, L"");
    }

    // On invalid input the reason goes to the message line, a warning beep sounds, and the width
    // field is focused and selected; the dialog stays open. On valid input the size is stored and
    // the loop ends.
    void Accept() {
        const editor::ResizeCheck check = editor::CheckNewSize(Text(width_), Text(height_), unit_, oldWidth_, oldHeight_);
        if (!check.size) {
            ::SetWindowTextW(message_, check.message);
            ::MessageBeep(MB_ICONWARNING);
            ::SetFocus(width_);
            ::SendMessageW(width_, EM_SETSEL, 0, -1);
            return;
        }
        result_ = check.size;
        done_ = true;
    }

    int oldWidth_, oldHeight_;
    SizeUnit unit_ = SizeUnit::Pixels;
    // These control handles stay null until MakeControls runs.
    HWND width_ = nullptr, height_ = nullptr, pixels_ = nullptr, percent_ = nullptr, keep_ = nullptr, message_ = nullptr;
    win::Font font_;
    bool syncing_ = false, done_ = false;
    // result_ is set only by a successful Accept.
    std::optional<editor::NewSize> result_;
};

}  // namespace

// The dialog lives on this function's stack and is gone when it returns.
std::optional<editor::NewSize> AskNewSize(HWND owner, int width, int height) {
    FrmGroesse dialog(width, height);
    return dialog.Ask(owner);
}

}  // namespace velkaro
