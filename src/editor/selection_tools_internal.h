// Shared plumbing of the selection, text and insert tools (not part of the editor's seam).
#pragma once

#include <map>
#include <memory>

#include "editor/editor_tool.h"

namespace velkaro::tools {

// One state object of type T per host, shared by the tools of that host and freed with the
// last of them (the editor makes its tools anew at every load).
template <class T>
std::shared_ptr<T> SharedFor(ToolHost& host) {
    static std::map<ToolHost*, std::weak_ptr<T>> states;
    for (auto it = states.begin(); it != states.end();) it = it->second.expired() ? states.erase(it) : std::next(it);
    if (auto existing = states[&host].lock()) return existing;
    auto made = std::make_shared<T>(host);
    states[&host] = made;
    return made;
}

std::unique_ptr<EditorTool> MakeTextTool(int index, ToolHost& host);
std::unique_ptr<EditorTool> MakeInsertTool(int index, ToolHost& host);

}  // namespace velkaro::tools
