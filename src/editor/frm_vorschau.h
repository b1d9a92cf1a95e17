// FrmVorschau: the preview editor. A capture (or a picture file) is shown on the canvas
// `picPaint`, annotated with the drawing tools and handed on from the delivery column: saved,
// copied, put into Word, mailed, opened, dragged out as a file, or accepted for the waiting
// capture run (OK) or dropped (Cancel).
//
// The window is created for one use and destroyed when it closes; Vorschau() makes a new one
// on demand. The canvas keeps an undo ring of eleven slots (ten steps back).
#pragma once

#include <windows.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/dc_button.h"
#include "editor/editor_layout.h"
#include "editor/editor_delivery.h"
#include "editor/editor_tool.h"
#include "editor/picture_transforms.h"
#include "editor/tool_panels.h"
#include "editor/undo_ring.h"
#include "editor/view_tools.h"
#include "win/canvas.h"
#include "win/dpi_scale.h"
#include "win/handles.h"
#include "win/window.h"

namespace velkaro {

class FrmVorschau;
class SelectionCommands;

// A small child window that paints itself through a function (viewport, panels, handles).
class EditorPanel : public win::Window {
public:
    bool Create(HWND parent, const wchar_t* className, HCURSOR cursor = nullptr, bool visible = true);
    std::function<void(HDC dc, const RECT& client)> Paint;
    std::function<void(int button, int shift, int x, int y)> MouseDown, MouseMove, MouseUp;

protected:
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    bool OnMouseDown(int button, int shift, int x, int y) override;
    bool OnMouseMove(int buttons, int shift, int x, int y) override;
    bool OnMouseUp(int button, int shift, int x, int y) override;
    bool OnDoubleClick(int button, int shift, int x, int y) override { return OnMouseDown(button, shift, x, y); }
};

// The window's parts: the window with its controls, settings and close question
// (frm_vorschau.cpp); its layout, scroll bars and size handles (frm_vorschau_layout.cpp); the
// picture, the undo ring and the shadow (frm_vorschau_picture.cpp); the tool bar, the option
// panels, the canvas input handed to the current tool and the view the zoom and pan tools work
// on (frm_vorschau_tools.cpp); the delivery column (editor_delivery.h).
class FrmVorschau : public win::Window, public ToolHost, private EditorView {
public:
    FrmVorschau();
    ~FrmVorschau() override;

    // Creates the window hidden and runs the load steps.
    bool Load();
    // Shows the window (modeless) and makes it active.
    void ShowEditor();
    // Closes as the window's close box does: asks about unsaved changes first. True when the
    // window is gone. While the question is up a further close asks nothing: it is refused and
    // the question comes to the front.
    bool Unload();
    // The question "Änderungen speichern?" is up (or the save dialog its "Ja" opened).
    bool Asking() const { return asking_; }

    // --- used by other parts of the program ----------------------------------------------------
    void Set_Picture(const win::Picture& picture);
    // Who waits for the editor (the capture run's preview step): told once, when the editor
    // closes, the picture OK left to deliver, or nothing ("Abbrechen", the close box). Without
    // anyone waiting, OK makes its picture the current capture (App().CapturedPic) itself.
    using Answer = std::function<void(std::optional<win::Picture> deliver)>;
    void AnswerTo(Answer answer);
    // The capture run's preview step: the picture on the canvas, OK shown, the window in front,
    // `answer` told when the editor is done. Unsaved edits are asked about first, as on closing;
    // when the user keeps them ("Abbrechen", or the save dialog cancelled) or the question is up
    // already, the canvas stays as it is, `answer` is told at once that nothing is to be
    // delivered, and the result is false.
    bool TakeCapture(const win::Picture& picture, Answer answer);
    void SetImageBuffer() override;
    void ResetImageBuffer();
    void ResetImageBufferToPicture();
    void AdjustPaintResizeBox();
    void Form_Resize();

    // The commit routine (the canvas double-click).
    void picPaint_DblClick();
    void Undo() override;
    void Redo() override;
    void SelectToolButton(int index);  // a left press and click on tool button `index`
    // A press and click on the button of `index` (nothing while it is disabled), as a key runs it.
    void PressToolButton(int index);
    float Zoom() const override { return zoom_; }

    // --- the delivery column -------------------------------------------------------------------
    void btnOpen_Click();
    void btnSave_Click();
    void bWord_Click();
    void bClipboard_Click();
    void bDatei_Click();
    void btnEmail_Click();
    void bAnwendung_Click();
    // "Anheften": the picture on the canvas pinned to the screen at the canvas's place.
    void bPin_Click();
    void btnCancel_Click();
    void btnOK_Click();
    // "Drucken": the picture (at 100 %) through the print dialog.
    void bPrint_Click();
    void sldShadowInt_Released(int value);

    // --- the picture's own actions -------------------------------------------------------------
    // Turned or mirrored as a whole: one undo step, the canvas at the new size.
    void TurnPicture(editor::PictureTurn turn);

