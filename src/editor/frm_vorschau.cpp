// The preview editor's window: its controls, load and activation, the persisted settings, the
// close question and the hand-back to the waiting capture run. The layout is in
// frm_vorschau_layout.cpp, the picture and its undo ring in frm_vorschau_picture.cpp, the tool
// bar and the canvas input in frm_vorschau_tools.cpp, the delivery column in editor_delivery.cpp.
//
// Geometry is worked out in twips, as the window was designed (editor_layout.h), and converted
// to pixels where controls are placed.
#include "editor/frm_vorschau.h"

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <optional>
#include <utility>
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
#include "editor/tool_table.h"
#include "output/print.h"
#include "shell/frm_pin.h"
#include "shell/menu.h"
#include "text/text.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {

namespace {

using namespace editor;
using namespace editor_window;

// The "Velkaro." prefix of this and the panel classes is what WM_ACTIVATE tests to recognise the
// program's own windows.
constexpr wchar_t kClassName[] = L"Velkaro.FrmVorschau";

// Colours of the viewport's workspace and of the size handles.
constexpr COLORREF kWorkspace = RGB(118, 126, 146);
constexpr COLORREF kHandle = RGB(255, 0, 0);

// Ids run from 100 to 104. OnMessage tells the scroll bars and slider apart by handle, not by id.
enum ControlId : UINT { kIdFileName = 100, kIdFormat, kIdSlider, kIdVScroll, kIdHScroll };

// "True", "true", "Wahr" and any nonzero number give true; anything else gives false. For example,
// "-1" gives true, while "0" and "False" give false. SaveTextSettings writes "True" and "False".
bool ToBoolean(const std::wstring& text) {
    if (text == L"True" || text == L"true" || text == L"Wahr") return true;
    if (const auto n = ToInt32(text)) return *n != 0;
    return false;
}

// The factory is empty until SetEditorToolFactory is called. Load then makes only the view tools.
EditorToolFactory& ToolFactory() {
    static EditorToolFactory factory;
    return factory;
}

// --- the one editor ----------------------------------------------------------------------------

std::unique_ptr<FrmVorschau>& Editor() {
    // At most one editor exists. A destroyed one stays here until ReleaseTimer or Vorschau resets
    // it.
    static std::unique_ptr<FrmVorschau> editor;
    return editor;
}

// A closed editor is released from the message loop, outside its own handlers.
win::Timer& ReleaseTimer() {
    // The timer stops itself, so it fires once. It deletes the editor from the message loop, not
    // from inside the editor's own OnDestroy. A new, live editor made in the meantime is kept.
    static win::Timer timer([] {
        ReleaseTimer().Stop();
        if (Editor() && !Editor()->IsAlive()) Editor().reset();
    });
    return timer;
}

}  // namespace

void SetEditorToolFactory(EditorToolFactory factory) { ToolFactory() = std::move(factory); }

// A destroyed editor is replaced by a new, loaded one. Callers always get an editor, and a new
// window when the old one closed.
FrmVorschau& Vorschau() {
    auto& editor = Editor();
    if (editor && !editor->IsAlive()) editor.reset();
    if (!editor) {
        editor = std::make_unique<FrmVorschau>();
        editor->Load();
    }
    return *editor;
}

// This gives access to a live editor without creating one; it is null when none is open.
FrmVorschau* VorschauIfLoaded() {
    auto& editor = Editor();
    return editor && editor->IsAlive() ? editor.get() : nullptr;
}

// --- EditorPanel -------------------------------------------------------------------------------

bool EditorPanel::Create(HWND parent, const wchar_t* className, HCURSOR cursor, bool visible) {
    // Every panel is made at 1x1 and placed later by the layout. CS_DBLCLKS lets it receive double
    // clicks.
    RegisterClass({.name = className, .style = CS_DBLCLKS, .cursor = cursor});
    return Window::Create(className, {.style = WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0u),
                                      .x = 0, .y = 0, .width = 1, .height = 1, .parent = parent});
}

