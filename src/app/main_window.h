#pragma once
// The main window (main_window::window): it owns the command link, the port controller, the device
// registry, the synchronisation, the terminal, every device command, the timers, the menus, the
// toolbar and the two status bars, and binds them together. The logic behind each lives in its own
// folder; this class only builds the controls and connects them.

#include "app/app_services.h"
#include "commands/exchanges.h"
#include "common/view_state.h"
#include "port/port_controller.h"
#include "registry/device_table.h"
#include "registry/setup_file.h"
#include "transport/command_link.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QTimer;
class QToolBar;

namespace nxf {

class PlainLabel;

class AutoZeroDialog;
class CancelDialog;
class CancelFlag;
class CancelSendWindow;
class SettingsReadBack;
class CommandSet;
class ConnectionIndicator;
class ViewBinding;
class DeviceInfo;
class DeviceSync;
struct MainListChange;
struct MonitorSet;
class PanelStatusBar;
class TerminalController;
class TerminalEdit;

class TerminalWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("NXF Control Terminal");

    explicit TerminalWindow(const AppServices& services, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    // What the window does when it loads: settings, device table, interface mode and panels, then
    // (when the port opens) the current device's settings and information, and the port closed
    // again so the program idles with it closed.
    void startUp();
    // File > Exit: closes the port after a short pause, stores the current device and the two
    // panel flags, then closes the window.
    void exitProgram();

    CommandLink& link() { return *link_; }
    LinkStatus& linkStatus() { return *linkStatus_; }
    MonitorState& monitorState() { return *monitorState_; }
    Exchanges& exchanges() { return *door_; }
    PortController& portController() { return *port_; }
    DeviceRegistry& registry() { return registry_; }
    DeviceSync& deviceSync() { return *sync_; }
    CommandSet& commands() { return *commands_; }
    ViewState& view() { return view_; }

    // Control names that the logic or the menu wiring used and the window does not have. Always
    // empty in a sound build; tests assert it.
    QStringList missedControlNames() const;
    // The readings, the link's last texts and the "Status" panel are drawn a few times a second;
    // this draws what waits for the next frame now, for a reader that looks at the labels at once.
    void drawPendingFrame();

    // A toolbar button by its key ("Properties", toolbar::synchronize, ...); null when there is
    // none.
    QAction* toolButton(const QString& key) const;

    // `command` addressed to the current device.
    DeviceCommand commandForCurrent(const QString& command) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildMenus();
    void buildToolBar();
    void drawToolIcons();
    void buildCentral();
    void buildStatusBars();
    void drawBusyTextsPerFrame();
    void bindPort();
    void bindLink();
    void bindCommands();
    void bindDeviceProperties();
    // Monitoring and logging (monitor_wiring.cpp).
    void bindMonitoring();
    void endMonitoring();
    void closeAlarmLog();
    // The Tools menu: each item's question, then its dialog (tools_wiring.cpp).
    void bindTools();
    // A lost line: the status while reconnecting and the gap marked in the logs
    // (reconnect_wiring.cpp).
    void bindReconnect();

    // Connects the menu item `name` to `handler`; items never wired stay disabled.
    void wireMenu(const Control& name, const std::function<void()>& handler);
    void wireTool(const Control& key, const std::function<void()>& handler);
    // Commands whose feature is not in the program are shown but can never be enabled.
    void markUnwiredUnavailable();

    void fillDeviceList(const DeviceTableLoad& load);
    void onDeviceChosen(int listIndex);
    void selectListItemFor(int position);
    void synchronizeCurrent();
    void showProperties();
    void showDeviceProperties();
    void showScanLine();
    // The main window's device list after a dialog changed the table.
    void applyListChange(const MainListChange& change);
    void setTimerInterval(QTimer* timer, int ms);
    void applyInterface(Wiring wiring, bool atStartUp);
    // The View's check marks and the size the next multi-device monitoring shows.
    void showMultiViewSize(int size);
    // Monitoring > Record to CSV...: the file box, then recording while multi-device monitoring runs.
    void recordCsv();
    void showCsvState();
    void deferredRefresh();

    AppServices services_;
    ViewState view_;
    ViewBinding* binding_ = nullptr;
    DeviceRegistry registry_;
    CommandLink* link_;
    MonitorState* monitorState_;
    LinkStatus* linkStatus_;
    Exchanges* door_;
    PortController* port_;
    DeviceSync* sync_;
    std::unique_ptr<DeviceInfo> deviceInfo_;
    std::unique_ptr<CancelFlag> cancelFlag_;
    CancelDialog* cancelDialog_ = nullptr;
    std::unique_ptr<CancelSendWindow> cancelWindow_;
    std::unique_ptr<SettingsReadBack> settingsReadBack_;
    AutoZeroDialog* autoZeroDialog_ = nullptr;
    std::unique_ptr<CommandSet> commands_;
    TerminalController* terminal_ = nullptr;
    std::unique_ptr<MonitorSet> monitoring_;

    QTimer* singleSamplingTimer_;
    QTimer* recordingTimer_;
    QTimer* deferredRefreshTimer_;
    QTimer* multiSamplingTimer_;

    QToolBar* tbrToolBar_ = nullptr;
    QSet<Control> wired_;

    QGroupBox* currentDeviceFrame_ = nullptr;
    QComboBox* currentDeviceList_ = nullptr;
    QGroupBox* commandMonitorFrame_ = nullptr;
    PlainLabel* lastTransmitted_ = nullptr;
    PlainLabel* lastReceived_ = nullptr;
    QGroupBox* frmInfo_ = nullptr;
    TerminalEdit* terminalBox_ = nullptr;
    QWidget* monitorArea_ = nullptr;
    ConnectionIndicator* connection_ = nullptr;
    PanelStatusBar* sbrStatus_ = nullptr;
    PanelStatusBar* sbrStatus1_ = nullptr;

    int multiViewSize_ = 4;
};

} // namespace nxf
