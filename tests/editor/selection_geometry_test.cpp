// Selection pieces, the inserted picture's handles and their resize rule, and the text box's
// line layout and keys.
#include <gtest/gtest.h>

#include "editor/selection_geometry.h"

namespace velkaro::editor {
namespace {

TEST(SelectionGeometry, PieceLiesInsideTheDraggedFrame) {
    struct Case {
        const char* name;
        Pt start, end;
        std::optional<PieceRect> want;
    } cases[] = {
        {"the usual drag", {10, 10}, {50, 40}, PieceRect{11, 11, 39, 29}},
        {"dragged up and left", {50, 40}, {10, 10}, PieceRect{11, 11, 39, 29}},
        {"dragged down and left", {50, 10}, {10, 40}, PieceRect{11, 11, 39, 29}},
        {"1 pixel across", {10, 10}, {11, 40}, std::nullopt},
        {"1 pixel down", {10, 10}, {50, 11}, std::nullopt},
        {"a click", {10, 10}, {10, 10}, std::nullopt},
        {"1 pixel back up", {10, 40}, {50, 39}, std::nullopt},
        {"2 pixels: a 1 x 1 piece", {10, 10}, {12, 12}, PieceRect{11, 11, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto piece = SelectionPiece(c.start, c.end);
        EXPECT_EQ(piece, c.want);
        if (piece) {
            // The frame of the piece is the frame the rubber band drew.
            const PixelBox frame = SelectionFrame(*piece);
            EXPECT_EQ(frame, (PixelBox{std::min(c.start.x, c.end.x), std::min(c.start.y, c.end.y),
                                       std::max(c.start.x, c.end.x), std::max(c.start.y, c.end.y)}));
        }
    }
}

TEST(SelectionGeometry, DraggedPieceKeepsTheGrabbedPointUnderThePointer) {
    const PieceRect piece{11, 11, 39, 29};
    EXPECT_EQ(DragPiece(piece, {5, 5}, {25, 15}), (PieceRect{31, 21, 39, 29}));
    EXPECT_EQ(DragPiece(piece, {5, 5}, {-15, 0}), (PieceRect{-9, 6, 39, 29}));
    EXPECT_EQ(DragPiece(piece, {5, 5}, {5, 5}), piece);
}

TEST(InsertHandles, SitJustOutsideThePicture) {
    const PieceRect pic{106, 191, 194, 141};
    const auto c = InsertHandleCorners(pic, 11, 12);
    const Pt want[] = {{95, 179}, {198, 179}, {300, 179}, {300, 255}, {300, 332}, {198, 332}, {95, 332}, {95, 255}};
    for (int i = 0; i < kInsertHandleCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c[i], want[i]);
        // Every handle is found at its own corner and its far corner, and nowhere touches the picture.
        EXPECT_EQ(InsertHandleAt(pic, c[i].x, c[i].y, 11, 12), i);
        EXPECT_EQ(InsertHandleAt(pic, c[i].x + 10, c[i].y + 11, 11, 12), i);
        const bool overlapsX = c[i].x + 11 > pic.left && c[i].x < pic.left + pic.width;
        const bool overlapsY = c[i].y + 12 > pic.top && c[i].y < pic.top + pic.height;
        EXPECT_FALSE(overlapsX && overlapsY);
    }
    EXPECT_EQ(InsertHandleAt(pic, 150, 250, 11, 12), std::nullopt);  // inside the picture
    EXPECT_EQ(InsertHandleAt(pic, 94, 179, 11, 12), std::nullopt);   // just left of handle 0
}

TEST(InsertHandles, ResizeByHandleWithAOnePixelMinimum) {
    const PieceRect r{100, 100, 50, 40};
    struct Case {
        int handle;
        long dx, dy;
        PieceRect want;
    } cases[] = {
        {0, 10, 5, {110, 105, 40, 35}},  {1, 10, 5, {100, 105, 50, 35}}, {2, 10, 5, {100, 105, 60, 35}},
        {3, 10, 5, {100, 100, 60, 40}},  {4, 10, 5, {100, 100, 60, 45}}, {5, 10, 5, {100, 100, 50, 45}},
        {6, 10, 5, {110, 100, 40, 45}},  {7, 10, 5, {110, 100, 40, 40}},
        // Growing past the opposite edge is refused as a whole step; down to one pixel is fine.
        {0, 49, 39, {149, 139, 1, 1}},   {0, 50, 0, r},  {0, 0, 40, r},   {7, 60, 0, r},
        {3, -49, 0, {100, 100, 1, 40}},  {3, -50, 0, r}, {5, 0, -40, r},  {4, -50, 10, r},
        {2, -49, 39, {100, 139, 1, 1}},  {6, 10, -40, r},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "handle " << c.handle << " by " << c.dx << "," << c.dy);
        EXPECT_EQ(ResizeInsert(r, c.handle, c.dx, c.dy), c.want);
    }
    EXPECT_EQ(DropInsert(r, {7, 9}, 20, 30), (PieceRect{13, 21, 50, 40}));
}

TEST(TextLayout, LinesOneLineHeightApartFromTheBoxCorner) {
    struct Case {
        const char* name;
        std::wstring text;
        std::vector<std::wstring> lines;
    } cases[] = {
        {"three lines typed with Enter", L"eins\r\nzwei\r\ndrei", {L"eins", L"zwei", L"drei"}},
        {"up arrow in one line: an empty line follows", L"Hallo\r\n", {L"Hallo", L""}},
        {"empty box", L"", {L""}},
        {"bare line feeds", L"a\nb", {L"a", L"b"}},
        {"a carriage return inside a line stays", L"a\rb", {L"a\rb"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextLines(c.text), c.lines);
    }
    // Fractional box corner and line height round at every step, halves to even.
    EXPECT_EQ(TextLineOrigins(20.5, 30.5, 18.5, 3), (std::vector<Pt>{{20, 30}, {20, 48}, {20, 66}}));
    EXPECT_EQ(TextLineOrigins(7, 9, 16, 3), (std::vector<Pt>{{7, 9}, {7, 25}, {7, 41}}));
    EXPECT_TRUE(TextLineOrigins(7, 9, 16, 0).empty());
}

TEST(TextLayout, KeysOfTheBox) {
    // Up arrow adds a line and puts the caret at its start; other keys leave text and caret.
    EXPECT_EQ(TextAfterKeyDown({L"ab", 1}, kKeyUp), (TextEdit{L"ab\r\n", 4}));
    EXPECT_EQ(TextAfterKeyDown({L"", 0}, kKeyUp), (TextEdit{L"\r\n", 2}));
    EXPECT_EQ(TextAfterKeyDown({L"ab", 1}, 40), (TextEdit{L"ab", 1}));
    EXPECT_EQ(TextAfterKeyDown({L"ab", 1}, 13), (TextEdit{L"ab", 1}));

    EXPECT_EQ(TextKeyUpAction(kKeyEscape, 0), TextKeyUp::Discard);
    EXPECT_EQ(TextKeyUpAction(kKeyEscape, 1), TextKeyUp::Ignore);  // Shift alone always wins
    EXPECT_EQ(TextKeyUpAction('A', 1), TextKeyUp::Ignore);
    EXPECT_EQ(TextKeyUpAction('A', 3), TextKeyUp::Resize);
    EXPECT_EQ(TextKeyUpAction(13, 0), TextKeyUp::Resize);

    EXPECT_EQ(MeasuredText(L"ab", true), L"abM");
    EXPECT_EQ(MeasuredText(L"ab", false), L"abO");
}

}  // namespace
}  // namespace velkaro::editor
