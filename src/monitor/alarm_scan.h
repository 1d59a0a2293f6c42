#pragma once
// Alarm polling of single-device monitoring: once per alarm scan period of the device (not on
// every tick) the enabled flow, temperature and pressure alarms are asked for their state. The
// replies are shown in the alarm frames, and with the alarm log open each "H" or "L" is logged.
// Scan times run on the monotonic clock, so a scan due shortly before midnight still comes due
// on time.

#include "registry/device_table.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace nxf {

class AlarmLog;
class Clock;
class ViewState;

enum class AlarmKind { Flow, Temperature, Pressure };

class AlarmScan {
public:
    // One exchange of the tick: the reply, or nothing when the tick has to end.
    using Ask = std::function<std::optional<QString>(const QString& command)>;

    AlarmScan(ViewState& view, AlarmLog& log, Clock& clock);

    // Monitoring starts: the first scan is due at once and every alarm frame is set up anew.
    void restart(const DeviceState& s);
    // Sets up the frames of the alarms whose mode differs from what they show: the flow alarm,
    // and the temperature and pressure alarms when the option is installed.
    void setUpDisplays(const DeviceState& s);
    // The mode the alarm's frame shows from now on: "Enl'd:" and enabled for 1, "Dis'd:" and
    // greyed otherwise; the value label is emptied.
    void showMode(AlarmKind kind, qint16 mode);

    // After the flow reading: marks the scan due when an alarm is enabled and its time has come.
    void checkDue(const DeviceState& s);
    bool due() const { return due_; }

    // The scan of the tick, after the temperature and pressure readings. `readings` gives the text
    // shown for a kind's measured value, logged beside its alarm. False when `ask` ended the tick.
    bool scan(const DeviceEntry& e, const DeviceState& s, const Ask& ask,
              const std::function<QString(AlarmKind)>& readings);

private:
    void setUpDisplay(AlarmKind kind, qint16 mode);

    ViewState& view_;
    AlarmLog& log_;
    Clock& clock_;
    qint64 nextScanMs_ = 0;
    bool due_ = false;
    // The modes the frames were last set up for; -1 before the first set-up.
    std::array<qint16, 3> shownModes_{-1, -1, -1};
};

} // namespace nxf
