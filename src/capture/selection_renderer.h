// SelectionRenderer: how a frame of the selection overlay is drawn, into a memory surface, inside
// the areas the overlay says changed: the dimmed frozen screen, the crosshair, the magnifier with
// its frame and texts, the dragged selection with its dashed outline, the help box and the
// circle round the pointer. The overlay's window (frm_selection.h) holds the state and decides
// what changed.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "capture/overlay_geometry.h"
#include "capture/overlay_pixels.h"
#include "win/handles.h"

namespace velkaro {

// A memory drawing surface: a 32-bit top-down DIB section selected into its own DC.
class OffscreenBuffer {
public:
    OffscreenBuffer() = default;
    ~OffscreenBuffer() { Free(); }
    OffscreenBuffer(const OffscreenBuffer&) = delete;
    OffscreenBuffer& operator=(const OffscreenBuffer&) = delete;

    bool Create(int width, int height);
    // Puts the surface's first bitmap back, deletes bitmap and surface; the size becomes 0 x 0.
    void Free();
    HDC dc() const { return dc_.get(); }
    uint32_t* bits() const { return bits_; }  // 0x00RRGGBB, rows top-down
    int width() const { return width_; }
    int height() const { return height_; }
    explicit operator bool() const { return bits_ != nullptr; }
    Surface surface() const { return {bits_, width_, height_}; }

private:
    win::MemoryDC dc_;
    win::Bitmap bitmap_;
    HGDIOBJ original_ = nullptr;
    uint32_t* bits_ = nullptr;
    int width_ = 0, height_ = 0;
};

class SelectionRenderer {
public:
    // Ready for frames at `dpi`: the texts' font, the magnifier's lens and, with GDI+, the
    // pictures every frame shows alike. `framePath` names a picture file in place of the
    // program's own magnifier frame (a resource), or is empty.
    void Prepare(int dpi, bool gdiplus, const std::wstring& framePath);
    // The texts at another DPI.
    void SetDpi(int dpi);
    void Free();

    // The state `f` drawn into `target` inside `changed` only, from the clean buffer (the dimmed
    // frozen screen) and `frozen`, the frozen screen at full device resolution (null: none).
    void Draw(const OffscreenBuffer& target, const std::vector<ScreenRect>& changed, const SelectionFrame& f,
              const OffscreenBuffer& clean, HDC frozen) const;

    HFONT LabelFontHandle() const { return labelFont_.get(); }

    // Draws the pictures every overlay shows alike (magnifier frame, circle, help box) ahead of
    // the first overlay, so that it opens as quickly as every later one.
    static void PrepareFixedPictures();

private:
    // The magnifier's frame picture at its panel size, the circle round the pointer and the
    // help box without its texts; empty where they cannot be drawn.
    Layer frameLayer_, circleLayer_, helpLayer_;
    win::Font labelFont_;
    mutable OffscreenBuffer lens_;  // the enlarged pixels, stretched here first
};

}  // namespace velkaro
