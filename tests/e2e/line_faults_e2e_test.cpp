// Faults on the line, end to end: the real window over a pty to nxf-sim with one fault at a time
// (silence, slow replies, split chunks, stray bytes, replies from the wrong address, late replies).
// Each runs a command exchange and multi-device monitoring recording to the automatic log; the
// window must never stall, must name the fault, must take no reply for another command's answer,
// and must write every log line it meant to, whole.
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/multi_monitor_controls.h"
#include "controls/single_monitor_controls.h"
#include "fault_fixture.h"
#include "monitor/bus_health.h"
#include "monitor/bus_health_view.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// A longer stall than this would be felt by the operator; a wait that blocks the window stalls it
// for a whole reply time-out.
constexpr qint64 kLongestStallMs = 250;

struct LineFault {
    const char* name;
    QStringList simArgs;
    const char* status; // what the "Status" panel says of the fault; null: nothing to say
};

void PrintTo(const LineFault& fault, std::ostream* os) { *os << fault.name; }

class FaultOnTheLine : public ::testing::TestWithParam<LineFault> {};

TEST_P(FaultOnTheLine, TheWindowGoesOnNamesTheFaultAndWritesEveryLogLine)
{
    const LineFault& fault = GetParam();
    FaultWindow f(QStringList{"--rs485", "0A,0B,0C", "--seed", "7"} + fault.simArgs, false);
    REQUIRE_SIM(f);
    f.window->startUp();

    // A command exchange with the current instrument, a few times over.
    f.child<QAction>(ui::main_menu::portOpen)->trigger();
    for (int i = 0; i < 6; ++i)
        f.child<QAction>(ui::main_menu::readFlow)->trigger();
    f.child<QAction>(ui::main_menu::portOpen)->trigger();
    ASSERT_FALSE(f.port.isOpen());

    const QString logPath = f.dir.filePath("faults.log");
    f.startRecording(logPath, true);
    ASSERT_TRUE(f.window->monitorState().multiMonitorOn());
    EXPECT_TRUE(f.recordUntil(6, 30000));
    ASSERT_TRUE(f.stopRecording(true));

    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);
    if (fault.status) {
        EXPECT_TRUE(f.sawStatus(QLatin1String(fault.status))) << f.statuses.join('\n').toStdString();
    }
    EXPECT_EQ(f.misplacedAnswers(), QStringList());
    ASSERT_GT(f.answers.size(), 10);

    const LogText log = readLog(logPath);
    EXPECT_TRUE(log.complete);
    EXPECT_EQ(log.lines.size(), f.autoLog().linesWritten());
    EXPECT_GE(log.lines.size(), 6);
    for (const QByteArray& line : log.lines)
        EXPECT_TRUE(kMultiRecord.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    LineFaults, FaultOnTheLine,
    ::testing::Values(LineFault{"silence", {"--silent", "0B"}, "Status: No reply to !0B,f"},
                      LineFault{"slow", {"--slow-ms", "100"}, nullptr}, LineFault{"split", {"--split", "3"}, nullptr},
                      LineFault{"garbage", {"--garbage-bytes", "3"}, "Status: Stray characters "},
                      LineFault{"wrongAddress", {"--wrong-address", "4"}, "Status: Reply from "},
                      LineFault{"stale", {"--stale-every", "5", "--stale-ms", "600"}, "Status: Late reply ignored: "}),
    [](const ::testing::TestParamInfo<LineFault>& info) { return std::string(info.param.name); });

// Point to point with the one instrument silent: start-up says it cannot be reached, a command
// says it had no reply and every second one that there is no connection; waiting uses no CPU.
TEST(LineFaultsE2E, ASilentInstrumentIsNamedAndWaitedForWithoutSpinning)
{
    FaultWindow f({"--silent", "x"}, true);
    REQUIRE_SIM(f);
    f.window->startUp();
    EXPECT_TRUE(f.prompts.messages().join('|').contains("Device is not accessible"))
        << f.prompts.messages().join('|').toStdString();
    const double cpu = cpuSeconds();
    QElapsedTimer wall;
    wall.start();
    f.child<QAction>(ui::main_menu::readFlow)->trigger();
    EXPECT_EQ(f.panel(ui::main_window::statusPanel), "Status: No reply to f");
    f.child<QAction>(ui::main_menu::readFlow)->trigger();
    EXPECT_TRUE(f.prompts.messages().contains("No connection!"));
    EXPECT_LT(cpuSeconds() - cpu, 0.25 * wall.elapsed() / 1000.0);
    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);
    EXPECT_TRUE(f.answers.isEmpty());
}

