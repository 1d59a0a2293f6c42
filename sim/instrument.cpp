/*
 * Handles each command line. `handle` splits it into trimmed fields, calls `advance` to bring
 * time-dependent state up to now, then dispatches on the lowercased first field through a static
 * table of member-function pointers. The handlers live here and in the settings and service
 * sources. Time comes from the injected `MsClock`, or from a steady `QElapsedTimer` when none is
 * given, so the totalizer, maintenance timer and alarm delay can be driven by a test clock.
 * Settings sit in `Memory`, and `Sensors` is built over that memory to produce readings.
 */
#include "sim/instrument.h"

#include "common/number_text.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

namespace nxf::sim {

namespace {

MsClock steadyClock()
{
    // A shared pointer keeps the lambda copyable for `std::function` and keeps the timer alive as
    // long as any copy of the clock.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

std::optional<double> numberArgument(const QString& text)
{
    // The number must start at the first non-blank character. "-" or "." alone fail, while ".5"
    // and "+3x" pass the check.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*[+-]?(\\d|\\.\\d)"));
    if (text.trimmed().isEmpty())
        return 0.0;
    if (!leadingNumber.match(text).hasMatch())
        return std::nullopt;
    return nxf::value(text);
}

// For example, with text "mw,12,a, b", `after(2)` is "a, b" and `after(0)` is the whole text. The
// result is raw, not trimmed.
QString Instrument::Command::after(int commas) const
{
    qsizetype at = -1;
    for (int i = 0; i < commas; ++i) {
        at = text.indexOf(u',', at + 1);
        if (at < 0)
            return {};
    }
    return text.mid(at + 1);
}

// `memory_` is declared before `sensors_`, so the memory is already built when `Sensors` receives
// it.
Instrument::Instrument(const InstrumentOptions& options, MsClock clock)
    : options_(options), clock_(clock ? std::move(clock) : steadyClock()), memory_(options.address),
      sensors_(memory_, options.process, options.noise, options.seed), backDoorOpen_(options.backDoorOpen)
{
    // Every timer starts at construction, so the first `advance` adds no flow and no delay.
    startMs_ = lastAdvanceMs_ = clock_();
    maintenanceResetMs_ = lastAdvanceMs_;
    flowAlarmSinceMs_ = lastAdvanceMs_;
}

const QHash<QString, Instrument::Handler>& Instrument::handlers()
{
    // The keys are lowercase and `handle` lowercases the first field, so "F" and "f" reach the
    // same handler. The static table is built once.
    static const QHash<QString, Handler> table{
        {QStringLiteral("f"), &Instrument::readFlow},
        {QStringLiteral("tr"), &Instrument::readTemperature},
        {QStringLiteral("pr"), &Instrument::readPressure},
        {QStringLiteral("e"), &Instrument::readFullScale},
        {QStringLiteral("t"), &Instrument::totalizer},
        {QStringLiteral("c"), &Instrument::maintenanceTimer},
        {QStringLiteral("a"), &Instrument::flowAlarm},
        {QStringLiteral("ta"), &Instrument::tempAlarm},
        {QStringLiteral("pa"), &Instrument::pressAlarm},
        {QStringLiteral("r"), &Instrument::relay},
        {QStringLiteral("u"), &Instrument::unit},
        {QStringLiteral("k"), &Instrument::kFactor},
        {QStringLiteral("g"), &Instrument::gasTable},
        {QStringLiteral("fc"), &Instrument::flowCondition},
        {QStringLiteral("z"), &Instrument::autoZero},
        {QStringLiteral("iq"), &Instrument::backDoor},
        {QStringLiteral("mr"), &Instrument::memoryRead},
        {QStringLiteral("mw"), &Instrument::memoryWrite},
        {QStringLiteral("read"), &Instrument::converterRead},
        {QStringLiteral("write"), &Instrument::converterWrite},
    };
    return table;
}

std::optional<QByteArray> Instrument::handle(const QByteArray& command)
{
    Command c;
    c.text = QString::fromLatin1(command);
    // A blank line yields silence and does not advance time.
    if (c.text.trimmed().isEmpty())
        return std::nullopt;
    // Empty fields are kept, so "a,,5" gives the fields "a", "" and "5".
    for (const QString& f : c.text.split(u','))
        c.fields << f.trimmed();
    // Time advances before dispatch, even for unknown commands, so every handler reads state
    // current to this command.
    advance();
    const auto h = handlers().constFind(c.lower(0));
    if (h == handlers().cend())
        return QByteArray(kErrUnknown);
    return (this->*h.value())(c).toLatin1();
}

// Brings the drift, the totalizer and the flow alarm's delay up to the present. The totalizer adds
// the flow of this moment over the time since the last command, which a monitor polling every
// second or so keeps close to the true integral.
void Instrument::advance()
{
    const qint64 now = clock_();
    // For example, 30000 ms since the last command gives 0.5 minutes.
    const double minutes = (now - lastAdvanceMs_) / 60000.0;
    lastAdvanceMs_ = now;
    sensors_.setElapsedMs(now - startMs_);
    // `lastAdvanceMs_` moves on even while the totalizer is off, so disabled time is never counted
    // later.
    if (minutes > 0.0 && memory_.integer(cell::TotalizerEnabled) == 1) {
        const double percent = sensors_.flowFraction(Sensors::Noise::Off) * 100.0;
        const double perLitre = sensors_.volumePerStdLitre();
        const double stop = memory_.number(cell::TotalizerStopVolume);
        // The stop volume is in the user's unit, while the total is in standard litres scaled by
        // `perLitre`. A stop volume of zero or less means no limit.
        const bool stopped = stop > 0.0 && perLitre > 0.0 && totalStdLitres_ * perLitre >= stop;
        // A flow that sits exactly on the start flow counts, rounding of the table aside.
        if (!stopped && percent + 1e-9 >= memory_.number(cell::TotalizerStartFlow)) {
            // Negative flow adds nothing. For example, 2 slpm over 0.5 minutes adds 1 standard
            // litre.
            totalStdLitres_ += std::max(0.0, sensors_.flowStdSlpm(Sensors::Noise::Off)) * minutes;
            // Overshoot is clipped so the total reads exactly the stop volume.
            if (stop > 0.0 && perLitre > 0.0 && totalStdLitres_ * perLitre > stop)
                totalStdLitres_ = stop / perLitre;
        }
    }
    // The condition is computed without noise, so it does not flicker at a limit.
    const QChar condition =
        limitCondition(sensors_.flowFraction(Sensors::Noise::Off) * 100.0, cell::FlowAlarmLow, cell::FlowAlarmHigh);
    // The start time resets only when the condition changes, which is what `alarmState` measures
    // the action delay against.
    if (condition != flowAlarmCondition_) {
        flowAlarmCondition_ = condition;
        flowAlarmSinceMs_ = now;
    }
}

// Writes one setting through the memory's checks; `ack` is the reply when it is taken.
QString Instrument::setCell(int location, const QString& value, const QString& ack)
{
    // Any result other than Ok or ReadOnly becomes Error#2.
    switch (memory_.write(location, value)) {
    case WriteResult::Ok:
        return ack;
    case WriteResult::ReadOnly:
        return QString::fromLatin1(kErrReadOnly);
    default:
        return QString::fromLatin1(kErrArgument);
    }
}

QString Instrument::readFlow(const Command&) { return nxf::fixed(sensors_.flowInUnit(Sensors::Noise::On), 3); }

QString Instrument::readTemperature(const Command&)
{
    if (!hasOption())
        return QString::fromLatin1(kErrNoOption);
    return nxf::fixed(sensors_.temperature(Sensors::Noise::On), 1) + QStringLiteral(" C");
}

QString Instrument::readPressure(const Command&)
{
    if (!hasOption())
        return QString::fromLatin1(kErrNoOption);
    return nxf::fixed(sensors_.pressure(Sensors::Noise::On), 2) + QStringLiteral(" PSI");
}

QString Instrument::readFullScale(const Command&) { return nxf::text(memory_.number(cell::FullScale)); }

} // namespace nxf::sim
