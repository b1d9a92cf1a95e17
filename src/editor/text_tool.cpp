// The text tool: a borderless multi-line edit box floating on the canvas, in the canvas font
// and the foreground colour, always as large as its text plus one letter. Committing prints
// the lines onto the canvas one line height apart from the box's corner; Escape discards them.
// A press on the box drags it; a double-click on it commits. "Texteinstellungen" opens the font
// dialog, whose choice becomes the canvas font and so the text font the editor keeps.
#include <windows.h>
#include <commctrl.h>

#include <cstring>
#include <string>
#include <utility>

#include "text/text.h"
#include "win/failure.h"
#include "editor/selection_geometry.h"
#include "editor/selection_tools.h"
#include "win/canvas.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

namespace {

TextFontDialogFunction& FontDialogOverride() {
    static TextFontDialogFunction dialog;
    return dialog;
}

LOGFONTW CanvasLogFont(const win::Canvas& canvas) {
    LOGFONTW lf{};
    ::GetObjectW(::GetCurrentObject(canvas.hDC(), OBJ_FONT), sizeof lf, &lf);
    return lf;
}

bool SystemFontDialog(HWND owner, win::CanvasFont& font, const LOGFONTW& preset) {
    LOGFONTW lf = preset;
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = owner;
    cf.lpLogFont = &lf;
    // Screen fonts only: the editor draws on the screen and has no printer to ask.
    cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT;
    if (!::ChooseFontW(&cf)) return false;
    font.name = lf.lfFaceName;
    font.size = cf.iPointSize / 10.0;
    font.bold = lf.lfWeight >= FW_SEMIBOLD;
    font.italic = lf.lfItalic != 0;
    font.underline = lf.lfUnderline != 0;
    return true;
}

// The box's own window: a frame that gives the edit control its colours.
class TextBoxFrame final : public win::Window {
public:
    std::function<HBRUSH(HDC)> Colours;
    bool Create(HWND parent) {
        RegisterClass({.name = L"Velkaro.TextBox"});
        return win::Window::Create(L"Velkaro.TextBox", {.style = WS_CHILD | WS_CLIPCHILDREN, .x = 0, .y = 0,
                                                          .width = 1, .height = 1, .parent = parent});
    }

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override {
        if ((msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) && Colours)
            return reinterpret_cast<LRESULT>(Colours(reinterpret_cast<HDC>(wp)));
        return win::Window::OnMessage(msg, wp, lp);
    }
};

// The text box of one editor, shared by the text tool and the font dialog's action.
}  // namespace

namespace tools {

class TextBox {
public:
    explicit TextBox(ToolHost& host) : host_(host) {}
    ~TextBox() {
        if (edit_ && ::IsWindow(edit_)) ::RemoveWindowSubclass(edit_, &TextBox::EditProc, 0);
    }
    TextBox(const TextBox&) = delete;
    TextBox& operator=(const TextBox&) = delete;

    bool Shown() const { return frame_.IsAlive() && frame_.Visible(); }

    void Open(double x, double y) {
        if (!Ensure()) return;
        if (!Shown()) {
            UpdateFont();
            ::SetWindowTextW(edit_, L"");
            left_ = editor::Rnd(x), top_ = editor::Rnd(y);
            Size(false);
            frame_.Show();
        }
        ::SetFocus(edit_);
    }

    void Commit() {
        if (!Shown()) return;
        win::Canvas& c = host_.picPaint();
        TEXTMETRICW tm{};
        ::GetTextMetricsW(c.hDC(), &tm);  // the height of one line: the advance between lines
        const auto lines = editor::TextLines(Text());
        const auto origins = editor::TextLineOrigins(left_, top_, tm.tmHeight, lines.size());
        c.SetForeColor(host_.ForeColor());
        for (size_t i = 0; i < lines.size(); ++i) {
            c.CurrentX = origins[i].x;
            c.CurrentY = origins[i].y;
            c.Print(lines[i]);
        }
        frame_.Hide();
        host_.SetImageBuffer();
    }

