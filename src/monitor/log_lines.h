#pragma once
// The lines of the alarm log (.alg) and the automatic log (.log), without their CR LF. Plain 8-bit
// text; fields are separated by the runs of spaces given here.

#include <QDateTime>
#include <QList>
#include <QString>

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

// One instrument's entry in a multi-device line: the stored readings.
struct MultiEntry {
    QString deviceNumber;
    double flow = 0.0;
    bool tempPressure = false;
    double temperature = 0.0;
    double pressure = 0.0;
};
// Date and time, then one entry per instrument: its number, four spaces and the flow as
// ######0.0000, with the option also three spaces, the temperature as ###0.0, three spaces and the
// pressure as ##0.000. Each entry starts with four spaces, so every field stands apart and a
// spreadsheet splits the line at its blanks; the number names the instrument of the values after
// it. A number with blanks in it loses them, so that it stays one field.
// "01/05/2026    09:05:07    1    5.0000   22.0   14.720    2    3.2500"
QString multiRecordLine(const QDateTime& at, const QList<MultiEntry>& entries);

} // namespace nxf
