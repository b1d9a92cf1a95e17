// The picture on the editor's canvas: a new picture, the undo ring with its buttons, the
// thumbnail in the drag box and the drop shadow of the slider.
#include <windows.h>

#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "editor/editor_layout.h"
#include "editor/frm_vorschau.h"
#include "editor/frm_vorschau_parts.h"
#include "editor/frm_groesse.h"
#include "editor/tool_table.h"
#include "image/dib_shadow_creator.h"
#include "text/text.h"

namespace velkaro {

namespace {

using namespace editor;
using namespace editor_window;

// --- pictures and pixel buffers --------------------------------------------------------------

UndoImage ImageOf(const win::Canvas& canvas) {
    // Copies the canvas's pixels row by row, width times height values.
    UndoImage image{canvas.PixelWidth(), canvas.PixelHeight(), {}};
    const uint32_t* bits = canvas.Bits();
    if (bits) image.pixels.assign(bits, bits + static_cast<size_t>(image.width) * image.height);
    else image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0xFFFFFF);
    return image;
}

win::Picture PictureOf(const UndoImage& image) {
    void* bits = nullptr;
    // A top-down 32-bit DIB, so the buffer's rows copy in order, 4 bytes a pixel.
    win::Bitmap dib = win::CreateDib(image.width, image.height, 32, /*topDown=*/true, &bits);
    // An empty Picture tells callers that no bitmap could be made.
    if (!dib || !bits) return {};
    std::memcpy(bits, image.pixels.data(), image.pixels.size() * 4);
    return win::Picture::FromBitmap(std::move(dib));
}

}  // namespace

// --- pictures in and out ----------------------------------------------------------------------------

long FrmVorschau::CanvasOuterWidth() const { return Tw(picPaint_.PixelWidth() + 2); }
// The outer size counts the 1-pixel border on each side, so a 100-pixel picture is Tw(102).
long FrmVorschau::CanvasOuterHeight() const { return Tw(picPaint_.PixelHeight() + 2); }

std::wstring FrmVorschau::SizeLabelText() const {
    return SizeLabel(CanvasOuterWidth(), CanvasOuterHeight(), win::TwipsPerPixel(Dpi()), win::TwipsPerPixel(Dpi()));
}

// Clears zoom, tools and scrolling, then puts the canvas and handles back at the viewport's
// origin.
void FrmVorschau::ResetForNewPicture() {
    ResetZoom();
    unzoomed_ = {};
    picPaint_.SetPicture({});
    modified_ = false;
    for (auto& tool : tools_)
        if (tool) tool->Reset();
    canvasLeft_ = canvasTop_ = 0;
    // Bars not yet made are skipped.
    if (vscPaint) ::SetScrollPos(vscPaint, SB_CTL, 0, TRUE);
    if (hscPaint) ::SetScrollPos(hscPaint, SB_CTL, 0, TRUE);
    PlaceCanvas();
    AdjustPaintResizeBox();
}

void FrmVorschau::Set_Picture(const win::Picture& picture) {
    ResetForNewPicture();
    picPaint_.SetPicture(picture);
    // The loaded outer size is what sldShadowInt_Released adds shadow room to.
    loadedHeight_ = CanvasOuterHeight();
    loadedWidth_ = CanvasOuterWidth();
    // The undo ring starts here, once, with the new picture as its only slot.
    ResetImageBufferToPicture();
    // Layout runs after the ring is set, so the scroll bars match the new picture's size.
    Form_Resize();
    AdjustPaintResizeBox();
}

// Starts the ring with a copy of the canvas; nothing is left to undo or redo.
void FrmVorschau::ResetImageBuffer() {
    ring_.Reset(ImageOf(picPaint_));
    optTools[kActionUndo].SetEnabled(false);
    optTools[kActionRedo].SetEnabled(false);
}

void FrmVorschau::ResetImageBufferToPicture() {
    // A new picture the canvas shows as it is (a top-down 32-bit DIB section of the canvas's
    // size) is the first slot itself: its pixels are copied only when the ring first needs them,
    // so a large picture opens without a copy for the ring.
    const win::Picture& picture = picPaint_.GetPicture();
    const win::DibPixels dib = win::DibPixelsOf(picture.Handle());
    // Any other picture is copied at once through ResetImageBuffer.
    if (!picture.DibRowsTopDown() || !dib.bits || dib.bitCount != 32 || dib.stride != dib.width * 4 ||
        dib.width != picPaint_.PixelWidth() || dib.height != picPaint_.PixelHeight()) {
        ResetImageBuffer();
        return;
    }
    ring_.Reset([picture, dib] {
        const auto* bits = static_cast<const uint32_t*>(dib.bits);
        // The rows can be copied as one block because the stride was checked to be exactly width *
        // 4.
        return UndoImage{dib.width, dib.height, {bits, bits + static_cast<size_t>(dib.width) * dib.height}};
    });
    optTools[kActionUndo].SetEnabled(false);
    optTools[kActionRedo].SetEnabled(false);
}

// A halftone stretch of the whole canvas into the drag box; the brush origin is set again after
// choosing HALFTONE, as StretchBlt needs.
void FrmVorschau::RefreshThumbnail() {
    if (!PicDrag.IsAlive()) return;
    HDC dc = PicDrag.hDC();
    ::SetStretchBltMode(dc, HALFTONE);
    ::SetBrushOrgEx(dc, 0, 0, nullptr);
    ::StretchBlt(dc, 0, 0, PicDrag.PixelWidth(), PicDrag.PixelHeight(), picPaint_.hDC(), 0, 0, picPaint_.PixelWidth(),
                 picPaint_.PixelHeight(), SRCCOPY);
    PicDrag.Refresh();
}

