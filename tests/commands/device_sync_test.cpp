// Reading settings back through the command link from a scripted instrument.
#include "commands/device_sync.h"

#include "commands/line_responder.h"
#include "common/view_state.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "support/fake_clock.h"
#include "support/link_under_test.h"
#include "support/scripted_prompts.h"
#include "transport/command_link.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// The message expected when a device never answers the probe. The "\r" splits it into two lines.
const QString kNotAccessible = QStringLiteral("Device is not accessible. Transmission is terminated!\r"
                                              " Make sure device is connected to the system!");
// The message expected when a disabled device is chosen while monitoring.
const QString kDisabledDevice = QStringLiteral("Device is Disabled for Communication!\r"
                                               "Change Device Properties and try again!");

// The command order of a full synchronisation of a device with the temperature/pressure option. It
// runs: the probe "tr", full scale, unit, gas table, flow condition, K factor, totalizer and flow
// alarm settings, both relays, the two option alarms and the totalizer reading. Tests cut it with
// mid(): mid(0, 6) ends at "K,S" and mid(0, 11) at "TA,S".
const QStringList kFullSync = {"tr",  "e",     "u,s",   "g,s",  "FC,S", "K,S", "T,S",
                               "A,S", "r,1,s", "r,2,s", "TA,S", "PA,S", "t,r"};

class SyncTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so the link, sync and responder find the port,
    // prompts, clock, registry and view already built.
    SyncTest() : link(port, prompts, clock), sync(link, registry, view, prompts), responder(port)
    {
        link.setReplyTimeout(30); // the production 2000 ms, shortened
        link.setPortOpener([this] { return port.open(); });
        timer4.setObjectName(ui::main_window::samplingTimer);
        timer4.setInterval(3600 * 1000); // held and resumed here, never ticks
        // The link holds and resumes this timer around exchanges. Tests read isActive() to see
        // whether sampling was paused.
        link.setSamplingTimer(&timer4);
        addDevice(1, "1", "0A", 1);
        addDevice(2, "2", "0B", 1);
        // Puts the responder on its instrument-like default replies. Tests override single
        // commands with on() or silence().
        responder.answerAsInstrument();
        // Opened here so most tests start with an open port; those that need it closed close it
        // themselves.
        port.open();
    }

    // Stores device p with the name "Line <number>" that the description label shows, and gives it
    // the loaded state. deviceCount rises to p when p is higher and never shrinks.
    void addDevice(int p, const QString& number, const QString& address, qint16 commEnabled)
    {
        DeviceEntry e = DeviceEntry::newDevice(number, address);
        e.name = "Line " + number;
        e.commEnabled = commEnabled;
        registry.entry(p) = e;
        registry.state(p) = DeviceState::loaded();
        registry.deviceCount = qint16(std::max<int>(registry.deviceCount, p));
    }

    // Monitoring starts with the sampling timer running, so a test can see it stopped during a
    // synchronisation and running again afterwards.
    void startMonitoring()
    {
        link.beginSingleMonitor();
        timer4.start();
    }

    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    LinkUnderTest link;
    DeviceRegistry registry;
    ViewState view;
    QTimer timer4;
    DeviceSync sync;
    LineResponder responder;
};

// ---------------------------------------------------------------------------------------------
// Single read-backs: accepted replies, refused ones and silence.

struct ReadCase {
    // One read-back case: the command it must send, the canned reply, and what the state, unit
    // label and view must hold afterwards.
    const char* what;
    std::function<void(DeviceSync&)> read;
    const char* command;
    const char* reply;                               // nullptr: no reply at all
    std::function<void(DeviceState&)> change;        // expected change of the state; none when refused
    std::vector<std::pair<Control, QString>> labels; // every label written, with its text
    // Reset to "L/min" before each case, so only unit read-backs are expected to change it.
    QString unitLabel = QStringLiteral("L/min");
};

// Turns a read-back that takes a device number into a callable that reads device 1.
auto rd(void (DeviceSync::*f)(int))
{
    return [f](DeviceSync& s) { (s.*f)(1); };
}
// The relay read-back also takes the relay number, so it gets its own adapter.
auto relay(int r)
{
    return [r](DeviceSync& s) { s.readRelayStatus(1, r); };
}

