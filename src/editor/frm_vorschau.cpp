// The preview editor's window: its controls and layout, the canvas with its size handles and
// scroll bars, the undo ring, the close prompt, the persisted settings and the delivery column.
//
// Geometry is worked out in twips, as the window was designed (editor_layout.h), and converted
// to pixels where controls are placed. The drawing tools sit behind the seam of editor_tool.h:
// the window filters canvas input (no picture, the first-press latch) and hands it on.
#include "editor/frm_vorschau.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "../../res/editor_art_ids.h"
#include "../../res/resource.h"
#include "base/convert.h"
#include "base/messages.h"
#include "base/settings.h"
#include "base/state.h"
#include "base/system.h"
#include "editor/editor_layout.h"
#include "editor/mod_general.h"
#include "editor/tool_geometry.h"
#include "image/alpha_dib_section.h"
#include "image/dib_shadow_creator.h"
#include "image/mod_effect.h"
#include "image/picture_header.h"
#include "output/delivery.h"
#include "output/delivery_automation.h"
#include "output/naming.h"
#include "output/naming_app.h"
#include "output/save.h"
#include "shell/menu.h"
#include "win/timer.h"
#include "win/units.h"

namespace velkaro {

namespace {

using namespace editor;

constexpr wchar_t kClassName[] = L"Velkaro.FrmVorschau";
constexpr wchar_t kAskSave[] = L"Änderungen speichern?";
constexpr wchar_t kNoMemory[] = L"Nicht genügend Speicher für ein Bild dieser Größe.";
constexpr wchar_t kBadDragName[] =
    L"Der Dateiname ist ungültig.\r\n\r\nEr darf keinen Pfad und keines der Zeichen \\ / : * ? \" < > | enthalten "
    L"und nicht mit einem Punkt oder Leerzeichen enden.";

// Colours of the window: a blue ground, light panels for the controls, a darker workspace.
constexpr COLORREF kBackTop = RGB(64, 104, 170), kBackBottom = RGB(34, 64, 120);
constexpr COLORREF kPanel = RGB(226, 230, 240), kPanelEdge = RGB(150, 162, 190);
constexpr COLORREF kWorkspace = RGB(118, 126, 146);
constexpr COLORREF kHandle = RGB(255, 0, 0);

// Tool bar: button size, the two columns and the rows (left column / right column).
constexpr long kToolWidth = 375, kToolHeight = 360;
constexpr long kToolColumns[2] = {30, 435};
constexpr struct {
    long top;
    int left, right;
} kToolRows[] = {{60, 0, 15},   {435, 1, 3},   {810, 4, 2},   {1185, 10, 14}, {1545, 5, 9},
                 {1920, 6, 11}, {2295, 7, 12}, {2670, 8, 23}, {3045, 16, 13}, {3420, 20, 17},
                 {3810, 22, 21}, {4200, 24, 25}, {4590, 18, 19}};
constexpr const wchar_t* kToolTips[kEditorToolCount] = {
    L"", L"Farbe wählen", L"Radierer", L"Füllung", L"Malstift", L"Linie", L"Rechteck", L"Ellipse", L"Text", L"Pfeil",
    L"Spray", L"Gerundetes Rechteck", L"Region zeichnen", L"Kurve zeichnen", L"Spezialfüllung/Verwischen",
    L"Zoom in/Klick auf Bild/Zoom Out,CTRL + Klick", L"", L"Bild verschieben", L"Rückgängig", L"Wiederholen",
    L"Kopieren", L"Einfügen", L"Zuschneiden", L"Texteinstellungen", L"Grafik einfügen", L"Symbol einfügen"};

// Delivery column.
constexpr long kActionWidth = 630, kActionHeight = 585;
constexpr const wchar_t* kActionTips[9] = {
    L"Bild Datei öffnen", L"Bilddatei speichern unter...", L"Bild in Word einfügen", L"Bild in Zwischenablage kopieren",
    L"Bild in Standardverzeichnis speichern", L"Bild per E-Mail versenden", L"Mit Standardanwendung öffnen",
    L"Schließen und verwerfen", L"Aufnahme übernehmen"};

// Bottom bar and the panels above it.
constexpr long kBottomHeight96 = 795, kBottomHeightOther = 636, kBottomRightWidth = 4000;
constexpr long kFileNameWidth = 1800, kFileNameHeight = 330, kFormatWidth = 900, kLabelHeight = 225;
constexpr long kDragWidth = 990, kDragHeight = 690;
constexpr long kPaletteLeft = 825, kPaletteWidth = 4350, kPaletteHeight = 660;
constexpr long kSliderWidth = 2700, kSliderHeight = 420;
// The option panels start under the tool bar's last row.
constexpr long kOptionPanelsTop = 5040;

enum ControlId : UINT { kIdFileName = 100, kIdFormat, kIdSlider, kIdVScroll, kIdHScroll };

int Px(long twips) { return static_cast<int>(win::TwipsToPixelsX(static_cast<double>(twips))); }
int PxY(long twips) { return static_cast<int>(win::TwipsToPixelsY(static_cast<double>(twips))); }
long TwX(long px) { return win::PixelsToTwipsX(px); }
long TwY(long px) { return win::PixelsToTwipsY(px); }

void Place(HWND control, long x, long y, long w, long h) {
    if (control) ::MoveWindow(control, Px(x), PxY(y), std::max(Px(w), 1), std::max(PxY(h), 1), TRUE);
}

win::Picture ResourcePicture(int id) {
    HBITMAP bitmap = static_cast<HBITMAP>(
        ::LoadImageW(win::Instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    return win::Picture::FromBitmap(win::Bitmap(bitmap));
}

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

// Sets a canvas's picture and takes its size, as AutoSize switched on and off again does.
void SetPictureFitted(win::Canvas& canvas, win::Picture picture) {
    const bool autoSize = canvas.AutoSize();
    canvas.SetAutoSize(true);
    canvas.SetPicture(std::move(picture));
    canvas.SetAutoSize(autoSize);
}

bool ToBoolean(const std::wstring& text) {
    if (text == L"True" || text == L"true" || text == L"Wahr") return true;
    if (const auto n = ToInt32(text)) return *n != 0;
    return false;
}

// --- the shared common dialog ----------------------------------------------------------------

EditorFileDialogFunction& DialogOverride() {
    static EditorFileDialogFunction dialog;
    return dialog;
}
EditorHandOvers& HandOverOverride() {
    static EditorHandOvers handOvers;
    return handOvers;
}
EditorDragFunction& DragOverride() {
    static EditorDragFunction drag;
    return drag;
}
EditorToolFactory& ToolFactory() {
    static EditorToolFactory factory;
    return factory;
}

EditorFileDialog& SharedDialog() {
    static EditorFileDialog dialog;
    return dialog;
}

bool SystemFileDialog(HWND owner, EditorFileDialog& d) {
    std::wstring filter = d.filter + L"|";
    std::replace(filter.begin(), filter.end(), L'|', L'\0');
    std::vector<wchar_t> file(261, L'\0');
    d.fileName.copy(file.data(), file.size() - 1);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = static_cast<DWORD>(d.filterIndex);
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = d.title.empty() ? nullptr : d.title.c_str();
    ofn.lpstrInitialDir = d.initialFolder.empty() ? nullptr : d.initialFolder.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | (d.save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
    const BOOL ok = d.save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn);
    if (!ok) return false;
    d.fileName = file.data();
    d.filterIndex = static_cast<int>(ofn.nFilterIndex);
    return true;
}

bool RunFileDialog(HWND owner, EditorFileDialog& d) {
    return DialogOverride() ? DialogOverride()(owner, d) : SystemFileDialog(owner, d);
}

// --- drag-out: a file list for any drop target ------------------------------------------------

class FileDropData final : public IDataObject {
public:
    explicit FileDropData(const std::wstring& path) {
        // DROPFILES, then the path, a NUL and the list's closing NUL.
        const size_t bytes = sizeof(DROPFILES) + (path.size() + 2) * sizeof(wchar_t);
        drop_.reset(::GlobalAlloc(GHND, bytes));
        if (auto* p = static_cast<BYTE*>(drop_ ? ::GlobalLock(drop_.get()) : nullptr)) {
            auto* files = reinterpret_cast<DROPFILES*>(p);
            files->pFiles = sizeof(DROPFILES);
            files->fWide = TRUE;
            std::memcpy(p + sizeof(DROPFILES), path.c_str(), path.size() * sizeof(wchar_t));
            ::GlobalUnlock(drop_.get());
        }
        bytes_ = bytes;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDataObject) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG n = --refs_;
        if (!n) delete this;
        return n;
    }
    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (QueryGetData(f) != S_OK) return DV_E_FORMATETC;
        HGLOBAL copy = ::GlobalAlloc(GHND, bytes_);
        if (!copy) return E_OUTOFMEMORY;
        const void* src = ::GlobalLock(drop_.get());
        void* dst = ::GlobalLock(copy);
        std::memcpy(dst, src, bytes_);
        ::GlobalUnlock(copy);
        ::GlobalUnlock(drop_.get());
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = copy;
        m->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* f) override {
        return f && f->cfFormat == CF_HDROP && (f->tymed & TYMED_HGLOBAL) && drop_ ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        if (direction != DATADIR_GET) return E_NOTIMPL;
        FORMATETC f{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        return ::SHCreateStdEnumFmtEtc(1, &f, out);
    }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~FileDropData() = default;
    ULONG refs_ = 1;
    win::GlobalMemory drop_;
    size_t bytes_ = 0;
};

class DropSource : public IDropSource {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDropSource) {
            *out = static_cast<IDropSource*>(this);
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }  // lives on the stack of the drag
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
        if (escape) return DRAGDROP_S_CANCEL;
        return keys & MK_LBUTTON ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
};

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

bool ShowEditorFileDialog(HWND owner, EditorFileDialog& dialog) { return RunFileDialog(owner, dialog); }

win::Picture LoadEditorPicture(const std::wstring& path) {
    // The declared size first: a picture the canvas cannot hold is refused before the decoder
    // takes memory for it.
    win::File file(::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return {};
    const std::optional<PictureHeader> header = ReadPictureHeader([&](uint64_t offset, void* out, size_t size) {
        LARGE_INTEGER at{};
        at.QuadPart = static_cast<LONGLONG>(offset);
        DWORD read = 0;
        return ::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) &&
               ::ReadFile(file.get(), out, static_cast<DWORD>(size), &read, nullptr) && read == size;
    });
    file.reset();
    if (!header || !FitsCanvas(header->width, header->height)) return {};
    // A bitmap of that size must be possible at all before the file is decoded.
    void* bits = nullptr;
    if (!win::CreateDib(static_cast<int>(header->width), static_cast<int>(header->height), 32, true, &bits)) return {};
    return win::Picture::Load(path);
}

void SetEditorFileDialogForTesting(EditorFileDialogFunction dialog) { DialogOverride() = std::move(dialog); }
void SetEditorDragForTesting(EditorDragFunction drag) { DragOverride() = std::move(drag); }
void SetEditorHandOversForTesting(EditorHandOvers handOvers) { HandOverOverride() = std::move(handOvers); }
void SetEditorToolFactory(EditorToolFactory factory) { ToolFactory() = std::move(factory); }
const EditorToolFactory& GetEditorToolFactory() { return ToolFactory(); }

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

FrmVorschau::FrmVorschau() = default;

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

