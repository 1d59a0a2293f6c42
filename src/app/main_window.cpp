/*
 * Builds and wires the terminal's main window: menus, toolbar, current-device frame, command
 * monitor, connection indicator, info and monitor areas, terminal box, and two status bars. After
 * the widgets exist, the constructor creates the controllers (port, device sync, settings
 * read-back, command set, terminal) from the injected services, each built on the ones made before
 * it. Menu and toolbar actions are found by object name; each handler that is connected records
 * the name in wired_, and markUnwiredUnavailable then marks every entry that was not wired as
 * unavailable in the view state. The destructor deletes the controllers in a fixed order before Qt
 * deletes the children.
 */
#include "app/main_window.h"

#include "app/about_box.h"
#include "app/cancel_window.h"
#include "app/connection_indicator.h"
#include "app/menu_layout.h"
#include "app/monitor_wiring.h"
#include "app/panel_status_bar.h"
#include "commands/auto_zero_dialog.h"
#include "commands/command_set.h"
#include "commands/device_sync.h"
#include "commands/settings_read_back.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/toolbar_controls.h"
#include "port/properties_dialog.h"
#include "registry/device_info.h"
#include "registry/device_info_panel.h"
#include "terminal/cancel_dialog.h"
#include "terminal/cancel_flag.h"
#include "terminal/terminal_controller.h"
#include "terminal/terminal_edit.h"
#include "transport/serial_port.h"
#include "widgets/desktop_colours.h"
#include "widgets/fit_window.h"
#include "widgets/plain_label.h"
#include "widgets/steady_holder.h"
#include "widgets/view_binder.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace nxf {

namespace {

// Every timer is a child of the window and carries an object name from the controls list; for
// example, the deferred refresh timer fires once, 50 ms after it is started.
QTimer* makeTimer(QObject* parent, const Control& name, int intervalMs, bool singleShot = false)
{
    auto* t = new QTimer(parent);
    t->setObjectName(name);
    t->setInterval(intervalMs);
    t->setSingleShot(singleShot);
    return t;
}

// The toolbar's buttons in order: key, caption, icon. A glyph, which styles draw black, is shown
// in the palette's text colour so that it stays visible on a dark toolbar.
struct ToolButtonDef {
    // Used as the QAction's object name, so toolButton and wireTool find the action by it, and as
    // the key in wired_.
    Control key;
    const char* caption;
    QStyle::StandardPixmap icon;
    bool glyph = false;
};
// Array order is toolbar order; three entries set glyph and are tinted.
constexpr ToolButtonDef kToolButtons[] = {
    {ui::toolbar::openCommLog, "Open communications log", QStyle::SP_DialogOpenButton},
    {ui::toolbar::closeCommLog, "Close communications log", QStyle::SP_DialogCloseButton, true},
    {ui::toolbar::openAutoLog, "Open automatic log", QStyle::SP_FileDialogNewFolder},
    {ui::toolbar::closeAutoLog, "Close automatic log", QStyle::SP_DialogDiscardButton},
    {ui::toolbar::monitorSingle, "Monitor the current device", QStyle::SP_MediaPlay, true},
    {ui::toolbar::monitorMultiple, "Monitor several devices", QStyle::SP_MediaSeekForward, true},
    {ui::toolbar::synchronize, "Synchronize the current device", QStyle::SP_BrowserReload},
    {ui::toolbar::hangUp, "Hang up", QStyle::SP_BrowserStop},
    {ui::toolbar::portProperties, "Port properties", QStyle::SP_FileDialogDetailedView},
    {ui::toolbar::deviceInfo, "Device information", QStyle::SP_MessageBoxInformation},
    {ui::toolbar::startRecording, "Start recording", QStyle::SP_DialogYesButton},
    {ui::toolbar::stopRecording, "Stop recording", QStyle::SP_DialogNoButton},
};

} // namespace

