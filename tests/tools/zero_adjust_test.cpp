// Manual zero adjustment against a simulated instrument.
#include "tool_fixture.h"

#include "controls/zero_adjust_controls.h"
#include "tools/zero_adjust/zero_adjust.h"

#include <QSignalSpy>

using namespace nxf;
using namespace nxf::test;

namespace {

// Fixture that pairs a ZeroAdjust with the ToolLine helper under the tool name "Manual zero"; base
// classes are built before members, so `session` already exists when `zero` is constructed from
// it.
class ZeroTest : public ::testing::Test, protected ToolLine {
protected:
    ZeroTest() : ToolLine("Manual zero"), zero(session) {}

    // Polls until `polls` "read,2" have gone out, then presses `finish`.
    void pollThen(int polls, const std::function<void()>& finish)
    {
        // The connection uses `zero` as its context, so it ends when `zero` is destroyed. On each
        // pause the "read,2" commands heard so far are counted, and `finish` runs only when that
        // count equals `polls` while polling is still on. With polls = 2, the second pause after
        // the second read triggers it.
        QObject::connect(&session, &ToolSession::paused, &zero, [=, this] {
            if (heard("read,2").size() == polls && zero.polling())
                finish();
        });
        // The expectations that follow pollThen read the trace as soon as this call returns.
        zero.poll();
    }
    ZeroAdjust zero;
};

TEST_F(ZeroTest, PresentZeroIsReadAndPollingShowsTheSensorCounts)
{
    instrument().handle("iq,4615,6");
    instrument().handle("write,0,2100");
    QSignalSpy due(&zero, &ZeroAdjust::pollDue);
    zero.load();
    // Load sends the back-door command, reads the present zero with "Read,4", and then writes that
    // value back.
    EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "Read,4", "WRITE,0,2100"}));
    EXPECT_EQ(zero.view.text(ui::zero_adjust::zeroCounts), "2100");
    // 4095 - 2100 = 1995, because a vertical bar counts its position from the top.
    EXPECT_EQ(zero.view.value(ui::zero_adjust::zeroScroll), 4095 - 2100); // the bar's position, 0 at the top
    EXPECT_TRUE(due.wait(1000));                                          // pollTimer, 1.5 s scaled

    // The trace is cleared so that only polling traffic is checked from here on.
    trace.clear();
    QSignalSpy closed(&zero, &ZeroAdjust::closeRequested);
    pollThen(2, [this] { zero.exit(); });
    EXPECT_EQ(heard(), (QStringList{"read,2", "pause 2000", "read,2", "pause 2000"})); // none after Exit
    // 2100 is 53 above the middle zero of 2047; half of that, 26.5, added to 1560 gives 1586.5,
    // shown as 1587.
    EXPECT_EQ(zero.view.text(ui::zero_adjust::sensorCounts),
              "1587"); // 1560 at the middle zero, half a count per DAC count
    EXPECT_EQ(link.statusText(), "Status: !0A,Avg:1587");
    EXPECT_EQ(closed.count(), 1);
    // Exit also stops the poll timer, so no further poll is due.
    EXPECT_FALSE(zero.pollTimer.isActive());
}

TEST_F(ZeroTest, PresentZeroOutsideTheRangeOrNotANumberIsNotTaken)
{
    // 4096 is one past the top of the range, -1 is below it, "abc" is not a number and "Error#4"
    // is no value; each leaves the box empty and sends no write.
    for (const QByteArray reply : {"ZeroDAC=4096", "ZeroDAC=-1", "ZeroDAC=abc", "Error#4"}) {
        SCOPED_TRACE(reply.toStdString());
        trace.clear();
        // A fresh ZeroAdjust for each reply keeps a value taken in one round from showing in the
        // next.
        ZeroAdjust z(session);
        takeOver = replyTo("Read,4", reply);
        z.load();
        EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "Read,4"}));
        EXPECT_FALSE(z.view.hasText(ui::zero_adjust::zeroCounts));
        // Load starts the poll timer, so it is stopped before this instance goes out of scope.
        z.stopPolling();
    }
    trace.clear();
    ZeroAdjust z(session);
    // 0 is the bottom of the range and is taken, as the write of 0 shows.
    takeOver = replyTo("Read,4", "ZeroDAC=0");
    z.load();
    EXPECT_EQ(heard().last(), "WRITE,0,0");
    z.stopPolling();
}

TEST_F(ZeroTest, NoBackDoorNoReadingButPollingStillRuns)
{
    // With the back-door command refused, "Read,4" is never sent, yet the poll timer still fires.
    takeOver = replyTo("iq,4615,6", "Error#1");
    QSignalSpy due(&zero, &ZeroAdjust::pollDue);
    zero.load();
    EXPECT_EQ(heard(), QStringList{"iq,4615,6"});
    EXPECT_TRUE(due.wait(1000));
}

