// Single-device monitoring over a scripted line: what each tick sends, what it shows and logs, the
// alarm scan period, the totalizer and its stop volume, and ticks that never nest.
#include "monitor_fixture.h"

#include "common/event_wait.h"
#include "controls/single_monitor_controls.h"
#include "support/file_size_limit.h"

#include <QSignalSpy>

using namespace nxf;
using namespace nxf::test;

namespace {

// Adds nothing to MonitorFixture; every test below works on the fixture's link, port, responder,
// clock, view, logs and prompts, with device 1 at address 0A as the current device unless a test
// adds another.
class SingleMonitor : public MonitorFixture {};

// One scripted run: the two flags and the four enables are copied into the device state before
// monitoring starts, and each entry of ticks is one call to tick() with the exact lines it must
// send.
struct TickCase {
    const char* name;
    bool rs232;
    bool option;
    // Each is 0 or 1 in the cases below and is written as is into the DeviceState field of the
    // same kind.
    qint16 flowAlarm, tempAlarm, pressAlarm, totalizer;
    // Per tick: milliseconds the clock moves first, then the lines the tick sends.
    std::vector<std::pair<int, QStringList>> ticks;
};

TEST_F(SingleMonitor, EachTickSendsItsDevicesReadingsScansAndTotal)
{
    // Worked timing: in the flow alarm case the scan goes out at the start, not after 500 ms, and
    // again once the clock reaches 1000 ms; in the totalizer case 999 ms sends no read, and one
    // more millisecond reaches 1000 and adds "!0A,t,r". In RS-232 mode the "!0A," address prefix
    // is dropped.
    const TickCase cases[] = {
        {"RS-485 without the option", false, false, 0, 0, 0, 0, {{0, {"!0A,f"}}, {100, {"!0A,f"}}}},
        {"RS-485 with the option", false, true, 0, 0, 0, 0, {{0, {"!0A,f", "!0A,TR", "!0A,PR"}}}},
        {"RS-232 with the option", true, true, 0, 0, 0, 0, {{0, {"f", "TR", "PR"}}}},
        {"the flow alarm is scanned at the first tick, then once a second",
         false,
         false,
         1,
         0,
         0,
         0,
         {{0, {"!0A,f", "!0A,a,r"}}, {500, {"!0A,f"}}, {500, {"!0A,f", "!0A,a,r"}}}},
        {"every alarm with the option",
         false,
         true,
         1,
         1,
         1,
         0,
         {{0, {"!0A,f", "!0A,TR", "!0A,PR", "!0A,a,r", "!0A,ta,r", "!0A,pa,r"}}}},
        {"temperature and pressure alarms without the option are never asked",
         false,
         false,
         0,
         1,
         1,
         0,
         {{0, {"!0A,f"}}, {1000, {"!0A,f"}}}},
        {"a counting totalizer is read a second after the start, then every second",
         false,
         false,
         0,
         0,
         0,
         1,
         {{0, {"!0A,f"}}, {999, {"!0A,f"}}, {1, {"!0A,f", "!0A,t,r"}}, {500, {"!0A,f"}}, {500, {"!0A,f", "!0A,t,r"}}}},
    };
    // All cases share one fixture, so each case resets the state first and ends monitoring last;
    // otherwise the timers and flags of one case would carry into the next.
    for (const TickCase& c : cases) {
        SCOPED_TRACE(c.name);
        link.setRs232Mode(c.rs232);
        DeviceState& s = state();
        // Reloading the state clears the enables set by the previous case before this case's own
        // are applied.
        s = DeviceState::loaded();
        s.tempPressInstalled = c.option ? 1 : 0;
        s.flowAlarmEnabled = c.flowAlarm;
        s.tempAlarmEnabled = c.tempAlarm;
        s.pressAlarmEnabled = c.pressAlarm;
        s.totalizerEnabled = c.totalizer;
        startSingle();
        for (const auto& [advance, lines] : c.ticks) {
            clock.advanceMs(advance);
            // Only what this tick writes is compared, so earlier output on the port is skipped by
            // its length.
            const qsizetype before = port.written.size();
            EXPECT_EQ(tick(), lines);
            // Exactly these bytes on the line: each command and its CR.
            EXPECT_EQ(port.written.mid(before), (lines.join('\r') + '\r').toLatin1());
        }
        // Both the link's single-monitor mode and the monitor itself are ended, so the next case
        // starts from a first tick again.
        link.endSingleMonitor();
        single.stop();
    }
}

TEST_F(SingleMonitor, TheTickShowsEachReplyInThePanel)
{
    DeviceState& s = state();
    s.flowAlarmEnabled = 1;
    s.pressAlarmEnabled = 1;
    s.totalizerEnabled = 1;
    // Only the flow alarm reply is set here; the other replies come from the responder's defaults,
    // seen below as 5.000, 22.0 C, 14.72 PSI, "N" and 12.34.
    responder.on("a,r", {"H"});
    startSingle();
    // The panel is filled when monitoring starts, before any tick: number, name, unit and each
    // alarm's mode, with a disabled alarm's frame greyed.
    EXPECT_TRUE(view.isVisible(ui::single_monitor::panel));
    EXPECT_EQ(view.text(ui::single_monitor::deviceNumber), "1");
    EXPECT_EQ(view.text(ui::single_monitor::deviceName), "Line 1");
    EXPECT_EQ(view.text(ui::single_monitor::flowUnit), "L/min");
    EXPECT_TRUE(view.isVisible(ui::single_monitor::tempPressFrame));
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmMode), "Enl'd:");
    EXPECT_EQ(view.text(ui::single_monitor::tempAlarmMode), "Dis'd:");
    EXPECT_FALSE(view.isEnabled(ui::single_monitor::tempAlarmFrame));
    EXPECT_EQ(view.text(ui::single_monitor::pressAlarmMode), "Enl'd:");

    // One second after the start the totalizer read is due, as the first test traces.
    clock.advanceMs(1000);
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowReading), "5.000");
    EXPECT_EQ(view.text(ui::single_monitor::temperatureReading), "22.0 C");
    EXPECT_EQ(view.text(ui::single_monitor::pressureReading), "14.72 PSI");
    // An alarm state is the reply letter followed by two spaces.
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmState), "H  ");
    EXPECT_EQ(view.text(ui::single_monitor::pressAlarmState), "N  ");
    EXPECT_EQ(view.text(ui::single_monitor::totalizerReading), "12.34   L"); // the reply, a space and the volume unit
    // The totalizer reply is parsed into the stored total as well as shown.
    EXPECT_EQ(s.totalizer, 12.34);
    // The status line carries the last reply, the totalizer's, prefixed with the device address.
    EXPECT_EQ(link.statusText(), "Status: !0A,12.34");
    // One tick adds one point to each series.
    ASSERT_EQ(history.points(SingleDeviceMonitor::kFlowSeries).size(), 1u);
    EXPECT_EQ(history.points(SingleDeviceMonitor::kPressureSeries).front().value, 14.72);
}

