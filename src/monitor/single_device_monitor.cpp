/*
 * Drives single-device monitoring from the sampling timer. Each tick polls the current device for
 * flow, then for temperature and pressure when the option is installed, then for alarms, then for
 * the totalizer at most once a second, and last writes an auto-log line. Readings go into
 * LiveReading members, the trend history and the panel. A missed or unusable reply breaks the
 * trend line instead of adding a point. The ticking_ and tickHeld_ flags keep ticks from nesting
 * and rerun one that came due meanwhile. Every poll abandons the tick if monitoring stopped, the
 * device changed or the port closed during the exchange.
 */
#include "monitor/single_device_monitor.h"

#include "commands/alarm_commands.h"
#include "commands/totalizer_commands.h"
#include "common/clock.h"
#include "common/number_text.h"
#include "common/reading_text.h"
#include "common/wire_text.h"
#include "monitor/auto_log.h"
#include "monitor/log_lines.h"
#include "monitor/poll_exchange.h"
#include "monitor/reading_history.h"
#include "registry/device_table.h"

#include "commands/exchanges.h"
#include "transport/monitor_state.h"

namespace nxf {

SingleDeviceMonitor::SingleDeviceMonitor(Exchanges& door, DeviceRegistry& registry, ViewState& view, Clock& clock,
                                         QTimer& samplingTimer, const Parts& parts, QObject* parent)
    : QObject(parent), door_(door), registry_(registry), panel_(view), clock_(clock), timer_(&samplingTimer),
      parts_(parts), alarms_(view, parts.alarmLog, clock)
{
    connect(&samplingTimer, &QTimer::timeout, this, &SingleDeviceMonitor::tick);
}

void SingleDeviceMonitor::start()
{
    const int p = registry_.currentDevice;
    DeviceState& s = registry_.state(p);
    // A full scale of 0 is replaced by 100 before the alarms restart from this state.
    if (s.fullScale == 0)
        s.fullScale = 100.0;
    alarms_.restart(s);
    shownTotalizer_ = -1;
    showTotalizerMode(p);
    parts_.history.clear();
    units_.clear();
    flow_ = temperature_ = pressure_ = LiveReading();
    panel_.clearReadings();
    showDevice(p);
    panel_.setShown(true);
    // The timer starts only with a positive interval; an interval of 0 leaves it stopped.
    if (timer_ && timer_->interval() > 0)
        timer_->start();
}

void SingleDeviceMonitor::pause()
{
    paused_ = true;
    tickHeld_ = false;
    if (timer_)
        timer_->stop();
    // Each reading is marked missed and each trend line broken, so the panel greys what it shows
    // and the points after resume are not joined across the pause.
    missAll();
}

void SingleDeviceMonitor::missAll()
{
    const std::pair<LiveReading*, ShowReading> readings[] = {{&flow_, &SingleMonitorView::showFlow},
                                                             {&temperature_, &SingleMonitorView::showTemperature},
                                                             {&pressure_, &SingleMonitorView::showPressure}};
    for (const auto& [live, show] : readings) {
        live->miss();
        // A reading never taken stays blank rather than being shown as missed.
        if (live->everRead())
            (panel_.*show)(*live);
    }
    for (const QString& series : {kFlowSeries, kTemperatureSeries, kPressureSeries})
        parts_.history.breakLine(series);
}

void SingleDeviceMonitor::resume()
{
    paused_ = false;
    // The timer restarts only while single monitoring is still on and the interval is positive.
    if (door_.monitor().singleMonitorOn() && timer_ && timer_->interval() > 0)
        timer_->start();
}

void SingleDeviceMonitor::stop()
{
    paused_ = false;
    tickHeld_ = false;
    if (timer_)
        timer_->stop();
    panel_.setShown(false);
}

void SingleDeviceMonitor::showDevice(int p)
{
    panel_.showDevice(p, registry_.entry(p).name, registry_.unitLabel, registry_.state(p).tempPressInstalled == 1);
}

TrendPlan SingleDeviceMonitor::trendPlan(int position) const
{
    TrendPlan plan = flowTrendPlan({{kFlowSeries, QStringLiteral("Flow"), FlowUnit::of(registry_, position)}});
    // Only with the option installed does the plan gain the temperature and pressure series, which
    // share the right-hand axis.
    if (registry_.state(position).tempPressInstalled == 1) {
        plan.series << TrendSeries{kTemperatureSeries, QStringLiteral("Temperature"), true}
                    << TrendSeries{kPressureSeries, QStringLiteral("Pressure"), true};
        plan.rightTitle = QStringLiteral("deg.C / PSI");
    }
    return plan;
}

void SingleDeviceMonitor::preparePanel(int position)
{
    // An invalid position leaves the panel and the readings as they were.
    if (!DeviceRegistry::isValidPosition(position))
        return;
    const DeviceState& s = registry_.state(position);
    alarms_.showMode(AlarmKind::Flow, s.flowAlarmEnabled);
    alarms_.setUpDisplays(s);
    shownTotalizer_ = -1;
    showTotalizerMode(position);
    // The trend shows one instrument at a time, and the readings are the new one's.
    parts_.history.clear();
    units_.clear();
    flow_ = temperature_ = pressure_ = LiveReading();
    showDevice(position);
}

void SingleDeviceMonitor::tick()
{
    if (!door_.monitor().singleMonitorOn()) {
        // Also stops a main_window::samplingTimer that another command started again.
        stop();
        return;
    }
    // A timeout queued before pause() can still arrive here, so the timer is stopped again.
    if (paused_) {
        if (timer_)
            timer_->stop();
        return;
    }
    // A timeout that comes while a tick is still running is only noted and does not nest.
    if (ticking_) {
        tickHeld_ = true;
        return;
    }
    ticking_ = true;
    tickHeld_ = false;
    const QPointer<SingleDeviceMonitor> alive(this);
    runTick(registry_.currentDevice);
    // runTick and the tickEnded handlers may destroy this object, so nothing is touched after
    // either one if it is gone.
    if (!alive)
        return;
    ticking_ = false;
    emit tickEnded();
    if (!alive)
        return;
    // A tick that came due meanwhile runs now rather than a whole interval late.
    if (tickHeld_ && door_.monitor().singleMonitorOn() && timer_ && timer_->isActive()) {
        tickHeld_ = false;
        // The held tick is queued with a 1 ms single shot, not called directly, so the stack
        // unwinds first.
        QTimer::singleShot(1, this, &SingleDeviceMonitor::tick);
    }
}

std::optional<PollReply> SingleDeviceMonitor::ask(int p, const QString& command)
{
    const QPointer<SingleDeviceMonitor> alive(this);
    const QPointer<CommandLink> link(&door_.link());
    const PollReply r = pollExchange(door_, clock_, {registry_.entry(p).address, command});
    // The reply is dropped if monitoring stopped, the current device changed or the port closed
    // during the exchange. A nullopt ends the tick in runTick. A reply that is not a reading still
    // comes back here.
    if (!alive || !link || !door_.monitor().singleMonitorOn() || registry_.currentDevice != p || !door_.port().isOpen())
        return std::nullopt;
    return r;
}

void SingleDeviceMonitor::runTick(int p)
{
    if (!DeviceRegistry::isValidPosition(p))
        return;
    // The sampling interval counts from this tick's first command.
    if (timer_ && timer_->interval() > 0 && !paused_)
        timer_->start();
    // The flow is drawn as read: readings in a new unit do not join the line in the old one.
    if (units_.update(p, FlowUnit::of(registry_, p)) == FlowUnitsSeen::Change::Unit) {
        // Points in the old unit are dropped, and the flowUnitChanged handlers may destroy this
        // object.
        parts_.history.removeSeries(kFlowSeries);
        const QPointer<SingleDeviceMonitor> alive(this);
        emit flowUnitChanged();
        if (!alive)
            return;
    }
    const std::optional<PollReply> flow = ask(p, QStringLiteral("f"));
    if (!flow)
        return;
    // Flow is read before anything else, so alarm checks and the log line below use this tick's
    // value.
    read(*flow, flow_, numberReading, &SingleMonitorView::showFlow, kFlowSeries);
    DeviceState& s = registry_.state(p);
    alarms_.checkDue(s);

    // When unitChanged_ is set, the panel takes the new flow unit label, a zero full scale becomes
    // 100 again, and the flag is cleared.
    if (unitChanged_) {
        panel_.setFlowUnit(registry_.unitLabel);
        if (s.fullScale == 0)
            s.fullScale = 100.0;
        unitChanged_ = false;
    }

    // Temperature comes before pressure, and a nullopt from either one ends the tick.
    if (s.tempPressInstalled == 1) {
        const std::optional<PollReply> temperature = ask(p, QStringLiteral("TR"));
        if (!temperature)
            return;
        read(*temperature, temperature_, unitReading, &SingleMonitorView::showTemperature, kTemperatureSeries);
        const std::optional<PollReply> pressure = ask(p, QStringLiteral("PR"));
        if (!pressure)
            return;
        read(*pressure, pressure_, unitReading, &SingleMonitorView::showPressure, kPressureSeries);
    }

    const auto shownReading = [this](AlarmKind kind) {
        // Any kind other than Flow or Temperature is given the pressure reading.
        return (kind == AlarmKind::Flow          ? flow_
                : kind == AlarmKind::Temperature ? temperature_
                                                 : pressure_)
            .loggedText();
    };
    const auto askText = [this, p](const QString& c) -> std::optional<QString> {
        const std::optional<PollReply> r = ask(p, c);
        return r ? std::optional<QString>(r->text) : std::nullopt;
    };
    // A false result from the scan ends the tick with no totalizer read and no log line.
    if (!alarms_.scan(registry_.entry(p), s, askText, shownReading))
        return;

    // The device's totalizer flag changed since it was last shown, for example after
    // toggleTotalizer, so the panel follows here.
    if (s.totalizerEnabled != shownTotalizer_)
        showTotalizerMode(p);
    // nextTotalMs_ is always one second past the last showTotalizerMode or total read, which keeps
    // total polls to at most one a second.
    if (s.totalizerEnabled == 1 && clock_.monotonicMs() >= nextTotalMs_) {
        const std::optional<PollReply> total = ask(p, QStringLiteral("t,r"));
        if (!total)
            return;
        readTotalizer(p, total->text);
    }
    record(p);
}

void SingleDeviceMonitor::showTotalizerMode(int p)
{
    const DeviceState& s = registry_.state(p);
    shownTotalizer_ = s.totalizerEnabled;
    const bool on = s.totalizerEnabled == 1;
    if (on) {
        beepArmed_ = true;
        // Counting re-arms the beep, and the first total is asked one second from now.
        nextTotalMs_ = clock_.monotonicMs() + 1000;
    } else {
        // When it is off, the panel shows the stored total formatted by fixed with 2 decimals and
        // without a volume unit.
        panel_.setTotal(fixed(s.totalizer, 2));
    }
    panel_.setTotalizerCounting(on);
}

void SingleDeviceMonitor::readTotalizer(int p, const QString& reply)
{
    DeviceState& s = registry_.state(p);
    // An error text or a missing reply must not zero the stored total.
    if (const std::optional<double> total = numberReading(reply))
        s.totalizer = *total;
    // The panel shows the reply text as it came, even when it did not parse as a number.
    panel_.setTotal(visibleText(reply) + QLatin1Char(' ') + registry_.volumeUnitLabel);
    nextTotalMs_ = clock_.monotonicMs() + 1000;
    // A stop volume of 0 means no limit. With a stop volume of 50 and a total of 50.2, reached is
    // true.
    const bool reached = s.totalizerStopVolume != 0 && s.totalizer >= s.totalizerStopVolume;
    // The beep sounds once per arming: beepArmed_ is set again only by showTotalizerMode with
    // counting on, or by a reset that reached zero.
    if (reached && beepArmed_) {
        clock_.beep();
        beepArmed_ = false;
    }
    // This is emitted on every total read, with false as well as true.
    emit totalReached(reached);
}

void SingleDeviceMonitor::record(int p)
{
    AutoLog& log = parts_.autoLog;
    // AutoLog decides whether a line is due, so this tick may write nothing.
    if (!log.lineDue())
        return;
    const SingleRecord r{registry_.entry(p).number, flow_.loggedText(),
                         registry_.unitLabel,       registry_.state(p).tempPressInstalled == 1,
                         temperature_.loggedText(), pressure_.loggedText()};
    log.writeLine(singleRecordLine(r, clock_.now()));
}

void SingleDeviceMonitor::read(const PollReply& reply, LiveReading& live,
                               std::optional<double> (*parse)(const QString&), ShowReading show, const QString& series)
{
    // A reply that parses stores the value with its raw text and wall time; the trend point uses
    // monotonic time.
    if (const std::optional<double> v = readingOf(reply, parse)) {
        live.take(*v, reply.text, clock_.now());
        parts_.history.add(series, clock_.monotonicMs(), *v);
    } else {
        // A failed reply keeps its text for the live reading and breaks the series' line.
        live.miss(reply.text);
        parts_.history.breakLine(series);
    }
    (panel_.*show)(live);
}

void SingleDeviceMonitor::toggleFlowAlarm()
{
    // The panel follows the button, whatever the instrument answered.
    const bool on = registry_.currentState().flowAlarmEnabled != 0;
    if (on)
        parts_.alarms.disableFlowAlarm();
    else
        parts_.alarms.enableFlowAlarm();
    // The panel shows the opposite of the stored mode without looking at the state after the
    // command.
    alarms_.showMode(AlarmKind::Flow, on ? 0 : 1);
}

void SingleDeviceMonitor::toggleTempAlarm()
{
    toggleOptionAlarm(AlarmKind::Temperature, &DeviceState::tempAlarmEnabled, &AlarmCommands::enableTempAlarm,
                      &AlarmCommands::disableTempAlarm);
}

void SingleDeviceMonitor::togglePressAlarm()
{
    toggleOptionAlarm(AlarmKind::Pressure, &DeviceState::pressAlarmEnabled, &AlarmCommands::enablePressAlarm,
                      &AlarmCommands::disablePressAlarm);
}

void SingleDeviceMonitor::toggleOptionAlarm(AlarmKind kind, qint16 DeviceState::*mode, void (AlarmCommands::*enable)(),
                                            void (AlarmCommands::*disable)())
{
    // The panel changes only when the instrument took the change.
    const qint16 wanted = registry_.currentState().*mode != 0 ? 0 : 1;
    (parts_.alarms.*(wanted == 1 ? enable : disable))();
    // The panel changes only when the stored mode, read again after the command, equals the wanted
    // one.
    if (registry_.currentState().*mode == wanted)
        alarms_.showMode(kind, wanted);
}

void SingleDeviceMonitor::toggleTotalizer()
{
    // The panel is not touched here; the next tick sees totalizerEnabled differ from
    // shownTotalizer_ and shows the new mode.
    if (registry_.currentState().totalizerEnabled != 0)
        parts_.totalizer.disableTotalizer();
    else
        parts_.totalizer.enableTotalizer();
}

void SingleDeviceMonitor::resetTotalizer()
{
    const QPointer<SingleDeviceMonitor> alive(this);
    parts_.totalizer.resetTotal();
    // resetTotal may destroy this object, so nothing is touched afterwards if it is gone.
    if (!alive)
        return;
    const DeviceState& s = registry_.currentState();
    // A total that is not zero after the reset leaves the panel, the signal and the beep as they
    // were.
    if (s.totalizer != 0)
        return;
    emit totalReached(false);
    panel_.setTotal(fixed(s.totalizer, 2) + QLatin1Char(' ') + registry_.volumeUnitLabel);
    // A total back at zero re-arms the beep for the next time the stop volume is reached.
    beepArmed_ = true;
}

} // namespace nxf