    for (int i = 0; i < kEditorToolCount; ++i)
        if (ToolFactory()) tools_[i] = ToolFactory()(i, *this);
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
    const HWND me = hwnd_;
    auto label = [&](const wchar_t* text, DWORD align = SS_LEFT) {
        HWND h = ::CreateWindowExW(0, WC_STATICW, text, WS_CHILD | WS_VISIBLE | align, 0, 0, 1, 1, me, nullptr,
                                   win::Instance(), nullptr);
        ::SendMessageW(h, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_.get()), FALSE);
        return h;
    };

    // The viewport with the canvas and its three size handles.
    PicScroll.Create(me, L"Velkaro.VorschauScroll");
    PicScroll.Paint = [](HDC dc, const RECT& r) {
        win::Brush b(::CreateSolidBrush(kWorkspace));
        ::FillRect(dc, &r, b.get());
    };
    picPaint_.Create({.parent = PicScroll.hwnd(), .width = Px(6400) - 2, .height = PxY(6000) - 2, .visible = true,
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
        handle.MouseDown = [this, i](int, int, int x, int y) { HandleDown(i, x, y); };
        handle.MouseMove = [this, i](int, int, int x, int y) { HandleMove(i, x, y); };
        handle.MouseUp = [this, i](int, int, int, int) { HandleUp(i); };
        ::MoveWindow(handle.hwnd(), 0, 0, Px(kHandleSize), PxY(kHandleSize), FALSE);
    }

    vscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_VERT, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdVScroll)), win::Instance(), nullptr);
    hscPaint = ::CreateWindowExW(0, WC_SCROLLBARW, L"", WS_CHILD | SBS_HORZ, 0, 0, 1, 1, me,
                                 reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kIdHScroll)), win::Instance(), nullptr);
    fraScroll = ::CreateWindowExW(0, WC_STATICW, L"", WS_CHILD, 0, 0, 1, 1, me, nullptr, win::Instance(), nullptr);

    // The tool bar in its grid.
    for (const auto& row : kToolRows)
        for (int side = 0; side < 2; ++side) {
            const int index = side ? row.right : row.left;
            dcButton& b = optTools[index];
            b.Create({.parent = me, .x = Px(kToolColumns[side]), .y = PxY(row.top), .width = Px(kToolWidth),
                      .height = PxY(kToolHeight), .style = 3, .backColor = kPanel, .checkBox = index <= kToolPan,
                      .toolTip = kToolTips[index]});
            b.SetPictureAlignment(PictureAlign::Behind);
            b.SetMaskColor(RGB(255, 0, 255));
            b.SetUseMaskColor(true);
            b.SetPictureNormal(ResourcePicture(IDB_EDITOR_TOOL_BASE + index));
            b.MouseDown = [this, index](int button, int, int, int) {
                // An action acts once on its click; the tool whose button looks pressed stays
                // the one the canvas draws with.
                if (button == win::kLeftButton && index != kActionFont) {
                    picPaint_DblClick();
                    if (index <= kToolPan) intTool_ = index;
                }
            };
            b.Click = [this, index] { SelectToolButton(index); };
        }
    for (int i : {kActionUndo, kActionRedo, kActionPaste, kActionCrop}) optTools[i].SetEnabled(false);
    optTools[kToolPen].SetValue(true);

    // The delivery column.
    dcButton* actions[9] = {&btnOpen, &btnSave, &bWord, &bClipboard, &bDatei, &btnEmail, &bAnwendung, &btnCancel, &btnOK};
    void (FrmVorschau::*handlers[9])() = {&FrmVorschau::btnOpen_Click,    &FrmVorschau::btnSave_Click,
                                          &FrmVorschau::bWord_Click,      &FrmVorschau::bClipboard_Click,
                                          &FrmVorschau::bDatei_Click,     &FrmVorschau::btnEmail_Click,
                                          &FrmVorschau::bAnwendung_Click, &FrmVorschau::btnCancel_Click,
                                          &FrmVorschau::btnOK_Click};
    for (int i = 0; i < 9; ++i) {
        dcButton& b = *actions[i];
        b.Create({.parent = me, .y = PxY(kButtonTops[i]), .width = Px(kActionWidth), .height = PxY(kActionHeight),
                  .style = 3, .backColor = kPanel, .toolTip = kActionTips[i]});
        b.SetPictureAlignment(PictureAlign::Behind);
        b.SetMaskColor(RGB(255, 0, 255));
        b.SetUseMaskColor(true);
        b.SetPictureNormal(ResourcePicture(IDB_EDITOR_ACTION_BASE + i));
        auto handler = handlers[i];
        b.Click = [this, handler] { (this->*handler)(); };
    }

    // Palette, file name, format, drag box, shadow slider, size label.
    CreateToolPanels();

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

    PicDrag.Create({.parent = me, .width = Px(kDragWidth), .height = PxY(kDragHeight), .visible = true});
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

    // The canvas takes the text box's font.
    picPaint_.SetFont(textFont_);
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

