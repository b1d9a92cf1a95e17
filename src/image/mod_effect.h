// Pixel effects of the preview editor on its canvas: the stretch used by the zoom and the
// lightening brush of the tool "Spezialfüllung/Verwischen".
#pragma once

#include <functional>
#include <string>

#include "image/alpha_pixels.h"
#include "win/canvas.h"

namespace velkaro {

// Each function below does one effect, chosen by its own number (2 for both, as the callers'
// effect tables number them); the two kinds are separate types so that neither number reaches
// the other function.
enum PictureEffectKind : int { kEffectStretch = 2 };
enum AreaEffectKind : int { kEffectLighten = 2 };

// What the effects need of the editor: its two zoom factors (horizontal and vertical, both
// set to the zoom before a stretch), its selection frame and size handles, and its error
// report. Empty callbacks are skipped.
struct EffectEditor {
    float ScaleX = 1.0f;
    float ScaleY = 1.0f;
    std::function<void()> DrawSelectionRect;
    std::function<void()> AdjustPaintResizeBox;
    std::function<void(const std::wstring& description)> ReportError;
};

// kEffectStretch: stretches the target's drawn image by the zoom factors, using `work` as the
// scratch surface. Other kinds change nothing.
void PictureEffect(PictureEffectKind kind, win::Canvas& target, win::Canvas& work, const EffectEditor& editor);

// kEffectLighten: adds 2 to red, green and blue (at most 255) of every pixel from (x1, y1) to
// (x2, y2), both corners included, in pixels of the canvas. Points off the canvas are skipped.
// Other kinds change nothing.
void AreaEffect(AreaEffectKind kind, win::Canvas& box, int x1, int y1, int x2, int y2, const EffectEditor& editor);

}  // namespace velkaro