// Each object in the initialiser list is given ones named before it: the link goes to the status,
// and both go to the exchanges. port_ and sync_ start null and are created in the body.
TerminalWindow::TerminalWindow(const AppServices& services, QWidget* parent)
    : QMainWindow(parent), services_(services), link_(new CommandLink(services.port, this)),
      monitorState_(new MonitorState(this)),
      linkStatus_(new LinkStatus(*link_, *monitorState_, services.prompts, services.clock, this)),
      door_(new Exchanges(*link_, *linkStatus_, *monitorState_, this)), port_(nullptr), sync_(nullptr),
      singleSamplingTimer_(makeTimer(this, ui::main_window::samplingTimer, 100)),
      recordingTimer_(makeTimer(this, ui::main_window::recordingTimer, 1000)),
      deferredRefreshTimer_(makeTimer(this, ui::main_window::deferredRefreshTimer, 50, true)),
      multiSamplingTimer_(makeTimer(this, ui::main_window::multiSamplingTimer, 100))
{
    setObjectName(ui::main_window::window);
    setWindowTitle(kTitle);
    // wiringChanged is connected straight away, so the link follows every wiring the port
    // controller reports.
    port_ = new PortController(services.port, services.store, services.prompts, services.clock, this);
    connect(port_, &PortController::wiringChanged, link_, &CommandLink::setWiring);
    // The exchanges open the port through the port controller when they need it, so its prompts
    // and settings apply.
    door_->setPortOpener([this] { return port_->ensureOpen(); });
    monitorState_->setSamplingTimer(singleSamplingTimer_);

    buildMenus();
    buildToolBar();
    buildCentral();
    buildStatusBars();
    // The binding is made only after all widgets exist; drawBusyTextsPerFrame and every wireMenu
    // and wireTool call use binding_, so they must come after this line.
    binding_ = bindViewState(view_, this);
    drawBusyTextsPerFrame();

    sync_ = new DeviceSync(*door_, registry_, view_, services.prompts, this);
    deviceInfo_ = std::make_unique<DeviceInfo>(registry_, view_);
    cancelFlag_ = std::make_unique<CancelFlag>();
    cancelDialog_ = new CancelDialog(*cancelFlag_, this);
    cancelWindow_ = std::make_unique<CancelSendWindow>(*cancelDialog_);
    settingsReadBack_ = std::make_unique<SettingsReadBack>(*sync_, registry_, services.prompts, *cancelFlag_);
    // The lambda checks commands_, which is created on the next line, so a call that comes before
    // the command set exists answers false.
    autoZeroDialog_ = new AutoZeroDialog([this] { return commands_ && commands_->autoZero.pending(); }, this);
    // Needs the sync, the cancel flag, the cancel window and the auto-zero dialog, all created
    // above.
    commands_ = std::make_unique<CommandSet>(*door_, registry_, services.prompts, view_, services.clock, *sync_,
                                             *cancelFlag_, *cancelWindow_, *autoZeroDialog_);
    // The current command is passed as the default, so a store without these keys keeps the
    // command set's own command.
    commands_->query.backDoorOpenCommand =
        services.store.value(QStringLiteral("Instrument/BackDoorOpen"), commands_->query.backDoorOpenCommand);
    commands_->query.backDoorCloseCommand =
        services.store.value(QStringLiteral("Instrument/BackDoorClose"), commands_->query.backDoorCloseCommand);
    terminal_ = new TerminalController(services.port, *linkStatus_, *port_, services.prompts, view_, this);
    terminalBox_->attach(*terminal_);
    terminal_->setDeviceInfoSetting([this] { return deviceInfo_->deviceInfoShown; });

    bindPort();
    bindLink();
    bindCommands();
    bindDeviceProperties();
    bindMonitoring();
    bindTools();
    bindReconnect();
    // Must run after every bind call, because it reads wired_ to find entries that are not wired.
    markUnwiredUnavailable();
    commands_->showStartState();
    terminal_->showStartState();
    // Room for the trend and the whole bus-health table side by side; a smaller screen shrinks it.
    resize(1200, 720);
}

TerminalWindow::~TerminalWindow()
{
    // A synchronisation still waiting must not go on into a half-destroyed window.
    if (sync_)
        sync_->abandon();
    // These children use the view state, the cancel flag and the commands, which are members and
    // go before the window's children would: they go first.
    delete terminal_;
    // cancelDialog_ and autoZeroDialog_ are window children used by the command set and cancel
    // window, so they are deleted explicitly here rather than by QObject teardown.
    delete cancelDialog_;
    delete autoZeroDialog_;
    // Monitoring goes before the commands, and the commands go before sync_, which the command set
    // was built on.
    monitoring_.reset();
    commands_.reset();
    delete sync_;
}

void TerminalWindow::buildMenus() { buildMenuBar(menuBar()); }

// Lists the names that wireMenu and wireTool did not find, as noted on the binding.
QStringList TerminalWindow::missedControlNames() const { return binding_->missedNames(); }

