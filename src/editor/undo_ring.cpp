// The undo ring: the slot arithmetic of the editor's eleven slots, and their pictures stored
// as one full image (the slot shown) plus reversible changed rectangles between neighbours.
//
// Undo and redo only ever step to a neighbouring slot, and a push writes the slot after the
// one shown, so a chain of differences from the shown slot reaches every slot that can be
// restored. Slot 0 is also read outside the chain (the shadow starts from it): when a push is
// about to cut it off, its picture is kept whole.
#include "editor/undo_ring.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace velkaro {

namespace {
// Counts the steps forward from `from` to `to` around the ring, 0 to kUndoSlots − 1. With eleven
// slots, going from 9 to 2 takes (2 − 9 + 11) % 11 = 4 steps.
int Distance(int from, int to) { return (to - from + kUndoSlots) % kUndoSlots; }
}  // namespace

// --- ring arithmetic ------------------------------------------------------------------------

void UndoRingIndex::Push() {
    // A push cuts off any redo, because the new slot becomes the newest. When the ring is full,
    // the new slot was the oldest, and that slot is given up.
    pos_ = Next(pos_);
    newest_ = pos_;
    if (oldest_ == pos_) oldest_ = Next(oldest_);
}

bool UndoRingIndex::Undo() {
    if (!CanUndo()) return false;
    pos_ = Previous(pos_);
    return true;
}

bool UndoRingIndex::Redo() {
    if (!CanRedo()) return false;
    pos_ = Next(pos_);
    return true;
}

bool UndoRingIndex::InChain(int slot) const {
    // A slot is in the chain when walking forward from the oldest reaches it no later than the
    // newest.
    return slot >= 0 && slot < kUndoSlots && Distance(oldest_, slot) <= Distance(oldest_, newest_);
}

// --- differences ----------------------------------------------------------------------------

UndoRing::Delta UndoRing::Diff(const UndoImage& from, const UndoImage& to) {
    Delta d;
    d.fromW = from.width, d.fromH = from.height, d.toW = to.width, d.toH = to.height;
    const int cw = std::min(from.width, to.width), ch = std::min(from.height, to.height);
    // The bounds start inverted, so when no row differs the test x1 > x0 fails and the delta keeps
    // no rectangle.
    int x0 = cw, y0 = ch, x1 = 0, y1 = 0;
    for (int y = 0; y < ch; ++y) {
        const uint32_t* a = from.pixels.data() + static_cast<size_t>(y) * from.width;
        const uint32_t* b = to.pixels.data() + static_cast<size_t>(y) * to.width;
        if (std::memcmp(a, b, static_cast<size_t>(cw) * 4) == 0) continue;
        // The row differs somewhere, so both scans stop inside it.
        int l = 0, r = cw - 1;
        while (a[l] == b[l]) ++l;
        while (a[r] == b[r]) --r;
        // Rows are visited from top to bottom, so y1 is simply one past the last row that differs.
        x0 = std::min(x0, l), x1 = std::max(x1, r + 1), y0 = std::min(y0, y), y1 = y + 1;
    }
    if (x1 > x0) {
        d.x0 = x0, d.y0 = y0, d.x1 = x1, d.y1 = y1;
        const size_t w = static_cast<size_t>(x1 - x0);
        d.before.reserve(w * static_cast<size_t>(y1 - y0));
        d.after.reserve(w * static_cast<size_t>(y1 - y0));
        for (int y = y0; y < y1; ++y) {
            const uint32_t* a = from.pixels.data() + static_cast<size_t>(y) * from.width + x0;
            const uint32_t* b = to.pixels.data() + static_cast<size_t>(y) * to.width + x0;
            d.before.insert(d.before.end(), a, a + w);
            d.after.insert(d.after.end(), b, b + w);
        }
    }
    // What lies outside the common area: a strip at the right of it, then whole rows below it.
    auto rest = [cw, ch](const UndoImage& im, std::vector<uint32_t>& out) {
        // Going from 4×3 to 6×2 gives cw 4 and ch 2: `to` keeps 2 pixels from each of its 2 rows,
        // and `from` keeps its whole row 2.
        for (int y = 0; y < ch && cw < im.width; ++y) {
            const uint32_t* row = im.pixels.data() + static_cast<size_t>(y) * im.width;
            out.insert(out.end(), row + cw, row + im.width);
        }
        if (ch < im.height)
            out.insert(out.end(), im.pixels.begin() + static_cast<ptrdiff_t>(ch) * im.width, im.pixels.end());
    };
    rest(from, d.fromRest);
    rest(to, d.toRest);
    return d;
}

