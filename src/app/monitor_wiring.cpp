// Monitoring and logging in the main window: the single- and multi-device monitors on
// main_window::samplingTimer and main_window::multiSamplingTimer, the alarm log, the automatic log
// with recording on main_window::recordingTimer, their menus, toolbar keys and panels.
#include "app/monitor_wiring.h"
#include "app/cancel_window.h"
#include "commands/settings_read_back.h"
#include "port/settings_store.h"

#include "app/main_window.h"
#include "commands/command_set.h"
#include "commands/device_sync.h"
#include "controls/main_menu_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/single_monitor_controls.h"
#include "controls/toolbar_controls.h"
#include "monitor/alarm_log.h"
#include "monitor/auto_log.h"
#include "monitor/bus_health_view.h"
#include "monitor/csv_recording.h"
#include "monitor/monitor_modes.h"
#include "monitor/multi_device_monitor.h"
#include "monitor/multi_device_panel.h"
#include "monitor/single_device_monitor.h"
#include "monitor/single_device_panel.h"
#include "monitor/trend_chart.h"
#include "registry/device_info.h"
#include "terminal/terminal_controller.h"
#include "transport/link_status.h"
#include "widgets/fit_window.h"

#include <QAbstractButton>
#include <QDir>
#include <QTimer>
#include <QVBoxLayout>

