// The canvas: a child window over a retained 32-bit DIB section with the drawing operations
// of a picture box.
#include "win/canvas.h"

#include <oleacc.h>

#include <algorithm>
#include <cmath>

#include "win/units.h"

namespace win {

namespace {
constexpr wchar_t kClassName[] = L"Velkaro.Canvas";

// Halves to even, as every real-to-integer conversion of the program.
int Round(double v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

// The window goes first, so no paint can reach the image while it is being taken apart.
Canvas::~Canvas() {
    Destroy();
    // Free the DC first: objects still selected into it could not be deleted.
    if (image_ && originalBitmap_) ::SelectObject(image_.get(), originalBitmap_);
    // The explicit reset deletes the DC before the member destructors run; left to them, image_
    // would go last, after imageBitmap_ and hfont_, which are still selected into it.
    image_.reset();
}

bool Canvas::Create(const CanvasArgs& a) {
    // CS_DBLCLKS makes the system send the double-click messages that OnDoubleClick handles.
    RegisterClass({.name = kClassName, .style = CS_DBLCLKS});
    DWORD style = (a.parent ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS | (a.border ? WS_BORDER : 0) |
                  (a.visible ? WS_VISIBLE : 0);
    backColor_ = a.backColor;
    // The image exists before the window, so the first WM_PAINT already has something to copy; a
    // zero or negative size is raised to 1 pixel.
    NewImage(std::max(a.width, 1), std::max(a.height, 1), ImageStart::Back);
    // WS_BORDER takes one pixel on each side, so the window is 2 pixels wider and taller than its
    // image; a 100 by 50 canvas makes a 102 by 52 window.
    const int frame = a.border ? 2 : 0;
    return Window::Create(kClassName, {.style = style, .x = a.x, .y = a.y, .width = a.width + frame,
                                       .height = a.height + frame, .parent = a.parent, .id = a.id});
}

bool Canvas::NewImage(int w, int h, ImageStart start) {
    void* bits = nullptr;
    // A top-down 32-bit DIB puts row y at bits + y * w, the layout that Bits() promises.
    Bitmap bitmap = CreateDib(w, h, 32, /*topDown=*/true, &bits);
    if (!bitmap) return false;
    MemoryDC dc = CreateMemoryDC();
    // On failure the old image stays untouched and the new bitmap is freed when `bitmap` goes out
    // of scope.
    if (!dc) return false;
    HGDIOBJ original = ::SelectObject(dc.get(), bitmap.get());
    if (start != ImageStart::Uncleared) {
        Brush back(::CreateSolidBrush(backColor_));
        RECT all{0, 0, w, h};
        ::FillRect(dc.get(), &all, back.get());
    }
    // Only the overlap is copied: shrinking from 200x100 to 150x120 copies 150x100, and the extra
    // 20 rows keep the back colour filled above.
    if (start == ImageStart::KeepOld && image_) ::BitBlt(dc.get(), 0, 0, std::min(w, width_), std::min(h, height_), image_.get(), 0, 0, SRCCOPY);
    // The old DC gets its original bitmap back before it is freed, so its DIB is no longer
    // selected into it and can be deleted.
    if (image_ && originalBitmap_) ::SelectObject(image_.get(), originalBitmap_);
    image_ = std::move(dc);
    imageBitmap_ = std::move(bitmap);
    originalBitmap_ = original;
    bits_ = static_cast<uint32_t*>(bits);
    width_ = w;
    height_ = h;
    ::SetBkMode(image_.get(), TRANSPARENT);
    // The chosen font lived in the old DC; the new one would otherwise start with the stock font.
    if (hfont_) ::SelectObject(image_.get(), hfont_.get());
    return true;
}

long Canvas::Width() const { return PixelsToTwipsX(width_); }
long Canvas::Height() const { return PixelsToTwipsY(height_); }

// In twips the value is divided by the twips per pixel and rounded; with 15 twips per pixel, 1000
// twips is 66.67 and becomes 67 pixels.
int Canvas::ToPixels(double v) const { return scaleMode_ == kScalePixels ? Round(v) : Round(v / TwipsPerPixelX()); }
double Canvas::FromPixels(int px) const { return scaleMode_ == kScalePixels ? px : double(px) * TwipsPerPixelX(); }

bool Canvas::Resize(int w, int h) { return ResizeImage(w, h, ImageStart::KeepOld); }

bool Canvas::ResizeImage(int w, int h, ImageStart start) {
    w = std::max(w, 1);
    h = std::max(h, 1);
    // The window must never show an image of another size than its own.
    if ((w != width_ || h != height_) && !NewImage(w, h, start)) return false;
    if (hwnd_) {
        // The wanted client size is grown by the window's own frame, so the client area stays
        // exactly w by h whatever its style.
        RECT outer{0, 0, w, h};
        ::AdjustWindowRectEx(&outer, static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                             static_cast<DWORD>(::GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
        ::SetWindowPos(hwnd_, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Invalidate();
    return true;
}

void Canvas::MoveTo(int x, int y) {
    if (hwnd_) ::SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Canvas::SetFont(const CanvasFont& font) {
    font_ = font;
    LOGFONTW lf{};
    // Points are turned into pixels at the screen DPI, and a negative height asks for the
    // character height; 8.25 pt at 96 DPI is 11 pixels.
    lf.lfHeight = -Round(font.size * ScreenDpi() / 72.0);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic;
    lf.lfUnderline = font.underline;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, font.name.c_str(), LF_FACESIZE);
    win::Font created(::CreateFontIndirectW(&lf));
    // If the font cannot be made, the previous font stays selected and in use, although font_
    // already holds the new description.
    if (!created) return;
    ::SelectObject(image_.get(), created.get());  // the previous font is ours or the stock one
    hfont_ = std::move(created);
}

void Canvas::SetPicture(Picture picture) {
    picture_ = std::move(picture);
    // Everything drawn goes: a new image of the picture's size need not keep the old one.
    // The picture covers the whole image of its own size: Cls draws it over every pixel.
    if (autoSize_ && !picture_.Empty()) ResizeImage(picture_.Width(), picture_.Height(), ImageStart::Uncleared);
    Cls();
}

void Canvas::FitToPicture() {
    if (picture_.Empty()) return;
    const int oldW = width_, oldH = height_;
    // Resize keeps the old drawing, so only the strips outside the old size are filled from the
    // picture.
    Resize(picture_.Width(), picture_.Height());
    // The drawing is kept; the area the canvas gained shows the rest of its picture.
    const int w = picture_.Width(), h = picture_.Height();
    if (w > oldW) picture_.Draw(image_.get(), oldW, 0, w - oldW, h, oldW, 0, w - oldW, h);
    // The bottom strip stops at the old width, because the right strip drawn above already covers
    // the corner.
    if (h > oldH) picture_.Draw(image_.get(), 0, oldH, std::min(oldW, w), h - oldH, 0, oldH, std::min(oldW, w), h - oldH);
}

void Canvas::SetAutoSize(bool on) {
    autoSize_ = on;
    if (on) FitToPicture();
}

void Canvas::SetPictureFitted(Picture picture) {
    const bool autoSize = autoSize_;
    // Switching AutoSize on runs FitToPicture on the current picture before the new picture
    // replaces it.
    SetAutoSize(true);
    SetPicture(std::move(picture));
    SetAutoSize(autoSize);
}

Picture Canvas::GetImage() const { return Picture::FromDC(image_.get(), 0, 0, width_, height_); }

void Canvas::Draw(const std::function<void(HDC)>& draw) {
    draw(image_.get());
    if (!hwnd_) return;
    // With AutoRedraw the window is only invalidated and repaints later from the image; without it
    // the same drawing also goes straight onto the window.
    if (autoRedraw_) {
        Invalidate();
    } else {
        WindowDC dc(hwnd_);
        ::SetBkMode(dc, TRANSPARENT);
        // The window DC does not carry the image's font, so it is selected for the length of this
        // drawing.
        SelectScope font(dc, hfont_.get());
        draw(dc);
    }
}

void Canvas::ApplyPenAndBrush(HDC dc, COLORREF line, LineKind kind, Pen& pen, Brush& brush) const {
    // Dotted and dashed lines exist only one pixel wide, as in GDI itself.
    int style = drawWidth_ == 1 && drawStyle_ >= 0 && drawStyle_ <= 4 ? drawStyle_ : PS_SOLID;
    pen.reset(::CreatePen(style, drawWidth_, line));
    // A filled box uses the line colour, a solid fill style uses FillColor, and otherwise the
    // brush stays empty so callers select NULL_BRUSH.
    if (kind == LineKind::BoxFilled)
        brush.reset(::CreateSolidBrush(line));
    else if (fillStyle_ == kFillSolid)
        brush.reset(::CreateSolidBrush(fillColor_));
    ::SetROP2(dc, drawMode_);
}

void Canvas::Line(double x1, double y1, double x2, double y2, COLORREF color, LineKind kind) {
    const COLORREF c = color == kUseForeColor ? foreColor_ : color;
    const int px1 = ToPixels(x1), py1 = ToPixels(y1), px2 = ToPixels(x2), py2 = ToPixels(y2);
    Draw([&](HDC dc) {
        Pen pen;
        Brush brush;
        ApplyPenAndBrush(dc, c, kind, pen, brush);
        SelectScope selPen(dc, pen.get());
        SelectScope selBrush(dc, brush ? static_cast<HGDIOBJ>(brush.get()) : ::GetStockObject(NULL_BRUSH));
        if (kind == LineKind::Line) {
            ::MoveToEx(dc, px1, py1, nullptr);
            ::LineTo(dc, px2, py2);
        } else {
            ::Rectangle(dc, std::min(px1, px2), std::min(py1, py2), std::max(px1, px2) + 1, std::max(py1, py2) + 1);
        }
        ::SetROP2(dc, R2_COPYPEN);
    });
    // The current point moves to the line's end, in the scale unit and unrounded.
    CurrentX = x2;
    CurrentY = y2;
}

void Canvas::Circle(double x, double y, double radius, COLORREF color, double aspect) {
    const COLORREF c = color == kUseForeColor ? foreColor_ : color;
    // Aspect = height / width; the radius belongs to the longer axis.
    double rx = radius, ry = radius;
    // With aspect 0.5 and radius 100 the ellipse is 100 wide and 50 high; with aspect 2 it is 50
    // wide and 100 high.
    if (aspect < 1.0) ry = radius * aspect;
    else if (aspect > 1.0) rx = radius / aspect;
    const int cx = ToPixels(x), cy = ToPixels(y), prx = ToPixels(rx), pry = ToPixels(ry);
    Draw([&](HDC dc) {
        Pen pen;
        Brush brush;
        ApplyPenAndBrush(dc, c, LineKind::Box, pen, brush);
        SelectScope selPen(dc, pen.get());
        SelectScope selBrush(dc, brush ? static_cast<HGDIOBJ>(brush.get()) : ::GetStockObject(NULL_BRUSH));
        ::Ellipse(dc, cx - prx, cy - pry, cx + prx + 1, cy + pry + 1);
        ::SetROP2(dc, R2_COPYPEN);
    });
    CurrentX = x;
    CurrentY = y;
}

void Canvas::PSet(double x, double y, COLORREF color) {
    const COLORREF c = color == kUseForeColor ? foreColor_ : color;
    const int px = ToPixels(x), py = ToPixels(y);
    Draw([&](HDC dc) {
        // A thin point with the copy mode is set directly; any other draw mode needs a pen so the
        // raster operation applies.
        if (drawWidth_ <= 1 && drawMode_ == R2_COPYPEN) {
            ::SetPixelV(dc, px, py, c);
            return;
        }
        // A wide point is a filled dot of DrawWidth pixels.
        Pen pen;
        Brush brush;
        ApplyPenAndBrush(dc, c, LineKind::BoxFilled, pen, brush);
        SelectScope selPen(dc, pen.get());
        SelectScope selBrush(dc, brush.get());
        // The dot's box is DrawWidth pixels starting r to the left and above: width 3 covers px-1
        // to px+1, width 4 covers px-2 to px+1.
        const int r = drawWidth_ / 2;
        if (drawWidth_ <= 1)
            ::Rectangle(dc, px, py, px + 1, py + 1);
        else
            ::Ellipse(dc, px - r, py - r, px - r + drawWidth_, py - r + drawWidth_);
        ::SetROP2(dc, R2_COPYPEN);
    });
    CurrentX = x;
    CurrentY = y;
}

COLORREF Canvas::Point(double x, double y) const {
    const int px = ToPixels(x), py = ToPixels(y);
    // The check is made on the rounded pixel, so a coordinate that rounds to width_ is already
    // outside.
    if (px < 0 || py < 0 || px >= width_ || py >= height_) return CLR_INVALID;
    return ::GetPixel(image_.get(), px, py);
}

void Canvas::PaintPicture(const Picture& picture, double x, double y, double width, double height, double srcX,
                          double srcY, double srcWidth, double srcHeight, DWORD rop) {
    if (picture.Empty()) return;
    // A negative source size takes the rest of the picture from the source origin; a negative
    // target size copies the source size unscaled.
    const int sw = srcWidth < 0 ? picture.Width() - ToPixels(srcX) : ToPixels(srcWidth);
    const int sh = srcHeight < 0 ? picture.Height() - ToPixels(srcY) : ToPixels(srcHeight);
    const int dw = width < 0 ? sw : ToPixels(width);
    const int dh = height < 0 ? sh : ToPixels(height);
    Draw([&](HDC dc) { picture.Draw(dc, ToPixels(x), ToPixels(y), dw, dh, ToPixels(srcX), ToPixels(srcY), sw, sh, rop); });
}

void Canvas::Print(const std::wstring& text) {
    const int px = ToPixels(CurrentX), py = ToPixels(CurrentY);
    SIZE extent{};
    Draw([&](HDC dc) {
        ::SetTextColor(dc, foreColor_);
        ::SetBkMode(dc, TRANSPARENT);
        ::TextOutW(dc, px, py, text.c_str(), static_cast<int>(text.size()));
        ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    });
    TEXTMETRICW tm{};
    ::GetTextMetricsW(image_.get(), &tm);
    // Like a line feed, the next Print starts at the left edge one text height lower, measured
    // from the image's font.
    CurrentX = 0;
    CurrentY = FromPixels(py + tm.tmHeight);
}

void Canvas::Cls() {
    // The back colour shows only where the picture does not cover the image.
    if (picture_.Width() < width_ || picture_.Height() < height_) {
        RECT all{0, 0, width_, height_};
        Brush back(::CreateSolidBrush(backColor_));
        ::FillRect(image_.get(), &all, back.get());
    }
    if (!picture_.Empty())
        picture_.Draw(image_.get(), 0, 0, picture_.Width(), picture_.Height(), 0, 0, picture_.Width(),
                      picture_.Height());
    CurrentX = CurrentY = 0;
    if (hwnd_) Invalidate();
}

void Canvas::Refresh() {
    if (!hwnd_) return;
    Invalidate();
    ::UpdateWindow(hwnd_);
}

LRESULT Canvas::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    // Only the client area takes the canvas pointer; over the border the default handling chooses
    // the cursor.
    if (msg == WM_SETCURSOR && pointer_ && LOWORD(lp) == HTCLIENT) {
        ::SetCursor(pointer_);
        return TRUE;
    }
    return Window::OnMessage(msg, wp, lp);
}

bool Canvas::OnPaint(HDC dc) {
    ::GdiFlush();
    ::BitBlt(dc, 0, 0, width_, height_, image_.get(), 0, 0, SRCCOPY);
    return true;
}

bool Canvas::OnMouseDown(int button, int shift, int x, int y) {
    mouseDown_ = true;
    ::SetCapture(hwnd_);
    if (MouseDown) MouseDown(button, shift, FromPixels(x), FromPixels(y));
    return true;
}

bool Canvas::OnMouseUp(int button, int shift, int x, int y) {
    // The release of a double-click's second press is no click of its own.
    const bool wasDown = mouseDown_ && !doubleClickPress_;
    mouseDown_ = doubleClickPress_ = false;
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    if (MouseUp) MouseUp(button, shift, FromPixels(x), FromPixels(y));
    if (wasDown && button == kLeftButton && Click) {
        RECT r = ClientRect();
        POINT p{x, y};
        // Releasing outside the client area after dragging out gives MouseUp but no Click.
        if (::PtInRect(&r, p)) Click();
    }
    return true;
}

bool Canvas::OnMouseMove(int buttons, int shift, int x, int y) {
    if (MouseMove) MouseMove(buttons, shift, FromPixels(x), FromPixels(y));
    return true;
}

// The second press of a left double-click raises DblClick instead of MouseDown; its release
// raises MouseUp only: MouseDown, MouseUp, Click, DblClick, MouseUp. The right and middle
// buttons do not double-click: their second press is a press like the first.
bool Canvas::OnDoubleClick(int button, int shift, int x, int y) {
    if (button != kLeftButton) return OnMouseDown(button, shift, x, y);
    // Setting doubleClickPress_ keeps the following release from also raising a Click.
    mouseDown_ = doubleClickPress_ = true;
    ::SetCapture(hwnd_);
    if (DblClick) DblClick();
    return true;
}

bool Canvas::OnKeyUp(int vk, int shift) {
    // Without a handler the key is reported unhandled, so the default handling still runs.
    if (!KeyUp) return false;
    KeyUp(vk, shift);
    return true;
}

bool Canvas::DescribeAccessible(AccessibleFacts& f) const {
    // Returning false leaves the whole object to the system's standard one.
    if (accessibleName_.empty()) return false;
    f.name = accessibleName_;
    f.role = ROLE_SYSTEM_GRAPHIC;
    return true;
}

}  // namespace win
