// Printing a picture: the system's print dialog (PrintDlgEx) with the orientation that suits
// the picture preset, then one page with the picture centred inside the margins
// (print_layout.h). A cancelled dialog changes nothing; a failure is told in German and leaves
// the picture as it is.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "output/print_layout.h"
#include "win/picture.h"

namespace velkaro {

// The printer the user chose, as printing uses it: the system's printer or a test's recorder.
class PrintDevice {
public:
    virtual ~PrintDevice() = default;
    virtual PrintPage Page() = 0;
    virtual bool StartDocument(const std::wstring& name) = 0;  // the document and its page
    // `pixels`: width x height, rows top-down, 0x00RRGGBB, stretched into `at`.
    virtual bool Draw(const PrintPlacement& at, int width, int height, const uint32_t* pixels) = 0;
    virtual bool EndDocument() = 0;  // the page and the document
    virtual void Abort() = 0;
};

// The print dialog's answer: a device, or nothing when cancelled (`failed` when the dialog
// itself failed, e.g. without any printer).
struct PrintChoice {
    std::unique_ptr<PrintDevice> device;
    bool failed = false;
};
using PrintDialogFunction = std::function<PrintChoice(HWND owner, bool landscape)>;
void SetPrintDialogForTesting(PrintDialogFunction dialog);  // null: the system's dialog

enum class PrintResult { Printed, Cancelled, Failed };
// Asks for the printer and prints `picture`, as large as fits up to its size at dpiX x dpiY.
PrintResult PrintPictureOnPage(HWND owner, const win::Picture& picture, double dpiX = 96, double dpiY = 96);

}  // namespace velkaro
