#include "monitor/reading_history.h"

#include <algorithm>

namespace nxf {

ReadingHistory::ReadingHistory(qint64 spanMs, int maxPoints)
    : spanMs_(std::max<qint64>(spanMs, 1)), maxPoints_(std::max(maxPoints, 2)),
      // One slot short of the budget, so that a full span fits in maxPoints points.
      minGapMs_(spanMs_ / (maxPoints_ - 1))
{}

void ReadingHistory::add(const QString& series, qint64 ms, double value)
{
    // One point per time slot of minGapMs_: a reading in the slot of the newest point replaces it.
    std::deque<TrendPoint>& points = series_[series];
    const bool gap = broken_.remove(series) && !points.empty();
    if (!gap && !points.empty() && minGapMs_ > 0 && ms / minGapMs_ == points.back().ms / minGapMs_)
        points.back() = {ms, value, points.back().startsLine};
    else
        points.push_back({ms, value, gap});
    while (!points.empty() && points.front().ms < ms - spanMs_)
        points.pop_front();
    while (points.size() > std::size_t(maxPoints_))
        points.pop_front();
    latestMs_ = std::max(latestMs_, ms);
    ++revision_;
}

void ReadingHistory::breakLine(const QString& series) { broken_.insert(series); }

const std::deque<TrendPoint>& ReadingHistory::points(const QString& series) const
{
    static const std::deque<TrendPoint> none;
    const auto it = series_.constFind(series);
    return it == series_.cend() ? none : *it;
}

void ReadingHistory::removeSeries(const QString& series)
{
    series_.remove(series);
    broken_.remove(series);
    ++revision_;
}

void ReadingHistory::clear()
{
    series_.clear();
    broken_.clear();
    latestMs_ = 0;
    ++revision_;
}

} // namespace nxf