TEST_F(SyncTest, EachReadBackTakesItsReplyAndRefusesOtherForms)
{
    using S = DeviceState;
    const ReadCase cases[] = {
        {"full scale",
         rd(&DeviceSync::readFullScale),
         "e",
         "10.5",
         [](S& s) { s.fullScale = 10.5; },
         {{ui::info_panel::fullScale, "Full Scale Range :   10.5  SLPM"},
          {ui::main_window::fullScalePanel, "FSF: 10.5"}}},
        {"full scale from any text",
         rd(&DeviceSync::readFullScale),
         "e",
         "abc",
         [](S& s) { s.fullScale = 0; },
         {{ui::info_panel::fullScale, "Full Scale Range :   0  SLPM"}, {ui::main_window::fullScalePanel, "FSF: 0"}}},
        {"unit",
         rd(&DeviceSync::readEngUnit),
         "u,s",
         "UmL/min",
         [](S& s) { s.engUnit = 3; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   mL/min"}},
         "mL/min"},
        {"unit percent",
         rd(&DeviceSync::readEngUnit),
         "u,s",
         "U%",
         [](S& s) { s.engUnit = 0; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   %"}},
         "%"},
        {"unit not in the table",
         rd(&DeviceSync::readEngUnit),
         "u,s",
         "USLPM",
         [](S&) {},
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   SLPM"}},
         "SLPM"},
        {"unit wrong marker", rd(&DeviceSync::readEngUnit), "u,s", "Error#1", nullptr, {}},
        {"gas table",
         rd(&DeviceSync::readGasTable),
         "g,s",
         "GS3,Argon",
         [](S& s) { s.gasTable = 3; },
         {{ui::info_panel::gasTable, "Gas Table (1-10)  :   4 Argon"}}},
        {"gas table wrong marker", rd(&DeviceSync::readGasTable), "g,s", "GT3,Argon", nullptr, {}},
        {"condition actual",
         rd(&DeviceSync::readFlowCondition),
         "FC,S",
         "FC,ACTUAL",
         [](S& s) { s.flowCondition = 1; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   L/min ACTUAL"}}},
        {"condition other text",
         rd(&DeviceSync::readFlowCondition),
         "FC,S",
         "FC,NORMAL",
         [](S&) {},
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   L/min NORMAL"}}},
        {"condition wrong marker", rd(&DeviceSync::readFlowCondition), "FC,S", "F,STD", nullptr, {}},
        {"k factor internal",
         rd(&DeviceSync::readKFactor),
         "K,S",
         "KI=1.4573[5]Argon",
         [](S& s) {
             // "[5]" gives the index and the text after the bracket gives the gas name. The number
             // after '=' becomes the factor.
             s.kFactorMode = 1;
             s.kFactorIndex = 5;
             s.kFactorGasName = "Argon";
             s.userKFactor = 1.4573;
         },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   KI=1.4573[5]Argon"}}},
        {"k factor internal without brackets",
         rd(&DeviceSync::readKFactor),
         "K,S",
         "KI=1.2",
         [](S& s) {
             // Without brackets only the mode and the factor change; the index and gas name keep
             // their base values.
             s.kFactorMode = 1;
             s.userKFactor = 1.2;
         },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   KI=1.2"}}},
        {"k factor user",
         rd(&DeviceSync::readKFactor),
         "K,S",
         "KU=2.5",
         [](S& s) {
             // "KU" selects mode 2, and the label gets a "User" prefix.
             s.kFactorMode = 2;
             s.userKFactor = 2.5;
         },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   User KU=2.5"}}},
        {"k factor disabled",
         rd(&DeviceSync::readKFactor),
         "K,S",
         "KD",
         [](S& s) {
             // "KD" carries no number, yet the factor is reset to 1.0 and shown with five
             // decimals.
             s.kFactorMode = 0;
             s.userKFactor = 1.0;
         },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   Disabled (1.00000)"}}},
        {"k factor other kind", rd(&DeviceSync::readKFactor), "K,S", "KX=3", nullptr, {}},
        {"totalizer disabled",
         rd(&DeviceSync::readTotalizerSettings),
         "T,S",
         "TS:S,2.0,100",
         [](S& s) {
             // 'S' after the colon means disabled, and the two numbers are the start flow and the
             // stop volume.
             s.totalizerEnabled = 0;
             s.totalizerStartFlow = 2;
             s.totalizerStopVolume = 100;
         },
         {{ui::info_panel::totalizerMode, "Totalizer Mode     :   Disabled"},
          {ui::info_panel::totalizerStart, "    Start Flow (%)    :   2"},
          {ui::info_panel::totalizerStop, "    Stop Volume     :   100  L"}}},
        {"totalizer enabled by any other letter",
         rd(&DeviceSync::readTotalizerSettings),
         "T,S",
         "TS:E,2.5,0",
         [](S& s) {
             // Any letter other than 'S' counts as enabled, here 'E'.
             s.totalizerEnabled = 1;
             s.totalizerStartFlow = 2.5;
         },
         {{ui::info_panel::totalizerMode, "Totalizer Mode     :   Enabled"},
          {ui::info_panel::totalizerStart, "    Start Flow (%)    :   2.5"},
          {ui::info_panel::totalizerStop, "    Stop Volume     :   0  L"}}},
        {"totalizer wrong marker", rd(&DeviceSync::readTotalizerSettings), "T,S", "TS,S,2.0,100", nullptr, {}},
        {"flow alarm, low limit first",
         rd(&DeviceSync::readFlowAlarmSettings),
         "A,S",
         "AS:E,10,90,3",
         [](S& s) {
             // The reply gives low, high, then delay, while the labels are written high before
             // low. The order check at the end of the loop holds them to that.
             s.flowAlarmEnabled = 1;
             s.flowAlarmLow = 10;
             s.flowAlarmHigh = 90;
             s.flowAlarmDelay = 3;
         },
         {{ui::info_panel::flowAlarmMode, "Flow Alarm Mode:   Enabled"},
          {ui::info_panel::flowAlarmHigh, "   High (%F.S.)       :   90"},
          {ui::info_panel::flowAlarmLow, "    Low (% F.S.)      :   10"},
          {ui::info_panel::flowAlarmDelay, "    Action Delay      :   3 Sec."}}},
        {"flow alarm delay half to even",
         rd(&DeviceSync::readFlowAlarmSettings),
         "A,S",
         "AS:S,5.5,80,2.5",
         [](S& s) {
             // The delay 2.5 is stored as 2, rounding half to even, while the low limit 5.5 keeps
             // its fraction.
             s.flowAlarmLow = 5.5;
             s.flowAlarmHigh = 80;
             s.flowAlarmDelay = 2;
         },
         {{ui::info_panel::flowAlarmMode, "Flow Alarm Mode:   Disabled"},
          {ui::info_panel::flowAlarmHigh, "   High (%F.S.)       :   80"},
          {ui::info_panel::flowAlarmLow, "    Low (% F.S.)      :   5.5"},
          {ui::info_panel::flowAlarmDelay, "    Action Delay      :   2 Sec."}}},
        {"flow alarm wrong marker", rd(&DeviceSync::readFlowAlarmSettings), "A,S", "TAS:E,10,90", nullptr, {}},
        {"temperature alarm",
         rd(&DeviceSync::readTempAlarmSettings),
         "TA,S",
         "TAS:E,5,45.5",
         [](S& s) {
             // The reply gives low then high, and again the high label is written first.
             s.tempAlarmEnabled = 1;
             s.tempAlarmLow = 5;
             s.tempAlarmHigh = 45.5;
         },
         {{ui::info_panel::tempAlarmMode, "Temper. Alarm     :   Enabled"},
          {ui::info_panel::tempAlarmHigh, "    High (deg.C)      :   45.5"},
          {ui::info_panel::tempAlarmLow, "    Low  (deg.C)      :   5"}}},
        {"temperature alarm wrong marker", rd(&DeviceSync::readTempAlarmSettings), "TA,S", "PAS:E,5,45", nullptr, {}},
        {"pressure alarm",
         rd(&DeviceSync::readPressAlarmSettings),
         "PA,S",
         "PAS:S,12,95",
         [](S& s) {
             // 'S' leaves the pressure alarm disabled, so only the two limits are expected to
             // change.
             s.pressAlarmLow = 12;
             s.pressAlarmHigh = 95;
         },
         {{ui::info_panel::pressAlarmMode, "Pressure Alarm    :   Disabled"},
          {ui::info_panel::pressAlarmHigh, "    High (PSI)           :   95"},
          {ui::info_panel::pressAlarmLow, "    Low  (PSI)           :   12"}}},
        {"pressure alarm wrong marker", rd(&DeviceSync::readPressAlarmSettings), "PA,S", "AS:S,12,95,1", nullptr, {}},
        {"relay 1",
         relay(1),
         "r,1,s",
         "R1H",
         [](S& s) { s.relay1Assignment = 2; },
         {{ui::info_panel::relay1, "Relay #1 Status   :   High Flow Alarm"}}},
        {"relay 2 range",
         relay(2),
         "r,2,s",
         "R2R",
         [](S& s) { s.relay2Assignment = 4; },
         {{ui::info_panel::relay2, "Relay #2 Status   :   Range between H & L"}}},
        {"relay 2 temperature",
         relay(2),
         "r,2,s",
         "R2A",
         [](S& s) { s.relay2Assignment = 5; },
         {{ui::info_panel::relay2, "Relay #2 Status   :   High Temperature"}}},
        {"relay invalid letter", relay(1), "r,1,s", "R1X", nullptr, {}},
        {"relay lower-case letter", relay(1), "r,1,s", "R1h", nullptr, {}},
        {"totalizer reading", rd(&DeviceSync::readTotalizer), "t,r", "12.34", [](S& s) { s.totalizer = 12.34; }, {}},
        {"totalizer error keeps the total", rd(&DeviceSync::readTotalizer), "t,r", "Error#1", nullptr, {}},
        {"alarm high", rd(&DeviceSync::readFlowAlarmStatus), "a,r", "H", [](S& s) { s.flowAlarmState = 1; }, {}},
        {"alarm low", rd(&DeviceSync::readFlowAlarmStatus), "a,r", "L", [](S& s) { s.flowAlarmState = 2; }, {}},
        {"alarm longer reply", rd(&DeviceSync::readFlowAlarmStatus), "a,r", "HL", nullptr, {}},
    };

    // Unit, condition and alarm state are non-zero, so a reply that reset them to zero would show
    // as a difference.
    DeviceState base = DeviceState::addedInDialog();
    base.engUnit = 1;
    base.flowCondition = 1;
    base.flowAlarmState = 2;
    base.totalizer = 7.5; // a total an error reply must not wipe
    QStringList written;
    // Collects the names of written labels in order, to compare with each case's list.
    QObject::connect(&view, &ViewState::textChanged, &view,
                     [&](const QString& name, const QString&) { written << name; });

    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        // State, unit label and record are reset for every case, so one case cannot leak into the
        // next.
        registry.state(1) = base;
        registry.unitLabel = "L/min";
        written.clear();
        responder.on(c.command, {QString::fromLatin1(c.reply)});
        // Commands from earlier cases stay in the responder, so only those sent after this point
        // are checked.
        const qsizetype before = responder.commands.size();

        c.read(sync);

        // Each read-back sends its command exactly once, whether its reply is accepted or refused.
        EXPECT_EQ(responder.commands.mid(before), QStringList{c.command});
        DeviceState expected = base;
        // A case without a change expects the base state unchanged, because the reply was refused.
        if (c.change)
            c.change(expected);
        EXPECT_EQ(registry.state(1), expected);
        EXPECT_EQ(registry.unitLabel, c.unitLabel);
        QStringList names;
        for (const auto& [name, text] : c.labels) {
            names << name;
            EXPECT_EQ(view.text(name), text) << name;
        }
        // Comparing whole lists checks that no other label was written and that the order of
        // writing holds.
        EXPECT_EQ(written, names);
    }
}

TEST_F(SyncTest, NoReplyChangesNothing)
{
    const std::function<void(DeviceSync&)> reads[] = {
        rd(&DeviceSync::readFullScale),
        rd(&DeviceSync::readEngUnit),
        rd(&DeviceSync::readGasTable),
        rd(&DeviceSync::readFlowCondition),
        rd(&DeviceSync::readKFactor),
        rd(&DeviceSync::readTotalizerSettings),
        rd(&DeviceSync::readFlowAlarmSettings),
        rd(&DeviceSync::readTempAlarmSettings),
        rd(&DeviceSync::readPressAlarmSettings),
        relay(1),
        relay(2),
        rd(&DeviceSync::readTotalizer),
        rd(&DeviceSync::readFlowAlarmStatus),
    };
    // Every read-back command is left unanswered, including the flow alarm status "a,r", which is
    // not part of a synchronisation.
    for (const QString& c : kFullSync)
        responder.silence(c);
    responder.silence("a,r");
    registry.state(1).totalizer = 5;
    const DeviceState before = registry.state(1);
    QSignalSpy texts(&view, &ViewState::textChanged);

    for (const auto& read : reads)
        read(sync);

    // One command per read: a single read-back is not repeated when it gets no reply.
    EXPECT_EQ(responder.commands.size(), std::size(reads));
    EXPECT_EQ(registry.state(1), before);
    // No label is written when nothing was received.
    EXPECT_EQ(texts.count(), 0);
}

TEST_F(SyncTest, ReadBackFramesForTheDeviceAndOpensAClosedPort)
{
    // RS-485 mode makes the frame show which device was read: device 2 gives "!0B,".
    link.setRs232Mode(false);
    // The read-back must open the closed port itself.
    port.close();
    responder.on("K,S", {"KU=0.75"});

    sync.readKFactor(2);

    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(responder.commands, QStringList{"!0B,K,S"});
    EXPECT_EQ(link.transmitted(), "!0B,K,S");
    EXPECT_EQ(registry.state(2).userKFactor, 0.75);

    // A port that cannot be opened: nothing is sent and nothing changes.
    port.close();
    // When opening fails nothing is sent, so the count stays at one and device 1 keeps the loaded
    // state.
    port.failOpen = true;
    sync.readKFactor(1);
    EXPECT_EQ(responder.commands.size(), 1);
    EXPECT_EQ(registry.state(1), DeviceState::loaded());
}

TEST_F(SyncTest, ReadBackStartedInsideAnotherWaitLetsThatReplyComeFirst)
{
    responder.on("f", {"5.000"});
    responder.on("g,s", {"GS4,Helium"});
    // The reply to "f" is delayed, giving the queued read-back time to start while exchange("f")
    // is still waiting.
    responder.replyDelayMs = 5;
    responder.onCommand = [&](const QString& line) {
        if (line == "f") // a timer tick runs a read-back while the reading is awaited
            QTimer::singleShot(1, &sync, [this] { sync.readGasTable(1); });
    };

    const QString reading = link.exchange("f");

    // The outer exchange still gets its own reading. The nested read is sent only after "f",
    // stores "GS4" as 4 and shows "5 Helium".
    EXPECT_EQ(reading, "5.000");
    EXPECT_EQ(responder.commands, QStringList({"f", "g,s"}));
    EXPECT_EQ(registry.state(1).gasTable, 4);
    EXPECT_EQ(view.text(ui::info_panel::gasTable), "Gas Table (1-10)  :   5 Helium");
}

// ---------------------------------------------------------------------------------------------
// The synchronisation.

TEST_F(SyncTest, SynchronizeReadsEverythingInOrderWithTheOption)
{
    // In RS-485 mode each command of the full list goes out framed with "!0B,".
    link.setRs232Mode(false);
    QStringList framed;
    for (const QString& c : kFullSync)
        framed << "!0B," + c;

    EXPECT_EQ(sync.synchronizeDevice(2), SyncOutcome::Completed);

    EXPECT_EQ(responder.commands, framed);
    EXPECT_EQ(link.transmitted(), "!0B,t,r");
    const DeviceState& s = registry.state(2);
    EXPECT_EQ(s.tempPressInstalled, 1);
    // These values come from the responder's instrument-like default replies.
    EXPECT_EQ(s.fullScale, 10);
    EXPECT_EQ(s.tempAlarmHigh, 40);
    EXPECT_EQ(s.totalizer, 12.34);
    EXPECT_EQ(view.text(ui::info_panel::valveMode), "Temp./Pressure  :   Installed    ");
    EXPECT_EQ(view.text(ui::main_window::tempPressPanel), "Temp/Press: YES");
    // The option frame is shown and both option alarm menus are enabled, because the probe was
    // answered.
    EXPECT_TRUE(view.isVisible(ui::info_panel::tempPressFrame, false));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::tempAlarmMenu, false));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::pressAlarmMenu, false));
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(SyncTest, OptionMissingSkipsTheTemperatureAndPressureAlarms)
{
    // An error reply to the probe means the option is missing. The menus and the flag are set
    // beforehand so the test sees them switched off.
    responder.on("tr", {"Error#3"});
    view.setEnabled(ui::main_menu::tempAlarmMenu, true);
    view.setEnabled(ui::main_menu::pressAlarmMenu, true);
    registry.state(1).tempPressInstalled = 1;

    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Completed);

    QStringList expected = kFullSync;
    expected.removeAll("TA,S");
    expected.removeAll("PA,S");
    // Without the option, the temperature and pressure alarm read-backs are left out and all other
    // commands keep their order.
    EXPECT_EQ(responder.commands, expected);
    EXPECT_EQ(registry.state(1).tempPressInstalled, 0);
    EXPECT_EQ(view.text(ui::info_panel::valveMode), "Temp./Pressure  :   Not Installed");
    EXPECT_EQ(view.text(ui::main_window::tempPressPanel), "Temp/Press: NO ");
    EXPECT_FALSE(view.isVisible(ui::info_panel::tempPressFrame, true));
    EXPECT_FALSE(view.isEnabled(ui::main_menu::tempAlarmMenu, true));
    EXPECT_FALSE(view.isEnabled(ui::main_menu::pressAlarmMenu, true));
    EXPECT_FALSE(view.hasText(ui::info_panel::tempAlarmHigh));
}

TEST_F(SyncTest, ProbeIsRepeatedOnceWhenUnanswered)
{
    // The first probe gets an empty reply and the second "22.0 C". The probe is sent once more
    // before the full list, so "tr" appears twice.
    responder.on("tr", {QString(), "22.0 C"});
    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Completed);
    EXPECT_EQ(responder.commands, QStringList{"tr"} + kFullSync);
    EXPECT_EQ(registry.state(1).tempPressInstalled, 1);
}

TEST_F(SyncTest, SilentDeviceGetsTwoProbesThenTheMessageAndNothingMore)
{
    startMonitoring();
    responder.silence("tr");
    registry.state(1).tempPressInstalled = 1;

    // After two unanswered probes the not-accessible message is shown and the option is marked
    // missing. Sampling stays held and the sync is no longer busy.
    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::NoAnswer);

    EXPECT_EQ(responder.commands, QStringList({"tr", "tr"}));
    ASSERT_FALSE(prompts.asked.empty());
    const AskedPrompt& last = prompts.asked.back();
    EXPECT_EQ(last.text, kNotAccessible);
    EXPECT_EQ(last.title, "System Monitor");
    EXPECT_EQ(last.icon, PromptIcon::Exclamation);
    EXPECT_EQ(registry.state(1).tempPressInstalled, 0);
    EXPECT_EQ(view.text(ui::main_window::tempPressPanel), "Temp/Press: NO ");
    EXPECT_FALSE(view.isVisible(ui::info_panel::tempPressFrame, true));
    EXPECT_FALSE(timer4.isActive()); // sampling stays held
    EXPECT_FALSE(sync.busy());
}

TEST_F(SyncTest, SamplingIsHeldFromTheProbeUntilTheFirstRelayReadBack)
{
    startMonitoring();
    QHash<QString, bool> sampling;
    // Records, for each command as it arrives, whether the sampling timer was running.
    responder.onCommand = [&](const QString& line) { sampling[line] = timer4.isActive(); };

    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Completed);

    // The timer is stopped while every command up to the second relay read-back arrives, runs
    // again from "TA,S" on, and is still running after the synchronisation.
    const std::pair<const char*, bool> expected[] = {
        {"tr", false}, {"e", false}, {"A,S", false}, {"r,1,s", false}, {"r,2,s", false}, {"TA,S", true}, {"t,r", true},
    };
    for (const auto& [command, active] : expected)
        EXPECT_EQ(sampling.value(command), active) << command;
    EXPECT_TRUE(timer4.isActive());
}

TEST_F(SyncTest, NestedSynchronisationIsRefusedWhileOneWaits)
{
    QSignalSpy busy(&sync, &DeviceSync::busyChanged);
    bool listEnabledInside = true;
    std::optional<SyncOutcome> nested;
    std::optional<bool> nestedSelect;
    // At the gas table read-back the synchronisation is waiting for a reply. A second
    // synchronisation and a device switch are tried from there.
    responder.onCommand = [&](const QString& line) {
        if (line != "g,s")
            return;
        EXPECT_TRUE(sync.busy());
        listEnabledInside = view.isEnabled(ui::main_window::currentDeviceList);
        nested = sync.synchronizeDevice(2);
        nestedSelect = sync.selectCurrentDevice(2);
    };

    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Completed);

    // Both nested calls are refused: nothing is sent for device 2 and device 1 stays current.
    EXPECT_EQ(nested, SyncOutcome::Refused);
    EXPECT_EQ(nestedSelect, false);
    EXPECT_EQ(registry.currentDevice, 1);
    EXPECT_EQ(responder.commands, kFullSync); // nothing for the second device
    // The device list is disabled during the synchronisation and enabled again afterwards.
    EXPECT_FALSE(listEnabledInside);
    EXPECT_TRUE(view.isEnabled(ui::main_window::currentDeviceList, false));
    // busyChanged fires exactly twice, true at the start and false at the end.
    ASSERT_EQ(busy.count(), 2);
    EXPECT_EQ(busy[0][0].toBool(), true);
    EXPECT_EQ(busy[1][0].toBool(), false);
    EXPECT_FALSE(sync.busy());
}

