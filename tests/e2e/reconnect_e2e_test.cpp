// The line taken away while the window works, end to end: nxf-sim closes its pty as an unplugged
// USB adapter would (after a number of commands, or on SIGUSR1) and, when told, brings it back at
// the same path. The window waits for the device without stalling or spinning, says it is
// reconnecting, opens the port again by itself, goes on monitoring where it stood and marks the
// gap in every open log; closing the port instead ends the reconnecting.
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "fault_fixture.h"
#include "monitor/alarm_log.h"
#include "terminal/terminal_controller.h"

using namespace nxf;
using namespace nxf::test;

namespace {

constexpr qint64 kLongestStallMs = 250;

// What happened to the line, as the window's port controller told it.
struct LineEvents {
    explicit LineEvents(FaultWindow& f)
    {
        PortReconnect& r = f.window->portController().reconnect();
        QObject::connect(&r, &PortReconnect::lost, [this, &f] {
            ++lost;
            lostCpu = cpuSeconds();
            lostWall.start();
            checkedWhileLost = f.window->view().isChecked(ui::main_menu::portOpen);
            sentAtLoss = sent;
        });
        QObject::connect(&r, &PortReconnect::reconnected, [this] {
            ++back;
            gapCpu = cpuSeconds() - lostCpu;
            gapMs = lostWall.elapsed();
            sentInGap = sent - sentAtLoss;
        });
        QObject::connect(&r, &PortReconnect::stopped, [this] { ++stopped; });
        QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [this] { ++sent; });
    }
    int lost = 0;
    int back = 0;
    int stopped = 0;
    int sent = 0;
    int sentAtLoss = 0;
    int sentInGap = -1;
    bool checkedWhileLost = false;
    double lostCpu = 0;
    double gapCpu = 0;
    qint64 gapMs = 0;
    QElapsedTimer lostWall;
};

int countGapLines(const LogText& log)
{
    return int(std::count_if(log.lines.begin(), log.lines.end(),
                             [](const QByteArray& l) { return kGapLine.match(QString::fromLatin1(l)).hasMatch(); }));
}

// Multi-device monitoring records to the automatic log while the line goes after a number of
// commands and comes back 1.5 s later. The communications and alarm logs are open too.
TEST(ReconnectE2E, MonitoringGoesOnAfterTheLineComesBackAndEveryLogMarksTheGap)
{
    FaultWindow f({"--rs485", "0A,0B,0C", "--vanish-after", "80", "--return-after-ms", "1500"}, false);
    REQUIRE_SIM(f);
    LineEvents line(f);
    f.window->startUp();
    ASSERT_LT(line.sent, 60) << "start-up must not reach the unplug";
    const QString commPath = f.dir.filePath("line.tlg");
    const QString alarmPath = f.dir.filePath("line.alg");
    const QString autoPath = f.dir.filePath("line.log");
    f.prompts.answerFile(commPath);
    f.child<QAction>(ui::main_menu::openCommLog)->trigger();
    f.prompts.answerFile(alarmPath);
    f.child<QAction>(ui::main_menu::openAlarmLog)->trigger();
    f.startRecording(autoPath, true);
    ASSERT_TRUE(f.window->monitorState().multiMonitorOn());

    ASSERT_TRUE(waitUntil(
        &f.window->portController().reconnect(), &PortReconnect::reconnected, [&] { return line.back == 1; }, 20000));
    const qint64 linesAtReturn = f.autoLog().linesWritten();
    EXPECT_GE(linesAtReturn, 1);
    EXPECT_TRUE(f.sawStatus(QStringLiteral("Status: Reconnecting\u2026 since ")))
        << f.statuses.join('\n').toStdString();
    EXPECT_TRUE(f.sawStatus("Status: Line back at "));
    EXPECT_TRUE(line.checkedWhileLost); // the port is still meant to be open
    EXPECT_EQ(line.sentInGap, 0);       // the monitor waited
    EXPECT_GE(line.gapMs, 1000);
    EXPECT_LT(line.gapCpu, 0.25 * line.gapMs / 1000.0);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.modes().mode(), MonitorModes::Mode::Multi);

    EXPECT_TRUE(f.recordUntil(linesAtReturn + 3, 20000)); // monitoring went on
    ASSERT_TRUE(f.stopRecording(true));
    f.child<QAction>(ui::main_menu::closeCommLog)->trigger();
    EXPECT_EQ(line.lost, 1);
    EXPECT_EQ(line.stopped, 0);
    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);
    EXPECT_TRUE(f.prompts.messages().isEmpty()) << f.prompts.messages().join('|').toStdString();
    EXPECT_EQ(f.misplacedAnswers(), QStringList());

    // The automatic log: its reading lines, whole, and one gap line where the line was away.
    const LogText autoLog = readLog(autoPath);
    EXPECT_TRUE(autoLog.complete);
    EXPECT_EQ(autoLog.lines.size(), f.autoLog().linesWritten() + 1);
    qsizetype gapAt = -1;
    for (qsizetype i = 0; i < autoLog.lines.size(); ++i) {
        const QString text = QString::fromLatin1(autoLog.lines[i]);
        if (kGapLine.match(text).hasMatch()) {
            EXPECT_EQ(gapAt, -1) << "a second gap line";
            EXPECT_TRUE(text.contains(", back ")) << text.toStdString();
            gapAt = i;
        } else {
            EXPECT_TRUE(kMultiRecord.match(text).hasMatch()) << text.toStdString();
        }
    }
    EXPECT_EQ(gapAt, linesAtReturn);
    // The others get the same line, on a line of its own.
    const LogText alarmLog = readLog(alarmPath);
    EXPECT_EQ(alarmLog.lines.size(), 1);
    EXPECT_EQ(countGapLines(alarmLog), 1);
    const LogText commLog = readLog(commPath);
    EXPECT_TRUE(commLog.complete);
    EXPECT_EQ(countGapLines(commLog), 1);
}