void TerminalWindow::drawPendingFrame() { binding_->flushPendingFrame(); }

void TerminalWindow::drawBusyTextsPerFrame()
{
    // Set on every poll of multi-device monitoring: the link's command and reply (the reply twice,
    // emptied as the command leaves), the "Status" panel and each slot's readings.
    for (const Control& c :
         {ui::main_window::lastTransmitted, ui::main_window::lastReceived, ui::main_window::statusPanel})
        binding_->drawTextPerFrame(c);
    // The slot groups of the four- and eight-device monitor views, redrawn on every poll like the
    // texts above.
    for (const ControlGroup& g :
         {ui::multi_monitor::fourSlotFlows, ui::multi_monitor::fourSlotUnits, ui::multi_monitor::fourSlotTemperatures,
          ui::multi_monitor::fourSlotPressures, ui::multi_monitor::eightSlotFlows, ui::multi_monitor::eightSlotUnits})
        binding_->drawTextPerFrame(g);
}

// Only the captions and object names are set here; icons come from drawToolIcons so that they can
// be redrawn when the palette or style changes.
void TerminalWindow::buildToolBar()
{
    tbrToolBar_ = addToolBar(tr("Toolbar"));
    tbrToolBar_->setObjectName(ui::toolbar::bar);
    tbrToolBar_->setMovable(false);
    tbrToolBar_->setIconSize(QSize(20, 20));
    for (const auto& def : kToolButtons) {
        QAction* a = tbrToolBar_->addAction(tr(def.caption));
        a->setObjectName(def.key);
    }
    drawToolIcons();
}

void TerminalWindow::drawToolIcons()
{
    // The toolbar takes the new palette from the window only after the window has seen it.
    const QColor glyph = palette().color(QPalette::WindowText);
    for (const auto& def : kToolButtons) {
        // The icon is taken from the current style, so a style change gives new icons.
        const QIcon icon = style()->standardIcon(def.icon, nullptr, tbrToolBar_);
        // Glyph icons are tinted to WindowText at the toolbar's 20 by 20 icon size; other icons
        // keep the style's colours.
        toolButton(def.key)->setIcon(def.glyph ? tintedIcon(icon, glyph, tbrToolBar_->iconSize()) : icon);
    }
}

void TerminalWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // A StyleChange is handled as well, because the standard icons come from the style; with no
    // toolbar there is nothing to redraw.
    if (tbrToolBar_ && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
        drawToolIcons();
}

QAction* TerminalWindow::toolButton(const QString& key) const
{
    // Only the toolbar's direct children are searched; the result is null when there is no toolbar
    // or no action with that key.
    return tbrToolBar_ ? tbrToolBar_->findChild<QAction*>(key, Qt::FindDirectChildrenOnly) : nullptr;
}

void TerminalWindow::wireMenu(const Control& name, const std::function<void()>& handler)
{
    // The whole menu bar is searched by object name, so submenu actions are found too.
    QAction* action = menuBar()->findChild<QAction*>(name);
    if (!action) {
        // A missing action is only noted on the binding; the entry then stays out of wired_, so
        // markUnwiredUnavailable marks it unavailable.
        binding_->noteMiss(name);
        return;
    }
    // The handler is copied into the lambda, and the window is the connection's context, so the
    // connection ends when the window is destroyed.
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    wired_.insert(name);
}

void TerminalWindow::wireTool(const Control& key, const std::function<void()>& handler)
{
    QAction* action = toolButton(key);
    if (!action) {
        binding_->noteMiss(key);
        return;
    }
    connect(action, &QAction::triggered, this, [handler] { handler(); });
    wired_.insert(key);
}

void TerminalWindow::markUnwiredUnavailable()
{
    // Submenus are skipped; only leaf entries with no handler are marked.
    for (const MenuEntry& e : menuLayout())
        if (!e.isMenu && !wired_.contains(e.name))
            view_.markUnavailable(e.name);
    for (const auto& def : kToolButtons)
        if (!wired_.contains(def.key))
            view_.markUnavailable(def.key);
}