namespace nxf {

namespace {

// Builds one bus-health table row per configured position, in the order the registry lists them,
// taking each row's number, address and name from that position's entry.
QList<BusHealthView::Device> lineDevices(const DeviceRegistry& registry)
{
    QList<BusHealthView::Device> devices;
    for (int p : registry.configuredPositions())
        devices.append({p, registry.entry(p).number, registry.entry(p).address, registry.entry(p).name});
    return devices;
}

} // namespace

// Defined here rather than in the header because std::unique_ptr members of the forward-declared
// monitor types need those types complete, and this file includes their headers.
MonitorSet::MonitorSet() = default;
// The body runs before any member is destroyed, so both widgets are gone while history and health
// still exist.
MonitorSet::~MonitorSet()
{
    // The plot and the table read the history and the health records held here.
    delete chart;
    delete healthView;
}

// Runs once while the window is built; every handler connected below dereferences monitoring_, so
// none may fire before this has set it.
void TerminalWindow::bindMonitoring()
{
    monitoring_ = std::make_unique<MonitorSet>();
    MonitorSet& m = *monitoring_;
    Prompts& prompts = services_.prompts;
    Clock& clock = services_.clock;

    // A coarse timer may fire up to 5 % late, which the line would lose at every visit.
    singleSamplingTimer_->setTimerType(Qt::PreciseTimer);
    multiSamplingTimer_->setTimerType(Qt::PreciseTimer);

    // Construction order follows the references: health and both logs come before the monitors
    // that hold them, both monitors before modes, and multi before csv.
    m.health = std::make_unique<BusHealth>(this);
    m.alarmLog = std::make_unique<AlarmLog>(prompts, view_, this);
    m.autoLog = std::make_unique<AutoLog>(prompts, view_, clock, *recordingTimer_, this);
    m.single = std::make_unique<SingleDeviceMonitor>(
        *door_, registry_, view_, clock, *singleSamplingTimer_,
        SingleDeviceMonitor::Parts{commands_->alarms, commands_->totalizer, *m.alarmLog, *m.autoLog, m.history}, this);
    m.multi = std::make_unique<MultiDeviceMonitor>(*door_, registry_, view_, clock, *multiSamplingTimer_,
                                                   MultiDeviceMonitor::Parts{*m.autoLog, m.history, *m.health}, this);
    // The three callbacks are evaluated only when MonitorModes calls them, so they see the
    // terminal log, the info panel and the unread settings as they are at that moment.
    m.modes = std::make_unique<MonitorModes>(
        *door_, *port_, registry_, view_, prompts,
        MonitorModes::Parts{*m.single, m.multi.get(), *m.alarmLog, *m.autoLog, [this] { return terminal_->logOpen(); },
                            [this] { return deviceInfo_->deviceInfoShown; },
                            [this](const std::vector<int>& positions) {
                                return settingsReadBack_->readUnread(positions, *cancelWindow_);
                            }},
        this);
    m.csv = std::make_unique<CsvRecording>(prompts, registry_, *m.multi, clock, this);

    // The single panel starts hidden below an empty margin; the multi panel sits under it, and the
    // trend and table row below takes all spare height (stretch 1).
    auto* area = new QVBoxLayout(monitorArea_);
    area->setContentsMargins(0, 0, 0, 0);
    m.singlePanel = new SingleDevicePanel(monitorArea_);
    m.singlePanel->setVisible(false);
    area->addWidget(m.singlePanel);
    m.multiPanel = new MultiDevicePanel(monitorArea_);
    area->addWidget(m.multiPanel);
    auto* lower = new QBoxLayout(QBoxLayout::LeftToRight);
    m.chart = new TrendChart(m.history, monitorArea_);
    m.healthView = new BusHealthView(*m.health, monitorArea_);
    m.healthView->setVisible(false);
    // The bus-health table goes under the trend where both would not fit whole side by side.
    foldWhenNarrow(lower, monitorArea_, [chart = m.chart, health = m.healthView] {
        // With a chart minimum width of 400 and a table hint of 300 this gives 400 * 3 / 2 + 300 =
        // 900; it gives 0 while the table is hidden, as outside Multi.
        return health->isHidden() ? 0 : chart->minimumWidth() * 3 / 2 + health->minimumSizeHint().width();
    });
    // Stretch factors 3 and 2 give the chart three fifths of the spare width and the table two
    // fifths.
    lower->addWidget(m.chart, 3);
    lower->addWidget(m.healthView, 2);
    area->addLayout(lower, 1);
    monitorArea_->setVisible(false);
    // On each mode change the area is shown unless monitoring is Off, and the table only in Multi.
    // The trend is replotted for the current device in Single, and the table is refilled from the
    // registry in Multi. The CSV items are then refreshed, and an open recording reports whether
    // rows still flow (Multi) or wait.
    connect(m.modes.get(), &MonitorModes::modeChanged, this, [this](MonitorModes::Mode mode) {
        MonitorSet& m = *monitoring_;
        monitorArea_->setVisible(mode != MonitorModes::Mode::Off);
        m.healthView->setVisible(mode == MonitorModes::Mode::Multi);
        if (mode == MonitorModes::Mode::Single)
            m.chart->setPlan(m.single->trendPlan(registry_.currentDevice));
        if (mode == MonitorModes::Mode::Multi)
            m.healthView->setDevices(lineDevices(registry_));
        showCsvState();
        if (m.csv->isOpen())
            linkStatus_->showHint((mode == MonitorModes::Mode::Multi
                                       ? QStringLiteral("CSV recording to %1 goes on.")
                                       : QStringLiteral("CSV recording to %1 waits: rows go on when "
                                                        "multi-device monitoring starts again."))
                                      .arg(QDir::toNativeSeparators(m.csv->fileName())));
    });
    // The trend follows whichever monitor changed its view: the multi plan as its view changes,
    // the single plan when the current device's flow unit changes.
    connect(m.multi.get(), &MultiDeviceMonitor::viewChanged, this,
            [this] { monitoring_->chart->setPlan(monitoring_->multi->trendPlan()); });
    connect(m.single.get(), &SingleDeviceMonitor::flowUnitChanged, this,
            [this] { monitoring_->chart->setPlan(monitoring_->single->trendPlan(registry_.currentDevice)); });

    connect(m.single.get(), &SingleDeviceMonitor::totalReached, m.singlePanel, &SingleDevicePanel::showTotalReached);
    connect(&commands_->units, &UnitCommands::unitChangedWhileMonitoring, m.single.get(),
            &SingleDeviceMonitor::noteUnitChanged);
    // The sync names the position p, which is used for both panel and plan instead of
    // registry_.currentDevice.
    connect(sync_, &DeviceSync::monitorPanelNeeded, this, [this](int p) {
        monitoring_->single->preparePanel(p);
        monitoring_->chart->setPlan(monitoring_->single->trendPlan(p));
    });

    // Menu item and toolbar key share each toggle; toggleMulti reads multiViewSize_ at click time,
    // so it uses the size last chosen through showMultiViewSize.
    const auto toggleSingle = [this] { monitoring_->modes->toggleSingle(); };
    const auto toggleMulti = [this] { monitoring_->modes->toggleMulti(multiViewSize_); };
    wireMenu(ui::main_menu::monitorSingle, toggleSingle);
    wireTool(ui::toolbar::monitorSingle, toggleSingle);
    wireMenu(ui::main_menu::monitorMultiple, toggleMulti);
    wireTool(ui::toolbar::monitorMultiple, toggleMulti);
    // size is captured by value, so the 4 item stores "4" and the 8 item "8". sync() writes the
    // choice at once rather than when the store is next flushed.
    for (const int size : {4, 8})
        wireMenu(size == 4 ? ui::main_menu::fourDevices : ui::main_menu::eightDevices, [this, size] {
            showMultiViewSize(size);
            services_.store.setValue(WindowKey::ViewSize, QString::number(size));
            services_.store.sync();
        });

    wireMenu(ui::main_menu::openAlarmLog, [this] { monitoring_->alarmLog->openLog(); });
    const auto openAutoLog = [this] { monitoring_->autoLog->openLog(); };
    const auto closeAutoLog = [this] { monitoring_->autoLog->closeLog(); };
    const auto startRecording = [this] { monitoring_->autoLog->startRecording(); };
    wireMenu(ui::main_menu::openAutoLog, openAutoLog);
    wireTool(ui::toolbar::openAutoLog, openAutoLog);
    wireMenu(ui::main_menu::closeAutoLog, closeAutoLog);
    wireTool(ui::toolbar::closeAutoLog, closeAutoLog);
    wireMenu(ui::main_menu::startRecording, startRecording);
    wireTool(ui::toolbar::startRecording, startRecording);
    wireMenu(ui::main_menu::stopRecording, [this] { monitoring_->autoLog->stopRecording(); });
    // Unlike the menu item, the toolbar key beeps after stopping.
    wireTool(ui::toolbar::stopRecording, [this] {
        monitoring_->autoLog->stopRecording();
        services_.clock.beep();
    });
    m.autoLog->showStartState();

    wireMenu(ui::main_menu::recordCsv, [this] { recordCsv(); });
    // The path is taken before close() so the hint can still name the file.
    wireMenu(ui::main_menu::stopCsv, [this] {
        CsvRecording& csv = *monitoring_->csv;
        const QString path = QDir::toNativeSeparators(csv.fileName());
        csv.close();
        showCsvState();
        linkStatus_->showHint(QStringLiteral("CSV recording to %1 stopped.").arg(path));
    });
    // The recording ended without the menu, for the reason in why; the menus are reset and that
    // reason is shown.
    connect(m.csv.get(), &CsvRecording::stopped, this, [this](const QString& why) {
        showCsvState();
        linkStatus_->showHint(why);
    });
    // Sets both CSV items once at start, before any mode change has done so.
    showCsvState();

    // Each button found by name clicks straight into its SingleDeviceMonitor member; a name with
    // no matching button is skipped.
    const std::pair<Control, void (SingleDeviceMonitor::*)()> singleButtons[] = {
        {ui::single_monitor::flowAlarmOnOff, &SingleDeviceMonitor::toggleFlowAlarm},
        {ui::single_monitor::tempAlarmOnOff, &SingleDeviceMonitor::toggleTempAlarm},
        {ui::single_monitor::pressAlarmOnOff, &SingleDeviceMonitor::togglePressAlarm},
        {ui::single_monitor::totalizerOnOff, &SingleDeviceMonitor::toggleTotalizer},
        {ui::single_monitor::totalizerReset, &SingleDeviceMonitor::resetTotalizer},
    };
    for (const auto& [name, action] : singleButtons)
        if (auto* b = findChild<QAbstractButton*>(name))
            connect(b, &QAbstractButton::clicked, m.single.get(), action);
    // The shift buttons go to the multi monitor the same way, and each is skipped when absent.
    if (auto* b = findChild<QAbstractButton*>(ui::multi_monitor::shiftLeft))
        connect(b, &QAbstractButton::clicked, m.multi.get(), &MultiDeviceMonitor::requestShiftLeft);
    if (auto* b = findChild<QAbstractButton*>(ui::multi_monitor::shiftRight))
        connect(b, &QAbstractButton::clicked, m.multi.get(), &MultiDeviceMonitor::requestShiftRight);
}

// Starts a recording only when none is open and multi-device monitoring runs; the menu state from
// showCsvState keeps to the same rule.
void TerminalWindow::recordCsv()
{
    CsvRecording& csv = *monitoring_->csv;
    if (csv.isOpen() || monitoring_->modes->mode() != MonitorModes::Mode::Multi)
        return;
    const QString path =
        services_.prompts.saveFileName(CsvRecording::kDialogTitle, CsvRecording::kFilter, CsvRecording::proposedName());
    // A cancelled dialog (empty path) or a failed open returns with the menus and hint unchanged.
    if (path.isEmpty() || !monitoring_ || !csv.open(path))
        return;
    showCsvState();
    linkStatus_->showHint(QStringLiteral("Recording a row per pass to %1; it goes on into the same file when "
                                         "monitoring starts again, until Stop CSV Recording or exit.")
                              .arg(QDir::toNativeSeparators(path)));
}

// Record is usable only with no file open during Multi; Stop is usable whenever a file is open, in
// any mode.
void TerminalWindow::showCsvState()
{
    // The columns are those of the instruments multi-device monitoring has read: chosen while it runs.
    const bool open = monitoring_->csv->isOpen();
    view_.setEnabled(ui::main_menu::recordCsv, !open && monitoring_->modes->mode() == MonitorModes::Mode::Multi);
    view_.setEnabled(ui::main_menu::stopCsv, open);
}

// Does nothing when bindMonitoring has not run; otherwise shuts the modes down.
void TerminalWindow::endMonitoring()
{
    if (monitoring_)
        monitoring_->modes->shutDown();
}

// Closes the alarm log only when it is open, and does nothing before bindMonitoring has run.
void TerminalWindow::closeAlarmLog()
{
    if (monitoring_ && monitoring_->alarmLog->isOpen())
        monitoring_->alarmLog->closeLog();
}

// Stores the size toggleMulti passes on and checks the matching item; a size other than 4 or 8
// leaves both items unchecked.
void TerminalWindow::showMultiViewSize(int size)
{
    multiViewSize_ = size;
    view_.setChecked(ui::main_menu::fourDevices, size == 4);
    view_.setChecked(ui::main_menu::eightDevices, size == 8);
}

} // namespace nxf