void FrmVorschau::HideOkButton() {
    okHidden_ = true;
    btnOK.SetVisible(false);
}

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
        return !blnModified_;
    }
    return answer == IDNO;
}

bool FrmVorschau::Unload() {
    if (!hwnd_ || unloading_) return false;
    const bool close = !blnModified_ || AskToSave();
    // Whatever the answer the settings and files are done; the waiting capture run goes on only
    // when the editor really closes, so that a later OK still delivers.
    if (close) GiveAnswer();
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
    GiveAnswer();
    objWord_.reset();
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
    ApplyZoom(0, 0, true);
    picZoom_ = {};
    picPaint_.SetPicture({});
    blnModified_ = false;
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
    lngOrigHeight_ = CanvasOuterHeight();
    lngOrigWidth_ = CanvasOuterWidth();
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
    blnModified_ = true;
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
    ApplyZoom(0, 0, true);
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
    ApplyZoom(0, 0, true);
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

// --- tools ------------------------------------------------------------------------------------------

EditorTool* FrmVorschau::Tool(int index) const {
    return index >= 0 && index < kEditorToolCount ? tools_[index].get() : nullptr;
}

void FrmVorschau::picPaint_DblClick() {
    if (EditorTool* tool = Tool(intTool_)) tool->Commit();
    for (auto& tool : tools_)
        if (tool) tool->CommitAlways();
}

void FrmVorschau::SelectTool(int index) {
    if (index < 0 || index > kToolPan) return;
    for (dcButton& b : optTools)
        if (b.CheckBoxMode()) b.SetValue(false);
    intTool_ = index;
    optTools[index].SetValue(true);
}

void FrmVorschau::SelectToolButton(int index) {
    if (index == kActionFont) {
        if (EditorTool* tool = Tool(index)) tool->Selected();
        return;
    }
    SelectTool(index);
    ShowOptionPanels();
    // Choosing the zoom tool at 100 % takes the canvas as its 100 % image; chosen again while
    // zoomed it keeps the one it has, as the enlarged view is no picture of its own. Every
    // action and every tool but the picker and the pan then return to 100 %, so drawing always
    // happens unzoomed.
    if (intTool_ == kToolZoom && sngZoom_ == 1.0f) picZoom_ = picPaint_.GetImage();
    if (index > kToolPan || !editor::ToolKeepsZoom(intTool_)) ApplyZoom(0, 0, true);
    if (index == kActionUndo) Undo();
    else if (index == kActionRedo) Redo();
    else if (EditorTool* tool = Tool(index)) tool->Selected();
    if (index <= kToolPan || index >= kActionCopy) ::SetFocus(picPaint_.hwnd());
}

void FrmVorschau::CanvasMouseDown(int button, int shift, double x, double y) {
    if (picPaint_.GetPicture().Empty()) return;
    ::SetFocus(picPaint_.hwnd());
    if (button == win::kLeftButton) blnMouseDown_ = true;
    try {
        if (EditorTool* tool = Tool(intTool_)) tool->OnMouseDown(button, shift, x, y);
        if (intTool_ == kToolPan && button == win::kLeftButton) PanDown(x, y);
    } catch (...) {
        ShowError(4);
    }
}

void FrmVorschau::CanvasMouseMove(int buttons, int shift, double x, double y) {
    if (!blnMouseDown_) return;
    try {
        if (EditorTool* tool = Tool(intTool_)) tool->OnMouseMove(buttons, shift, x, y);
        if (intTool_ == kToolPan && blnDragging_ && (buttons & win::kLeftButton)) PanMove(x, y);
    } catch (const std::exception& e) {
        ShowError(0, std::wstring(e.what(), e.what() + std::strlen(e.what())));
    }
}

void FrmVorschau::CanvasMouseUp(int button, int shift, double x, double y) {
    if (!blnMouseDown_) return;
    try {
        if (EditorTool* tool = Tool(intTool_)) tool->OnMouseUp(button, shift, x, y);
        if (button == win::kLeftButton && intTool_ == kToolZoom) ZoomClick(shift, x, y);
        // A pan moves the view only: nothing to record.
        if (button == win::kLeftButton && intTool_ == kToolPan) blnDragging_ = false;
    } catch (const std::exception& e) {
        ShowError(0, std::wstring(e.what(), e.what() + std::strlen(e.what())));
    }
}

void FrmVorschau::CanvasKeyUp(int key, int shift) {
    if (key == VK_RETURN) picPaint_DblClick();
    if (EditorTool* tool = Tool(intTool_)) tool->OnKeyUp(key, shift);
}

void FrmVorschau::SetForeColor(COLORREF colour) {
    foreColor_ = colour;
    picPaint_.SetForeColor(colour);
    if (PicColors.IsAlive()) PicColors.SetColours(foreColor_, fillColor_);
}

void FrmVorschau::SetFillColor(COLORREF colour) {
    fillColor_ = colour;
    if (PicColors.IsAlive()) PicColors.SetColours(foreColor_, fillColor_);
}

void FrmVorschau::EnableAction(int index, bool enabled) {
    if (index > kToolPan && index < kEditorToolCount) optTools[index].SetEnabled(enabled);
}

void FrmVorschau::ShowError(int code, const std::wstring& text) { ::velkaro::ShowError(code, text); }

void FrmVorschau::CanvasSizeChanged() {
    AdjustPaintResizeBox();
    Form_Resize();
}

// --- the palette and the option panels -----------------------------------------------------------

void FrmVorschau::CreateToolPanels() {
    const HWND me = hwnd_;
    PicColors.Create({.parent = me});
    PicColors.SetColours(foreColor_, fillColor_);
    PicColors.SwatchPressed = [this](int index, int button) { lblColor_MouseDown(index, button); };
    PicColors.SwatchDoubleClicked = [this](bool fore) { SwatchDblClick(fore); };
    // Under the tool bar; the fill-type and brush panels share the place below the line widths,
    // as no tool shows both.
    const int left = Px(kToolColumns[0] + 30), top = PxY(kOptionPanelsTop);
    fraOptDot.Create({.parent = me, .x = left, .y = top});
    fraOptDot.SetValue(intDotSize_);
    const int below = top + LineWidthPanelSize().cy;
    fraOptFill.Create({.parent = me, .x = left, .y = below});
    fraBrush.Create({.parent = me, .x = left, .y = below});
    fraOptDot.Changed = [this](int dotSize) {
        EditorTool* tool = Tool(intTool_);
        if (tool) tool->RedrawPreview();
        intDotSize_ = dotSize;
        picPaint_.SetDrawWidth(intDotSize_ + 1);
        if (tool) tool->RedrawPreview();
    };
    fraOptFill.Changed = [this](int fillType) { intFillType_ = fillType; };
    fraBrush.Changed = [this](int shape) { intBrushShape_ = shape; };
    ShowOptionPanels();
    picImageEffect_.Create({.parent = me});
    picImageEffect_.SetScaleMode(win::kScalePixels);
}

void FrmVorschau::ShowOptionPanels() {
    const editor::OptionPanels shown = editor::PanelsForTool(intTool_);
    fraOptDot.Show(shown.lineWidth ? SW_SHOWNA : SW_HIDE);
    fraOptFill.Show(shown.fillType ? SW_SHOWNA : SW_HIDE);
    fraBrush.Show(shown.brush ? SW_SHOWNA : SW_HIDE);
}

// A palette swatch: the left button takes the foreground colour (the open preview is drawn again
// in it), the right button the fill colour.
void FrmVorschau::lblColor_MouseDown(int index, int button) {
    const COLORREF c = editor::kPaletteColours[index];
    if (button == win::kLeftButton) ChangeForeColor(c);
    else if (button == win::kRightButton) SetFillColor(c);
}

void FrmVorschau::ChangeForeColor(COLORREF colour) {
    EditorTool* tool = Tool(intTool_);
    if (tool) tool->RedrawPreview();
    SetForeColor(colour);
    if (tool) tool->RedrawPreview();
}

// A cancelled colour dialog keeps the colour the swatch had.
void FrmVorschau::SwatchDblClick(bool fore) {
    const std::optional<COLORREF> chosen = ChooseEditorColour(hwnd_);
    if (!chosen) return;
    if (fore) ChangeForeColor(*chosen);
    else SetFillColor(*chosen);
}

// --- zoom and pan ------------------------------------------------------------------------------

void FrmVorschau::ApplyZoom(long targetX, long targetY, bool reset) {
    if (reset) {
        if (sngZoom_ == 1.0f) return;
        sngZoom_ = 1.0f;
        picPaint_.SetPicture(picZoom_);
        AdjustPaintResizeBox();
        Form_Resize();
        for (auto& handle : picPaintResize) handle.Show(SW_SHOWNA);
        return;
    }
    if (sngZoom_ == 1.0f) {
        // Zoomed out again step by step: the 100 % image itself, and the canvas can be resized.
        picPaint_.SetPicture(picZoom_);
        AdjustPaintResizeBox();
        Form_Resize();
        for (auto& handle : picPaintResize) handle.Show(SW_SHOWNA);
        ::SetFocus(picPaint_.hwnd());
        return;
    }
    for (auto& handle : picPaintResize) handle.Hide();  // no resizing while zoomed
    picPaint_.SetPicture(picZoom_);
    EffectEditor effect{.ScaleX = sngZoom_, .ScaleY = sngZoom_,
                        .AdjustPaintResizeBox = [this] { AdjustPaintResizeBox(); },
                        .ReportError = [this](const std::wstring& text) { ShowError(0, text); }};
    PictureEffect(kEffectStretch, picPaint_, picImageEffect_, effect);
    // The stretched image becomes the canvas's picture, so the canvas takes further clicks.
    picPaint_.SetPicture(picPaint_.GetImage());
    Form_Resize();

    const RECT wr = WindowRect(), cr = ClientRect();
    const bool hVisible = ::IsWindowVisible(hscPaint) != FALSE, vVisible = ::IsWindowVisible(vscPaint) != FALSE;
    const long vscW = TwX(::GetSystemMetrics(SM_CXVSCROLL)), hscH = TwY(::GetSystemMetrics(SM_CYHSCROLL));
    auto maximum = [](HWND bar) {
        int lo = 0, hi = 0;
        ::GetScrollRange(bar, SB_CTL, &lo, &hi);
        return hi;
    };
    if (hVisible) {
        const long b = editor::Rnd(TwX(wr.right - wr.left) - 855 - (vVisible ? vscW : 0));
        SetScrollValue(hscPaint, editor::ScrollValueFor(targetX, CanvasOuterWidth(), b, maximum(hscPaint)));
    }
    if (vVisible) {
        const long c = editor::Rnd(TwY(cr.bottom) - 860 - (hVisible ? hscH : 0));
        SetScrollValue(vscPaint, editor::ScrollValueFor(targetY, CanvasOuterHeight(), c, maximum(vscPaint)));
    }
    ::SetFocus(picPaint_.hwnd());
}

void FrmVorschau::SetScrollValue(HWND bar, int value) {
    ::SetScrollPos(bar, SB_CTL, value, TRUE);
    if (bar == vscPaint) canvasTop_ = -kScrollUnit * value;
    else canvasLeft_ = -kScrollUnit * value;
    PlaceCanvas();
    AdjustPaintResizeBox();
}

// A click with the zoom tool: in by 1.25 up to the size limit, out with Ctrl alone.
void FrmVorschau::ZoomClick(int shift, double x, double y) {
    if (sngZoom_ == 1.0f) picZoom_ = picPaint_.GetImage();
    const int tx = win::TwipsPerPixelX(), ty = win::TwipsPerPixelY();
    editor::Pt target;
    if (shift == win::kCtrl) {
        sngZoom_ = editor::ZoomOut(sngZoom_);
        target = editor::ZoomTarget(x, y, false, tx, ty);
    } else {
        const auto next = editor::ZoomIn(sngZoom_, TwX(picZoom_.Width()), TwY(picZoom_.Height()));
        if (!next) {
            Form_Resize();
            return;
        }
        sngZoom_ = *next;
        target = editor::ZoomTarget(x, y, true, tx, ty);
    }
    ApplyZoom(target.x, target.y, false);
    Form_Resize();
}

void FrmVorschau::PanDown(double x, double y) {
    panPressX_ = editor::Rnd(x * win::TwipsPerPixelX()) + canvasLeft_;
    panPressY_ = editor::Rnd(y * win::TwipsPerPixelY()) + canvasTop_;
    grabX_ = static_cast<int>(canvasLeft_);
    grabY_ = static_cast<int>(canvasTop_);
    blnDragging_ = true;
}

// The grabbed point follows the pointer, within the scroll bars' range.
void FrmVorschau::PanMove(double x, double y) {
    auto range = [](HWND bar) {
        int lo = 0, hi = 0;
        ::GetScrollRange(bar, SB_CTL, &lo, &hi);
        return std::pair{lo, hi};
    };
    const long pointerX = canvasLeft_ + editor::Rnd(x * win::TwipsPerPixelX());
    const long pointerY = canvasTop_ + editor::Rnd(y * win::TwipsPerPixelY());
    if (::IsWindowVisible(hscPaint)) {
        const auto [lo, hi] = range(hscPaint);
        SetScrollValue(hscPaint, editor::PanScrollValue(grabX_, panPressX_, pointerX, lo, hi));
    }
    if (::IsWindowVisible(vscPaint)) {
        const auto [lo, hi] = range(vscPaint);
        SetScrollValue(vscPaint, editor::PanScrollValue(grabY_, panPressY_, pointerY, lo, hi));
    }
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
    const bool dpi96 = win::ScreenDpi() == 96;

    // Bottom bar, size label, file name, format, drag box, palette and slider.
    const long bottomH = dpi96 ? kBottomHeight96 : kBottomHeightOther;
    const long rightLeft = dpi96 ? inner.width - kBottomRightWidth : inner.width - kBottomRightWidth - 320;
    const long bottomTop = inner.height - bottomH;
    Place(LSize, kViewportLeft, inner.height - kLabelHeight + (dpi96 ? 40 : -150) - 60, 4000, kLabelHeight);
    Place(LFilename, rightLeft + 100, inner.height - 750, kFileNameWidth, kLabelHeight);
    Place(tFileName, rightLeft + 100, inner.height - 550, kFileNameWidth, kFileNameHeight);
    const long formatLeft = rightLeft + 100 + kFileNameWidth + 30;
    Place(coFormat, formatLeft, inner.height - 550, kFormatWidth, 3000);
    Place(LFormat, formatLeft, inner.height - 750, kFormatWidth, kLabelHeight);
    Place(PicDrag.hwnd(), formatLeft + kFormatWidth + 80, inner.height - kDragHeight - 30, kDragWidth, kDragHeight);
    const long paletteTop = bottomTop - kPaletteHeight;
    Place(PicColors.hwnd(), kPaletteLeft, paletteTop, kPaletteWidth, kPaletteHeight);
    const long sliderLeft = kPaletteLeft + kPaletteWidth + 300;
    Place(sldShadowInt, sliderLeft, paletteTop + 200, kSliderWidth, kSliderHeight);
    Place(LSchatten, sliderLeft + 90, paletteTop, 1500, kLabelHeight);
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
    for (int i = 0; i < 9; ++i) Place(actions[i]->hwnd(), left, kButtonTops[i], kActionWidth, kActionHeight);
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
        blnSizeChanged_ = true;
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
    const int pos = std::clamp(*wanted, si.nMin, si.nMax);
    ::SetScrollPos(bar, SB_CTL, pos, TRUE);
    if (vertical) canvasTop_ = -kScrollUnit * pos;
    else canvasLeft_ = -kScrollUnit * pos;
    PlaceCanvas();
    AdjustPaintResizeBox();
}

// --- size handles -------------------------------------------------------------------------------

void FrmVorschau::HandleDown(int, int x, int y) {
    grabX_ = x;
    grabY_ = y;
    blnDragging_ = true;
    blnSizeChanged_ = false;
}

void FrmVorschau::HandleMove(int index, int x, int y) {
    if (!blnDragging_) return;
    int w = picPaint_.PixelWidth(), h = picPaint_.PixelHeight();
    if (index == 0 || index == 2) {
        const int dx = x - grabX_;
        if (w + 2 + dx > 2) w += dx;
    }
    if (index == 1 || index == 2) {
        const int dy = y - grabY_;
        if (h + 2 + dy > 2) h += dy;
    }
    if (w == picPaint_.PixelWidth() && h == picPaint_.PixelHeight()) return;
    SetCanvasOuterSize(TwX(w + 2), TwY(h + 2));
    AdjustPaintResizeBox();
    Form_Resize();
}

void FrmVorschau::HandleUp(int) {
    blnDragging_ = false;
    if (blnSizeChanged_) SetImageBuffer();
    blnSizeChanged_ = false;
}

void FrmVorschau::SetCanvasOuterSize(long widthTwips, long heightTwips) {
    const int w = static_cast<int>(std::max(1L, Px(widthTwips) - 2L)), h = static_cast<int>(std::max(1L, PxY(heightTwips) - 2L));
    // A size beyond the canvas's limit is refused like a bitmap that cannot be made.
    if (!FitsCanvas(static_cast<uint64_t>(w), static_cast<uint64_t>(h)) || !picPaint_.Resize(w, h)) {
        blnDragging_ = false;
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
    const long inner = TwY(r.bottom), innerW = TwX(r.right);
    const bool dpi96 = win::ScreenDpi() == 96;
    const long bottomH = dpi96 ? kBottomHeight96 : kBottomHeightOther;
    // Tool bar, delivery column, bottom bar.
    ::RoundRect(dc, 0, PxY(15), Px(kViewportLeft) - 2, PxY(4590 + kToolHeight + 60), 8, 8);
    RECT br{};
    ::GetWindowRect(btnOpen.hwnd(), &br);
    POINT p{br.left, br.top};
    ::ScreenToClient(hwnd_, &p);
    ::RoundRect(dc, p.x - Px(60), PxY(kButtonTops[0] - 90), r.right - 2, PxY(kButtonTops[8] + kActionHeight + 90), 8, 8);
    const long rightLeft = dpi96 ? innerW - kBottomRightWidth : innerW - kBottomRightWidth - 320;
    ::Rectangle(dc, -1, PxY(inner - bottomH), Px(rightLeft) + 1, r.bottom + 1);
    ::Rectangle(dc, Px(rightLeft), PxY(inner - bottomH), r.right + 1, r.bottom + 1);
    // The shadow panel and the red frame around the drag box.
    RECT sr{};
    ::GetWindowRect(sldShadowInt, &sr);
    POINT sp{sr.left, sr.top};
    ::ScreenToClient(hwnd_, &sp);
    ::RoundRect(dc, sp.x - 6, PxY(inner - bottomH - kPaletteHeight), sp.x + (sr.right - sr.left) + 6,
                PxY(inner - bottomH) + 1, 8, 8);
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
    EditorFileDialog& d = SharedDialog();
    d.save = true;
    d.title.clear();
    d.filter = L"JPG (*.JPG)|*.JPG|BMP (*.BMP)|*.BMP|PNG (*.PNG)|*.PNG";
    if (!RunFileDialog(hwnd_, d)) return;
    const FileFormatEntry* chosen = FileFormatAt(d.filterIndex - 1);
    const FileFormatEntry& format = chosen ? *chosen : kFileFormats[0];
    std::wstring path = d.fileName;
    // A name typed without extension gets the chosen filter's.
    const size_t slash = path.find_last_of(L"\\/");
    if (path.find(L'.', slash == std::wstring::npos ? 0 : slash + 1) == std::wstring::npos) path += format.extension;
    if (win::Canvas* captured = App().CapturedPic) SetPictureFitted(*captured, CanvasImage());
    const SaveResult result = SaveCapture(path, format.saveCode, App().JpegQuality);
    if (Saved(result)) blnModified_ = false;
}

void FrmVorschau::btnOpen_Click() {
    if (blnModified_ && !AskToSave()) return;
    EditorFileDialog& d = SharedDialog();
    d.save = false;
    d.title = L"Datei öffnen";
    d.filter = L"JPG(*.jpg)|*.jpg|BMP(*.bmp)|*.bmp|PNG(*.png)|*.png";
    if (!RunFileDialog(hwnd_, d) || d.fileName.empty()) return;
    win::Picture picture = LoadEditorPicture(d.fileName);
    if (picture.Empty()) {
        ShowError(3);
        return;
    }
    ResetForNewPicture();
    picPaint_.SetPicture(std::move(picture));
    lngOrigHeight_ = CanvasOuterHeight();
    lngOrigWidth_ = CanvasOuterWidth();
    ResetImageBuffer();
    Form_Resize();
    AdjustPaintResizeBox();
}

bool FrmVorschau::Saved(const SaveResult& result) {
    // A missing output folder has been reported by the save routine itself.
    if (result.status == SaveStatus::Failed) ShowError(0, result.error.empty() ? ErrorText(1, L"") : result.error);
    return result.Written();
}

void FrmVorschau::bDatei_Click() {
    const AppState& a = App();
    const std::wstring folder = FolderWithSeparator(a.OutputFolder);
    const FileNameResult name = CreateFilename();
    if (!name.ok()) return;
    if (win::Canvas* captured = App().CapturedPic) SetPictureFitted(*captured, CanvasImage());
    if (const FileFormatEntry* format = FindFileFormat(a.FileFormat))
        Saved(SaveCapture(folder + name.name + format->extension, format->saveCode, a.JpegQuality));
}

void FrmVorschau::bClipboard_Click() { CopyToClipboard(CanvasImage(), hwnd_); }

void FrmVorschau::bWord_Click() {
    const std::wstring temp = App().DataFolder + L"\\temp.bmp";
    if (!CanvasImage().SaveBmp(temp)) {
        ShowError(1);
        return;
    }
    win::ComApartment apartment;
    if (!objWord_) {
        win::ComPtr<IDispatch> word = automation::GetRunning(L"Word.Application");
        if (!word) {
            word = automation::Create(L"Word.Application");
            win::ComPtr<IDispatch> documents;
            if (word && SUCCEEDED(automation::GetObject(word.get(), L"Documents", DISPATCH_PROPERTYGET, documents))) {
                const win::Variant blankDocument(0L);
                automation::Call(documents.get(), L"Add", {automation::Missing(), automation::Missing(), blankDocument.get()});
                automation::Put(word.get(), L"Visible", win::Variant(true).get());
            }
        }
        objWord_ = word;
    }
    if (FAILED(InsertIntoWordObject(objWord_.get(), temp, L"", L"Arial", 10, RGB(0, 0, 0)))) {
        objWord_.reset();
        ShowMessage(L"Word ist nicht installiert!", MB_OK);
    }
    ::DeleteFileW(temp.c_str());
}

void FrmVorschau::btnEmail_Click() {
    const std::wstring path = App().DataFolder + L"\\temp.jpg";
    if (win::Canvas* captured = App().CapturedPic) SetPictureFitted(*captured, CanvasImage());
    if (!Saved(SaveCapture(path, kSaveJpeg, 100))) return;
    if (HandOverOverride().mail) HandOverOverride().mail(path, hwnd_);
    else SendWithMapi(kMailSubject, MapiMailBody(), path, L"", hwnd_);
}

void FrmVorschau::bAnwendung_Click() {
    const std::wstring path = App().DataFolder + L"\\tempA.jpg";
    if (win::Canvas* captured = App().CapturedPic) SetPictureFitted(*captured, CanvasImage());
    if (!Saved(SaveCapture(path, kSaveJpeg, 100))) return;
    if (HandOverOverride().open) HandOverOverride().open(path);
    else OpenWithDefaultApp(path);
}

void FrmVorschau::btnOK_Click() {
    blnModified_ = false;
    okPicture_ = CanvasImage();
    Unload();
}

void FrmVorschau::btnCancel_Click() {
    okPicture_.reset();
    Unload();
}

void FrmVorschau::AnswerTo(Answer answer) {
    answer_ = std::move(answer);
    okPicture_.reset();
}

void FrmVorschau::GiveAnswer() {
    std::optional<win::Picture> picture = std::exchange(okPicture_, std::nullopt);
    if (Answer answer = std::exchange(answer_, nullptr)) {
        answer(std::move(picture));
    } else if (win::Canvas* captured = App().CapturedPic; captured && picture) {
        // Nobody waits (opened from the menu): OK makes the picture the capture itself.
        SetPictureFitted(*captured, std::move(*picture));
    }
}

void FrmVorschau::sldShadowInt_Released(int value) {
    // Room for the shadow: 180 twips more than the picture as loaded.
    if (CanvasOuterWidth() < lngOrigWidth_ + 180 || CanvasOuterHeight() < lngOrigHeight_ + 180)
        SetCanvasOuterSize(lngOrigWidth_ + 180, lngOrigHeight_ + 180);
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

void FrmVorschau::PicDrag_MouseDown(int button) {
    if (button == win::kLeftButton && ::GetWindowTextLengthW(tFileName) > 0) StartDrag();
    else frmMenu().ShowPreviewMenu();
}

void FrmVorschau::StartDrag() {
    const AppState& a = App();
    // The file is made in the data folder and nowhere else: a name that is no plain file name
    // is refused before anything is deleted or written.
    const std::wstring name = Text_(tFileName);
    if (!IsPlainFileName(name)) {
        ShowError(0, kBadDragName);
        return;
    }
    const FileFormatEntry* chosen = FileFormatAt(static_cast<int>(::SendMessageW(coFormat, CB_GETCURSEL, 0, 0)));
    const FileFormatEntry& format = chosen ? *chosen : kFileFormats[0];
    const std::wstring path = a.DataFolder + L"\\" + name + format.extension;
    if (PathExists(path)) ::DeleteFileW(path.c_str());
    bool written = false;
    if (format.saveCode == kSaveBmp) {
        written = CanvasImage().SaveBmp(path);
        if (!written) ShowError(1);
    } else {
        picPaint_.SetAutoSize(false);
        picPaint_.SetPicture(picPaint_.GetImage());
        picPaint_.SetAutoSize(true);
        const win::Picture picture = picPaint_.GetPicture();
        written = Saved(SaveCapture(path, format.saveCode, a.JpegQuality, &picture));
    }
    if (!written) return;  // nothing to hand on
    const bool hide = a.PreviewHideOnDrag;
    if (hide) ::ShowWindow(hwnd_, SW_MINIMIZE);
    FileDropData* data = new FileDropData(path);
    DropSource source;
    DWORD effect = DROPEFFECT_NONE;
    if (DragOverride()) {
        DragOverride()(data, &source, DROPEFFECT_COPY, &effect);
    } else {
        const HRESULT ole = ::OleInitialize(nullptr);
        ::DoDragDrop(data, &source, DROPEFFECT_COPY, &effect);
        if (SUCCEEDED(ole)) ::OleUninitialize();
    }
    data->Release();
    if (hide && hwnd_) ::ShowWindow(hwnd_, SW_RESTORE);
}

}  // namespace velkaro
