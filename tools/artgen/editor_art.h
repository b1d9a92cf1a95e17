// The preview editor's pictures: one for each button of the tool bar, under the tool's identity,
// and the buttons of the delivery column, designed on the same 24 x 24 grid as the main
// window's buttons and drawn at their size.
#include "../../res/editor_art_ids.h"

namespace {

// Returns a point test for an elliptical band: a point counts when it lies inside the ellipse with
// radii rx, ry but outside the one with radii rx - t, ry - t. For example, with ToolEllipse's
// values (12, 12, 9.5, 7, 2), the point (21, 12) gives a = 9/9.5, which is inside, and c = 9/7.5 =
// 1.2, which is outside the inner ellipse, so it is painted.
auto EllipseRing(double cx, double cy, double rx, double ry, double t) {
    return [=](double x, double y) {
        const double a = (x - cx) / rx, b = (y - cy) / ry, c = (x - cx) / (rx - t), d = (y - cy) / (ry - t);
        return a * a + b * b <= 1 && c * c + d * d > 1;
    };
}
// Keeps the points of shape that have at least one neighbour at distance t (left, right, up or
// down) outside shape. The result is a border about t wide along the shape's inner edge, and shape
// is evaluated up to five times per point.
auto Outline(std::function<bool(double, double)> shape, double t) {
    return [=](double x, double y) {
        return shape(x, y) && !(shape(x - t, y) && shape(x + t, y) && shape(x, y - t) && shape(x, y + t));
    };
}
// Draws one Segment for each consecutive pair of points, so a list of fewer than two points draws
// nothing. A closed path needs its first point repeated at the end, as ToolRegion does.
void Polyline(Image& im, const std::vector<std::pair<double, double>>& pts, double width, Rgb c) {
    for (size_t i = 1; i < pts.size(); ++i)
        im.Fill(Segment(pts[i - 1].first, pts[i - 1].second, pts[i].first, pts[i].second, width), c);
}
// The tip lies 5 units ahead of (x, y) and the two base corners lie 4.5 units to either side. For
// (1, -1), len is about 1.414, so the tip is at about (x + 3.54, y - 3.54). The direction must not
// be (0, 0), since it is divided by its length.
void ArrowHead(Image& im, double x, double y, double dx, double dy, Rgb c) {
    // A filled triangle pointing along (dx, dy).
    const double len = std::hypot(dx, dy), ux = dx / len, uy = dy / len;
    im.Fill(Polygon({{x + ux * 5, y + uy * 5}, {x - uy * 4.5, y + ux * 4.5}, {x + uy * 4.5, y - ux * 4.5}}), c);
}
// Fills first and frames second, so the frame is not covered by the white.
void Sheet(Image& im, double x0, double y0, double x1, double y1) {
    im.Fill(Rect(x0, y0, x1, y1), kWhite);
    im.Fill(Frame(x0, y0, x1, y1, 1.5), kInk);
}

// Draws a dashed marquee. Five 2.4-wide dashes run along the top and bottom starting at x = 3, 7,
// 11, 15 and 19, and four run down each side starting at y = 4, 8, 12 and 16.
void ToolSelect(Image& im) {
    for (int i = 0; i < 5; ++i) {
        const double a = 3 + i * 4;
        im.Fill(Rect(a, 4, a + 2.4, 6), kInk), im.Fill(Rect(a, 18, a + 2.4, 20), kInk);
    }
    for (int i = 0; i < 4; ++i) {
        const double a = 4 + i * 4;
        im.Fill(Rect(3, a, 5, a + 2.4), kInk), im.Fill(Rect(19, a, 21, a + 2.4), kInk);
    }
}
// The blue circle is drawn last, so it sits over the lower end of the grey shaft.
void ToolPicker(Image& im) {
    im.Fill(Segment(4, 20, 14, 10, 3), kGrey);
    im.Fill(Segment(13, 11, 18, 6, 5), kInk);
    im.Fill(Circle(4.5, 19.5, 2.2), kBlue);
}
// The white polygon repaints the lower-left part of the pink body. The outline is traced on the
// full body polygon after both fills, so its edge stays unbroken.
void ToolEraser(Image& im) {
    im.Fill(Polygon({{3, 15}, {12, 6}, {21, 15}, {14, 22}, {9, 22}}), Rgb{240, 150, 170});
    im.Fill(Polygon({{3, 15}, {7.5, 10.5}, {16, 19}, {13, 22}, {9, 22}}), kWhite);
    im.Fill(Outline(Polygon({{3, 15}, {12, 6}, {21, 15}, {14, 22}, {9, 22}}), 1.4), kInk);
}
// The blue triangle shares the diamond's corners (4, 11), (19, 12) and (12, 19), so it fills the
// lower half of the diamond over the outline drawn before it.
void ToolFill(Image& im) {
    im.Fill(Polygon({{4, 11}, {11, 4}, {19, 12}, {12, 19}}), kWhite);
    im.Fill(Outline(Polygon({{4, 11}, {11, 4}, {19, 12}, {12, 19}}), 1.6), kInk);
    im.Fill(Polygon({{4, 11}, {19, 12}, {12, 19}}), kBlue);
    im.Fill(Circle(20, 18, 2.6), kBlue);
}
// The red cap is painted after the yellow body and covers its upper end.
void ToolPen(Image& im) {
    im.Fill(Segment(7, 17, 19, 5, 5), kYellow);
    im.Fill(Polygon({{3, 21}, {4.5, 15.5}, {8.5, 19.5}}), Rgb{230, 200, 160});
    im.Fill(Polygon({{3, 21}, {3.6, 18.8}, {5.2, 20.4}}), kInk);
    im.Fill(Segment(17, 7, 19.5, 4.5, 5), kRed);
}
void ToolLine(Image& im) { im.Fill(Segment(4, 20, 20, 4, 2.4), kInk); }
void ToolRectangle(Image& im) { im.Fill(Frame(3, 6, 21, 18, 2), kInk); }
void ToolEllipse(Image& im) { im.Fill(EllipseRing(12, 12, 9.5, 7, 2), kInk); }
// The outer polygon is a solid letter A. The second fill paints its inner triangle in kKey, the
// colour AddEditorArt also passes to each Image, rather than in a visible colour.
void ToolText(Image& im) {
    im.Fill(Polygon({{10.5, 3}, {13.5, 3}, {21, 21}, {18, 21}, {16.2, 16.5}, {7.8, 16.5}, {6, 21}, {3, 21}}), kInk);
    im.Fill(Polygon({{12, 7}, {15, 14}, {9, 14}}), kKey);
}
void ToolArrow(Image& im) {
    im.Fill(Segment(4, 20, 16, 8, 2.4), kInk);
    ArrowHead(im, 16, 8, 1, -1, kInk);
}
// Seven dots of radius 1 are scattered to the upper right of the can's nozzle.
void ToolSpray(Image& im) {
    im.Fill(RoundRect(4, 10, 12, 22, 1.5), kGrey);
    im.Fill(Rect(6, 7, 10, 10), kInk);
    for (auto [x, y] : std::vector<std::pair<double, double>>{{15, 4}, {18, 6}, {21, 3}, {16, 9}, {20, 10}, {14, 12}, {19, 14}})
        im.Fill(Circle(x, y, 1), kBlue);
}
void ToolRoundRect(Image& im) { im.Fill(Outline(RoundRect(3, 6, 21, 18, 4), 2), kInk); }
void ToolRegion(Image& im) {
    const std::vector<std::pair<double, double>> pts{{4, 8}, {13, 3}, {21, 10}, {16, 21}, {6, 18}, {4, 8}};
    Polyline(im, pts, 2, kInk);
}
// Samples one full sine period at 17 points from x = 3 to x = 21, with amplitude 7 around y = 12.
// For example, t = 0.25 gives (7.5, 5).
void ToolCurve(Image& im) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 16; ++i) {
        const double t = i / 16.0;
        pts.push_back({3 + 18 * t, 12 - 7 * std::sin(t * 2 * 3.14159265)});
    }
    Polyline(im, pts, 2.2, kInk);
}
void ToolSpecialFill(Image& im) {
    im.Fill(Circle(12, 12, 8), Rgb{180, 200, 230});
    im.Fill(Circle(10, 10, 4.5), Rgb{220, 230, 245});
    im.Fill(Ring(12, 12, 8, 1.4), kBlue);
}
// The lens is filled first and the ring is drawn over its edge; the handle then runs out from the
// lower right.
void ToolZoom(Image& im) {
    im.Fill(Circle(10, 10, 6), kLightBlue);
    im.Fill(Ring(10, 10, 7, 2), kInk);
    im.Fill(Segment(15, 15, 21, 21, 3.4), kInk);
}
void ToolBrush(Image& im) {
    im.Fill(Segment(13, 11, 20, 4, 2.6), Rgb{176, 120, 70});
    im.Fill(Polygon({{9, 11}, {13, 15}, {8, 21}, {3, 21}, {4, 16}}), kRed);
}
// Each arrowhead sits half a unit beyond the end of its line and points outward.
void ToolPan(Image& im) {
    im.Fill(Segment(12, 4, 12, 20, 2), kInk), im.Fill(Segment(4, 12, 20, 12, 2), kInk);
    ArrowHead(im, 12, 3.5, 0, -1, kInk), ArrowHead(im, 12, 20.5, 0, 1, kInk);
    ArrowHead(im, 3.5, 12, -1, 0, kInk), ArrowHead(im, 20.5, 12, 1, 0, kInk);
}
void ToolRedact(Image& im) {
    Sheet(im, 4, 2.5, 20, 21.5);
    im.Fill(Rect(7, 6, 17, 7.6), kGrey);
    im.Fill(Rect(6, 10, 18, 14.5), Rgb{0, 0, 0});
    im.Fill(Rect(7, 17, 15, 18.6), kGrey);
}
// Tile i goes to column i % 3 and row i / 3, and each tile is 6 units wide. For example, i = 5
// lands at (15, 9). The frame is drawn last so it stays on top of the tiles.
void ToolPixelate(Image& im) {
    const Rgb tiles[9] = {kLightBlue, kBlue, kGrey, kBlue, kInk, kLightBlue, kGrey, kLightBlue, kBlue};
    for (int i = 0; i < 9; ++i) {
        const double x = 3 + (i % 3) * 6, y = 3 + (i / 3) * 6;
        im.Fill(Rect(x, y, x + 6, y + 6), tiles[i]);
    }
    im.Fill(Frame(3, 3, 21, 21, 1.2), kInk);
}
void ToolHighlighter(Image& im) {
    // The marker's band over three lines of text: the text stays dark under it.
    im.Fill(Rect(2, 9.5, 22, 16.5), Rgb{250, 232, 40});
    im.Fill(Rect(3, 4.5, 19, 6.5), kInk);
    im.Fill(Rect(3, 12, 21, 14), kInk);
    im.Fill(Rect(3, 19.5, 16, 21.5), kInk);
}
// Two white strokes, a stem and a flag at its top, drawn over the blue disc.
void ToolNumber(Image& im) {
    im.Fill(Circle(12, 12, 9.5), kBlue);
    im.Fill(Segment(13, 6.5, 13, 17.5, 2.6), kWhite);
    im.Fill(Segment(13, 6.5, 9.5, 9.5, 2.4), kWhite);
}
// Samples a half circle of radius 7 around (12, 15), from angle 0 at (19, 15) over its top at (12,
// 8) to angle pi at (5, 15). For redo, each x is mirrored to 24 - x. The arrowhead at (5, 17) or
// (19, 17) points down from the arc's end.
void TurnArrow(Image& im, bool left) {
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 12; ++i) {
        const double a = 3.14159265 * (i / 12.0);
        const double x = 12 + 7 * std::cos(a), y = 15 - 7 * std::sin(a);
        pts.push_back({left ? x : 24 - x, y});
    }
    Polyline(im, pts, 2.4, kBlue);
    ArrowHead(im, left ? 5 : 19, 17, 0, 1, kBlue);
}
void ToolUndo(Image& im) { TurnArrow(im, true); }
void ToolRedo(Image& im) { TurnArrow(im, false); }
// The second sheet is drawn later, so it overlaps the first.
void ToolCopy(Image& im) {
    Sheet(im, 3, 3, 14, 16);
    Sheet(im, 9, 8, 20, 21);
}
void ToolPaste(Image& im) { PaintClipboard(im); }
// Two L shapes whose arms cross, each 2.5 units thick.
void ToolCrop(Image& im) {
    im.Fill(Rect(6, 2, 8.5, 18), kInk), im.Fill(Rect(6, 15.5, 22, 18), kInk);
    im.Fill(Rect(2, 6, 18, 8.5), kInk), im.Fill(Rect(15.5, 6, 18, 22), kInk);
}
// Reuses ToolText's letter and adds a blue bar below it.
void ToolFont(Image& im) {
    ToolText(im);
    im.Fill(Rect(3, 21, 21, 22.6), kBlue);
}
void ToolInsertPicture(Image& im) {
    im.Fill(Rect(3, 5, 21, 19), kLightBlue);
    im.Fill(Polygon({{3, 19}, {9, 11}, {13, 16}, {16, 13}, {21, 19}}), kGreen);
    im.Fill(Circle(16, 9, 2), kYellow);
    im.Fill(Frame(3, 5, 21, 19, 1.5), kInk);
}
// Ten vertices alternate between radius 9.5 (even i) and 4 (odd i) in steps of 36 degrees.
// Starting at -pi/2 puts the first point at the top, (12, 3).
void ToolInsertSymbol(Image& im) {
    std::vector<std::pair<double, double>> star;
    for (int i = 0; i < 10; ++i) {
        const double a = -3.14159265 / 2 + i * 3.14159265 / 5, r = i % 2 ? 4 : 9.5;
        star.push_back({12 + r * std::cos(a), 12.5 + r * std::sin(a)});
    }
    im.Fill(Polygon(star), kOrange);
}

