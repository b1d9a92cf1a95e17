// The arithmetic of the editor's selection, insert and text tools that needs no window: where a
// dragged selection puts its floating piece, where the eight handles of an inserted picture sit
// and how dragging one of them resizes it, and how the text box's lines are laid out.
//
// All coordinates are canvas pixels.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "editor/tool_geometry.h"

namespace velkaro::editor {

// A rectangle by its top-left corner and size.
struct PieceRect {
    long left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PieceRect&) const = default;
};

// --- selection ----------------------------------------------------------------------------
// The floating piece of a selection dragged from `start` to `end` (the frame's corners): the
// pixels strictly inside the frame. Nothing when the drag is under 2 pixels along either axis.
std::optional<PieceRect> SelectionPiece(Pt start, Pt end);
// The dotted frame around a piece: one pixel outside it on every side (both corners drawn).
PixelBox SelectionFrame(const PieceRect& piece);
// The piece's place after a drag step inside it from `grab` to `pointer` (piece pixels): the
// grabbed point stays under the pointer.
PieceRect DragPiece(const PieceRect& piece, Pt grab, Pt pointer);

// --- inserted picture ---------------------------------------------------------------------
// The handles around an inserted picture: 0 top-left, 1 top, 2 top-right, 3 right,
// 4 bottom-right, 5 bottom, 6 bottom-left, 7 left.
inline constexpr int kInsertHandleCount = 8;
inline constexpr int kInsertHandleWidth = 11;   // 165 twips
inline constexpr int kInsertHandleHeight = 12;  // 180 twips
// Top-left corners of the handles; they sit just outside the picture.
std::array<Pt, kInsertHandleCount> InsertHandleCorners(const PieceRect& picture, int handleWidth = kInsertHandleWidth,
                                                       int handleHeight = kInsertHandleHeight);
// The handle under (x, y), or nothing.
std::optional<int> InsertHandleAt(const PieceRect& picture, long x, long y, int handleWidth = kInsertHandleWidth,
                                  int handleHeight = kInsertHandleHeight);
// The picture's rectangle after dragging `handle` by (dx, dy). A step that would leave the
// width or the height below one pixel is not applied at all.
PieceRect ResizeInsert(const PieceRect& picture, int handle, long dx, long dy);
// The place of a picture dragged by the point `grab` inside it and dropped at (x, y).
PieceRect DropInsert(const PieceRect& picture, Pt grab, long x, long y);

// --- text box -----------------------------------------------------------------------------
// The printed lines of a text box: split at line feeds, a carriage return ending a line dropped.
std::vector<std::wstring> TextLines(const std::wstring& text);
// Where each of `count` lines starts: at the box's left, each rnd(previous + line height) below.
std::vector<Pt> TextLineOrigins(double left, double top, double lineHeight, size_t count);

// The box's text and caret after a key went down in it. Up arrow appends a line break and puts
// the caret on the new last line; no other key changes anything here.
struct TextEdit {
    std::wstring text;
    size_t caret = 0;
    bool operator==(const TextEdit&) const = default;
};
inline constexpr int kKeyEscape = 27, kKeyUp = 38, kModifierShift = 1;
TextEdit TextAfterKeyDown(const TextEdit& edit, int keyCode);
// What a key release does to the box: Shift alone is ignored, Escape discards, anything else
// sizes the box to its text.
enum class TextKeyUp { Ignore, Discard, Resize };
TextKeyUp TextKeyUpAction(int keyCode, int shift);
// The text the box is measured with: its own plus one letter, "M" while a key is down and "O"
// after it went up (so the box always has room for the next letter).
std::wstring MeasuredText(const std::wstring& text, bool keyDown);

}  // namespace velkaro::editor
