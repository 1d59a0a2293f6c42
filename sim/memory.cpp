/*
 * Holds an instrument's numbered memory as text cells. Most locations live in cells_, while the
 * gas-dependent ones live in one of kGasTableCount tables picked by the GasTable cell, so
 * switching it changes what those locations show. rule gives each location a kind and range, and
 * write checks values against them before storing. set and setNumber store unchecked, and read,
 * number and integer all go through the routing in text. The constructor fills factory values and
 * a default table for each gas preset.
 */
#include "sim/memory.h"

#include "common/number_text.h"
#include "sim/gas_data.h"

#include <cmath>
#include <utility>

namespace nxf::sim {

namespace {

// Used as both -kWide and +kWide for cells given practically no range.
constexpr double kWide = 1e9;

// Counts of the sensor at 0 %, 10 %, ... 100 % of full scale for a new gas table.
int defaultTableCounts(int point) { return 120 + 288 * point; }

bool isTableCounts(int location)
{
    // Inside the table range, odd locations hold sensor counts and even ones the matching fraction
    // of full scale; rule gives them 0 to 4095 and 0 to 1.5.
    return location >= cell::TableFirst && location <= cell::TableLast && location % 2 == 1;
}

bool isTableFraction(int location)
{
    return location >= cell::TableFirst && location <= cell::TableLast && location % 2 == 0;
}

// Control characters would break the reply line; a double quote would break the quoted fields of
// an exported EEPROM table, so a text read out could not be read back in.
bool hasForbiddenChar(const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 32 || c.unicode() == 127 || c == u'"')
            return true;
    }
    return false;
}

// The number a numeric cell is written with: the whole text must be one number.
std::optional<double> wholeNumber(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QString serialFor(const QString& address)
{
    bool ok = false;
    // The address is read as hex and printed as three decimal digits: "1A" gives NXF23026, and an
    // unparsable address gives NXF23000.
    const int n = address.toInt(&ok, 16);
    return QStringLiteral("NXF23%1").arg(ok ? n : 0, 3, 10, QLatin1Char('0'));
}

} // namespace

// Tests run in order: table cells first, then 26 to 38, then the switch, and any location the
// switch does not list is an unbounded number. write applies the kind and the inclusive min and
// max given here.
CellRule Memory::rule(int location)
{
    using K = CellKind;
    if (isTableCounts(location))
        return {K::Integer, 0, 4095};
    if (isTableFraction(location))
        return {K::Number, 0, 1.5};
    if (location >= 26 && location <= 38)
        return {K::Number, -kWide, kWide};
    switch (location) {
    case cell::Address:
    case cell::Firmware:
    case cell::Model:
        return {K::ReadOnly, 0, 0};
    case 112:
        // Location 112, set to kTablePoints in each gas table, takes values from 2 up to
        // kTablePoints.
        return {K::Integer, 2, kTablePoints};
    case cell::Serial:
    case cell::GasName:
    case cell::CalibrationGas:
    case 106:
    case 107:
    case 108:
    case cell::CalibrationDue:
        return {K::Text, 0, 0};
    case 2:
    case cell::FlowCondition:
    case cell::UserUnitDensity:
    case cell::TotalizerEnabled:
    case cell::FlowAlarmEnabled:
    case cell::TempAlarmEnabled:
    case cell::PressAlarmEnabled:
    case 45:
    case 49:
        return {K::Integer, 0, 1};
    case 4:
        return {K::Integer, 1200, 115200};
    case cell::EngUnit:
    case cell::GasTable:
        return {K::Integer, 0, 9};
    case cell::KMode:
    case cell::UserUnitTimeBase:
        return {K::Integer, 0, 2};
    case cell::KIndex:
        return {K::Integer, 0, kKFactorCount - 1};
    case cell::FlowAlarmDelay:
        return {K::Integer, 0, 3600};
    case cell::SavedZero:
        return {K::Integer, 0, 4095};
    case cell::Relay1:
    case cell::Relay2:
        return {K::Integer, 0, 8};
    case 50:
        return {K::Integer, 0, 100000};
    case cell::UserK:
        return {K::Number, 0.001, 100};
    case cell::UserUnitFactor:
        return {K::Number, 1e-9, kWide};
    case cell::TotalizerStartFlow:
        return {K::Number, 0, 110};
    case cell::TotalizerStopVolume:
        return {K::Number, 0, 1e12};
    case cell::FlowAlarmLow:
    case cell::FlowAlarmHigh:
        return {K::Number, 0, 100};
    case cell::TempAlarmLow:
    case cell::TempAlarmHigh:
        return {K::Number, -50, 150};
    case cell::PressAlarmLow:
    case cell::PressAlarmHigh:
        return {K::Number, 0, 1000};
    case 46:
        return {K::Number, 0, 60};
    case cell::TempRange:
        return {K::Number, 1, 1000};
    case cell::PressRange:
        return {K::Number, 1, 10000};
    case cell::FullScale:
        return {K::Number, 0.001, 1e6};
    case cell::StdTemperatureF:
        return {K::Number, -100, 300};
    case cell::StdPressurePsi:
        return {K::Number, 0.1, 1000};
    case cell::StdDensity:
        return {K::Number, 0.0001, 100};
    case 110:
        return {K::Number, 0.01, 100};
    case 111:
        return {K::Number, -1, 1};
    default:
        return {K::Number, -kWide, kWide};
    }
}

