#include "commands/device_sync.h"

#include "common/number_text.h"
#include "common/prompts.h"
#include "common/view_state.h"
#include "registry/device_info.h"
#include "registry/device_table.h"

#include "commands/exchanges.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "terminal/cancel_flag.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

namespace nxf {

// Marks the device list as locked for as long as it lives. The object may be gone when the scope
// ends (a wait inside may have run the window's teardown), so it is watched.
class DeviceSync::BusyScope {
public:
    explicit BusyScope(DeviceSync* sync) : sync_(sync) { sync->setBusy(true); }
    ~BusyScope()
    {
        if (sync_)
            sync_->setBusy(false);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    QPointer<DeviceSync> sync_;
};

DeviceSync::DeviceSync(Exchanges& door, DeviceRegistry& registry, ViewState& view, Prompts& prompts, QObject* parent)
    : QObject(parent), door_(door), registry_(registry), view_(view), prompts_(prompts),
      offPanelView_(new ViewState(this))
{}

DeviceSync::~DeviceSync() = default;

SyncOutcome DeviceSync::synchronizeDevice(int p)
{
    if (busy_ || !DeviceRegistry::isValidPosition(p))
        return SyncOutcome::Refused;
    BusyScope scope(this);
    return synchronize(p);
}

SyncOutcome DeviceSync::synchronize(int p)
{
    // Every command of the synchronisation goes through an open port; if the user closes it
    // meanwhile the synchronisation stops rather than opening it again.
    if (!portReady(true))
        return SyncOutcome::PortClosed;
    const QPointer<DeviceSync> alive(this);
    syncing_ = true;
    left_ = false;
    const auto finish = [&](SyncOutcome outcome) {
        if (!alive)
            return outcome;
        syncing_ = false;
        // A synchronisation left part-way has not read everything: the device is asked again
        // next time.
        if (outcome == SyncOutcome::Completed)
            registry_.state(p).readBack = ReadBackStatus::Read;
        else if (outcome == SyncOutcome::NoAnswer)
            registry_.state(p).readBack = ReadBackStatus::NoAnswer;
        return outcome;
    };

    if (!probeTempPressure(p))
        return finish(alive && left_ ? SyncOutcome::Left : SyncOutcome::NoAnswer);

    const std::function<void()> steps[] = {
        [&] { readFullScale(p); },
        [&] { readEngUnit(p); },
        [&] { readGasTable(p); },
        [&] { readFlowCondition(p); },
        [&] { readKFactor(p); },
        [&] { readTotalizerSettings(p); },
        [&] { readFlowAlarmSettings(p); },
        [&] { readRelayStatus(p, 1); },
        [&] { readRelayStatus(p, 2); },
        [&] {
            const bool installed = registry_.state(p).tempPressInstalled == 1;
            if (installed) {
                readTempAlarmSettings(p);
                readPressAlarmSettings(p);
            }
            if (!alive || offPanel_)
                return;
            view_.setEnabled(ui::main_menu::tempAlarmMenu, installed);
            view_.setEnabled(ui::main_menu::pressAlarmMenu, installed);
        },
        [&] { readTotalizer(p); },
    };
    for (const auto& step : steps) {
        if (!alive)
            return SyncOutcome::Left;
        if (!goesOn()) {
            resumeMonitor();
            return finish(SyncOutcome::Left);
        }
        step();
    }
    if (!alive)
        return SyncOutcome::Left;
    resumeMonitor();
    return finish(goesOn() ? SyncOutcome::Completed : SyncOutcome::Left);
}

bool DeviceSync::selectCurrentDevice(int p)
{
    if (busy_ || !DeviceRegistry::isValidPosition(p))
        return false;
    const QPointer<DeviceSync> alive(this);
    bool backToFirst = false;
    {
        BusyScope scope(this);
        backToFirst = switchTo(p);
    }
    if (!alive || !backToFirst)
        return true;
    // Outside the lock: the list going back to its first item switches again through here. When
    // that item is disabled as well, the device being monitored stays current: the list shows it
    // again (false), and the message is not shown a second time.
    if (returningToFirst_)
        return false;
    returningToFirst_ = true;
    emit firstDeviceRequested();
    if (alive)
        returningToFirst_ = false;
    return true;
}

bool DeviceSync::switchTo(int p)
{
    const QPointer<DeviceSync> alive(this);
    // Point to point the address is not used: the one instrument on the line is read back even
    // when the table has no device at this position.
    const DeviceEntry& entry = registry_.entry(p);
    const bool disabled = entry.commEnabled != 1 && !(door_.wiring() == Wiring::Rs232 && entry.isFree());
    if (door_.monitor().singleMonitorOn()) {
        holdMonitor();
        if (disabled) {
            if (!returningToFirst_)
                prompts_.error(QStringLiteral("Device is Disabled for Communication!\r"
                                              "Change Device Properties and try again!"),
                               kSystemMonitorTitle);
            if (!alive)
                return false;
            resumeMonitor();
            return true;
        }
    }

    registry_.currentDevice = qint16(p);
    registry_.currentAddress = registry_.entry(p).address;
    if (disabled) {
        registry_.state(p).fullScale = 100.0;
    } else {
        synchronize(p);
        if (!alive)
            return false;
    }
    // The panel describes the device now current, also one that is not talked to.
    if (!registry_.unitUploadRefused)
        showDeviceInfo(registry_, view_);

    view_.setText(ui::main_window::addressPanel, QStringLiteral("Address: ") + registry_.currentAddress);
    showCurrentDeviceIdentity(registry_, view_);
    view_.setText(ui::main_window::devicePanel, QStringLiteral("Device: ") + registry_.entry(p).number);
    view_.setText(ui::main_window::fullScalePanel, QStringLiteral("FSF: ") + text(registry_.state(p).fullScale));

    if (door_.monitor().singleMonitorOn()) {
        emit monitorPanelNeeded(p);
        if (alive)
            resumeMonitor();
    }
    return false;
}

void DeviceSync::abandon() { left_ = true; }

SyncOutcome DeviceSync::readSettings(int p, const CancelFlag& cancel)
{
    if (busy_ || !DeviceRegistry::isValidPosition(p))
        return SyncOutcome::Refused;
    const QPointer<DeviceSync> alive(this);
    BusyScope scope(this);
    const QPointer<LinkStatus> status(&door_.status());
    offPanel_ = p != registry_.currentDevice;
    quiet_ = true;
    cancel_ = &cancel;
    status->setTimeoutsReportedElsewhere(true);
    const SyncOutcome outcome = synchronize(p);
    if (status)
        status->setTimeoutsReportedElsewhere(false);
    if (alive) {
        offPanel_ = false;
        quiet_ = false;
        cancel_ = nullptr;
    }
    return outcome;
}

bool DeviceSync::probeTempPressure(int p)
{
    const QPointer<DeviceSync> alive(this);
    holdMonitor();
    QString reply = ask(p, QString::fromLatin1(kProbeCommand), LinkWait::WhenAwaiting, false);
    if (!alive)
        return false;
    if (reply.isEmpty() && goesOn()) {
        reply = ask(p, QString::fromLatin1(kProbeCommand), LinkWait::WhenAwaiting, false);
        if (!alive)
            return false;
    }
    ReadBackTarget t = target(p);
    if (!reply.isEmpty()) {
        showTempPressOption(reply != QLatin1String(kOptionMissingReply), t);
        return true;
    }
    if (!goesOn()) {
        // Left by the user: no message, and sampling goes on as it was.
        left_ = true;
        resumeMonitor();
        return false;
    }
    // Neither probe was answered: the device is treated as absent and sampling stays held.
    showTempPressOption(false, t);
    if (quiet_)
        return false;
    prompts_.error(QStringLiteral("Device is not accessible. Transmission is terminated!\r"
                                  " Make sure device is connected to the system!"),
                   kSystemMonitorTitle);
    return false;
}

void DeviceSync::readFullScale(int p) { readBack(p, kReadFullScale); }
void DeviceSync::readEngUnit(int p) { readBack(p, kReadEngUnit); }
void DeviceSync::readGasTable(int p) { readBack(p, kReadGasTable); }
void DeviceSync::readFlowCondition(int p) { readBack(p, kReadFlowCondition); }
void DeviceSync::readKFactor(int p) { readBack(p, kReadKFactor); }
void DeviceSync::readTotalizerSettings(int p) { readBack(p, kReadTotalizerSettings); }
void DeviceSync::readFlowAlarmSettings(int p) { readBack(p, kReadFlowAlarmSettings); }
void DeviceSync::readTempAlarmSettings(int p) { readBack(p, kReadTempAlarmSettings); }
void DeviceSync::readPressAlarmSettings(int p) { readBack(p, kReadPressAlarmSettings); }
void DeviceSync::readTotalizer(int p) { readBack(p, kReadTotalizer); }
void DeviceSync::readFlowAlarmStatus(int p) { readBack(p, kReadFlowAlarmStatus); }

void DeviceSync::readRelayStatus(int p, int relay)
{
    if (relay != 1 && relay != 2)
        return;
    const ReadBack& what = relay == 1 ? kReadRelay1Status : kReadRelay2Status;
    const QPointer<DeviceSync> alive(this);
    holdMonitor();
    const QString reply = ask(p, QString::fromLatin1(what.command), LinkWait::Always, true);
    if (!alive)
        return;
    if (!reply.isEmpty()) {
        ReadBackTarget t = target(p);
        what.take(reply, t);
    }
    resumeMonitor();
}

void DeviceSync::readBack(int p, const ReadBack& what)
{
    const QPointer<DeviceSync> alive(this);
    const QString reply = ask(p, QString::fromLatin1(what.command), LinkWait::WhenAwaiting, true);
    if (!alive || reply.isEmpty())
        return;
    ReadBackTarget t = target(p);
    what.take(reply, t);
}

// One exchange; the reply, or "" when nothing came or nothing could be sent. A read-back does not
// wait for a free link, but never puts its command on the line while another command's reply is
// still awaited (an exchange started inside a wait), since that reply would be taken for its own.
QString DeviceSync::ask(int p, const QString& command, LinkWait wait, bool mayOpenPort)
{
    if (!portReady(mayOpenPort))
        return {};
    const QPointer<DeviceSync> alive(this);
    const QPointer<CommandLink> link(&door_.link());
    ExchangeOptions options;
    options.linkWait = wait;
    options.openPort = false;
    options.pauseMonitor = false;
    emit querySent(p, command);
    if (!alive)
        return {};
    const QString reply = door_.exchange({registry_.entry(p).address, command}, options);
    if (!alive)
        return {};
    // A wait that ended with the reply still awaited was cut short (the application is quitting):
    // nothing more goes out.
    if (!link || door_.link().awaitingReply())
        left_ = true;
    return reply;
}

bool DeviceSync::portReady(bool mayOpen)
{
    if (door_.port().isOpen())
        return true;
    // Inside a synchronisation a closed port means it was closed under it.
    if (!mayOpen || syncing_)
        return false;
    const QPointer<DeviceSync> alive(this);
    const bool opened = door_.openPort();
    return alive && opened;
}

bool DeviceSync::goesOn() const { return !left_ && door_.port().isOpen() && !(cancel_ && cancel_->isSet()); }

void DeviceSync::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    view_.setEnabled(ui::main_window::currentDeviceList, !busy);
    emit busyChanged(busy);
}

void DeviceSync::holdMonitor() { door_.monitor().holdSampling(); }

void DeviceSync::resumeMonitor() { door_.monitor().resumeSampling(); }

ReadBackTarget DeviceSync::target(int p)
{
    if (offPanel_)
        return {registry_.state(p), offPanelUnitLabel_, offPanelVolumeUnitLabel_, *offPanelView_};
    return {registry_.state(p), registry_.unitLabel, registry_.volumeUnitLabel, view_};
}

} // namespace nxf
