// The editor's pictures decoded ahead: the same resource ids the window's buttons and its brush
// panel ask the cache for.
#include "editor/editor_pictures.h"

#include "../../res/editor_art_ids.h"
#include "../../res/resource.h"
#include "win/picture_cache.h"

namespace velkaro {

void PrepareEditorPictures(int dpi) {
    win::PictureCache* cache = win::PictureCache::Current();
    if (!cache) return;
    for (int i = 0; i < kEditorToolPictureCount; ++i) cache->Get(IDB_EDITOR_TOOL_BASE + i, dpi);
    for (int i = 0; i < kEditorActionPictureCount; ++i) cache->Get(IDB_EDITOR_ACTION_BASE + i, dpi);
    for (int i = 0; i < 10; ++i) cache->Get(IDB_BRUSH_BASE + i, dpi);
}

}  // namespace velkaro
