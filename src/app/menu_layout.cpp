/*
 * Builds the main window's menu bar from one constant table of entries, where each entry names its
 * parent menu, its own name and caption, and whether it is a menu, a check item or follows a
 * separator. The table is checked at compile time by wellFormed(), so the builder may assume every
 * parent was already made and every name is unique. buildMenuBar() walks the table in order,
 * keeping a hash of the menus made so far so that later entries can find their parent, and names
 * each menu or action by its control name so other code can find it with findChild(). It then
 * applies keyboard shortcuts from a second table, taking the desktop's standard key where there is
 * one and a fixed fallback otherwise. menuLayout() exposes the same table to callers that need the
 * structure without building widgets.
 */
#include "app/menu_layout.h"
#include "controls/main_menu_controls.h"

#include <QHash>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QString>

#include <cstddef>
#include <iterator>

namespace nxf {

namespace {

// A top-level menu: the default Control as parent gives an empty base name, which both
// wellFormed() and buildMenuBar() read as "on the bar". The three flags are isMenu, checkable and
// separatorBefore, in that order.
constexpr MenuEntry onBar(Control name, const char* caption) { return {Control(), name, caption, true, false, false}; }

// A menu nested under `parent`; same flags as onBar(), but with a real parent, so the builder adds
// it to that menu instead of the bar.
constexpr MenuEntry submenu(Control parent, Control name, const char* caption)
{
    return {parent, name, caption, true, false, false};
}

// A plain action under `parent`: not a menu, not checkable, no separator.
constexpr MenuEntry item(Control parent, Control name, const char* caption)
{
    return {parent, name, caption, false, false, false};
}

// Like item(), but the action is made checkable, as used for Port Open, Info Enable, the
// monitoring modes and the View sizes.
constexpr MenuEntry checkItem(Control parent, Control name, const char* caption)
{
    return {parent, name, caption, false, true, false};
}

// Takes the entry by value and returns a copy with the flag set, so it can wrap any of the
// builders above inside the constexpr table.
constexpr MenuEntry afterSeparator(MenuEntry e)
{
    e.separatorBefore = true;
    return e;
}

// Menus the rest of the program never names individually still get names of the same family
// (main_menu::deviceMenu, main_menu::commandsMenu, ...), so that whole submenus can be enabled as
// one.
constexpr MenuEntry kLayout[] = {
    onBar(ui::main_menu::fileMenu, "&File"),
    item(ui::main_menu::fileMenu, ui::main_menu::openCommLog, "&Open Comm. Log..."),
    item(ui::main_menu::fileMenu, ui::main_menu::closeCommLog, "&Close Comm. Log"),
    afterSeparator(item(ui::main_menu::fileMenu, ui::main_menu::openAutoLog, "Open &Auto Log...")),
    item(ui::main_menu::fileMenu, ui::main_menu::closeAutoLog, "Close A&uto Log"),
    afterSeparator(item(ui::main_menu::fileMenu, ui::main_menu::exitProgram, "E&xit")),

    onBar(ui::main_menu::portMenu, "Comm&Port"),
    checkItem(ui::main_menu::portMenu, ui::main_menu::portOpen, "Port &Open"),
    item(ui::main_menu::portMenu, ui::main_menu::portProperties, "&Properties..."),

    // The raw terminal on the port; monitoring disables it as a whole under this name.
    onBar(ui::main_menu::terminalMenu, "&Terminal"),
    item(ui::main_menu::terminalMenu, ui::main_menu::terminalStart, "&Start"),
    item(ui::main_menu::terminalMenu, ui::main_menu::terminalStop, "S&top"),
    afterSeparator(checkItem(ui::main_menu::terminalMenu, ui::main_menu::commandMonitor, "Command &Monitor")),
    checkItem(ui::main_menu::terminalMenu, ui::main_menu::terminalEcho, "Local &Echo"),

    onBar(ui::main_menu::deviceMenu, "&Device"),
    item(ui::main_menu::deviceMenu, ui::main_menu::synchronize, "&Synchronize"),
    checkItem(ui::main_menu::deviceMenu, ui::main_menu::deviceInfo, "Info &Enable"),
    item(ui::main_menu::deviceMenu, ui::main_menu::deviceProperties, "Properties..."),
    item(ui::main_menu::deviceMenu, ui::main_menu::deviceScan, "Scan &Line..."),
    afterSeparator(submenu(ui::main_menu::deviceMenu, ui::main_menu::autoZeroMenu, "Auto Zero")),
    item(ui::main_menu::autoZeroMenu, ui::main_menu::autoZeroNow, "Do Now"),
    item(ui::main_menu::autoZeroMenu, ui::main_menu::autoZeroSave, "Save"),
    item(ui::main_menu::autoZeroMenu, ui::main_menu::autoZeroStatus, "Status"),

    onBar(ui::main_menu::commandsMenu, "&Commands"),
    item(ui::main_menu::commandsMenu, ui::main_menu::readFlow, "&Flow"),
    item(ui::main_menu::commandsMenu, ui::main_menu::readTemperature, "&Temperature"),
    item(ui::main_menu::commandsMenu, ui::main_menu::readPressure, "&Pressure"),
    afterSeparator(submenu(ui::main_menu::commandsMenu, ui::main_menu::flowConditionsMenu, "&Conditions")),
    item(ui::main_menu::flowConditionsMenu, ui::main_menu::standardConditions, "STD"),
    item(ui::main_menu::flowConditionsMenu, ui::main_menu::actualConditions, "ACTUAL"),
    afterSeparator(item(ui::main_menu::flowConditionsMenu, ui::main_menu::flowConditionsStatus, "Status")),

    onBar(ui::main_menu::optionsMenu, "&Options"),
    // Unit entries in unit-code order 0-9.
    submenu(ui::main_menu::optionsMenu, ui::main_menu::engineeringUnits, "&Eng. Units"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitPercentFullScale, "%F.S."),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitLitresPerMinute, "L/min"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitLitresPerHour, "L/h"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitMillilitresPerMinute, "mL/min"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitMillilitresPerHour, "mL/h"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitCubicFeetPerHour, "CFH"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitCubicFeetPerMinute, "CFM"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitPoundsPerHour, "LBPH"),
    item(ui::main_menu::engineeringUnits, ui::main_menu::unitPoundsPerMinute, "LBPM"),
    afterSeparator(item(ui::main_menu::engineeringUnits, ui::main_menu::unitUserDefined, "USER")),
    submenu(ui::main_menu::optionsMenu, ui::main_menu::kFactorsMenu, "&K Factors"),
    item(ui::main_menu::kFactorsMenu, ui::main_menu::kFactorDisable, "Disable"),
    item(ui::main_menu::kFactorsMenu, ui::main_menu::kFactorInternal, "Enable Int."),
    item(ui::main_menu::kFactorsMenu, ui::main_menu::kFactorUser, "Enable User"),
    submenu(ui::main_menu::optionsMenu, ui::main_menu::gasTableMenu, "&Gas Table"),
    item(ui::main_menu::gasTableMenu, ui::main_menu::gasTableSet, "Set"),
    item(ui::main_menu::gasTableMenu, ui::main_menu::gasTableStatus, "Status"),

