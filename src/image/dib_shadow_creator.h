// The drop-shadow creator: keys a picture's background colour out, blurs the alpha mask of
// the rest with a square box filter, shifts and tints it, and blends the keyed picture on top.
// The result is a premultiplied alpha buffer for the caller to blend onto its own picture.
//
// With no blur, no offset and opacity 0 it simply turns the key colour transparent, which is
// how captures of shaped windows lose their magenta background.
#pragma once

#include <cstdint>
#include <memory>

#include "image/alpha_dib_section.h"
#include "win/canvas.h"
#include "win/picture.h"

namespace velkaro {

class cDibShadowCreator {
public:
    int32_t ShadowColor() const { return shadowColor_; }
    void SetShadowColor(int32_t value) { shadowColor_ = value; }
    // -1: the colour of the source's top-left pixel (white without a source).
    int32_t TransparentColor() const;
    void SetTransparentColor(int32_t value);
    int32_t SourceScale() const { return sourceScale_; }
    // Throws std::invalid_argument ("Scale must be greater than 0") for 0 or less; the
    // value stays as it was.
    void SetSourceScale(int32_t value);
    int32_t OffsetX() const { return offsetX_; }
    void SetOffsetX(int32_t value) { offsetX_ = value; }
    int32_t OffsetY() const { return offsetY_; }
    void SetOffsetY(int32_t value) { offsetY_ = value; }
    int32_t MatrixSize() const { return matrixSize_; }
    void SetMatrixSize(int32_t value) { matrixSize_ = value; }
    int32_t Opacity() const { return opacity_; }
    void SetOpacity(int32_t value) { opacity_ = value; }
    bool ResizeToHoldShadow() const { return resizeToHoldShadow_; }
    void SetResizeToHoldShadow(bool value) { resizeToHoldShadow_ = value; }

    // The source is shared, not copied.
    void SetDibSource(std::shared_ptr<cAlphaDibSection> source);
    // The source keyed, scaled and premultiplied.
    std::shared_ptr<cAlphaDibSection> ScaledSourceDib() const { return scaled_; }
    std::shared_ptr<cAlphaDibSection> DibResult() const { return result_; }

    // A new DibResult from the prepared source. A failure shows "Fehler!" with the number of
    // the failing step; DibResult then holds what was done up to there.
    void CreateShadow();

private:
    void PrepareSource();

    int32_t shadowColor_ = 0x808080;  // RGB(128, 128, 128)
    int32_t transparentColor_ = -1;
    int32_t sourceScale_ = 1;
    int32_t offsetX_ = 4;
    int32_t offsetY_ = -4;
    int32_t matrixSize_ = 3;
    int32_t opacity_ = 128;
    bool resizeToHoldShadow_ = true;
    std::shared_ptr<cAlphaDibSection> source_, scaled_, result_;
};

// A black shadow as the program draws it on a canvas: the key colour keyed out, the shadow
// shifted by the offset and blurred over `matrixSize` pixels.
struct ShadowLook {
    int32_t keyColour;
    int32_t offsetX = 0;
    int32_t offsetY = 0;
    int32_t matrixSize = 0;
    int32_t opacity = 128;
    // The canvas's new picture also carries the blend as it was before it met the background,
    // when some of it is transparent (win::Picture::Transparency).
    bool keepTransparency = false;
};

// Replaces the canvas's picture by `picture` with its shadow, blended onto the canvas's
// background, and keeps the blend as the canvas's picture. The canvas keeps its size.
// `picture` may be the canvas's own picture: it is read before the canvas lets go of it.
void DrawWithShadow(win::Canvas& canvas, const win::Picture& picture, const ShadowLook& look);

}  // namespace velkaro
