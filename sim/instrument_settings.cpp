// The settings commands: totalizer, maintenance timer, alarms, relays, units, K factor, gas table
// and flow condition. Each setting lives in memory; a command writes it through the memory's checks
// and acknowledges with the code the terminal waits for.

#include "common/number_text.h"
#include "sim/gas_data.h"
#include "sim/instrument.h"
#include "sim/units.h"

#include <cmath>

namespace nxf::sim {

namespace {

// A letter's position is the relay code stored in memory: N is 0 through R at 4, and A to D are 5
// to 8.
const QString kRelayLetters = QStringLiteral("NTHLRABCD");
constexpr int kFirstOptionRelayCode = 5;

// 1 gives "E"; any other value gives "S".
QString enabledLetter(int enabled) { return enabled == 1 ? QStringLiteral("E") : QStringLiteral("S"); }

QString error(const char* code) { return QString::fromLatin1(code); }

} // namespace

QString Instrument::totalizer(const Command& c)
{
    const QString sub = c.lower(1);
    // The total is kept in standard litres and converted to the current unit, with two decimals.
    if (sub == u"r")
        return nxf::fixed(totalStdLitres_ * sensors_.volumePerStdLitre(), 2);
    if (sub == u"e" || sub == u"d")
        return setCell(cell::TotalizerEnabled, sub == u"e" ? QStringLiteral("1") : QStringLiteral("0"),
                       QStringLiteral("T") + sub.toUpper());
    if (sub == u"f" || sub == u"l") {
        // An empty argument parses as 0, so "t,f" sets a start flow of 0. The acknowledgement
        // shows the parsed value, not the raw text.
        const std::optional<double> v = numberArgument(c.field(2));
        if (!v)
            return error(kErrArgument);
        const int location = sub == u"f" ? cell::TotalizerStartFlow : cell::TotalizerStopVolume;
        return setCell(location, nxf::text(*v), QStringLiteral("T") + sub.toUpper() + nxf::text(*v));
    }
    if (sub == u"z") {
        // Only the running total is cleared; the stop volume stays, so a totalizer halted by it
        // counts again.
        totalStdLitres_ = 0.0;
        return QStringLiteral("TZ");
    }
    if (sub == u"s") {
        // The start flow is shown with one decimal; the stop volume uses `nxf::text`.
        return QStringLiteral("TS:") + enabledLetter(memory_.integer(cell::TotalizerEnabled)) + u','
               + nxf::fixed(memory_.number(cell::TotalizerStartFlow), 1) + u','
               + nxf::text(memory_.number(cell::TotalizerStopVolume));
    }
    return error(kErrUnknown);
}

QString Instrument::maintenanceTimer(const Command& c)
{
    const QString sub = c.lower(1);
    if (sub == u"r") {
        // Elapsed time is measured to `lastAdvanceMs_`, which `handle` has just set. For example,
        // 1234.5 plus 1,800,000 ms gives "CR:1235.0".
        const double hours = maintenanceHoursAtReset_ + (lastAdvanceMs_ - maintenanceResetMs_) / 3.6e6;
        return QStringLiteral("CR:") + nxf::fixed(hours, 1);
    }
    if (sub == u"c") {
        // Clearing restarts the count at zero from the current command's time.
        maintenanceHoursAtReset_ = 0.0;
        maintenanceResetMs_ = lastAdvanceMs_;
        return QStringLiteral("CC");
    }
    return error(kErrUnknown);
}

QChar Instrument::limitCondition(double value, int lowCell, int highCell) const
{
    // High is tested first and both tests are strict, so a value equal to a limit is 'N'.
    if (value > memory_.number(highCell))
        return u'H';
    if (value < memory_.number(lowCell))
        return u'L';
    return u'N';
}

QString Instrument::alarmState(int enabledCell, QChar condition, qint64 since, int delayCell) const
{
    if (memory_.integer(enabledCell) != 1 || condition == u'N')
        return QStringLiteral("N");
    // The delay is in seconds. With a delay of 5, a condition that started 3000 ms ago still reads
    // "N"; from 5000 ms on it reads the condition. A delay cell of -1 skips this test.
    if (delayCell >= 0 && lastAdvanceMs_ - since < qint64(memory_.integer(delayCell)) * 1000)
        return QStringLiteral("N");
    return QString(condition);
}

QString Instrument::limitAlarm(const Command& c, const AlarmCells& cells, QChar condition)
{
    const QString prefix = QLatin1String(cells.prefix);
    const QString sub = c.lower(1);
    if (sub == u"r")
        return alarmState(cells.enabled, condition, flowAlarmSinceMs_, cells.delay);
    if (sub == u"e" || sub == u"d")
        return setCell(cells.enabled, sub == u"e" ? QStringLiteral("1") : QStringLiteral("0"), prefix + sub.toUpper());
    // "a" is accepted only by alarms with a delay cell; otherwise it falls through to Error#1.
    if (sub == u"h" || sub == u"l" || (sub == u"a" && cells.delay >= 0)) {
        const std::optional<double> v = numberArgument(c.field(2));
        if (!v)
            return error(kErrArgument);
        if (sub == u"a") {
            // The delay is stored in whole seconds, so 2.6 becomes "3".
            const QString seconds = QString::number(std::lround(*v));
            return setCell(cells.delay, seconds, prefix + u'A' + seconds);
        }
        return setCell(sub == u"h" ? cells.high : cells.low, nxf::text(*v), prefix + sub.toUpper() + nxf::text(*v));
    }
    if (sub == u"s") {
        // For example, the flow alarm's status reads "AS:E,low,high,delay".
        QString reply = prefix + QStringLiteral("S:") + enabledLetter(memory_.integer(cells.enabled)) + u','
                        + nxf::text(memory_.number(cells.low)) + u',' + nxf::text(memory_.number(cells.high));
        if (cells.delay >= 0)
            reply += u',' + QString::number(memory_.integer(cells.delay));
        return reply;
    }
    return error(kErrUnknown);
}

QString Instrument::flowAlarm(const Command& c)
{
    static const AlarmCells cells{"A", cell::FlowAlarmEnabled, cell::FlowAlarmLow, cell::FlowAlarmHigh,
                                  cell::FlowAlarmDelay};
    return limitAlarm(c, cells, flowAlarmCondition_);
}

QString Instrument::tempAlarm(const Command& c)
{
    // "ta,5976,7" is the back door's key, not a temperature alarm command.
    if (c.fields.size() == 3 && c.field(1) == u"5976" && c.field(2) == u"7") {
        // This is tested before the option check, so the door closes even on units without
        // temperature and pressure.
        backDoorOpen_ = false;
        return QStringLiteral("BackDoorEnabled: N");
    }
    if (!hasOption())
        return error(kErrNoOption);
    static const AlarmCells cells{"TA", cell::TempAlarmEnabled, cell::TempAlarmLow, cell::TempAlarmHigh, -1};
    // The condition is taken fresh and without noise, so these alarms report immediately and have
    // no delay.
    return limitAlarm(c, cells, limitCondition(sensors_.temperature(Sensors::Noise::Off), cells.low, cells.high));
}

QString Instrument::pressAlarm(const Command& c)
{
    if (!hasOption())
        return error(kErrNoOption);
    static const AlarmCells cells{"PA", cell::PressAlarmEnabled, cell::PressAlarmLow, cell::PressAlarmHigh, -1};
    return limitAlarm(c, cells, limitCondition(sensors_.pressure(Sensors::Noise::Off), cells.low, cells.high));
}

QString Instrument::relay(const Command& c)
{
    const QString number = c.field(1);
    // Only the exact texts "1" and "2" are accepted.
    if (number != u"1" && number != u"2")
        return error(kErrArgument);
    const int location = number == u"1" ? cell::Relay1 : cell::Relay2;
    const QString sub = c.field(2).toUpper();
    if (sub == u"S") {
        const int code = memory_.integer(location);
        // A stored code outside the letter table shows as 'N'.
        return QStringLiteral("R") + number + (code >= 0 && code < kRelayLetters.size() ? kRelayLetters[code] : u'N');
    }
    // Only a single letter is looked up, in either case, so "r,1,t" sets code 1.
    const qsizetype code = sub.size() == 1 ? kRelayLetters.indexOf(sub) : -1;
    if (code < 0)
        return error(kErrArgument);
    // Codes from A (5) upward need the temperature/pressure option.
    if (code >= kFirstOptionRelayCode && !hasOption())
        return error(kErrNoOption);
    return setCell(location, QString::number(code), QStringLiteral("R") + number + sub);
}

QString Instrument::userUnitDefinition() const
{
    // Any nonzero density flag shows 'Y'.
    return nxf::text(memory_.number(cell::UserUnitFactor)) + u','
           + timeBaseLetter(memory_.integer(cell::UserUnitTimeBase)) + u','
           + (memory_.integer(cell::UserUnitDensity) ? u'Y' : u'N');
}

QString Instrument::unit(const Command& c)
{
    const QString sub = c.lower(1);
    if (sub == u"s") {
        const int code = memory_.integer(cell::EngUnit);
        // An out-of-range stored unit code falls back to code 1.
        return QStringLiteral("U") + QLatin1String(engUnit(code >= 0 && code < kUnitCount ? code : 1).text);
    }
    if (sub == u"ud") {
        // Five fields define the user unit and select it. "u,ud" alone just selects the stored
        // definition, and any other count is Error#2.
        if (c.fields.size() == 5) {
            const std::optional<double> factor = numberArgument(c.field(2));
            const std::optional<int> timeBase = timeBaseOf(c.field(3));
            const QString density = c.field(4).toUpper();
            // All parsing is checked before the factor is written, and the other two cells are set
            // only after that write succeeds, so a bad definition changes nothing.
            if (!factor || !timeBase || (density != u"Y" && density != u"N")
                || memory_.write(cell::UserUnitFactor, nxf::text(*factor)) != WriteResult::Ok)
                return error(kErrArgument);
            memory_.set(cell::UserUnitTimeBase, QString::number(*timeBase));
            memory_.set(cell::UserUnitDensity, density == u"Y" ? QStringLiteral("1") : QStringLiteral("0"));
        } else if (c.fields.size() != 2) {
            return error(kErrArgument);
        }
        memory_.set(cell::EngUnit, QString::number(kUnitUser));
        return QStringLiteral("UUD,") + userUnitDefinition();
    }
    // The user unit is selectable only through "ud".
    const std::optional<int> code = unitCodeOf(c.field(1));
    if (!code || *code == kUnitUser || c.fields.size() != 2)
        return error(kErrArgument);
    memory_.set(cell::EngUnit, QString::number(*code));
    return QStringLiteral("U") + QLatin1String(engUnit(*code).text);
}

QString Instrument::kFactorStatus() const
{
    // Mode 1 is the internal table, mode 2 the user factor, and anything else the default.
    switch (memory_.integer(cell::KMode)) {
    case 1: {
        const int index = memory_.integer(cell::KIndex);
        return QStringLiteral("KI=") + nxf::fixed(sensors_.kFactor(), 4) + u'[' + QString::number(index) + u']'
               + QLatin1String(internalKFactor(index).gas);
    }
    case 2:
        return QStringLiteral("KU=") + nxf::text(sensors_.kFactor());
    default:
        return QStringLiteral("KD");
    }
}

QString Instrument::kFactor(const Command& c)
{
    const QString sub = c.lower(1);
    if (sub == u"s")
        return kFactorStatus();
    if (sub == u"d") {
        memory_.set(cell::KMode, QStringLiteral("0"));
        return QStringLiteral("KD");
    }
    if (sub != u"i" && sub != u"u")
        return error(kErrUnknown);
    const int location = sub == u"i" ? cell::KIndex : cell::UserK;
    // An empty argument keeps the stored index or factor and only switches the mode. For example,
    // "k,i,5" writes index 5 through the memory's checks.
    if (!c.field(2).isEmpty()) {
        const std::optional<double> v = numberArgument(c.field(2));
        if (!v || memory_.write(location, nxf::text(*v)) != WriteResult::Ok)
            return error(kErrArgument);
    }
    // The mode changes only after a successful write.
    memory_.set(cell::KMode, sub == u"i" ? QStringLiteral("1") : QStringLiteral("2"));
    if (sub == u"u")
        return QStringLiteral("KU=") + nxf::text(sensors_.kFactor());
    const int index = memory_.integer(cell::KIndex);
    // The index is reread from memory, so the reply shows what was stored.
    return QStringLiteral("KI[") + QString::number(index) + u']' + QLatin1String(internalKFactor(index).gas) + u'='
           + nxf::fixed(sensors_.kFactor(), 4);
}

QString Instrument::gasTable(const Command& c)
{
    const QString sub = c.lower(1);
    if (sub == u"s")
        return QStringLiteral("GS") + QString::number(memory_.gasTable()) + u',' + memory_.text(cell::GasName);
    if (sub == u"t") {
        const std::optional<double> v = numberArgument(c.field(2));
        // Empty text is rejected explicitly because it would parse as 0; the range check is left
        // to the memory write.
        if (c.field(2).isEmpty() || !v)
            return error(kErrArgument);
        return setCell(cell::GasTable, nxf::text(*v), QStringLiteral("GT") + nxf::text(*v));
    }
    return error(kErrUnknown);
}

QString Instrument::flowCondition(const Command& c)
{
    const QString sub = c.lower(1);
    // The option is checked before anything is stored, so "fc,a" on a unit without it changes
    // nothing.
    if (sub == u"a" && !hasOption())
        return error(kErrNoOption);
    if (sub == u"t" || sub == u"a")
        memory_.set(cell::FlowCondition, sub == u"a" ? QStringLiteral("1") : QStringLiteral("0"));
    else if (sub != u"s")
        return error(kErrUnknown);
    // Setting and "fc,s" both reply with the condition now stored.
    return memory_.integer(cell::FlowCondition) == 1 ? QStringLiteral("FC,ACTUAL") : QStringLiteral("FC,STD");
}

} // namespace nxf::sim
