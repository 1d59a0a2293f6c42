#pragma once
// The real clock. It makes no sound: a program without a window has nobody to hear a beep, and
// the window's clock (app/system_clock.h) adds the desktop's.

#include "common/clock.h"

#include <QElapsedTimer>
#include <QTimeZone>

namespace nxf {

class WallClock : public Clock {
public:
    WallClock();
    QDateTime now() const override { return localTime(QDateTime::currentMSecsSinceEpoch()); }
    qint64 monotonicMs() const override { return mono_.elapsed(); }
    void beep() override {}

    // The local time of an instant, in the system's time zone.
    QDateTime localTime(qint64 msecsSinceEpoch) const;

private:
    void readSystemZone() const;

    QElapsedTimer mono_;
    // Monitoring stamps every reply. A local time made by the C library looks at the zone file
    // on the disk each time; the zone's own rules, read once, give the same time without that.
    // The zone is read again now and then so that a change of the system's zone is followed.
    mutable QTimeZone zone_;
    mutable qint64 zoneReadAtMs_ = 0;
    mutable bool zoneAgrees_ = false;
};

} // namespace nxf
