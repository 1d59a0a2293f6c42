/*
 * Keeps a window [first_, last_) over the configured positions and a poll cursor inside that
 * window. reset and each shift recompute the window and put the cursor back at its start, and
 * advance walks the cursor round the window.
 */
#include "monitor/multi_view.h"

#include <algorithm>

namespace nxf {

void MultiView::reset(std::vector<int> positions, int size)
{
    positions_ = std::move(positions);
    // A size below 1 becomes 1, so a shift always moves the window.
    size_ = std::max(size, 1);
    first_ = 0;
    // With 10 positions and size 4, the views are 0–4, 4–8 and then 8–10.
    last_ = std::min(size_, int(positions_.size()));
    poll_ = first_;
}

std::vector<int> MultiView::shown() const { return {positions_.begin() + first_, positions_.begin() + last_}; }

bool MultiView::shiftRight()
{
    if (!canShiftRight())
        return false;
    first_ += size_;
    last_ = std::min(first_ + size_, int(positions_.size()));
    poll_ = first_;
    return true;
}

bool MultiView::shiftLeft()
{
    if (!canShiftLeft())
        return false;
    first_ = std::max(first_ - size_, 0);
    last_ = std::min(first_ + size_, int(positions_.size()));
    poll_ = first_;
    return true;
}

int MultiView::pollPosition() const { return empty() ? 0 : positions_[std::size_t(poll_)]; }

int MultiView::pollSlot() const { return empty() ? 0 : poll_ - first_ + 1; }

bool MultiView::advance()
{
    if (empty())
        return false;
    if (++poll_ < last_)
        return false;
    poll_ = first_;
    return true;
}

} // namespace nxf
