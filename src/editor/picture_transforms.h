// The editor's transforms of a whole picture: a quarter turn either way, a mirror image either
// way, and a new size. Portable, on the pixels the undo ring keeps, so each is tested pixel for
// pixel without a window.
#pragma once

#include <optional>
#include <string>

#include "editor/undo_ring.h"

namespace velkaro::editor {

enum class PictureTurn { Left, Right, MirrorHorizontal, MirrorVertical };

// `image` turned by 90° counter-clockwise (Left) or clockwise (Right), or mirrored left to
// right (MirrorHorizontal) or top to bottom (MirrorVertical).
UndoImage Turned(const UndoImage& image, PictureTurn turn);

// `image` at width x height (both at least 1). Each direction that shrinks averages the source
// pixels over the area each new pixel covers, so thin lines and text turn grey rather than
// breaking up; each direction that grows interpolates linearly between the nearest pixels.
// Every byte of a pixel (blue, green, red and the unused fourth) is treated alike.
UndoImage Resized(const UndoImage& image, int width, int height);

}  // namespace velkaro::editor