    // --- the keyboard (frm_vorschau_keys.cpp) --------------------------------------------------
    // A key press retrieved for this window or one of its controls: a shortcut becomes the
    // window's own message kMsgShortcut, anything else stays as it is.
    void TakeShortcutKey(MSG& msg);
    static constexpr UINT kMsgShortcut = WM_APP + 40;  // wParam: the key, lParam: the modifiers
    // Enter on a button of the window, or an arrow key on a button of the tool bar: the window's
    // own message kMsgButtonKey (wParam: the key, lParam: the button's window).
    static constexpr UINT kMsgButtonKey = WM_APP + 41;
    // A press on the drag box: a drag with the left button and a file name, else the menu.
    void PicDrag_MouseDown(int button);

    // --- state ---------------------------------------------------------------------------------
    bool Modified() const { return modified_; }
    int CurrentTool() const override { return currentTool_; }
    const UndoRing& UndoBuffer() const { return ring_; }
    // The canvas's outer size in twips (image plus the border).
    long CanvasOuterWidth() const;
    long CanvasOuterHeight() const;
    std::wstring SizeLabelText() const;
    // Hides the OK button (opened from the main window's "Bild Datei öffnen").
    void HideOkButton();

    // --- ToolHost ------------------------------------------------------------------------------
    win::Canvas& picPaint() override { return picPaint_; }
    HWND hwnd() const override { return hwnd_; }
    // The current tool's own colour when it has one (tool_table.h), else the shared one.
    COLORREF ForeColor() const override;
    void SetForeColor(COLORREF colour) override;
    COLORREF FillColor() const override;
    void SetFillColor(COLORREF colour) override;
    int DotSize() const override { return dotSize_; }
    int BrushShape() const override { return brushShape_; }
    int FillType() const override { return fillType_; }
    void CommitPending() override { picPaint_DblClick(); }
    int LastNumber() const override { return ring_.Counter(); }
    void SetLastNumber(int number) override { ring_.SetCounter(number); }
    void CanvasSizeChanged() override;
    void SelectTool(int index) override;
    void EnableAction(int index, bool enabled) override;
    void ShowError(int code, const std::wstring& text = L"") override;

    // Controls, named as the window's designer named them.
    win::Canvas picPaint_, PicDrag;
    EditorPanel PicScroll, picPaintResize[3];
    PalettePanel PicColors;
    LineWidthPanel fraOptDot;
    FillTypePanel fraOptFill;
    BrushPanel fraBrush;
    std::array<dcButton, kEditorToolCount> optTools;
    std::array<int, 11> deliveryPictures_{};  // the delivery buttons' picture resources
    dcButton btnOpen, btnSave, bWord, bClipboard, bDatei, btnEmail, bAnwendung, bPin, btnCancel, btnOK, btnPrint;
    HWND vscPaint = nullptr, hscPaint = nullptr, fraScroll = nullptr;
    HWND tFileName = nullptr, coFormat = nullptr, sldShadowInt = nullptr;
    HWND LSize = nullptr, LFilename = nullptr, LFormat = nullptr, LSchatten = nullptr;

protected:
    bool OnCreate() override;
    bool OnClose() override;
    void OnDestroy() override;
    bool OnPaint(HDC dc) override;
    bool OnEraseBackground(HDC) override { return true; }
    void OnSize(int width, int height) override;
    bool OnMouseDown(int button, int shift, int x, int y) override;
    LRESULT OnMessage(UINT msg, WPARAM wp, LPARAM lp) override;
    // Fonts, pictures and the whole layout for the new DPI, at the place the system suggests.
    void OnDpiChanged(int dpi, const RECT& suggested) override;

private:
    // --- the window, its layout and its picture (frm_vorschau*.cpp) ------------------------------
    // The design's twips as pixels at the window's DPI, and back.
    int Px(long twips) const { return static_cast<int>(win::TwipsToPixels(static_cast<double>(twips), Dpi())); }
    long Tw(long pixels) const { return win::PixelsToTwips(pixels, Dpi()); }
    // Moves a control to a place of the design (twips).
    void Place(HWND control, long x, long y, long w, long h) const {
        if (control) ::MoveWindow(control, Px(x), Px(y), std::max(Px(w), 1), std::max(Px(h), 1), TRUE);
    }
    void Place(HWND control, const editor::TwipsBox& box) const { Place(control, box.left, box.top, box.width, box.height); }
    // A size of the system's (a scroll bar's width) at the window's DPI.
    int Metric(int index) const { return ::GetSystemMetricsForDpi(index, static_cast<UINT>(Dpi())); }
    void MakeFonts();
    void PlaceToolBar();
    void PlaceImageRow();
    void PlaceOptionPanels();
    void CreateControls();
    void CreateCanvas();
    void CreateDeliveryColumn();
    // The delivery column's buttons, top to bottom (kButtonTops).
    std::array<dcButton*, 11> DeliveryButtons();
    void CreateBottomBar();
    void LoadTextSettings();
    void SaveTextSettings();
    void Form_Activate();
    void ResetForNewPicture();
    void ShowSlot(const UndoImage& image);
    void RefreshThumbnail();
    void SetCanvasOuterSize(long widthTwips, long heightTwips);
    void PlaceCanvas();
    void OnScroll(HWND bar, int code);
    void HandleDown(int x, int y);
    void HandleMove(int index, int x, int y);
    void HandleUp();
    // Asks "Änderungen speichern?" ("Ja" saves as the Save button does); false when the user
    // cancelled or the question is up already, which then comes to the front.
    bool AskToSave();
    void BringQuestionToFront() const;
    void DeleteDataFiles();
    win::Picture CanvasImage() const { return picPaint_.GetImage(); }
    static std::wstring Text_(HWND control);