TEST_F(SyncTest, SynchronisationLeftByTheUserSendsNothingMore)
{
    struct Case {
        const char* what;
        const char* at;
        std::function<void()> leave;
        QStringList sent;
    };
    // Each case leaves at one command. Closing the port or abandoning stops the synchronisation
    // after that command, with no further commands, no message and no reopening of the port.
    const Case cases[] = {
        {"port closed while a reply is awaited", "u,s", [this] { port.close(); }, {"tr", "e", "u,s"}},
        {"port closed during the probe", "tr", [this] { port.close(); }, {"tr"}},
        {"port closed between the two option alarms", "TA,S", [this] { port.close(); }, kFullSync.mid(0, 11)},
        {"window closing", "K,S", [this] { sync.abandon(); }, kFullSync.mid(0, 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        port.open();
        // The open count before the call shows whether the synchronisation reopened the port the
        // user closed.
        const int opened = port.openCount;
        const qsizetype before = responder.commands.size();
        const qsizetype messages = prompts.asked.size();
        // The hook captures c by reference and is cleared at the end of each pass, so it never
        // outlives its case.
        responder.onCommand = [&](const QString& line) {
            if (line == c.at)
                c.leave();
        };

        EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Left);

        EXPECT_EQ(responder.commands.mid(before), c.sent);
        EXPECT_EQ(port.openCount, opened); // not opened again behind the user's back
        EXPECT_EQ(prompts.asked.size(), messages);
        EXPECT_FALSE(sync.busy());
        responder.onCommand = nullptr;
    }
    // The reply that came before the window closed was still taken.
    EXPECT_EQ(view.text(ui::info_panel::kFactor), "K Factor (N2)         :   Disabled (1.00000)");
}

TEST_F(SyncTest, SynchronizeOpensAClosedPortAndStopsSilentlyWhenItCannot)
{
    // The synchronisation opens the closed port and then sends the full list.
    port.close();
    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::Completed);
    EXPECT_EQ(responder.commands, kFullSync);

    port.close();
    // When opening fails the outcome is PortClosed, nothing is sent and no message is shown.
    port.failOpen = true;
    EXPECT_EQ(sync.synchronizeDevice(1), SyncOutcome::PortClosed);
    EXPECT_EQ(responder.commands, kFullSync);
    EXPECT_TRUE(prompts.asked.empty());
}

