// The arithmetic of the dialog "Größe ändern": what the user typed read as a new picture size,
// in pixels or in percent of the picture, checked against what the canvas holds, and the other
// side that keeps the aspect ratio. Portable, so every input is tested without a window.
#pragma once

#include <optional>
#include <string>

namespace velkaro::editor {

enum class SizeUnit { Pixels, Percent };


struct NewSize {
    int width = 0, height = 0;
    bool operator==(const NewSize&) const = default;
};

struct ResizeCheck {
    std::optional<NewSize> size;  // nothing when the input is refused
    const wchar_t* message = L"";  // why it is refused
};

// `width` and `height` as typed (whole numbers, blanks around them allowed), in `unit`, for a
// picture of oldWidth x oldHeight pixels. Percent is of the picture's size, rounded to whole
// pixels.
ResizeCheck CheckNewSize(const std::wstring& width, const std::wstring& height, SizeUnit unit, int oldWidth,
                         int oldHeight);

// The side that keeps the aspect ratio when the other became `changed`: in pixels
// changed * other / changedOld rounded, at least 1; in percent the same percentage. Nothing
// when `changed` is no whole number of at least 1.
std::optional<long> KeptSide(const std::wstring& changed, SizeUnit unit, int changedOld, int otherOld);

}  // namespace velkaro::editor
