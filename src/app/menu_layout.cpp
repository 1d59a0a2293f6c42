#include "app/menu_layout.h"

#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <cstddef>
#include <iterator>

namespace nxf {

namespace {

constexpr MenuEntry onBar(const char* name, const char* caption)
{
    return {nullptr, name, caption, true, false, false};
}

constexpr MenuEntry submenu(const char* parent, const char* name, const char* caption)
{
    return {parent, name, caption, true, false, false};
}

constexpr MenuEntry item(const char* parent, const char* name, const char* caption)
{
    return {parent, name, caption, false, false, false};
}

constexpr MenuEntry checkItem(const char* parent, const char* name, const char* caption)
{
    return {parent, name, caption, false, true, false};
}

constexpr MenuEntry afterSeparator(MenuEntry e)
{
    e.separatorBefore = true;
    return e;
}

// Menus the rest of the program never names individually still get names of the same family
// (mnuDevice, mnuCommands, ...), so that whole submenus can be enabled as one.
constexpr MenuEntry kLayout[] = {
    onBar("mnuFile", "&File"),
    item("mnuFile", "mnuOpenLog", "&Open Comm. Log..."),
    item("mnuFile", "mnuCloseLog", "&Close Comm. Log"),
    afterSeparator(item("mnuFile", "mnuFileALogO", "Open &Auto Log...")),
    item("mnuFile", "mnuFileALogC", "Close A&uto Log"),
    afterSeparator(item("mnuFile", "mnuFileExit", "E&xit")),

    onBar("mnuPort", "Comm&Port"),
    checkItem("mnuPort", "mnuOpen", "Port &Open"),
    item("mnuPort", "mnuProperties", "&Properties..."),

    // The raw terminal on the port; monitoring disables it as a whole under this name.
    onBar("mnuMSComm", "&Terminal"),
    item("mnuMSComm", "mnuStart", "&Start"),
    item("mnuMSComm", "mnuStop", "S&top"),
    afterSeparator(checkItem("mnuMSComm", "mnuMonitor", "Command &Monitor")),

    onBar("mnuDevice", "&Device"),
    item("mnuDevice", "mnuDeviceSinhronize", "&Synchronize"),
    checkItem("mnuDevice", "mnuDeviceInfo", "Info &Enable"),
    item("mnuDevice", "mnuDProperties", "Properties..."),
    afterSeparator(submenu("mnuDevice", "mnuDeviceAutoZero", "Auto Zero")),
    item("mnuDeviceAutoZero", "mnuDeviceAutoZeroDoNow", "Do Now"),
    item("mnuDeviceAutoZero", "mnuDeviceAutoZeroSave", "Save"),
    item("mnuDeviceAutoZero", "mnuDeviceAutoZeroStatus", "Status"),

    onBar("mnuCommands", "&Commands"),
    item("mnuCommands", "mnuCommandsFlow", "&Flow"),
    item("mnuCommands", "mnuCommandsTemp", "&Temperature"),
    item("mnuCommands", "mnuCommandsPress", "&Pressure"),
    afterSeparator(submenu("mnuCommands", "mnuCommandsCond", "&Conditions")),
    item("mnuCommandsCond", "mnuCommandCondStd", "STD"),
    item("mnuCommandsCond", "mnuCommandsCondAct", "ACTUAL"),
    afterSeparator(item("mnuCommandsCond", "mnuCommandcCondStatus", "Status")),

    onBar("mnuOptions", "&Options"),
    // Unit entries in unit-code order 0-9.
    submenu("mnuOptions", "mnuOptionsEU", "&Eng. Units"),
    item("mnuOptionsEU", "mnuOptionsEU_FS", "%F.S."),
    item("mnuOptionsEU", "mnuOptionsEU_SLPM", "L/min"),
    item("mnuOptionsEU", "mnuOptionsEU_SLPH", "L/h"),
    item("mnuOptionsEU", "mnuOptionsEU_mLPM", "mL/min"),
    item("mnuOptionsEU", "mnuOptionsEU_mLPH", "mL/h"),
    item("mnuOptionsEU", "mnuOptionsEU_SCFH", "CFH"),
    item("mnuOptionsEU", "mnuOptionsEU_SCFM", "CFM"),
    item("mnuOptionsEU", "mnuOptionsEU_LBPH", "LBPH"),
    item("mnuOptionsEU", "mnuOptionsEU_LBPM", "LBPM"),
    afterSeparator(item("mnuOptionsEU", "mnuOptionsEU_USER", "USER")),
    submenu("mnuOptions", "mnuOptionsKFactor", "&K Factors"),
    item("mnuOptionsKFactor", "mnuOptionKFactorDisable", "Disable"),
    item("mnuOptionsKFactor", "mnuOptionsKFactorEnableI", "Enable Int."),
    item("mnuOptionsKFactor", "mnuOptionsKFactorEnableU", "Enable User"),
    submenu("mnuOptions", "mnuOptionGT", "&Gas Table"),
    item("mnuOptionGT", "mnuOptionGTAssign", "Set"),
    item("mnuOptionGT", "mnuOptionGTSet", "Status"),

    afterSeparator(submenu("mnuOptions", "mnuOptionsTotal", "&Totalizer")),
    item("mnuOptionsTotal", "mnuOptionsTotalRead", "Read"),
    item("mnuOptionsTotal", "mnuOptionsTotalStartNow", "Enable"),
    item("mnuOptionsTotal", "mnuOptionsTotalStartFlow", "Start @ Flow"),
    item("mnuOptionsTotal", "mnuOptionsTotalStopNow", "Stop @ Volume"),
    item("mnuOptionsTotal", "mnuOptionsTotalDisable", "Disable"),
    afterSeparator(item("mnuOptionsTotal", "mnuOptionsTotalReset", "Reset")),
    submenu("mnuOptions", "mnuOptionsTimer", "Ti&mer"),
    item("mnuOptionsTimer", "mnuOptionsTimerRead", "Read"),
    afterSeparator(item("mnuOptionsTimer", "mnuOptionsTimerReset", "Reset")),

    afterSeparator(submenu("mnuOptions", "mnuOptionsAlarm", "&Flow Alarm")),
    item("mnuOptionsAlarm", "mnuAlarmRead", "Read"),
    item("mnuOptionsAlarm", "mnuOptionsAlarmStatus", "Status"),
    afterSeparator(item("mnuOptionsAlarm", "mnuOptionsAlarmEnable", "Enable")),
    item("mnuOptionsAlarm", "mnuOptionsAlarmDisable", "Disable"),
    afterSeparator(item("mnuOptionsAlarm", "mnuAlarmHigh", "High Limit")),
    item("mnuOptionsAlarm", "mnuAlarmLow", "Low Limit"),
    item("mnuOptionsAlarm", "mnuAlarmDelay", "Delay"),
    // These two are enabled only for instruments with the temperature/pressure option.
    submenu("mnuOptions", "mnuOptTAlarm", "&Temp. Alarm"),
    item("mnuOptTAlarm", "mnuOptTAlarmStatus", "Read"),
    afterSeparator(item("mnuOptTAlarm", "mnuOptTAlarmEnable", "Enable")),
    item("mnuOptTAlarm", "mnuOptTAlarmDisable", "Disable"),
    submenu("mnuOptions", "mnuOptPA", "Press. Alarm"),
    item("mnuOptPA", "mnuOptPARead", "Read"),
    afterSeparator(item("mnuOptPA", "mnuOptPAEnable", "Enable")),
    item("mnuOptPA", "mnuOptPADisable", "Disable"),

    // Relay actions in action-code order 0-8; the last four need the temperature/pressure option.
    afterSeparator(submenu("mnuOptions", "mnuOptionsRelay1", "Relay&1 Action")),
    item("mnuOptionsRelay1", "mnuOptionsRelay1Status", "Status"),
    afterSeparator(item("mnuOptionsRelay1", "mnuOptionsRelay1NA", "No Action")),
    item("mnuOptionsRelay1", "mnuOptionsRelay1Total", "Totalizer"),
    item("mnuOptionsRelay1", "mnuOptionsRelay1AH", "Alarm H"),
    item("mnuOptionsRelay1", "mnuOptionsRelay1AL", "Alarm L"),
    item("mnuOptionsRelay1", "mnuOptionsRelay1AR", "Alarm R"),
    afterSeparator(item("mnuOptionsRelay1", "mnuAlarmTH", "Temp. H")),
    item("mnuOptionsRelay1", "mnuAlarmTL", "Temp. L"),
    item("mnuOptionsRelay1", "mnuAlarmPH", "Press. H"),
    item("mnuOptionsRelay1", "mnuAlarmPL", "Press. L"),
    submenu("mnuOptions", "mnuOptionsRelay2", "Relay&2 Action"),
    item("mnuOptionsRelay2", "mnuOptionsRelay2Status", "Status"),
    afterSeparator(item("mnuOptionsRelay2", "mnuOptionsRelay2NA", "No Action")),
    item("mnuOptionsRelay2", "mnuOptionsRelay2Total", "Totalizer"),
    item("mnuOptionsRelay2", "mnuOptionsRelay2AH", "Alarm H"),
    item("mnuOptionsRelay2", "mnuOptionsRelay2AL", "Alarm L"),
    item("mnuOptionsRelay2", "mnuOptionsRelay2AR", "Alarm R"),
    afterSeparator(item("mnuOptionsRelay2", "mnuAlarm2TH", "Temp. H")),
    item("mnuOptionsRelay2", "mnuAlarm2TL", "Temp. L"),
    item("mnuOptionsRelay2", "mnuAlarm2PH", "Press. H"),
    item("mnuOptionsRelay2", "mnuAlarm2PL", "Press. L"),

    // Recording and the alarm log are used while a monitor runs, so they live here and not
    // under File, which monitoring disables.
    onBar("mnuAuto", "&Monitoring"),
    checkItem("mnuAuto", "mnuAutoS", "&Single Device"),
    checkItem("mnuAuto", "mnuAutoM", "&Multiple Devices"),
    afterSeparator(item("mnuAuto", "mnuDRecStart", "Start &Recording")),
    item("mnuAuto", "mnuDRecStop", "Sto&p Recording"),
    afterSeparator(item("mnuAuto", "mnuOALF", "Open &Alarm Log...")),

    onBar("mnuView", "&View"),
    checkItem("mnuView", "mnuVM4", "&4 Devices"),
    checkItem("mnuView", "mnuVM8", "&8 Devices"),

    // Service access; Read, Write, Memory and Update are for use with the back door open.
    onBar("mnuQuery", "&Query"),
    submenu("mnuQuery", "mnuQueryBackDoor", "&Back Door..."),
    item("mnuQueryBackDoor", "mnuQueryBackDoorOpen", "Open"),
    item("mnuQueryBackDoor", "mnuQueryBackDoorClose", "Close"),
    afterSeparator(submenu("mnuQuery", "mnuQueryMemory", "&Memory")),
    item("mnuQueryMemory", "mnuQueryMamoryRead", "Read"),
    item("mnuQueryMemory", "mnuQueryMamoryWrite", "Write"),
    submenu("mnuQuery", "mnuQueryRead", "&Read"),
    item("mnuQueryRead", "mnuQueryReadAnalogO", "Temp.Input"),
    item("mnuQueryRead", "mnuQueryReadAnalogI", "Temp. PFS"),
    item("mnuQueryRead", "mnuQueryReadSenAvarage", "Sensor Average"),
    item("mnuQueryRead", "mnuQueryReadSensorZero", "Sensor Zero"),
    item("mnuQueryRead", "mnuQueryReadSensorComp", "Sensor Compens'd"),
    item("mnuQueryRead", "mnuQueryReadValveOut", "Sensor Resistance"),
    item("mnuQueryRead", "mnuQueryReadPressure", "Pressure Input"),
    submenu("mnuQuery", "mnuQueryWrite", "&Write"),
    item("mnuQueryWrite", "mnuQueryWriteZero", "Zero Adjust(0)"),
    item("mnuQueryWrite", "mnuQueryWriteAnalogOut", "Analog Out (1)"),
    item("mnuQueryWrite", "mnuQueryWriteValveOut", "Temp. Out (2)"),
    item("mnuQueryWrite", "mnuQueryWritePressOut", "Press. Out (3)"),
    afterSeparator(item("mnuQueryWrite", "mnuQueryWriteFlowOutPFS", "Flow Out PFS")),
    item("mnuQueryWrite", "mnuQueryWriteTempOutPFS", "TempOut PFS"),
    item("mnuQueryWrite", "mnuQueryWritePressOutPFS", "PressOut PFS"),
    submenu("mnuQuery", "mnuQueryUpdate", "&Update"),
    item("mnuQueryUpdate", "mnuQueryUpdateDisable", "Disable"),
    item("mnuQueryUpdate", "mnuQueryUpdateEnable", "Enable"),

    onBar("mnuTools", "&Tools"),
    submenu("mnuTools", "mnuToolsCalibrate", "&Calibrate..."),
    item("mnuToolsCalibrate", "mnuToolsCalibrateAdcDac", "&ADC/DAC"),
    item("mnuToolsCalibrate", "mnuToolsCalibrateCL", "&Gas Table"),
    item("mnuTools", "mnuToolsSetSpan", "&Set Span"),
    item("mnuTools", "mnuToolsEditGasInfo", "&Edit Gas Info"),
    submenu("mnuTools", "mnuToolsEEPROM", "EE&PROM..."),
    item("mnuToolsEEPROM", "mnuToolsEEPROMExport", "&Export"),
    item("mnuToolsEEPROM", "mnuToolsEEPROMImport", "&Import"),
    afterSeparator(item("mnuTools", "mnuToolsZeroAdj", "&Zero Adjust.")),

    onBar("mnuHelp", "&Help"),
    item("mnuHelp", "mnuHelpA", "&About..."),
};

constexpr bool sameText(const char* a, const char* b)
{
    while (*a && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// The builder looks each parent up among the menus made so far, and findChild() by name must
// be unambiguous: both rest on these rules holding for the whole table.
constexpr bool wellFormed()
{
    constexpr auto count = std::size(kLayout);
    for (std::size_t i = 0; i < count; ++i) {
        const MenuEntry& e = kLayout[i];
        if (!e.name || !e.caption || !*e.name || !*e.caption)
            return false;
        if (!e.parent && (!e.isMenu || e.separatorBefore))
            return false;
        if (e.isMenu && e.checkable)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (sameText(kLayout[j].name, e.name))
                return false;
        bool parentFound = !e.parent;
        for (std::size_t j = 0; j < i && !parentFound; ++j)
            parentFound = kLayout[j].isMenu && sameText(kLayout[j].name, e.parent);
        if (!parentFound)
            return false;
    }
    return true;
}

static_assert(wellFormed(), "menu layout: names must be unique and every parent a menu listed earlier");

} // namespace

std::span<const MenuEntry> menuLayout()
{
    return kLayout;
}

void buildMenuBar(QMenuBar* bar)
{
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& e : kLayout) {
        const QString name = QString::fromLatin1(e.name);
        const QString caption = QString::fromLatin1(e.caption);
        QMenu* parent = e.parent ? menus.value(QString::fromLatin1(e.parent)) : nullptr;
        if (e.separatorBefore)
            parent->addSeparator();
        if (e.isMenu) {
            // The menu keeps the name; its entry in the parent stays unnamed so a lookup by name
            // finds one object only.
            auto* menu = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : bar);
            menu->setObjectName(name);
            if (parent)
                parent->addMenu(menu);
            else
                bar->addMenu(menu);
            menus.insert(name, menu);
        } else {
            QAction* action = parent->addAction(caption);
            action->setObjectName(name);
            action->setCheckable(e.checkable);
        }
    }
}

} // namespace nxf
