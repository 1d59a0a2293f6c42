// Synchronisation against nxf-sim over a real pty: what the window shows and stores must be what
// the instrument holds.
#include "commands/device_sync.h"
#include "common/number_text.h"
#include "common/view_state.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "support/fake_clock.h"
#include "support/link_under_test.h"
#include "support/scripted_prompts.h"
#include "support/sim_line.h"
#include "transport/command_link.h"

#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

class SimFixture : public SimLine {
public:
    explicit SimFixture(const QStringList& simArgs)
        : SimLine(simArgs), link(port, prompts, clock), sync(link, registry, view, prompts)
    {
        // RS-485 frames every command with "!<address>,". Without "--rs485" commands go bare, as
        // the "t,r" at the end of InstrumentWithoutTheOption shows.
        link.setRs232Mode(!simArgs.contains("--rs485"));
        link.setPortOpener([this] { return port.open(); });
        // Device p uses addresses[p - 1], so device 1 is 0A and device 2 is 0B, both enabled and
        // starting from the loaded state.
        const char* addresses[] = {"0A", "0B"};
        for (int p = 1; p <= 2; ++p) {
            registry.entry(p) = DeviceEntry::newDevice(QString::number(p), addresses[p - 1]);
            registry.entry(p).commEnabled = 1;
            registry.state(p) = DeviceState::loaded();
        }
        registry.deviceCount = 2;
    }

    // Sets the instrument at `address` through the line, as the menus would.
    void set(const QString& address, const QString& command, const QString& ack)
    {
        // The command text is streamed into the failure message, so a refused setting names
        // itself.
        EXPECT_EQ(link.exchange(link.frame(address, command)), ack) << command.toStdString();
    }

    ScriptedPrompts prompts;
    FakeClock clock;
    LinkUnderTest link;
    DeviceRegistry registry;
    ViewState view;
    DeviceSync sync;
};