TEST_F(SingleMonitor, ANewUnitShowsWithTheReadingsFromTheNextTick)
{
    startSingle();
    registry.unitLabel = QStringLiteral("CFM");
    // With the full scale at 0, the refresh below shows the fallback to 100.
    state().fullScale = 0;
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowUnit), "L/min"); // nobody said the unit changed

    // Marks the unit as changed; the label is read from the registry at the next tick only.
    single.noteUnitChanged();
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowUnit), "CFM");
    EXPECT_EQ(state().fullScale, 100.0); // a device without a full scale is shown against 100

    registry.unitLabel = QStringLiteral("SCCM");
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowUnit), "CFM"); // taken once per change
}

// The single-device trend names the unit on the left axis, puts temperature and pressure on the
// right, and clears only the flow history when the unit changes.
TEST_F(SingleMonitor, TheTrendNamesTheUnitAndStartsAfreshInANewOne)
{
    state().engUnit = 1; // L/min
    startSingle();
    QSignalSpy changes(&single, &SingleDeviceMonitor::flowUnitChanged);
    TrendPlan plan = single.trendPlan(1);
    EXPECT_EQ(plan.leftTitle, "Flow (L/min)");
    EXPECT_EQ(plan.rightTitle, "deg.C / PSI");
    ASSERT_EQ(plan.series.size(), 3);
    // With one instrument the scale is 1, so a full-scale change cannot alter the drawn values.
    EXPECT_EQ(plan.series[0].scale, 1.0) << "one instrument is drawn as read";
    tick();
    clock.advanceMs(1000);
    tick();
    ASSERT_EQ(history.points(SingleDeviceMonitor::kFlowSeries).size(), 2u);

    state().fullScale = 20; // drawn as read: no matter
    clock.advanceMs(1000);
    tick();
    // A new full scale alone emits no unit change and keeps all three flow points.
    EXPECT_EQ(changes.size(), 0);
    EXPECT_EQ(history.points(SingleDeviceMonitor::kFlowSeries).size(), 3u);

    state().engUnit = 7; // LBPH, chosen in the Options menu
    // The change is taken at the next tick, which emits flowUnitChanged once, retitles the plan
    // and restarts the flow history.
    single.noteUnitChanged();
    clock.advanceMs(1000);
    tick();
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(single.trendPlan(1).leftTitle, "Flow (LBPH)");
    EXPECT_EQ(history.points(SingleDeviceMonitor::kFlowSeries).size(), 1u) << "only the reading in LBPH";
    // Temperature is not cleared: four ticks, four points.
    EXPECT_EQ(history.points(SingleDeviceMonitor::kTemperatureSeries).size(), 4u);
}

