#include "editor/tool_factory.h"

#include <utility>

#include "editor/drawing_tools.h"
#include "editor/selection_tools.h"

namespace velkaro {

EditorTools MakeEditorTools(ToolHost& host) {
    EditorTools made = MakeSelectionAndTextTools(host);
    EditorTools drawing = MakeDrawingTools(host);
    for (size_t index = 0; index < made.size(); ++index)
        if (!made[index]) made[index] = std::move(drawing[index]);
    return made;
}

}  // namespace velkaro
