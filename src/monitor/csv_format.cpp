/*
 * Builds the texts of the CSV recording. csvColumns turns the registry's devices into titled
 * columns, and csvHeader and csvRow quote them through csvField. csvTime stamps each row, and
 * csvNumber writes each reading locale-independently. Header titles come from setup.dat and are
 * guarded against formula injection; the program's own row fields are only quoted.
 */
#include "monitor/csv_format.h"

#include "common/wire_text.h"
#include "registry/device_table.h"
#include "registry/unit_codes.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>

namespace nxf {

QList<CsvColumn> csvColumns(const DeviceRegistry& registry, const std::vector<int>& positions)
{
    QList<CsvColumn> columns;
    for (int p : positions) {
        const DeviceEntry& e = registry.entry(p);
        const DeviceState& s = registry.state(p);
        // Control characters of a name are shown by their codes, as everywhere the name is shown.
        const QString device = visibleText(e.number + QLatin1Char(' ') + e.address + QLatin1Char(' ') + e.name);
        // Before the settings are read the unit is unknown, so the title says "unit ?"; a later
        // read changes the header.
        const QString unit = s.settingsRead() ? engUnitText(s.engUnit) : QStringLiteral("unit ?");
        columns.append({p, CsvQuantity::Flow, device + QStringLiteral(" flow (") + unit + QLatin1Char(')')});
        // Only an option value of exactly 1 adds the temperature and pressure columns; any other
        // value gives flow alone.
        if (s.tempPressInstalled != 1)
            continue;
        // The instruments report temperature in deg.C and pressure as PSIA.
        columns.append({p, CsvQuantity::Temperature, device + QStringLiteral(" temperature (C)")});
        columns.append({p, CsvQuantity::Pressure, device + QStringLiteral(" pressure (PSIA)")});
    }
    return columns;
}

QString csvField(const QString& text, bool fromOutside)
{
    QString field = text;
    static const QString formulaStarts = QStringLiteral("=+-@");
    // For example, a title "-5 Line" from setup.dat becomes "'-5 Line", so a spreadsheet shows it
    // as text.
    if (fromOutside && !field.isEmpty() && formulaStarts.contains(field.front()))
        field.prepend(QLatin1Char('\''));
    static const QString special = QStringLiteral(",\"\r\n");
    // A field with no comma, double quote, CR or LF stays unquoted, e.g. "12.5".
    if (std::none_of(field.cbegin(), field.cend(), [](QChar c) { return special.contains(c); }))
        return field;
    // Inner quotes are doubled before wrapping, e.g. say "hi", ok becomes "say ""hi"", ok".
    field.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString csvRow(const QStringList& fields)
{
    QStringList out;
    out.reserve(fields.size());
    // Row fields are the program's own numbers and times, so they get no apostrophe.
    for (const QString& f : fields)
        out.append(csvField(f));
    return out.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString csvHeader(const QList<CsvColumn>& columns)
{
    QStringList fields{QStringLiteral("time")};
    for (const CsvColumn& c : columns)
        fields.append(csvField(c.title, true));
    return fields.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QString csvTime(const QDateTime& at)
{
    // Always the numeric offset, also for UTC, where Qt would write "Z".
    const int offset = at.offsetFromUtc();
    // offsetFromUtc is in seconds. For example, -18000 gives 300 minutes, written "-05:00", and
    // 19800 gives "+05:30".
    const int minutes = std::abs(offset) / 60;
    return at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char(offset < 0 ? '-' : '+')
           + QStringLiteral("%1:%2")
                 .arg(minutes / 60, 2, 10, QLatin1Char('0'))
                 .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

QString csvNumber(std::optional<double> value)
{
    // The C locale always writes a period, whatever the system locale. FloatingPointShortest
    // writes 0.1 as "0.1", and no value gives an empty field.
    return value ? QLocale::c().toString(*value, 'g', QLocale::FloatingPointShortest) : QString();
}

} // namespace nxf
