// FrmVorschau: the preview editor. A capture (or a picture file) is shown on the canvas
// `picPaint`, annotated with the drawing tools and handed on from the delivery column: saved,
// copied, put into Word, mailed, opened, dragged out as a file, or accepted for the waiting
// capture run (OK) or dropped (Cancel).
//
// The window is created for one use and destroyed when it closes; Vorschau() makes a new one
// on demand. The canvas keeps an undo ring of eleven slots (ten steps back).
#pragma once

#include <windows.h>
#include <oaidl.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "controls/dc_button.h"
#include "editor/editor_tool.h"
#include "editor/tool_panels.h"
#include "editor/undo_ring.h"
#include "output/save.h"
#include "win/canvas.h"
#include "win/com.h"
#include "win/window.h"

namespace velkaro {

// The shared common dialog of the editor: the file name and the filter carry over from one
// use to the next.
struct EditorFileDialog {
    bool save = false;
    std::wstring title;
    std::wstring filter;  // "Name|pattern|Name|pattern"
    std::wstring fileName;
    int filterIndex = 1;
    std::wstring initialFolder;  // empty: the system's choice
};
// Shows the dialog; false when the user cancelled. Tests answer in its place.
using EditorFileDialogFunction = std::function<bool(HWND owner, EditorFileDialog& dialog)>;
void SetEditorFileDialogForTesting(EditorFileDialogFunction dialog);  // null: the system's boxes
// Shows `dialog` (or what a test put in its place); false when cancelled.
bool ShowEditorFileDialog(HWND owner, EditorFileDialog& dialog);

// A picture file for the canvas (Open, Insert): the empty picture when the file is no picture,
// declares a size beyond the canvas's limit, or needs a bitmap that cannot be made.
win::Picture LoadEditorPicture(const std::wstring& path);

// The editor's hand-overs of a file it has just written: the e-mail and the default application.
// The system's mail program and shell unless a test takes them.
struct EditorHandOvers {
    std::function<void(const std::wstring& path, HWND owner)> mail;
    std::function<void(const std::wstring& path)> open;
};
void SetEditorHandOversForTesting(EditorHandOvers handOvers);  // empty functions: the system's

// OLE drag of a data object: the system's DoDragDrop unless a test hands it elsewhere.
using EditorDragFunction = std::function<HRESULT(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect)>;
void SetEditorDragForTesting(EditorDragFunction drag);

class FrmVorschau;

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

class FrmVorschau : public win::Window, public ToolHost {
public:
    FrmVorschau();
    ~FrmVorschau() override;

    // Creates the window hidden and runs the load steps.
    bool Load();
    // Shows the window (modeless) and makes it active.
    void ShowEditor();
    // Closes as the window's close box does: asks about unsaved changes first. True when the
    // window is gone.
    bool Unload();

    // --- used by other parts of the program ----------------------------------------------------
    void Set_Picture(const win::Picture& picture);
    // Who waits for the editor (the capture run's preview step): told once, when the editor
    // closes, the picture OK left to deliver, or nothing ("Abbrechen", the close box). Without
    // anyone waiting, OK makes its picture the current capture (App().CapturedPic) itself.
    using Answer = std::function<void(std::optional<win::Picture> deliver)>;
    void AnswerTo(Answer answer);
    void SetImageBuffer() override;
    void ResetImageBuffer();
    void AdjustPaintResizeBox();
    void Form_Resize();
    void UpdateStatusBar(int, double, double, int, bool) {}

    // The commit routine (the canvas double-click).
    void picPaint_DblClick();
    void Undo();
    void Redo();
    void SelectToolButton(int index);  // a left press and click on tool button `index`
    // Zoom: with `reset` back to the 100 % image; otherwise the canvas at Zoom(), scrolled so
    // that (targetX, targetY), twips of the zoomed canvas, comes into view.
    void ApplyZoom(long targetX, long targetY, bool reset);
    float Zoom() const { return sngZoom_; }

    // --- the delivery column -------------------------------------------------------------------
    void btnOpen_Click();
    void btnSave_Click();
    void bWord_Click();
    void bClipboard_Click();
    void bDatei_Click();
    void btnEmail_Click();
    void bAnwendung_Click();
    void btnCancel_Click();
    void btnOK_Click();
    void sldShadowInt_Released(int value);
    // A press on the drag box: a drag with the left button and a file name, else the menu.
    void PicDrag_MouseDown(int button);

