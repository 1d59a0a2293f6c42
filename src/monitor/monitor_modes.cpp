#include "monitor/monitor_modes.h"

#include "common/prompts.h"
#include "common/view_state.h"
#include "monitor/alarm_log.h"
#include "monitor/auto_log.h"
#include "monitor/multi_device_monitor.h"
#include "monitor/single_device_monitor.h"
#include "port/port_controller.h"
#include "registry/device_table.h"

#include "commands/exchanges.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"
#include "transport/monitor_state.h"

#include <QPointer>

namespace nxf {

namespace {
const Control kRs485Only[] = {ui::main_menu::monitorMultiple, ui::toolbar::monitorMultiple};
} // namespace

namespace {

// What either monitoring mode takes from the operator while it runs: everything that would start
// another exchange on the line or change the port, the table or the logs under it.
ControlList lockedByBothModes()
{
    return {ui::main_menu::fileMenu,         ui::main_menu::portMenu,           ui::main_menu::viewMenu,
            ui::main_menu::deviceProperties, ui::main_menu::terminalMenu,       ui::main_menu::queryMenu,
            ui::main_menu::toolsMenu,        ui::main_menu::autoZeroMenu,       ui::toolbar::openCommLog,
            ui::toolbar::openAutoLog,        ui::toolbar::synchronize,          ui::toolbar::hangUp,
            ui::main_menu::deviceScan,       ui::toolbar::portProperties,       ui::toolbar::deviceInfo,
            ui::main_window::connectedImage, ui::main_window::notConnectedImage};
}

} // namespace

const ControlList& MonitorModes::singleLocks()
{
    static const ControlList names =
        lockedByBothModes() + ControlList{ui::main_menu::monitorMultiple, ui::toolbar::monitorMultiple};
    return names;
}

const ControlList& MonitorModes::multiLocks()
{
    // The current device and its commands too: the monitor walks through every device.
    static const ControlList names =
        lockedByBothModes() + ControlList{ui::main_menu::monitorSingle, ui::main_window::currentDeviceFrame,
                                          ui::main_menu::deviceInfo,    ui::main_menu::synchronize,
                                          ui::main_menu::readFlow,      ui::main_menu::optionsMenu,
                                          ui::toolbar::monitorSingle};
    return names;
}

MonitorModes::MonitorModes(Exchanges& door, PortController& port, DeviceRegistry& registry, ViewState& view,
                           Prompts& prompts, const Parts& parts, QObject* parent)
    : QObject(parent), door_(door), port_(port), registry_(registry), view_(view), infoPanel_(view), prompts_(prompts),
      parts_(parts)
{
    connect(&parts_.single, &SingleDeviceMonitor::tickEnded, this, [this] {
        if (stopping_)
            finishStop();
    });
    if (parts_.multi)
        connect(parts_.multi, &MultiDeviceMonitor::visitEnded, this, [this] {
            if (stopping_)
                finishStop();
        });
    connect(&port_.reconnect(), &PortReconnect::lost, this, &MonitorModes::holdForLostLine);
    connect(&port_.reconnect(), &PortReconnect::reconnected, this, &MonitorModes::resumeOnLineBack);
}

void MonitorModes::holdForLostLine()
{
    if (mode_ == Mode::Single)
        parts_.single.pause();
    else if (mode_ == Mode::Multi && parts_.multi)
        parts_.multi->pause();
}

void MonitorModes::resumeOnLineBack()
{
    if (stopping_)
        return;
    if (mode_ == Mode::Single)
        parts_.single.resume();
    else if (mode_ == Mode::Multi && parts_.multi)
        parts_.multi->resume();
}

void MonitorModes::toggleSingle()
{
    const QPointer<MonitorModes> alive(this);
    if (!stopping_ && mode_ == Mode::Single)
        beginStop();
    else if (!stopping_ && mode_ == Mode::Off)
        startSingle();
    if (alive)
        showChecks();
}

void MonitorModes::toggleMulti(int viewSize)
{
    const QPointer<MonitorModes> alive(this);
    if (!stopping_ && mode_ == Mode::Multi)
        beginStop();
    else if (!stopping_ && mode_ == Mode::Off && parts_.multi)
        startMulti(viewSize);
    if (alive)
        showChecks();
}

void MonitorModes::showChecks()
{
    // A checkable menu item checks itself when clicked; the mark shows what runs.
    view_.setChecked(ui::main_menu::monitorSingle, mode_ == Mode::Single && !stopping_);
    view_.setChecked(ui::main_menu::monitorMultiple, mode_ == Mode::Multi && !stopping_);
}

void MonitorModes::startSingle()
{
    if (registry_.currentEntry().commEnabled != 1) {
        prompts_.error(QStringLiteral("Device is Disabled for Communication!\r"
                                      "Change Device Properties and try again!"),
                       kSystemMonitorTitle);
        return;
    }
    const QPointer<MonitorModes> alive(this);
    // A monitor that cannot reach the line does not run: the flag goes back when the port stays
    // closed (the open reported why).
    if (!port_.ensureOpen())
        return;
    if (!alive || mode_ != Mode::Off)
        return;
    if (!readSettingsFirst({registry_.currentDevice}))
        return;
    mode_ = Mode::Single;
    door_.monitor().beginSingleMonitor();
    lock(singleLocks(), true);
    parts_.single.start();
    parts_.autoLog.useInterval(port_.singleRecordingInterval());
    emit modeChanged(mode_);
}

void MonitorModes::startMulti(int viewSize)
{
    const QPointer<MonitorModes> alive(this);
    if (!port_.ensureOpen())
        return;
    if (!alive || mode_ != Mode::Off)
        return;
    // Every tile shows its own unit and every device with the option is asked its temperature
    // and pressure, which only its settings tell.
    if (!readSettingsFirst(registry_.configuredPositions()))
        return;
    mode_ = Mode::Multi;
    door_.monitor().beginMultiMonitor();
    lock(multiLocks(), true);
    infoPanel_.setShown(false);
    parts_.multi->start(viewSize, port_.multiSamplingInterval());
    parts_.autoLog.useInterval(port_.multiRecordingInterval());
    emit modeChanged(mode_);
}

bool MonitorModes::readSettingsFirst(const std::vector<int>& positions)
{
    if (!parts_.readSettingsFirst)
        return true;
    // The reading waits for replies: a second click on a toggle meanwhile starts nothing.
    if (readingFirst_)
        return false;
    const QPointer<MonitorModes> alive(this);
    readingFirst_ = true;
    const bool finished = parts_.readSettingsFirst(positions);
    if (!alive)
        return false;
    readingFirst_ = false;
    return finished && mode_ == Mode::Off && door_.port().isOpen();
}

bool MonitorModes::tickRunning() const
{
    return mode_ == Mode::Single ? parts_.single.ticking() : parts_.multi && parts_.multi->visiting();
}

void MonitorModes::beginStop()
{
    stopping_ = true;
    if (mode_ == Mode::Single) {
        door_.monitor().endSingleMonitor();
        parts_.single.stop();
    } else {
        // The link stays in multi-device mode until the visit in progress has ended, so that a
        // silent device's time-out still ends it quietly.
        parts_.multi->stop();
    }
    // A stop clicked while a tick waits for its reply runs inside that wait: the rest follows
    // when the tick has ended.
    if (!tickRunning())
        finishStop();
}

void MonitorModes::finishStop()
{
    const Mode stopped = mode_;
    if (stopped == Mode::Multi)
        door_.monitor().endMultiMonitor();
    mode_ = Mode::Off;
    const QPointer<MonitorModes> alive(this);
    // A port still being reconnected is closed too: the toggle ends the reconnecting.
    if (door_.port().isOpen() || port_.reconnecting())
        port_.toggleOpen();
    if (!alive)
        return;
    stopping_ = false;
    showChecks();
    if (stopped == Mode::Single) {
        lock(singleLocks(), false);
        if (parts_.alarmLog.isOpen())
            parts_.alarmLog.closeLog();
    } else {
        lock(multiLocks(), false);
        if (parts_.deviceInfoShown && parts_.deviceInfoShown())
            infoPanel_.setShown(true);
    }
    emit modeChanged(mode_);
}

void MonitorModes::shutDown()
{
    if (mode_ == Mode::Off)
        return;
    door_.monitor().endSingleMonitor();
    door_.monitor().endMultiMonitor();
    parts_.single.stop();
    if (parts_.multi)
        parts_.multi->stop();
    mode_ = Mode::Off;
    stopping_ = false;
}

bool MonitorModes::enabledWhenIdle(const Control& name) const
{
    for (const Control& n : kRs485Only)
        if (name == n)
            return door_.wiring() != Wiring::Rs232;
    // The open commands of the logs stay off while their log is open.
    if (name == ui::toolbar::openAutoLog)
        return !parts_.autoLog.isOpen();
    if (name == ui::toolbar::openCommLog)
        return !(parts_.commLogOpen && parts_.commLogOpen());
    return true;
}

void MonitorModes::lock(const ControlList& controls, bool running)
{
    for (const Control& name : controls)
        view_.setEnabled(name, !running && enabledWhenIdle(name));
}

} // namespace nxf
