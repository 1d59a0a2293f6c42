#include "app/menu_layout.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

class MenuLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.setObjectName("frmTerminal");
        buildMenuBar(window.menuBar());
    }

    QMenu* menu(const char* name) const { return window.findChild<QMenu*>(name); }
    QAction* action(const char* name) const { return window.findChild<QAction*>(name); }

    // What a name stands for in its parent: the item itself, or a submenu's entry.
    QAction* entry(const char* name) const
    {
        if (QMenu* m = menu(name))
            return m->menuAction();
        return action(name);
    }

    // Names of a menu's entries in display order; a separator shows as "-".
    QStringList entriesOf(QWidget* container) const
    {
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

struct Placement {
    const char* name;
    const char* parent; // nullptr: on the menu bar
    const char* caption;
    bool checkable;
    bool afterSeparator;
};

const Placement kPlacements[] = {
    {"mnuFile", nullptr, "&File", false, false},
    {"mnuOpenLog", "mnuFile", "&Open Comm. Log...", false, false},
    {"mnuFileALogO", "mnuFile", "Open &Auto Log...", false, true},
    {"mnuFileExit", "mnuFile", "E&xit", false, true},
    {"mnuPort", nullptr, "Comm&Port", false, false},
    {"mnuOpen", "mnuPort", "Port &Open", true, false},
    {"mnuProperties", "mnuPort", "&Properties...", false, false},
    {"mnuMSComm", nullptr, "&Terminal", false, false},
    {"mnuStop", "mnuMSComm", "S&top", false, false},
    {"mnuMonitor", "mnuMSComm", "Command &Monitor", true, true},
    {"mnuDeviceSinhronize", "mnuDevice", "&Synchronize", false, false},
    {"mnuDeviceInfo", "mnuDevice", "Info &Enable", true, false},
    {"mnuDProperties", "mnuDevice", "Properties...", false, false},
    {"mnuDeviceAutoZero", "mnuDevice", "Auto Zero", false, true},
    {"mnuDeviceAutoZeroDoNow", "mnuDeviceAutoZero", "Do Now", false, false},
    {"mnuCommands", nullptr, "&Commands", false, false},
    {"mnuCommandsFlow", "mnuCommands", "&Flow", false, false},
    {"mnuCommandsCondAct", "mnuCommandsCond", "ACTUAL", false, false},
    {"mnuCommandcCondStatus", "mnuCommandsCond", "Status", false, true},
    {"mnuOptionsTotalStartFlow", "mnuOptionsTotal", "Start @ Flow", false, false},
    {"mnuOptionsTotalStopNow", "mnuOptionsTotal", "Stop @ Volume", false, false},
    {"mnuOptionsTimer", "mnuOptions", "Ti&mer", false, false},
    {"mnuOptionsTimerReset", "mnuOptionsTimer", "Reset", false, true},
    {"mnuAlarmRead", "mnuOptionsAlarm", "Read", false, false},
    {"mnuAlarmDelay", "mnuOptionsAlarm", "Delay", false, false},
    {"mnuOptTAlarm", "mnuOptions", "&Temp. Alarm", false, false},
    {"mnuOptTAlarmStatus", "mnuOptTAlarm", "Read", false, false},
    {"mnuOptPA", "mnuOptions", "Press. Alarm", false, false},
    {"mnuOptPARead", "mnuOptPA", "Read", false, false},
    {"mnuOptionsRelay2", "mnuOptions", "Relay&2 Action", false, false},
    {"mnuAlarm2TH", "mnuOptionsRelay2", "Temp. H", false, true},
    {"mnuAlarmPL", "mnuOptionsRelay1", "Press. L", false, false},
    {"mnuOptionsEU", "mnuOptions", "&Eng. Units", false, false},
    {"mnuOptionsEU_FS", "mnuOptionsEU", "%F.S.", false, false},
    {"mnuOptionsKFactorEnableI", "mnuOptionsKFactor", "Enable Int.", false, false},
    {"mnuOptionGTAssign", "mnuOptionGT", "Set", false, false},
    {"mnuQueryBackDoorOpen", "mnuQueryBackDoor", "Open", false, false},
    {"mnuQueryMamoryWrite", "mnuQueryMemory", "Write", false, false},
    {"mnuQueryReadValveOut", "mnuQueryRead", "Sensor Resistance", false, false},
    {"mnuQueryWritePressOutPFS", "mnuQueryWrite", "PressOut PFS", false, false},
    {"mnuQueryUpdateEnable", "mnuQueryUpdate", "Enable", false, false},
    {"mnuAutoS", "mnuAuto", "&Single Device", true, false},
    {"mnuAutoM", "mnuAuto", "&Multiple Devices", true, false},
    {"mnuDRecStart", "mnuAuto", "Start &Recording", false, true},
    {"mnuOALF", "mnuAuto", "Open &Alarm Log...", false, true},
    {"mnuView", nullptr, "&View", false, false},
    {"mnuVM8", "mnuView", "&8 Devices", true, false},
    {"mnuToolsCalibrateCL", "mnuToolsCalibrate", "&Gas Table", false, false},
    {"mnuToolsSetSpan", "mnuTools", "&Set Span", false, false},
    {"mnuToolsEEPROM", "mnuTools", "EE&PROM...", false, false},
    {"mnuToolsEEPROMImport", "mnuToolsEEPROM", "&Import", false, false},
    {"mnuHelpA", "mnuHelp", "&About...", false, false},
};

} // namespace

