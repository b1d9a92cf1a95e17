// Inserting a picture file ("Grafik einfügen") or a symbol file ("Symbol einfügen"): the file
// floats over the canvas stretched to its rectangle, with eight green handles just outside it to
// stretch it and a press on the picture itself to move it. Committing stretches the file into the canvas,
// leaving out every pixel of the colour of its pixel (1, 1), which makes GIF symbols with a
// magenta background paste without it. The rectangle is kept for the next insert.
//
// A cancelled dialog inserts nothing, and a file that cannot be read as a picture is reported
// and inserts nothing either: the floating picture always shows the file the user just chose.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "editor/editor_delivery.h"
#include "editor/selection_geometry.h"
#include "editor/selection_tools.h"
#include "text/text.h"
#include "win/canvas.h"
#include "win/file_dialog.h"
#include "win/handles.h"

namespace velkaro {

namespace {

using editor::PieceRect;
using editor::Pt;
using editor::Rnd;

constexpr COLORREF kHandleColour = RGB(0, 192, 0);
constexpr PieceRect kFirstPlace{106, 191, 194, 141};  // 1590, 2865 twips, 2910 x 2115 twips

std::wstring ProgramFolder() {
    std::wstring path(MAX_PATH, L'\0');
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(n);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

COLORREF PixelOf(const win::Picture& picture, int x, int y) {
    if (x >= picture.Width() || y >= picture.Height()) return CLR_INVALID;
    win::MemoryDC dc = win::CreateMemoryDC();
    win::SelectScope select(dc.get(), picture.Handle());
    return ::GetPixel(dc.get(), x, y);
}

}  // namespace

namespace tools {

// The inserted picture of one editor, shared by its two actions.
class Insert {
public:
    explicit Insert(ToolHost& host) : host_(host) {}

    void Choose(bool symbol) {
        // A dialog of its own: a cancel must not bring back the file of an earlier Open.
        win::FileDialog d;
        if (symbol) {
            d.title = Tx(TextId::EdSymbolTitle);
            d.filter = L"GIF(*.gif)|*.gif";
            d.initialFolder = ProgramFolder();
        } else {
            d.title = Tx(TextId::EdOpenTitle);
            d.filter = L"JPG(*.jpg)|*.jpg|BMP(*.bmp)|*.bmp|GIF(*.gif)|*.gif|PNG(*.png)|*.png";
        }
        if (!win::ShowFileDialog(host_.hwnd(), d) || d.fileName.empty()) return;
        EditorPicture opened = LoadEditorPicture(d.fileName);
        if (opened.tooLarge) {
            host_.ShowError(0, Tx(TextId::NoMemoryForPicture));
            return;
        }
        if (opened.picture.Empty()) {
            host_.ShowError(3);
            return;
        }
        if (!Ensure()) return;
        picTmp_ = std::move(opened.picture);
        transparent_ = PixelOf(picTmp_, 1, 1);
        Render();
        picInsert_.Show();
        ShowHandles(true);
        ::SetFocus(host_.picPaint().hwnd());
    }

    void Commit() {
        if (!picInsert_.IsAlive() || !picInsert_.Visible()) return;
        StretchWithoutKeyColour();
        picInsert_.Hide();
        ShowHandles(false);
        host_.SetImageBuffer();
    }

private:
    bool Ensure() {
        if (picInsert_.IsAlive()) return true;
        HWND canvas = host_.picPaint().hwnd();
        ::SetWindowLongPtrW(canvas, GWL_STYLE, ::GetWindowLongPtrW(canvas, GWL_STYLE) | WS_CLIPCHILDREN);
        if (!picInsert_.Create({.parent = canvas})) return false;
        picInsert_.SetScaleMode(win::kScalePixels);
        picInsert_.MouseDown = [this](int b, int, double x, double y) { PictureDown(b, x, y); };
        picInsert_.MouseMove = [this](int b, int, double x, double y) { PictureMove(b, x, y); };
        picInsert_.MouseUp = [this](int b, int, double x, double y) { PictureUp(b, x, y); };
        for (int i = 0; i < editor::kInsertHandleCount; ++i) {
            win::Canvas& h = handles_[i];
            if (!h.Create({.parent = canvas, .width = editor::kInsertHandleWidth, .height = editor::kInsertHandleHeight,
                           .backColor = kHandleColour}))
                return false;
            h.SetScaleMode(win::kScalePixels);
            h.MouseDown = [this, i](int b, int, double x, double y) {
                if (b == win::kLeftButton) handle_ = i, grab_ = {Rnd(x), Rnd(y)};
            };
            h.MouseMove = [this, i](int b, int, double x, double y) { HandleMove(i, b, x, y); };
            h.MouseUp = [this, i](int b, int, double, double) {
                if (b != win::kLeftButton || handle_ != i) return;
                handle_ = -1;
                Render();
                picInsert_.Show();
            };
        }
        return true;
    }

