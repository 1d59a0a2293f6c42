// The monitoring toggles: what each mode locks and gives back, the port it opens and closes, a
// stop clicked while a tick waits, and the modes' refusals.
#include "monitor_fixture.h"

#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/single_monitor_controls.h"
#include "controls/toolbar_controls.h"
#include "monitor/monitor_modes.h"
#include "port/port_controller.h"
#include "port/settings_store.h"

#include <QSettings>

using namespace nxf;
using namespace nxf::test;

namespace {

class Modes : public MonitorFixture {
protected:
    Modes()
    {
        port.close();
        for (const Control& name : MonitorModes::singleLocks() + MonitorModes::multiLocks())
            view.setEnabled(name, true);
    }

    // Every control the mode locks is disabled, or (false) enabled again.
    void expectLocked(const ControlList& names, bool locked, const ControlList& except = {})
    {
        for (const Control& name : names) {
            if (except.contains(name))
                continue;
            EXPECT_EQ(view.isEnabled(name), !locked) << name;
        }
    }

    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    PortController portController{port, store, prompts, clock};
    bool commLogOpen = false;
    MonitorModes modes{link,
                       portController,
                       registry,
                       view,
                       prompts,
                       MonitorModes::Parts{single, &multi, alarmLog, autoLog, [this] { return commLogOpen; },
                                           [] { return true; },
                                           [this](const std::vector<int>& positions) {
                                               readFirst << QList<int>(positions.begin(), positions.end());
                                               return readFirstFinishes;
                                           }}};
    QList<QList<int>> readFirst; // the positions each start asked to read first
    bool readFirstFinishes = true;
};

TEST_F(Modes, SingleDeviceMonitoringOwnsTheLineWhileItRuns)
{
    ASSERT_TRUE(alarmLog.openFile(path("a.alg")));
    commLogOpen = true;
    modes.toggleSingle();
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Single);
    EXPECT_TRUE(link.singleMonitorOn());
    EXPECT_TRUE(port.isOpen());
    EXPECT_TRUE(view.isChecked(ui::main_menu::monitorSingle));
    EXPECT_TRUE(timer4.isActive());
    EXPECT_TRUE(view.isVisible(ui::single_monitor::panel));
    expectLocked(MonitorModes::singleLocks(), true);
    EXPECT_TRUE(view.isEnabled(ui::main_menu::optionsMenu)); // the device commands stay at hand

    modes.toggleSingle();
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(link.singleMonitorOn());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(view.isChecked(ui::main_menu::monitorSingle));
    EXPECT_FALSE(timer4.isActive());
    EXPECT_FALSE(view.isVisible(ui::single_monitor::panel));
    expectLocked(MonitorModes::singleLocks(), false, {ui::toolbar::openCommLog});
    EXPECT_FALSE(view.isEnabled(ui::toolbar::openCommLog)) << "the communications log is still open";
    EXPECT_FALSE(alarmLog.isOpen()) << "the alarm log ends with single-device monitoring";
    EXPECT_TRUE(view.isEnabled(ui::main_menu::openAlarmLog));
}

TEST_F(Modes, EachModeReadsTheDevicesItShowsFirstAndACancelledReadingStartsNothing)
{
    registry.entry(2) = DeviceEntry::newDevice("2", "0B");
    registry.deviceCount = 2;
    readFirstFinishes = false;
    modes.toggleMulti(4);
    modes.toggleSingle();
    EXPECT_EQ(readFirst, (QList<QList<int>>{{1, 2}, {1}}));
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(link.multiMonitorOn());
    EXPECT_FALSE(view.isChecked(ui::main_menu::monitorMultiple));
    expectLocked(MonitorModes::multiLocks(), false, {ui::toolbar::openCommLog});

    readFirstFinishes = true;
    modes.toggleMulti(4);
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Multi);
}

TEST_F(Modes, SingleDeviceMonitoringIsRefusedForADisabledDeviceOrAClosedLine)
{
    registry.entry(1).commEnabled = 0;
    view.setChecked(ui::main_menu::monitorSingle, true); // a checkable item checks itself when clicked
    modes.toggleSingle();
    EXPECT_EQ(prompts.messages(), QStringList{"Device is Disabled for Communication!\r"
                                              "Change Device Properties and try again!"});
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(view.isChecked(ui::main_menu::monitorSingle));
    EXPECT_FALSE(port.isOpen());

    registry.entry(1).commEnabled = 1;
    port.failOpen = true;
    view.setChecked(ui::main_menu::monitorSingle, true);
    modes.toggleSingle();
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(link.singleMonitorOn()) << "a monitor that cannot reach the line does not run";
    EXPECT_FALSE(view.isChecked(ui::main_menu::monitorSingle));
    expectLocked(MonitorModes::singleLocks(), false);
}