TEST_F(MenuLayoutTest, EntriesSitInTheirMenusWithTheirCaptionsChecksAndSeparators)
{
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.name);
        QAction* e = entry(p.name);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->text(), QString::fromLatin1(p.caption));
        EXPECT_EQ(e->isCheckable(), p.checkable);
        EXPECT_TRUE(e->isEnabled());
        EXPECT_FALSE(e->isChecked());

        QWidget* container = window.menuBar();
        if (p.parent) {
            container = menu(p.parent);
            ASSERT_NE(container, nullptr) << p.parent;
        }
        const QList<QAction*> siblings = container->actions();
        const qsizetype at = siblings.indexOf(e);
        ASSERT_GE(at, 0) << "not in " << (p.parent ? p.parent : "the menu bar");
        EXPECT_EQ(at > 0 && siblings[at - 1]->isSeparator(), p.afterSeparator);
    }
}

TEST_F(MenuLayoutTest, OnlyStateItemsCarryACheckMark)
{
    QStringList checkable;
    for (QAction* a : window.findChildren<QAction*>())
        if (a->isCheckable())
            checkable << a->objectName();
    checkable.sort();
    EXPECT_EQ(checkable, (QStringList{"mnuAutoM", "mnuAutoS", "mnuDeviceInfo", "mnuMonitor", "mnuOpen", "mnuVM4",
                                      "mnuVM8"}));
}

TEST_F(MenuLayoutTest, MenusAndCodeOrderedEntriesKeepTheirOrder)
{
    EXPECT_EQ(entriesOf(window.menuBar()),
              (QStringList{"mnuFile", "mnuPort", "mnuMSComm", "mnuDevice", "mnuCommands", "mnuOptions", "mnuAuto",
                           "mnuView", "mnuQuery", "mnuTools", "mnuHelp"}));
    // The unit entries follow the instrument's unit codes 0-9 and the relay entries its action
    // codes 0-8; both are handled by position.
    EXPECT_EQ(entriesOf(menu("mnuOptionsEU")),
              (QStringList{"mnuOptionsEU_FS", "mnuOptionsEU_SLPM", "mnuOptionsEU_SLPH", "mnuOptionsEU_mLPM",
                           "mnuOptionsEU_mLPH", "mnuOptionsEU_SCFH", "mnuOptionsEU_SCFM", "mnuOptionsEU_LBPH",
                           "mnuOptionsEU_LBPM", "-", "mnuOptionsEU_USER"}));
    EXPECT_EQ(entriesOf(menu("mnuOptionsRelay1")),
              (QStringList{"mnuOptionsRelay1Status", "-", "mnuOptionsRelay1NA", "mnuOptionsRelay1Total",
                           "mnuOptionsRelay1AH", "mnuOptionsRelay1AL", "mnuOptionsRelay1AR", "-", "mnuAlarmTH",
                           "mnuAlarmTL", "mnuAlarmPH", "mnuAlarmPL"}));
}

TEST_F(MenuLayoutTest, EveryNameIsUniqueAndEveryEntryNamedAndCaptioned)
{
    QStringList names;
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
    const QSet<QString> distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    EXPECT_EQ(names.size(), static_cast<qsizetype>(menuLayout().size()));
}