// Single-device monitoring asks the same instrument f, TR and PR in turn: a late reply to one must
// never be read as the answer to the next. Point to point there is no address to tell them apart.
TEST(LineFaultsE2E, LateRepliesNeverAnswerTheNextCommandOfTheSameInstrument)
{
    FaultWindow f({"--stale-every", "4", "--stale-ms", "600"}, true);
    REQUIRE_SIM(f);
    f.window->startUp();
    const QString logPath = f.dir.filePath("single.log");
    f.startRecording(logPath, false);
    ASSERT_TRUE(f.window->monitorState().singleMonitorOn());
    EXPECT_TRUE(f.recordUntil(8, 30000));
    ASSERT_TRUE(f.stopRecording(false));

    EXPECT_TRUE(f.sawStatus("Status: Late reply ignored: ")) << f.statuses.join('\n').toStdString();
    EXPECT_EQ(f.misplacedAnswers(), QStringList());
    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);
    // Number, date, time, flow and unit, temperature and pressure: a reading that timed out is
    // logged as missing, never filled with another command's reply.
    const QRegularExpression form(
        QStringLiteral("^1    \\d\\d/\\d\\d/\\d{4}    \\d\\d:\\d\\d:\\d\\d     (\\d+\\.\\d+|n/a) \\S+"
                       "      (\\d+\\.\\d C|n/a)      (\\d+\\.\\d+ PSI|n/a)$"));
    const LogText log = readLog(logPath);
    EXPECT_TRUE(log.complete);
    EXPECT_EQ(log.lines.size(), f.autoLog().linesWritten());
    for (const QByteArray& line : log.lines)
        EXPECT_TRUE(form.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
}

// The instrument hangs while single-device monitoring runs and comes back while "No connection!"
// is still on screen: the box stays (one only), and polling and readings go on behind it.
TEST(LineFaultsE2E, ReadingsComeBackBehindNoConnection)
{
    FaultWindow f({"--rs485", "0A", "--no-noise"}, false, "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n");
    REQUIRE_SIM(f);
    f.window->startUp();
    f.prompts.holdPosted = true;
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();
    ASSERT_TRUE(f.window->monitorState().singleMonitorOn());
    CommandLink& link = f.window->link();
    const auto answered = [&](qsizetype n) {
        return waitUntil(
            &link, &CommandLink::stateChanged, [&] { return f.answers.size() >= n; }, 10000);
    };
    ASSERT_TRUE(answered(3));

    f.sim.pause();
    ASSERT_TRUE(waitUntil(
        &link, &CommandLink::stateChanged, [&] { return f.prompts.messages().contains("No connection!"); }, 10000));
    f.sim.resume();
    // The stopped instrument's queued replies come first; fresh readings follow.
    const qsizetype before = f.answers.size();
    EXPECT_TRUE(answered(before + 10));
    static const QRegularExpression flow(QStringLiteral("^-?\\d+\\.\\d+$"));
    EXPECT_TRUE(waitUntil(
        &link, &CommandLink::stateChanged,
        [&] { return flow.match(f.window->view().text(ui::single_monitor::flowReading)).hasMatch(); }, 10000));
    EXPECT_EQ(f.prompts.openPosted(), 1u);
    EXPECT_EQ(f.prompts.messages().count("No connection!"), 1);
    EXPECT_TRUE(f.window->monitorState().singleMonitorOn());
    EXPECT_LT(f.watchdog.longestGapMs(), kLongestStallMs);

    f.prompts.answerPosted(PromptButton::Ok);
    f.child<QAction>(ui::main_menu::monitorSingle)->trigger();
}

} // namespace