    // The outputs of the delivery column read the capture canvas: it takes the edited picture first.
    void PutIntoCaptureCanvas();

    // --- tools, panels and the view (frm_vorschau_tools.cpp) -------------------------------------
    void CreateToolBar();
    void ToolButtonDown(int index);
    void CreateToolPanels();
    void ShowOptionPanels();
    void lblColor_MouseDown(int index, int button);
    void SwatchDblClick(bool fore);
    void ChangeForeColor(COLORREF colour);
    // The swatches show the colours the current tool draws with.
    void ShowSwatches();
    // The current tool's own foreground or fill colour, as the user left it in this window;
    // null when the tool draws with the shared colours.
    std::optional<COLORREF>* OwnColour(bool fore);
    void CanvasMouseDown(int button, int shift, double x, double y);
    void CanvasMouseMove(int buttons, int shift, double x, double y);
    void CanvasMouseUp(int button, int shift, double x, double y);
    void CanvasKeyUp(int key, int shift);
    void ToLatchedTool(const std::function<void(EditorTool& tool)>& call);
    EditorTool* Tool(int index) const;
    // Back to the 100 % image, when zoomed.
    void ResetZoom();
    // The canvas at zoom_, scrolled so that (targetX, targetY), twips of the zoomed canvas,
    // comes into view; at 100 % the 100 % image itself.
    void ApplyZoom(long targetX, long targetY);
    void ShowSizeHandles(bool shown);

    // --- the keyboard and the picture's own actions (frm_vorschau_keys.cpp) -----------------------
    void WatchShortcutKeys();
    void StopShortcutKeys();
    void RunShortcut(int key, int modifiers);
    SelectionCommands* Selection() const;
    void ZoomByKey(bool in);
    bool CancelGesture();
    // The tool bar's button `button`, or -1 for any other window.
    int ToolOfButton(HWND button) const;
    // Enter presses the focused button; an arrow key moves the focus within the tool grid.
    void RunButtonKey(int key, HWND button);
    // Tab goes through the tool bar, the canvas, the delivery column and the bottom bar.
    void OrderTabStops();
    void ShowTurnMenu() override;
    void ShowResizeDialog() override;
    // The canvas shows `image` as a new undo step.
    void ReplacePicture(const UndoImage& image);

    // EditorView
    void TakeUnzoomedImage() override { unzoomed_ = picPaint_.GetImage(); }
    long UnzoomedWidth() const override { return unzoomed_.Width(); }
    long UnzoomedHeight() const override { return unzoomed_.Height(); }
    void ZoomTo(float zoom, long targetX, long targetY) override;
    void Relayout() override { Form_Resize(); }
    double TwipsPerPixel() const override { return win::TwipsPerPixel(Dpi()); }
    long CanvasLeft() const override { return canvasLeft_; }
    long CanvasTop() const override { return canvasTop_; }
    std::optional<ScrollRange> ScrollBarRange(bool vertical) const override;
    void ScrollTo(bool vertical, int value) override;

    UndoRing ring_;
    EditorTools tools_;
    EditorDelivery delivery_;
    bool modified_ = false;
    // The first left press on the canvas lets moves and releases through to the tools.
    bool canvasLatched_ = false;
    int currentTool_ = kToolPen, dotSize_ = 4, brushShape_ = 0, fillType_ = 0;
    // The canvas's outer size as loaded (twips): the drop shadow makes room beyond it.
    long loadedWidth_ = 0, loadedHeight_ = 0;
    long canvasLeft_ = 0, canvasTop_ = 0;  // twips in the viewport
    // A drag of a size handle: the press point in handle pixels; whether the size changed.
    bool handleDragging_ = false, sizeChanged_ = false;
    int handleGrabX_ = 0, handleGrabY_ = 0;
    COLORREF foreColor_ = RGB(0, 0, 0), fillColor_ = RGB(255, 255, 255);
    std::array<std::optional<COLORREF>, kEditorToolCount> ownFore_, ownFill_;
    win::CanvasFont textFont_;
    win::Font labelFont_;
    win::Brush backBrush_;
    bool unloading_ = false;
    bool asking_ = false;
    // Zoom: the factor, the 100 % image while zoomed and the stretch's work surface.
    float zoom_ = 1.0f;
    win::Picture unzoomed_;
    Answer answer_;
    std::optional<win::Picture> okPicture_;
    void GiveAnswer();
    win::Canvas picImageEffect_;
    win::Hook shortcutHook_;
};

// The editor of this moment, created and loaded on first use.
FrmVorschau& Vorschau();
// The editor if one is open, else null.
FrmVorschau* VorschauIfLoaded();

}  // namespace velkaro
