/*
 * Builds the single text lines written to the alarm log and the automatic log from reply texts or
 * numbers and a timestamp. Each function puts its fields together in a fixed order, with set runs
 * of spaces between them.
 */
#include "monitor/log_lines.h"

#include "common/number_text.h"
#include "monitor/live_reading.h"

#include <QRegularExpression>

namespace nxf {

QString alarmLogLine(QChar kind, const QString& deviceNumber, const QString& reading, const QString& state,
                     const QDateTime& at)
{
    // Time and date are written without zero padding except for the month. For example, 9:05:07 on
    // 5 January 2026 gives "9:5:7 01 5 2026".
    return kind + deviceNumber + QStringLiteral("   ") + reading + QStringLiteral("   ") + state + QStringLiteral("  ")
           + at.time().toString(QStringLiteral("H:m:s")) + QLatin1Char(' ')
           + at.date().toString(QStringLiteral("MM d yyyy"));
}

QString singleRecordLine(const SingleRecord& r, const QDateTime& at)
{
    // Unlike the alarm line, date and time here are zero-padded, so "09:05:07" keeps its width.
    QString line = r.deviceNumber + QStringLiteral("    ") + at.date().toString(QStringLiteral("MM/dd/yyyy"))
                   + QStringLiteral("    ") + at.time().toString(QStringLiteral("HH:mm:ss")) + QStringLiteral("     ")
                   + r.flow + QLatin1Char(' ') + r.unit;
    // Without the option, the line ends after the unit and has no blank columns.
    if (r.tempPressure)
        line += QStringLiteral("      ") + r.temperature + QStringLiteral("      ") + r.pressure;
    return line;
}

namespace {

QString fixedOrMissing(const std::optional<double>& x, int decimals)
{
    // An absent value becomes LiveReading::kMissing, so the entry keeps its field count.
    return x ? fixed(*x, decimals) : LiveReading::kMissing;
}

} // namespace

QString multiRecordLine(const QDateTime& at, const QList<MultiEntry>& entries)
{
    // Static, so the pattern is compiled once and shared by every call.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString line = at.date().toString(QStringLiteral("MM/dd/yyyy")) + QStringLiteral("    ")
                   + at.time().toString(QStringLiteral("HH:mm:ss"));
    for (const MultiEntry& e : entries) {
        QString number = e.deviceNumber;
        // For example, a number " 1 2" becomes "12".
        number.remove(blanks);
        line += QStringLiteral("    ") + number + QStringLiteral("    ") + fixedOrMissing(e.flow, 4);
        if (e.tempPressure)
            line += QStringLiteral("   ") + fixedOrMissing(e.temperature, 1) + QStringLiteral("   ")
                    + fixedOrMissing(e.pressure, 3);
    }
    return line;
}

} // namespace nxf
