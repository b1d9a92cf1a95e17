// The cache of decoded resource pictures. Kept by scale (ArtScaleIndex), not by DPI: every DPI
// of one scale shows the same drawn set.
#include "win/picture_cache.h"

#include "win/art_scale.h"

namespace win {

namespace {
PictureCache* g_current = nullptr;
}  // namespace

PictureCache::PictureCache() : previous_(g_current) { g_current = this; }

PictureCache::~PictureCache() {
    if (g_current == this) g_current = previous_;
}

PictureCache* PictureCache::Current() { return g_current; }

Picture PictureCache::Get(int id, int dpi) {
    const std::pair<int, int> key{id, ArtScaleIndex(dpi)};
    if (const auto found = pictures_.find(key); found != pictures_.end()) return found->second;
    Picture picture = Picture::FromResource(id, dpi);
    // A picture that could not be decoded is not kept: the next request tries again.
    if (!picture.Empty()) pictures_.emplace(key, picture);
    return picture;
}

size_t PictureCache::Bytes() const {
    size_t bytes = 0;
    for (const auto& [key, picture] : pictures_) bytes += static_cast<size_t>(picture.Width()) * picture.Height() * 4;
    return bytes;
}

Picture CachedResourcePicture(int id, int dpi) {
    PictureCache* cache = PictureCache::Current();
    return cache ? cache->Get(id, dpi) : Picture::FromResource(id, dpi);
}

}  // namespace win