// Without a Paint handler the panel reports the paint as not handled.
bool EditorPanel::OnPaint(HDC dc) {
    if (!Paint) return false;
    Paint(dc, ClientRect());
    return true;
}

// Capture is taken before the handler runs, so the moves of a drag keep reaching MouseMove.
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
    // Capture is released only when this panel holds it.
    if (::GetCapture() == hwnd_) ::ReleaseCapture();
    if (MouseUp) MouseUp(button, shift, x, y);
    return true;
}

// --- load, activation, unload --------------------------------------------------------------------

FrmVorschau::FrmVorschau() : delivery_(picPaint_, [this] { PutIntoCaptureCanvas(); }) {
    // Each tool's ownFore and ownFill flags are copied from the tool table by tool index.
    for (int i = 0; i < kEditorToolCount; ++i) {
        ownFore_[static_cast<size_t>(i)] = Describe(i).ownFore;
        ownFill_[static_cast<size_t>(i)] = Describe(i).ownFill;
    }
}

FrmVorschau::~FrmVorschau() {
    // unloading_ makes Unload return at once while the window is being destroyed from here.
    unloading_ = true;
    Destroy();
}

// The window class is registered and the window created at the design size. It is then placed from
// the stored position in twips, the tools are made, and the layout runs.
bool FrmVorschau::Load() {
    RegisterClass({.name = kClassName, .style = CS_DBLCLKS,
                   .icon = ::LoadIconW(win::Instance(), MAKEINTRESOURCEW(1))});
    // Made at the design's size at the system's DPI, then sized for the DPI of its monitor.
    if (!Window::Create(kClassName, {.title = Tx(TextId::EdTitle), .style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                     .exStyle = WS_EX_CONTROLPARENT,  // dialog navigation
                                     .x = 0, .y = 0, .width = static_cast<int>(win::TwipsToPixelsX(kDesignWidth)),
                                     .height = static_cast<int>(win::TwipsToPixelsY(kDesignHeight))}))
        return false;

    // Position: the stored one, else centred on the screen.
    const std::wstring top = GetSetting(L"WindowPos", L"PreviewTop", L"");
    // The default position centres the design size on the primary screen, worked out in twips like
    // the stored values.
    long left = (Tw(::GetSystemMetrics(SM_CXSCREEN)) - kDesignWidth) / 2;
    long topTw = (Tw(::GetSystemMetrics(SM_CYSCREEN)) - kDesignHeight) / 2;
    // PreviewLeft is read only when PreviewTop is stored. A value that is not a number keeps the
    // centred default for that side alone.
    if (!top.empty()) {
        topTw = ToInt32(top).value_or(topTw);
        left = ToInt32(GetSetting(L"WindowPos", L"PreviewLeft", L"")).value_or(left);
    }
    ::SetWindowPos(hwnd_, nullptr, Px(left), Px(topTw), Px(kDesignWidth), Px(kDesignHeight),
                   SWP_NOZORDER | SWP_NOACTIVATE);

    // Tools from the factory come first. The view tools are added to the same list in every case.
    if (ToolFactory()) tools_ = ToolFactory()(*this);
    AddViewTools(tools_, *this, *this);
    Form_Resize();
    return true;
}

// The label font follows the window's current dpi.
void FrmVorschau::MakeFonts() {
    NONCLIENTMETRICSW metrics{sizeof metrics};
    ::SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, static_cast<UINT>(Dpi()));
    labelFont_.reset(::CreateFontIndirectW(&metrics.lfMessageFont));
}

// Fonts and the panel brush must exist before the controls: CreateBottomBar sets labelFont_ on its
// controls, and WM_CTLCOLORSTATIC returns backBrush_.
bool FrmVorschau::OnCreate() {
    MakeFonts();
    backBrush_.reset(::CreateSolidBrush(kPanel));
    CreateControls();
    WatchShortcutKeys();
    return true;
}