// ---------------------------------------------------------------------------------------------
// Switching the current device.

TEST_F(SyncTest, SelectingAnEnabledDeviceSynchronisesAndReports)
{
    link.setRs232Mode(false);
    // The stored 55 is replaced by the reply 20, which the full-scale panel then shows.
    registry.state(2).fullScale = 55;
    responder.on("e", {"20"});

    EXPECT_TRUE(sync.selectCurrentDevice(2));

    EXPECT_EQ(registry.currentDevice, 2);
    EXPECT_EQ(registry.currentAddress, "0B");
    EXPECT_EQ(responder.commands.size(), kFullSync.size());
    // The description label uses the name given in addDevice.
    EXPECT_EQ(view.text(ui::info_panel::description), "Description            :   Line 2");
    EXPECT_EQ(view.text(ui::info_panel::engineeringUnit), "Engineering Unit  :   L/min STD");
    EXPECT_EQ(view.text(ui::main_window::addressPanel), "Address: 0B");
    EXPECT_EQ(view.text(ui::main_window::devicePanel), "Device: 2");
    EXPECT_EQ(view.text(ui::main_window::fullScalePanel), "FSF: 20");
}

TEST_F(SyncTest, FailedUnitUploadKeepsTheReportAsItWas)
{
    // With the unit upload refused the synchronisation still runs. The description label is not
    // written, but the device panel is.
    registry.unitUploadRefused = true;
    EXPECT_TRUE(sync.selectCurrentDevice(2));
    EXPECT_EQ(responder.commands, kFullSync);
    EXPECT_FALSE(view.hasText(ui::info_panel::description));
    EXPECT_EQ(view.text(ui::main_window::devicePanel), "Device: 2");
}