void UndoRing::Apply(UndoImage& image, const Delta& d, bool forward) {
    const int w = forward ? d.toW : d.fromW, h = forward ? d.toH : d.fromH;
    const std::vector<uint32_t>& rect = forward ? d.after : d.before;
    const std::vector<uint32_t>& restPixels = forward ? d.toRest : d.fromRest;
    const int cw = std::min(d.fromW, d.toW), ch = std::min(d.fromH, d.toH);
    // A change of size rebuilds the image: first the common area from the old image, then the rest
    // in the order Diff stored it.
    if (w != image.width || h != image.height) {
        UndoImage sized{w, h, std::vector<uint32_t>(static_cast<size_t>(w) * h)};
        for (int y = 0; y < ch; ++y)
            std::memcpy(sized.pixels.data() + static_cast<size_t>(y) * w,
                        image.pixels.data() + static_cast<size_t>(y) * image.width, static_cast<size_t>(cw) * 4);
        const uint32_t* src = restPixels.data();
        for (int y = 0; y < ch && cw < w; ++y, src += w - cw)
            std::memcpy(sized.pixels.data() + static_cast<size_t>(y) * w + cw, src, static_cast<size_t>(w - cw) * 4);
        if (ch < h) std::memcpy(sized.pixels.data() + static_cast<size_t>(ch) * w, src, static_cast<size_t>(h - ch) * w * 4);
        image = std::move(sized);
    }
    // The rectangle's rows are pasted at the new width; rw is 0 when Diff found no change.
    const int rw = d.x1 - d.x0;
    for (int y = d.y0; rw > 0 && y < d.y1; ++y)
        std::memcpy(image.pixels.data() + static_cast<size_t>(y) * w + d.x0,
                    rect.data() + static_cast<size_t>(y - d.y0) * rw, static_cast<size_t>(rw) * 4);
}

// --- the ring -------------------------------------------------------------------------------

void UndoRing::Reset(UndoImage image) {
    // Clears everything through the other Reset, then takes the image at once instead of on
    // demand.
    Reset(std::function<UndoImage()>());
    current_ = std::move(image);
}

void UndoRing::Reset(std::function<UndoImage()> source) {
    index_.Reset();
    current_ = {};
    pending_ = std::move(source);
    for (auto& d : deltas_) d.reset();
    slotZero_.reset();
    std::fill(std::begin(written_), std::end(written_), false);
    std::fill(std::begin(counters_), std::end(counters_), 0);
    // Slot 0 holds the starting picture.
    written_[0] = true;
}

void UndoRing::KeepSlotZeroIfLeaving() {
    // Tries the push on a copy of the index. If the push lands on slot 0, the kept copy is stale.
    // If it would leave slot 0 outside the chain, its picture is rebuilt now, while the deltas
    // still reach it.
    UndoRingIndex after = index_;
    after.Push();
    if (after.Pos() == 0) {
        slotZero_.reset();
    } else if (!slotZero_ && written_[0] && !after.InChain(0)) {
        slotZero_ = Slot(0);
    }
}

const UndoImage& UndoRing::Current() const {
    // The source runs once, because it is taken out of pending_ before it is called.
    if (pending_) current_ = std::exchange(pending_, nullptr)();
    return current_;
}

void UndoRing::Push(UndoImage image) {
    // This runs before anything changes, because Slot(0) walks the current chain.
    KeepSlotZeroIfLeaving();
    const int slot = UndoRingIndex::Next(index_.Pos());
    // deltas_[s] always leads from Previous(s) to s, and both undo and redo rely on this.
    deltas_[slot] = Diff(Current(), image);
    current_ = std::move(image);
    written_[slot] = true;
    // The new slot starts from the counter of the slot it was pushed from.
    counters_[slot] = counters_[index_.Pos()];
    index_.Push();
}

const UndoImage* UndoRing::Undo() {
    // The slot being left holds the delta that leads into it, and that delta is applied backward.
    const int from = index_.Pos();
    if (!index_.Undo()) return nullptr;
    // Resolves a pending source before the delta is applied to current_.
    Current();
    Apply(current_, *deltas_[from], false);
    return &current_;
}

const UndoImage* UndoRing::Redo() {
    if (!index_.Redo()) return nullptr;
    Current();
    Apply(current_, *deltas_[index_.Pos()], true);
    return &current_;
}

std::optional<UndoImage> UndoRing::Slot(int slot) const {
    if (slot < 0 || slot >= kUndoSlots || !written_[slot]) return std::nullopt;
    // Outside the chain only slot 0 survives, through its kept copy if one was made.
    if (!index_.InChain(slot)) return slot == 0 ? slotZero_ : std::nullopt;
    UndoImage image = Current();
    const int oldest = index_.Oldest(), pos = index_.Pos();
    // Slots up to the shown one are reached backward, later ones forward. With oldest 3 and shown
    // 6, slot 4 is reached by undoing deltas 6 and then 5.
    if (Distance(oldest, slot) <= Distance(oldest, pos)) {
        for (int s = pos; s != slot; s = UndoRingIndex::Previous(s)) Apply(image, *deltas_[s], false);
    } else {
        for (int s = UndoRingIndex::Next(pos);; s = UndoRingIndex::Next(s)) {
            Apply(image, *deltas_[s], true);
            if (s == slot) break;
        }
    }
    return image;
}

size_t UndoRing::DeltaBytes() const {
    // Counts four bytes a pixel for the kept slot 0 and for every stored delta; the shown image is
    // not counted.
    size_t bytes = slotZero_ ? slotZero_->pixels.size() * 4 : 0;
    for (const auto& d : deltas_)
        if (d) bytes += (d->before.size() + d->after.size() + d->fromRest.size() + d->toRest.size()) * 4;
    return bytes;
}

}  // namespace velkaro