    afterSeparator(submenu(ui::main_menu::optionsMenu, ui::main_menu::totalizerMenu, "&Totalizer")),
    item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerRead, "Read"),
    item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerEnable, "Enable"),
    item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerStartAtFlow, "Start @ Flow"),
    item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerStopAtVolume, "Stop @ Volume"),
    item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerDisable, "Disable"),
    afterSeparator(item(ui::main_menu::totalizerMenu, ui::main_menu::totalizerReset, "Reset")),
    submenu(ui::main_menu::optionsMenu, ui::main_menu::timerMenu, "Ti&mer"),
    item(ui::main_menu::timerMenu, ui::main_menu::timerRead, "Read"),
    afterSeparator(item(ui::main_menu::timerMenu, ui::main_menu::timerReset, "Reset")),

    afterSeparator(submenu(ui::main_menu::optionsMenu, ui::main_menu::flowAlarmMenu, "&Flow Alarm")),
    item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmRead, "Read"),
    item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmStatus, "Status"),
    afterSeparator(item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmEnable, "Enable")),
    item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmDisable, "Disable"),
    afterSeparator(item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmHighLimit, "High Limit")),
    item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmLowLimit, "Low Limit"),
    item(ui::main_menu::flowAlarmMenu, ui::main_menu::flowAlarmDelay, "Delay"),
    // These two are enabled only for instruments with the temperature/pressure option.
    submenu(ui::main_menu::optionsMenu, ui::main_menu::tempAlarmMenu, "Temp. &Alarm"),
    item(ui::main_menu::tempAlarmMenu, ui::main_menu::tempAlarmRead, "Read"),
    afterSeparator(item(ui::main_menu::tempAlarmMenu, ui::main_menu::tempAlarmEnable, "Enable")),
    item(ui::main_menu::tempAlarmMenu, ui::main_menu::tempAlarmDisable, "Disable"),
    submenu(ui::main_menu::optionsMenu, ui::main_menu::pressAlarmMenu, "Press. Alarm"),
    item(ui::main_menu::pressAlarmMenu, ui::main_menu::pressAlarmRead, "Read"),
    afterSeparator(item(ui::main_menu::pressAlarmMenu, ui::main_menu::pressAlarmEnable, "Enable")),
    item(ui::main_menu::pressAlarmMenu, ui::main_menu::pressAlarmDisable, "Disable"),

    // Relay actions in action-code order 0-8; the last four need the temperature/pressure option.
    afterSeparator(submenu(ui::main_menu::optionsMenu, ui::main_menu::relay1Menu, "Relay&1 Action")),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1Status, "Status"),
    afterSeparator(item(ui::main_menu::relay1Menu, ui::main_menu::relay1NoAction, "No Action")),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1Totalizer, "Totalizer"),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1AlarmHigh, "Alarm H"),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1AlarmLow, "Alarm L"),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1AlarmRange, "Alarm R"),
    afterSeparator(item(ui::main_menu::relay1Menu, ui::main_menu::relay1TempHigh, "Temp. H")),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1TempLow, "Temp. L"),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1PressHigh, "Press. H"),
    item(ui::main_menu::relay1Menu, ui::main_menu::relay1PressLow, "Press. L"),
    submenu(ui::main_menu::optionsMenu, ui::main_menu::relay2Menu, "Relay&2 Action"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2Status, "Status"),
    afterSeparator(item(ui::main_menu::relay2Menu, ui::main_menu::relay2NoAction, "No Action")),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2Totalizer, "Totalizer"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2AlarmHigh, "Alarm H"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2AlarmLow, "Alarm L"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2AlarmRange, "Alarm R"),
    afterSeparator(item(ui::main_menu::relay2Menu, ui::main_menu::relay2TempHigh, "Temp. H")),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2TempLow, "Temp. L"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2PressHigh, "Press. H"),
    item(ui::main_menu::relay2Menu, ui::main_menu::relay2PressLow, "Press. L"),

    // Recording and the alarm log are used while a monitor runs, so they live here and not
    // under File, which monitoring disables.
    onBar(ui::main_menu::monitoringMenu, "&Monitoring"),
    checkItem(ui::main_menu::monitoringMenu, ui::main_menu::monitorSingle, "&Single Device"),
    checkItem(ui::main_menu::monitoringMenu, ui::main_menu::monitorMultiple, "&Multiple Devices"),
    afterSeparator(item(ui::main_menu::monitoringMenu, ui::main_menu::startRecording, "Start &Recording")),
    item(ui::main_menu::monitoringMenu, ui::main_menu::stopRecording, "Sto&p Recording"),
    afterSeparator(item(ui::main_menu::monitoringMenu, ui::main_menu::recordCsv, "Record to &CSV...")),
    item(ui::main_menu::monitoringMenu, ui::main_menu::stopCsv, "Stop CSV Recor&ding"),
    afterSeparator(item(ui::main_menu::monitoringMenu, ui::main_menu::openAlarmLog, "Open &Alarm Log...")),

    onBar(ui::main_menu::viewMenu, "&View"),
    checkItem(ui::main_menu::viewMenu, ui::main_menu::fourDevices, "&4 Devices"),
    checkItem(ui::main_menu::viewMenu, ui::main_menu::eightDevices, "&8 Devices"),

    // Service access; Read, Write, Memory and Update are for use with the back door open.
    onBar(ui::main_menu::queryMenu, "&Query"),
    submenu(ui::main_menu::queryMenu, ui::main_menu::backDoorMenu, "&Back Door..."),
    item(ui::main_menu::backDoorMenu, ui::main_menu::backDoorOpen, "Open"),
    item(ui::main_menu::backDoorMenu, ui::main_menu::backDoorClose, "Close"),
    afterSeparator(submenu(ui::main_menu::queryMenu, ui::main_menu::memoryMenu, "&Memory")),
    item(ui::main_menu::memoryMenu, ui::main_menu::memoryRead, "Read"),
    item(ui::main_menu::memoryMenu, ui::main_menu::memoryWrite, "Write"),
    submenu(ui::main_menu::queryMenu, ui::main_menu::serviceReadMenu, "&Read"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readTempInput, "Temp.Input"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readTempFullScale, "Temp. PFS"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readSensorAverage, "Sensor Average"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readSensorZero, "Sensor Zero"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readSensorCompensated, "Sensor Compens'd"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readSensorResistance, "Sensor Resistance"),
    item(ui::main_menu::serviceReadMenu, ui::main_menu::readPressureInput, "Pressure Input"),
    submenu(ui::main_menu::queryMenu, ui::main_menu::serviceWriteMenu, "&Write"),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writeZeroAdjust, "Zero Adjust(0)"),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writeAnalogOut, "Analog Out (1)"),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writeTempOut, "Temp. Out (2)"),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writePressOut, "Press. Out (3)"),
    afterSeparator(item(ui::main_menu::serviceWriteMenu, ui::main_menu::writeFlowOutFullScale, "Flow Out PFS")),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writeTempOutFullScale, "TempOut PFS"),
    item(ui::main_menu::serviceWriteMenu, ui::main_menu::writePressOutFullScale, "PressOut PFS"),
    submenu(ui::main_menu::queryMenu, ui::main_menu::updateMenu, "&Update"),
    item(ui::main_menu::updateMenu, ui::main_menu::updateDisable, "Disable"),
    item(ui::main_menu::updateMenu, ui::main_menu::updateEnable, "Enable"),

    onBar(ui::main_menu::toolsMenu, "Too&ls"),
    submenu(ui::main_menu::toolsMenu, ui::main_menu::calibrateMenu, "&Calibrate..."),
    item(ui::main_menu::calibrateMenu, ui::main_menu::calibrateAnalog, "&ADC/DAC"),
    item(ui::main_menu::calibrateMenu, ui::main_menu::calibrateGasTable, "&Gas Table"),
    item(ui::main_menu::toolsMenu, ui::main_menu::setSpan, "&Set Span"),
    item(ui::main_menu::toolsMenu, ui::main_menu::editGasInfo, "&Edit Gas Info"),
    submenu(ui::main_menu::toolsMenu, ui::main_menu::eepromMenu, "EE&PROM..."),
    item(ui::main_menu::eepromMenu, ui::main_menu::eepromExport, "&Export"),
    item(ui::main_menu::eepromMenu, ui::main_menu::eepromImport, "&Import"),
    afterSeparator(item(ui::main_menu::toolsMenu, ui::main_menu::zeroAdjust, "&Zero Adjust.")),

    onBar(ui::main_menu::helpMenu, "&Help"),
    item(ui::main_menu::helpMenu, ui::main_menu::about, "&About..."),
};

