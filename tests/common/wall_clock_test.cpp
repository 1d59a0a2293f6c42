// The real clock's local time: the same as the C library's, across a zone's changes of offset.
#include "common/wall_clock.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace nxf;

namespace {

// Sets TZ for one test and puts the old value back.
class ZoneSetting {
public:
    explicit ZoneSetting(const char* tz) : had_(qEnvironmentVariableIsSet("TZ")), old_(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~ZoneSetting()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

TEST(WallClock, GivesTheLocalTimeOfTheCLibraryAcrossOffsetChanges)
{
    const QDateTime springForward(QDate(2026, 3, 29), QTime(1, 0), Qt::UTC);
    const QDateTime fallBack(QDate(2026, 10, 25), QTime(1, 0), Qt::UTC);
    const qint64 instants[] = {
        springForward.toMSecsSinceEpoch() - 1,
        springForward.toMSecsSinceEpoch(),
        fallBack.toMSecsSinceEpoch() - 1,
        fallBack.toMSecsSinceEpoch(),
        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999), Qt::UTC).toMSecsSinceEpoch(),
    };
    // A named zone, a rule written out, and a name no zone has (the C library takes it as UTC).
    for (const char* tz : {"Europe/Berlin", "America/Santiago", "CET-1CEST,M3.5.0,M10.5.0/3", "Nowhere/Else", "UTC"}) {
        SCOPED_TRACE(tz);
        const ZoneSetting zone(tz);
        const WallClock clock;
        for (qint64 at : instants) {
            SCOPED_TRACE(at);
            const QDateTime expected = QDateTime::fromMSecsSinceEpoch(at, Qt::LocalTime);
            const QDateTime got = clock.localTime(at);
            EXPECT_EQ(got.toMSecsSinceEpoch(), at);
            EXPECT_EQ(got.date(), expected.date());
            EXPECT_EQ(got.time(), expected.time());
            EXPECT_EQ(got.offsetFromUtc(), expected.offsetFromUtc());
        }
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime now = clock.now();
        EXPECT_GE(now, before);
        EXPECT_LE(before.msecsTo(now), 1000);
        EXPECT_EQ(now.offsetFromUtc(), before.offsetFromUtc());
    }
}

} // namespace
