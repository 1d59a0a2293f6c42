#pragma once
// Reading an instrument's settings back: each single read-back, the synchronisation that runs them
// all in a fixed order, and the switch of the current device. Results go into the device's
// DeviceState, the registry's unit labels and the window's controls by name (ViewState); main_window::lastTransmitted
// shows each command through the link. QtCore only.
//
// The window binds:
//   busyChanged(busy)        the current-device list main_window::currentDeviceList is disabled while a
//                            synchronisation waits for replies (also set as the enabled state of
//                            main_window::currentDeviceList in the ViewState), so synchronisations never nest
//   firstDeviceRequested()   select the first item of main_window::currentDeviceList (which switches to that device)
//   abandon()                call when the window closes: a running synchronisation sends nothing
//                            more
// A closed port ends a running synchronisation too: the link ends the wait for a reply when the
// port closes, and the synchronisation then stops without opening the port again.

#include "commands/read_back.h"

#include <QObject>
#include <QPointer>

namespace nxf {

class CancelFlag;
class Exchanges;
class DeviceRegistry;
class Prompts;
class ViewState;
enum class LinkWait;

// How a synchronisation ended.
enum class SyncOutcome {
    Completed,
    Refused,    // another synchronisation is running, or p names no position
    PortClosed, // the port was closed and could not be opened; nothing was sent
    NoAnswer,   // the instrument answered neither probe; the user was told
    Left,       // the port was closed or the window went away while it ran
};

class DeviceSync : public QObject {
    Q_OBJECT
public:
    DeviceSync(Exchanges& door, DeviceRegistry& registry, ViewState& view, Prompts& prompts, QObject* parent = nullptr);
    ~DeviceSync() override;

    bool busy() const { return busy_; }

    // Every read-back of the device at position p, then the totalizer. Opens the port first when
    // it is closed; refused while another synchronisation runs.
    SyncOutcome synchronizeDevice(int p);
    // A selection in main_window::currentDeviceList: makes p the current device and synchronises it
    // when it is enabled for communication. While single-device monitoring runs a disabled device
    // is refused with a message and the list goes back to its first item (firstDeviceRequested).
    // False when refused because a synchronisation runs, or when that first item is disabled as
    // well; the list should then show currentDevice again.
    bool selectCurrentDevice(int p);
    // The window is closing: a running synchronisation ends after its current wait.
    void abandon();

    // Reads back the settings of the device at p before they are shown or edited: the commands of
    // synchronizeDevice, in its order. Only the current device is on the window's panel, so a
    // device that is not current is read into its DeviceState alone. No message when it does not
    // answer (its readBack says so and the caller tells). `cancel` stops it between two commands
    // (Left). Refused while another synchronisation runs.
    SyncOutcome readSettings(int p, const CancelFlag& cancel);

    // First step of a synchronisation: whether the temperature/pressure option answers. Does not
    // open the port. False when the synchronisation must end (no answer twice, or left).
    bool probeTempPressure(int p);

    // Single read-backs, also run on their own by the status commands of the menus.
    void readFullScale(int p);
    void readEngUnit(int p);
    void readGasTable(int p);
    void readFlowCondition(int p);
    void readKFactor(int p);
    void readTotalizerSettings(int p);
    void readFlowAlarmSettings(int p);
    // relay 1 or 2; holds single-device sampling and waits for the link.
    void readRelayStatus(int p, int relay);
    void readTempAlarmSettings(int p);
    void readPressAlarmSettings(int p);
    void readTotalizer(int p);
    void readFlowAlarmStatus(int p);

signals:
    // The current device changed while single-device monitoring runs: its panel must show the
    // device at `position` before monitoring resumes (a direct connection does it in time).
    void monitorPanelNeeded(int position);

    void busyChanged(bool busy);
    void firstDeviceRequested();
    // Each command of a synchronisation or settings read, as it goes out.
    void querySent(int position, const QString& command);

private:
    class BusyScope;

    SyncOutcome synchronize(int p);
    // True when the device was refused and the list must go back to its first item.
    bool switchTo(int p);
    void readBack(int p, const ReadBack& what);
    QString ask(int p, const QString& command, LinkWait wait, bool mayOpenPort);
    bool portReady(bool mayOpen);
    bool goesOn() const;
    void setBusy(bool busy);
    void holdMonitor();
    void resumeMonitor();
    ReadBackTarget target(int p);

    Exchanges& door_;
    DeviceRegistry& registry_;
    ViewState& view_;
    Prompts& prompts_;
    bool busy_ = false;
    bool syncing_ = false;
    bool left_ = false;
    bool returningToFirst_ = false; // the list is going back to its first item
    // While a device that is not current is read: its effects on the window go nowhere.
    bool offPanel_ = false;
    bool quiet_ = false; // no message when the device does not answer
    const CancelFlag* cancel_ = nullptr;
    ViewState* offPanelView_;
    QString offPanelUnitLabel_;
    QString offPanelVolumeUnitLabel_;
};

} // namespace nxf