void FrmVorschau::CreateControls() {
    CreateCanvas();
    CreateToolBar();
    CreateDeliveryColumn();
    // Palette, file name, format, drag box, shadow slider, size label.
    CreateToolPanels();
    CreateBottomBar();
    // Tab order is set once every control exists.
    OrderTabStops();
    // The canvas takes the text box's font.
    picPaint_.SetFont(textFont_);
}

// The viewport with the canvas, its three size handles and the two scroll bars.
void FrmVorschau::CreateCanvas() {
    // PicScroll is the parent of the canvas and the three handles. The scroll bars and the frame
    // belong to the form itself.
    const HWND me = hwnd_;
    PicScroll.Create(me, L"Velkaro.VorschauScroll");
    PicScroll.Paint = [](HDC dc, const RECT& r) {
        win::Brush b(::CreateSolidBrush(kWorkspace));
        ::FillRect(dc, &r, b.get());
    };
    picPaint_.Create({.parent = PicScroll.hwnd(), .width = Px(kFirstCanvasWidth) - 2, .height = Px(kFirstCanvasHeight) - 2, .visible = true,
                      .border = true});
    picPaint_.SetAccessibleName(Tx(TextId::EdPicture));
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
    // Index 0 has the horizontal sizing cursor, 1 the vertical and 2 the diagonal. HandleMove gets
    // the index to know which handle is dragged.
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
        // i is captured by value, so each handle's lambda keeps its own index after the loop.
        handle.MouseMove = [this, i](int, int, int x, int y) { HandleMove(i, x, y); };
        handle.MouseUp = [this](int, int, int, int) { HandleUp(); };
        ::MoveWindow(handle.hwnd(), 0, 0, Px(kHandleSize), Px(kHandleSize), FALSE);  // placed by the layout
    }

    // Both scroll bars are made without WS_VISIBLE, so they stay hidden until something shows
    // them.
    vscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_VERT, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdVScroll)), win::Instance(), nullptr);
    hscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_HORZ, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdHScroll)), win::Instance(), nullptr);
    fraScroll = ::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 1, 1, me, nullptr, win::Instance(), nullptr);
}

// The order must match kDeliveries and kButtonTops. Index 9 is OK, as the static_assert checks.
std::array<dcButton*, 11> FrmVorschau::DeliveryButtons() {
    static_assert(kDeliveryButtons == 11 && kOkButton == 9);
    return {&btnOpen, &btnSave, &bWord, &bClipboard, &bDatei, &btnEmail, &bAnwendung, &bPin, &btnCancel, &btnOK, &btnPrint};
}

void FrmVorschau::CreateDeliveryColumn() {
    struct Delivery {
        TextId tip;
        int picture;
        void (FrmVorschau::*click)();
    };
    // Each row gives the tooltip, picture and click handler for the button at the same index in
    // DeliveryButtons.
    static constexpr Delivery kDeliveries[kDeliveryButtons] = {
        {TextId::EdOpen, kPicEdOpen, &FrmVorschau::btnOpen_Click},
        {TextId::EdSave, kPicEdSave, &FrmVorschau::btnSave_Click},
        {TextId::EdWord, kPicEdWord, &FrmVorschau::bWord_Click},
        {TextId::EdClipboard, kPicEdClipboard, &FrmVorschau::bClipboard_Click},
        {TextId::EdDatei, kPicEdDatei, &FrmVorschau::bDatei_Click},
        {TextId::EdEmail, kPicEdEmail, &FrmVorschau::btnEmail_Click},
        {TextId::EdAnwendung, kPicEdAnwendung, &FrmVorschau::bAnwendung_Click},
        {TextId::EdPin, kPicEdPin, &FrmVorschau::bPin_Click},
        {TextId::EdCancel, kPicEdCancel, &FrmVorschau::btnCancel_Click},
        {TextId::EdOk, kPicEdOk, &FrmVorschau::btnOK_Click},
        {TextId::EdPrint, kPicEdPrint, &FrmVorschau::bPrint_Click},
    };
    const auto buttons = DeliveryButtons();
    for (int i = 0; i < kDeliveryButtons; ++i) {
        dcButton& b = *buttons[i];
        const Delivery& d = kDeliveries[i];
        b.Create({.parent = hwnd_, .y = Px(kButtonTops[i]), .width = Px(kActionButtonWidth),
                  .height = Px(kActionButtonHeight), .style = 3, .backColor = kPanel, .toolTip = Tx(d.tip)});
        // Each button's picture id is kept by index in deliveryPictures_, as well as being shown
        // now.
        deliveryPictures_[static_cast<size_t>(i)] = IDB_EDITOR_ACTION_BASE + d.picture;
        ShowPictureOn(b, deliveryPictures_[static_cast<size_t>(i)]);
        auto click = d.click;
        // The member function pointer is copied into each button's lambda, so the table row is not
        // needed once the button exists.
        b.Click = [this, click] { (this->*click)(); };
    }
}

