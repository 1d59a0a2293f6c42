#pragma once
// The texts of a CSV recording of multi-device monitoring: comma-separated fields, quoted where a
// field holds a comma, a double quote, CR or LF (a quote inside doubled), each row ended by CR LF.
// One column for the time, then per instrument its flow and, with the temperature/pressure option,
// its temperature and pressure. A quantity without a reading of the pass is an empty field in its
// own column, so the columns never shift.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace nxf {

class DeviceRegistry;

enum class CsvQuantity { Flow, Temperature, Pressure };

struct CsvColumn {
    int position = 0;
    CsvQuantity quantity = CsvQuantity::Flow;
    QString title; // "1 0A Line A flow (L/min)"
};

// The columns after `time` for the devices at `positions`, in that order, with the units the
// program knows for them now ("unit ?" for a flow whose unit could not be read).
QList<CsvColumn> csvColumns(const DeviceRegistry& registry, const std::vector<int>& positions);

// One field as it stands in the file. A text that a spreadsheet would take for a formula
// (starting with =, +, - or @) is only allowed from the program itself: `fromOutside` marks text
// from setup.dat, which is made inert with a leading apostrophe.
QString csvField(const QString& text, bool fromOutside = false);
// The fields joined by commas and ended by CR LF, each as csvField() makes it.
QString csvRow(const QStringList& fields);
// The header row: "time" and the column titles.
QString csvHeader(const QList<CsvColumn>& columns);
// "2026-12-14T05:41:07.250+00:00": local time with milliseconds and its offset from UTC.
QString csvTime(const QDateTime& at);
// A reading in plain decimal with a period, as few digits as give it back; empty without one.
QString csvNumber(std::optional<double> value);

} // namespace nxf