TEST_F(SyncTest, DisabledDeviceIsMadeCurrentWithoutTalkingToIt)
{
    // Device 3 is disabled and numbered 7, so the device panel shows 7 while the registry index is
    // 3.
    addDevice(3, "7", "0C", 0);
    registry.state(3).fullScale = 12;
    QSignalSpy first(&sync, &DeviceSync::firstDeviceRequested);

    EXPECT_TRUE(sync.selectCurrentDevice(3));

    // No command is sent. Outside monitoring there is also no message and no request to go back to
    // the list's first item.
    EXPECT_TRUE(responder.commands.isEmpty());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(first.count(), 0);
    EXPECT_EQ(registry.currentDevice, 3);
    EXPECT_EQ(registry.currentAddress, "0C");
    // The full scale set to 12 above is replaced by 100.
    EXPECT_EQ(registry.state(3).fullScale, 100.0);
    EXPECT_EQ(view.text(ui::main_window::fullScalePanel), "FSF: 100");
    EXPECT_EQ(view.text(ui::main_window::devicePanel), "Device: 7");
    EXPECT_EQ(view.text(ui::info_panel::commStatus), "Communication    :    Disabled");
}

TEST_F(SyncTest, DisabledDeviceWhileMonitoringSendsTheListBackToItsFirstItem)
{
    addDevice(3, "7", "0C", 0);
    startMonitoring();
    int monitorPrepared = 0;
    QObject::connect(&sync, &DeviceSync::monitorPanelNeeded, &sync, [&](int) { ++monitorPrepared; });
    bool busyWhenAsked = true;
    // Records whether the sync was still busy when it asked for the first item, since a busy sync
    // would refuse that switch.
    QObject::connect(&sync, &DeviceSync::firstDeviceRequested, &sync, [&] { busyWhenAsked = sync.busy(); });
    QSignalSpy first(&sync, &DeviceSync::firstDeviceRequested);

    EXPECT_TRUE(sync.selectCurrentDevice(3));

    EXPECT_EQ(prompts.messages(), QStringList{kDisabledDevice});
    EXPECT_EQ(prompts.asked.back().title, "System Monitor");
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
    EXPECT_EQ(first.count(), 1);
    EXPECT_FALSE(busyWhenAsked); // the first item's switch must not be refused
    // The monitored device stays current, and the disabled device's state keeps its loaded full
    // scale.
    EXPECT_EQ(registry.currentDevice, 1);
    EXPECT_EQ(registry.state(3).fullScale, 100.0); // untouched: loaded value
    EXPECT_TRUE(responder.commands.isEmpty());
    // No monitor panel is prepared, since no device was switched.
    EXPECT_EQ(monitorPrepared, 0);
    EXPECT_TRUE(timer4.isActive());
}

