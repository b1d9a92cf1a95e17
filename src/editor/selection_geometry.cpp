// Geometry of the selection's floating piece, the inserted picture's handles and the text box's
// lines. Pure: the tools on the canvas draw and place what these say.
#include "editor/selection_geometry.h"

#include <algorithm>
#include <cstdlib>

namespace velkaro::editor {

// --- selection ----------------------------------------------------------------------------
std::optional<PieceRect> SelectionPiece(Pt start, Pt end) {
    // The frame's corners are the drag's end points, so the piece is what lies strictly between
    // them. For example, a drag from (10,10) to (14,13) gives w=4 and h=3, and the piece is
    // {11,11,3,2}.
    const long w = std::labs(end.x - start.x), h = std::labs(end.y - start.y);
    if (w < 2 || h < 2) return std::nullopt;
    return PieceRect{std::min(start.x, end.x) + 1, std::min(start.y, end.y) + 1, w - 1, h - 1};
}

// This undoes SelectionPiece: the piece {11,11,3,2} gives the box {10,10,14,13}, which is the
// drag's corners again.
PixelBox SelectionFrame(const PieceRect& p) {
    return {p.left - 1, p.top - 1, p.left + p.width, p.top + p.height};
}

// grab and pointer are in the piece's own coordinates, so their difference is how far to shift the
// piece; width and height stay the same.
PieceRect DragPiece(const PieceRect& p, Pt grab, Pt pointer) {
    return {p.left + pointer.x - grab.x, p.top + pointer.y - grab.y, p.width, p.height};
}

// --- inserted picture ---------------------------------------------------------------------
std::array<Pt, kInsertHandleCount> InsertHandleCorners(const PieceRect& r, int w, int h) {
    const long l = r.left, t = r.top, right = r.left + r.width, bottom = r.top + r.height;
    // Edge handles are centred on the side. For r={0,0,100,50} with an 11x12 handle, midX=45 and
    // midY=19, and the corner handles start at -11 and -12.
    const long midX = l + r.width / 2 - w / 2, midY = t + r.height / 2 - h / 2;
    return {{{l - w, t - h}, {midX, t - h}, {right, t - h}, {right, midY},
             {right, bottom}, {midX, bottom}, {l - w, bottom}, {l - w, midY}}};
}

std::optional<int> InsertHandleAt(const PieceRect& r, long x, long y, int w, int h) {
    const auto corners = InsertHandleCorners(r, w, h);
    // The tests use half-open ranges and run in index order, so where handles overlap on a small
    // picture the lower index wins.
    for (int i = 0; i < kInsertHandleCount; ++i)
        if (x >= corners[i].x && x < corners[i].x + w && y >= corners[i].y && y < corners[i].y + h) return i;
    return std::nullopt;
}

PieceRect ResizeInsert(const PieceRect& r, int handle, long dx, long dy) {
    PieceRect n = r;
    // Side handles 1 and 5 ignore dx, and 3 and 7 ignore dy. Moving a left or top edge changes
    // both position and size, so the opposite edge stays put.
    const bool leftEdge = handle == 0 || handle == 6 || handle == 7;
    const bool rightEdge = handle == 2 || handle == 3 || handle == 4;
    const bool topEdge = handle == 0 || handle == 1 || handle == 2;
    const bool bottomEdge = handle == 4 || handle == 5 || handle == 6;
    if (leftEdge) n.left += dx, n.width -= dx;
    if (rightEdge) n.width += dx;
    if (topEdge) n.top += dy, n.height -= dy;
    if (bottomEdge) n.height += dy;
    // The whole step is refused even if only one side collapses.
    if (n.width < 1 || n.height < 1) return r;
    return n;
}

PieceRect DropInsert(const PieceRect& r, Pt grab, long x, long y) {
    return {x - grab.x, y - grab.y, r.width, r.height};
}

// --- text box -----------------------------------------------------------------------------
std::vector<std::wstring> TextLines(const std::wstring& text) {
    // A trailing line feed yields an empty last line, and empty text yields one empty line.
    std::vector<std::wstring> lines;
    size_t start = 0;
    for (;;) {
        const size_t lf = text.find(L'\n', start);
        std::wstring line = text.substr(start, lf == std::wstring::npos ? std::wstring::npos : lf - start);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        lines.push_back(std::move(line));
        if (lf == std::wstring::npos) break;
        start = lf + 1;
    }
    return lines;
}

std::vector<Pt> TextLineOrigins(double left, double top, double lineHeight, size_t count) {
    std::vector<Pt> origins;
    const long x = Rnd(left);
    long y = Rnd(top);
    for (size_t i = 0; i < count; ++i) {
        origins.push_back({x, y});
        // Each step is added to the already rounded y, so a fractional line height is rounded once
        // per line.
        y = Rnd(y + lineHeight);
    }
    return origins;
}

TextEdit TextAfterKeyDown(const TextEdit& edit, int keyCode) {
    if (keyCode != kKeyUp) return edit;
    // The caret it is given is ignored; after the appended CR LF it goes to the very end, so "ab"
    // gives caret 4.
    TextEdit grown{edit.text + L"\r\n", 0};
    grown.caret = grown.text.size();
    return grown;
}

TextKeyUp TextKeyUpAction(int keyCode, int shift) {
    // This runs before the Escape check, so releasing Escape while Shift alone is held is also
    // ignored.
    if (shift == kModifierShift) return TextKeyUp::Ignore;
    if (keyCode == kKeyEscape) return TextKeyUp::Discard;
    return TextKeyUp::Resize;
}

std::wstring MeasuredText(const std::wstring& text, bool keyDown) { return text + (keyDown ? L"M" : L"O"); }

}  // namespace velkaro::editor