TEST_F(SingleMonitor, AlarmsAreScannedOncePerScanPeriodAcrossMidnight)
{
    // Only the pressure alarm, scanned every 5 s, with ticks every second from just before midnight.
    clock.current = QDateTime(QDate(2026, 1, 5), QTime(23, 59, 57));
    // The day changes at second 3, between the first and second scans, and the scans still come
    // five seconds apart, at 0, 5 and 10.
    registry.entry(1).alarmScanSeconds = 5;
    state().pressAlarmEnabled = 1;
    startSingle();
    QList<int> scannedAt;
    for (int second = 0; second <= 10; ++second) {
        if (tick().contains("!0A,pa,r"))
            scannedAt << second;
        clock.advanceMs(1000);
    }
    EXPECT_EQ(scannedAt, (QList<int>{0, 5, 10}));
}

TEST_F(SingleMonitor, AlarmRepliesHAndLAreLoggedWithTheShownReading)
{
    DeviceState& s = state();
    s.flowAlarmEnabled = s.tempAlarmEnabled = s.pressAlarmEnabled = 1;
    // The entry's number, not its address, is what the log lines carry, as "F2" and "P2".
    registry.entry(1).number = "2";
    responder.on("a,r", {"H"});
    responder.on("ta,r", {"N"});
    responder.on("pa,r", {"L"});
    // The logged time is this time plus the one-second advance, written without zero padding as
    // 9:5:8.
    clock.current = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7));

    // Closed log: the replies are only shown.
    startSingle();
    // With the log closed the replies reach the panel but no file.
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmState), "H  ");
    EXPECT_EQ(view.text(ui::single_monitor::pressAlarmState), "L  ");

    ASSERT_TRUE(alarmLog.openFile(path("alarms.alg")));
    clock.advanceMs(1000);
    tick();
    // Only H and L are logged: the temperature alarm's N writes nothing. Each line has the alarm's
    // letter and device number, the reading as shown (pressure with its unit), the state and the
    // time.
    EXPECT_EQ(readFile(path("alarms.alg")), "F2   5.000   H  9:5:8 01 5 2026\r\n"
                                            "P2   14.72 PSI   L  9:5:8 01 5 2026\r\n");
    // Silence is shown as two spaces and never logged.
    responder.silence("a,r");
    clock.advanceMs(1000);
    tick();
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmState), "  ");
    // Three lines: two from the previous tick plus this tick's pressure L; the silent flow alarm
    // adds none.
    EXPECT_EQ(readFile(path("alarms.alg")).count('\n'), 3);
}