void TerminalWindow::buildCentral()
{
    auto* central = new QWidget(this);
    central->setObjectName(ui::main_window::centralArea);
    auto* layout = new QVBoxLayout(central);

    auto* top = new QHBoxLayout;
    currentDeviceFrame_ = new QGroupBox(tr("Current Device"), central);
    currentDeviceFrame_->setObjectName(ui::main_window::currentDeviceFrame);
    auto* cdLayout = new QFormLayout(currentDeviceFrame_);
    currentDeviceList_ = new QComboBox(currentDeviceFrame_);
    currentDeviceList_->setObjectName(ui::main_window::currentDeviceList);
    // Eight characters wide, whatever the entries hold.
    currentDeviceList_->setMinimumContentsLength(8);
    // Sized for the usual device number, not for the longest text setup.dat may hold.
    currentDeviceList_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Alt+D opens the Device menu; the list takes Alt+E.
    QLabel* deviceCaption = plainLabel(currentDeviceFrame_, tr("D&evice:"));
    deviceCaption->setBuddy(currentDeviceList_);
    cdLayout->addRow(deviceCaption, currentDeviceList_);
    // Under the list, which shows only numbers: the address and name of the device commands go
    // to. A name may hold 40 characters; the frame keeps the width of a typical one.
    PlainLabel* identity = plainLabel(currentDeviceFrame_, {}, ui::main_window::currentDeviceIdentity);
    identity->setWidthLimit(32);
    cdLayout->addRow(identity);
    top->addWidget(currentDeviceFrame_);

    commandMonitorFrame_ = new QGroupBox(tr("Commands:"), central);
    commandMonitorFrame_->setObjectName(ui::main_window::commandMonitorFrame);
    auto* srLayout = new QFormLayout(commandMonitorFrame_);
    lastTransmitted_ = plainLabel(commandMonitorFrame_, {}, ui::main_window::lastTransmitted);
    lastReceived_ = plainLabel(commandMonitorFrame_, {}, ui::main_window::lastReceived);
    for (PlainLabel* l : {lastTransmitted_, lastReceived_}) {
        l->setWidthLimit(60);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        l->setMinimumWidth(240);
        l->setFrameShape(QFrame::StyledPanel);
    }
    // Both change on every poll while monitoring: held so that they do not lay the window out again.
    srLayout->addRow(plainLabel(nullptr, tr("Transmitted")), holdSteady(lastTransmitted_));
    srLayout->addRow(plainLabel(nullptr, tr(" Received")), holdSteady(lastReceived_));
    // The command monitor starts hidden.
    commandMonitorFrame_->setVisible(false);
    top->addWidget(commandMonitorFrame_, 1);
    top->addStretch();

    connection_ = new ConnectionIndicator(central);
    // The indicator is aligned to the top of the row, after the stretch, so it sits at the right
    // edge.
    top->addWidget(connection_, 0, Qt::AlignTop);
    layout->addLayout(top);

    auto* body = new QHBoxLayout;
    frmInfo_ = buildDeviceInfoPanel(central);
    // The device information panel also starts hidden.
    frmInfo_->setVisible(false);
    // Both may be taller than a small screen leaves room for: they scroll, the window keeps its size.
    body->addWidget(scrollWhenShort(frmInfo_, central), 0, Qt::AlignTop | Qt::AlignLeft);
    monitorArea_ = new QWidget(central);
    monitorArea_->setObjectName(ui::main_window::monitorArea);
    body->addWidget(scrollWhenShort(monitorArea_, central, true), 1);
    terminalBox_ = new TerminalEdit(central);
    // The monitor area and the terminal box have equal stretch and share the width left by the
    // info panel.
    body->addWidget(terminalBox_, 1);
    layout->addLayout(body, 1);
    setCentralWidget(central);

    // activated fires only on a user's choice, so the setCurrentIndex calls in selectListItemFor
    // and applyListChange do not start a device switch.
    connect(currentDeviceList_, &QComboBox::activated, this, &TerminalWindow::onDeviceChosen);
    // A click on the indicator opens or closes the port through the port controller.
    connect(connection_, &ConnectionIndicator::clicked, this, [this] { port_->toggleOpen(); });
}

