#pragma once
// Which instruments multi-device monitoring shows and polls: the configured devices in table
// order, four or eight at a time. The poll goes round the devices of the view; a shift moves the
// view by its size (never before the first device, the last view holding what is left) and
// starts the round again at its first device.

#include <vector>

namespace nxf {

class MultiView {
public:
    // `positions`: the configured devices in table order; `size` 4 or 8.
    void reset(std::vector<int> positions, int size);

    int slotCount() const { return size_; }
    // The devices of the view, slot by slot (slot 1 first); fewer than slotCount() at the end.
    std::vector<int> shown() const;
    bool empty() const { return first_ >= last_; }

    bool canShiftLeft() const { return first_ > 0; }
    bool canShiftRight() const { return last_ < int(positions_.size()); }
    // False when the view cannot move that way.
    bool shiftLeft();
    bool shiftRight();

    // The device the next poll visits, and its slot (1-based); 0 for an empty view.
    int pollPosition() const;
    int pollSlot() const;
    // Moves the poll on; true when that completed a pass over the view (the poll starts again at
    // its first device).
    bool advance();

private:
    std::vector<int> positions_;
    int size_ = 4;
    int first_ = 0; // index of the first shown device
    int last_ = 0;  // one past the last shown
    int poll_ = 0;  // index of the device polled next
};

} // namespace nxf