// A quarter turn: a sheet with a bent arrow around its corner.
void ToolRotate(Image& im) {
    // The arc has radius 9 around (10, 13) and runs from (10, 4) to (19, 13). The arrowhead at
    // (19, 14) points down and continues it.
    Sheet(im, 3, 9, 15, 21);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i <= 10; ++i) {
        const double a = 3.14159265 * (0.5 * i / 10.0);
        pts.push_back({10 + 9 * std::sin(a), 13 - 9 * std::cos(a)});
    }
    Polyline(im, pts, 2.2, kBlue);
    ArrowHead(im, 19, 14, 0, 1, kBlue);
}
// A new size: a small sheet inside the frame of a larger one, an arrow from corner to corner.
void ToolResize(Image& im) {
    // The grey frame marks the larger size. The sheet is drawn after it and covers its lower-left
    // corner.
    im.Fill(Frame(3, 3, 21, 21, 1.2), kGrey);
    Sheet(im, 3, 11, 13, 21);
    im.Fill(Segment(11, 13, 18, 6, 2), kBlue);
    ArrowHead(im, 18, 6, 1, -1, kBlue);
}

// Every tool's picture under the tool's identity.
struct ToolPicture {
    // The index into the tool numbering; it also sets the resource id and the picture's name.
    velkaro::EditorToolIndex tool;
    // The function that draws the tool's picture in 24-unit design coordinates.
    Painter paint;
};
// The order of entries is free, because each picture's id comes from its tool field and not from
// its position.
constexpr ToolPicture kToolPictures[] = {
    {velkaro::kToolSelect, ToolSelect},
    {velkaro::kToolPicker, ToolPicker},
    {velkaro::kToolEraser, ToolEraser},
    {velkaro::kToolFill, ToolFill},
    {velkaro::kToolPen, ToolPen},
    {velkaro::kToolLine, ToolLine},
    {velkaro::kToolRectangle, ToolRectangle},
    {velkaro::kToolEllipse, ToolEllipse},
    {velkaro::kToolText, ToolText},
    {velkaro::kToolArrow, ToolArrow},
    {velkaro::kToolSpray, ToolSpray},
    {velkaro::kToolRoundRect, ToolRoundRect},
    {velkaro::kToolRegion, ToolRegion},
    {velkaro::kToolCurve, ToolCurve},
    {velkaro::kToolSpecialFill, ToolSpecialFill},
    {velkaro::kToolZoom, ToolZoom},
    {velkaro::kToolBrush, ToolBrush},
    {velkaro::kToolPan, ToolPan},
    {velkaro::kActionUndo, ToolUndo},
    {velkaro::kActionRedo, ToolRedo},
    {velkaro::kActionCopy, ToolCopy},
    {velkaro::kActionPaste, ToolPaste},
    {velkaro::kActionCrop, ToolCrop},
    {velkaro::kActionFont, ToolFont},
    {velkaro::kActionInsertPicture, ToolInsertPicture},
    {velkaro::kActionInsertSymbol, ToolInsertSymbol},
    {velkaro::kToolRedact, ToolRedact},
    {velkaro::kToolPixelate, ToolPixelate},
    {velkaro::kToolHighlighter, ToolHighlighter},
    {velkaro::kToolNumber, ToolNumber},
    {velkaro::kActionRotate, ToolRotate},
    {velkaro::kActionResize, ToolResize},
};