// The size label, the file name and format of the drag box, the drag box and the shadow slider.
void FrmVorschau::CreateBottomBar() {
    const HWND me = hwnd_;
    // Every label is a visible left-aligned static in labelFont_, sized and placed later by the
    // layout.
    auto label = [&](const wchar_t* text) {
        HWND h = ::CreateWindowExW(0, WC_STATICW, text, WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 0, 1, 1, me, nullptr,
                                   win::Instance(), nullptr);
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
        return h;
    };
    LSize = label(L"");
    LFilename = label(Tx(TextId::EdDateiname));
    LFormat = label(Tx(TextId::EdFormat));
    LSchatten = label(Tx(TextId::EdSchatten));
    // The drag box's file name starts as "Image"; dragging needs a name that is not empty.
    tFileName = ::CreateWindowExW(WS_EX_CLIENTEDGE, WC_EDITW, L"Image", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                  0, 0, 1, 1, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdFileName)),
                                  win::Instance(), nullptr);
    // The height of 200 is the room for the dropped-down list, not the control's closed height.
    coFormat = ::CreateWindowExW(0, WC_COMBOBOXW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 0, 0, 1,
                                 200, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdFormat)), win::Instance(),
                                 nullptr);
    for (HWND h : {tFileName, coFormat}) ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
    // Formats are added in table order and the first is selected. DragOut receives the selection
    // index, so it indexes kFileFormats.
    for (const FileFormatEntry& format : kFileFormats)
        ::SendMessageW(coFormat, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(format.name));
    ::SendMessageW(coFormat, CB_SETCURSEL, 0, 0);

    // The drag box takes its size from the bottom bar laid out at the design size.
    const BottomBarLayout design = LayoutBottomBar({kDesignWidth, kDesignHeight}, true);
    PicDrag.Create({.parent = me, .width = Px(design.dragBox.width), .height = Px(design.dragBox.height), .visible = true});
    PicDrag.SetAccessibleName(Tx(TextId::EdDrag));
    PicDrag.SetScaleMode(win::kScalePixels);
    PicDrag.MouseDown = [this](int button, int, double, double) { PicDrag_MouseDown(button); };

    // The slider runs from 0 to 255 and starts at 0. OnMessage reacts only when a drag ends.
    sldShadowInt = ::CreateWindowExW(0, TRACKBAR_CLASSW, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TBS_HORZ | TBS_NOTICKS,
                                     0, 0, 1, 1, me, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdSlider)),
                                     win::Instance(), nullptr);
    ::SendMessageW(sldShadowInt, TBM_SETRANGE, TRUE, MAKELPARAM(0, 255));
    ::SendMessageW(sldShadowInt, TBM_SETPOS, TRUE, 0);

    // The drag box's tooltip.
    HWND tip = ::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, me, nullptr, win::Instance(), nullptr);
    // The text lives in a static string, so its buffer lasts beyond this call.
    static std::wstring dragTip;
    dragTip = Tx(TextId::EdDragTip);
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    // TTF_IDISHWND makes uId the drag box's handle. TTF_SUBCLASS lets the tooltip see that
    // window's mouse messages itself.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = me;
    info.uId = reinterpret_cast<UINT_PTR>(PicDrag.hwnd());
    info.lpszText = dragTip.data();
    ::SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void FrmVorschau::ShowEditor() {
    // Without a window there is nothing to show. A minimised editor is restored instead of just
    // shown.
    if (!hwnd_) return;
    ::ShowWindow(hwnd_, ::IsIconic(hwnd_) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(hwnd_);
    Form_Activate();
}

// Runs when the editor is shown and when activation comes from another program window. Each time,
// it reloads the stored text settings and gives the canvas the focus.
void FrmVorschau::Form_Activate() {
    picPaint_.SetBackColor(RGB(255, 255, 255));
    LoadTextSettings();
    ::SetFocus(picPaint_.hwnd());
}

void FrmVorschau::HideOkButton() { btnOK.SetVisible(false); }

// Defaults are used when a setting is missing or unreadable: Arial, size 12, no styles, fore
// colour 0 and fill colour 16777215 (white as a COLORREF). The size is rounded to a whole number.
void FrmVorschau::LoadTextSettings() {
    textFont_.name = GetSetting(L"Preview", L"Font", L"Arial");
    textFont_.size = static_cast<double>(Round(ToSingle(GetSetting(L"Preview", L"FontSize", L"12")).value_or(12.0f)));
    textFont_.underline = ToBoolean(GetSetting(L"Preview", L"FontUnder", L"0"));
    textFont_.bold = ToBoolean(GetSetting(L"Preview", L"FontBold", L"0"));
    textFont_.italic = ToBoolean(GetSetting(L"Preview", L"FontItalic", L"0"));
    foreColor_ = static_cast<COLORREF>(ToInt32(GetSetting(L"Preview", L"ForeColor", L"0")).value_or(0));
    fillColor_ = static_cast<COLORREF>(ToInt32(GetSetting(L"Preview", L"FillColor", L"16777215")).value_or(16777215));
    picPaint_.SetFont(textFont_);
    ShowSwatches();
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
    // Colours are written as decimal COLORREF values, which LoadTextSettings reads back with
    // ToInt32.
    SaveSetting(L"Preview", L"ForeColor", std::to_wstring(static_cast<long>(foreColor_)));
    SaveSetting(L"Preview", L"FillColor", std::to_wstring(static_cast<long>(fillColor_)));
}

// Returns true when the editor may go on: the user chose "Nein", or chose "Ja" and the save
// succeeded. "Abbrechen", a failed or cancelled save, and a question already open all give false.
bool FrmVorschau::AskToSave() {
    if (asking_) {
        BringQuestionToFront();
        return false;
    }
    asking_ = true;
    // The guard clears asking_ on every return path, including the return after btnSave_Click.
    struct Answered {
        bool& asking;
        ~Answered() { asking = false; }
    } answered{asking_};
    // The question belongs to the editor, so it stays with it; a minimised editor is shown with
    // it, the picture the question is about.
    if (::IsIconic(hwnd_)) ::ShowWindow(hwnd_, SW_SHOWNOACTIVATE);
    const int answer = ShowMessage(hwnd_, Tx(TextId::EdAskSave), MB_YESNOCANCEL | MB_ICONQUESTION, kAppName);
    if (answer == IDYES) {
        btnSave_Click();
        // If the save dialog is cancelled, modified_ stays true and the answer is false.
        return !modified_;
    }
    return answer == IDNO;
}

// The dialog box the editor waits for: the question, or the save dialog of its "Ja".
void FrmVorschau::BringQuestionToFront() const {
    // The thread's windows are searched for the first visible standard dialog (class "#32770")
    // owned directly by the editor. It is brought to the front.
    struct Search {
        HWND owner, found;
    } search{hwnd_, nullptr};
    ::EnumThreadWindows(::GetCurrentThreadId(), [](HWND w, LPARAM p) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(p);
        wchar_t name[16] = L"";
        ::GetClassNameW(w, name, 16);
        if (::GetWindow(w, GW_OWNER) != s.owner || !::IsWindowVisible(w) || std::wcscmp(name, L"#32770") != 0)
            return TRUE;
        s.found = w;
        return FALSE;
    }, reinterpret_cast<LPARAM>(&search));
    if (search.found) ::SetForegroundWindow(search.found);
}

