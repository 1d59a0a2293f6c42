/*
 * Builds the span table from reading R. spanStep rounds (R - 120) / 10, spanCounts steps down from
 * R, and spanWrites lists the 22 location-value pairs.
 */
#include "tools/span/span_table.h"

#include "common/number_text.h"

namespace nxf {

namespace {
const char* const kFractions[10] = {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9", "1.0"};
}

int spanStep(int reading)
{
    // Whole-number text of the tenth, as "#####" writes it (an empty text is 0).
    return int(value(wholeOrEmpty((reading - kZeroPointCounts) / 10.0)));
}

// For R = 3120, the step is 300, so the counts run 420, 720, ... 3120. Point 0 (10 %) then sits
// one step above the zero point of 120.
SpanCounts spanCounts(qint16 reading)
{
    SpanCounts counts{};
    const int step = spanStep(reading);
    counts[9] = reading;
    for (int k = 8; k >= 0; --k)
        counts[k] = qint16(counts[k + 1] - step);
    return counts;
}

QList<SpanWrite> spanWrites(const SpanCounts& counts)
{
    // The zero point's counts and fraction are written first.
    QList<SpanWrite> writes{{113, QString::number(kZeroPointCounts)}, {114, QStringLiteral("0.0")}};
    for (int k = 0; k < 10; ++k) {
        writes.append({115 + 2 * k, QString::number(counts[k])});
        writes.append({116 + 2 * k, QLatin1String(kFractions[k])});
    }
    return writes;
}

} // namespace nxf