void TerminalWindow::buildStatusBars()
{
    // The device bar sits above the main bar at the bottom of the window.
    sbrStatus1_ = new PanelStatusBar(ui::main_window::deviceStatusBar, this);
    sbrStatus1_->addPanel(ui::main_window::interfacePanel, QStringLiteral("Interface: "), 0, 16);
    sbrStatus1_->addPanel(ui::main_window::portPanel, QStringLiteral("COM Port: "), 0, 16);
    sbrStatus1_->addPanel(ui::main_window::addressPanel, QStringLiteral("Address: "), 0, 12);
    sbrStatus1_->addPanel(ui::main_window::devicePanel, QStringLiteral("Device: "), 0, 12);
    sbrStatus1_->addPanel(ui::main_window::tempPressPanel, QStringLiteral("Temp/Press: NO "), 0, 15);
    sbrStatus1_->addPanel(ui::main_window::fullScalePanel, QStringLiteral("FSF: "), 1, 12);

    sbrStatus_ = new PanelStatusBar(ui::main_window::portStatusBar, this);
    sbrStatus_->addPanel(ui::main_window::statusPanel, QStringLiteral("Status: "), 1, 30);
    sbrStatus_->addPanel(ui::main_window::settingsPanel, QStringLiteral("Settings: "), 0, 22);
    sbrStatus_->addPanel(ui::main_window::connectTimePanel, QString(), 0, 10);
    // The port bar is the window's real status bar; the device bar is placed in a bottom toolbar
    // below.
    setStatusBar(sbrStatus_);

    // QMainWindow has one status bar; the second goes in a bottom tool area above it.
    auto* holder = new QToolBar(tr("Device status"), this);
    holder->setObjectName(ui::main_window::deviceStatusBarHolder);
    holder->setMovable(false);
    holder->setFloatable(false);
    holder->addWidget(sbrStatus1_);
    addToolBar(Qt::BottomToolBarArea, holder);
}

void TerminalWindow::bindPort()
{
    connect(port_, &PortController::panelText, this,
            [this](const Control& panel, const QString& text) { view_.setText(panel, text); });
    // withInfoKey decides whether the Device information button follows the open state;
    // Synchronize is enabled on every change, whether the port opened or closed.
    connect(port_, &PortController::openIndicatorsChanged, this, [this](bool open, bool withInfoKey) {
        // A port being reconnected is still open for the user: Port Open unchecks it.
        view_.setChecked(ui::main_menu::portOpen, open || port_->reconnecting());
        connection_->showConnected(open);
        if (withInfoKey)
            view_.setEnabled(ui::toolbar::deviceInfo, open);
        view_.setEnabled(ui::toolbar::synchronize, true);
    });
    connect(port_, &PortController::interfaceLoaded, this, [this](Wiring wiring) { applyInterface(wiring, true); });
    connect(port_, &PortController::interfaceSelected, this, [this](Wiring wiring) { applyInterface(wiring, false); });
    connect(port_, &PortController::singleSamplingIntervalChanged, this,
            [this](int ms) { setTimerInterval(singleSamplingTimer_, ms); });
    connect(port_, &PortController::singleRecordingIntervalChanged, this,
            [this](int ms) { setTimerInterval(recordingTimer_, ms); });
}

// For example, RS-232 at start-up disables multi-device monitoring and leaves the four- and
// eight-device entries as they were. An RS-485 choice made later enables the whole View menu
// instead of touching those entries.
void TerminalWindow::applyInterface(Wiring wiring, bool atStartUp)
{
    // Multi-device monitoring and its views need addressed instruments.
    const bool multiDrop = wiring == Wiring::Rs485;
    view_.setEnabled(ui::main_menu::monitorMultiple, multiDrop);
    view_.setEnabled(ui::toolbar::monitorMultiple, multiDrop);
    if (atStartUp) {
        if (multiDrop) {
            view_.setEnabled(ui::main_menu::fourDevices, true);
            view_.setEnabled(ui::main_menu::eightDevices, true);
            view_.setChecked(ui::main_menu::fourDevices, true);
            view_.setChecked(ui::main_menu::eightDevices, false);
        }
    } else {
        view_.setEnabled(ui::main_menu::viewMenu, multiDrop);
    }
}

// A positive interval only changes the period and does not start a stopped timer; zero or less
// also stops it.
void TerminalWindow::setTimerInterval(QTimer* timer, int ms)
{
    // An interval of 0 means the timer must never fire.
    timer->setInterval(ms);
    if (ms <= 0)
        timer->stop();
}

void TerminalWindow::bindLink()
{
    connect(linkStatus_, &LinkStatus::transmittedChanged, this,
            [this](const QString& text) { view_.setText(ui::main_window::lastTransmitted, text); });
    connect(linkStatus_, &LinkStatus::receivedChanged, this,
            [this](const QString& text) { view_.setText(ui::main_window::lastReceived, text); });
    // While the port is being reconnected the panel says so; the link has nothing newer to tell.
    connect(linkStatus_, &LinkStatus::statusChanged, this, [this](const QString& text) {
        if (!port_->reconnecting())
            view_.setText(ui::main_window::statusPanel, text);
    });
}

