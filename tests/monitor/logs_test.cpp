// The alarm log and the automatic log: their file boxes, their menu states, recording, the exact
// lines and a write failure answered with Cancel.
#include "monitor_fixture.h"

#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"
#include "monitor/log_lines.h"

#include <QDir>

using namespace nxf;
using namespace nxf::test;

namespace {

class Logs : public MonitorFixture {};

TEST(LogLines, AreWrittenFieldForField)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(9, 5, 7));
    EXPECT_EQ(alarmLogLine('F', "2", "45.3", "H", at), "F2   45.3   H  9:5:7 01 5 2026");
    EXPECT_EQ(alarmLogLine('T', "12", "22.0 C", "L", QDateTime(QDate(2026, 11, 25), QTime(23, 59, 0))),
              "T12   22.0 C   L  23:59:0 11 25 2026");

    EXPECT_EQ(singleRecordLine({"3", "5.000", "L/min", false, "22.0 C", "14.72 PSI"}, at),
              "3    01/05/2026    09:05:07     5.000 L/min");
    EXPECT_EQ(singleRecordLine({"3", "5.000", "L/min", true, "22.0 C", "14.72 PSI"}, at),
              "3    01/05/2026    09:05:07     5.000 L/min      22.0 C      14.72 PSI");

    // Two devices, the first with the option: every entry is labelled and stands apart.
    EXPECT_EQ(multiRecordLine(at, {{"1", 5.0, true, 22.04, 14.7204}, {"12", 1234567.89, false, 0, 0}}),
              "01/05/2026    09:05:07    1    5.0000   22.0   14.720    12    1234567.8900");
    EXPECT_EQ(multiRecordLine(at, {{"4 a", -0.5, false, 0, 0}}), "01/05/2026    09:05:07    4a    -0.5000");
    EXPECT_EQ(multiRecordLine(at, {}), "01/05/2026    09:05:07");
}

TEST(LogLines, AQuantityNotReadKeepsItsFieldAsAMarker)
{
    const QDateTime at(QDate(2026, 1, 5), QTime(9, 5, 7));
    const std::optional<double> none;
    const QString read = multiRecordLine(at, {{"1", 5.0, true, 22.0, 14.72}, {"2", 3.25, true, 21.5, 14.7}});
    const QString missing = multiRecordLine(at, {{"1", none, true, none, none}, {"2", 3.25, true, none, 14.7}});
    EXPECT_EQ(missing, "01/05/2026    09:05:07    1    n/a   n/a   n/a    2    3.2500   n/a   14.700");
    // The same fields in the same places, so a spreadsheet keeps its columns.
    EXPECT_EQ(missing.split(' ', Qt::SkipEmptyParts).size(), read.split(' ', Qt::SkipEmptyParts).size());
    EXPECT_EQ(multiRecordLine(at, {{"3", none, false, none, none}}), "01/05/2026    09:05:07    3    n/a");
}

TEST_F(Logs, TheAlarmLogIsOfferedBesideTheProgramAndLocksItsMenuWhileOpen)
{
    prompts.answerFile(path("alarms.alg"));
    alarmLog.openLog();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Open Alarm Log File");
    EXPECT_EQ(prompts.asked[0].title, "Log Files (*.ALG *.alg);;All Files (*)");
    EXPECT_EQ(prompts.asked[0].proposed, QDir::toNativeSeparators(dir.path() + "/logs/My_Alm1.alg"));
    EXPECT_TRUE(alarmLog.isOpen());
    EXPECT_FALSE(view.isEnabled(ui::main_menu::openAlarmLog));
    alarmLog.writeLine("F1   5.000   H  9:5:7 01 5 2026");
    alarmLog.closeLog();
    EXPECT_TRUE(view.isEnabled(ui::main_menu::openAlarmLog));
    EXPECT_EQ(readFile(path("alarms.alg")), "F1   5.000   H  9:5:7 01 5 2026\r\n");
}