// Counts the entries for each tool index. It fails on an index outside 0 to kEditorToolCount - 1,
// on a null painter, and on any count other than one. For example, two kToolPen entries make that
// count 2, and a forgotten tool leaves its count at 0.
constexpr bool EveryToolHasOnePicture() {
    int pictures[velkaro::kEditorToolCount] = {};
    for (const ToolPicture& p : kToolPictures) {
        if (p.tool < 0 || p.tool >= velkaro::kEditorToolCount || !p.paint) return false;
        ++pictures[p.tool];
    }
    for (int count : pictures)
        if (count != 1) return false;
    return true;
}
// A missing, duplicated or out-of-range tool stops the build here.
static_assert(EveryToolHasOnePicture(), "every tool of tool_index.h has exactly one picture here");

// Draws exactly what PaintDatei draws.
void ActionSave(Image& im) {
    PaintDatei(im);
}
// Draws Folder first, then a blue rounded square over its lower right with a white band at the
// square's top.
void ActionDatei(Image& im) {
    Folder(im);
    im.Fill(RoundRect(11, 11, 22, 22, 1), kBlue);
    im.Fill(Rect(13.5, 11, 19.5, 15), kWhite);
}
void ActionCancel(Image& im) {
    im.Fill(Circle(12, 12, 10), kRed);
    im.Fill(Segment(7.5, 7.5, 16.5, 16.5, 3), kWhite);
    im.Fill(Segment(16.5, 7.5, 7.5, 16.5, 3), kWhite);
}
// The three points give two strokes, forming a check mark.
void ActionOk(Image& im) {
    im.Fill(Circle(12, 12, 10), kGreen);
    Polyline(im, {{6.5, 12.5}, {10.5, 16.5}, {17.5, 8}}, 3, kWhite);
}

