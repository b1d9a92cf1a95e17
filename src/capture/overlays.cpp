// The overlays of the modes "Objekt" and "Auswahl", created for one capture and released after
// it. Each closes its own window when the user is done and reports through the handshake flags;
// the controller then releases the object.
#include "capture/overlays.h"

#include <memory>

#include "app/frm_velkaro.h"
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

CaptureWindows OverlayWindows() {
    return {
        .showObjectOverlay =
            [] {
                auto& overlay = ObjectOverlay();
                overlay = std::make_unique<FrmCBM>();
                if (overlay->Form_Load()) overlay->ShowTopmost();
            },
        .closeObjectOverlay = [] { ObjectOverlay().reset(); },
        .showSelectionOverlay =
            [](win::Picture screen) {
                auto& overlay = SelectionOverlay();
                overlay = std::make_unique<FrmSelection>();
                const FrmVelkaro* main = MainForm();
                overlay->Form_Load(main ? main->hwnd() : nullptr, std::move(screen));
            },
        .releaseSelectionOverlay = [] { SelectionOverlay().reset(); },
    };
}

}  // namespace velkaro
