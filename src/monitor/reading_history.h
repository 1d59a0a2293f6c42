#pragma once
// Recent readings for the trend plot, by series: bounded in age and in points, so that monitoring
// for days keeps memory flat and the plot draws a fixed amount. Time is cut into slots of the span
// divided by the point budget; a reading in the slot of the newest point replaces it instead of
// adding one. Appending is cheap; the plot reads when it redraws.

#include <QHash>
#include <QSet>
#include <QString>
#include <deque>

namespace nxf {

struct TrendPoint {
    qint64 ms = 0; // monotonic time
    double value = 0.0;
    bool startsLine = false; // a gap lies before it: the plot does not join it to the point before
};

class ReadingHistory {
public:
    static constexpr qint64 kDefaultSpanMs = 5 * 60 * 1000;
    static constexpr int kDefaultMaxPoints = 600;

    explicit ReadingHistory(qint64 spanMs = kDefaultSpanMs, int maxPoints = kDefaultMaxPoints);

    void add(const QString& series, qint64 ms, double value);
    // A reading was missed (or the line was lost): the series' next point starts a new line.
    void breakLine(const QString& series);
    // The series' points, oldest first; empty for a series never added to.
    const std::deque<TrendPoint>& points(const QString& series) const;
    // The series' readings are gone (they were in a unit the series no longer has).
    void removeSeries(const QString& series);
    void clear();

    qint64 spanMs() const { return spanMs_; }
    int maxPoints() const { return maxPoints_; }
    // Changes with every add and clear, so a reader redraws only when something is new.
    quint64 revision() const { return revision_; }
    // The newest time of any series; 0 when empty.
    qint64 latestMs() const { return latestMs_; }

private:
    qint64 spanMs_;
    int maxPoints_;
    qint64 minGapMs_;
    QHash<QString, std::deque<TrendPoint>> series_;
    QSet<QString> broken_;
    quint64 revision_ = 0;
    qint64 latestMs_ = 0;
};

} // namespace nxf
