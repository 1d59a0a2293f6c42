/*
 * Drives the alarm frames of single-device monitoring and the periodic alarm queries. restart()
 * makes a scan due at once. checkDue() sets the due flag from the monotonic clock, and scan() asks
 * each enabled alarm, shows the reply, logs H or L replies, and only then sets the next scan time.
 * The alarm kinds share one constant table, which maps each kind to its letter, query, state field
 * and controls.
 */
#include "monitor/alarm_scan.h"

#include "common/clock.h"
#include "common/view_state.h"
#include "controls/single_monitor_controls.h"
#include "monitor/alarm_log.h"
#include "monitor/log_lines.h"

#include <algorithm>

namespace nxf {

namespace {

struct AlarmDisplay {
    char kind;           // letter in the alarm log
    const char* command; // state query
    // Selects which mode field of DeviceState holds this alarm's setting.
    qint16 DeviceState::*enabled;
    Control frame;
    Control modeLabel;
    Control valueLabel;
    bool needsOption; // temperature/pressure option
};

// The rows follow the order of AlarmKind, because display() indexes by int(kind).
constexpr AlarmDisplay kAlarms[] = {
    {'F', "a,r", &DeviceState::flowAlarmEnabled, ui::single_monitor::flowAlarmFrame, ui::single_monitor::flowAlarmMode,
     ui::single_monitor::flowAlarmState, false},
    {'T', "ta,r", &DeviceState::tempAlarmEnabled, ui::single_monitor::tempAlarmFrame, ui::single_monitor::tempAlarmMode,
     ui::single_monitor::tempAlarmState, true},
    {'P', "pa,r", &DeviceState::pressAlarmEnabled, ui::single_monitor::pressAlarmFrame,
     ui::single_monitor::pressAlarmMode, ui::single_monitor::pressAlarmState, true},
};

const AlarmDisplay& display(AlarmKind kind) { return kAlarms[int(kind)]; }

} // namespace

AlarmScan::AlarmScan(ViewState& view, AlarmLog& log, Clock& clock) : view_(view), log_(log), clock_(clock) {}

void AlarmScan::restart(const DeviceState& s)
{
    // Setting the next scan time to now makes the first checkDue() with an enabled alarm mark the
    // scan due.
    nextScanMs_ = clock_.monotonicMs();
    due_ = false;
    // The value -1 never matches a mode, so every frame that is set up gets drawn anew.
    shownModes_.fill(-1);
    setUpDisplays(s);
}

void AlarmScan::setUpDisplays(const DeviceState& s)
{
    for (AlarmKind kind : {AlarmKind::Flow, AlarmKind::Temperature, AlarmKind::Pressure}) {
        const AlarmDisplay& d = display(kind);
        // The temperature and pressure frames are left alone unless tempPressInstalled is 1.
        if (!d.needsOption || s.tempPressInstalled == 1)
            setUpDisplay(kind, s.*d.enabled);
    }
}

void AlarmScan::setUpDisplay(AlarmKind kind, qint16 mode)
{
    if (shownModes_[std::size_t(kind)] != mode)
        showMode(kind, mode);
}

void AlarmScan::showMode(AlarmKind kind, qint16 mode)
{
    const AlarmDisplay& d = display(kind);
    const bool on = mode == 1;
    view_.setText(d.valueLabel, QString());
    view_.setText(d.modeLabel, on ? QStringLiteral("Enl'd:") : QStringLiteral("Dis'd:"));
    view_.setEnabled(d.modeLabel, on);
    view_.setEnabled(d.frame, on);
    shownModes_[std::size_t(kind)] = mode;
}

void AlarmScan::checkDue(const DeviceState& s)
{
    // Only mode 1 counts as enabled; any other value does not.
    const bool anyEnabled = s.flowAlarmEnabled == 1 || s.tempAlarmEnabled == 1 || s.pressAlarmEnabled == 1;
    if (anyEnabled && clock_.monotonicMs() >= nextScanMs_)
        due_ = true;
}

bool AlarmScan::scan(const DeviceEntry& e, const DeviceState& s, const Ask& ask,
                     const std::function<QString(AlarmKind)>& readings)
{
    bool queried = false;
    for (AlarmKind kind : {AlarmKind::Flow, AlarmKind::Temperature, AlarmKind::Pressure}) {
        const AlarmDisplay& d = display(kind);
        if (d.needsOption) {
            if (s.tempPressInstalled != 1)
                continue;
            setUpDisplay(kind, s.*d.enabled);
        }
        if (s.*d.enabled != 1 || !due_)
            continue;
        // A missing reply returns false before the next scan time is set and while due_ is still
        // true, so the whole scan is repeated on a later tick.
        const std::optional<QString> reply = ask(QString::fromLatin1(d.command));
        if (!reply)
            return false;
        view_.setText(d.valueLabel, *reply + QStringLiteral("  "));
        queried = true;
        // Replies other than H or L are shown but not logged.
        if ((*reply == QLatin1String("H") || *reply == QLatin1String("L")) && log_.isOpen())
            log_.writeLine(alarmLogLine(QLatin1Char(d.kind), e.number, readings(kind), *reply, clock_.now()));
    }
    if (queried) {
        // With alarmScanSeconds 30 the next scan comes 30000 ms later. A negative period is
        // clamped to 0, so the scan is due again at the next check. If nothing was queried, the
        // time and flag stay as they are.
        nextScanMs_ = clock_.monotonicMs() + 1000 * qint64(std::max<qint16>(e.alarmScanSeconds, 0));
        due_ = false;
    }
    return true;
}

} // namespace nxf