TEST_F(Logs, TheAutomaticLogAndRecordingOfferWhatTheirStateAllows)
{
    struct Expect {
        bool open, close, start, stop;
    };
    const auto expectMenus = [&](const Expect& e) {
        EXPECT_EQ(view.isEnabled(ui::main_menu::openAutoLog), e.open);
        EXPECT_EQ(view.isEnabled(ui::toolbar::openAutoLog), e.open);
        EXPECT_EQ(view.isEnabled(ui::main_menu::closeAutoLog), e.close);
        EXPECT_EQ(view.isEnabled(ui::toolbar::closeAutoLog), e.close);
        EXPECT_EQ(view.isEnabled(ui::main_menu::startRecording), e.start);
        EXPECT_EQ(view.isEnabled(ui::toolbar::startRecording), e.start);
        EXPECT_EQ(view.isEnabled(ui::toolbar::stopRecording), e.stop);
    };
    autoLog.showStartState();
    expectMenus({true, false, false, false});

    prompts.answerFile(path("run.log"));
    autoLog.openLog();
    EXPECT_EQ(prompts.asked[0].text, "Open Auto Log File");
    EXPECT_EQ(prompts.asked[0].proposed, QDir::toNativeSeparators(dir.path() + "/logs/My_ALog1.log"));
    EXPECT_EQ(view.text(ui::main_window::window), "NXF Terminal - run.log");
    expectMenus({false, true, true, false});

    timer5.setInterval(250);
    autoLog.startRecording();
    EXPECT_TRUE(timer5.isActive());
    EXPECT_EQ(clock.beeps, 1);
    EXPECT_FALSE(autoLog.lineDue());
    autoLog.onRecordingTick();
    EXPECT_TRUE(autoLog.lineDue());
    expectMenus({false, true, false, true});
    EXPECT_TRUE(view.isEnabled(ui::main_menu::stopRecording));

    autoLog.stopRecording();
    EXPECT_FALSE(timer5.isActive());
    EXPECT_FALSE(autoLog.lineDue());
    EXPECT_EQ(clock.beeps, 2);
    expectMenus({false, true, true, false});

    // Closing the log while recording ends the recording.
    autoLog.startRecording();
    autoLog.onRecordingTick();
    autoLog.closeLog();
    EXPECT_FALSE(autoLog.recording());
    EXPECT_FALSE(autoLog.lineDue());
    EXPECT_EQ(view.text(ui::main_window::window), "NXF Terminal");
    expectMenus({true, false, false, false});
    EXPECT_FALSE(view.isEnabled(ui::main_menu::stopRecording));
    autoLog.startRecording(); // recording needs an open log
    EXPECT_FALSE(autoLog.recording());
}

TEST_F(Logs, AWriteFailureAnsweredWithCancelClosesTheLogAndEndsRecording)
{
    if (!QFile::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    prompts.holdPosted = true;
    ASSERT_TRUE(autoLog.openFile("/dev/full"));
    autoLog.startRecording();
    autoLog.onRecordingTick();
    autoLog.writeLine("1    01/05/2026    09:05:07     5.000 L/min");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.asked.back().buttons, PromptButtons::RetryCancel);
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Critical);
    EXPECT_TRUE(autoLog.recording()) << "recording goes on until the question is answered";
    ASSERT_TRUE(prompts.answerPosted(PromptButton::Cancel));
    EXPECT_FALSE(autoLog.isOpen());
    EXPECT_FALSE(autoLog.recording());
    EXPECT_TRUE(view.isEnabled(ui::toolbar::openAutoLog));

    ASSERT_TRUE(alarmLog.openFile("/dev/full"));
    alarmLog.writeLine("F1   5.000   H  9:5:7 01 5 2026");
    ASSERT_TRUE(prompts.answerPosted(PromptButton::Cancel));
    EXPECT_FALSE(alarmLog.isOpen());
    EXPECT_TRUE(view.isEnabled(ui::main_menu::openAlarmLog));
}

TEST(ReadingHistoryBounds, KeepsTheSpanAndThePointBudget)
{
    ReadingHistory h(10'000, 11); // 10 s, one point a second at most
    for (int ms = 0; ms <= 60'000; ms += 100)
        h.add("flow", ms, ms / 1000.0);
    const auto& points = h.points("flow");
    EXPECT_EQ(points.size(), 11u);
    EXPECT_GE(points.front().ms, 50'000);
    EXPECT_LT(points.front().ms, 51'000) << "the whole span stays covered";
    EXPECT_EQ(points.back().ms, 60'000) << "the newest reading is always kept";
    EXPECT_EQ(points.back().value, 60.0);
    EXPECT_TRUE(h.points("other").empty());
}

} // namespace
