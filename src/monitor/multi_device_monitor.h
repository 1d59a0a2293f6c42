#pragma once
// Multi-device monitoring: each tick of main_window::multiSamplingTimer visits one device of the
// view (its flow, and with the option its temperature and pressure), so the configured devices are
// polled one after another and shown four or eight at a time. main_window::multiSamplingTimer stops
// for the visit and starts again when it ends, so the sampling interval is the pause between
// visits. At the end of each pass over the view the automatic-log line is written when one is due.
// A device disabled for communication is passed over without spending an interval on it (its slot
// keeps its last text). A device that does not answer ends its visit after the reply time-out; its
// temperature and pressure are not asked then, and the poll moves on. Each visit is counted in the
// bus health and each reading added to the trend history. A poll answered twice (two instruments on
// one address) gives no reading: what that visit read is taken back when the second answer comes
// after it.  A value is taken only from a reply that is wholly a reading. A quantity the visit did
// not read keeps its last value, shown greyed with its time and logged as "n/a"; the same holds for
// every shown device while the line is away.  The panels of four or eight slots and the shift
// buttons are written through MultiMonitorView.

#include "monitor/live_reading.h"
#include "monitor/multi_monitor_view.h"
#include "monitor/multi_view.h"
#include "monitor/trend_plan.h"
#include "registry/device_table.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <array>
#include <optional>

namespace nxf {

class AutoLog;
class BusHealth;
class Clock;
class Exchanges;
class DeviceRegistry;
class ReadingHistory;
class ViewState;
struct PollReply;

class MultiDeviceMonitor : public QObject {
    Q_OBJECT
public:
    struct Parts {
        AutoLog& autoLog;
        ReadingHistory& history;
        BusHealth& health;
    };

    MultiDeviceMonitor(Exchanges& door, DeviceRegistry& registry, ViewState& view, Clock& clock, QTimer& samplingTimer,
                       const Parts& parts, QObject* parent = nullptr);

    // A view of every monitored device at once, without panels: the program without a window.
    static constexpr int kWholeLine = kMaxDevices;

    // Monitoring starts (the link's flag is already set) with a view of 4 or 8 devices, or
    // kWholeLine, and `intervalMs` between visits: 0 visits back to back, each started from the
    // event loop once the one before ended; a negative interval visits nothing.
    void start(int viewSize, int intervalMs);
    // Monitoring ends: main_window::multiSamplingTimer stops and the panels go. A visit in progress
    // ends after its current exchange; visitEnded() says when.
    void stop();
    bool visiting() const { return visiting_; }
    // The line is away: no visits until resume(), which goes on where the poll stood.
    void pause();
    void resume();
    bool paused() const { return paused_; }

    // A main_window::multiSamplingTimer tick.
    void visit();

    // multi_monitor::shiftLeft, multi_monitor::shiftRight: honoured between visits.
    void requestShiftLeft();
    void requestShiftRight();

    const MultiView& view() const { return view_; }

    // The devices monitoring goes round as the view is shifted: the configured ones enabled for
    // communication, in table order.
    std::vector<int> monitoredPositions() const;
    // What the pass just ended read of a device; nothing for a quantity it did not read, and for a
    // device outside the view (its readings are from an earlier pass).
    struct PassReading {
        std::optional<double> flow;
        std::optional<double> temperature;
        std::optional<double> pressure;
    };
    PassReading passReading(int position) const;

    // The trend series of a device's flow.
    static QString flowSeries(int position);
    // The trend of the devices shown: their flows, named by number and name.
    TrendPlan trendPlan() const;

signals:
    // After every visit; `position` is the device visited, 0 when none was.
    void visitEnded(int position);
    // A pass over the devices of the view is complete (the automatic-log line, if due, written).
    void passEnded();
    // The devices shown changed (start or shift), or the unit or full scale of one of them: the
    // trend plot follows (trendPlan()).
    void viewChanged();

private:
    bool pollDevice(int p, int slot);
    std::optional<PollReply> ask(int p, const QString& command);
    void nextVisit();
    void passCompleted();
    void writeRecord();
    void honourShifts();
    void fillSlots();
    bool followUnits();
    struct Readings {
        LiveReading flow;
        LiveReading temperature;
        LiveReading pressure;
    };
    Readings& readings(int p) { return readings_[std::size_t(p - 1)]; }
    void showReadings(int p, int slot);
    void missAll(int p);
    void onCollision(quint64 exchangeId, const QString& framedCommand, const QString& address);
    void dropVisit(int p);

    Exchanges& door_;
    DeviceRegistry& registry_;
    MultiMonitorView panel_;
    Clock& clock_;
    QPointer<QTimer> timer_;
    Parts parts_;
    MultiView view_;
    int intervalMs_ = -1;
    bool running_ = false;
    bool visiting_ = false;
    bool paused_ = false;
    bool shiftLeft_ = false;
    bool shiftRight_ = false;
    // What the latest visit of each device read, and the last good values.
    std::array<Readings, 64> readings_{};
    int asking_ = 0; // the device whose exchange is under way
    FlowUnitsSeen units_;
    // What the device last visited had before that visit, until a second answer takes the visit
    // back.
    struct Taken {
        int position = 0;
        Readings before;
        double flow = 0;
        double temperature = 0;
        double pressure = 0;
    } taken_;
};

} // namespace nxf
