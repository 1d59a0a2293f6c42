// The setting commands over a real serial port to nxf-sim with two addressed instruments: each
// setting is made through its menu command and then read back from the instrument itself.
#include "setting_fixture.h"
#include "support/link_under_test.h"

#include "common/event_wait.h"
#include "common/number_text.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "support/sim_line.h"

#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// SettingLine plays the scripted fixture's part against the simulator. Members are built in
// declaration order, so prompts, clock, registry and view exist before link and commands take
// them, and units binds only after commands is built.
class SettingLine : public SimLine {
public:
    SettingLine()
        : SimLine({"--rs485", "0A,0B", "--no-noise"}), link(port, prompts, clock),
          commands(link, registry, view, prompts)
    {
        link.setRs232Mode(false);
        link.setPortOpener([this] { return port.open(); });
        // The second device uses 0B, the simulator's second address. Making position 2 current
        // sends each menu command there, and its state lives at deviceStates[1].
        configureTwoDevices(registry, "0B");
        registry.currentDevice = 2;
    }

    void choose(const QString& name) { commands.choose(name); }
    // What the instrument at `position` answers, asked directly.
    QString ask(const QString& command, int position)
    {
        // "?" stands for no confirmed reply, so a silent instrument fails the comparison visibly
        // rather than matching an empty string.
        return commands.runner.confirmed(command, position).value_or("?");
    }

    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    ViewState view;
    LinkUnderTest link;
    SettingCommands commands;
    UnitCommands& units = commands.units;
};

TEST(SettingCommandsE2E, UnitsOnTheSecondInstrumentLeaveTheFirstAlone)
{
    SettingLine f;
    REQUIRE_SIM(f);
    // Litres per hour is stored as unit code 2 for position 2. Asked directly, position 2 reports
    // "UL/h" while position 1 still reports "UL/min".
    f.choose(ui::main_menu::unitLitresPerHour);
    EXPECT_EQ(f.registry.deviceStates[1].engUnit, 2);
    EXPECT_EQ(f.view.text(ui::info_panel::engineeringUnit), "Engineering Unit  :   L/h STD");
    EXPECT_EQ(f.ask("u,s", 2), "UL/h");
    EXPECT_EQ(f.ask("u,s", 1), "UL/min");

    // The pending user unit of the first (not current) instrument: its definition, then the unit.
    DeviceEntry& first = f.registry.devices[0];
    // A factor of 0.5, time base 0 and density 1 must read back from position 1 as "UUD,0.5,S,Y",
    // with position 2's unit untouched.
    first.userUnitFactor = 0.5;
    first.userUnitTimeBase = 0;
    first.userUnitDensity = 1;
    f.registry.deviceStates[0].engUnit = 9;
    f.registry.deviceStates[0].pendingEngUnit = 9;
    f.registry.engUnitPending[0] = true;
    f.units.applyPendingUnits(1);
    // The upload raises no refusal and asks no question.
    EXPECT_FALSE(f.registry.unitUploadRefused);
    EXPECT_TRUE(f.prompts.asked.empty());
    EXPECT_EQ(f.ask("u,ud", 1), "UUD,0.5,S,Y");
    EXPECT_EQ(f.ask("u,s", 2), "UL/h");
}

TEST(SettingCommandsE2E, RelayAlarmLimitsAndDelay)
{
    SettingLine f;
    REQUIRE_SIM(f);
    // Both relay choices apply to position 2 only; position 1's relay 2 still answers "R2N".
    f.choose(ui::main_menu::relay2AlarmRange);
    f.choose(ui::main_menu::relay1TempHigh);
    EXPECT_EQ(f.view.text(ui::info_panel::relay2), "Relay #2 Status   :   Range between H & L");
    EXPECT_EQ(f.view.text(ui::info_panel::relay1), "Relay #1 Status   :   Temp.Alarm High");
    EXPECT_EQ(f.ask("r,2,s", 2), "R2R");
    EXPECT_EQ(f.ask("r,1,s", 2), "R1A");
    EXPECT_EQ(f.ask("r,2,s", 1), "R2N");

    // The three answers are consumed in menu order: high 80, low 20, then delay 12.5. The delay is
    // stored as 12.
    for (const char* answer : {"80", "20", "12.5"})
        f.prompts.answerInput(QString(answer));
    f.choose(ui::main_menu::flowAlarmHighLimit);
    f.choose(ui::main_menu::flowAlarmLowLimit);
    f.choose(ui::main_menu::flowAlarmDelay);
    f.choose(ui::main_menu::flowAlarmEnable);
    const DeviceState& s = f.registry.deviceStates[1];
    EXPECT_EQ(s.flowAlarmHigh, 80.0);
    EXPECT_EQ(s.flowAlarmLow, 20.0);
    EXPECT_EQ(s.flowAlarmDelay, 12);
    EXPECT_EQ(s.flowAlarmEnabled, 1);
    // The readback lists low before high: enabled, 20, 80, 12. Position 1 keeps its own values.
    EXPECT_EQ(f.ask("a,s", 2), "AS:E,20,80,12");
    EXPECT_EQ(f.ask("a,s", 1), "AS:S,10,90,1");
}

