#pragma once
// The two monitoring modes and their toggles: single-device monitoring (main_menu::monitorSingle,
// toolbar::monitorSingle) and multi-device monitoring (main_menu::monitorMultiple,
// toolbar::monitorMultiple, RS-485 only). Starting a mode opens the port and disables the menus
// that would start other exchanges, so the monitor owns the link; stopping gives them back and
// closes the port once the exchange in progress has ended (a stop clicked while a tick waits for
// its reply completes when that tick ends). While the port is being reconnected after its device
// went away, the running monitor waits in its mode and goes on once the port is back.

#include "common/control.h"
#include "registry/info_panel_view.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <vector>

namespace nxf {

class AlarmLog;
class AutoLog;
class Exchanges;
class DeviceRegistry;
class MultiDeviceMonitor;
class PortController;
class Prompts;
class SingleDeviceMonitor;
class ViewState;

class MonitorModes : public QObject {
    Q_OBJECT
public:
    enum class Mode { Off, Single, Multi };

    struct Parts {
        SingleDeviceMonitor& single;
        MultiDeviceMonitor* multi = nullptr;
        AlarmLog& alarmLog;
        AutoLog& autoLog;
        // Whether the communications log is open (toolbar::openCommLog stays disabled then).
        std::function<bool()> commLogOpen;
        // Whether the device information panel is wanted (it comes back after multi-device mode).
        std::function<bool()> deviceInfoShown;
        // Reads back the settings of the devices a mode is about to show that were not read this
        // session; false when that did not finish (cancelled), and the mode then does not start.
        std::function<bool(const std::vector<int>& positions)> readSettingsFirst;
    };

    MonitorModes(Exchanges& door, PortController& port, DeviceRegistry& registry, ViewState& view, Prompts& prompts,
                 const Parts& parts, QObject* parent = nullptr);

    void toggleSingle();
    // `viewSize` 4 or 8: the multi-device view used when this toggle starts monitoring.
    void toggleMulti(int viewSize);
    // The window is closing: both modes end at once; the port is left to the window's close.
    void shutDown();

    Mode mode() const { return mode_; }
    // A stop waits for the tick in progress to end.
    bool stopping() const { return stopping_; }

    // The controls each mode disables while it runs.
    static const ControlList& singleLocks();
    static const ControlList& multiLocks();

signals:
    void modeChanged(Mode mode);

private:
    void startSingle();
    void startMulti(int viewSize);
    bool readSettingsFirst(const std::vector<int>& positions);
    void beginStop();
    void finishStop();
    bool tickRunning() const;
    void lock(const ControlList& controls, bool running);
    void holdForLostLine();
    void resumeOnLineBack();
    bool enabledWhenIdle(const Control& c) const;
    void showChecks();

    Exchanges& door_;
    PortController& port_;
    DeviceRegistry& registry_;
    ViewState& view_;
    InfoPanelView infoPanel_;
    Prompts& prompts_;
    Parts parts_;
    Mode mode_ = Mode::Off;
    bool stopping_ = false;
    bool readingFirst_ = false; // settings are being read before a mode starts
};

} // namespace nxf