TEST_F(Modes, AStopClickedWhileATickWaitsEndsWithThatTick)
{
    modes.toggleSingle();
    responder.onCommand = [&](const QString& line) {
        if (line == "!0A,f")
            modes.toggleSingle(); // clicked while the tick waits for the flow reply
    };
    single.tick();
    EXPECT_EQ(responder.commands, QStringList{"!0A,f"}) << "nothing more is sent once stopped";
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(modes.stopping());
    EXPECT_FALSE(port.isOpen());
    expectLocked(MonitorModes::singleLocks(), false);
}

TEST_F(Modes, MultiDeviceMonitoringHidesTheInformationPanelAndGivesItBack)
{
    modes.toggleMulti(8);
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Multi);
    EXPECT_TRUE(link.multiMonitorOn());
    EXPECT_TRUE(view.isChecked(ui::main_menu::monitorMultiple));
    EXPECT_FALSE(view.isVisible(ui::info_panel::window));
    EXPECT_TRUE(view.isVisible(ui::multi_monitor::eightSlotPanel));
    EXPECT_FALSE(view.isVisible(ui::multi_monitor::fourSlotPanel));
    expectLocked(MonitorModes::multiLocks(), true);
    modes.toggleSingle(); // its menu is locked; a stray call changes nothing
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Multi);

    modes.toggleMulti(8);
    EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
    EXPECT_FALSE(link.multiMonitorOn());
    EXPECT_TRUE(view.isVisible(ui::info_panel::window));
    EXPECT_FALSE(view.isVisible(ui::multi_monitor::eightSlotPanel));
    expectLocked(MonitorModes::multiLocks(), false);
}

// The line goes while a monitor runs: the monitor keeps its mode and sends nothing until the port
// is back, then goes on; stopping it while the line is away ends the reconnecting too.
TEST_F(Modes, ALostLineHoldsTheRunningMonitorUntilThePortIsBack)
{
    portController.reconnect().setRetryInterval(kNever);
    for (const bool multiDevice : {false, true}) {
        const auto toggle = [&] { multiDevice ? modes.toggleMulti(4) : modes.toggleSingle(); };
        const auto poll = [&] { return multiDevice ? visit() : tick(); };
        QTimer& timer = multiDevice ? timerM : timer4;
        const MonitorModes::Mode running = multiDevice ? MonitorModes::Mode::Multi : MonitorModes::Mode::Single;
        toggle();
        ASSERT_EQ(modes.mode(), running);
        ASSERT_TRUE(timer.isActive());

        port.failOpen = true;
        port.vanish("Com1 (/dev/ttyUSB0): the device went away");
        EXPECT_TRUE(portController.reconnecting());
        EXPECT_FALSE(timer.isActive());
        EXPECT_TRUE(poll().isEmpty()); // a tick that comes anyway sends nothing
        EXPECT_FALSE(timer.isActive());
        EXPECT_EQ(modes.mode(), running);

        port.failOpen = false;
        ASSERT_TRUE(portController.reconnect().tryNow());
        EXPECT_TRUE(timer.isActive());
        EXPECT_EQ(poll().value(0), "!0A,f");

        port.failOpen = true;
        port.vanish("gone");
        toggle();
        EXPECT_EQ(modes.mode(), MonitorModes::Mode::Off);
        EXPECT_FALSE(portController.reconnecting());
        EXPECT_FALSE(timer.isActive());
        port.failOpen = false;
    }
}

TEST_F(Modes, RS232LeavesMultiDeviceMonitoringDisabled)
{
    link.setRs232Mode(true);
    modes.toggleSingle();
    modes.toggleSingle();
    EXPECT_FALSE(view.isEnabled(ui::main_menu::monitorMultiple));
    EXPECT_FALSE(view.isEnabled(ui::toolbar::monitorMultiple));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::fileMenu));
}

} // namespace