void TerminalWindow::bindCommands()
{
    // The check mark of Port Open follows the port, never the click itself.
    wireMenu(ui::main_menu::portOpen, [this] {
        view_.setChecked(ui::main_menu::portOpen, services_.port.isOpen() || port_->reconnecting());
        port_->toggleOpen();
    });
    wireMenu(ui::main_menu::portProperties, [this] { showProperties(); });
    wireTool(ui::toolbar::portProperties, [this] { showProperties(); });
    wireMenu(ui::main_menu::about, [this] {
        AboutBox about(this);
        about.exec();
    });
    wireMenu(ui::main_menu::exitProgram, [this] { exitProgram(); });

    wireMenu(ui::main_menu::terminalStart, [this] { terminal_->startTerminal(); });
    wireMenu(ui::main_menu::terminalStop, [this] { terminal_->stopTerminal(); });
    wireMenu(ui::main_menu::openCommLog, [this] { terminal_->openLog(); });
    wireTool(ui::toolbar::openCommLog, [this] { terminal_->openLog(); });
    wireMenu(ui::main_menu::closeCommLog, [this] { terminal_->closeLog(); });
    wireTool(ui::toolbar::closeCommLog, [this] { terminal_->closeLog(); });
    wireMenu(ui::main_menu::commandMonitor, [this] { terminal_->toggleCommandMonitor(); });
    wireMenu(ui::main_menu::terminalEcho, [this] { terminal_->toggleEcho(); });

    wireMenu(ui::main_menu::synchronize, [this] { synchronizeCurrent(); });
    wireTool(ui::toolbar::synchronize, [this] { synchronizeCurrent(); });
    wireMenu(ui::main_menu::deviceInfo, [this] { deviceInfo_->toggleDeviceInfo(); });
    wireTool(ui::toolbar::deviceInfo, [this] { deviceInfo_->toggleDeviceInfo(); });

    // The command set supplies its own name-and-handler pairs, which are wired like the window's
    // own entries.
    for (const auto& [name, handler] : commands_->menuHandlers())
        wireMenu(name, handler);

    // With an empty list nothing happens. Otherwise the first item is selected and onDeviceChosen
    // is called directly, because setCurrentIndex does not emit activated.
    connect(sync_, &DeviceSync::firstDeviceRequested, this, [this] {
        if (currentDeviceList_->count() == 0)
            return;
        currentDeviceList_->setCurrentIndex(0);
        onDeviceChosen(0);
    });
    connect(deferredRefreshTimer_, &QTimer::timeout, this, &TerminalWindow::deferredRefresh);
}

// Each item's data is the device's position, which onDeviceChosen reads and selectListItemFor
// looks up.
void TerminalWindow::fillDeviceList(const DeviceTableLoad& load)
{
    currentDeviceList_->clear();
    for (const DeviceListItem& item : load.items)
        currentDeviceList_->addItem(item.text, item.position);
}

// findData returns -1 for a position that is not listed, and setCurrentIndex(-1) leaves the list
// with no selection.
void TerminalWindow::selectListItemFor(int position)
{
    // The list shows the device the commands go to, or nothing when that one is not in it.
    currentDeviceList_->setCurrentIndex(currentDeviceList_->findData(position));
}

void TerminalWindow::onDeviceChosen(int listIndex)
{
    // An item without data converts to position 0.
    const int position = currentDeviceList_->itemData(listIndex).toInt();
    // A refused switch (a synchronisation is still running) leaves the list on the current device.
    if (!sync_->selectCurrentDevice(position))
        selectListItemFor(registry_.currentDevice);
}

void TerminalWindow::synchronizeCurrent()
{
    // Nothing is sent if the port cannot be opened.
    if (!port_->ensureOpen())
        return;
    sync_->synchronizeDevice(registry_.currentDevice);
}

DeviceCommand TerminalWindow::commandForCurrent(const QString& command) const
{
    // The address comes from the registry's current entry at call time, so a later device switch
    // changes where the next command goes.
    return {registry_.currentEntry().address, command};
}

void TerminalWindow::showProperties()
{
    // Runs modally against the port controller; nothing is done with the result.
    PropertiesDialog dialog(*port_, this);
    dialog.exec();
}

} // namespace nxf