// An instrument answering for every address (the impostor at 1F): each poll of 0A and 0B gets two
// answers, at once or a line's time apart. Neither is a reading; the Status panel and the bus
// health name the collision. 0C has no instrument: only the impostor answers it, and one answer
// is all the line shows, so that reading is taken.
class CollisionOnTheLine : public ::testing::TestWithParam<QStringList> {};

TEST_P(CollisionOnTheLine, NeitherAnswerIsAReadingAndTheCollisionIsNamed)
{
    FaultWindow f(QStringList{"--rs485", "0A,0B,1F", "--impostor", "1F"} + GetParam(), false);
    REQUIRE_SIM(f);
    f.window->startUp();
    const double before[] = {f.window->registry().state(1).flowReading, f.window->registry().state(2).flowReading};
    const QString logPath = f.dir.filePath("collision.log");
    f.startRecording(logPath, true);
    ASSERT_TRUE(f.window->monitorState().multiMonitorOn());
    EXPECT_TRUE(f.recordUntil(4, 30000));
    auto* table = f.child<BusHealthView>(ui::multi_monitor::busHealthTable);
    table->refresh();
    const auto cell = [&](int row, int column) {
        return table->item(row, column) ? table->item(row, column)->text() : QString();
    };
    EXPECT_EQ(table->horizontalHeaderItem(5)->text(), "Collisions");
    EXPECT_NE(cell(0, 5).toInt(), 0);
    EXPECT_NE(cell(1, 5).toInt(), 0);
    EXPECT_EQ(cell(2, 5), "0");
    EXPECT_NE(table->item(0, 1)->background(), table->item(2, 1)->background());
    // At the end of a pass every second answer is in: the tiles show no reading, and the device
    // table keeps what it had.
    for (const Control& tile : {ui::multi_monitor::fourSlotFlows[0], ui::multi_monitor::fourSlotFlows[1]}) {
        EXPECT_FALSE(f.window->view().text(tile).contains(QRegularExpression("\\d"))) << tile;
        EXPECT_FALSE(f.window->view().isEnabled(tile)) << tile;
    }
    EXPECT_TRUE(
        f.window->view().text(ui::multi_monitor::fourSlotFlows[2]).contains(QRegularExpression("^\\d+\\.\\d+$")));
    EXPECT_EQ(f.window->registry().state(1).flowReading, before[0]);
    EXPECT_EQ(f.window->registry().state(2).flowReading, before[1]);
    ASSERT_TRUE(f.stopRecording(true));

    for (const char* address : {"0A", "0B"})
        EXPECT_TRUE(f.sawStatus(QStringLiteral("Status: Two answers from %1 to !%1,").arg(address)))
            << f.statuses.join('\n').toStdString();
    EXPECT_FALSE(f.sawStatus("Status: Two answers from 0C")) << f.statuses.join('\n').toStdString();
    const BusHealth* health = f.window->findChild<BusHealth*>();
    EXPECT_GT(health->at(1).collisions, 0);
    EXPECT_GT(health->at(2).collisions, 0);
    EXPECT_EQ(health->at(3).collisions, 0);
    EXPECT_GT(health->at(3).replies, 0);

    // The log holds 0A and 0B as missing, and the impostor's 0C as a reading.
    const QRegularExpression line(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}    \\d\\d:\\d\\d:\\d\\d"
                                                 "    1    n/a(   n/a   n/a)?    2    n/a(   n/a   n/a)?"
                                                 "    3    (\\d+\\.\\d{4}|n/a)(   \\S+   \\S+)?$"));
    const LogText log = readLog(logPath);
    EXPECT_GE(log.lines.size(), 4);
    int thirdRead = 0;
    for (const QByteArray& text : log.lines) {
        const QRegularExpressionMatch m = line.match(QString::fromLatin1(text));
        EXPECT_TRUE(m.hasMatch()) << text.toStdString();
        thirdRead += m.captured(3) != "n/a";
    }
    EXPECT_GT(thirdRead, 0);
}

INSTANTIATE_TEST_SUITE_P(LineFaults, CollisionOnTheLine,
                         ::testing::Values(QStringList{}, QStringList{"--baud", "9600"}),
                         [](const ::testing::TestParamInfo<QStringList>& info) {
                             return std::string(info.param.isEmpty() ? "sameChunk" : "lineTimeApart");
                         });