TEST(SettingCommandsE2E, KFactorAndGasTable)
{
    SettingLine f;
    REQUIRE_SIM(f);
    // The index is set before the menu item, which sends it; the panel then shows KI[2] with the
    // gas name it received.
    f.registry.deviceStates[1].kFactorIndex = 2;
    f.choose(ui::main_menu::kFactorInternal);
    EXPECT_EQ(f.registry.deviceStates[1].kFactorMode, 1);
    EXPECT_FALSE(f.registry.deviceStates[1].kFactorGasName.isEmpty());
    EXPECT_TRUE(f.view.text(ui::info_panel::kFactor).startsWith("K Factor (N2)         :   KI[2]"));

    f.registry.deviceStates[1].userKFactor = 1.5;
    f.choose(ui::main_menu::kFactorUser);
    EXPECT_EQ(f.registry.deviceStates[1].kFactorMode, 2);
    EXPECT_EQ(f.ask("k,s", 2), "KU=1.5");
    EXPECT_EQ(f.ask("k,s", 1), "KD");

    // The typed 3 is stored as 2 and the instrument reports GS2, while the panel shows 3 as typed.
    f.prompts.answerInput(QString("3"));
    f.choose(ui::main_menu::gasTableSet);
    EXPECT_EQ(f.registry.deviceStates[1].gasTable, 2);
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   3   Argon");
    EXPECT_EQ(f.ask("g,s", 2), "GS2,Argon");
    // The first instrument's pending table, sent without asking.
    f.registry.deviceStates[0].pendingGasTable = 3;
    // Position 1's table is sent from its pending value. The panel keeps position 2's line, since
    // position 1 is not current.
    f.units.selectGasTable(1, 0);
    EXPECT_EQ(f.registry.deviceStates[0].gasTable, 3);
    EXPECT_EQ(f.ask("g,s", 1), "GS3,Helium");
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   3   Argon");
}

TEST(SettingCommandsE2E, TotalizerSettingsAndReset)
{
    SettingLine f;
    REQUIRE_SIM(f);
    // The two leading spaces of the volume label carry through, giving "500  L" in the stop-volume
    // line.
    f.registry.volumeUnitLabel = "  L";
    // Queued in menu order: 1.5 goes to the start flow, 500 to the stop volume.
    f.prompts.answerInput(QString("1.5"));
    f.prompts.answerInput(QString("500"));
    f.choose(ui::main_menu::totalizerStartAtFlow);
    f.choose(ui::main_menu::totalizerStopAtVolume);
    EXPECT_EQ(f.view.text(ui::info_panel::totalizerStop), "    Stop Volume     :   500  L");
    f.choose(ui::main_menu::totalizerEnable);
    EXPECT_EQ(f.ask("t,s", 2), "TS:E,1.5,500");
    EXPECT_EQ(f.ask("t,s", 1), "TS:S,2.0,0");

    // Let it count, stop it, then reset it.
    pauseEvents(400);
    f.choose(ui::main_menu::totalizerDisable);
    f.choose(ui::main_menu::totalizerRead);
    EXPECT_GT(f.registry.deviceStates[1].totalizer, 0.0);
    // Yes answers the reset question; the total must then be zero both in the registry and on the
    // instrument.
    f.prompts.answer(PromptButton::Yes);
    f.choose(ui::main_menu::totalizerReset);
    EXPECT_EQ(f.registry.deviceStates[1].totalizer, 0.0);
    EXPECT_EQ(value(f.ask("t,r", 2)), 0.0);
}

} // namespace
