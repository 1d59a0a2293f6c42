/*
 * Builds the menu bar on a bare main window and checks it against tables. It checks each listed
 * entry's menu, caption, check mark and the separator above it, which entries are checkable, and
 * the order of the bar and of the unit and relay menus. It also checks that names are unique and
 * as many as menuLayout() holds, and that the back-door item's path matches kBackDoorOpenMenuPath.
 * Every lookup goes by objectName; a submenu is found as a QMenu and stands in its parent through
 * its menuAction.
 */
#include "app/menu_layout.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "registry/back_door.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// Each test gets a freshly built window. SetUp names it before the menu bar is built on it.
class MenuLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setObjectName(ui::main_window::window);
        buildMenuBar(window.menuBar());
    }

    QMenu* menu(const QString& name) const { return window.findChild<QMenu*>(name); }
    QAction* action(const QString& name) const { return window.findChild<QAction*>(name); }

    // What a name stands for in its parent: the item itself, or a submenu's entry.
    QAction* entry(const QString& name) const
    {
        if (QMenu* m = menu(name))
            return m->menuAction();
        return action(name);
    }

    // Names of a menu's entries in display order; a separator shows as "-".
    QStringList entriesOf(QWidget* container) const
    {
        // A submenu is listed by its QMenu's name, because its entry has none. For example, a menu
        // holding two items, a separator and a submenu lists as the two item names, then "-", then
        // the submenu's name.
        QStringList names;
        for (QAction* a : container->actions()) {
            if (a->isSeparator())
                names << "-";
            else if (a->menu())
                names << a->menu()->objectName();
            else
                names << a->objectName();
        }
        return names;
    }

    QMainWindow window;
};

// One expected entry. An empty parent means the bar itself. afterSeparator is true only when the
// entry sits directly below a separator.
struct Placement {
    Control name;
    Control parent; // none: on the menu bar
    const char* caption;
    bool checkable;
    bool afterSeparator;
};

