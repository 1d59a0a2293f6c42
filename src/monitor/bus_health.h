#pragma once
// How each instrument on the line answers multi-device monitoring: the latency of its last reply,
// how many of its polls timed out, and when it last answered. A technician sees at once which
// address is failing. Kept by position 1-64 from the start of a monitoring run.

#include <QDateTime>
#include <QObject>
#include <array>

namespace nxf {

struct LineHealth {
    bool polled = false;       // polled at least once in this run
    bool lastTimedOut = false; // its last poll went unanswered
    bool lastCollided = false; // its last poll was answered twice
    qint64 lastLatencyMs = -1; // of its last reply; -1 before the first
    int timeouts = 0;
    int collisions = 0; // polls answered twice (two instruments on one address)
    int replies = 0;
    QDateTime lastGoodReply; // null before the first
};

class BusHealth : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void clear();
    void replied(int position, qint64 latencyMs, const QDateTime& at);
    void timedOut(int position);
    // A poll of `position` got a second answer, now or after its reply was recorded.
    void collided(int position);
    // A blank record for a position outside 1-64.
    const LineHealth& at(int position) const;
    // Changes with every record, so a view refreshes only when something is new.
    quint64 revision() const { return revision_; }

signals:
    void changed(int position);

private:
    LineHealth* record(int position);

    std::array<LineHealth, 64> lines_{};
    quint64 revision_ = 0;
};

} // namespace nxf