bool Memory::isDescriptive(int location)
{
    return location == cell::Serial || (location >= cell::GasName && location <= cell::CalibrationDue);
}

Memory::Memory(const QString& address)
{
    // Every cell starts as "0", and the list below then sets the factory values.
    for (QString& c : cells_)
        c = QStringLiteral("0");
    const std::pair<int, const char*> initial[] = {
        {cell::Firmware, "2.14"},
        {4, "9600"},
        {cell::EngUnit, "1"},
        {cell::Model, "NXF-M10"},
        {cell::KIndex, "1"},
        {cell::UserK, "1.0"},
        {cell::UserUnitFactor, "1.0"},
        {cell::UserUnitTimeBase, "1"},
        {cell::TotalizerStartFlow, "2.0"},
        {cell::FlowAlarmLow, "10"},
        {cell::FlowAlarmHigh, "90"},
        {cell::FlowAlarmDelay, "1"},
        {cell::TempAlarmLow, "10"},
        {cell::TempAlarmHigh, "40"},
        {cell::SavedZero, "2047"},
        {cell::Adc1Span, "0.000400"},
        {cell::Adc1Offset, "-0.160000"},
        {cell::Adc3Span, "0.000400"},
        {cell::Adc3Offset, "-0.200000"},
        {cell::PressAlarmLow, "10"},
        {cell::PressAlarmHigh, "90"},
        {46, "0.5"},
        {cell::TempRange, "50"},
        {cell::PressRange, "100"},
        {50, "8760"},
    };
    for (const auto& [location, value] : initial)
        cells_[std::size_t(location)] = QLatin1String(value);
    // Analog output coefficients: span for 0-5 Vdc, span and offset for 4-20 mA, per output.
    for (int first : {26, 29, 32}) {
        cells_[std::size_t(first)] = QStringLiteral("4000.000000");
        cells_[std::size_t(first + 1)] = QStringLiteral("200.000000");
        cells_[std::size_t(first + 2)] = QStringLiteral("-800.000000");
    }
    // Address is ReadOnly to write, so it is set directly here, and the serial follows from it.
    cells_[cell::Address] = address;
    cells_[cell::Serial] = serialFor(address);

    for (int t = 0; t < kGasTableCount; ++t) {
        const GasPreset& gas = gasPreset(t);
        auto& table = gasTables_[std::size_t(t)];
        // Gas-dependent locations map to table slots by subtracting 100. Each table takes its
        // name, full scale and density from its preset, and the other fields are the same in every
        // table.
        const auto put = [&table](int location, const QString& v) { table[std::size_t(location - 100)] = v; };
        put(cell::GasName, QLatin1String(gas.name));
        put(cell::FullScale, nxf::text(gas.fullScaleSlpm));
        put(cell::StdTemperatureF, QStringLiteral("70.0"));
        put(cell::StdPressurePsi, QStringLiteral("14.696"));
        put(cell::StdDensity, nxf::text(gas.densityGramsPerLitre));
        put(cell::CalibrationGas, QLatin1String(gas.name));
        put(106, QStringLiteral("NXF Flow Lab"));
        put(107, QStringLiteral("QC"));
        put(108, QStringLiteral("01/15/2025"));
        put(cell::CalibrationDue, QStringLiteral("01/15/2026"));
        put(110, QStringLiteral("1.000"));
        put(111, QStringLiteral("0.0000"));
        put(112, QString::number(kTablePoints));
        for (int p = 0; p < kTablePoints; ++p) {
            // Counts rise by 288 per point from 120, and the fraction by 0.1 per point: point 5
            // holds 1560 counts at "0.5".
            put(cell::TableFirst + 2 * p, QString::number(defaultTableCounts(p)));
            put(cell::TableFirst + 2 * p + 1, QString::number(p / 10.0, 'f', 1));
        }
    }
}

