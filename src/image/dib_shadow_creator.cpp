// The drop-shadow creator: property handling, preparation of the source and the steps of
// CreateShadow around the portable shadow pass. Results larger than any screen are fine:
// sizes are 32-bit, and only memory limits the result.
#include "image/dib_shadow_creator.h"

#include <limits>
#include <stdexcept>
#include <string>

#include "base/messages.h"
#include "text/text.h"

namespace velkaro {

int32_t cDibShadowCreator::TransparentColor() const {
    if (transparentColor_ != -1) return transparentColor_;
    if (!source_ || !source_->DIBSectionBitsPtr()) return 0xFFFFFF;
    const uint8_t* p = source_->Pixels().At(0, 0);
    return static_cast<int32_t>(FromRgb({p[2], p[1], p[0]}));
}

void cDibShadowCreator::SetTransparentColor(int32_t value) {
    transparentColor_ = value;
    PrepareSource();
}

void cDibShadowCreator::SetSourceScale(int32_t value) {
    if (value <= 0) throw std::invalid_argument("Scale must be greater than 0");
    sourceScale_ = value;
    PrepareSource();
}

void cDibShadowCreator::SetDibSource(std::shared_ptr<cAlphaDibSection> source) {
    source_ = std::move(source);
    PrepareSource();
}

void cDibShadowCreator::PrepareSource() {
    if (!source_ || !source_->DIBSectionBitsPtr()) {
        scaled_.reset();
        return;
    }
    cAlphaDibSection keyed = source_->Clone();
    keyed.SetColourTransparent(TransparentColor(), 255, true);
    auto scaled = std::make_shared<cAlphaDibSection>(keyed.AlphaResample(source_->Width() / sourceScale_));
    scaled->PreMultiplyAlpha();
    scaled_ = std::move(scaled);
}

void cDibShadowCreator::CreateShadow() {
    int step = 1;
    result_.reset();
    try {
        // 1: the result's size.
        if (!scaled_ || !scaled_->DIBSectionBitsPtr()) throw std::runtime_error("no source");
        ShadowParams p;
        p.offsetX = offsetX_;
        p.offsetY = offsetY_;
        p.matrixSize = matrixSize_;
        p.opacity = opacity_;
        p.resizeToHoldShadow = resizeToHoldShadow_;
        const ShadowLayout layout = LayoutShadow(scaled_->Width(), scaled_->Height(), p);
        if (layout.width <= 0 || layout.height <= 0 || layout.width > std::numeric_limits<int32_t>::max() / 4 ||
            layout.height > std::numeric_limits<int32_t>::max())
            throw std::runtime_error("size");

        // 2: where the image goes (part of the layout), 3: the empty result.
        step = 3;
        auto result = std::make_shared<cAlphaDibSection>();
        if (!result->Create(static_cast<int32_t>(layout.width), static_cast<int32_t>(layout.height)))
            throw std::runtime_error("create");
        result_ = result;

        // 4: the shadow colour.
        step = 4;
        p.colour = ToRgb(TranslateColour(shadowColor_));

        // 5: the blurred, tinted, premultiplied shadow.
        step = 5;
        if (!ShadowPass(scaled_->Pixels(), result->Pixels(), p)) throw std::runtime_error("opacity");

        // 6: the keyed picture on top.
        step = 6;
        scaled_->AlphaPaintPicture(result->hDC(), static_cast<int32_t>(layout.left), static_cast<int32_t>(layout.top),
                                   static_cast<int32_t>(layout.imageWidth), static_cast<int32_t>(layout.imageHeight),
                                   0, 0, 255);
        ::GdiFlush();
    } catch (const std::exception&) {
        ShowMessage(TxFill(TextId::ShadowError, {std::to_wstring(step)}), MB_OK);
    }
}

void DrawWithShadow(win::Canvas& canvas, const win::Picture& picture, const ShadowLook& look) {
    auto source = std::make_shared<cAlphaDibSection>();
    source->CreateFromPicture(picture);
    canvas.SetPicture({});

    cDibShadowCreator shadow;
    shadow.SetDibSource(source);
    shadow.SetTransparentColor(look.keyColour);
    shadow.SetOffsetX(look.offsetX);
    shadow.SetOffsetY(look.offsetY);
    shadow.SetMatrixSize(look.matrixSize);
    shadow.SetOpacity(look.opacity);
    shadow.SetShadowColor(0);
    shadow.CreateShadow();

    const auto result = shadow.DibResult();
    if (result) result->AlphaPaintPicture(canvas.hDC(), 0, 0, -1, -1, 0, 0, 255);
    win::Picture blended = canvas.GetImage();
    // The canvas shows the blend from its top-left corner; where the blend does not reach, the
    // background shows, and nothing is kept.
    const int width = canvas.PixelWidth(), height = canvas.PixelHeight();
    if (look.keepTransparency && result && result->Width() >= width && result->Height() >= height) {
        auto kept = std::make_shared<win::TransparentPixels>();
        kept->width = width;
        kept->height = height;
        kept->argb = StraightPixels(result->Pixels(), width, height);
        if (HasTransparency(kept->argb.data(), kept->argb.size())) blended = blended.WithTransparency(std::move(kept));
    }
    canvas.SetPicture(std::move(blended));
}

}  // namespace velkaro