// Returns true only when the window has been destroyed. Position, text settings and data files are
// handled whatever the answer, but only a real close answers the capture run.
bool FrmVorschau::Unload() {
    if (!hwnd_ || unloading_) return false;
    if (asking_) {
        BringQuestionToFront();
        return false;
    }
    const bool close = !modified_ || AskToSave();
    if (!hwnd_) return true;  // gone meanwhile; its answer has been given
    // Whatever the answer the settings and files are done; the waiting capture run goes on only
    // when the editor really closes, so that a later OK still delivers.
    if (close) GiveAnswer();
    // A minimised window's rect is not where it stands on the screen, so the old position is kept.
    if (!::IsIconic(hwnd_)) {
        const RECT r = WindowRect();
        SaveSetting(L"WindowPos", L"PreviewTop", std::to_wstring(Tw(r.top)));
        SaveSetting(L"WindowPos", L"PreviewLeft", std::to_wstring(Tw(r.left)));
    }
    SaveTextSettings();
    DeleteDataFiles();
    if (!close) return false;
    unloading_ = true;
    Destroy();
    return true;
}

bool FrmVorschau::OnClose() {
    // Unload destroys the window only when it closes; otherwise the window stays open.
    Unload();
    return true;  // Unload destroys the window itself when it closes
}