    void ChooseFont() {
        win::Canvas& c = host_.picPaint();
        win::CanvasFont font = c.Font();
        const bool chosen = FontDialogOverride() ? FontDialogOverride()(host_.hwnd(), font)
                                                 : SystemFontDialog(host_.hwnd(), font, CanvasLogFont(c));
        if (!chosen) return;
        c.SetFont(font);
        if (frame_.IsAlive()) {
            UpdateFont();
            Size(true);
        }
        ::SetFocus(c.hwnd());
    }

private:
    bool Ensure() {
        if (frame_.IsAlive()) return true;
        HWND canvas = host_.picPaint().hwnd();
        ::SetWindowLongPtrW(canvas, GWL_STYLE, ::GetWindowLongPtrW(canvas, GWL_STYLE) | WS_CLIPCHILDREN);
        if (!frame_.Create(canvas)) return false;
        frame_.Colours = [this](HDC dc) {
            const COLORREF back = host_.picPaint().BackColor();
            if (!background_ || backColour_ != back) background_.reset(::CreateSolidBrush(back)), backColour_ = back;
            ::SetTextColor(dc, host_.ForeColor());
            ::SetBkColor(dc, back);
            return background_.get();
        };
        edit_ = ::CreateWindowExW(0, WC_EDITW, L"",
                                  WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_WANTRETURN,
                                  0, 0, 1, 1, frame_.hwnd(), nullptr, win::Instance(), nullptr);
        if (!edit_) return false;
        ::SetWindowSubclass(edit_, &TextBox::EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
        return true;
    }

    std::wstring Text() const {
        std::wstring text(static_cast<size_t>(::GetWindowTextLengthW(edit_)) + 1, L'\0');
        text.resize(static_cast<size_t>(::GetWindowTextW(edit_, text.data(), static_cast<int>(text.size()))));
        return text;
    }

    // The box takes the canvas font (the text font of the editor).
    void UpdateFont() {
        const LOGFONTW lf = CanvasLogFont(host_.picPaint());
        win::Font font(::CreateFontIndirectW(&lf));
        if (!font) return;
        ::SendMessageW(edit_, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
        font_ = std::move(font);
        ::SendMessageW(edit_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    }

    // As large as the text plus one letter, in the box's font.
    void Size(bool keyDown) {
        win::MemoryDC dc = win::CreateMemoryDC();
        win::SelectScope select(dc.get(), font_.get());
        const std::wstring measured = editor::MeasuredText(Text(), keyDown);
        RECT r{0, 0, 0, 0};
        ::DrawTextW(dc.get(), measured.c_str(), static_cast<int>(measured.size()), &r, DT_CALCRECT | DT_NOPREFIX);
        ::SetWindowPos(frame_.hwnd(), HWND_TOP, left_, top_, r.right, r.bottom, SWP_NOACTIVATE);
        ::SetWindowPos(edit_, nullptr, 0, 0, r.right, r.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void Discard() {
        frame_.Hide();
        ::SetFocus(host_.picPaint().hwnd());
    }

    static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
        try {
            return reinterpret_cast<TextBox*>(self)->OnEdit(hwnd, msg, wp, lp);
        } catch (...) {
            ReportFailure(L"text box");
            return 0;
        }
    }

    LRESULT OnEdit(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_KEYDOWN:
                if (wp == VK_UP) {
                    const editor::TextEdit grown = editor::TextAfterKeyDown({Text(), 0}, editor::kKeyUp);
                    ::SetWindowTextW(edit_, grown.text.c_str());
                    ::SendMessageW(edit_, EM_SETSEL, grown.caret, grown.caret);
                    Size(true);
                    return 0;
                }
                Size(true);
                break;
            case WM_CHAR:
                if (wp == VK_ESCAPE) return 0;
                break;
            case WM_KEYUP: {
                const LRESULT r = ::DefSubclassProc(hwnd, msg, wp, lp);
                switch (editor::TextKeyUpAction(static_cast<int>(wp), win::ShiftState())) {
                    case editor::TextKeyUp::Ignore: break;
                    case editor::TextKeyUp::Discard: Discard(); break;
                    case editor::TextKeyUp::Resize: Size(false); break;
                }
                return r;
            }
            case WM_KILLFOCUS: {
                const LRESULT r = ::DefSubclassProc(hwnd, msg, wp, lp);
                if (Shown()) Size(false);
                return r;
            }
            case WM_SETCURSOR:
                ::SetCursor(::LoadCursorW(nullptr, IDC_SIZEALL));
                return TRUE;
            // A press drags the box over the canvas; the release ends the drag.
            case WM_LBUTTONDOWN:
                ::SetFocus(edit_);
                ::SetCapture(edit_);
                grab_ = {static_cast<short>(LOWORD(lp)), static_cast<short>(HIWORD(lp))};
                return 0;
            case WM_MOUSEMOVE:
                if (::GetCapture() == edit_) {
                    left_ += static_cast<short>(LOWORD(lp)) - grab_.x;
                    top_ += static_cast<short>(HIWORD(lp)) - grab_.y;
                    ::SetWindowPos(frame_.hwnd(), nullptr, left_, top_, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                }
                return 0;
            case WM_LBUTTONUP:
                if (::GetCapture() == edit_) ::ReleaseCapture();
                return 0;
            case WM_LBUTTONDBLCLK:
                Commit();
                return 0;
            default: break;
        }
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }

    ToolHost& host_;
    TextBoxFrame frame_;
    HWND edit_ = nullptr;  // a child of frame_, destroyed with it
    win::Font font_;
    win::Brush background_;
    COLORREF backColour_ = 0;
    long left_ = 0, top_ = 0;  // canvas pixels
    POINT grab_{};
};

namespace {

using editor::ToolDescriptor;

class TextTool final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kToolText, .toolTip = TextId::ToolText, .checkable = true,
                                                .letter = L'T'};
    explicit TextTool(ToolContext& context) : box_(context.Shared<TextBox>()) {}
    void OnMouseDown(int button, int, double x, double y) override {
        if (button == win::kLeftButton) box_->Open(x, y);
    }
    void CommitAlways() override { box_->Commit(); }

private:
    std::shared_ptr<TextBox> box_;
};

// The font dialog acts on the open text box and leaves the focus where it is.
class FontAction final : public EditorTool {
public:
    static constexpr ToolDescriptor kDescriptor{.index = kActionFont, .toolTip = TextId::ToolFont,
                                                .commitsFirst = false, .focusesCanvas = false};
    explicit FontAction(ToolContext& context) : box_(context.Shared<TextBox>()) {}
    void Selected() override { box_->ChooseFont(); }

private:
    std::shared_ptr<TextBox> box_;
};

constexpr ToolEntry kTextTools[] = {EntryOf<TextTool>(), EntryOf<FontAction>()};

}  // namespace

}  // namespace tools

std::span<const ToolEntry> TextTools() { return tools::kTextTools; }

void SetTextFontDialogForTesting(TextFontDialogFunction dialog) { FontDialogOverride() = std::move(dialog); }

}  // namespace velkaro
