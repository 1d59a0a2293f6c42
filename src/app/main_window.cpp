#include "app/main_window.h"

#include "app/about_box.h"
#include "app/connection_indicator.h"
#include "app/menu_layout.h"
#include "app/panel_status_bar.h"
#include "common/number_text.h"
#include "port/properties_dialog.h"
#include "transport/serial_port.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace nxf {

namespace {

QTimer* makeTimer(QObject* parent, const char* name, int intervalMs, bool singleShot = false)
{
    auto* t = new QTimer(parent);
    t->setObjectName(QLatin1String(name));
    t->setInterval(intervalMs);
    t->setSingleShot(singleShot);
    return t;
}

// The toolbar's buttons in order: key, caption, icon.
struct ToolButtonDef {
    const char* key;
    const char* caption;
    QStyle::StandardPixmap icon;
};
constexpr ToolButtonDef kToolButtons[] = {
    {"OpenLogFile", "Open communications log", QStyle::SP_DialogOpenButton},
    {"CloseLogFile", "Close communications log", QStyle::SP_DialogCloseButton},
    {"ALogO", "Open automatic log", QStyle::SP_FileDialogNewFolder},
    {"ALogC", "Close automatic log", QStyle::SP_DialogDiscardButton},
    {"StartAS", "Monitor the current device", QStyle::SP_MediaPlay},
    {"StartAM", "Monitor several devices", QStyle::SP_MediaSeekForward},
    {"DialPhoneNumber", "Synchronize the current device", QStyle::SP_BrowserReload},
    {"HangUpPhone", "Hang up", QStyle::SP_BrowserStop},
    {"Properties", "Port properties", QStyle::SP_FileDialogDetailedView},
    {"TransmitTextFile", "Device information", QStyle::SP_MessageBoxInformation},
    {"RStart", "Start recording", QStyle::SP_DialogYesButton},
    {"RStop", "Stop recording", QStyle::SP_DialogNoButton},
};

} // namespace

TerminalWindow::TerminalWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      link_(new CommandLink(services.port, services.prompts, services.clock, this)),
      port_(nullptr),
      timer4_(makeTimer(this, "Timer4", 100)),
      timer5_(makeTimer(this, "Timer5", 1000)),
      timer8_(makeTimer(this, "Timer8", 50, true)),
      timerM_(makeTimer(this, "TimerM", 100))
{
    setObjectName(QStringLiteral("frmTerminal"));
    setWindowTitle(kTitle);
    port_ = new PortController(services.port, services.store, services.prompts, services.clock, link_->rs232Mode, this);
    link_->portOpener = [this] { return port_->EnsureOpen(); };
    link_->singleMonitorTimer = timer4_;

    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBars();
    bindPort();
    bindLink();
    disableUnwiredMenus();
    resize(760, 420);
}

TerminalWindow::~TerminalWindow() = default;

void TerminalWindow::buildMenus()
{
    buildMenuBar(menuBar());
    mnuOpen_ = findChild<QAction*>(QStringLiteral("mnuOpen"));
    // The check mark follows the port, never the click itself.
    wireMenu(QStringLiteral("mnuOpen"), [this] {
        mnuOpen_->setChecked(services_.port.isOpen());
        port_->ToggleOpen();
    });
    wireMenu(QStringLiteral("mnuProperties"), [this] { showProperties(); });
    wireMenu(QStringLiteral("mnuHelpA"), [this] {
        AboutBox about(this);
        about.exec();
    });
}

void TerminalWindow::wireMenu(const QString& name, const std::function<void()>& handler)
{
    QAction* action = findChild<QAction*>(name);
    if (!action)
        return;
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    wired_.insert(name);
}

void TerminalWindow::disableUnwiredMenus()
{
    // Commands whose feature is not in this program yet are shown but cannot be chosen.
    for (const MenuEntry& e : menuLayout())
        if (!e.isMenu && !wired_.contains(QLatin1String(e.name)))
            if (QAction* a = findChild<QAction*>(QLatin1String(e.name)))
                a->setEnabled(false);
}