TEST_F(SingleMonitor, TheStopVolumeBeepsOnceUntilTheTotalIsReset)
{
    DeviceState& s = state();
    s.totalizerEnabled = 1;
    // The default total, 12.34, is over the stop volume of 10 at every read.
    s.totalizerStopVolume = 10;
    startSingle();
    QSignalSpy reached(&single, &SingleDeviceMonitor::totalReached);
    for (int i = 0; i < 3; ++i) {
        clock.advanceMs(1000);
        tick();
    }
    // Three reads over the stop volume beep once; totalReached still fires with true on each of
    // the three.
    EXPECT_EQ(clock.beeps, 1);
    ASSERT_EQ(reached.count(), 3);
    EXPECT_TRUE(reached.last().at(0).toBool());

    // The panel's reset: the total goes to 0, the colour back to normal and the beep is armed.
    responder.on("t,z", {"TZ"});
    // The reset sends "t,z"; on the "TZ" reply the total is zeroed, the reading redrawn and
    // totalReached emitted with false.
    single.resetTotalizer();
    EXPECT_EQ(s.totalizer, 0.0);
    EXPECT_EQ(view.text(ui::single_monitor::totalizerReading), "0.00   L");
    EXPECT_FALSE(reached.last().at(0).toBool());
    clock.advanceMs(1000);
    tick();
    // The re-armed beep sounds at the next read over the volume, making two.
    EXPECT_EQ(clock.beeps, 2);
}

TEST_F(SingleMonitor, AReadThatIsNotANumberKeepsTheStoredTotal)
{
    DeviceState& s = state();
    s.totalizerEnabled = 1;
    s.totalizer = 7.5;
    startSingle();
    // A null reply selects a silent responder; the other is an error string that is not a number.
    for (const QString& reply : {QString(), QStringLiteral("Error#1")}) {
        SCOPED_TRACE(reply.toStdString());
        if (reply.isNull())
            responder.silence("t,r");
        else
            responder.on("t,r", {reply});
        clock.advanceMs(1000);
        tick();
        EXPECT_EQ(s.totalizer, 7.5);
        // The raw reply is shown with three spaces and the unit, so silence shows just "   L",
        // while the stored total stays 7.5.
        EXPECT_EQ(view.text(ui::single_monitor::totalizerReading), reply + "   L");
    }
}

TEST_F(SingleMonitor, ATotalizerSwitchedOffIsShownGreyedWithItsStoredTotal)
{
    DeviceState& s = state();
    s.totalizerEnabled = 1;
    s.totalizer = 3.456;
    startSingle();
    EXPECT_TRUE(view.isEnabled(ui::single_monitor::totalizerFrame));
    s.totalizerEnabled = 0; // switched off by a command meanwhile
    tick();
    EXPECT_FALSE(view.isEnabled(ui::single_monitor::totalizerFrame));
    EXPECT_FALSE(view.isEnabled(ui::single_monitor::totalizerReading));
    // Greyed, the stored total is shown to two decimals without a unit: 3.456 becomes "3.46".
    EXPECT_EQ(view.text(ui::single_monitor::totalizerReading), "3.46");
}

TEST_F(SingleMonitor, ATickDueWhileOneWaitsRunsAfterItSoEachReplyGoesToItsTick)
{
    // A 5 ms reply delay makes the tick wait, which lets the nested call below arrive while the
    // first tick is still running.
    responder.replyDelayMs = 5;
    startSingle();
    QStringList shownFlows;
    QObject::connect(&view, &ViewState::textChanged, [&](const QString& name, const QString& text) {
        if (name == ui::single_monitor::flowReading)
            shownFlows << text;
    });
    // The two flow replies are consumed in order, so the first tick must show 1.000 and the
    // deferred one 2.000.
    responder.on("f", {"1.000", "2.000"});
    int nested = 0;
    // Only the first flow command triggers a nested tick, standing in for the timer firing during
    // the wait.
    responder.onCommand = [&](const QString& line) {
        if (line == "!0A,f" && nested++ == 0)
            single.tick(); // Timer4 fires while the first tick waits
    };
    QSignalSpy ended(&single, &SingleDeviceMonitor::tickEnded);
    single.tick();
    // When the outer call returns, only it has ended and only its three commands went out: the
    // nested call was held back, not run inside.
    EXPECT_EQ(ended.count(), 1);
    EXPECT_EQ(responder.commands, (QStringList{"!0A,f", "!0A,TR", "!0A,PR"}));

    // The held tick runs later from the event loop; it is given up to 2000 ms.
    ASSERT_TRUE(waitUntil(
        &single, &SingleDeviceMonitor::tickEnded, [&] { return ended.count() == 2; }, 2000));
    // Six commands: three per tick, and each tick shows its own reply.
    EXPECT_EQ(responder.commands.size(), 6);
    EXPECT_EQ(shownFlows, (QStringList{"1.000", "2.000"}));
}

