// The canvas: a drawing surface with a retained image, used for every window area that shows
// or holds a picture (the invisible capture holders as well as the editor's paint area).
//
// `Picture` is the background; `Image` is the background plus everything drawn since. With
// AutoRedraw on (the default) drawing goes to a retained 32-bit image that repaints survive.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "win/handles.h"
#include "win/picture.h"
#include "win/window.h"

namespace win {

enum ScaleModes : int { kScaleTwips = 1, kScalePixels = 3 };
enum FillStyles : int { kFillSolid = 0, kFillTransparent = 1 };
enum DrawStyles : int { kDrawSolid = 0, kDrawDash = 1, kDrawDot = 2 };
enum DrawModes : int { kDrawXorPen = R2_XORPEN /*7*/, kDrawCopyPen = R2_COPYPEN /*13*/ };
enum class LineKind { Line, Box, BoxFilled };

constexpr COLORREF kUseForeColor = 0xFFFFFFFF;

struct CanvasArgs {
    HWND parent = nullptr;
    int x = 0, y = 0;            // pixels in the parent's client area
    int width = 1, height = 1;   // pixels
    bool visible = false;
    bool border = false;
    COLORREF backColor = RGB(255, 255, 255);
    UINT id = 0;
};

struct CanvasFont {
    std::wstring name = L"Arial";
    double size = 8.25;  // points
    bool bold = false, italic = false, underline = false;
};

class Canvas : public Window {
public:
    Canvas() = default;
    ~Canvas() override;
    bool Create(const CanvasArgs& args);

    // What a screen reader calls the canvas, heard as a picture; empty leaves it to the system's
    // standard object (the invisible holders).
    void SetAccessibleName(std::wstring name) { accessibleName_ = std::move(name); }
    bool DescribeAccessible(AccessibleFacts& facts) const override;

    // --- pictures -------------------------------------------------------------------------
    const Picture& GetPicture() const { return picture_; }
    void SetPicture(Picture picture);  // replaces everything drawn
    // Sets the picture and takes its size, as AutoSize switched on and back again does: the
    // AutoSize setting stays as it was.
    void SetPictureFitted(Picture picture);
    Picture GetImage() const;          // a snapshot of what is drawn now
    void LoadPicture(const std::wstring& path) { SetPicture(Picture::Load(path)); }
    bool SavePicture(const std::wstring& path) const { return GetImage().SaveBmp(path); }

    bool AutoRedraw() const { return autoRedraw_; }
    void SetAutoRedraw(bool on) { autoRedraw_ = on; }
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);  // on: the canvas takes its picture's size now and on every new picture

    // --- size and scale -------------------------------------------------------------------
    int ScaleMode() const { return scaleMode_; }
    void SetScaleMode(int mode) { scaleMode_ = mode == kScalePixels ? kScalePixels : kScaleTwips; }
    int PixelWidth() const { return width_; }
    int PixelHeight() const { return height_; }
    long Width() const;   // twips
    long Height() const;  // twips
    double ScaleWidth() const { return FromPixels(width_); }
    double ScaleHeight() const { return FromPixels(height_); }
    // Keeps the drawing; new area gets BackColor. A bordered canvas's window is 2 pixels larger
    // each way. False (nothing changes, window size included) when the new image cannot be made.
    bool Resize(int widthPx, int heightPx);
    void MoveTo(int xPx, int yPx);           // position in the parent, pixels