// Each committed change is pushed as a full image; redo is disabled after a push.
void FrmVorschau::SetImageBuffer() {
    RefreshThumbnail();
    ring_.Push(ImageOf(picPaint_));
    modified_ = true;
    optTools[kActionUndo].SetEnabled(true);
    optTools[kActionRedo].SetEnabled(false);
}

void FrmVorschau::ShowSlot(const UndoImage& image) {
    win::Picture picture = PictureOf(image);
    // On failure the canvas keeps its picture and the ring its index.
    if (picture.Empty()) {
        ShowError(0, Tx(TextId::NoMemoryForPicture));
        return;
    }
    picPaint_.SetPicture(std::move(picture));
}

void FrmVorschau::Undo() {
    ResetZoom();
    // Whatever a tool has open is committed before the step back.
    picPaint_DblClick();
    const UndoImage* slot = ring_.Undo();
    if (!slot) return;
    ShowSlot(*slot);
    // The undo button goes grey when the ring has no older slot left.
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
    // The redo button goes grey at the newest slot.
    if (!ring_.Index().CanRedo()) optTools[kActionRedo].SetEnabled(false);
    picPaint_DblClick();
    AdjustPaintResizeBox();
    SelectTool(kToolSelect);
    Form_Resize();
}

// --- the picture's own actions: turn, mirror, resize -----------------------------------------------

// "Größe ändern": the picture resampled to the size the dialog asks for.
void FrmVorschau::ShowResizeDialog() {
    if (picPaint_.GetPicture().Empty()) return;
    const std::optional<NewSize> size = AskNewSize(hwnd_, picPaint_.PixelWidth(), picPaint_.PixelHeight());
    if (!size) return;
    UndoImage resized;
    try {
        // Only the resampling is guarded for memory; a failure leaves the canvas as it is.
        resized = Resized(ImageOf(picPaint_), size->width, size->height);
    } catch (const std::bad_alloc&) {
        ShowError(0, Tx(TextId::NoMemoryForPicture));
        return;
    }
    ReplacePicture(resized);
}

// The button's menu, above the button. Its clicks have committed whatever was open and
// returned the view to 100 %.
void FrmVorschau::ShowTurnMenu() {
    // Menu command ids are item index + 1, so TrackPopupMenu's 0 stands for a closed menu with no
    // choice.
    static constexpr struct {
        PictureTurn turn;
        TextId text;
    } kItems[] = {
        {PictureTurn::Left, TextId::EdTurnLeft},
        {PictureTurn::Right, TextId::EdTurnRight},
        {PictureTurn::MirrorHorizontal, TextId::EdMirrorHorizontal},
        {PictureTurn::MirrorVertical, TextId::EdMirrorVertical},
    };
    if (picPaint_.GetPicture().Empty()) return;
    win::Menu menu(::CreatePopupMenu());
    if (!menu) return;
    for (size_t i = 0; i < std::size(kItems); ++i)
        ::AppendMenuW(menu.get(), MF_STRING, i + 1, Tx(kItems[i].text));
    const RECT button = optTools[kActionRotate].WindowRect();
    // Bottom-aligned at the button's top edge, the menu opens above the button.
    const int chosen = static_cast<int>(::TrackPopupMenu(menu.get(), TPM_LEFTALIGN | TPM_BOTTOMALIGN | TPM_RETURNCMD | TPM_NONOTIFY,
                                                         button.left, button.top, 0, hwnd_, nullptr));
    if (chosen > 0) TurnPicture(kItems[chosen - 1].turn);
}

void FrmVorschau::TurnPicture(PictureTurn turn) {
    if (picPaint_.GetPicture().Empty()) return;
    // A turn or mirror is a new undo slot like any other change.
    ReplacePicture(Turned(ImageOf(picPaint_), turn));
}

void FrmVorschau::ReplacePicture(const UndoImage& image) {
    // The picture is made first, so a failure changes neither the canvas nor the ring.
    win::Picture picture = PictureOf(image);
    if (picture.Empty()) {
        ShowError(0, Tx(TextId::NoMemoryForPicture));
        return;
    }
    picPaint_.SetPicture(std::move(picture));
    SetImageBuffer();
    // A turn swaps width and height, so handles and layout are worked out again.
    CanvasSizeChanged();
}

// --- the drop shadow ------------------------------------------------------------------------------

void FrmVorschau::sldShadowInt_Released(int value) {
    // Room for the shadow beyond the picture as loaded.
    if (CanvasOuterWidth() < loadedWidth_ + kShadowRoom || CanvasOuterHeight() < loadedHeight_ + kShadowRoom)
        SetCanvasOuterSize(loadedWidth_ + kShadowRoom, loadedHeight_ + kShadowRoom);
    // The canvas grows to hold the shadow even when there is no picture.
    if (picPaint_.GetPicture().Empty()) return;

    // The shadow is drawn from ring slot 0, not from the canvas as it now stands.
    const std::optional<UndoImage> loaded = ring_.Slot(0);
    if (!loaded) return;
    picPaint_.SetAutoSize(false);
    DrawWithShadow(picPaint_, PictureOf(*loaded),
                   {.keyColour = static_cast<int32_t>(RGB(255, 0, 255)), .offsetX = 1, .offsetY = 1, .matrixSize = 3,
                    .opacity = value});
    picPaint_.SetAutoSize(true);
    picPaint_.SetBackColor(RGB(255, 255, 255));
    picPaint_.Refresh();
    // The shadowed picture becomes a new undo slot.
    SetImageBuffer();
    AdjustPaintResizeBox();
    Form_Resize();
}

}  // namespace velkaro