void FrmVorschau::OnDestroy() {
    StopShortcutKeys();
    // If Unload already answered, answer_ and okPicture_ are empty, so this second call does
    // nothing.
    GiveAnswer();
    delivery_.ReleaseWord();
    for (auto& tool : tools_) tool.reset();
    // Only the singleton is released by the timer. Freeing it here would delete the object while
    // its own handler runs.
    if (Editor().get() == this) ReleaseTimer().Start(1);
}

// Deletes the plain files in the data folder, skipping directories and hidden or system files.
// Names are collected first and deleted after the search handle is closed. An empty folder name
// does nothing.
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

// --- window events ------------------------------------------------------------------------------

bool FrmVorschau::OnMouseDown(int button, int, int, int) {
    // Any other button is left to default handling.
    if (button != win::kLeftButton) return false;
    DragWithPointer();  // by any free area
    return true;
}

LRESULT FrmVorschau::OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMinTrackSize = {Px(kMinWidth), Px(kMinHeight)};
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
            // The slider's value is used only when a drag or key move ends, not at every
            // intermediate position.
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
    // These two messages come from the shortcut key watching started in OnCreate.
    case kMsgShortcut:
        RunShortcut(static_cast<int>(wp), static_cast<int>(lp));
        return 0;
    case kMsgButtonKey:
        RunButtonKey(static_cast<int>(wp), reinterpret_cast<HWND>(lp));
        return 0;
    // Every static on the form gets dark text on the panel colour, with backBrush_ as background.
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
    // modified_ is cleared only when SaveAs reports that the picture was saved.
    if (delivery_.SaveAs(hwnd_)) modified_ = false;
}

void FrmVorschau::btnOpen_Click() {
    // A changed picture is asked about first; "Abbrechen" or a failed save keeps it.
    if (modified_ && !AskToSave()) return;
    std::optional<EditorPicture> opened = delivery_.AskForPicture(hwnd_);
    if (!opened) return;
    if (opened->tooLarge) {
        ShowError(0, Tx(TextId::NoMemoryForPicture));
        return;
    }
    if (opened->picture.Empty()) {
        ShowError(3);
        return;
    }
    // The picture is moved out of the opened result, which is left empty.
    Set_Picture(std::exchange(opened->picture, {}));
}

