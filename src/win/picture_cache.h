// The pictures the program carries, decoded once and kept: a window made again and again (the
// preview editor, made for every capture) then shows the pictures decoded the first time
// instead of decoding the same PNGs anew.
//
// The cache lives as long as its owner, one for the program (made at its start, so everything
// kept is freed when the program ends); while none exists, every request decodes afresh. A
// picture is immutable and shared, so one decoded picture serves every window of its scale.
#pragma once

#include <cstddef>
#include <map>
#include <utility>

#include "win/picture.h"

namespace win {

class PictureCache {
public:
    // Becomes the process's cache (the one Picture::Cached reads) until it is destroyed.
    PictureCache();
    // Frees every picture kept; windows still showing one keep their own share of it.
    ~PictureCache();
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // Resource `id` (as Picture::FromResource) in the drawn set that suits `dpi`.
    Picture Get(int id, int dpi);
    // Pictures kept, and their pixels' bytes.
    size_t Count() const { return pictures_.size(); }
    size_t Bytes() const;

    // The cache of this moment, or null.
    static PictureCache* Current();

private:
    std::map<std::pair<int, int>, Picture> pictures_;  // by (id, scale index)
    PictureCache* previous_;
};

// Resource `id` for `dpi` from the current cache; decoded afresh when there is none.
Picture CachedResourcePicture(int id, int dpi);

}  // namespace win
