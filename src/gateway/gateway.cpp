/*
 * Builds the monitoring chain for one run and drives it from start to stop. The constructor wires
 * port, link, exchanges, settings read-back, monitor, CSV recording and reconnect watcher
 * together, all sharing one registry, view state and the unattended prompts. start() runs begin()
 * (table, port, read-back, CSV, monitor) with starting_ set, and stop() may come during it,
 * through cancel_, or later, waiting for the visit under way. onVisit() turns each visit into
 * status changes and a visited() reading, and finishStop() emits stopped() at most once.
 */
#include "gateway/gateway.h"

#include "commands/device_sync.h"
#include "commands/exchanges.h"
#include "commands/progress_window.h"
#include "commands/settings_read_back.h"
#include "common/clock.h"
#include "gateway/event_log.h"
#include "monitor/auto_log.h"
#include "monitor/csv_recording.h"
#include "monitor/multi_device_monitor.h"
#include "port/port_reconnect.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "registry/setup_file.h"
#include "registry/unit_codes.h"
#include "transport/command_link.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

#include <QDir>
#include <QSettings>

namespace nxf {

namespace {

// The settings read-back shows its progress in a window; here the start and end lines say it.
class NoProgressWindow : public ProgressWindow {
public:
    void setLabelText(const QString&) override {}
    void showModeless() override {}
    void hideWindow() override {}
};

QString wiringText(Wiring wiring)
{
    return wiring == Wiring::Rs485 ? QStringLiteral("RS-485") : QStringLiteral("RS-232");
}

} // namespace

// Members are built in their declaration order in gateway.h: portDir_ comes before portStore_, and
// each object comes before those that take it by reference, so reordering the declarations would
// hand on objects not yet built.
Gateway::Gateway(const GatewayOptions& options, EventLog& log, Clock& clock, QObject* parent)
    : QObject(parent), options_(options), log_(log), clock_(clock), prompts_(log, clock),
      // The port finds its device by number in a settings store: this one is the program's own,
      // so that nothing here ever changes the window's settings.
      portStore_(std::make_unique<SettingsStore>(
          std::make_unique<QSettings>(portDir_.filePath(QStringLiteral("port.ini")), QSettings::IniFormat))),
      port_(new QtSerialPort(*portStore_, this)), link_(new CommandLink(*port_, this)),
      monitorState_(new MonitorState(this)), linkStatus_(new LinkStatus(*link_, *monitorState_, prompts_, clock, this)),
      door_(new Exchanges(*link_, *linkStatus_, *monitorState_, this)),
      sync_(new DeviceSync(*door_, registry_, view_, prompts_, this)),
      readBack_(std::make_unique<SettingsReadBack>(*sync_, registry_, prompts_, cancel_)),
      autoLog_(new AutoLog(prompts_, view_, clock, recordingTimer_, this)),
      monitor_(new MultiDeviceMonitor(*door_, registry_, view_, clock, samplingTimer_,
                                      MultiDeviceMonitor::Parts{*autoLog_, history_, health_}, this)),
      csv_(new CsvRecording(prompts_, registry_, *monitor_, clock, this)),
      reconnect_(new PortReconnect(*port_, std::make_unique<DirectoryPathWatcher>(), clock, this))
{
    // A coarse timer may fire up to 5 % late, which the line would lose at every visit.
    samplingTimer_.setTimerType(Qt::PreciseTimer);
    connect(monitor_, &MultiDeviceMonitor::visitEnded, this, &Gateway::onVisit);
    // A lost port goes to the reconnect watcher first; its own lost and reconnected signals below
    // write the event lines and pause or resume the monitor.
    connect(port_, &SerialPort::lost, reconnect_, &PortReconnect::begin);
    connect(reconnect_, &PortReconnect::lost, this, [this](const QDateTime&, const QString& reason) {
        monitor_->pause();
        note(QStringLiteral("port %1 lost (%2); monitoring waits for it to come back")
                 .arg(QDir::toNativeSeparators(options_.portPath), reason));
    });
    connect(reconnect_, &PortReconnect::reconnected, this, [this](const QDateTime& lostAt, const QDateTime&) {
        note(QStringLiteral("port %1 back (lost at %2); monitoring goes on")
                 .arg(QDir::toNativeSeparators(options_.portPath), lostAt.toString(QStringLiteral("HH:mm:ss"))));
        // A port that comes back during a stop, or after it, leaves the monitor paused.
        if (running_ && !stopping_)
            monitor_->resume();
    });
    connect(csv_, &CsvRecording::stopped, this, [this](const QString& why) { note(why); });
}

Gateway::~Gateway() = default;

void Gateway::note(const QString& text)
{
    // The port's messages break their lines with CR for a message box; an event is one line.
    log_.write(clock_.now(), QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')));
}

// Gives a text such as "instrument 3 (addr, name)", with the table's number, address and name in
// that order.
QString Gateway::described(int position) const
{
    const DeviceEntry& e = registry_.entry(position);
    return QStringLiteral("instrument %1 (%2, %3)").arg(e.number, e.address, e.name);
}

std::vector<int> Gateway::monitored() const { return monitor_->monitoredPositions(); }

// A failed read or no enabled instrument ends the start with one note; lesser problems are each
// noted and the start goes on.
bool Gateway::loadTable()
{
    const DeviceTableLoad load = loadDeviceTableFile(registry_, options_.setupFile);
    const QString file = QDir::toNativeSeparators(options_.setupFile);
    if (!load.failure.isEmpty()) {
        note(QStringLiteral("Cannot monitor: the device table %1 was not read. %2").arg(file, load.failure));
        return false;
    }
    for (const QString& problem : load.problems)
        note(QStringLiteral("%1: %2").arg(file, problem));
    std::vector<int> enabled = monitored();
    if (enabled.empty()) {
        note(QStringLiteral("Cannot monitor: no instrument of %1 is enabled for communication.").arg(file));
        return false;
    }
    // With RS-232 and, say, positions 2, 5 and 7 enabled, 5 and 7 get commEnabled cleared and only
    // 2 stays enabled.
    if (options_.wiring == Wiring::Rs232 && enabled.size() > 1) {
        // Commands carry no address on RS-232: whatever instrument is on the port answers them all.
        for (std::size_t i = 1; i < enabled.size(); ++i)
            registry_.entry(enabled[i]).commEnabled = 0;
        note(QStringLiteral("RS-232 reaches one instrument: only %1 is monitored; use --rs485 for a line of "
                            "addressed instruments.")
                 .arg(described(enabled.front())));
    }
    return true;
}

// The port is set up as number 1 of its own store, whose path for 1 is the option's path; the
// chain stops at the first step that fails, and the note carries lastError().
bool Gateway::openPort()
{
    portStore_->setPortPath(1, options_.portPath);
    const QString path = QDir::toNativeSeparators(options_.portPath);
    if (!port_->setPortNumber(1) || !port_->setSettings(options_.lineSettings)
        || !port_->setHandshaking(options_.handshaking) || !port_->open()) {
        note(QStringLiteral("Cannot monitor: port %1 was not opened: %2").arg(path, port_->lastError()));
        return false;
    }
    // The wiring is set only once the port is open.
    link_->setWiring(options_.wiring);
    return true;
}

bool Gateway::start()
{
    // Refuses a second start, a start while one is under way, and any start after the gateway has
    // ended.
    if (running_ || starting_ || ended_)
        return false;
    starting_ = true;
    const bool started = begin();
    starting_ = false;
    if (stopping_) {
        // Stopped while starting: a clean stop, not a failure.
        finishStop();
        return true;
    }
    // A failed begin() may have left the port or the CSV file open; closeAll() shuts them.
    if (!started)
        closeAll();
    return started;
}

bool Gateway::begin()
{
    if (!loadTable() || !openPort())
        return false;
    const std::vector<int> positions = monitored();
    NoProgressWindow progress;
    note(QStringLiteral("reading the settings of %1 instrument(s) on %2")
             .arg(positions.size())
             .arg(QDir::toNativeSeparators(options_.portPath)));
    // Silent instruments are named in the event log; they are monitored all the same.
    if (!readBack_->readUnread(positions, progress) || stopping_)
        return false;
    if (!options_.csvPath.isEmpty() && !csv_->open(options_.csvPath))
        return false;
    monitorState_->beginMultiMonitor();
    running_ = true;
    // An interval of 0 means each visit follows the last one at once.
    monitor_->start(MultiDeviceMonitor::kWholeLine, options_.intervalMs);
    note(QStringLiteral("monitoring %1 instrument(s) on %2 (%3, %4), %5")
             .arg(positions.size())
             .arg(QDir::toNativeSeparators(options_.portPath), wiringText(options_.wiring), options_.lineSettings,
                  options_.intervalMs > 0 ? QStringLiteral("%1 ms between visits").arg(options_.intervalMs)
                                          : QStringLiteral("as fast as the line allows")));
    if (csv_->isOpen())
        note(QStringLiteral("recording a row per pass to %1").arg(QDir::toNativeSeparators(csv_->fileName())));
    return true;
}

void Gateway::stop()
{
    if (stopping_ || ended_)
        return;
    stopping_ = true;
    // During start() only the flags are set; start() calls finishStop() itself once begin()
    // returns.
    if (starting_) {
        // The settings read-back waits for replies: it ends at its next step, and start() stops.
        cancel_.set();
        return;
    }
    monitor_->stop();
    // A visit under way ends after its exchange; onVisit() finishes then.
    if (!monitor_->visiting())
        finishStop();
}

// Serves both a failed start and the end of a stop; the port is closed only if it is open.
void Gateway::closeAll()
{
    running_ = false;
    monitor_->stop();
    monitorState_->endMultiMonitor();
    csv_->close();
    reconnect_->stop();
    if (port_->isOpen())
        port_->close();
}

void Gateway::finishStop()
{
    // ended_ makes this run once, so stopped() comes only once even when stop() and onVisit() both
    // reach here.
    if (ended_)
        return;
    ended_ = true;
    closeAll();
    emit stopped();
}

void Gateway::onVisit(int position)
{
    // While stopping, each ended visit checks whether one is still under way; the last one
    // finishes the stop.
    if (stopping_) {
        if (!monitor_->visiting())
            finishStop();
        return;
    }
    // A position of 0 is neither counted nor reported.
    if (position == 0)
        return;
    ++visits_;
    const DeviceEntry& e = registry_.entry(position);
    const DeviceState& s = registry_.state(position);
    const bool answering = !health_.at(position).lastTimedOut;
    // Positions start at 1, hence the minus 1; heard_ starts as Unknown, so the first visit of
    // each instrument always differs and emits statusChanged().
    Heard& heard = heard_[std::size_t(position - 1)];
    const Heard now = answering ? Heard::Answering : Heard::Silent;
    if (heard != now) {
        // Unknown to Answering writes no line, Unknown to Silent writes "silent", and "answering
        // again" follows only a Silent state.
        if (!answering)
            note(described(position) + QStringLiteral(" silent"));
        else if (heard == Heard::Silent)
            note(described(position) + QStringLiteral(" answering again"));
        heard = now;
        emit statusChanged(e.address, answering);
    }
    const MultiDeviceMonitor::PassReading r = monitor_->passReading(position);
    // The unit text stays empty until the instrument's settings have been read.
    emit visited({clock_.now(), e.number, e.address, e.name, r.flow,
                  s.settingsRead() ? engUnitText(s.engUnit) : QString(), r.temperature, r.pressure});
}

} // namespace nxf