// The line goes while a command waits for its reply; nothing comes back. The wait ends at once,
// the window says it is reconnecting, and stopping the monitor closes the port, which ends the
// reconnecting and marks the gap as never closed.
TEST(ReconnectE2E, ALineLostMidExchangeEndsTheWaitAndClosingThePortStopsReconnecting)
{
    // 0B answers far too late, so a command to it is always waiting when the line goes.
    FaultWindow f({"--rs485", "0A,0B,0C", "--stale", "0B", "--stale-ms", "3000"}, false);
    REQUIRE_SIM(f);
    f.window->link().setReplyTimeout(2000);
    LineEvents line(f);
    f.window->startUp();
    const QString autoPath = f.dir.filePath("lost.log");
    f.startRecording(autoPath, true);
    ASSERT_TRUE(f.recordUntil(1, 20000));

    QElapsedTimer sinceUnplug;
    bool unplugged = false;
    qint64 waitEndedAfterMs = -1;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) {
        if (unplugged || t != QLatin1String("!0B,f"))
            return;
        unplugged = true;
        QTimer::singleShot(300, [&] {
            sinceUnplug.start();
            f.sim.unplug();
        });
    });
    QObject::connect(&f.window->link(), &CommandLink::stateChanged, [&] {
        if (unplugged && sinceUnplug.isValid() && waitEndedAfterMs < 0 && !f.window->link().awaitingReply())
            waitEndedAfterMs = sinceUnplug.elapsed();
    });
    ASSERT_TRUE(waitUntil(
        &f.window->portController().reconnect(), &PortReconnect::lost, [&] { return line.lost == 1; }, 20000));
    EXPECT_GE(waitEndedAfterMs, 0);
    EXPECT_LT(waitEndedAfterMs, 1000); // not the 2 s reply time-out
    const double cpu = cpuSeconds();
    pauseEvents(1500);
    EXPECT_LT(cpuSeconds() - cpu, 0.3);
    EXPECT_TRUE(f.window->portController().reconnecting());
    EXPECT_TRUE(f.panel(ui::main_window::statusPanel).startsWith(QStringLiteral("Status: Reconnecting\u2026 since ")))
        << f.panel(ui::main_window::statusPanel).toStdString();
    EXPECT_TRUE(f.panel(ui::main_window::statusPanel).contains("the device "))
        << f.panel(ui::main_window::statusPanel).toStdString();
    EXPECT_EQ(line.sent, line.sentAtLoss);

    ASSERT_TRUE(f.stopRecording(true));
    EXPECT_FALSE(f.window->portController().reconnecting());
    EXPECT_EQ(line.stopped, 1);
    EXPECT_FALSE(f.window->view().isChecked(ui::main_menu::portOpen));
    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);

    const LogText log = readLog(autoPath);
    ASSERT_FALSE(log.lines.isEmpty());
    EXPECT_TRUE(log.complete);
    EXPECT_EQ(log.lines.size(), f.autoLog().linesWritten() + 1);
    const QString last = QString::fromLatin1(log.lines.last());
    EXPECT_TRUE(kGapLine.match(last).hasMatch() && last.contains("without the line back")) << last.toStdString();
    for (qsizetype i = 0; i + 1 < log.lines.size(); ++i)
        EXPECT_TRUE(kMultiRecord.match(QString::fromLatin1(log.lines[i])).hasMatch()) << log.lines[i].toStdString();

    // With the device still away, opening the port says why it cannot.
    f.child<QAction>(ui::main_menu::portOpen)->trigger();
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_TRUE(f.prompts.messages().join('|').contains("Com1")) << f.prompts.messages().join('|').toStdString();
}

} // namespace