    // --- drawing state --------------------------------------------------------------------
    COLORREF BackColor() const { return backColor_; }
    void SetBackColor(COLORREF c) { backColor_ = c; }
    COLORREF ForeColor() const { return foreColor_; }
    void SetForeColor(COLORREF c) { foreColor_ = c; }
    COLORREF FillColor() const { return fillColor_; }
    void SetFillColor(COLORREF c) { fillColor_ = c; }
    int FillStyle() const { return fillStyle_; }
    void SetFillStyle(int s) { fillStyle_ = s; }
    int DrawWidth() const { return drawWidth_; }
    void SetDrawWidth(int w) { drawWidth_ = w < 1 ? 1 : w; }
    int DrawStyle() const { return drawStyle_; }
    void SetDrawStyle(int s) { drawStyle_ = s; }
    int DrawMode() const { return drawMode_; }
    void SetDrawMode(int m) { drawMode_ = m; }
    double CurrentX = 0, CurrentY = 0;
    const CanvasFont& Font() const { return font_; }
    void SetFont(const CanvasFont& font);

    // The device context of the retained image, valid while the canvas exists.
    HDC hDC() const { return image_.get(); }
    // Pixels of the retained image: 32-bit 0x00RRGGBB words, rows top-down, PixelWidth() per row.
    uint32_t* Bits() const { ::GdiFlush(); return bits_; }

    // --- drawing (coordinates in the scale unit) ------------------------------------------
    void Line(double x1, double y1, double x2, double y2, COLORREF color = kUseForeColor, LineKind kind = LineKind::Line);
    void Circle(double x, double y, double radius, COLORREF color = kUseForeColor, double aspect = 1.0);
    void PSet(double x, double y, COLORREF color = kUseForeColor);
    COLORREF Point(double x, double y) const;  // CLR_INVALID outside the canvas
    // Negative sizes mean "the picture's own size".
    void PaintPicture(const Picture& picture, double x, double y, double width = -1, double height = -1,
                      double srcX = 0, double srcY = 0, double srcWidth = -1, double srcHeight = -1,
                      DWORD rop = SRCCOPY);
    void Print(const std::wstring& text);  // at the current point, transparent background
    void Cls();                            // back colour and picture again, current point 0,0
    void Refresh();                        // shows the retained image now

    // The pointer over the canvas (the class's arrow when null); not owned.
    void SetPointer(HCURSOR pointer) { pointer_ = pointer; }

    // --- events (coordinates in the scale unit) -------------------------------------------
    std::function<void(int button, int shift, double x, double y)> MouseDown, MouseMove, MouseUp;
    std::function<void()> Click, DblClick;  // only the left button double-clicks
    std::function<void(int keyCode, int shift)> KeyUp;

protected:
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    bool OnDoubleClick(int button, int shift, int x, int y) override;
    bool OnKeyUp(int vk, int shift) override;

private:
    std::wstring accessibleName_;
    int ToPixels(double v) const;
    double FromPixels(int px) const;
    // Runs `draw` on the retained image (and on the window when AutoRedraw is off).
    void Draw(const std::function<void(HDC)>& draw);
    void ApplyPenAndBrush(HDC dc, COLORREF line, LineKind kind, Pen& pen, Brush& brush) const;
    void FitToPicture();
    // What a new image starts with: the back colour, the old image over it, or nothing at all
    // because the caller covers every pixel at once.
    enum class ImageStart { Back, KeepOld, Uncleared };
    bool ResizeImage(int widthPx, int heightPx, ImageStart start);
    bool NewImage(int w, int h, ImageStart start);

    Picture picture_;
    MemoryDC image_;
    Bitmap imageBitmap_;
    HGDIOBJ originalBitmap_ = nullptr;
    uint32_t* bits_ = nullptr;
    Unique<GdiObjectTraits<HFONT>> hfont_;
    int width_ = 0, height_ = 0;
    bool autoRedraw_ = true, autoSize_ = false, mouseDown_ = false, doubleClickPress_ = false;
    int scaleMode_ = kScaleTwips;
    COLORREF backColor_ = RGB(255, 255, 255), foreColor_ = RGB(0, 0, 0), fillColor_ = RGB(0, 0, 0);
    int fillStyle_ = kFillTransparent, drawWidth_ = 1, drawStyle_ = kDrawSolid, drawMode_ = kDrawCopyPen;
    CanvasFont font_;
    HCURSOR pointer_ = nullptr;
};

}  // namespace win