TEST_F(SingleMonitor, ATickEndsWhenAnotherDeviceBecomesCurrent)
{
    addDevice(2, "2", "0B");
    startSingle();
    responder.onCommand = [&](const QString& line) {
        if (line == "!0A,f")
            registry.currentDevice = 2;
    };
    // Once another device is current, the tick stops after the flow command and its reply is not
    // shown.
    EXPECT_EQ(tick(), QStringList{"!0A,f"});
    EXPECT_EQ(view.text(ui::single_monitor::flowReading), "");
}

TEST_F(SingleMonitor, ASwitchToAnotherDevicePreparesThePanelForIt)
{
    addDevice(2, "7", "0B", 1, false);
    state(2).flowAlarmEnabled = 1;
    state(2).totalizerEnabled = 0;
    state(2).totalizer = 2;
    state().totalizerEnabled = 1;
    startSingle();
    registry.currentDevice = 2;
    registry.unitLabel = "mL/min";
    // The panel is redrawn for device 2: its number, name, the registry's unit label, no
    // temperature and pressure frame, its alarm mode and its greyed stored total; the next tick
    // then addresses 0B.
    single.preparePanel(2);
    EXPECT_EQ(view.text(ui::single_monitor::deviceNumber), "2");
    EXPECT_EQ(view.text(ui::single_monitor::deviceName), "Line 7");
    EXPECT_EQ(view.text(ui::single_monitor::flowUnit), "mL/min");
    EXPECT_FALSE(view.isVisible(ui::single_monitor::tempPressFrame));
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmMode), "Enl'd:");
    EXPECT_FALSE(view.isEnabled(ui::single_monitor::totalizerFrame));
    EXPECT_EQ(view.text(ui::single_monitor::totalizerReading), "2.00");
    EXPECT_EQ(tick(), QStringList({"!0B,f", "!0B,a,r"}));
}

TEST_F(SingleMonitor, TheAlarmButtonsSwitchTheAlarmAndItsFrame)
{
    DeviceState& s = state();
    responder.on("a,e", {"AE"});
    responder.on("a,d", {"AD"});
    // The instrument refuses the temperature alarm with an error reply.
    responder.on("ta,e", {"Error#3"});
    startSingle();
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmMode), "Dis'd:");

    // Each press sends enable or disable by the current state; on the instrument's acknowledgement
    // the state, the mode label and the frame follow.
    single.toggleFlowAlarm();
    EXPECT_EQ(s.flowAlarmEnabled, 1);
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmMode), "Enl'd:");
    EXPECT_TRUE(view.isEnabled(ui::single_monitor::flowAlarmFrame));
    single.toggleFlowAlarm();
    EXPECT_EQ(s.flowAlarmEnabled, 0);
    EXPECT_FALSE(view.isEnabled(ui::single_monitor::flowAlarmFrame));

    // The temperature alarm's frame follows only what the instrument took.
    single.toggleTempAlarm();
    // After the error reply the alarm stays off and its label unchanged.
    EXPECT_EQ(s.tempAlarmEnabled, 0);
    EXPECT_EQ(view.text(ui::single_monitor::tempAlarmMode), "Dis'd:");
    // One command per press, each addressed to 0A.
    EXPECT_EQ(responder.commands, (QStringList{"!0A,a,e", "!0A,a,d", "!0A,ta,e"}));
}

TEST_F(SingleMonitor, ADueLineIsRecordedAtTheEndOfTheTick)
{
    ASSERT_TRUE(autoLog.openFile(path("auto.log")));
    autoLog.startRecording();
    startSingle();
    clock.current = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7));
    tick(); // no Timer5 tick yet: nothing due
    // A recording tick marks one line due; the next monitor tick writes it at its end, and the
    // tick after that writes nothing.
    autoLog.onRecordingTick();
    tick();
    tick(); // one line per recording interval
    // Without the option the next line carries only the flow reading.
    state().tempPressInstalled = 0;
    autoLog.onRecordingTick();
    tick();
    // Both lines carry 09:05:07 since the clock never moves here.
    EXPECT_EQ(readFile(path("auto.log")), "1    01/05/2026    09:05:07     5.000 L/min      22.0 C      14.72 PSI\r\n"
                                          "1    01/05/2026    09:05:07     5.000 L/min\r\n");
}

