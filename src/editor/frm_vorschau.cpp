// The preview editor's window: its controls and layout, the canvas with its size handles and
// scroll bars, the undo ring, the close question and the persisted settings. The tool bar and
// the canvas input live in frm_vorschau_tools.cpp, the delivery column in editor_delivery.cpp.
//
// Geometry is worked out in twips, as the window was designed (editor_layout.h), and converted
// to pixels where controls are placed.
#include "editor/frm_vorschau.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "../../res/editor_art_ids.h"
#include "../../res/resource.h"
#include "base/convert.h"
#include "base/file_formats.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/state.h"
#include "editor/editor_layout.h"
#include "editor/frm_vorschau_parts.h"
#include "editor/mod_general.h"
#include "image/alpha_dib_section.h"
#include "image/dib_shadow_creator.h"
#include "image/picture_header.h"
#include "shell/menu.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {

namespace {

using namespace editor;
using namespace editor_window;

constexpr wchar_t kClassName[] = L"Velkaro.FrmVorschau";
constexpr wchar_t kAskSave[] = L"Änderungen speichern?";

// Colours of the window: a blue ground and a darker workspace; the handles are red.
constexpr COLORREF kBackTop = RGB(64, 104, 170), kBackBottom = RGB(34, 64, 120);
constexpr COLORREF kPanelEdge = RGB(150, 162, 190);
constexpr COLORREF kWorkspace = RGB(118, 126, 146);
constexpr COLORREF kHandle = RGB(255, 0, 0);

constexpr const wchar_t* kActionTips[9] = {
    L"Bild Datei öffnen", L"Bilddatei speichern unter...", L"Bild in Word einfügen", L"Bild in Zwischenablage kopieren",
    L"Bild in Standardverzeichnis speichern", L"Bild per E-Mail versenden", L"Mit Standardanwendung öffnen",
    L"Schließen und verwerfen", L"Aufnahme übernehmen"};

enum ControlId : UINT { kIdFileName = 100, kIdFormat, kIdSlider, kIdVScroll, kIdHScroll };

void Place(HWND control, const TwipsBox& box) { editor_window::Place(control, box.left, box.top, box.width, box.height); }

// --- pictures and pixel buffers --------------------------------------------------------------

UndoImage ImageOf(const win::Canvas& canvas) {
    UndoImage image{canvas.PixelWidth(), canvas.PixelHeight(), {}};
    const uint32_t* bits = canvas.Bits();
    if (bits) image.pixels.assign(bits, bits + static_cast<size_t>(image.width) * image.height);
    else image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xFFFFFF);
    return image;
}

win::Picture PictureOf(const UndoImage& image) {
    void* bits = nullptr;
    win::Bitmap dib = win::CreateDib(image.width, image.height, 32, /*topDown=*/true, &bits);
    if (!dib || !bits) return {};
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * 4);
    return win::Picture::FromBitmap(std::move(dib));
}

bool ToBoolean(const std::wstring& text) {
    if (text == L"True" || text == L"true" || text == L"Wahr") return true;
    if (const auto n = ToInt32(text)) return *n != 0;
    return false;
}

EditorToolFactory& ToolFactory() {
    static EditorToolFactory factory;
    return factory;
}

// --- the one editor ----------------------------------------------------------------------------

std::unique_ptr<FrmVorschau>& Editor() {
    static std::unique_ptr<FrmVorschau> editor;
    return editor;
}

// A closed editor is released from the message loop, outside its own handlers.
win::Timer& ReleaseTimer() {
    static win::Timer timer([] {
        ReleaseTimer().Stop();
        if (Editor() && !Editor()->IsAlive()) Editor().reset();
    });
    return timer;
}

}  // namespace

void SetEditorToolFactory(EditorToolFactory factory) { ToolFactory() = std::move(factory); }

FrmVorschau& Vorschau() {
    auto& editor = Editor();
    if (editor && !editor->IsAlive()) editor.reset();
    if (!editor) {
        editor = std::make_unique<FrmVorschau>();
        editor->Load();
    }
    return *editor;
}

FrmVorschau* VorschauIfLoaded() {
    auto& editor = Editor();
    return editor && editor->IsAlive() ? editor.get() : nullptr;
}

// --- EditorPanel -------------------------------------------------------------------------------

bool EditorPanel::Create(HWND parent, const wchar_t* className, HCURSOR cursor, bool visible) {
    RegisterClass({.name = className, .style = CS_DBLCLKS, .cursor = cursor});
    return Window::Create(className, {.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0u),
                                      .x = 0, .y = 0, .width = 1, .height = 1, .parent = parent});
}

