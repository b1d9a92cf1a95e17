// The tool table: the modules of tools, each tool found by its identity, and the factory.
#include "editor/tool_factory.h"

#include <array>
#include <utility>

#include "editor/drawing_tools.h"
#include "editor/marking_tools.h"
#include "editor/selection_tools.h"
#include "editor/tool_table.h"
#include "editor/view_tools.h"

namespace velkaro {

// Walks the modules in the order given and the entries of each in order. Each entry with an index
// from 0 to kEditorToolCount - 1 gets its tool from make, called with the one shared context and
// stored at that index. Entries outside that range are skipped. A later entry with the same index
// replaces the earlier tool, and a slot no entry names keeps the value EditorTools starts with.
EditorTools MakeTools(ToolContext& context, std::initializer_list<std::span<const ToolEntry>> modules) {
    EditorTools made;
    for (std::span<const ToolEntry> module : modules)
        for (const ToolEntry& entry : module)
            if (entry.descriptor->index >= 0 && entry.descriptor->index < kEditorToolCount)
                made[static_cast<size_t>(entry.descriptor->index)] = entry.make(context);
    return made;
}

EditorTools MakeEditorTools(ToolHost& host) {
    ToolContext context(host);
    // ViewTools is not in this list, unlike ToolModules, so the view tools get no object from this
    // factory.
    return MakeTools(context, {DrawingTools(), MarkingTools(), SelectionTools(), TextTools(), InsertTools()});
}

namespace editor {

std::span<const std::span<const ToolEntry>> ToolModules() {
    // Built once on the first call; the returned span refers to this static array, so it stays
    // valid for callers.
    static const std::array<std::span<const ToolEntry>, 6> modules{
        DrawingTools(), MarkingTools(), SelectionTools(), TextTools(), InsertTools(), ViewTools()};
    return modules;
}

namespace {
const std::array<const ToolEntry*, kEditorToolCount>& EntriesByIndex() {
    // The table is filled once, on the first lookup, from ToolModules. An index no entry names
    // stays nullptr, and with two entries for one index the later one wins.
    static const auto entries = [] {
        std::array<const ToolEntry*, kEditorToolCount> byIndex{};
        for (std::span<const ToolEntry> module : ToolModules())
            for (const ToolEntry& entry : module)
                if (entry.descriptor->index >= 0 && entry.descriptor->index < kEditorToolCount)
                    byIndex[static_cast<size_t>(entry.descriptor->index)] = &entry;
        return byIndex;
    }();
    return entries;
}
}  // namespace

// Gives nullptr both for an index out of range and for an index in range that no module names.
const ToolEntry* FindTool(int index) {
    return index >= 0 && index < kEditorToolCount ? EntriesByIndex()[static_cast<size_t>(index)] : nullptr;
}

const ToolDescriptor& Describe(int index) {
    const ToolEntry* entry = FindTool(index);
    // An unknown index gives the kNoTool descriptor rather than failing, so callers can read
    // fields without checking.
    return entry ? *entry->descriptor : kNoTool;
}

std::span<const ToolLetter> ToolLetters() {
    // Collected once, in ascending tool index. Tools whose letter is 0 are left out, and two tools
    // with the same letter both appear.
    static const std::vector<ToolLetter> letters = [] {
        std::vector<ToolLetter> all;
        for (int index = 0; index < kEditorToolCount; ++index)
            if (const wchar_t letter = Describe(index).letter) all.push_back({letter, index});
        return all;
    }();
    return letters;
}

}  // namespace editor

}  // namespace velkaro