void FrmVorschau::bDatei_Click() { delivery_.SaveToOutputFolder(); }
void FrmVorschau::bClipboard_Click() { delivery_.CopyToClipboard(hwnd_); }
void FrmVorschau::bWord_Click() { delivery_.InsertIntoWord(); }
void FrmVorschau::btnEmail_Click() { delivery_.Mail(hwnd_); }
void FrmVorschau::bAnwendung_Click() { delivery_.OpenWithDefaultApplication(); }

void FrmVorschau::bPin_Click() {
    // While zoomed the canvas shows an enlargement; the picture itself is the 100 % image.
    win::Picture picture = zoom_ == 1.0f ? CanvasImage() : unzoomed_;
    POINT corner{0, 0};
    ::ClientToScreen(picPaint_.hwnd(), &corner);
    PinPicture(std::move(picture), corner);
}

void FrmVorschau::bPrint_Click() {
    // An empty canvas prints nothing.
    if (picPaint_.GetPicture().Empty()) return;
    picPaint_DblClick();
    // While zoomed the canvas shows an enlargement; the picture itself is the 100 % image.
    PrintPictureOnPage(hwnd_, zoom_ == 1.0f ? CanvasImage() : unzoomed_);
}

void FrmVorschau::btnOK_Click() {
    // modified_ is cleared so Unload does not ask. okPicture_ is what GiveAnswer hands to the
    // waiting run.
    modified_ = false;
    okPicture_ = CanvasImage();
    Unload();
}

void FrmVorschau::btnCancel_Click() {
    // With no OK picture the waiting run receives nothing. A changed picture is still asked about
    // by Unload.
    okPicture_.reset();
    Unload();
}

bool FrmVorschau::TakeCapture(const win::Picture& picture, Answer answer) {
    // The picture may be the capture canvas's own, which a "Ja" below saves over.
    const win::Picture capture = picture;
    if (modified_ || asking_) {
        // When the user refuses, the waiting run gets nothing at once and the current picture
        // stays.
        if (!AskToSave()) {
            if (answer) answer(std::nullopt);
            return false;
        }
        // The capture canvas keeps the new capture.
        if (win::Canvas* captured = App().CapturedPic; captured && captured->GetPicture().Handle() != capture.Handle())
            captured->SetPictureFitted(capture);
    }
    AnswerTo(std::move(answer));
    Set_Picture(capture);
    // Opened from the main window the editor had no OK; the capture needs it.
    btnOK.SetVisible(true);
    ShowEditor();
    return true;
}

void FrmVorschau::AnswerTo(Answer answer) {
    answer_ = std::move(answer);
    // Clearing okPicture_ keeps an earlier OK from reaching the new answer.
    okPicture_.reset();
}

void FrmVorschau::GiveAnswer() {
    // Both the picture and the answer are taken out, so the delivery happens once however often
    // this is called.
    std::optional<win::Picture> picture = std::exchange(okPicture_, std::nullopt);
    if (Answer answer = std::exchange(answer_, nullptr)) {
        answer(std::move(picture));
    } else if (win::Canvas* captured = App().CapturedPic; captured && picture) {
        // Nobody waits (opened from the menu): OK makes the picture the capture itself.
        captured->SetPictureFitted(std::move(*picture));
    }
}

void FrmVorschau::PicDrag_MouseDown(int button) {
    // The left button with a file name drags the picture out in the selected format. Any other
    // button, or an empty name, opens the preview menu.
    if (button == win::kLeftButton && ::GetWindowTextLengthW(tFileName) > 0)
        delivery_.DragOut(hwnd_, Text_(tFileName), static_cast<int>(::SendMessageW(coFormat, CB_GETCURSEL, 0, 0)));
    else frmMenu().ShowPreviewMenu();
}

// --- the capture canvas ----------------------------------------------------------------------------

// The outputs of the delivery column read the capture canvas: it takes the edited picture first.
void FrmVorschau::PutIntoCaptureCanvas() {
    // The delivery column calls this through the callback passed in the constructor, so each
    // output reads the edited picture.
    if (win::Canvas* captured = App().CapturedPic) captured->SetPictureFitted(CanvasImage());
}

}  // namespace velkaro