bool EditorPanel::OnPaint(HDC dc) {
    if (!Paint) return false;
    Paint(dc, ClientRect());
    return true;
}

bool EditorPanel::OnMouseDown(int button, int shift, int x, int y) {
    ::SetCapture(hwnd_);  // a drag goes on outside the panel
    if (MouseDown) MouseDown(button, shift, x, y);
    return true;
}
bool EditorPanel::OnMouseMove(int buttons, int shift, int x, int y) {
    if (MouseMove) MouseMove(buttons, shift, x, y);
    return true;
}
bool EditorPanel::OnMouseUp(int button, int shift, int x, int y) {
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    if (MouseUp) MouseUp(button, shift, x, y);
    return true;
}

// --- load, activation, unload --------------------------------------------------------------------

FrmVorschau::FrmVorschau() : delivery_(picPaint_, [this] { ReportToCapturePicture(); }) {}

FrmVorschau::~FrmVorschau() {
    unloading_ = true;
    Destroy();
}

bool FrmVorschau::Load() {
    RegisterClass({.name = kClassName, .style = CS_DBLCLKS,
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(1))});
    const int w = Px(kDesignWidth), h = PxY(kDesignHeight);
    if (!Window::Create(kClassName, {.title = L"Vorschau", .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                     .x = 0, .y = 0, .width = w, .height = h}))
        return false;

    // Position: the stored one, else centred on the screen.
    const std::wstring top = GetSetting(L"WindowPos", L"PreviewTop", L"");
    long left = (TwX(::GetSystemMetrics(SM_CXSCREEN)) - kDesignWidth) / 2;
    long topTw = (TwY(::GetSystemMetrics(SM_CYSCREEN)) - kDesignHeight) / 2;
    if (!top.empty()) {
        topTw = ToInt32(top).value_or(topTw);
        left = ToInt32(GetSetting(L"WindowPos", L"PreviewLeft", L"")).value_or(left);
    }
    ::SetWindowPos(hwnd_, nullptr, Px(left), PxY(topTw), 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

    if (ToolFactory()) tools_ = ToolFactory()(*this);
    AddViewTools(tools_, *this);
    Form_Resize();
    return true;
}

bool FrmVorschau::OnCreate() {
    NONCLIENTMETRICSW metrics{sizeof metrics};
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    labelFont_.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
    backBrush_.reset(::CreateSolidBrush(kPanel));
    CreateControls();
    return true;
}

void FrmVorschau::CreateControls() {
    CreateCanvas();
    CreateToolBar();
    CreateDeliveryColumn();
    // Palette, file name, format, drag box, shadow slider, size label.
    CreateToolPanels();
    CreateBottomBar();
    // The canvas takes the text box's font.
    picPaint_.SetFont(textFont_);
}

// The viewport with the canvas, its three size handles and the two scroll bars.
void FrmVorschau::CreateCanvas() {
    const HWND me = hwnd_;
    PicScroll.Create(me, L"Velkaro.VorschauScroll");
    PicScroll.Paint = [](HDC dc, const RECT& r) {
        win::Brush b(::CreateSolidBrush(kWorkspace));
        ::FillRect(dc, &r, b.get());
    };
    picPaint_.Create({.parent = PicScroll.hwnd(), .width = Px(kFirstCanvasWidth) - 2, .height = PxY(kFirstCanvasHeight) - 2, .visible = true,
                      .border = true});
    picPaint_.SetScaleMode(win::kScalePixels);
    picPaint_.SetAutoRedraw(true);
    picPaint_.SetAutoSize(true);
    picPaint_.SetPointer(static_cast<HCURSOR>(
        ::LoadImageW(win::Instance(), MAKEINTRESOURCEW(IDC_CANVAS_POINTER), IMAGE_CURSOR, 0, 0, LR_DEFAULTSIZE | LR_SHARED)));
    picPaint_.MouseDown = [this](int b, int s, double x, double y) { CanvasMouseDown(b, s, x, y); };
    picPaint_.MouseMove = [this](int b, int s, double x, double y) { CanvasMouseMove(b, s, x, y); };
    picPaint_.MouseUp = [this](int b, int s, double x, double y) { CanvasMouseUp(b, s, x, y); };
    picPaint_.DblClick = [this] { picPaint_DblClick(); };
    picPaint_.KeyUp = [this](int key, int shift) { CanvasKeyUp(key, shift); };
    static const LPCWSTR kHandleCursors[3] = {IDC_SIZEWE, IDC_SIZENS, IDC_SIZENWSE};
    static const wchar_t* kHandleClasses[3] = {L"Velkaro.VorschauSizeWE", L"Velkaro.VorschauSizeNS",
                                               L"Velkaro.VorschauSizeNWSE"};
    for (int i = 0; i < 3; ++i) {
        EditorPanel& handle = picPaintResize[i];
        handle.Create(PicScroll.hwnd(), kHandleClasses[i], ::LoadCursorW(nullptr, kHandleCursors[i]));
        handle.Paint = [](HDC dc, const RECT& r) {
            win::Brush b(::CreateSolidBrush(kHandle));
            ::FillRect(dc, &r, b.get());
        };
        handle.MouseDown = [this](int, int, int x, int y) { HandleDown(x, y); };
        handle.MouseMove = [this, i](int, int, int x, int y) { HandleMove(i, x, y); };
        handle.MouseUp = [this](int, int, int, int) { HandleUp(); };
        ::MoveWindow(handle.hwnd(), 0, 0, Px(kHandleSize), PxY(kHandleSize), FALSE);
    }

    vscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_VERT, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdVScroll)), win::Instance(), nullptr);
    hscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_HORZ, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdHScroll)), win::Instance(), nullptr);
    fraScroll = ::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 1, 1, me, nullptr, win::Instance(), nullptr);
}