// A selection of entries, not all of them; of the unit entries, for example, only one is listed.
// The full count is checked against menuLayout() further down.
const Placement kPlacements[] = {
    {ui::main_menu::fileMenu, {}, "&File", false, false},
    {ui::main_menu::openCommLog, ui::main_menu::fileMenu, "&Open Comm. Log...", false, false},
    {ui::main_menu::openAutoLog, ui::main_menu::fileMenu, "Open &Auto Log...", false, true},
    {ui::main_menu::exitProgram, ui::main_menu::fileMenu, "E&xit", false, true},
    {ui::main_menu::portMenu, {}, "Comm&Port", false, false},
    {ui::main_menu::portOpen, ui::main_menu::portMenu, "Port &Open", true, false},
    {ui::main_menu::portProperties, ui::main_menu::portMenu, "&Properties...", false, false},
    {ui::main_menu::terminalMenu, {}, "&Terminal", false, false},
    {ui::main_menu::terminalStop, ui::main_menu::terminalMenu, "S&top", false, false},
    {ui::main_menu::commandMonitor, ui::main_menu::terminalMenu, "Command &Monitor", true, true},
    {ui::main_menu::synchronize, ui::main_menu::deviceMenu, "&Synchronize", false, false},
    {ui::main_menu::deviceInfo, ui::main_menu::deviceMenu, "Info &Enable", true, false},
    {ui::main_menu::deviceProperties, ui::main_menu::deviceMenu, "Properties...", false, false},
    {ui::main_menu::deviceScan, ui::main_menu::deviceMenu, "Scan &Line...", false, false},
    {ui::main_menu::autoZeroMenu, ui::main_menu::deviceMenu, "Auto Zero", false, true},
    {ui::main_menu::autoZeroNow, ui::main_menu::autoZeroMenu, "Do Now", false, false},
    {ui::main_menu::commandsMenu, {}, "&Commands", false, false},
    {ui::main_menu::readFlow, ui::main_menu::commandsMenu, "&Flow", false, false},
    {ui::main_menu::actualConditions, ui::main_menu::flowConditionsMenu, "ACTUAL", false, false},
    {ui::main_menu::flowConditionsStatus, ui::main_menu::flowConditionsMenu, "Status", false, true},
    {ui::main_menu::totalizerStartAtFlow, ui::main_menu::totalizerMenu, "Start @ Flow", false, false},
    {ui::main_menu::totalizerStopAtVolume, ui::main_menu::totalizerMenu, "Stop @ Volume", false, false},
    {ui::main_menu::timerMenu, ui::main_menu::optionsMenu, "Ti&mer", false, false},
    {ui::main_menu::timerReset, ui::main_menu::timerMenu, "Reset", false, true},
    {ui::main_menu::flowAlarmRead, ui::main_menu::flowAlarmMenu, "Read", false, false},
    {ui::main_menu::flowAlarmDelay, ui::main_menu::flowAlarmMenu, "Delay", false, false},
    {ui::main_menu::tempAlarmMenu, ui::main_menu::optionsMenu, "Temp. &Alarm", false, false},
    {ui::main_menu::tempAlarmRead, ui::main_menu::tempAlarmMenu, "Read", false, false},
    {ui::main_menu::pressAlarmMenu, ui::main_menu::optionsMenu, "Press. Alarm", false, false},
    {ui::main_menu::pressAlarmRead, ui::main_menu::pressAlarmMenu, "Read", false, false},
    {ui::main_menu::relay2Menu, ui::main_menu::optionsMenu, "Relay&2 Action", false, false},
    {ui::main_menu::relay2TempHigh, ui::main_menu::relay2Menu, "Temp. H", false, true},
    {ui::main_menu::relay1PressLow, ui::main_menu::relay1Menu, "Press. L", false, false},
    {ui::main_menu::engineeringUnits, ui::main_menu::optionsMenu, "&Eng. Units", false, false},
    {ui::main_menu::unitPercentFullScale, ui::main_menu::engineeringUnits, "%F.S.", false, false},
    {ui::main_menu::kFactorInternal, ui::main_menu::kFactorsMenu, "Enable Int.", false, false},
    {ui::main_menu::gasTableSet, ui::main_menu::gasTableMenu, "Set", false, false},
    {ui::main_menu::backDoorOpen, ui::main_menu::backDoorMenu, "Open", false, false},
    {ui::main_menu::memoryWrite, ui::main_menu::memoryMenu, "Write", false, false},
    {ui::main_menu::readSensorResistance, ui::main_menu::serviceReadMenu, "Sensor Resistance", false, false},
    {ui::main_menu::writePressOutFullScale, ui::main_menu::serviceWriteMenu, "PressOut PFS", false, false},
    {ui::main_menu::updateEnable, ui::main_menu::updateMenu, "Enable", false, false},
    {ui::main_menu::monitorSingle, ui::main_menu::monitoringMenu, "&Single Device", true, false},
    {ui::main_menu::monitorMultiple, ui::main_menu::monitoringMenu, "&Multiple Devices", true, false},
    {ui::main_menu::startRecording, ui::main_menu::monitoringMenu, "Start &Recording", false, true},
    {ui::main_menu::openAlarmLog, ui::main_menu::monitoringMenu, "Open &Alarm Log...", false, true},
    {ui::main_menu::viewMenu, {}, "&View", false, false},
    {ui::main_menu::eightDevices, ui::main_menu::viewMenu, "&8 Devices", true, false},
    {ui::main_menu::calibrateGasTable, ui::main_menu::calibrateMenu, "&Gas Table", false, false},
    {ui::main_menu::setSpan, ui::main_menu::toolsMenu, "&Set Span", false, false},
    {ui::main_menu::eepromMenu, ui::main_menu::toolsMenu, "EE&PROM...", false, false},
    {ui::main_menu::eepromImport, ui::main_menu::eepromMenu, "&Import", false, false},
    {ui::main_menu::about, ui::main_menu::helpMenu, "&About...", false, false},
};

} // namespace

TEST_F(MenuLayoutTest, EntriesSitInTheirMenusWithTheirCaptionsChecksAndSeparators)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(QString(p.name).toStdString());
        QAction* e = entry(p.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QString::fromLatin1(p.caption));
        EXPECT_EQ(e->isCheckable(), p.checkable);
        // A freshly built bar has every listed entry enabled and unchecked; any state comes later
        // from the program's logic.
        EXPECT_TRUE(e->isEnabled());
        EXPECT_FALSE(e->isChecked());

        QWidget* container = window.menuBar();
        // An empty Control's baseName() begins with the null character, so the bar stays the
        // container.
        if (*p.parent.baseName()) {
            container = menu(p.parent);
            ASSERT_NE(container, nullptr) << p.parent.baseName();
        }
        const QList<QAction*> siblings = container->actions();
        // indexOf gives -1 when the entry sits in some other menu, which the next check reports
        // with the expected parent.
        const qsizetype at = siblings.indexOf(e);
        ASSERT_GE(at, 0) << "not in " << (*p.parent.baseName() ? p.parent.baseName() : "the menu bar");
        // The at > 0 guard means the first entry of a container can never count as following a
        // separator.
        EXPECT_EQ(at > 0 && siblings[at - 1]->isSeparator(), p.afterSeparator);
    }
}

