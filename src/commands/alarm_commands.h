#pragma once
// The alarm and relay menus: the current device's flow alarm (limits, action delay, enable,
// disable), its temperature and pressure alarms, and what each of its two relays does. Settings
// are stored and shown only when the instrument acknowledges them; the status entries run the
// read-backs.

#include "commands/command_runner.h"
#include "common/view_state.h"
#include "registry/info_panel_view.h"

#include <QList>
#include <QString>
#include <functional>
#include <utility>

namespace nxf {

class DeviceSync;

// Assigns relay 1 or 2 (any other number means relay 2) of the device at `position` to action
// code 0-8 in a guarded exchange. Only the reply "R" + relay + acknowledgement letter confirms;
// then the relay's assignment field takes the code. True when confirmed.
bool assignRelay(CommandRunner& runner, int relay, int code, int position);
// The text shown for a relay action confirmed by assignRelay ("Low Flow Alarm", "Temp.Alarm High",
// ...); empty for a code outside 0-8.
QString relayActionText(int code);

class AlarmCommands {
public:
    static inline const QString kLimitTitle = QStringLiteral("Alarm High Flow Limit");
    static inline const QString kDelayTitle = QStringLiteral("Alarm Action Delay Settings");

    AlarmCommands(CommandRunner& runner, ViewState& view, DeviceSync& sync);

    void enableFlowAlarm();   // main_menu::flowAlarmEnable
    void disableFlowAlarm();  // main_menu::flowAlarmDisable
    void setHighLimit();      // main_menu::flowAlarmHighLimit
    void setLowLimit();       // main_menu::flowAlarmLowLimit
    void setDelay();          // main_menu::flowAlarmDelay
    void readTempAlarm();     // main_menu::tempAlarmRead
    void enableTempAlarm();   // main_menu::tempAlarmEnable
    void disableTempAlarm();  // main_menu::tempAlarmDisable
    void readPressAlarm();    // main_menu::pressAlarmRead
    void enablePressAlarm();  // main_menu::pressAlarmEnable
    void disablePressAlarm(); // main_menu::pressAlarmDisable
    // Relay 1 or 2 (any other number means relay 2) to action code 0-8.
    void setRelay(int relay, int code);

    // Menu item objectName -> handler, the status read-backs included.
    MenuHandlers menuHandlers();

private:
    void setLimit(bool high);
    void readAlarmState(const QString& command, qint16 DeviceState::*field);

    CommandRunner& runner_;
    InfoPanelView infoPanel_;
    DeviceSync& sync_;
};

} // namespace nxf
