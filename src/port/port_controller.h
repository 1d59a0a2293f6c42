#pragma once
// The port's connection and configuration as the main window and the exchange callers see them:
// the stored settings loaded at start-up, the open/close toggle with its indicators, the close
// that first lets the transmit buffer drain, the connect-time clock
// (main_window::connectTimeTimer), the wiring mode and the monitoring intervals, and what OK in
// the properties dialog does.
//
// Effects on the window are signals; the main window binds them to its controls:
//   panelText(key, text)          the status panels of main_window: settings, connect time,
//                                 interface and port
//   openIndicatorsChanged(open, withInfoKey)
//                                 main_menu::portOpen checked = open; main_window::connectedImage
//                                 in front when open, else main_window::notConnectedImage;
//                                 toolbar::synchronize enabled; with withInfoKey also
//                                 toolbar::deviceInfo enabled = open (the close with drain leaves
//                                 that key as it is)
//   interfaceLoaded(wiring)       start-up: RS-232 disables main_menu::monitorMultiple and
//                                 toolbar::monitorMultiple; RS-485 enables main_menu::fourDevices
//                                 and main_menu::eightDevices and checks main_menu::fourDevices
//   interfaceSelected(wiring)     chosen in the dialog: main_menu::monitorMultiple,
//                                 main_menu::viewMenu and toolbar::monitorMultiple enabled exactly
//                                 in RS-485
//   singleSamplingIntervalChanged(ms)   interval of main_window::samplingTimer
//   singleRecordingIntervalChanged(ms)  interval of main_window::recordingTimer
// An interval of 0 (an index outside the list) means the timer must not run: the window stops it
// rather than start a QTimer with interval 0, which would fire continuously.
//
// Indicators follow the port: also when something else closes it (a port error answered with
// Cancel, a device that went away) they turn to closed and the clock stops.
//
// A port whose device went away is opened again by itself once the device is back (reconnect(),
// port_reconnect.h). Meanwhile the port is closed but still meant to be open: closing it (the
// toggle, the close with drain) ends the reconnecting, and a caller that needs the port open tries
// the device at once.

#include "common/control.h"
#include "port/port_reconnect.h"
#include "port/settings_store.h"
#include "transport/framing.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QTimer>
#include <array>

namespace nxf {

class SerialPort;
class Prompts;
class Clock;

// The state the properties dialog shows and the choice it hands to OK.
struct PropertiesChoice {
    int portNumber = 1;
    QString speed;
    int parityIndex = -1; // position in parityNames(); -1 = no parity chosen
    QString dataBits;
    QString stopBits;
    int handshaking = 0;
    bool echoOn = false;
    Wiring wiring = Wiring::Rs232;
    // The device path behind each port name, by port number.
    QMap<int, QString> portPaths;
};

class PortController : public QObject {
    Q_OBJECT
public:
    using IntervalList = std::array<int, 13>;
    // Milliseconds, by index.
    static constexpr IntervalList SamplingIntervals = {50,  100, 200, 300,  400,  500, 600,
                                                       700, 800, 900, 1000, 1500, 2000};
    static constexpr IntervalList SingleRecordingIntervals = {100,  250,   500,   750,   1000,  1500, 2000,
                                                              5000, 10000, 20000, 30000, 40000, 60000};
    static constexpr IntervalList MultiRecordingIntervals = {100,  250,  500,   750,   1000,  1500, 2000,
                                                             2500, 5000, 10000, 20000, 30000, 60000};
    // The multi-device sampling list: the sampling intervals and, after them so that stored
    // indexes keep their meaning, 0: each visit starts as soon as the one before ended.
    static constexpr int AsFastAsLineIndex = int(SamplingIntervals.size());
    // The interval at `index`, 0 outside the list.
    static int intervalAt(const IntervalList& list, int index);
    // The multi-device sampling interval at `index`: 0 at AsFastAsLineIndex, -1 (no visits)
    // outside the list.
    static int multiSamplingAt(int index);

    static constexpr int DrainDeadlineMs = 10000;

    PortController(SerialPort& port, SettingsStore& store, Prompts& prompts, Clock& clock, QObject* parent = nullptr);

    // Start-up, in this order (the device table is loaded between the first and the second):
    // "Settings", "CommPort", "Handshaking" onto the port (settings and handshaking errors are
    // shown) and "Echo".
    void loadPortSettings();
    // "Tot_unit", the four interval indices (main_window::samplingTimer and
    // main_window::recordingTimer intervals follow) and "Cur_unit".
    void loadTiming();
    // "Interface": the wiring, the "Interface" panel and interfaceLoaded().
    void loadInterface();
    // "Com_monitor", "Dev_info" and the main_window::portPanel panel.
    void loadPanelFlags();
    // All four.
    void loadAll();