// A picture with a pin through its top edge.
void ActionPin(Image& im) {
    // The picture, its mountain and its frame are drawn first so the pin's shaft, bar and head lie
    // over its top edge.
    im.Fill(Rect(4, 9, 20, 21), kLightBlue);
    im.Fill(Polygon({{4, 21}, {9, 14}, {12.5, 18}, {15, 15.5}, {20, 21}}), kGreen);
    im.Fill(Frame(4, 9, 20, 21, 1.3), kInk);
    im.Fill(Segment(12, 7, 12, 12.5, 1.4), kGrey);
    im.Fill(Rect(8.5, 6.5, 15.5, 8.3), Rgb{160, 40, 34});
    im.Fill(Circle(12, 4.5, 3.3), kRed);
}

// A printer with a sheet coming out of it.
void ActionPrint(Image& im) {
    im.Fill(Rect(7, 3, 17, 10), kWhite);
    im.Fill(Frame(7, 3, 17, 10, 1.2), kInk);
    im.Fill(RoundRect(3, 9, 21, 18, 2), kGrey);
    im.Fill(Outline(RoundRect(3, 9, 21, 18, 2), 1.2), kInk);
    im.Fill(Circle(17.5, 12, 1), kGreen);
    im.Fill(Rect(7, 15, 17, 22), kWhite);
    im.Fill(Frame(7, 15, 17, 22, 1.2), kInk);
    im.Fill(Rect(9, 17.5, 15, 18.5), kBlue);
    im.Fill(Rect(9, 19.5, 13.5, 20.5), kBlue);
}

