// The size a picture file declares in its header, read before the picture is decoded: a file
// of a few bytes may declare a picture of billions of pixels, and a decoder asked to open it
// takes gigabytes and many seconds before it gives up. Reading the header costs a few reads.
//
// Portable: the bytes come through a function of the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace velkaro {

enum class PictureFormat { Bmp, Gif, Jpeg, Png };

struct PictureHeader {
    PictureFormat format = PictureFormat::Bmp;
    uint32_t width = 0, height = 0;
    bool operator==(const PictureHeader&) const = default;
};

// Reads `size` bytes at `offset` into `out`; false when the file has fewer bytes there.
using ReadBytesAt = std::function<bool(uint64_t offset, void* out, size_t size)>;

// The format and size declared by a BMP, GIF, JPEG or PNG file; nothing when the bytes are none
// of these, are cut off before the size, or declare a width or height of 0.
std::optional<PictureHeader> ReadPictureHeader(const ReadBytesAt& read);

// The largest picture the editor's canvas holds. A side is at most 32767 pixels (the range of
// the system's window and drawing coordinates). The pixels are bounded by what the editor keeps
// of a picture at once, each a 32-bit image of the picture's size: the picture as opened or
// captured, the canvas's image drawn from it, the undo ring's image of the step shown, and the
// image of a new step while it is compared with that one. All of them together stay within
// 512 MiB, which the editor fills and empties again within a blink; a capture of three 4K
// monitors side by side (11520 x 2160) is well inside.
inline constexpr uint32_t kMaxCanvasSide = 32767;
inline constexpr uint64_t kEditorPictureCopies = 4;
inline constexpr uint64_t kEditorPictureBytes = uint64_t{512} << 20;
inline constexpr uint64_t kMaxCanvasPixels = kEditorPictureBytes / (kEditorPictureCopies * 4);
bool FitsCanvas(uint64_t width, uint64_t height);

}  // namespace velkaro