void FrmVorschau::CreateDeliveryColumn() {
    dcButton* actions[9] = {&btnOpen, &btnSave, &bWord, &bClipboard, &bDatei, &btnEmail, &bAnwendung, &btnCancel, &btnOK};
    void (FrmVorschau::*handlers[9])() = {&FrmVorschau::btnOpen_Click,    &FrmVorschau::btnSave_Click,
                                          &FrmVorschau::bWord_Click,      &FrmVorschau::bClipboard_Click,
                                          &FrmVorschau::bDatei_Click,     &FrmVorschau::btnEmail_Click,
                                          &FrmVorschau::bAnwendung_Click, &FrmVorschau::btnCancel_Click,
                                          &FrmVorschau::btnOK_Click};
    for (int i = 0; i < 9; ++i) {
        dcButton& b = *actions[i];
        b.Create({.parent = hwnd_, .y = PxY(kButtonTops[i]), .width = Px(kActionButtonWidth),
                  .height = PxY(kActionButtonHeight), .style = 3, .backColor = kPanel, .toolTip = kActionTips[i]});
        ShowPictureOn(b, IDB_EDITOR_ACTION_BASE + i);
        auto handler = handlers[i];
        b.Click = [this, handler] { (this->*handler)(); };
    }
}

// The size label, the file name and format of the drag box, the drag box and the shadow slider.
void FrmVorschau::CreateBottomBar() {
    const HWND me = hwnd_;
    auto label = [&](const wchar_t* text) {
        HWND h = ::CreateWindowExW(0, WC_STATICW, text, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 1, 1, me, nullptr,
                                   win::Instance(), nullptr);
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
        return h;
    };
    LSize = label(L"");
    LFilename = label(L"Dateiname");
    LFormat = label(L"Format");
    LSchatten = label(L"Schatten");
    tFileName = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"Image", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  0, 0, 1, 1, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdFileName)),
                                  win::Instance(), nullptr);
    coFormat = ::CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 1,
                                 200, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdFormat)), win::Instance(),
                                 nullptr);
    for (HWND h : {tFileName, coFormat}) ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
    for (const FileFormatEntry& format : kFileFormats)
        ::SendMessageW(coFormat, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format.name));
    ::SendMessageW(coFormat, CB_SETCURSEL, 0, 0);

    const BottomBarLayout design = LayoutBottomBar({kDesignWidth, kDesignHeight}, true);
    PicDrag.Create({.parent = me, .width = Px(design.dragBox.width), .height = PxY(design.dragBox.height), .visible = true});
    PicDrag.SetScaleMode(win::kScalePixels);
    PicDrag.MouseDown = [this](int button, int, double, double) { PicDrag_MouseDown(button); };

    sldShadowInt = ::CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                                     0, 0, 1, 1, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdSlider)),
                                     win::Instance(), nullptr);
    ::SendMessageW(sldShadowInt, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    ::SendMessageW(sldShadowInt, TBM_SETPOS, TRUE, 0);

    // The drag box's tooltip.
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, me, nullptr, win::Instance(), nullptr);
    static wchar_t dragTip[] = L"Aktuelles Bild per Drag 'n Drop weitergeben,Rechtsklick für Einstellungen";
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = me;
    info.uId = reinterpret_cast<UINT_PTR>(PicDrag.hwnd());
    info.lpszText = dragTip;
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FrmVorschau::ShowEditor() {
    if (!hwnd_) return;
    ::ShowWindow(hwnd_, ::IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    Form_Activate();
}

void FrmVorschau::Form_Activate() {
    picPaint_.SetBackColor(RGB(255, 255, 255));
    LoadTextSettings();
    ::SetFocus(picPaint_.hwnd());
}

void FrmVorschau::HideOkButton() { btnOK.SetVisible(false); }

void FrmVorschau::LoadTextSettings() {
    textFont_.name = GetSetting(L"Preview", L"Font", L"Arial");
    textFont_.size = static_cast<double>(Round(ToSingle(GetSetting(L"Preview", L"FontSize", L"12")).value_or(12.0f)));
    textFont_.underline = ToBoolean(GetSetting(L"Preview", L"FontUnder", L"0"));
    textFont_.bold = ToBoolean(GetSetting(L"Preview", L"FontBold", L"0"));
    textFont_.italic = ToBoolean(GetSetting(L"Preview", L"FontItalic", L"0"));
    foreColor_ = static_cast<COLORREF>(ToInt32(GetSetting(L"Preview", L"ForeColor", L"0")).value_or(0));
    fillColor_ = static_cast<COLORREF>(ToInt32(GetSetting(L"Preview", L"FillColor", L"16777215")).value_or(16777215));
    picPaint_.SetFont(textFont_);
    if (PicColors.IsAlive()) PicColors.SetColours(foreColor_, fillColor_);
}

void FrmVorschau::SaveTextSettings() {
    // The font dialog sets the canvas font; it is the text font the editor keeps.
    textFont_ = picPaint_.Font();
    auto text = [](bool b) { return std::wstring(b ? L"True" : L"False"); };
    SaveSetting(L"Preview", L"Font", textFont_.name);
    SaveSetting(L"Preview", L"FontSize", SingleToText(static_cast<float>(textFont_.size)));
    SaveSetting(L"Preview", L"FontUnder", text(textFont_.underline));
    SaveSetting(L"Preview", L"FontBold", text(textFont_.bold));
    SaveSetting(L"Preview", L"FontItalic", text(textFont_.italic));
    SaveSetting(L"Preview", L"ForeColor", std::to_wstring(static_cast<long>(foreColor_)));
    SaveSetting(L"Preview", L"FillColor", std::to_wstring(static_cast<long>(fillColor_)));
}

bool FrmVorschau::AskToSave() {
    const int answer = ShowMessage(kAskSave, MB_YESNOCANCEL | MB_ICONQUESTION, kAppName);
    if (answer == IDYES) {
        btnSave_Click();
        return !modified_;
    }
    return answer == IDNO;
}

bool FrmVorschau::Unload() {
    if (!hwnd_ || unloading_) return false;
    const bool close = !modified_ || AskToSave();
    // Whatever the answer the settings and files are done; the waiting capture run goes on only
    // when the editor really closes, so that a later OK still delivers.
    if (close) ReportToCaptureClosed();
    if (!::IsIconic(hwnd_)) {
        const RECT r = WindowRect();
        SaveSetting(L"WindowPos", L"PreviewTop", std::to_wstring(TwY(r.top)));
        SaveSetting(L"WindowPos", L"PreviewLeft", std::to_wstring(TwX(r.left)));
    }
    SaveTextSettings();
    DeleteDataFiles();
    if (!close) return false;
    unloading_ = true;
    Destroy();
    return true;
}

bool FrmVorschau::OnClose() {
    Unload();
    return true;  // Unload destroys the window itself when it closes
}

void FrmVorschau::OnDestroy() {
    ReportToCaptureClosed();
    delivery_.ReleaseWord();
    for (auto& tool : tools_) tool.reset();
    if (Editor().get() == this) ReleaseTimer().Start(1);
}

void FrmVorschau::DeleteDataFiles() {
    const std::wstring& folder = App().DataFolder;
    if (folder.empty()) return;
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = ::FindFirstFileW((folder + L"\\*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        if (!(data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)))
            names.push_back(data.cFileName);
    } while (::FindNextFileW(find, &data));
    ::FindClose(find);
    for (const std::wstring& name : names) ::DeleteFileW((folder + L"\\" + name).c_str());
}

// --- pictures in and out ----------------------------------------------------------------------------

long FrmVorschau::CanvasOuterWidth() const { return TwX(picPaint_.PixelWidth() + 2); }
long FrmVorschau::CanvasOuterHeight() const { return TwY(picPaint_.PixelHeight() + 2); }

std::wstring FrmVorschau::SizeLabelText() const {
    return SizeLabel(CanvasOuterWidth(), CanvasOuterHeight(), win::TwipsPerPixelX(), win::TwipsPerPixelY());
}

void FrmVorschau::ResetForNewPicture() {
    ResetZoom();
    unzoomed_ = {};
    picPaint_.SetPicture({});
    modified_ = false;
    for (auto& tool : tools_)
        if (tool) tool->Reset();
    canvasLeft_ = canvasTop_ = 0;
    if (vscPaint) ::SetScrollPos(vscPaint, SB_CTL, 0, TRUE);
    if (hscPaint) ::SetScrollPos(hscPaint, SB_CTL, 0, TRUE);
    PlaceCanvas();
    AdjustPaintResizeBox();
    ResetImageBuffer();
}

void FrmVorschau::Set_Picture(const win::Picture& picture) {
    ResetForNewPicture();
    picPaint_.SetPicture(picture);
    loadedHeight_ = CanvasOuterHeight();
    loadedWidth_ = CanvasOuterWidth();
    ResetImageBuffer();
    Form_Resize();
    AdjustPaintResizeBox();
}

void FrmVorschau::ResetImageBuffer() {
    ring_.Reset(ImageOf(picPaint_));
    optTools[kActionUndo].SetEnabled(false);
    optTools[kActionRedo].SetEnabled(false);
}

void FrmVorschau::RefreshThumbnail() {
    if (!PicDrag.IsAlive()) return;
    HDC dc = PicDrag.hDC();
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, 0, 0, PicDrag.PixelWidth(), PicDrag.PixelHeight(), picPaint_.hDC(), 0, 0, picPaint_.PixelWidth(),
                 picPaint_.PixelHeight(), SRCCOPY);
    PicDrag.Refresh();
}

void FrmVorschau::SetImageBuffer() {
    RefreshThumbnail();
    ring_.Push(ImageOf(picPaint_));
    modified_ = true;
    optTools[kActionUndo].SetEnabled(true);
    optTools[kActionRedo].SetEnabled(false);
}

void FrmVorschau::ShowSlot(const UndoImage& image) {
    win::Picture picture = PictureOf(image);
    if (picture.Empty()) {
        ShowError(0, kNoMemory);
        return;
    }
    picPaint_.SetPicture(std::move(picture));
}

void FrmVorschau::Undo() {
    ResetZoom();
    picPaint_DblClick();
    const UndoImage* slot = ring_.Undo();
    if (!slot) return;
    ShowSlot(*slot);
    if (!ring_.Index().CanUndo()) optTools[kActionUndo].SetEnabled(false);
    SelectTool(kToolSelect);
    optTools[kActionRedo].SetEnabled(true);
    AdjustPaintResizeBox();
    Form_Resize();
}

void FrmVorschau::Redo() {
    ResetZoom();
    const UndoImage* slot = ring_.Redo();
    if (!slot) return;
    ShowSlot(*slot);
    optTools[kActionUndo].SetEnabled(true);
    if (!ring_.Index().CanRedo()) optTools[kActionRedo].SetEnabled(false);
    picPaint_DblClick();
    AdjustPaintResizeBox();
    SelectTool(kToolSelect);
    Form_Resize();
}

// --- layout ------------------------------------------------------------------------------------

void FrmVorschau::OnSize(int, int) { Form_Resize(); }

void FrmVorschau::Form_Resize() {
    if (!hwnd_) return;
    RECT wr = WindowRect();
    const Size window{TwX(wr.right - wr.left), TwY(wr.bottom - wr.top)};
    if (!::IsIconic(hwnd_)) {
        const Size min = MinimumWindowSize(window);
        if (!(min == window)) {
            ::SetWindowPos(hwnd_, nullptr, 0, 0, Px(min.width), PxY(min.height), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            return;  // the new size comes back here
        }
    }
    const RECT cr = ClientRect();
    const Size inner{TwX(cr.right), TwY(cr.bottom)};

    // Bottom bar, size label, file name, format, drag box, palette and slider.
    const BottomBarLayout bottom = LayoutBottomBar(inner, win::ScreenDpi() == 96);
    Place(LSize, bottom.sizeLabel);
    Place(LFilename, bottom.fileNameLabel);
    Place(tFileName, bottom.fileName);
    Place(coFormat, bottom.format);
    Place(LFormat, bottom.formatLabel);
    Place(PicDrag.hwnd(), bottom.dragBox);
    Place(PicColors.hwnd(), bottom.palette);
    Place(sldShadowInt, bottom.slider);
    Place(LSchatten, bottom.shadowLabel);
    RefreshThumbnail();

    if (!::IsIconic(hwnd_)) {
        const long hscH = TwY(::GetSystemMetrics(SM_CYHSCROLL)), vscW = TwX(::GetSystemMetrics(SM_CXVSCROLL));
        const ScrollLayout l = LayoutScrollBars({window, inner, {CanvasOuterWidth(), CanvasOuterHeight()}, hscH, vscW,
                                                 hscPaint && ::IsWindowVisible(hscPaint) != FALSE});
        Place(PicScroll.hwnd(), kViewportLeft, kViewportTop, l.viewport.width, l.viewport.height);
        auto bar = [&](HWND h, const ScrollBarLayout& b, bool vertical) {
            if (b.visible) {
                SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE};
                si.nMin = 0;
                si.nMax = static_cast<int>(b.max);
                si.nPage = 0;
                ::SetScrollInfo(h, SB_CTL, &si, TRUE);
                if (vertical) Place(h, b.left, b.top, vscW, b.length);
                else Place(h, b.left, b.top, b.length, hscH);
            } else {
                ::SetScrollPos(h, SB_CTL, 0, FALSE);
            }
            ::ShowWindow(h, b.visible ? SW_SHOWNA : SW_HIDE);
        };
        bar(vscPaint, l.vertical, true);
        bar(hscPaint, l.horizontal, false);
        if (l.corner) Place(fraScroll, l.vertical.left, l.horizontal.top, vscW, hscH);
        ::ShowWindow(fraScroll, l.corner ? SW_SHOWNA : SW_HIDE);
        // A bar whose value lies beyond its new maximum has moved the canvas with it.
        canvasLeft_ = -kScrollUnit * ::GetScrollPos(hscPaint, SB_CTL);
        canvasTop_ = -kScrollUnit * ::GetScrollPos(vscPaint, SB_CTL);
        PlaceCanvas();
        AdjustPaintResizeBox();
    }

    RECT rc{};
    ::GetClientRect(btnOpen.hwnd(), &rc);
    const long left = ActionButtonLeft(inner.width, TwX(rc.right));
    dcButton* actions[9] = {&btnOpen, &btnSave, &bWord, &bClipboard, &bDatei, &btnEmail, &bAnwendung, &btnCancel, &btnOK};
    for (int i = 0; i < 9; ++i) Place(actions[i]->hwnd(), left, kButtonTops[i], kActionButtonWidth, kActionButtonHeight);
    Invalidate();
}

void FrmVorschau::PlaceCanvas() {
    if (picPaint_.IsAlive()) picPaint_.MoveTo(Px(canvasLeft_), PxY(canvasTop_));
}

void FrmVorschau::AdjustPaintResizeBox() {
    const HandlePositions p = PlaceSizeHandles(canvasLeft_, canvasTop_, CanvasOuterWidth(), CanvasOuterHeight());
    for (int i = 0; i < 3; ++i)
        if (picPaintResize[i].IsAlive())
            ::SetWindowPos(picPaintResize[i].hwnd(), HWND_TOP, Px(p.x[i]), PxY(p.y[i]), 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    const std::wstring text = SizeLabelText();
    if (LSize && text != Text_(LSize)) {
        sizeChanged_ = true;
        ::SetWindowTextW(LSize, text.c_str());
    }
}

std::wstring FrmVorschau::Text_(HWND h) {
    wchar_t buffer[256] = L"";
    ::GetWindowTextW(h, buffer, 256);
    return buffer;
}

void FrmVorschau::OnScroll(HWND bar, int code) {
    const bool vertical = bar == vscPaint;
    SCROLLINFO si{sizeof si, SIF_ALL};
    ::GetScrollInfo(bar, SB_CTL, &si);
    const int small = vertical ? 100 : 10, large = vertical ? 1000 : 100;
    const std::optional<int> wanted = win::ScrollRequest(code, si, small, large);
    if (!wanted) return;
    ScrollTo(vertical, std::clamp(*wanted, si.nMin, si.nMax));
}

// --- size handles -------------------------------------------------------------------------------

void FrmVorschau::HandleDown(int x, int y) {
    handleGrabX_ = x;
    handleGrabY_ = y;
    handleDragging_ = true;
    sizeChanged_ = false;
}

void FrmVorschau::HandleMove(int index, int x, int y) {
    if (!handleDragging_) return;
    int w = picPaint_.PixelWidth(), h = picPaint_.PixelHeight();
    if (index == 0 || index == 2) {
        const int dx = x - handleGrabX_;
        if (w + 2 + dx > 2) w += dx;
    }
    if (index == 1 || index == 2) {
        const int dy = y - handleGrabY_;
        if (h + 2 + dy > 2) h += dy;
    }
    if (w == picPaint_.PixelWidth() && h == picPaint_.PixelHeight()) return;
    SetCanvasOuterSize(TwX(w + 2), TwY(h + 2));
    AdjustPaintResizeBox();
    Form_Resize();
}

void FrmVorschau::HandleUp() {
    handleDragging_ = false;
    if (sizeChanged_) SetImageBuffer();
    sizeChanged_ = false;
}

void FrmVorschau::SetCanvasOuterSize(long widthTwips, long heightTwips) {
    const int w = static_cast<int>(std::max(1L, Px(widthTwips) - 2L)), h = static_cast<int>(std::max(1L, PxY(heightTwips) - 2L));
    // A size beyond the canvas's limit is refused like a bitmap that cannot be made.
    if (!FitsCanvas(static_cast<uint64_t>(w), static_cast<uint64_t>(h)) || !picPaint_.Resize(w, h)) {
        handleDragging_ = false;
        ShowError(0, kNoMemory);
    }
}

// --- window events ------------------------------------------------------------------------------

bool FrmVorschau::OnPaint(HDC dc) {
    const RECT r = ClientRect();
    // Blue ground in bands from top to bottom.
    for (int y = 0; y < r.bottom; y += 4) {
        const double t = r.bottom ? static_cast<double>(y) / r.bottom : 0;
        auto mix = [t](int a, int b) { return static_cast<BYTE>(a + (b - a) * t); };
        win::Brush band(::CreateSolidBrush(RGB(mix(GetRValue(kBackTop), GetRValue(kBackBottom)),
                                               mix(GetGValue(kBackTop), GetGValue(kBackBottom)),
                                               mix(GetBValue(kBackTop), GetBValue(kBackBottom)))));
        RECT s{0, y, r.right, std::min<LONG>(y + 4, r.bottom)};
        ::FillRect(dc, &s, band.get());
    }
    win::Brush panel(::CreateSolidBrush(kPanel));
    win::Pen edge(::CreatePen(PS_SOLID, 1, kPanelEdge));
    win::SelectScope selPen(dc, edge.get());
    win::SelectScope selBrush(dc, panel.get());
    const BottomBarLayout bottom = LayoutBottomBar({TwX(r.right), TwY(r.bottom)}, win::ScreenDpi() == 96);
    // Tool bar, delivery column, bottom bar.
    ::RoundRect(dc, 0, PxY(kToolPanelTop), Px(kViewportLeft) - 2, PxY(kToolPanelBottom), 8, 8);
    RECT br{};
    ::GetWindowRect(btnOpen.hwnd(), &br);
    POINT p{br.left, br.top};
    ::ScreenToClient(hwnd_, &p);
    ::RoundRect(dc, p.x - Px(kActionPanelLeftMargin), PxY(kButtonTops[0] - kActionPanelMargin), r.right - 2,
                PxY(kButtonTops[8] + kActionButtonHeight + kActionPanelMargin), 8, 8);
    ::Rectangle(dc, -1, PxY(bottom.top), Px(bottom.rightLeft) + 1, r.bottom + 1);
    ::Rectangle(dc, Px(bottom.rightLeft), PxY(bottom.top), r.right + 1, r.bottom + 1);
    // The shadow panel and the red frame around the drag box.
    RECT sr{};
    ::GetWindowRect(sldShadowInt, &sr);
    POINT sp{sr.left, sr.top};
    ::ScreenToClient(hwnd_, &sp);
    ::RoundRect(dc, sp.x - 6, PxY(bottom.shadowPanelTop), sp.x + (sr.right - sr.left) + 6, PxY(bottom.top) + 1, 8, 8);
    RECT dr{};
    ::GetWindowRect(PicDrag.hwnd(), &dr);
    POINT dp{dr.left, dr.top};
    ::ScreenToClient(hwnd_, &dp);
    win::Brush red(::CreateSolidBrush(RGB(255, 0, 0)));
    RECT frame{dp.x - 2, dp.y - 2, dp.x + (dr.right - dr.left) + 2, dp.y + (dr.bottom - dr.top) + 2};
    ::FrameRect(dc, &frame, red.get());
    return true;
}

bool FrmVorschau::OnMouseDown(int button, int, int, int) {
    if (button != win::kLeftButton) return false;
    DragWithPointer();  // by any free area
    return true;
}

LRESULT FrmVorschau::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {Px(kMinWidth), PxY(kMinHeight)};
        return 0;
    }
    case WM_ACTIVATE:
        // Activation from another window of the program (not from its own message boxes).
        if (LOWORD(wp) != WA_INACTIVE && lp) {
            wchar_t name[64] = L"";
            ::GetClassNameW(reinterpret_cast<HWND>(lp), name, 64);
            DWORD pid = 0;
            ::GetWindowThreadProcessId(reinterpret_cast<HWND>(lp), &pid);
            if (pid == ::GetCurrentProcessId() && std::wcsncmp(name, L"Velkaro.", 8) == 0) Form_Activate();
        }
        break;
    case WM_VSCROLL:
    case WM_HSCROLL: {
        HWND from = reinterpret_cast<HWND>(lp);
        if (from == sldShadowInt) {
            if (LOWORD(wp) == TB_ENDTRACK)
                sldShadowInt_Released(static_cast<int>(::SendMessageW(sldShadowInt, TBM_GETPOS, 0, 0)));
            return 0;
        }
        if (from == vscPaint || from == hscPaint) {
            OnScroll(from, LOWORD(wp));
            return 0;
        }
        break;
    }
    case WM_CTLCOLORSTATIC: {
        HDC dc = reinterpret_cast<HDC>(wp);
        ::SetTextColor(dc, RGB(30, 36, 56));
        ::SetBkColor(dc, kPanel);
        return reinterpret_cast<LRESULT>(backBrush_.get());
    }
    default:
        break;
    }
    return Default(msg, wp, lp);
}

