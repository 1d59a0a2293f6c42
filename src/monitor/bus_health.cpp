/*
 * Holds one LineHealth record per bus position 1-64 in a fixed array. replied, timedOut and
 * collided each update one record, bump the revision and emit changed(position); clear resets
 * every record and emits changed(0). Out-of-range positions are ignored.
 */
#include "monitor/bus_health.h"

namespace nxf {

void BusHealth::clear()
{
    // Position 0 in changed means that every record changed.
    lines_.fill(LineHealth{});
    ++revision_;
    emit changed(0);
}

LineHealth* BusHealth::record(int position)
{
    // Positions are 1-based. Position 1 maps to index 0, and 0 or 65 gives nullptr, so the caller
    // does nothing.
    return position >= 1 && position <= int(lines_.size()) ? &lines_[std::size_t(position - 1)] : nullptr;
}

const LineHealth& BusHealth::at(int position) const
{
    static const LineHealth blank;
    return position >= 1 && position <= int(lines_.size()) ? lines_[std::size_t(position - 1)] : blank;
}

void BusHealth::replied(int position, qint64 latencyMs, const QDateTime& at)
{
    LineHealth* r = record(position);
    if (!r)
        return;
    r->polled = true;
    // A good reply clears both "last" flags, so the row's failure mark goes at once.
    r->lastTimedOut = false;
    r->lastCollided = false;
    r->lastLatencyMs = latencyMs;
    ++r->replies;
    r->lastGoodReply = at;
    ++revision_;
    emit changed(position);
}

void BusHealth::timedOut(int position)
{
    LineHealth* r = record(position);
    if (!r)
        return;
    r->polled = true;
    r->lastTimedOut = true;
    r->lastCollided = false;
    ++r->timeouts;
    ++revision_;
    emit changed(position);
}

void BusHealth::collided(int position)
{
    LineHealth* r = record(position);
    if (!r)
        return;
    r->polled = true;
    r->lastTimedOut = false;
    r->lastCollided = true;
    ++r->collisions;
    ++revision_;
    emit changed(position);
}

} // namespace nxf