void TerminalWindow::buildToolBar()
{
    tbrToolBar_ = addToolBar(tr("Toolbar"));
    tbrToolBar_->setObjectName(QStringLiteral("tbrToolBar"));
    tbrToolBar_->setMovable(false);
    tbrToolBar_->setIconSize(QSize(20, 20));
    for (const auto& def : kToolButtons) {
        QAction* a = tbrToolBar_->addAction(style()->standardIcon(def.icon), tr(def.caption));
        a->setObjectName(QLatin1String(def.key));
        a->setEnabled(false); // each is enabled by the feature behind it
    }
    QAction* properties = toolButton(QStringLiteral("Properties"));
    properties->setEnabled(true);
    connect(properties, &QAction::triggered, this, &TerminalWindow::showProperties);
}

QAction* TerminalWindow::toolButton(const QString& key) const
{
    return tbrToolBar_ ? tbrToolBar_->findChild<QAction*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

void TerminalWindow::buildCentral()
{
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    fraCD_ = new QGroupBox(tr("Current Device"), central);
    fraCD_->setObjectName(QStringLiteral("fraCD"));
    auto* cdLayout = new QFormLayout(fraCD_);
    cboCurUnit_ = new QComboBox(fraCD_);
    cboCurUnit_->setObjectName(QStringLiteral("cboCurUnit"));
    cboCurUnit_->setMinimumContentsLength(8);
    cdLayout->addRow(tr("&Device:"), cboCurUnit_);
    top->addWidget(fraCD_);

    fraSendR_ = new QGroupBox(tr("Commands:"), central);
    fraSendR_->setObjectName(QStringLiteral("fraSendR"));
    auto* srLayout = new QFormLayout(fraSendR_);
    lblTr_ = new QLabel(fraSendR_);
    lblTr_->setObjectName(QStringLiteral("lblTr"));
    lblRs_ = new QLabel(fraSendR_);
    lblRs_->setObjectName(QStringLiteral("lblRs"));
    for (QLabel* l : {lblTr_, lblRs_}) {
        l->setTextFormat(Qt::PlainText);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(220);
        l->setFrameShape(QFrame::StyledPanel);
    }
    srLayout->addRow(tr("Transmitted"), lblTr_);
    srLayout->addRow(tr(" Received"), lblRs_);
    fraSendR_->setVisible(false);
    top->addWidget(fraSendR_, 1);
    top->addStretch();

    connection_ = new ConnectionIndicator(central);
    top->addWidget(connection_, 0, Qt::AlignTop);
    layout->addLayout(top);
    layout->addStretch();
    setCentralWidget(central);

    connect(cboCurUnit_, &QComboBox::activated, this, &TerminalWindow::chooseCurrentDevice);
    connect(connection_, &ConnectionIndicator::clicked, this, [this] { port_->ToggleOpen(); });
}

void TerminalWindow::buildStatusBars()
{
    // The device bar sits above the main bar at the bottom of the window.
    sbrStatus1_ = new PanelStatusBar(QStringLiteral("sbrStatus1"), this);
    sbrStatus1_->addPanel(QStringLiteral("Interface"), tr("Interface: "), 0, 16);
    sbrStatus1_->addPanel(QStringLiteral("Comport"), tr("COM Port: "), 0, 16);
    sbrStatus1_->addPanel(QStringLiteral("Address"), QStringLiteral("Address: "), 0, 12);
    sbrStatus1_->addPanel(QStringLiteral("Device"), QStringLiteral("Device: "), 0, 12);
    sbrStatus1_->addPanel(QStringLiteral("Total"), QStringLiteral("Temp/Press: NO "), 0, 15);
    sbrStatus1_->addPanel(QStringLiteral("FSF"), QStringLiteral("FSF: "), 1, 12);

    sbrStatus_ = new PanelStatusBar(QStringLiteral("sbrStatus"), this);
    sbrStatus_->addPanel(QStringLiteral("Status"), QStringLiteral("Status: "), 1, 30);
    sbrStatus_->addPanel(QStringLiteral("Settings"), QStringLiteral("Settings: "), 0, 22);
    sbrStatus_->addPanel(QStringLiteral("ConnectTime"), QString(), 0, 10);
    setStatusBar(sbrStatus_);

    // QMainWindow has one status bar; the second goes in a bottom tool area above it.
    auto* holder = new QToolBar(tr("Device status"), this);
    holder->setObjectName(QStringLiteral("sbrStatus1Holder"));
    holder->setMovable(false);
    holder->setFloatable(false);
    holder->addWidget(sbrStatus1_);
    addToolBar(Qt::BottomToolBarArea, holder);
}

void TerminalWindow::bindPort()
{
    connect(port_, &PortController::panelText, this, [this](const QString& key, const QString& text) {
        if (key == QLatin1String("Interface") || key == QLatin1String("Comport"))
            sbrStatus1_->setPanelText(key, text);
        else
            sbrStatus_->setPanelText(key, text);
    });
    connect(port_, &PortController::openIndicatorsChanged, this, [this](bool open) {
        mnuOpen_->setChecked(open);
        connection_->showConnected(open);
        if (QAction* a = toolButton(QStringLiteral("TransmitTextFile")))
            a->setEnabled(open);
        if (QAction* a = toolButton(QStringLiteral("HangUpPhone")))
            a->setEnabled(open);
    });
    connect(port_, &PortController::singleSamplingIntervalChanged, this,
            [this](int ms) { setTimerInterval(timer4_, ms); });
    connect(port_, &PortController::singleRecordingIntervalChanged, this,
            [this](int ms) { setTimerInterval(timer5_, ms); });
}

void TerminalWindow::setTimerInterval(QTimer* timer, int ms)
{
    // An interval of 0 means the timer must never fire.
    timer->setInterval(ms);
    if (ms <= 0)
        timer->stop();
}

void TerminalWindow::bindLink()
{
    connect(link_, &CommandLink::transmittedChanged, lblTr_, &QLabel::setText);
    connect(link_, &CommandLink::receivedChanged, lblRs_, &QLabel::setText);
    connect(link_, &CommandLink::statusChanged, this,
            [this](const QString& text) { sbrStatus_->setPanelText(QStringLiteral("Status"), text); });
}

void TerminalWindow::startUp()
{
    setWindowTitle(kTitle);
    connection_->showConnected(false);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    port_->loadPortSettings();
    const DeviceTableLoad load = LoadDeviceTable(registry_);
    fillDeviceList(load);
    port_->loadTiming();
    registry_.currentDevice = qint16(port_->curUnit());
    port_->loadInterface();
    port_->loadPanelFlags();
    fraSendR_->setVisible(port_->comMonitor());
    showCurrentDevicePanels();
    link_->replyToStatus = false;

    if (!load.problems.isEmpty())
        services_.prompts.error(tr("Some lines of %1 were not used:\n\n%2")
                                    .arg(setupFilePath(programDir()), load.problems.join(QLatin1Char('\n'))));
}

void TerminalWindow::fillDeviceList(const DeviceTableLoad& load)
{
    cboCurUnit_->clear();
    for (const DeviceListItem& item : load.items)
        cboCurUnit_->addItem(item.text, item.position);
}

void TerminalWindow::chooseCurrentDevice(int listIndex)
{
    const int position = cboCurUnit_->itemData(listIndex).toInt();
    if (!DeviceRegistry::isValidPosition(position))
        return;
    registry_.currentDevice = qint16(position);
    showCurrentDevicePanels();
}

void TerminalWindow::showCurrentDevicePanels()
{
    registry_.currentAddress = registry_.currentEntry().address;
    sbrStatus1_->setPanelText(QStringLiteral("Address"), QStringLiteral("Address: ") + registry_.currentAddress);
    sbrStatus1_->setPanelText(QStringLiteral("Device"), QStringLiteral("Device: ") + registry_.currentEntry().number);
    sbrStatus1_->setPanelText(QStringLiteral("Total"), QStringLiteral("Temp/Press: NO "));
    sbrStatus1_->setPanelText(QStringLiteral("FSF"), QStringLiteral("FSF: ") + text(registry_.currentState().fullScale));
    const int index = cboCurUnit_->findData(int(registry_.currentDevice));
    if (index >= 0)
        cboCurUnit_->setCurrentIndex(index);
}

QString TerminalWindow::frameForCurrent(const QString& command) const
{
    return link_->frame(registry_.currentEntry().address, command);
}

void TerminalWindow::showProperties()
{
    PropertiesDialog dialog(*port_, this);
    dialog.exec();
}

void TerminalWindow::closeEvent(QCloseEvent* event)
{
    // Let what is still in the transmit buffer go out first; Abort leaves the port open.
    if (services_.port.isOpen())
        port_->CloseWithDrain();
    event->accept();
}

} // namespace nxf
