// The editor's canvas effects. The stretch re-paints the drawn image into a larger canvas
// through a work canvas; the lightening brush reads and writes single pixels of the
// canvas's retained image (at most 15 x 15 of them per call).
#include "image/mod_effect.h"

#include <cmath>
#include <exception>
#include <string>

#include "win/failure.h"
#include "win/units.h"

namespace velkaro {

namespace {

void Report(const EffectEditor& editor, const std::exception& e) {
    if (editor.ReportError) editor.ReportError(ExceptionText(e));
}

void Call(const std::function<void()>& f) {
    if (f) f();
}

// Twips times a single-precision factor, as the forms run-time computes a new size.
long ScaledPixels(long twips, float factor, bool horizontal) {
    const double scaled = std::nearbyint(static_cast<float>(twips) * factor);
    return horizontal ? win::TwipsToPixelsX(scaled) : win::TwipsToPixelsY(scaled);
}

}  // namespace

void PictureEffect(PictureEffectKind kind, win::Canvas& target, win::Canvas& work, const EffectEditor& editor) {
    if (kind != kEffectStretch) return;
    const bool autoSize = work.AutoSize();
    try {
        work.SetAutoSize(true);
        work.Resize(target.PixelWidth(), target.PixelHeight());
        work.SetPicture(target.GetImage());
        target.SetPicture(win::Picture());

        Call(editor.DrawSelectionRect);  // the frame is inverted: drawing it again removes it
        target.Hide();
        target.Resize(ScaledPixels(target.Width(), editor.ScaleX, true),
                      ScaledPixels(target.Height(), editor.ScaleY, false));
        target.PaintPicture(work.GetPicture(), 0, 0, target.ScaleWidth(), target.ScaleHeight());
        target.Show();
        Call(editor.DrawSelectionRect);
        Call(editor.AdjustPaintResizeBox);
    } catch (const std::exception& e) {
        Report(editor, e);
    }
    work.SetAutoSize(autoSize);
}

void AreaEffect(AreaEffectKind kind, win::Canvas& box, int x1, int y1, int x2, int y2, const EffectEditor& editor) {
    if (kind != kEffectLighten) return;
    const int drawMode = box.DrawMode();
    try {
        box.SetDrawMode(win::kDrawCopyPen);
        const HDC dc = box.hDC();
        for (int x = x1; x <= x2; ++x) {
            for (int y = y1; y <= y2; ++y) {
                if (x < 0 || y < 0 || x >= box.PixelWidth() || y >= box.PixelHeight()) continue;
                const COLORREF colour = ::GetPixel(dc, x, y);
                if (colour == CLR_INVALID) continue;
                ::SetPixelV(dc, x, y, LightenColour(colour));
            }
        }
    } catch (const std::exception& e) {
        Report(editor, e);
    }
    box.SetDrawMode(drawMode);
    box.Refresh();
}

}  // namespace velkaro
