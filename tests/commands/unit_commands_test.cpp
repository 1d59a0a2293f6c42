// Units, K factor and gas table: routines that address a given device, the gas table selection
// in both of its modes, and the upload of a device's pending unit settings.
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "setting_fixture.h"

#include <QSignalSpy>

using namespace nxf;
using namespace nxf::test;

namespace {

// Message the upload test expects to see once a unit definition has failed on both attempts; the
// \r inside is part of the expected text.
const QString kNotAccessible =
    "Device is not accessible. Transmission is terminated!\r Make sure device is connected to the system!";

// Single-device sampling as the window runs it, to see when an exchange holds it.
struct Sampling {
    // Gives the link a timer under the sampling timer's control name and starts single-device
    // monitoring, so commands run as they do while the window samples. The 100 s interval keeps
    // ticks out of a test; only whether the timer is active matters.
    explicit Sampling(SettingFixture& f)
    {
        timer.setObjectName(ui::main_window::samplingTimer);
        timer.start(100000);
        f.link.setSamplingTimer(&timer);
        f.link.beginSingleMonitor();
        // Each time the port reports its transmit buffer drained, the timer's state is recorded. A
        // false entry means sampling was held while that write went out.
        QObject::connect(&f.port, &SerialPort::notification, [this](int code) {
            if (code == PortEvent::TransmitDrained)
                runningWhileSent << timer.isActive();
        });
    }
    QTimer timer;
    QList<bool> runningWhileSent;
};

// userUnitDefinition joins the factor in general decimal form, a letter for the time base and a
// density flag. From the cases, time bases 0, 1 and 2 give S, M and H, and 5 also gives H. Density
// 0 gives N, while 1 and -1 give Y. 1e-7 is written 1E-07.
TEST(UnitCommands, UserUnitDefinitionFromTheDeviceEntry)
{
    struct Case {
        double factor;
        qint16 timeBase, density;
        const char* expected;
    };
    for (const Case& c : {Case{1.0, 0, 0, "1,S,N"}, Case{0.035315, 1, 1, "0.035315,M,Y"}, Case{2.0, 2, 0, "2,H,N"},
                          Case{1e-7, 5, -1, "1E-07,H,Y"}}) {
        DeviceEntry e;
        e.userUnitFactor = c.factor;
        e.userUnitTimeBase = c.timeBase;
        e.userUnitDensity = c.density;
        EXPECT_EQ(UnitCommands::userUnitDefinition(e), c.expected);
    }
}

// With RS-485 addressing, selectUnit(6, 2) sends u,CFM behind device 2's !1F, prefix. The reply
// UCFM confirms it, so state index 1 takes unit 6 and device 1 keeps 0. The panel line and the
// shared unit label stay as they were. Sampling is held for the one write and runs again
// afterwards.
TEST(UnitCommands, UnitOfAnotherDeviceIsStoredThereAndNotShown)
{
    SettingFixture f;
    Sampling sampling(f);
    QSignalSpy unitChanged(&f.units, &UnitCommands::unitChangedWhileMonitoring);
    f.link.setRs232Mode(false);
    f.replies.insert("u,CFM", "UCFM");
    f.units.selectUnit(6, 2);
    EXPECT_EQ(f.instrument.commands, QStringList{"!1F,u,CFM"});
    EXPECT_EQ(f.registry.deviceStates[1].engUnit, 6);
    EXPECT_EQ(f.registry.deviceStates[0].engUnit, 0);
    EXPECT_FALSE(f.view.hasText(ui::info_panel::engineeringUnit));
    EXPECT_TRUE(f.registry.unitLabel.isEmpty());
    EXPECT_EQ(sampling.runningWhileSent, QList<bool>{false});
    EXPECT_TRUE(sampling.timer.isActive());
    // The monitor refreshes its unit on the next tick.
    EXPECT_EQ(unitChanged.count(), 1);
}

// Flow condition 1 adds ACTUAL to the unit line, and the volume label, with its two leading
// blanks, follows the stop volume. The monitoring signal needs both monitoring and a confirmed
// unit, so neither the first call nor the unanswered one raises it.
TEST(UnitCommands, UnitLabelsFollowTheFlowConditionAndMonitoringFlagsOnlyOnSuccess)
{
    SettingFixture f;
    QSignalSpy unitChanged(&f.units, &UnitCommands::unitChangedWhileMonitoring);
    f.registry.deviceStates[0].flowCondition = 1;
    f.registry.deviceStates[0].totalizerStopVolume = 12.75;
    f.replies.insert("u,mL/h", "UmL/h");
    f.units.selectUnit(4, 1);
    EXPECT_EQ(f.view.text(ui::info_panel::engineeringUnit), "Engineering Unit  :   mL/h ACTUAL");
    EXPECT_EQ(f.view.text(ui::info_panel::totalizerStop), "    Stop Volume     :   12.75  mL");
    EXPECT_EQ(f.registry.unitLabel, "mL/h");
    EXPECT_EQ(f.registry.volumeUnitLabel, "  mL");
    EXPECT_EQ(unitChanged.count(), 0); // no monitoring

    Sampling sampling(f);
    // No reply is scripted for u,mL/min, so this command goes out unconfirmed; the timer is still
    // restarted.
    f.units.selectUnit(3, 1); // not answered
    EXPECT_EQ(unitChanged.count(), 0);
    EXPECT_TRUE(sampling.timer.isActive());
    // A code outside the table sends nothing.
    f.units.selectUnit(10, 1);
    // Device 65 sends nothing either, which leaves only the commands for units 4 and 3 below.
    f.units.selectUnit(1, 65);
    EXPECT_EQ(f.instrument.commands, (QStringList{"u,mL/h", "u,mL/min"}));
}

// The reply is shown on the panel as it came. It carries none of the markers the code reads, so
// kFactorMode becomes 1 while the stored index 7 and the gas name Argon stay. Index 7 also chose
// the k,i,7 command.
TEST(UnitCommands, InternalKFactorReplyWithoutMarkersKeepsIndexAndGasName)
{
    SettingFixture f;
    f.registry.deviceStates[0].kFactorIndex = 7;
    f.registry.deviceStates[0].kFactorGasName = "Argon";
    f.replies.insert("k,i,7", "KI Helium 1.45");
    f.choose(ui::main_menu::kFactorInternal);
    EXPECT_EQ(f.registry.deviceStates[0].kFactorMode, 1);
    EXPECT_EQ(f.registry.deviceStates[0].kFactorIndex, 7);
    EXPECT_EQ(f.registry.deviceStates[0].kFactorGasName, "Argon");
    EXPECT_EQ(f.view.text(ui::info_panel::kFactor), "K Factor (N2)         :   KI Helium 1.45");
}

// The answer 3 counts from one, so the command carries 2 and the echo GT2 stores it. The gas name
// is then read with mr,100 over RS-232, or with MR,100 behind !0A, over RS-485. The panel shows
// the answer as typed plus the name.
TEST(UnitCommands, GasTableAskedCountsFromOneAndReadsTheGasNameForThePanel)
{
    for (const bool rs232 : {true, false}) {
        SCOPED_TRACE(rs232 ? "RS-232" : "RS-485");
        SettingFixture f;
        Sampling sampling(f);
        f.link.setRs232Mode(rs232);
        f.replies.insert("g,t,2", "GT2");
        f.replies.insert(rs232 ? "mr,100" : "MR,100", "Argon");
        f.prompts.answerInput(QString("3"));
        f.choose(ui::main_menu::gasTableSet);
        ASSERT_EQ(f.prompts.asked.size(), 1u);
        EXPECT_EQ(f.prompts.asked[0].title, "Gas Table Selection");
        EXPECT_EQ(f.prompts.asked[0].text, "Enter number of the Gas Table [1-10]:");
        EXPECT_EQ(f.instrument.commands,
                  rs232 ? QStringList({"g,t,2", "mr,100"}) : QStringList({"!0A,g,t,2", "!0A,MR,100"}));
        EXPECT_EQ(f.registry.deviceStates[0].gasTable, 2);
        EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   3   Argon");
        // Sampling stays held from the question to the gas name, and runs again afterwards.
        EXPECT_EQ(sampling.runningWhileSent, QList<bool>({false, false}));
        EXPECT_TRUE(sampling.timer.isActive());
    }
}

TEST(UnitCommands, GasTableRefusedOrUnansweredChangesNothing)
{
    // Only the exact echo GT2 confirms table 2. A different number, lower case, a trailing blank,
    // an empty reply, an error text or silence all keep the stored 7, skip the name query and
    // leave the panel line unwritten.
    for (const char* reply : std::initializer_list<const char*>{"GT3", "gt2", "GT2 ", "", "Error#2", nullptr}) {
        SCOPED_TRACE(reply ? reply : "no reply");
        SettingFixture f;
        f.registry.deviceStates[0].gasTable = 7;
        if (reply)
            f.replies.insert("g,t,2", reply);
        f.replies.insert("mr,100", "Argon");
        f.prompts.answerInput(QString("3"));
        f.choose(ui::main_menu::gasTableSet);
        EXPECT_EQ(f.instrument.commands, QStringList{"g,t,2"});
        EXPECT_EQ(f.registry.deviceStates[0].gasTable, 7);
        EXPECT_FALSE(f.view.hasText(ui::info_panel::gasTable));
    }
}

// The prompt names 1-10, but 11 is not refused: it goes out as 10 and is stored. An empty name
// leaves the three blanks after the number.
TEST(UnitCommands, GasTableNumberGoesOutUncheckedAndAnEmptyNameLeavesTheBlanks)
{
    SettingFixture f;
    f.replies.insert("g,t,10", "GT10");
    f.replies.insert("mr,100", "");
    f.prompts.answerInput(QString("11"));
    f.choose(ui::main_menu::gasTableSet);
    EXPECT_EQ(f.registry.deviceStates[0].gasTable, 10);
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   11   ");
}

// An empty answer writes nothing, and the timer held for the question starts again.
TEST(UnitCommands, GasTableEmptyAnswerSendsNothingAndResumesSampling)
{
    SettingFixture f;
    Sampling sampling(f);
    f.prompts.answerInput(QString(""));
    f.choose(ui::main_menu::gasTableSet);
    EXPECT_TRUE(f.port.written.isEmpty());
    EXPECT_TRUE(sampling.timer.isActive());
}

// Called directly, selectGasTable takes the device's pendingGasTable and asks nothing. Device 2
// stores 4 and reads no name. Device 1, the current one, sends table 0 and then the name query,
// and its panel shows 0 + 1 = 1.
TEST(UnitCommands, PendingGasTableGoesToItsDeviceWithoutAsking)
{
    SettingFixture f;
    f.link.setRs232Mode(false);
    f.registry.deviceStates[1].pendingGasTable = 4;
    f.registry.deviceStates[0].pendingGasTable = 0;
    f.replies.insert("g,t,4", "GT4");
    f.replies.insert("g,t,0", "GT0");
    f.replies.insert("MR,100", "Nitrogen");
    // Another device: its table is stored, the panel (which shows the current device) is not touched.
    f.units.selectGasTable(2, 0);
    EXPECT_EQ(f.registry.deviceStates[1].gasTable, 4);
    EXPECT_FALSE(f.view.hasText(ui::info_panel::gasTable));
    // The current device: its panel line shows the table counted from 1.
    f.units.selectGasTable(1, 0);
    EXPECT_EQ(f.instrument.commands, (QStringList{"!1F,g,t,4", "!0A,g,t,0", "!0A,MR,100"}));
    EXPECT_EQ(f.view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   1   Nitrogen");
    EXPECT_TRUE(f.prompts.asked.empty());
}

// One run of applyPendingUnits(2). engUnit and pendingMark preset device 2's unit and pending
// flag, and definitionReplies answers each upload attempt in order. sent, engUnitAfter and failed
// are what the run must leave behind.
struct UploadCase {
    const char* name;
    qint16 engUnit;
    bool pendingMark;
    QList<QByteArray> definitionReplies; // in turn; a null one stays silent
    QStringList sent;
    qint16 engUnitAfter;
    bool failed;
};

TEST(UnitCommands, PendingUnitUploadsTheUserDefinitionThenSelectsThePendingUnit)
{
    const QString upload = "!1F,U,UD,0.5,S,Y";
    const QByteArray silent;
    // Only unit 9 needs the definition; with unit 2, just the pending unit 1 is selected as
    // u,L/min. Both UUD,0.5,S,Y and a bare UUD accept it, while a refusal or silence earns one
    // more try. After two failures nothing is selected and the refused flag and message follow.
    // Without the pending mark, the definition is still uploaded but no unit is selected.
    const QList<UploadCase> cases{
        {"not the user unit", 2, true, {}, {"!1F,u,L/min"}, 1, false},
        {"no unit marked", 2, false, {}, {}, 2, false},
        {"definition taken", 9, true, {"UUD,0.5,S,Y"}, {upload, "!1F,u,L/min"}, 1, false},
        {"taken on the second try", 9, true, {"Error#2", "UUD"}, {upload, upload, "!1F,u,L/min"}, 1, false},
        {"silent once", 9, true, {silent, "UUD"}, {upload, upload, "!1F,u,L/min"}, 1, false},
        {"refused twice", 9, true, {"Error#2", "Error#2"}, {upload, upload}, 9, true},
        // Silence is no confirmation either.
        {"silent twice", 9, true, {silent, silent}, {upload, upload}, 9, true},
        {"taken, nothing marked", 9, false, {"UUD"}, {upload}, 9, false},
    };
    for (const UploadCase& c : cases) {
        SCOPED_TRACE(c.name);
        SettingFixture f;
        Sampling sampling(f);
        f.link.setRs232Mode(false);
        f.registry.devices[1].userUnitFactor = 0.5;
        f.registry.devices[1].userUnitTimeBase = 0;
        f.registry.devices[1].userUnitDensity = 1;
        f.registry.deviceStates[1].engUnit = c.engUnit;
        f.registry.deviceStates[1].pendingEngUnit = 1;
        f.registry.engUnitPending[1] = c.pendingMark ? true : false;
        f.replies.insert("u,L/min", "UL/min");
        f.inTurn.insert("U,UD,0.5,S,Y", c.definitionReplies);
        // Preset so that each case shows the call deciding the flag afresh.
        f.registry.unitUploadRefused = true; // left from an earlier upload

        f.units.applyPendingUnits(2);
        EXPECT_EQ(f.instrument.commands, c.sent);
        EXPECT_EQ(f.registry.deviceStates[1].engUnit, c.engUnitAfter);
        EXPECT_EQ(f.registry.unitUploadRefused, c.failed);
        EXPECT_EQ(f.shownMessages(), c.failed ? QStringList{kNotAccessible} : QStringList{});
        EXPECT_TRUE(sampling.timer.isActive());
        EXPECT_FALSE(sampling.runningWhileSent.contains(true));
    }
}

// When the port cannot open, nothing is written and the refused flag left from before comes back
// false.
TEST(UnitCommands, PendingUnitWithThePortClosedSendsNothing)
{
    SettingFixture f;
    f.port.failOpen = true;
    f.registry.deviceStates[0].engUnit = 9;
    f.registry.engUnitPending[0] = true;
    f.registry.unitUploadRefused = true;
    f.units.applyPendingUnits(1);
    EXPECT_TRUE(f.port.written.isEmpty());
    EXPECT_FALSE(f.registry.unitUploadRefused);
}

} // namespace