std::optional<QString> Memory::read(int location) const
{
    if (!exists(location))
        return std::nullopt;
    return text(location);
}

WriteResult Memory::write(int location, const QString& value)
{
    if (!exists(location))
        return WriteResult::BadLocation;
    const CellRule s = rule(location);
    if (s.kind == CellKind::ReadOnly)
        return WriteResult::ReadOnly;
    QString stored = value;
    // Only trailing spaces are removed before the length check, so a text cell keeps leading
    // spaces, while a number is trimmed before it is stored.
    while (stored.endsWith(u' '))
        stored.chop(1);
    // Every cell holds at most 30 characters: what an EEPROM table file keeps of a value.
    if (stored.size() > kCellTextLimit)
        return WriteResult::BadValue;
    if (s.kind == CellKind::Text) {
        if (hasForbiddenChar(stored))
            return WriteResult::BadValue;
    } else {
        const std::optional<double> v = wholeNumber(stored);
        // Bounds are inclusive: a relay cell takes 0 and 8, but not 9.
        if (!v || *v < s.min || *v > s.max)
            return WriteResult::BadValue;
        // Integer cells refuse fractions: "2.5" fails, while "2.0" passes and is stored as typed.
        if (s.kind == CellKind::Integer && *v != std::floor(*v))
            return WriteResult::BadValue;
        stored = stored.trimmed();
    }
    // slot routes a gas-dependent location into the table GasTable selects now, and the other
    // tables keep their value.
    slot(location) = stored;
    return WriteResult::Ok;
}

const QString& Memory::text(int location) const
{
    // Changing the GasTable cell therefore changes what every gas-dependent location reads.
    if (isGasDependent(location))
        return gasTables_[std::size_t(gasTable())][std::size_t(location - 100)];
    return cells_.at(std::size_t(location));
}

double Memory::number(int location) const { return nxf::value(text(location)); }

// lround rounds halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Memory::integer(int location) const { return int(std::lround(number(location))); }

// set and setNumber skip rule entirely, so they can fill read-only cells and store out-of-range
// values.
void Memory::set(int location, const QString& value) { slot(location) = value; }

void Memory::setNumber(int location, double value) { slot(location) = nxf::text(value); }

int Memory::gasTable() const
{
    // Reads from cells_ directly; a value outside 0 to kGasTableCount-1 after rounding selects
    // table 0 instead.
    const int t = int(std::lround(nxf::value(cells_[cell::GasTable])));
    return t >= 0 && t < kGasTableCount ? t : 0;
}

// Reuses the routing in text, and writing through the const_cast reference is allowed because this
// object is not const.
QString& Memory::slot(int location) { return const_cast<QString&>(std::as_const(*this).text(location)); }

} // namespace nxf::sim