TEST(DeviceSyncE2E, SwitchingBetweenTwoInstrumentsShowsWhatEachHolds)
{
    // Only 0B is changed below, and 0A keeps its factory settings for the switch back.
    SimFixture f({"--rs485", "0A,0B", "--no-noise"});
    REQUIRE_SIM(f);
    f.set("0B", "g,t,2", "GT2");
    f.set("0B", "u,mL/min", "UmL/min");
    f.set("0B", "fc,a", "FC,ACTUAL");
    // The instrument's own reply supplies the expected gas name, so the checks do not depend on
    // the simulator's gas list.
    const QString kInternal = f.link.exchange(f.link.frame("0B", "k,i,5")); // KI[5]<gas>=<factor>
    ASSERT_TRUE(kInternal.startsWith("KI[5]")) << kInternal.toStdString();
    // Takes the text before '=' and drops its first five characters "KI[5]", so
    // "KI[5]Argon=1.4573" gives "Argon".
    const QString kGas = kInternal.section('=', 0, 0).mid(5);
    f.set("0B", "t,e", "TE");
    f.set("0B", "t,f,3", "TF3");
    f.set("0B", "t,l,500", "TL500");
    f.set("0B", "a,e", "AE");
    f.set("0B", "a,l,5", "AL5");
    f.set("0B", "a,h,80", "AH80");
    f.set("0B", "a,a,3", "AA3");
    f.set("0B", "r,1,h", "R1H");
    f.set("0B", "r,2,a", "R2A");
    f.set("0B", "ta,e", "TAE");
    f.set("0B", "ta,h,45", "TAH45");
    f.set("0B", "pa,l,12", "PAL12");
    // Read straight from the instrument, so the stored and shown full scale can be compared with
    // its own value.
    const double fullScale = value(f.link.exchange(f.link.frame("0B", "e")));
    ASSERT_GT(fullScale, 0);

    // Switching to device 2 synchronises it. The checks below compare each stored field with what
    // was set through the line.
    ASSERT_TRUE(f.sync.selectCurrentDevice(2));

    const DeviceState& s = f.registry.state(2);
    EXPECT_EQ(s.tempPressInstalled, 1);
    EXPECT_EQ(s.fullScale, fullScale);
    // "g,t,2" is stored as 2 but shown as "3 Argon", because the label counts from one.
    EXPECT_EQ(s.gasTable, 2);
    EXPECT_EQ(s.engUnit, 3);
    EXPECT_EQ(s.flowCondition, 1);
    EXPECT_EQ(s.kFactorMode, 1);
    EXPECT_EQ(s.kFactorIndex, 5);
    EXPECT_EQ(s.kFactorGasName, kGas);
    EXPECT_EQ(s.totalizerEnabled, 1);
    EXPECT_EQ(s.totalizerStartFlow, 3);
    EXPECT_EQ(s.totalizerStopVolume, 500);
    EXPECT_EQ(s.flowAlarmEnabled, 1);
    EXPECT_EQ(s.flowAlarmLow, 5);
    EXPECT_EQ(s.flowAlarmHigh, 80);
    EXPECT_EQ(s.flowAlarmDelay, 3);
    // Relay letter H is stored as 2 and A as 5, matching the labels "High Flow Alarm" and "High
    // Temperature".
    EXPECT_EQ(s.relay1Assignment, 2);
    EXPECT_EQ(s.relay2Assignment, 5);
    EXPECT_EQ(s.tempAlarmEnabled, 1);
    EXPECT_EQ(s.tempAlarmHigh, 45);
    EXPECT_EQ(s.pressAlarmLow, 12);
    EXPECT_EQ(f.registry.state(1), DeviceState::loaded()); // the other instrument is not touched

    const std::pair<Control, QString> labels[] = {
        {ui::info_panel::valveMode, "Temp./Pressure  :   Installed    "},
        {ui::info_panel::fullScale, "Full Scale Range :   " + text(fullScale) + "  SLPM"},
        {ui::info_panel::engineeringUnit, "Engineering Unit  :   mL/min ACTUAL"},
        {ui::info_panel::gasTable, "Gas Table (1-10)  :   3 Argon"},
        {ui::info_panel::kFactor, "K Factor (N2)         :   KI[5]" + kGas},
        {ui::info_panel::totalizerMode, "Totalizer Mode     :   Enabled"},
        {ui::info_panel::totalizerStop, "    Stop Volume     :   500  mL"},
        {ui::info_panel::flowAlarmMode, "Flow Alarm Mode :   Enabled"},
        {ui::info_panel::flowAlarmDelay, "    Action Delay      :   3 Sec."},
        {ui::info_panel::relay1, "Relay #1 Status   :   High Flow Alarm"},
        {ui::info_panel::relay2, "Relay #2 Status   :   High Temperature"},
        {ui::info_panel::tempAlarmMode, "Temper. Alarm     :   Enabled"},
        {ui::info_panel::tempAlarmHigh, "    High (deg.C)      :   45"},
        {ui::info_panel::pressAlarmLow, "    Low  (PSI)           :   12"},
        {ui::info_panel::address, "Address (Hex)      :   0B"},
        {ui::main_window::addressPanel, "Address: 0B"},
        {ui::main_window::devicePanel, "Device: 2"},
        {ui::main_window::tempPressPanel, "Temp/Press: YES"},
        {ui::main_window::fullScalePanel, "FSF: " + text(fullScale)},
    };
    // Every label must carry exactly the expected text, and the control name is printed when one
    // differs.
    for (const auto& [name, expected] : labels)
        EXPECT_EQ(f.view.text(name), expected) << name;
    // The totalizer reading is the last command of the synchronisation, framed for 0B.
    EXPECT_EQ(f.link.transmitted(), "!0B,t,r");

    // Back to the first instrument, which still has its factory settings.
    ASSERT_TRUE(f.sync.selectCurrentDevice(1));
    // The switch back makes 0A current and shows its factory values without any prompt: gas table
    // 0 appears as "1 Nitrogen".
    EXPECT_EQ(f.registry.currentAddress, "0A");
    EXPECT_EQ(f.registry.state(1).gasTable, 0);
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   1 Nitrogen");
    EXPECT_EQ(f.view.text(ui::info_panel::engineeringUnit), "Engineering Unit  :   L/min STD");
    EXPECT_EQ(f.view.text(ui::info_panel::kFactor), "K Factor (N2)         :   Disabled (K=1.00000)");
    EXPECT_EQ(f.view.text(ui::info_panel::relay2), "Relay #2 Status   :   No Action");
    EXPECT_TRUE(f.prompts.asked.empty());
}

TEST(DeviceSyncE2E, InstrumentWithoutTheOption)
{
    // Without "--rs485" the link runs in RS-232 mode and frames nothing.
    SimFixture f({"--no-temp-pressure", "--no-noise"});
    REQUIRE_SIM(f);

    // The probe finds no option, so the state, panels and menus all report it missing and the
    // temperature alarm label gets no text.
    EXPECT_EQ(f.sync.synchronizeDevice(1), SyncOutcome::Completed);

    EXPECT_EQ(f.registry.state(1).tempPressInstalled, 0);
    EXPECT_EQ(f.view.text(ui::info_panel::valveMode), "Temp./Pressure  :   Not Installed");
    EXPECT_EQ(f.view.text(ui::main_window::tempPressPanel), "Temp/Press: NO ");
    EXPECT_FALSE(f.view.isVisible(ui::info_panel::tempPressFrame, true));
    EXPECT_FALSE(f.view.isEnabled(ui::main_menu::tempAlarmMenu, true));
    EXPECT_FALSE(f.view.isEnabled(ui::main_menu::pressAlarmMenu, true));
    EXPECT_FALSE(f.view.hasText(ui::info_panel::tempAlarmHigh));
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   1 Nitrogen");
    EXPECT_EQ(f.view.text(ui::info_panel::totalizerMode), "Totalizer Mode     :   Disabled");
    EXPECT_EQ(f.link.transmitted(), "t,r");
    EXPECT_TRUE(f.prompts.asked.empty());
}

} // namespace
