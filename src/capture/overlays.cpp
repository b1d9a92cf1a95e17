// The overlays of the modes "Objekt" and "Auswahl", created for one capture and released after
// it. Each closes its own window when the user is done and gives the run its answer; the
// controller then releases the object.
#include "capture/overlays.h"

#include <memory>

#include "capture/frm_cbm.h"
#include "capture/frm_selection.h"

namespace velkaro {

namespace {
std::unique_ptr<FrmCBM>& ObjectOverlay() {
    static std::unique_ptr<FrmCBM> overlay;
    return overlay;
}
std::unique_ptr<FrmSelection>& SelectionOverlay() {
    static std::unique_ptr<FrmSelection> overlay;
    return overlay;
}
}  // namespace

CaptureWindows OverlayWindows(std::function<HWND()> owner) {
    return {
        .showObjectOverlay =
            [](ObjectPicked answer) {
                auto& overlay = ObjectOverlay();
                overlay = std::make_unique<FrmCBM>(std::move(answer));
                if (overlay->Form_Load()) overlay->ShowTopmost();
            },
        .closeObjectOverlay = [] { ObjectOverlay().reset(); },
        .showSelectionOverlay =
            [owner = std::move(owner)](win::Picture screen, SelectionMade answer) {
                auto& overlay = SelectionOverlay();
                overlay = std::make_unique<FrmSelection>(std::move(answer));
                overlay->Form_Load(owner ? owner() : nullptr, std::move(screen));
            },
        .releaseSelectionOverlay = [] { SelectionOverlay().reset(); },
    };
}

}  // namespace velkaro