    // The file stretched into the canvas rectangle, every pixel of the transparent colour left
    // out. The pixels are compared by their colour alone: some drivers keep an alpha byte in
    // screen bitmaps that would make a colour-keyed blit miss the key.
    void StretchWithoutKeyColour() {
        win::Canvas& c = host_.picPaint();
        const int x0 = Rnd(rect_.left), y0 = Rnd(rect_.top), w = Rnd(rect_.width), h = Rnd(rect_.height);
        void* bits = nullptr;
        win::Bitmap stretched = win::CreateDib(w, h, 32, /*topDown=*/true, &bits);
        if (!stretched) {
            host_.ShowError(0, Tx(TextId::EdNoMemoryInsert));
            return;
        }
        {
            win::MemoryDC work = win::CreateMemoryDC();
            win::SelectScope selectWork(work.get(), stretched.get());
            win::MemoryDC src = win::CreateMemoryDC();
            win::SelectScope selectSrc(src.get(), picTmp_.Handle());
            ::SetStretchBltMode(work.get(), COLORONCOLOR);
            ::StretchBlt(work.get(), 0, 0, w, h, src.get(), 0, 0, picTmp_.Width(), picTmp_.Height(), SRCCOPY);
            ::GdiFlush();
        }
        const bool keyed = transparent_ != CLR_INVALID;
        const uint32_t key = (GetRValue(transparent_) << 16) | (GetGValue(transparent_) << 8) | GetBValue(transparent_);
        const auto* from = static_cast<const uint32_t*>(bits);
        uint32_t* to = c.Bits();
        const int cw = c.PixelWidth(), ch = c.PixelHeight();
        for (int y = std::max(0, -y0); y < h && y0 + y < ch; ++y)
            for (int x = std::max(0, -x0); x < w && x0 + x < cw; ++x) {
                const uint32_t p = from[static_cast<size_t>(y) * w + x] & 0xFFFFFF;
                if (!keyed || p != key) to[static_cast<size_t>(y0 + y) * cw + x0 + x] = p;
            }
        c.Invalidate();
    }

    // The file stretched to the rectangle, as the floating picture shows it.
    void Render() {
        picInsert_.MoveTo(rect_.left, rect_.top);
        picInsert_.Resize(rect_.width, rect_.height);
        picInsert_.Cls();
        picInsert_.PaintPicture(picTmp_, 0, 0, rect_.width, rect_.height);
        ::SetWindowPos(picInsert_.hwnd(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }

    void ShowHandles(bool show) {
        const auto corners = editor::InsertHandleCorners(rect_);
        for (int i = 0; i < editor::kInsertHandleCount; ++i) {
            if (!show) {
                handles_[i].Hide();
                continue;
            }
            ::SetWindowPos(handles_[i].hwnd(), HWND_TOP, corners[i].x, corners[i].y, 0, 0,
                           SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    }

    void HandleMove(int i, int buttons, double x, double y) {
        if (handle_ != i || !(buttons & win::kLeftButton)) return;
        picInsert_.Hide();
        rect_ = editor::ResizeInsert(rect_, i, Rnd(x) - grab_.x, Rnd(y) - grab_.y);
        ShowHandles(true);
    }

    // Moving: the grabbed point follows the pointer; a drop off the canvas puts it back.
    void PictureDown(int button, double x, double y) {
        if (button != win::kLeftButton) return;
        moving_ = true;
        grab_ = {Rnd(x), Rnd(y)};
        before_ = rect_;
    }
    void PictureMove(int buttons, double x, double y) {
        if (!moving_ || !(buttons & win::kLeftButton)) return;
        rect_ = editor::DropInsert(rect_, grab_, rect_.left + Rnd(x), rect_.top + Rnd(y));
        picInsert_.MoveTo(rect_.left, rect_.top);
        ShowHandles(true);
    }
    void PictureUp(int button, double x, double y) {
        if (!moving_ || button != win::kLeftButton) return;
        moving_ = false;
        const win::Canvas& c = host_.picPaint();
        const long dropX = rect_.left + Rnd(x), dropY = rect_.top + Rnd(y);
        const bool onCanvas = dropX >= 0 && dropY >= 0 && dropX < c.PixelWidth() && dropY < c.PixelHeight();
        rect_ = onCanvas ? editor::DropInsert(rect_, grab_, dropX, dropY) : before_;
        picInsert_.MoveTo(rect_.left, rect_.top);
        ShowHandles(true);
    }

    ToolHost& host_;
    win::Canvas picInsert_;
    std::array<win::Canvas, editor::kInsertHandleCount> handles_;
    win::Picture picTmp_;
    COLORREF transparent_ = CLR_INVALID;  // lngTransparentColor
    PieceRect rect_ = kFirstPlace, before_;
    Pt grab_;
    int handle_ = -1;
    bool moving_ = false;
};

namespace {

using editor::ToolDescriptor;

// Choosing the file to insert, a picture or a symbol; the inserted one is committed with
// everything else that is open.
template <const ToolDescriptor& Descriptor, bool Symbol>
class InsertAction final : public EditorTool {
public:
    static constexpr const ToolDescriptor& kDescriptor = Descriptor;
    explicit InsertAction(ToolContext& context) : insert_(context.Shared<Insert>()) {}
    void Selected() override { insert_->Choose(Symbol); }
    void CommitAlways() override { insert_->Commit(); }

private:
    std::shared_ptr<Insert> insert_;
};

constexpr ToolDescriptor kInsertPicture{.index = kActionInsertPicture, .toolTip = TextId::ToolInsertPicture};
using InsertPictureAction = InsertAction<kInsertPicture, false>;
constexpr ToolDescriptor kInsertSymbol{.index = kActionInsertSymbol, .toolTip = TextId::ToolInsertSymbol};
using InsertSymbolAction = InsertAction<kInsertSymbol, true>;

constexpr ToolEntry kInsertTools[] = {EntryOf<InsertPictureAction>(), EntryOf<InsertSymbolAction>()};

}  // namespace

}  // namespace tools

std::span<const ToolEntry> InsertTools() { return tools::kInsertTools; }

}  // namespace velkaro