// A constexpr strcmp equality, because wellFormed() runs at compile time where QString is not
// available. Both pointers must be non-null and NUL-terminated.
constexpr bool sameText(const char* a, const char* b)
{
    // Stops at the first difference or at the end of `a`. For "fileMenu" against "fileMenuX", the
    // loop ends when `a` reaches its NUL while `b` is still at 'X', so the final test returns
    // false.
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
    // Each entry is checked only against those before it, so the rules also fix the order: a
    // parent must appear above its children.
    constexpr auto count = std::size(kLayout);
    for (std::size_t i = 0; i < count; ++i) {
        const MenuEntry& e = kLayout[i];
        // An empty base name for the parent marks a bar-level entry, the same test buildMenuBar()
        // uses.
        const bool onTheBar = !*e.parent.baseName();
        // A null or empty caption or name is rejected; an unnamed entry could not be found by
        // name, and a caption feeds QString::fromLatin1.
        if (!e.caption || !*e.name.baseName() || !*e.caption)
            return false;
        // Only menus may sit on the bar, and a bar entry cannot take a separator, because the
        // builder would call addSeparator() on a null parent.
        if (onTheBar && (!e.isMenu || e.separatorBefore))
            return false;
        // A menu cannot be checkable; the builder only sets checkability on actions.
        if (e.isMenu && e.checkable)
            return false;
        // Quadratic scan over earlier base names; duplicates would make findChild() by name
        // ambiguous across the whole bar.
        for (std::size_t j = 0; j < i; ++j)
            if (sameText(kLayout[j].name.baseName(), e.name.baseName()))
                return false;
        // The parent must be an earlier entry that is itself a menu. A parent naming a plain item,
        // or one listed later, fails, so menus.value() in the builder never misses.
        bool parentFound = onTheBar;
        for (std::size_t j = 0; j < i && !parentFound; ++j)
            parentFound = kLayout[j].isMenu && sameText(kLayout[j].name.baseName(), e.parent.baseName());
        if (!parentFound)
            return false;
    }
    return true;
}

