#pragma once
// The lines of the alarm log (.alg) and the automatic log (.log), without their CR LF. Plain 8-bit
// text; fields are separated by the runs of spaces given here.

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace nxf {

// One alarm reply "H" or "L": kind ("F" flow, "T" temperature, "P" pressure), the device number,
// the reading shown beside the alarm, the reply, the time as h:m:s and the date as mm d yyyy.
// "F2   45.3   H  9:5:7 01 5 2026"
QString alarmLogLine(QChar kind, const QString& deviceNumber, const QString& reading, const QString& state,
                     const QDateTime& at);

// What single-device monitoring records: the reply texts as shown.
struct SingleRecord {
    QString deviceNumber;
    QString flow;
    QString unit;
    bool tempPressure = false; // the temperature/pressure option is installed
    QString temperature;
    QString pressure;
};
// "1    01/05/2026    09:05:07     5.000 L/min      22.0 C      14.72 PSI"
QString singleRecordLine(const SingleRecord& r, const QDateTime& at);

// One instrument's entry in a multi-device line: the readings of its latest visit; a quantity
// that visit did not read has none.
struct MultiEntry {
    QString deviceNumber;
    std::optional<double> flow;
    bool tempPressure = false;
    std::optional<double> temperature;
    std::optional<double> pressure;
};
// Date and time, then one entry per instrument: its number, four spaces and the flow as
// ######0.0000, with the option also three spaces, the temperature as ###0.0, three spaces and the
// pressure as ##0.000. A quantity not read is written as "n/a" in its place, so every entry keeps
// its fields and the columns stay in line. Each entry starts with four spaces, so every field
// stands apart and a spreadsheet splits the line at its blanks; the number names the instrument
// of the values after it. A number with blanks in it loses them, so that it stays one field.
// "01/05/2026    09:05:07    1    5.0000   22.0   n/a    2    n/a"
QString multiRecordLine(const QDateTime& at, const QList<MultiEntry>& entries);

} // namespace nxf
