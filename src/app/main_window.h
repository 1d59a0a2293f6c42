#pragma once
// The main window frmTerminal: it owns the command link, the port controller, the device registry,
// the timers, the menus, the toolbar and the two status bars, and binds them together.

#include "app/app_services.h"
#include "port/port_controller.h"
#include "registry/device_table.h"
#include "registry/setup_file.h"
#include "transport/command_link.h"

#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QTimer;
class QToolBar;

namespace nxf {

class ConnectionIndicator;
class PanelStatusBar;

class TerminalWindow : public QMainWindow {
    Q_OBJECT
public:
    static inline const QString kTitle = QStringLiteral("NXF Control Terminal");

    explicit TerminalWindow(const AppServices& services, QWidget* parent = nullptr);
    ~TerminalWindow() override;

    // What the window does when it loads: settings, device table, interface mode and panels.
    void startUp();

    CommandLink& link() { return *link_; }
    PortController& portController() { return *port_; }
    DeviceRegistry& registry() { return registry_; }

    // A toolbar button by its key ("Properties", "DialPhoneNumber", ...); null when there is none.
    QAction* toolButton(const QString& key) const;
    PanelStatusBar* statusBarMain() const { return sbrStatus_; }
    PanelStatusBar* statusBarDevice() const { return sbrStatus1_; }

    // Frames a command for the current device in the current wiring mode.
    QString frameForCurrent(const QString& command) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    // Connects the menu item `name` to `handler`; items never wired are disabled.
    void wireMenu(const QString& name, const std::function<void()>& handler);
    void disableUnwiredMenus();
    void buildToolBar();
    void buildCentral();
    void buildStatusBars();
    void bindPort();
    void bindLink();

    void fillDeviceList(const DeviceTableLoad& load);
    void chooseCurrentDevice(int listIndex);
    void showCurrentDevicePanels();
    void showProperties();
    void setTimerInterval(QTimer* timer, int ms);

    AppServices services_;
    DeviceRegistry registry_;
    CommandLink* link_;
    PortController* port_;

    QTimer* timer4_;
    QTimer* timer5_;
    QTimer* timer8_;
    QTimer* timerM_;

    QAction* mnuOpen_ = nullptr;
    QSet<QString> wired_;
    QToolBar* tbrToolBar_ = nullptr;

    QGroupBox* fraCD_ = nullptr;
    QComboBox* cboCurUnit_ = nullptr;
    QGroupBox* fraSendR_ = nullptr;
    QLabel* lblTr_ = nullptr;
    QLabel* lblRs_ = nullptr;
    ConnectionIndicator* connection_ = nullptr;
    PanelStatusBar* sbrStatus_ = nullptr;
    PanelStatusBar* sbrStatus1_ = nullptr;
};

} // namespace nxf