TEST_F(MenuLayoutTest, OnlyStateItemsCarryACheckMark)
{
    // The found names are sorted before comparing, so the expected list must be written in the
    // sorted order of the names.
    QStringList checkable;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->isCheckable())
            checkable << a->objectName();
    checkable.sort();
    EXPECT_EQ(checkable,
              (QStringList{ui::main_menu::monitorMultiple, ui::main_menu::monitorSingle, ui::main_menu::deviceInfo,
                           ui::main_menu::commandMonitor, ui::main_menu::portOpen, ui::main_menu::terminalEcho,
                           ui::main_menu::fourDevices, ui::main_menu::eightDevices}));
}

TEST_F(MenuLayoutTest, MenusAndCodeOrderedEntriesKeepTheirOrder)
{
    // Top-level menus in the order they appear on the bar.
    EXPECT_EQ(entriesOf(window.menuBar()),
              (QStringList{ui::main_menu::fileMenu, ui::main_menu::portMenu, ui::main_menu::terminalMenu,
                           ui::main_menu::deviceMenu, ui::main_menu::commandsMenu, ui::main_menu::optionsMenu,
                           ui::main_menu::monitoringMenu, ui::main_menu::viewMenu, ui::main_menu::queryMenu,
                           ui::main_menu::toolsMenu, ui::main_menu::helpMenu}));
    // The unit entries follow the instrument's unit codes 0-9 and the relay entries its action
    // codes 0-8; both are handled by position.
    EXPECT_EQ(entriesOf(menu(ui::main_menu::engineeringUnits)),
              (QStringList{ui::main_menu::unitPercentFullScale, ui::main_menu::unitLitresPerMinute,
                           ui::main_menu::unitLitresPerHour, ui::main_menu::unitMillilitresPerMinute,
                           ui::main_menu::unitMillilitresPerHour, ui::main_menu::unitCubicFeetPerHour,
                           ui::main_menu::unitCubicFeetPerMinute, ui::main_menu::unitPoundsPerHour,
                           ui::main_menu::unitPoundsPerMinute, "-", ui::main_menu::unitUserDefined}));
    // Separators count as positions in the listing, so a moved separator fails this check just as
    // a moved item does.
    EXPECT_EQ(
        entriesOf(menu(ui::main_menu::relay1Menu)),
        (QStringList{ui::main_menu::relay1Status, "-", ui::main_menu::relay1NoAction, ui::main_menu::relay1Totalizer,
                     ui::main_menu::relay1AlarmHigh, ui::main_menu::relay1AlarmLow, ui::main_menu::relay1AlarmRange,
                     "-", ui::main_menu::relay1TempHigh, ui::main_menu::relay1TempLow, ui::main_menu::relay1PressHigh,
                     ui::main_menu::relay1PressLow}));
}

TEST_F(MenuLayoutTest, EveryNameIsUniqueAndEveryEntryNamedAndCaptioned)
{
    QStringList names;
    // Every menu needs a name for lookups and a title to show; each message names whichever of the
    // two is present.
    for (QMenu* m : window.findChildren<QMenu*>()) {
        EXPECT_FALSE(m->objectName().isEmpty()) << m->title().toStdString();
        EXPECT_FALSE(m->title().isEmpty()) << m->objectName().toStdString();
        names << m->objectName();
    }
    for (QAction* a : window.findChildren<QAction*>()) {
        if (a->isSeparator())
            continue;
        EXPECT_FALSE(a->text().isEmpty()) << a->objectName().toStdString();
        // A submenu's own entry is reached through its QMenu and must not share its name.
        if (a->menu())
            EXPECT_TRUE(a->objectName().isEmpty()) << a->objectName().toStdString();
        else
            EXPECT_FALSE(a->objectName().isEmpty()) << a->text().toStdString();
        if (!a->objectName().isEmpty())
            names << a->objectName();
    }
    // The set drops duplicates, so its size matches the list only when no name repeats. For
    // example, names a, b, a give a set of 2 against a list of 3.
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    // Each row of menuLayout() must give exactly one named menu or item; an extra or missing one
    // changes this count.
    EXPECT_EQ(names.size(), static_cast<qsizetype>(menuLayout().size()));
}

TEST_F(MenuLayoutTest, MessagesNameTheBackDoorItemAsTheMenuShowsIt)
{
    QStringList path;
    // Walks up from the back-door item, prepending each caption without its '&' markers. For each
    // step, the parent menu is found among the objects that hold the action, and the walk
    // continues from that menu's own entry. It stops at the bar, which is not a QMenu, so the
    // result reads like "Top > Sub > Open".
    for (QAction* a = action(ui::main_menu::backDoorOpen); a;) {
        path.prepend(a->text().remove(u'&'));
        QAction* up = nullptr;
        for (QObject* container : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(container))
                up = m->menuAction();
        a = up;
    }
    EXPECT_EQ(path.join(" > "), kBackDoorOpenMenuPath);
}
