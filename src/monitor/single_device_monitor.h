#pragma once
// Single-device monitoring: every tick of main_window::samplingTimer reads the current device's
// flow (and, with the option, its temperature and pressure), scans its alarms when their period has
// come, reads its totalizer once a second while it counts, and writes the automatic-log line when
// one is due. Results go to the panel single_monitor::panel through its SingleMonitorView and to
// the trend history.  Ticks never nest: a tick that comes due while one is still waiting for a
// reply is held and runs as soon as that one ends, so each reply is read by the tick that asked for
// it. main_window::samplingTimer restarts with each tick's first command, so the sampling interval
// counts from there. A tick ends early when monitoring stops or another device becomes current.  A
// value is taken only from a reply that is wholly a reading. A flow, temperature or pressure the
// tick did not read keeps its last value, shown greyed with its time and logged as "n/a"; while the
// line is away all three are shown so.

#include "monitor/alarm_scan.h"
#include "monitor/live_reading.h"
#include "monitor/single_monitor_view.h"
#include "monitor/trend_plan.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace nxf {

class AlarmCommands;
class AlarmLog;
class AutoLog;
class Clock;
class Exchanges;
class DeviceRegistry;
class ReadingHistory;
class TotalizerCommands;
class ViewState;

class SingleDeviceMonitor : public QObject {
    Q_OBJECT
public:
    struct Parts {
        AlarmCommands& alarms;
        TotalizerCommands& totalizer;
        AlarmLog& alarmLog;
        AutoLog& autoLog;
        ReadingHistory& history;
    };

    SingleDeviceMonitor(Exchanges& door, DeviceRegistry& registry, ViewState& view, Clock& clock, QTimer& samplingTimer,
                        const Parts& parts, QObject* parent = nullptr);

    // Monitoring starts (the link's flag is already set): the panel for the current device, and
    // main_window::samplingTimer runs.
    void start();
    // The device's unit changed: the next tick shows the new unit with the readings.
    void noteUnitChanged() { unitChanged_ = true; }
    // Monitoring ends: main_window::samplingTimer stops and the panel goes. A tick in progress ends
    // after its current exchange; tickEnded() says when.
    void stop();
    bool ticking() const { return ticking_; }
    // The line is away: no ticks until resume(), the panel stays as it is.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    // A main_window::samplingTimer tick.
    void tick();

    // The current device changed while monitoring runs: the panel is set up for it.
    void preparePanel(int position);

    // The buttons of the panel.
    void toggleFlowAlarm();  // single_monitor::flowAlarmOnOff
    void toggleTempAlarm();  // single_monitor::tempAlarmOnOff
    void togglePressAlarm(); // single_monitor::pressAlarmOnOff
    void toggleTotalizer();  // single_monitor::totalizerOnOff
    void resetTotalizer();   // single_monitor::totalizerReset

    // Trend series names.
    static inline const QString kFlowSeries = QStringLiteral("flow");
    static inline const QString kTemperatureSeries = QStringLiteral("temperature");
    static inline const QString kPressureSeries = QStringLiteral("pressure");
    // The trend of the device at `position`: its flow as read, with its temperature and pressure
    // where the option is installed.
    TrendPlan trendPlan(int position) const;

signals:
    void tickEnded();
    // The current device's flow unit changed: its trend starts afresh in the new unit
    // (trendPlan()).
    void flowUnitChanged();
    // The total has reached the stop volume (single_monitor::totalizerReading in the alarm colour)
    // or not.
    void totalReached(bool reached);

private:
    void runTick(int p);
    std::optional<PollReply> ask(int p, const QString& command);
    using ShowReading = void (SingleMonitorView::*)(const LiveReading&);
    void read(const PollReply& reply, LiveReading& live, std::optional<double> (*parse)(const QString&),
              ShowReading show, const QString& series);
    void missAll();
    void showDevice(int p);
    void showTotalizerMode(int p);
    void readTotalizer(int p, const QString& reply);
    void record(int p);
    void toggleOptionAlarm(AlarmKind kind, qint16 DeviceState::*mode, void (AlarmCommands::*enable)(),
                           void (AlarmCommands::*disable)());

    Exchanges& door_;
    DeviceRegistry& registry_;
    SingleMonitorView panel_;
    Clock& clock_;
    QPointer<QTimer> timer_;
    Parts parts_;
    AlarmScan alarms_;
    FlowUnitsSeen units_;
    LiveReading flow_;
    LiveReading temperature_;
    LiveReading pressure_;

    bool ticking_ = false;
    bool unitChanged_ = false;
    bool tickHeld_ = false;
    bool paused_ = false;
    qint64 nextTotalMs_ = 0;
    qint16 shownTotalizer_ = -1; // the totalizer mode the panel shows; -1 before the first
    bool beepArmed_ = true;      // the stop volume beeps once until re-armed
};

} // namespace nxf