    // --- state ---------------------------------------------------------------------------------
    bool Modified() const { return blnModified_; }
    int CurrentTool() const override { return intTool_; }
    const UndoRing& UndoBuffer() const { return ring_; }
    long OrigWidth() const { return lngOrigWidth_; }
    long OrigHeight() const { return lngOrigHeight_; }
    // The canvas's outer size in twips (image plus the border).
    long CanvasOuterWidth() const;
    long CanvasOuterHeight() const;
    std::wstring SizeLabelText() const;
    // Hides the OK button (opened from the main window's "Bild Datei öffnen").
    void HideOkButton();

    // --- ToolHost ------------------------------------------------------------------------------
    win::Canvas& picPaint() override { return picPaint_; }
    HWND hwnd() const override { return hwnd_; }
    COLORREF ForeColor() const override { return foreColor_; }
    void SetForeColor(COLORREF colour) override;
    COLORREF FillColor() const override { return fillColor_; }
    void SetFillColor(COLORREF colour) override;
    int DotSize() const override { return intDotSize_; }
    int BrushShape() const override { return intBrushShape_; }
    int FillType() const override { return intFillType_; }
    void CommitPending() override { picPaint_DblClick(); }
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
    dcButton btnOpen, btnSave, bWord, bClipboard, bDatei, btnEmail, bAnwendung, btnCancel, btnOK;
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

private:
    void CreateControls();
    void LoadTextSettings();
    void SaveTextSettings();
    void Form_Activate();
    void ResetForNewPicture();
    void ShowSlot(const UndoImage& image);
    void RefreshThumbnail();
    void SetCanvasOuterSize(long widthTwips, long heightTwips);
    void PlaceCanvas();
    void OnScroll(HWND bar, int code);
    void HandleDown(int index, int x, int y);
    void HandleMove(int index, int x, int y);
    void HandleUp(int index);
    bool AskToSave();  // false: the user cancelled
    // True when the file was written; a failure is reported in the editor's words.
    bool Saved(const SaveResult& result);
    void DeleteDataFiles();
    void StartDrag();
    void CreateToolPanels();
    void ShowOptionPanels();
    void lblColor_MouseDown(int index, int button);
    void SwatchDblClick(bool fore);
    void ChangeForeColor(COLORREF colour);
    void ZoomClick(int shift, double x, double y);
    void PanDown(double x, double y);
    void PanMove(double x, double y);
    void SetScrollValue(HWND bar, int value);
    void CanvasMouseDown(int button, int shift, double x, double y);
    void CanvasMouseMove(int buttons, int shift, double x, double y);
    void CanvasMouseUp(int button, int shift, double x, double y);
    void CanvasKeyUp(int key, int shift);
    EditorTool* Tool(int index) const;
    win::Picture CanvasImage() const { return picPaint_.GetImage(); }
    static std::wstring Text_(HWND control);

    UndoRing ring_;
    std::array<std::unique_ptr<EditorTool>, kEditorToolCount> tools_;
    bool blnModified_ = false, blnMouseDown_ = false, blnDragging_ = false, blnSizeChanged_ = false;
    int intTool_ = kToolPen, intDotSize_ = 4, intBrushShape_ = 0, intFillType_ = 0;
    long lngOrigWidth_ = 0, lngOrigHeight_ = 0;
    long canvasLeft_ = 0, canvasTop_ = 0;  // twips in the viewport
    int grabX_ = 0, grabY_ = 0;
    COLORREF foreColor_ = RGB(0, 0, 0), fillColor_ = RGB(255, 255, 255);
    win::CanvasFont textFont_;
    win::ComPtr<IDispatch> objWord_;
    win::Font labelFont_;
    win::Brush backBrush_;
    bool okHidden_ = false, unloading_ = false;
    Answer answer_;
    std::optional<win::Picture> okPicture_;
    void GiveAnswer();
    // Zoom and pan: the 100 % image while zoomed, the stretch's work surface, the press point of
    // a pan in viewport twips.
    float sngZoom_ = 1.0f;
    win::Picture picZoom_;
    win::Canvas picImageEffect_;
    long panPressX_ = 0, panPressY_ = 0;
};

// The editor of this moment, created and loaded on first use.
FrmVorschau& Vorschau();
// The editor if one is open, else null.
FrmVorschau* VorschauIfLoaded();

}  // namespace velkaro
