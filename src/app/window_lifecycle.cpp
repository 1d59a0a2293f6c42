// The main window's start-up, the deferred refresh after the device properties dialog, Exit and
// the window close.
#include "app/connection_indicator.h"
#include "app/main_window.h"
#include "commands/command_set.h"
#include "commands/device_sync.h"
#include "common/event_wait.h"
#include "common/number_text.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "port/settings_store.h"
#include "registry/device_info.h"
#include "registry/info_panel_view.h"
#include "registry/setup_file.h"
#include "terminal/terminal_controller.h"
#include "terminal/terminal_edit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QTimer>

namespace nxf {

void TerminalWindow::startUp()
{
    terminalBox_->clearText();
    monitorState_->endSingleMonitor();
    setWindowTitle(kTitle);
    connection_->showConnected(false);

    if (const QString problem = services_.store.readProblem(); !problem.isEmpty())
        services_.prompts.error(problem);
    port_->loadPortSettings();
    // Temporary files of a save that was killed half-way; nothing else reads them.
    removeStaleSaveFiles(programDir());
    const DeviceTableLoad load = loadDeviceTable(registry_);
    fillDeviceList(load);
    port_->loadTiming();
    // A stored position outside the table (an edited settings file) falls back to the first.
    const int storedCurrent = port_->curUnit();
    registry_.currentDevice = qint16(DeviceRegistry::isValidPosition(storedCurrent) ? storedCurrent : 1);
    selectListItemFor(registry_.currentDevice);
    port_->loadInterface();
    port_->loadPanelFlags();
    terminal_->setCommandMonitor(port_->comMonitor());
    deviceInfo_->load(port_->devInfo());
    view_.setEnabled(ui::main_menu::terminalStop, false);

    registry_.currentAddress = registry_.currentEntry().address;
    view_.setText(ui::main_window::addressPanel, QStringLiteral("Address: ") + registry_.currentAddress);
    showCurrentDeviceIdentity(registry_, view_);
    view_.setText(ui::main_window::devicePanel, QStringLiteral("Device: ") + registry_.currentEntry().number);
    view_.setText(ui::main_window::tempPressPanel, QStringLiteral("Temp/Press: NO "));
    // The View chosen in an earlier run.
    if (services_.store.value(WindowKey::ViewSize, {}) == QLatin1String("8"))
        showMultiViewSize(8);
    multiViewSize_ = view_.isChecked(ui::main_menu::eightDevices) ? 8 : 4;
    linkStatus_->forgetStatusReply();
    registry_.unitUploadRefused = false;

    if (!load.failure.isEmpty())
        services_.prompts.error(load.failure);
    else if (!load.problems.isEmpty())
        services_.prompts.error(tr("Some lines of %1 were not used:\n\n%2")
                                    .arg(setupFilePath(programDir()), summarizeProblems(load.problems)));
    else if (const QString note = setupFileElsewhere(programDir(), QCoreApplication::applicationDirPath());
             load.items.empty() && !note.isEmpty())
        services_.prompts.error(note);

    // With no port the window stays usable; the open reported why.
    if (!services_.port.isOpen() && !port_->toggleOpen())
        return;
    linkStatus_->resetErrorCount();
    // Choosing the current device in the list synchronises it and fills the information panel.
    selectListItemFor(registry_.currentDevice);
    sync_->selectCurrentDevice(registry_.currentDevice);
    view_.setText(ui::main_window::fullScalePanel, QStringLiteral("FSF: ") + text(registry_.currentState().fullScale));
    registry_.unitUploadRefused = false;
    // Idle with the port closed, also when the line went during start-up and is being reconnected.
    if (services_.port.isOpen() || port_->reconnecting())
        port_->toggleOpen();
}

void TerminalWindow::deferredRefresh()
{
    const int current = registry_.currentDevice;
    registry_.currentAddress = registry_.currentEntry().address;
    view_.setText(ui::main_window::addressPanel, QStringLiteral("Address: ") + registry_.currentAddress);
    showCurrentDeviceIdentity(registry_, view_);
    view_.setText(ui::main_window::devicePanel, QStringLiteral("Device: ") + QString::number(current));
    InfoPanelView infoPanel(view_);
    infoPanel.setDescription(registry_.currentEntry().name);
    infoPanel.setAddress(registry_.currentAddress);
    view_.setText(ui::main_window::tempPressPanel,
                  QStringLiteral("Temp/Press: ")
                      + (registry_.currentState().tempPressInstalled ? QStringLiteral("YES") : QStringLiteral("NO ")));
    view_.setText(ui::main_window::fullScalePanel, QStringLiteral("FSF: ") + text(registry_.currentState().fullScale));
    commands_->units.showUnit(current);

    for (int p = 1; p <= kMaxDevices; ++p) {
        if (!registry_.engUnitPending[p - 1])
            continue;
        if (registry_.entry(p).commEnabled == 1) {
            commands_->units.applyPendingUnits(p);
            if (p == registry_.currentDevice)
                deviceInfo_->showDeviceInfo();
        }
        registry_.engUnitPending[p - 1] = false;
    }
    for (int p = 1; p <= kMaxDevices; ++p) {
        if (registry_.gasTablePending[p - 1] && registry_.entry(p).commEnabled == 1) {
            commands_->units.selectGasTable(p, 0);
            registry_.gasTablePending[p - 1] = false;
        }
    }
    deferredRefreshTimer_->stop();
}

void TerminalWindow::exitProgram()
{
    closeAlarmLog();
    if (services_.port.isOpen()) {
        pauseEvents(500);
        if (services_.port.isOpen() && !port_->toggleOpen())
            return;
    }
    port_->saveWindowState(registry_.currentDevice, terminal_->commandMonitorOn(), deviceInfo_->deviceInfoShown);
    close();
}

void TerminalWindow::closeEvent(QCloseEvent* event)
{
    sync_->abandon();
    // Nothing is polled while the window goes.
    endMonitoring();
    // Abort in the drain question closes the window without closing the port or the log.
    if ((services_.port.isOpen() || port_->reconnecting()) && !port_->closeWithDrain()) {
        event->accept();
        return;
    }
    if (terminal_->logOpen())
        terminal_->closeLog();
    event->accept();
}

} // namespace nxf
