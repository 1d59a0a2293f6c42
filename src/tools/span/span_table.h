#pragma once
// The gas calibration table a span setting writes: from the compensated sensor counts R read at
// 100 % of full scale, ten evenly spaced points (10 %, 20 %, ... 100 %) above a zero point of 120
// counts, each point's counts at an odd location 115-133 and its flow fraction at the even
// location after it; the zero point at 113 and 114.

#include <QStringList>
#include <QtGlobal>
#include <array>

namespace nxf {

// The window of readings a span can be built from.
inline constexpr int kSpanReadingMin = 2400;
inline constexpr int kSpanReadingMax = 4000;
inline constexpr int kZeroPointCounts = 120;

using SpanCounts = std::array<qint16, 10>;

// The counts between two points: (R - 120) / 10 rounded to a whole number.
int spanStep(int reading);
// gasTableCounts: point 9 (100 %) is R, each point below it one step less.
SpanCounts spanCounts(qint16 reading);

// One write of the table: its location and value text.
struct SpanWrite {
    int location;
    QString value;
    QString command() const { return QStringLiteral("mw,%1,%2").arg(location).arg(value); }
};

// The 22 writes in order: 113 "120", 114 "0.0", then for each point its counts and fraction.
QList<SpanWrite> spanWrites(const SpanCounts& counts);

} // namespace nxf
