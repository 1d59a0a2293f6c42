#pragma once
// Multi-device monitoring of a whole line without a window: the device table from a setup.dat, the
// port opened with the given settings, the settings of every enabled instrument read first (their
// units and options), then each instrument visited in turn with the window's own monitor, its
// time-outs, late-reply rules and reconnecting. Each visit is handed on (visited()), each change
// of an instrument between answering and silent too, and each pass goes to the CSV file when one
// is given. What happens is written to the event log, one line per event.

#include "common/view_state.h"
#include "gateway/event_prompts.h"
#include "gateway/gateway_options.h"
#include "gateway/reading_message.h"
#include "monitor/bus_health.h"
#include "monitor/reading_history.h"
#include "registry/device_table.h"
#include "terminal/cancel_flag.h"

#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <array>
#include <memory>

namespace nxf {

class AutoLog;
class Clock;
class CommandLink;
class CsvRecording;
class DeviceSync;
class EventLog;
class Exchanges;
class LinkStatus;
class MonitorState;
class MultiDeviceMonitor;
class PortReconnect;
class QtSerialPort;
class SettingsReadBack;
class SettingsStore;

class Gateway : public QObject {
    Q_OBJECT
public:
    Gateway(const GatewayOptions& options, EventLog& log, Clock& clock, QObject* parent = nullptr);
    ~Gateway() override;

    // Loads the table, opens the port and the CSV file, reads the instruments' settings and starts
    // monitoring. False when it cannot start; the reason is in the event log then.
    bool start();
    // Monitoring ends after the exchange under way; the CSV file is closed and the port too, and
    // stopped() follows. Safe to call at any time, also during start().
    void stop();

    bool running() const { return running_; }
    quint64 visits() const { return visits_; }
    // The positions monitored, in the order of the table.
    std::vector<int> monitored() const;
    const DeviceRegistry& registry() const { return registry_; }
    // The start-up problem last written to the event log, for the exit message.
    QString lastProblem() const { return prompts_.lastMessage(); }

signals:
    void visited(const VisitReading& reading);
    // The first visit of each instrument, and each change after that.
    void statusChanged(const QString& address, bool answering);
    void stopped();

private:
    bool begin();
    bool loadTable();
    bool openPort();
    void onVisit(int position);
    void closeAll();
    void finishStop();
    QString described(int position) const;
    void note(const QString& text);

    GatewayOptions options_;
    EventLog& log_;
    Clock& clock_;
    EventPrompts prompts_;
    ViewState view_;
    DeviceRegistry registry_;
    QTemporaryDir portDir_;
    std::unique_ptr<SettingsStore> portStore_;
    QtSerialPort* port_;
    CommandLink* link_;
    MonitorState* monitorState_;
    LinkStatus* linkStatus_;
    Exchanges* door_;
    DeviceSync* sync_;
    CancelFlag cancel_;
    std::unique_ptr<SettingsReadBack> readBack_;
    BusHealth health_;
    ReadingHistory history_;
    QTimer samplingTimer_;
    QTimer recordingTimer_;
    AutoLog* autoLog_;
    MultiDeviceMonitor* monitor_;
    CsvRecording* csv_;
    PortReconnect* reconnect_;
    bool starting_ = false;
    bool running_ = false;
    bool stopping_ = false;
    bool ended_ = false; // stopped() has been emitted
    quint64 visits_ = 0;
    enum class Heard { Unknown, Answering, Silent };
    std::array<Heard, kMaxDevices> heard_{};
};

} // namespace nxf