TEST_F(SyncTest, SwitchWhileMonitoringPreparesTheMonitorPanelAfterTheSynchronisation)
{
    startMonitoring();
    std::optional<int> preparedFor;
    qsizetype commandsWhenPrepared = 0;
    // The panel must be prepared only after every command of the synchronisation, with the device
    // panel already showing the new device.
    QObject::connect(&sync, &DeviceSync::monitorPanelNeeded, &sync, [&](int p) {
        preparedFor = p;
        commandsWhenPrepared = responder.commands.size();
        EXPECT_EQ(view.text(ui::main_window::devicePanel), "Device: 2");
    });

    EXPECT_TRUE(sync.selectCurrentDevice(2));

    EXPECT_EQ(preparedFor, 2);
    EXPECT_EQ(commandsWhenPrepared, kFullSync.size());
    EXPECT_TRUE(timer4.isActive());
}

} // namespace

namespace {

TEST_F(SyncTest, DisabledFirstItemWhileMonitoringKeepsTheMonitoredDeviceAndTellsOnce)
{
    // The list's first item is disabled too: going back to it must not ask again without end.
    registry.entry(1).commEnabled = 0;
    // Device 1, the list's first item, and device 3 are both disabled while device 2 is monitored.
    addDevice(3, "7", "0C", 0);
    registry.currentDevice = 2;
    startMonitoring();
    int returns = 0;
    bool listKept = true;
    QObject::connect(&sync, &DeviceSync::firstDeviceRequested, &sync, [&] {
        // A third request fails the test instead of looping. ASSERT inside a lambda only returns
        // from the lambda.
        ASSERT_LT(++returns, 3) << "the list keeps going back to its first item";
        // Going back to the disabled device 1 is refused, so the list shows the monitored device 2
        // again.
        listKept = sync.selectCurrentDevice(1);
    });

    EXPECT_TRUE(sync.selectCurrentDevice(3));

    EXPECT_EQ(prompts.messages(), QStringList{kDisabledDevice});
    EXPECT_EQ(returns, 1);
    EXPECT_FALSE(listKept) << "the list must show the monitored device again";
    EXPECT_EQ(registry.currentDevice, 2);
    EXPECT_TRUE(responder.commands.isEmpty());
    EXPECT_TRUE(timer4.isActive());
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading the settings of a device before it is shown or edited.

#include "commands/progress_window.h"
#include "commands/settings_read_back.h"
#include "terminal/cancel_flag.h"

namespace {

// A progress window that only records its label texts and whether it is shown.
struct RecordingWindow : ProgressWindow {
    void setLabelText(const QString& text) override { labels << text; }
    void showModeless() override { shown = true; }
    void hideWindow() override { shown = false; }
    QStringList labels;
    bool shown = false;
};

TEST_F(SyncTest, ADeviceNotCurrentIsReadIntoItsStateAloneInTheOrderOfASynchronisation)
{
    responder.on("u,s", {"UmL/min"});
    registry.unitLabel = "L/min";
    CancelFlag cancel;

    // Reading a device that is not current runs the same command list, but only into that device's
    // state.
    EXPECT_EQ(sync.readSettings(2, cancel), SyncOutcome::Completed);

    EXPECT_EQ(responder.commands, kFullSync);
    EXPECT_EQ(registry.state(2).engUnit, 3);
    EXPECT_EQ(registry.state(2).tempPressInstalled, 1);
    // Device 2 is marked read, while the current device 1 stays not read.
    EXPECT_EQ(registry.state(2).readBack, ReadBackStatus::Read);
    EXPECT_EQ(registry.state(1).readBack, ReadBackStatus::NotRead);
    // The window shows the current device only.
    EXPECT_EQ(registry.unitLabel, "L/min");
    // None of these controls got text from the read of device 2.
    for (const Control& c : {ui::info_panel::engineeringUnit, ui::info_panel::fullScale, ui::info_panel::valveMode,
                             ui::main_window::fullScalePanel, ui::main_window::tempPressPanel})
        EXPECT_FALSE(view.hasText(c)) << c.objectName().toStdString();
    EXPECT_FALSE(view.isEnabled(ui::main_menu::tempAlarmMenu, false));
    EXPECT_FALSE(sync.busy());
}

TEST_F(SyncTest, ReadingSettingsStopsAtSilenceOrCancelAndMarksWhatItKnows)
{
    struct Case {
        const char* what;
        const char* cancelAt; // the command after which the operator cancels; nullptr: never
        bool silent;
        SyncOutcome outcome;
        QStringList commands;
        ReadBackStatus status;
    };
    // Silence gives two probes and NoAnswer. Cancelling when "K,S" is sent stops after that
    // command with Left and leaves the device not read.
    const Case cases[] = {
        {"silent", nullptr, true, SyncOutcome::NoAnswer, {"tr", "tr"}, ReadBackStatus::NoAnswer},
        {"cancelled", "K,S", false, SyncOutcome::Left, kFullSync.mid(0, 6), ReadBackStatus::NotRead},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The responder's history and replies are reset between cases.
        responder.commands.clear();
        responder.answerAsInstrument();
        if (c.silent)
            for (const QString& command : kFullSync)
                responder.silence(command);
        registry.state(2) = DeviceState::loaded();
        CancelFlag cancel;
        // querySent fires for each command sent and names it, and the cancel flag is set from
        // there.
        const auto connection = QObject::connect(&sync, &DeviceSync::querySent, [&](int, const QString& command) {
            if (c.cancelAt && command == QLatin1String(c.cancelAt))
                cancel.set();
        });

        EXPECT_EQ(sync.readSettings(2, cancel), c.outcome);

        // Disconnected so this case's cancel point cannot fire in the next one.
        QObject::disconnect(connection);
        EXPECT_EQ(responder.commands, c.commands);
        EXPECT_EQ(registry.state(2).readBack, c.status);
        // The caller names silent devices itself: neither the synchronisation's message nor the
        // link's "No connection!" box is raised.
        EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
        EXPECT_FALSE(sync.busy());
    }
}

TEST_F(SyncTest, SettingsReadBackAsksOnlyEnabledDevicesNotReadAndNamesTheSilentOnes)
{
    addDevice(3, "7", "0C", 0); // disabled: never asked
    addDevice(4, "9", "0D", 1);
    registry.state(1).readBack = ReadBackStatus::Read;
    link.setRs232Mode(false);
    responder.silentAddresses << "0D";
    CancelFlag cancel;
    RecordingWindow window;
    SettingsReadBack reader(sync, registry, prompts, cancel);

    // Keeps enabled devices not yet read, once each, in the given order. Device 1 is already read,
    // 3 is disabled, 5 was never added, and the second 2 is a duplicate.
    EXPECT_EQ(reader.unread({1, 2, 3, 4, 5, 2}), (std::vector<int>{2, 4}));
    // True even though device 9 never answered, unlike the cancelled run below.
    EXPECT_TRUE(reader.readUnread({1, 2, 3, 4, 5}, window));

    QStringList expected;
    for (const QString& c : kFullSync)
        expected << "!0B," + c;
    // The silent device gets the two probes of an unanswered synchronisation and nothing more.
    expected << "!0D,tr"
             << "!0D,tr";
    EXPECT_EQ(responder.commands, expected);
    EXPECT_FALSE(window.shown);
    // Each label names the device number, its address, its place in the run and the last command
    // sent.
    EXPECT_TRUE(window.labels.contains("Reading the settings of device 2 (address 0B), 1 of 2:\nK,S"));
    EXPECT_TRUE(window.labels.contains("Reading the settings of device 9 (address 0D), 2 of 2:\ntr"));
    ASSERT_EQ(prompts.messages().size(), 1);
    // One message, naming the silent device by number and address.
    EXPECT_TRUE(prompts.messages().front().contains("Device 9 (address 0D)"));
    EXPECT_EQ(registry.state(2).readBack, ReadBackStatus::Read);
    EXPECT_EQ(registry.state(4).readBack, ReadBackStatus::NoAnswer);

    // Cancelled: the reading reports that it did not finish.
    registry.state(2) = DeviceState::loaded();
    // Device 2 was made unread again above so this run asks it. The flag is set as soon as the
    // first command goes out.
    QObject::connect(&sync, &DeviceSync::querySent, [&] { cancel.set(); });
    EXPECT_FALSE(reader.readUnread({2}, window));
    EXPECT_FALSE(cancel.isSet()) << "the flag is left clear for the next operation";
}

} // namespace
