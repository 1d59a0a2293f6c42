#include "gateway/event_log.h"

#include <QDateTime>
#include <QTimeZone>
#include <cstdio>
#include <gtest/gtest.h>

namespace nxf {
namespace {

TEST(EventLog, LineHasTimeWithOffsetAndNoRawControlCharacters)
{
    const QDateTime at(QDate(2026, 3, 1), QTime(14, 5, 9, 42), QTimeZone(3600));
    EXPECT_EQ(EventLog::line(at, QStringLiteral("instrument 2 (0B, Line\x1b[2J) silent")),
              QStringLiteral("2026-03-01T14:05:09.042+01:00 instrument 2 (0B, Line<1B>[2J) silent"));

    // A line feed inside a name cannot start a line of its own.
    char buffer[256] = {};
    std::FILE* out = fmemopen(buffer, sizeof buffer, "w");
    ASSERT_NE(out, nullptr);
    EventLog log(out);
    log.write(at, QStringLiteral("a\nb"));
    std::fclose(out);
    EXPECT_STREQ(buffer, "2026-03-01T14:05:09.042+01:00 a<0A>b\n");
}

} // namespace
} // namespace nxf
