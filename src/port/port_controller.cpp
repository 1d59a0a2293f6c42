/*
 * Sits between the serial port, the settings store and the main window. The start-up loaders copy
 * stored values onto the port and into fields. toggleOpen(), ensureOpen(), closeWithDrain() and
 * switchPort() change the port's state, and each ends in showPortState(), which drives the
 * indicators and the connect-time clock. The port's closed signal and the reconnect helper's lost
 * and reconnected signals also call showPortState(), so closes made elsewhere show too.
 * applyProperties() applies a dialog choice and then writes every setting back.
 */
#include "port/port_controller.h"

#include "common/clock.h"
#include "common/event_wait.h"
#include "common/number_text.h"
#include "common/prompts.h"
#include "controls/main_window_controls.h"
#include "port/settings_string.h"
#include "transport/serial_port.h"

#include <QPointer>
#include <utility>

namespace nxf {

namespace {

QString comportText(int number) { return QStringLiteral("COM Port: Com%1").arg(number); }
} // namespace

int PortController::intervalAt(const IntervalList& list, int index)
{
    // Example: with a 13-entry list, index 13 or -1 gives 0, which the window reads as "do not run
    // the timer".
    return index >= 0 && index < int(list.size()) ? list[std::size_t(index)] : 0;
}

int PortController::multiSamplingAt(int index)
{
    // Index 13 lies just past the 13 sampling intervals, so it is tested before the range check
    // would turn it into -1.
    if (index == AsFastAsLineIndex)
        return 0;
    return index >= 0 && index < int(SamplingIntervals.size()) ? SamplingIntervals[std::size_t(index)] : -1;
}

PortController::PortController(SerialPort& port, SettingsStore& store, Prompts& prompts, Clock& clock, QObject* parent)
    : QObject(parent), port_(port), store_(store), prompts_(prompts), clock_(clock),
      reconnect_(new PortReconnect(port, std::make_unique<DirectoryPathWatcher>(), clock, this)),
      connectTimeTimer_(this)
{
    connectTimeTimer_.setObjectName(ui::main_window::connectTimeTimer);
    connectTimeTimer_.setInterval(1000);
    connect(&connectTimeTimer_, &QTimer::timeout, this, &PortController::showConnectTime);
    // A close made inside closeWithDrain() passes false, so the device-info key keeps its state;
    // any other close updates it.
    connect(&port_, &SerialPort::closed, this, [this] { showPortState(!closingWithDrain_); });
    connect(reconnect_, &PortReconnect::lost, this, [this] { showPortState(); });
    connect(reconnect_, &PortReconnect::reconnected, this, [this] { showPortState(); });
}

QString PortController::interfaceText(Wiring wiring)
{
    return QStringLiteral("Interface: ")
           + (wiring == Wiring::Rs232 ? QStringLiteral("RS232") : QStringLiteral("RS485"));
}

void PortController::reportPortError() { prompts_.error(port_.lastError()); }

void PortController::saveStore()
{
    if (!store_.sync())
        prompts_.error(QStringLiteral("The settings could not be saved to %1.").arg(store_.fileName()));
}

// ---- start-up ----

void PortController::loadPortSettings()
{
    const QString settings = store_.text(SettingKey::Settings);
    if (!settings.isEmpty() && !port_.setSettings(settings))
        reportPortError();
    const QString commPort = store_.text(SettingKey::CommPort);
    if (!commPort.isEmpty())
        port_.setPortNumber(lenientInt(commPort)); // an unusable number keeps the port's own
    const QString handshaking = store_.text(SettingKey::Handshaking);
    if (!handshaking.isEmpty() && !port_.setHandshaking(lenientInt(handshaking)))
        reportPortError();
    // A stored "Echo" flag overrides the current value; echoChanged() is emitted either way, so
    // the terminal starts in step with the field.
    echoOn_ = store_.flag(SettingKey::Echo).value_or(echoOn_);
    emit echoChanged(echoOn_);
}

void PortController::setEchoOn(bool on)
{
    echoOn_ = on;
    store_.setFlag(SettingKey::Echo, on);
    saveStore();
    emit echoChanged(on);
}

void PortController::loadTiming()
{
    totUnit_ = store_.number(SettingKey::TotUnit);
    singleSampling_ = store_.number(SettingKey::TimeSs);
    singleRecording_ = store_.number(SettingKey::TimeSr);
    multiSampling_ = store_.number(SettingKey::TimeMs);
    multiRecording_ = store_.number(SettingKey::TimeMr);
    emit singleSamplingIntervalChanged(singleSamplingInterval());
    emit singleRecordingIntervalChanged(singleRecordingInterval());
    curUnit_ = store_.number(SettingKey::CurUnit);
}

// setWiring() runs even with no stored flag, so wiringChanged() still reaches listeners with the
// default RS-232.
void PortController::loadInterface()
{
    // The setting keeps its stored form: true is RS-232.
    if (const std::optional<bool> rs232 = store_.flag(SettingKey::Interface))
        setWiring(*rs232 ? Wiring::Rs232 : Wiring::Rs485);
    else
        setWiring(wiring_);
    emit panelText(ui::main_window::interfacePanel, interfaceText(wiring_));
    emit interfaceLoaded(wiring_);
}

void PortController::loadPanelFlags()
{
    comMonitor_ = store_.number(SettingKey::ComMonitor);
    devInfo_ = store_.number(SettingKey::DevInfo);
    // The port's own number: the stored text may be absent or unusable.
    emit panelText(ui::main_window::portPanel, comportText(port_.portNumber()));
}

void PortController::loadAll()
{
    loadPortSettings();
    loadTiming();
    loadInterface();
    loadPanelFlags();
}

void PortController::saveWindowState(int currentDevice, bool comMonitorShown, bool devInfoShown)
{
    store_.setNumber(SettingKey::CurUnit, currentDevice);
    store_.setNumber(SettingKey::ComMonitor, comMonitorShown ? 1 : 0);
    store_.setNumber(SettingKey::DevInfo, devInfoShown ? 1 : 0);
    saveStore();
}

// ---- open and close ----

void PortController::showPortState(bool withInfoKey)
{
    const bool open = port_.isOpen();
    emit openIndicatorsChanged(open, withInfoKey);
    emit panelText(ui::main_window::settingsPanel,
                   QStringLiteral("Settings: ") + (open ? port_.settings() : QString()));
    // The clock starts only on the change to open: a repeated call while open keeps connectStart_,
    // so the count is not reset.
    if (open && !connectTimeTimer_.isActive()) {
        connectStart_ = clock_.now();
        connectStartMs_ = clock_.monotonicMs();
        connectTimeTimer_.start();
    } else if (!open && connectTimeTimer_.isActive()) {
        connectTimeTimer_.stop();
        emit panelText(ui::main_window::connectTimePanel, QString());
    }
}

void PortController::showConnectTime()
{
    // Elapsed seconds rather than a time of day, so a connection of more than a day still reads right.
    const qint64 s = std::max<qint64>(0, (clock_.monotonicMs() - connectStartMs_) / 1000);
    // Example: 90061000 ms elapsed gives s = 90061, shown as "25:01:01 ". Hours do not wrap at 24,
    // and width 2 is only a minimum, so 100 hours reads "100".
    emit panelText(ui::main_window::connectTimePanel, QStringLiteral("%1:%2:%3 ")
                                                          .arg(s / 3600, 2, 10, QLatin1Char('0'))
                                                          .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
                                                          .arg(s % 60, 2, 10, QLatin1Char('0')));
}

bool PortController::toggleOpen()
{
    bool ok = true;
    // While reconnecting, the port is closed but meant to be open, so the toggle only ends the
    // reconnecting and ok stays true.
    if (reconnecting()) {
        reconnect_->stop();
    } else if (port_.isOpen()) {
        port_.close();
    } else if (!port_.open()) {
        ok = false;
        reportPortError();
    }
    // Runs on every branch, a failed open included, so the indicators always match the port's real
    // state.
    showPortState();
    return ok;
}

bool PortController::ensureOpen()
{
    // While reconnecting, toggleOpen() would only end the reconnecting, so the device is tried at
    // once instead. If that try fails, the error is shown and the caller stops.
    if (reconnecting() && !reconnect_->tryNow()) {
        reportPortError();
        return false;
    }
    if (!port_.isOpen())
        toggleOpen();
    return port_.isOpen();
}

bool PortController::closeWithDrain()
{
    reconnect_->stop();
    // waitUntil() and the prompt run the event loop, where this controller may be deleted; the
    // QPointer then turns null and the method returns without touching members.
    QPointer<PortController> self(this);
    qint64 deadline = clock_.monotonicMs() + DrainDeadlineMs;
    // The lambda captures the deadline by reference, so setting a new one after Retry also moves
    // the limit of the next wait.
    auto drainedOrDue = [&] {
        return port_.bytesToWrite() == 0 || !port_.isOpen() || clock_.monotonicMs() >= deadline;
    };
    while (port_.isOpen() && port_.bytesToWrite() > 0) {
        const qint64 left = deadline - clock_.monotonicMs();
        if (left > 0) {
            waitUntil(&port_, &SerialPort::notification, drainedOrDue, int(left));
            if (!self)
                return false;
            continue;
        }
        const PromptButton answer = prompts_.message(QStringLiteral("Data cannot be sent"), {},
                                                     PromptButtons::AbortRetryIgnore, PromptIcon::Question);
        if (!self || answer == PromptButton::Abort)
            return false;
        // Ignore, or any answer other than Retry or Abort, leaves the loop and closes with data
        // still unsent.
        if (answer != PromptButton::Retry)
            break;
        deadline = clock_.monotonicMs() + DrainDeadlineMs;
    }
    // Set only around close(): the closed handler reads it, so a close signalled during this call
    // also leaves the device-info key as it is.
    closingWithDrain_ = true;
    port_.close();
    closingWithDrain_ = false;
    showPortState(false);
    return true;
}

// ---- properties dialog ----

PropertiesChoice PortController::currentChoice() const
{
    PropertiesChoice c;
    c.portNumber = port_.portNumber();
    // The port holds only settings it took, so the text always has its four fields.
    const SettingsParts parts = splitSettings(port_.settings()).value_or(SettingsParts{});
    c.speed = parts.speed;
    // No parity parsed from the settings text gives -1, which the dialog reads as no parity
    // chosen.
    c.parityIndex = parts.parityIndex.value_or(-1);
    c.dataBits = parts.dataBits;
    c.stopBits = parts.stopBits;
    c.handshaking = port_.handshaking();
    c.echoOn = echoOn_;
    c.wiring = wiring_;
    // Each port number from 1 to PortCount gets an entry with whatever path the store holds, so
    // the dialog can show and edit all of them.
    for (int n = 1; n <= SettingsStore::PortCount; ++n)
        c.portPaths.insert(n, store_.portPath(n));
    return c;
}

void PortController::setWiring(Wiring wiring)
{
    wiring_ = wiring;
    emit wiringChanged(wiring_);
}

void PortController::selectInterface(Wiring wiring)
{
    setWiring(wiring);
    emit interfaceSelected(wiring);
}

void PortController::setSingleSamplingIndex(int index)
{
    singleSampling_ = index;
    emit singleSamplingIntervalChanged(singleSamplingInterval());
}

void PortController::setSingleRecordingIndex(int index)
{
    singleRecording_ = index;
    emit singleRecordingIntervalChanged(singleRecordingInterval());
}

void PortController::setMultiSamplingIndex(int index) { multiSampling_ = index; }
void PortController::setMultiRecordingIndex(int index) { multiRecording_ = index; }

bool PortController::switchPort(int number)
{
    const int old = port_.portNumber();
    // A port being reconnected was open for the user: the new one opens in its place.
    const bool wasOpen = port_.isOpen() || reconnecting();
    reconnect_->stop();
    if (port_.isOpen())
        port_.close();
    const bool switched = port_.setPortNumber(number);
    if (!switched) {
        reportPortError();
        // The old number is put back so that the reopen below restores the old port rather than
        // leaving none.
        port_.setPortNumber(old);
    }
    // Back to the state the user had: the new port open if the old one was, or the old one again.
    if (wasOpen && !port_.open())
        reportPortError();
    showPortState();
    return switched;
}

bool PortController::applyProperties(const PropertiesChoice& c)
{
    // std::exchange returns the previous value, so echoChanged() fires only when the echo really
    // changes.
    if (std::exchange(echoOn_, c.echoOn) != c.echoOn)
        emit echoChanged(echoOn_);

    // Read before the new paths are written, so that the comparison below sees whether the chosen
    // port's device path moved.
    const QString pathBefore = store_.portPath(c.portNumber);
    for (auto it = c.portPaths.cbegin(); it != c.portPaths.cend(); ++it)
        store_.setPortPath(it.key(), it.value());
    // A new device path behind the open port's name also needs a reopen to take effect.
    const bool pathMoved = store_.portPath(c.portNumber) != pathBefore;
    // The port change comes first: if the switch fails, the method returns before any settings are
    // applied or stored.
    if ((c.portNumber != port_.portNumber() || pathMoved) && !switchPort(c.portNumber))
        return false;

    const QString parity =
        c.parityIndex >= 0 && c.parityIndex < parityNames().size() ? parityNames()[c.parityIndex] : QString();
    if (!port_.setSettings(joinSettings(c.speed, parity, c.dataBits, c.stopBits))) {
        reportPortError();
        return false;
    }
    if (!port_.setHandshaking(c.handshaking)) {
        reportPortError();
        return false;
    }
    // Refreshed only while the port is open; a closed port's panel reads "Settings: " with nothing
    // after it, as set by showPortState().
    if (port_.isOpen())
        emit panelText(ui::main_window::settingsPanel, QStringLiteral("Settings: ") + port_.settings());

    setWiring(c.wiring);
    emit panelText(ui::main_window::interfacePanel, interfaceText(c.wiring));
    emit panelText(ui::main_window::portPanel, comportText(c.portNumber));

    // Settings and the port number are read back from the port, so only what the port took is
    // stored. The four interval indices are those left by the dialog's setters, and saveStore()
    // syncs them all in one step.
    store_.setText(SettingKey::Settings, port_.settings());
    store_.setNumber(SettingKey::CommPort, port_.portNumber());
    store_.setNumber(SettingKey::Handshaking, c.handshaking);
    store_.setFlag(SettingKey::Echo, echoOn_);
    store_.setFlag(SettingKey::Interface, wiring_ == Wiring::Rs232);
    store_.setNumber(SettingKey::TimeSs, singleSampling_);
    store_.setNumber(SettingKey::TimeSr, singleRecording_);
    store_.setNumber(SettingKey::TimeMs, multiSampling_);
    store_.setNumber(SettingKey::TimeMr, multiRecording_);
    saveStore();
    return true;
}

} // namespace nxf
