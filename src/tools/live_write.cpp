/*
 * A request made while write_ runs only replaces pending_; the running loop then sends that newest
 * value.
 */
#include "tools/live_write.h"

namespace nxf {

void LiveWrite::request(int value)
{
    if (busy_) {
        pending_ = value;
        return;
    }
    busy_ = true;
    std::optional<int> next = value;
    while (next) {
        pending_.reset();
        write_(*next);
        next = pending_;
    }
    busy_ = false;
}

} // namespace nxf