    // Opens a closed port or closes an open one; an error is shown. Then the indicators, the
    // "Settings" panel and the connect clock follow the port's real state. True when the port
    // changed state. While reconnecting, the port counts as open: the toggle ends the reconnecting.
    bool toggleOpen();
    // For callers about to exchange a command: opens the port with toggleOpen() if it is closed
    // (while reconnecting: tries the device now). True when the port is open; false means an
    // error was shown and the caller stops.
    bool ensureOpen();
    // Waits, sleeping in the event loop, until the transmit buffer is empty, then closes the port.
    // After 10 s without draining asks "Data cannot be sent": Retry waits another 10 s, Ignore
    // closes anyway, Abort returns false with the port left open. True when the port is closed.
    // Ends any reconnecting.
    bool closeWithDrain();

    // Opening the port again after its device went away.
    PortReconnect& reconnect() { return *reconnect_; }
    bool reconnecting() const { return reconnect_->active(); }

    // Stored at exit: "Cur_unit", "Com_monitor" and "Dev_info" (1/0).
    void saveWindowState(int currentDevice, bool comMonitorShown, bool devInfoShown);

    // The properties dialog: its opening state, its immediate effects and its OK.
    PropertiesChoice currentChoice() const;
    void selectInterface(Wiring wiring);
    void setSingleSamplingIndex(int index);
    void setSingleRecordingIndex(int index);
    void setMultiSamplingIndex(int index);
    void setMultiRecordingIndex(int index);
    // Applies and stores the choice. False when a step failed (the error was shown) and the dialog
    // stays open; a failed port change leaves the old port in force.
    bool applyProperties(const PropertiesChoice& choice);

    bool echoOn() const { return echoOn_; }
    // The terminal's local echo switched outside the dialog (its menu item): stored as "Echo" at
    // once, as the dialog's OK would.
    void setEchoOn(bool on);
    // The wiring as loaded, chosen or applied; wiringChanged() tells the command link.
    Wiring wiring() const { return wiring_; }
    int singleSamplingIndex() const { return singleSampling_; }
    int singleRecordingIndex() const { return singleRecording_; }
    int multiSamplingIndex() const { return multiSampling_; }
    int multiRecordingIndex() const { return multiRecording_; }
    int singleSamplingInterval() const { return intervalAt(SamplingIntervals, singleSampling_); }
    int singleRecordingInterval() const { return intervalAt(SingleRecordingIntervals, singleRecording_); }
    int multiSamplingInterval() const { return multiSamplingAt(multiSampling_); }
    int multiRecordingInterval() const { return intervalAt(MultiRecordingIntervals, multiRecording_); }
    // As loaded at start-up.
    int totUnit() const { return totUnit_; }
    int curUnit() const { return curUnit_; }
    bool comMonitor() const { return comMonitor_ == 1; }
    bool devInfo() const { return devInfo_ == 1; }
    // When the port was last opened through this class.
    QDateTime connectStart() const { return connectStart_; }

signals:
    void panelText(const Control& panel, const QString& text);
    void openIndicatorsChanged(bool open, bool withInfoKey);
    void wiringChanged(Wiring wiring);
    void interfaceLoaded(Wiring wiring);
    void interfaceSelected(Wiring wiring);
    void singleSamplingIntervalChanged(int ms);
    void singleRecordingIntervalChanged(int ms);
    // Local echo as loaded, applied by the dialog or switched by setEchoOn().
    void echoChanged(bool on);

private:
    void showPortState(bool withInfoKey = true);
    void showConnectTime();
    bool switchPort(int number);
    void reportPortError();
    void saveStore();
    void setWiring(Wiring wiring);
    static QString interfaceText(Wiring wiring);

    SerialPort& port_;
    SettingsStore& store_;
    Prompts& prompts_;
    Clock& clock_;
    Wiring wiring_ = Wiring::Rs232;
    bool closingWithDrain_ = false;
    PortReconnect* reconnect_;

    QTimer connectTimeTimer_;
    QDateTime connectStart_;
    qint64 connectStartMs_ = 0;

    bool echoOn_ = false;
    int singleSampling_ = 1;
    int singleRecording_ = 4;
    int multiSampling_ = 1;
    int multiRecording_ = 4;
    int totUnit_ = 1;
    int curUnit_ = 1;
    int comMonitor_ = 0;
    int devInfo_ = 0;
};

} // namespace nxf