// --- the delivery column --------------------------------------------------------------------------

void FrmVorschau::btnSave_Click() {
    if (delivery_.SaveAs(hwnd_)) modified_ = false;
}

void FrmVorschau::btnOpen_Click() {
    if (modified_ && !AskToSave()) return;
    const std::optional<win::Picture> picture = delivery_.AskForPicture(hwnd_);
    if (!picture) return;
    if (picture->Empty()) {
        ShowError(3);
        return;
    }
    Set_Picture(*picture);
}

void FrmVorschau::bDatei_Click() { delivery_.SaveToOutputFolder(); }
void FrmVorschau::bClipboard_Click() { delivery_.CopyToClipboard(hwnd_); }
void FrmVorschau::bWord_Click() { delivery_.InsertIntoWord(); }
void FrmVorschau::btnEmail_Click() { delivery_.Mail(hwnd_); }
void FrmVorschau::bAnwendung_Click() { delivery_.OpenWithDefaultApplication(); }

void FrmVorschau::btnOK_Click() {
    modified_ = false;
    ReportToCapturePicture();
    ReportToCaptureOutcome(true);
    Unload();
}

void FrmVorschau::btnCancel_Click() {
    ReportToCaptureOutcome(false);
    Unload();
}

void FrmVorschau::PicDrag_MouseDown(int button) {
    if (button == win::kLeftButton && ::GetWindowTextLengthW(tFileName) > 0)
        delivery_.DragOut(hwnd_, Text_(tFileName), static_cast<int>(::SendMessageW(coFormat, CB_GETCURSEL, 0, 0)));
    else frmMenu().ShowPreviewMenu();
}