// Any broken entry stops the build here, so a bad table never reaches run time.
static_assert(wellFormed(), "menu layout: names must be unique and every parent a menu listed earlier");

// Keys for the commands used most from the keyboard. The desktop's own key wins where it has one
// for the purpose; `own` is used where it has none (no Quit key on Windows, say).
struct MenuShortcut {
    // The menu action, found by object name under the bar.
    Control item;
    // QKeySequence::UnknownKey means "no standard key; use `own` directly".
    QKeySequence::StandardKey standard;
    // The fallback, used when the standard key is unknown or the platform binds nothing to it.
    QKeyCombination own;
};

// Items whose action is not found on the bar are skipped in buildMenuBar(), so an entry here
// cannot add an action.
constexpr MenuShortcut kShortcuts[] = {
    {ui::main_menu::openCommLog, QKeySequence::Open, Qt::CTRL | Qt::Key_O},
    {ui::main_menu::closeCommLog, QKeySequence::Close, Qt::CTRL | Qt::Key_W},
    {ui::main_menu::openAutoLog, QKeySequence::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_O},
    {ui::main_menu::closeAutoLog, QKeySequence::UnknownKey, Qt::CTRL | Qt::SHIFT | Qt::Key_W},
    {ui::main_menu::exitProgram, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q},
    {ui::main_menu::synchronize, QKeySequence::Refresh, Qt::Key_F5},
    {ui::main_menu::monitorSingle, QKeySequence::UnknownKey, Qt::Key_F6},
    {ui::main_menu::monitorMultiple, QKeySequence::UnknownKey, Qt::Key_F7},
    {ui::main_menu::startRecording, QKeySequence::UnknownKey, Qt::Key_F8},
    {ui::main_menu::stopRecording, QKeySequence::UnknownKey, Qt::SHIFT | Qt::Key_F8},
    {ui::main_menu::about, QKeySequence::HelpContents, Qt::Key_F1},
};