// The disk fails under the automatic log while recording: the write-failure question waits for
// the user while the ticks go on polling, their lines held; Retry once the disk is back writes
// them in order.
TEST_F(SingleMonitor, MonitoringGoesOnBehindALogWriteFailureAndRetryWritesTheHeldLines)
{
    ASSERT_TRUE(autoLog.openFile(path("auto.log")));
    autoLog.startRecording();
    state().tempPressInstalled = 0;
    clock.current = QDateTime(QDate(2026, 1, 5), QTime(9, 5, 7));
    startSingle();
    // Posted prompts stay open unanswered, so the write-failure question waits while the ticks go
    // on.
    prompts.holdPosted = true;
    FileSizeLimit disk;
    // A size limit of 0 makes every write to the log fail until lifted.
    disk.set(0);
    QByteArray expected;
    for (int i = 0; i < 3; ++i) {
        autoLog.onRecordingTick();
        EXPECT_TRUE(tick().contains("!0A,f"));
        EXPECT_TRUE(timer4.isActive());
        // Each held line carries its own tick's time, 09:05:07 to 09:05:09.
        expected += "1    01/05/2026    09:05:0" + QByteArray::number(7 + i) + "     5.000 L/min\r\n";
        clock.advanceMs(1000);
    }
    // Three failed writes post one question; recording stays on and the file stays empty.
    EXPECT_EQ(prompts.openPosted(), 1u);
    EXPECT_TRUE(autoLog.recording());
    EXPECT_EQ(readFile(path("auto.log")), "");

    disk.lift();
    // Retry writes the three held lines, then this tick's fourth line follows them in order, with
    // no second question.
    ASSERT_TRUE(prompts.answerPosted(PromptButton::Retry));
    autoLog.onRecordingTick();
    tick();
    expected += "1    01/05/2026    09:05:10     5.000 L/min\r\n";
    EXPECT_EQ(readFile(path("auto.log")), expected);
    EXPECT_EQ(prompts.messages().size(), 1);
}

// "No connection!" stays on screen while the instrument comes back: the ticks go on, with their
// readings and alarm checks, and no second box appears until the first is closed.
TEST_F(SingleMonitor, ReadingsAndAlarmChecksGoOnBehindNoConnection)
{
    link.setLateReplyGrace(0);
    state().flowAlarmEnabled = 1;
    // A one-second scan period makes the alarm due again at the second tick.
    registry.entry(1).alarmScanSeconds = 1;
    startSingle();
    prompts.holdPosted = true;
    // The responder ignores every command to 0A.
    responder.silentAddresses << "0A";
    tick();
    EXPECT_EQ(prompts.messages(), QStringList{"No connection!"});
    EXPECT_EQ(prompts.asked[0].title, "Communication Error");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);

    responder.silentAddresses.clear();
    responder.on("a,r", {"H"});
    clock.advanceMs(1000);
    // Behind the open box the tick still polls, shows the reading and the alarm state, and the
    // timer stays active.
    EXPECT_TRUE(tick().contains("!0A,a,r"));
    EXPECT_EQ(view.text(ui::single_monitor::flowReading), "5.000");
    EXPECT_EQ(view.text(ui::single_monitor::flowAlarmState), "H  ");
    EXPECT_TRUE(timer4.isActive());

    responder.silentAddresses << "0A";
    tick(); // silent again while the box is up: still one box
    // A second silence while the box is open posts nothing new.
    EXPECT_EQ(prompts.openPosted(), 1u);
    ASSERT_TRUE(prompts.answerPosted(PromptButton::Ok));
    // Once the first box is closed, a silent tick posts a second one, which is held, so the next
    // tick adds no third.
    tick();
    tick();
    EXPECT_EQ(prompts.messages().count("No connection!"), 2);
}

} // namespace