TEST_F(ZeroTest, ScrollWritesAtOnceAndADragSendsOnlyTheLatestWhileAWriteIsOut)
{
    instrument().handle("iq,4615,6");
    // While the first write waits for its reply, the bar moves on three times.
    takeOver = [this](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c == "WRITE,0,2100")
            QTimer::singleShot(0, &zero, [this] {
                zero.scrollChanged(2101);
                zero.scrollChanged(2102);
                zero.scrollChanged(2103);
            });
        return std::nullopt;
    };
    zero.scrollChanged(2100);
    // 2101 and 2102 are replaced by later moves before they can be sent; only the latest, 2103,
    // goes out.
    EXPECT_EQ(heard(), (QStringList{"WRITE,0,2100", "WRITE,0,2103"}));
    EXPECT_EQ(zero.view.text(ui::zero_adjust::zeroCounts), "2103");
    EXPECT_EQ(memory(25), "2047"); // the stored zero only changes on Save
}

TEST_F(ZeroTest, TypedZeroIsCheckedBeforeItIsSent)
{
    instrument().handle("iq,4615,6");
    // A valid entry is heard twice, first in lower case and then in upper case.
    zero.zeroEntered("2200");
    EXPECT_EQ(heard(), (QStringList{"write,0,2200", "WRITE,0,2200"}));
    trace.clear();
    zero.zeroEntered("2200"); // the bar is there already
    EXPECT_EQ(heard(), QStringList{"write,0,2200"});
    // These cover a value above 4095, one far too large, a letter, an empty entry, a negative
    // number and a fraction.
    for (const char* bad : {"4096", "99999", "12a", "", "-5", "2.5"}) {
        SCOPED_TRACE(bad);
        trace.clear();
        prompts.asked.clear();
        zero.zeroEntered(bad);
        EXPECT_TRUE(heard().isEmpty());
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith("Zero Counts must be a whole number from 0 to 4095!"));
    }
    zero.keyRefused(QChar('A'));
    // 65 is the ASCII code of the refused 'A'.
    EXPECT_EQ(prompts.messages().last(), "You can use only numerical characters [0-9]!\r ASCII(65)    Try again!");
}

TEST_F(ZeroTest, SaveStoresTheZeroLogsItAndCloses)
{
    instrument().handle("iq,4615,6");
    instrument().handle("write,0,2100");
    zero.load();
    // The zero is moved from the 2100 just read to 2090, so the audit line records both values.
    zero.scrollChanged(2090);
    QSignalSpy closed(&zero, &ZeroAdjust::closeRequested);
    trace.clear();
    zero.save();
    EXPECT_EQ(heard(), (QStringList{"mr,1", "z,w"}));
    EXPECT_EQ(memory(25), "2090");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(auditLines().last().endsWith(R"x("Manual zero","sensor zero (z,w)","2100","2090","ZW")x"));
}

TEST_F(ZeroTest, SaveThatCannotBeRecordedSaysSo)
{
    instrument().handle("iq,4615,6");
    session.setSerialNumber("NXF23010");
    // Filling the disk makes the calibration log write fail with ENOSPC, and the message carries
    // the system's text for that error.
    fillDisk();
    zero.save();
    EXPECT_EQ(heard(), QStringList{"z,w"});
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "The calibration log could not be written: " + qt_error_string(ENOSPC) + ".\rZero Adjustment is stopped;"));
}

TEST_F(ZeroTest, SaveWithoutAnAnswerSaysSoAndKeepsTheDialog)
{
    instrument().handle("iq,4615,6");
    session.setSerialNumber("NXF23010");
    // "z,w" gets no answer, so no close is requested and an error message is shown.
    takeOver = goneFrom("z,w");
    QSignalSpy closed(&zero, &ZeroAdjust::closeRequested);
    zero.save();
    EXPECT_EQ(closed.count(), 0);
    EXPECT_TRUE(prompts.messages().last().startsWith("Communication Error! The instrument did not answer \"z,w\""));
}

TEST_F(ZeroTest, UnexpectedSensorReplyLeavesTheCountsShown)
{
    zero.view.setText(ui::zero_adjust::sensorCounts, "1560");
    // The error reply replaces the sensor reading, and the count set just above must survive it.
    takeOver = replyTo("read,2", "Error#4");
    pollThen(1, [this] { zero.exit(); });
    EXPECT_EQ(zero.view.text(ui::zero_adjust::sensorCounts), "1560");
}

} // namespace
