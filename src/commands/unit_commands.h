#pragma once
// Engineering units, K factor and gas table: the Eng. Units, K Factors and Gas Table menus, and
// the routines the deferred device-update pass uses to send what the device properties dialog
// left pending (a unit, a user-unit definition, a gas table) to any configured device.

#include "commands/command_runner.h"
#include "common/view_state.h"
#include "registry/info_panel_view.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <utility>

namespace nxf {

class DeviceSync;

class UnitCommands : public QObject {
    Q_OBJECT
public:
    static inline const QString kGasTableTitle = QStringLiteral("Gas Table Selection");
    static inline const QString kGasTablePrompt = QStringLiteral("Enter number of the Gas Table [1-10]:");
    static inline const QString kNotAccessible = QStringLiteral(
        "Device is not accessible. Transmission is terminated!\r Make sure device is connected to the system!");
    // selectGasTable's mode that asks the user; any mode of 0 or more sends the pending table.
    static constexpr int kAskUser = -1;
    static constexpr int kUserUnit = 9;

    UnitCommands(CommandRunner& runner, ViewState& view, DeviceSync& sync, QObject* parent = nullptr);

    // Sends unit code 0-9 to the device at `position`; on its acknowledgement stores it and, for
    // the current device, shows it.
    void selectUnit(int code, int position);
    // The user unit's definition as sent: factor, time base S/M/H, density Y/N.
    static QString userUnitDefinition(const DeviceEntry& entry);
    // The letters of the definition: time base 0 "S", 1 "M", any other "H"; density 0 "N", any
    // other "Y".
    static QChar timeBaseLetter(int timeBase);
    static QChar densityLetter(int density);
    // The start of every reply that confirms a user-unit definition.
    static inline const QString kUserUnitAck = QStringLiteral("UUD");
    // unitLabel, volumeUnitLabel, info_panel::engineeringUnit and info_panel::totalizerStop from
    // the device's stored unit.
    void showUnit(int position);

    void disableKFactor();        // main_menu::kFactorDisable
    void enableInternalKFactor(); // main_menu::kFactorInternal
    void enableUserKFactor();     // main_menu::kFactorUser

    // Selects a gas table on the device at `position`: asks the user with kAskUser, otherwise
    // sends the device's pending table.
    void selectGasTable(int position, int mode);

    // Sends the device's pending unit settings: first its user-unit definition when its unit is
    // the user unit, then the pending unit when one is marked. A refused definition is reported
    // and marks the registry's unitUploadRefused.
    void applyPendingUnits(int position);

    // Menu item objectName -> handler, the gas table status read-back included.
    MenuHandlers menuHandlers();

signals:
    // A device took a new unit while single-device monitoring runs: the monitor shows it with
    // the readings from its next tick.
    void unitChangedWhileMonitoring();

private:
    CommandRunner& runner_;
    InfoPanelView infoPanel_;
    DeviceSync& sync_;
};

} // namespace nxf
