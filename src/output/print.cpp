// Printing through the system's print dialog and the printer's device context. The picture is
// handed over as a 32-bit top-down DIB and stretched by the printer driver (halftone), so a
// picture shrunk to the page is averaged rather than thinned out.
#include "output/print.h"

#include <commdlg.h>

#include <cstring>
#include <utility>
#include <vector>

#include "base/messages.h"
#include "text/text.h"
#include "win/handles.h"

namespace velkaro {

namespace {

// A function-local static, so the test hook set by SetPrintDialogForTesting and the one read by
// PrintPictureOnPage are the same object; while it is empty, the system dialog is used.
PrintDialogFunction& DialogOverride() {
    static PrintDialogFunction dialog;
    return dialog;
}

// Owns the device context the dialog returned. Calls go StartDocument, Draw, EndDocument, or Abort
// after any failure; `started_` says whether a document is open and must still be aborted.
class PrinterDevice final : public PrintDevice {
public:
    explicit PrinterDevice(HDC dc) : dc_(dc) {}
    // A device dropped after StartDocument but before a successful EndDocument still aborts its
    // open document here.
    ~PrinterDevice() override {
        if (started_) ::AbortDoc(dc_.get());
    }
    PrintPage Page() override {
        HDC dc = dc_.get();
        return {::GetDeviceCaps(dc, PHYSICALWIDTH), ::GetDeviceCaps(dc, PHYSICALHEIGHT),
                ::GetDeviceCaps(dc, PHYSICALOFFSETX), ::GetDeviceCaps(dc, PHYSICALOFFSETY),
                ::GetDeviceCaps(dc, HORZRES), ::GetDeviceCaps(dc, VERTRES),
                ::GetDeviceCaps(dc, LOGPIXELSX), ::GetDeviceCaps(dc, LOGPIXELSY)};
    }
    bool StartDocument(const std::wstring& name) override {
        DOCINFOW info{sizeof info};
        info.lpszDocName = name.c_str();
        // Set from StartDocW alone, so when StartPage fails the open document is still aborted by
        // Abort or the destructor.
        started_ = ::StartDocW(dc_.get(), &info) > 0;
        return started_ && ::StartPage(dc_.get()) > 0;
    }
    bool Draw(const PrintPlacement& at, int width, int height, const uint32_t* pixels) override {
        BITMAPINFO bmi{};
        // The negative height makes the DIB top-down, matching the rows PixelsOf produces.
        bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
        ::SetStretchBltMode(dc_.get(), HALFTONE);
        ::SetBrushOrgEx(dc_.get(), 0, 0, nullptr);
        // The whole source picture is stretched into the placement rectangle, which is measured
        // from the printable area's origin.
        return ::StretchDIBits(dc_.get(), at.left, at.top, at.width, at.height, 0, 0, width, height, pixels, &bmi,
                               DIB_RGB_COLORS, SRCCOPY) != static_cast<int>(GDI_ERROR);
    }
    bool EndDocument() override {
        const bool page = ::EndPage(dc_.get()) > 0;
        // EndDoc is tried only after EndPage succeeded; on either failure `started_` stays true,
        // so Abort still cancels the document.
        const bool document = page && ::EndDoc(dc_.get()) > 0;
        started_ = !document;
        return document;
    }
    void Abort() override {
        if (started_) ::AbortDoc(dc_.get());
        started_ = false;
    }

private:
    win::MemoryDC dc_;  // DeleteDC, as a printer's context is released
    bool started_ = false;
};

// The system's dialog, its printer set to the orientation that suits the picture; the user's
// choice in the dialog wins.
PrintChoice SystemPrintDialog(HWND owner, bool landscape) {
    // GHND gives a zeroed block, so only the size and orientation fields are set; the block is
    // filled only when it could be locked.
    win::GlobalMemory devMode(::GlobalAlloc(GHND, sizeof(DEVMODEW)));
    if (auto* mode = static_cast<DEVMODEW*>(::GlobalLock(devMode.get()))) {
        mode->dmSize = sizeof(DEVMODEW);
        mode->dmFields = DM_ORIENTATION;
        mode->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        ::GlobalUnlock(devMode.get());
    }
    PRINTDLGEXW pd{};
    pd.lStructSize = sizeof pd;
    pd.hwndOwner = owner;
    // Ownership passes to the dialog, which may replace the block; both blocks are taken back
    // right after the call.
    pd.hDevMode = devMode.release();
    // PD_RETURNDC makes the dialog create the printer's context; the other flags hide page-range
    // choices, since one page is printed.
    pd.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE | PD_USEDEVMODECOPIESANDCOLLATE;
    pd.nCopies = 1;
    pd.nStartPage = START_PAGE_GENERAL;
    const HRESULT hr = ::PrintDlgExW(&pd);
    // The dialog may have replaced both blocks; they are ours to free either way.
    win::GlobalMemory mode(pd.hDevMode), names(pd.hDevNames);
    PrintChoice choice;
    if (FAILED(hr)) {
        choice.failed = true;
    } else if (pd.dwResultAction == PD_RESULT_PRINT && pd.hDC) {
        choice.device = std::make_unique<PrinterDevice>(pd.hDC);
        pd.hDC = nullptr;
    }
    if (pd.hDC) ::DeleteDC(pd.hDC);
    return choice;
}

// The picture as top-down 32-bit rows.
std::vector<uint32_t> PixelsOf(const win::Picture& picture) {
    const int w = picture.Width(), h = picture.Height();
    std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
    BITMAPINFO bmi{};
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB};
    win::MemoryDC dc(::CreateCompatibleDC(nullptr));
    // Fails unless all `h` rows were copied; the caller treats the empty vector as a failed print.
    if (!dc || ::GetDIBits(dc.get(), picture.Handle(), 0, static_cast<UINT>(h), pixels.data(), &bmi, DIB_RGB_COLORS) != h)
        return {};
    return pixels;
}

}  // namespace

void SetPrintDialogForTesting(PrintDialogFunction dialog) { DialogOverride() = std::move(dialog); }

PrintResult PrintPictureOnPage(HWND owner, const win::Picture& picture, double dpiX, double dpiY) {
    // An empty picture returns before any dialog is shown.
    if (picture.Empty()) return PrintResult::Cancelled;
    const PrintPicture shape{picture.Width(), picture.Height(), dpiX, dpiY};
    // Example: 800 x 600 pixels at 96 dpi is 8.33 by 6.25 inches, so landscape is preset.
    PrintChoice choice = DialogOverride() ? DialogOverride()(owner, PrintsLandscape(shape))
                                          : SystemPrintDialog(owner, PrintsLandscape(shape));
    auto fail = [owner] {
        ShowMessage(owner, Tx(TextId::PrintFailed), MB_OK | MB_ICONEXCLAMATION, L"Velkaro");
        return PrintResult::Failed;
    };
    if (choice.failed) return fail();
    if (!choice.device) return PrintResult::Cancelled;
    PrintDevice& device = *choice.device;
    const PrintPlacement at = PlaceOnPage(device.Page(), shape);
    const std::vector<uint32_t> pixels = PixelsOf(picture);
    // A zero width means PlaceOnPage found no room on the page or got a page without a resolution.
    if (at.width <= 0 || pixels.empty()) return fail();
    // Short-circuiting keeps Draw and EndDocument from running after an earlier step failed.
    if (!device.StartDocument(L"Velkaro") || !device.Draw(at, shape.width, shape.height, pixels.data()) ||
        !device.EndDocument()) {
        device.Abort();
        return fail();
    }
    return PrintResult::Printed;
}

}  // namespace velkaro
