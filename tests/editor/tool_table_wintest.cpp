// The tool table: every tool of the tool bar has one class with its descriptor, and the
// descriptors give each button its tooltip, panels, zoom and undo rules, kind and letter.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "editor/editor_shortcuts.h"
#include "editor/tool_table.h"

namespace velkaro::editor {
namespace {

// Each identity of tool_index.h has exactly one entry among the modules, and every entry is
// found under the identity its descriptor names.
TEST(ToolTable, EveryToolHasOneEntry) {
    int entries[kEditorToolCount] = {};
    for (std::span<const ToolEntry> module : ToolModules())
        for (const ToolEntry& entry : module) {
            ASSERT_GE(entry.descriptor->index, 0);
            ASSERT_LT(entry.descriptor->index, kEditorToolCount);
            ++entries[entry.descriptor->index];
            EXPECT_EQ(FindTool(entry.descriptor->index), &entry);
            EXPECT_NE(entry.make, nullptr);
        }
    for (int tool = 0; tool < kEditorToolCount; ++tool) EXPECT_EQ(entries[tool], 1) << tool;
    EXPECT_EQ(FindTool(-1), nullptr);
    EXPECT_EQ(FindTool(kEditorToolCount), nullptr);
}

TEST(ToolTable, PanelsZoomAndUndoOfEachTool) {
    struct Case {
        int tool;
        OptionPanels panels;
    } cases[] = {
        {6, {true, true, false}},   {7, {true, true, false}},   {11, {true, true, false}},  {12, {true, true, false}},
        {16, {true, false, true}},  {2, {true, false, false}},  {4, {true, false, false}},  {5, {true, false, false}},
        {9, {true, false, false}},  {10, {true, false, false}}, {13, {true, false, false}}, {14, {true, false, false}},
        {27, {true, false, false}}, {28, {true, false, false}},
        {0, {}}, {1, {}}, {3, {}}, {8, {}}, {15, {}}, {17, {}}, {26, {}}, {29, {}}, {18, {}}, {23, {}}, {25, {}},
        {30, {}}, {31, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        EXPECT_EQ(Describe(c.tool).panels, c.panels);
    }
    for (int tool = 0; tool <= kActionResize; ++tool) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(Describe(tool).keepsZoom, tool == 1 || tool == 17);
    }
    // Drawing and covering tools record on release; the selection, text, region and curve when
    // they commit, the numbering at its click; the picker, zoom and pan never, and no action
    // button's index either.
    const std::set<int> recording = {2, 3, 4, 5, 6, 7, 9, 10, 11, 14, 16, 26, 27, 28};
    for (int tool = 0; tool <= kActionResize; ++tool) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(Describe(tool).releaseRecordsUndo, recording.count(tool) == 1);
    }
}

// The tools of today (a new tool brings its own rules) keep their long-standing numbers: 0 to 17 stay pressed, the actions 18 to 25 act
// once, the tools added later, 26 to 29, stay pressed too, and the picture's actions 30 and 31
// act once.
TEST(ToolTable, ButtonKinds) {
    for (int tool = 0; tool <= kActionResize; ++tool) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(Describe(tool).checkable, tool <= 17 || (tool >= 26 && tool <= 29));
        // Only the font dialog leaves the open text box alone; undo, redo and the font dialog
        // leave the focus where it is.
        EXPECT_EQ(Describe(tool).commitsFirst, tool != 23);
        EXPECT_EQ(Describe(tool).focusesCanvas, tool != 18 && tool != 19 && tool != 23);
        // Blacking out starts in black as its fill colour, the highlighter in yellow as its
        // foreground colour; every other tool draws with the shared colours.
        EXPECT_EQ(Describe(tool).ownFill, tool == 26 ? std::optional<uint32_t>(0x000000) : std::nullopt);
        EXPECT_EQ(Describe(tool).ownFore, tool == 28 ? std::optional<uint32_t>(0x00FFFF) : std::nullopt);
    }
    // An index outside the bar describes no tool at all.
    EXPECT_FALSE(Describe(-1).checkable);
    EXPECT_FALSE(Describe(kEditorToolCount).commitsFirst);
    EXPECT_EQ(Describe(kEditorToolCount).toolTip, kNoText);
}

// Each button's tooltip names the keys that run it: a letter for a tool, Ctrl with a letter for
// the actions that have one.
TEST(ToolTable, Tooltips) {
    const std::pair<int, const wchar_t*> tips[] = {
        {0, L"Auswahl (S)"},
        {1, L"Farbe wählen"},
        {2, L"Radierer"},
        {3, L"Füllung"},
        {4, L"Malstift (P)"},
        {5, L"Linie (L)"},
        {6, L"Rechteck (R)"},
        {7, L"Ellipse (E)"},
        {8, L"Text (T)"},
        {9, L"Pfeil (A)"},
        {10, L"Spray"},
        {11, L"Gerundetes Rechteck"},
        {12, L"Region zeichnen"},
        {13, L"Kurve zeichnen"},
        {14, L"Spezialfüllung/Verwischen"},
        {15, L"Zoom in/Klick auf Bild/Zoom Out,CTRL + Klick"},
        {16, L""},
        {17, L"Bild verschieben"},
        {18, L"Rückgängig (Strg+Z)"},
        {19, L"Wiederholen (Strg+Y)"},
        {20, L"Kopieren (Strg+C)"},
        {21, L"Einfügen (Strg+V)"},
        {22, L"Zuschneiden"},
        {23, L"Texteinstellungen"},
        {24, L"Grafik einfügen"},
        {25, L"Symbol einfügen"},
        {26, L"Schwärzen (X)"},
        {27, L"Verpixeln (B)"},
        {28, L"Textmarker (H)"},
        {29, L"Nummerierung (N)"},
        {30, L"Drehen/Spiegeln"},
        {31, L"Größe ändern"},
    };
    for (const auto& [tool, tip] : tips) {
        SCOPED_TRACE(tool);
        EXPECT_EQ(ToolTipText(tool), tip);
    }
}

// The letters the README lists, each choosing its tool, and no letter for two tools.
TEST(ToolTable, EachToolLetterChoosesItsTool) {
    const std::map<wchar_t, int> readme = {{L'P', kToolPen},      {L'L', kToolLine},        {L'R', kToolRectangle},
                                           {L'E', kToolEllipse},  {L'T', kToolText},        {L'A', kToolArrow},
                                           {L'S', kToolSelect},   {L'H', kToolHighlighter}, {L'N', kToolNumber},
                                           {L'X', kToolRedact},   {L'B', kToolPixelate}};
    std::map<wchar_t, int> letters;
    for (const ToolLetter& tool : ToolLetters()) {
        SCOPED_TRACE(tool.tool);
        EXPECT_TRUE(letters.emplace(tool.letter, tool.tool).second) << "a letter for two tools";
        EXPECT_TRUE(Describe(tool.tool).checkable);
        EXPECT_EQ(ShortcutFor(tool.letter, 0, ToolLetters()), (Shortcut{EditorCommand::ChooseTool, tool.tool}));
    }
    EXPECT_EQ(letters, readme);
}

}  // namespace
}  // namespace velkaro::editor