// Returns every platform binding for the standard key, which can be more than one sequence, or
// else a one-element list holding the fallback.
QList<QKeySequence> keysFor(const MenuShortcut& s)
{
    QList<QKeySequence> keys;
    // openAutoLog has UnknownKey, so this is skipped, `keys` stays empty and the next test gives
    // it Ctrl+Shift+O alone.
    if (s.standard != QKeySequence::UnknownKey)
        keys = QKeySequence::keyBindings(s.standard);
    // Also covers a known standard key that the platform leaves unbound: exitProgram with Quit
    // then falls back to Ctrl+Q.
    if (keys.isEmpty())
        keys << QKeySequence(s.own);
    return keys;
}

} // namespace

// A view over the static table; it stays valid for the whole program.
std::span<const MenuEntry> menuLayout() { return kLayout; }

// Must be called once on an empty bar: a second call would add every menu again and make the
// object names ambiguous.
void buildMenuBar(QMenuBar* bar)
{
    // Keyed by the menu's name, filled as menus are made, so a child's lookup only succeeds for
    // parents listed above it.
    QHash<QString, QMenu*> menus;
    for (const MenuEntry& e : kLayout) {
        const QString name = e.name;
        const QString caption = QString::fromLatin1(e.caption);
        // wellFormed() guarantees that a named parent is an earlier menu, so this lookup is
        // non-null for every entry not on the bar.
        QMenu* parent = *e.parent.baseName() ? menus.value(e.parent) : nullptr;
        // Safe to dereference only because bar entries never carry separatorBefore; every other
        // entry has a parent.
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
            // Only menus go in the hash; items are never parents, which wellFormed() also
            // enforces.
            menus.insert(name, menu);
        } else {
            QAction* action = parent->addAction(caption);
            action->setObjectName(name);
            // Check state starts unchecked; the wiring code elsewhere sets and reads it.
            action->setCheckable(e.checkable);
        }
    }
    for (const MenuShortcut& s : kShortcuts) {
        // A recursive search by object name, which is unique across the table.
        auto* action = bar->findChild<QAction*>(s.item);
        // A shortcut entry naming an action absent from the layout is ignored rather than failing.
        if (!action)
            continue;
        // Qt offers no shortcut of an item in a disabled menu, so the monitoring and auto-zero
        // locks, which disable whole menus, hold for the keys too.
        action->setShortcuts(keysFor(s));
        // A held key would run the command again and again: on the line, each is a new exchange.
        action->setAutoRepeat(false);
    }
}

} // namespace nxf