// The position in this array is the picture's identity: entry i gets the resource id
// IDB_EDITOR_ACTION_BASE + i and the name "edaction" followed by i. Reordering the entries
// therefore changes which button gets which picture.
const Painter kActionPainters[kEditorActionPictureCount] = {
    PaintOpen, ActionSave,   PaintWord, PaintClipboard, ActionDatei, PaintEmail, PaintAnwendung, ActionCancel,
    ActionOk,  ActionPin,    ActionPrint,
};

// Appends one ArtPicture for each tool and one for each action. Each stores a function that
// renders its picture on demand for a given scaling percent.
void AddEditorArt(std::vector<ArtPicture>& list) {
    const Rgb face{222, 226, 236};  // the editor's button face
    // Makes a renderer for a square picture that is size96 pixels at 100 %. It copies face and
    // paint into the returned function so they remain valid after AddEditorArt returns.
    auto picture = [face](int size96, Painter paint) {
        return [=](int percent) {
            const int size = ScaledPixels(size96, percent);
            Image im(size, size, kKey, face);
            // size96 * percent is an integer product divided as a double. For example, 24 at 150 %
            // gives 1.5 pixels per design unit, and 32 at 100 % gives about 1.33.
            im.SetScale(size96 * percent / 2400.0);  // 24 design units to size96 pixels at 100 %
            paint(im);
            return im;
        };
    };
    // Tool pictures are listed in kToolPictures order, but their ids and names are built from the
    // tool index.
    for (const ToolPicture& tool : kToolPictures)
        list.push_back({IDB_EDITOR_TOOL_BASE + tool.tool, "edtool" + std::to_string(tool.tool),
                        picture(kEditorToolPictureSize, tool.paint)});
    // Each action picture is drawn at kEditorActionPictureSize, which is set separately from the
    // tool size.
    for (int i = 0; i < kEditorActionPictureCount; ++i)
        list.push_back({IDB_EDITOR_ACTION_BASE + i, "edaction" + std::to_string(i),
                        picture(kEditorActionPictureSize, kActionPainters[i])});
}

}  // namespace
