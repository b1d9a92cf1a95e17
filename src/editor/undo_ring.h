// The editor's undo ring: eleven slots, ten undo steps.
//
// `UndoRingIndex` is the ring arithmetic alone: which slot the canvas shows, the oldest slot
// that may still be restored and the newest (the limit of redo), with the wrap rule of a push
// onto the oldest slot. `UndoRing` adds the pictures: it keeps one full image, the slot shown,
// and for every other slot of the chain only the rectangle that changed against its neighbour
// (before and after), so memory follows what was drawn, not the picture's size.
//
// Portable: no window, no device context.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace velkaro {

inline constexpr int kUndoSlots = 11;

class UndoRingIndex {
public:
    void Reset() { pos_ = oldest_ = newest_ = 0; }
    // A new step: the next slot; redo history is dropped; a push onto the oldest slot moves it on.
    void Push();
    // False (nothing changes) when there is nothing to undo or redo.
    bool Undo();
    bool Redo();
    bool CanUndo() const { return pos_ != oldest_; }
    bool CanRedo() const { return pos_ != newest_; }
    int Pos() const { return pos_; }
    int Oldest() const { return oldest_; }
    int Newest() const { return newest_; }
    // True when `slot` holds a step that undo or redo can reach.
    bool InChain(int slot) const;

    static int Next(int slot) { return slot > kUndoSlots - 2 ? 0 : slot + 1; }
    static int Previous(int slot) { return slot < 1 ? kUndoSlots - 1 : slot - 1; }

private:
    int pos_ = 0, oldest_ = 0, newest_ = 0;
};

// Pixels of a picture, rows top-down, one 32-bit word per pixel.
struct UndoImage {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool operator==(const UndoImage&) const = default;
};

class UndoRing {
public:
    // Slot 0 = `image`, the only one.
    void Reset(UndoImage image);
    // Slot 0 = what `source` gives, asked for only when the ring first needs the pixels (a push,
    // undo, redo or a look at a slot). A new picture opens without a copy of its own this way;
    // `source` must give the same pixels whenever it is asked.
    void Reset(std::function<UndoImage()> source);
    // Records `image` as a new step.
    void Push(UndoImage image);
    // The slot shown after the step, or nothing when there is nothing to undo / redo.
    const UndoImage* Undo();
    const UndoImage* Redo();
    const UndoImage& Current() const;
    // The picture of slot `slot` as the slot holds it now (also a slot that redo can no longer
    // reach); nothing for a slot never written since the reset.
    std::optional<UndoImage> Slot(int slot) const;
    const UndoRingIndex& Index() const { return index_; }
    // A number kept with every step: a push carries the shown step's number on, undo and redo
    // show the number of the step they reach, a reset starts at 0. The numbering tool keeps
    // the last number it placed there, so undo takes the number back with the mark.
    int Counter() const { return counters_[index_.Pos()]; }
    void SetCounter(int value) { counters_[index_.Pos()] = value; }
    // Bytes held for the slots other than the one shown.
    size_t DeltaBytes() const;

private:
    // The change from the slot before (`from`) to this slot (`to`), reversible.
    struct Delta {
        int fromW = 0, fromH = 0, toW = 0, toH = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // changed rectangle inside the common area (x1 <= x0: none)
        std::vector<uint32_t> before, after;  // that rectangle in `from` and `to`
        std::vector<uint32_t> fromRest, toRest;  // the parts of `from` / `to` outside the common area
    };
    static Delta Diff(const UndoImage& from, const UndoImage& to);
    static void Apply(UndoImage& image, const Delta& d, bool forward);
    void KeepSlotZeroIfLeaving();

    UndoRingIndex index_;
    mutable UndoImage current_;  // the picture of index_.Pos(), once `pending_` has given it
    mutable std::function<UndoImage()> pending_;
    std::vector<std::optional<Delta>> deltas_ = std::vector<std::optional<Delta>>(kUndoSlots);  // by slot
    std::optional<UndoImage> slotZero_;  // slot 0 once it fell out of the chain
    bool written_[kUndoSlots] = {};
    int counters_[kUndoSlots] = {};
};

}  // namespace velkaro