void FrmVorschau::sldShadowInt_Released(int value) {
    // Room for the shadow beyond the picture as loaded.
    if (CanvasOuterWidth() < loadedWidth_ + kShadowRoom || CanvasOuterHeight() < loadedHeight_ + kShadowRoom)
        SetCanvasOuterSize(loadedWidth_ + kShadowRoom, loadedHeight_ + kShadowRoom);
    if (picPaint_.GetPicture().Empty()) return;

    const std::optional<UndoImage> loaded = ring_.Slot(0);
    if (!loaded) return;
    auto source = std::make_shared<cAlphaDibSection>();
    source->CreateFromPicture(PictureOf(*loaded));
    picPaint_.SetAutoSize(false);
    picPaint_.SetPicture({});
    cDibShadowCreator shadow;
    shadow.SetDibSource(source);
    shadow.SetTransparentColor(static_cast<int32_t>(RGB(255, 0, 255)));
    shadow.SetOffsetX(1);
    shadow.SetOffsetY(1);
    shadow.SetMatrixSize(3);
    shadow.SetOpacity(value);
    shadow.SetShadowColor(0);
    shadow.CreateShadow();
    if (const auto result = shadow.DibResult()) result->AlphaPaintPicture(picPaint_.hDC(), 0, 0, -1, -1, 0, 0, 255);
    picPaint_.SetPicture(picPaint_.GetImage());
    picPaint_.SetAutoSize(true);
    picPaint_.SetBackColor(RGB(255, 255, 255));
    picPaint_.Refresh();
    SetImageBuffer();
    AdjustPaintResizeBox();
    Form_Resize();
}

// --- the hand-back to the waiting capture run ----------------------------------------------------
// The run waits while the editor is open, then delivers the capture's canvas when told to.

// The editor's picture becomes the capture's picture (the save routine writes that one).
void FrmVorschau::ReportToCapturePicture() {
    if (win::Canvas* captured = App().CapturedPic) captured->SetPictureFitted(CanvasImage());
}

void FrmVorschau::ReportToCaptureOutcome(bool deliver) { App().DeliverCapture = deliver; }

void FrmVorschau::ReportToCaptureClosed() { App().PreviewOpen = false; }

}  // namespace velkaro
