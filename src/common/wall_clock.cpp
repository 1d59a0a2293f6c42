#include "common/wall_clock.h"

namespace nxf {

namespace {
constexpr qint64 kZoneReadMs = 60 * 1000;
}

WallClock::WallClock()
{
    mono_.start();
    readSystemZone();
}

void WallClock::readSystemZone() const
{
    zone_ = QTimeZone::systemTimeZone();
    zoneReadAtMs_ = mono_.elapsed();
    // Where the zone's rules cannot be read as the C library reads them (no zone data, an odd
    // setting), the C library's local time is used as it is.
    const qint64 at = QDateTime::currentMSecsSinceEpoch();
    zoneAgrees_ = zone_.isValid()
                  && zone_.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(at, Qt::UTC))
                         == QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime).offsetFromUtc();
}

QDateTime WallClock::localTime(qint64 msecsSinceEpoch) const
{
    if (mono_.elapsed() - zoneReadAtMs_ >= kZoneReadMs)
        readSystemZone();
    if (!zoneAgrees_)
        return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, Qt::LocalTime);
    return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch, zone_);
}

} // namespace nxf
