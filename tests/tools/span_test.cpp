// Span setting against a simulated instrument at 100 % flow (it reads "Comp=3000").
#include "tool_fixture.h"

#include "controls/main_window_controls.h"
#include "controls/span_controls.h"
#include "tools/span/span_setting.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// Fixture that adds the span procedure to a line whose instrument reads "Comp=3000". The members
// are declared after the ToolLine base, and windowView and cancel come before span, so all of them
// exist when span is built from session, windowView and cancel.
class SpanTest : public ::testing::Test, protected ToolLine {
protected:
    SpanTest() : ToolLine("Span setting", atFullFlow()), span(session, windowView, cancel)
    {
        // The frame is enabled first so the test can tell that the procedure disables it while a
        // reading is shown and enables it again afterwards.
        windowView.setEnabled(ui::main_window::currentDeviceFrame, true);
        // The operator presses Save (or Cancel) once a reading is shown.
        QObject::connect(&span.readingView, &ViewState::textChanged, [this](const QString&, const QString& text) {
            // The first text shown is the bare instruction, so only a later text that carries a
            // reading presses a button. `done` keeps the press to one while the reading goes on
            // changing.
            if (text != SpanSetting::kInstruction && !done)
                QTimer::singleShot(0, &span, [this] { finish(); });
            // Taken on every text change, so it holds the frame's state from the last update of
            // the reading.
            fraCDWhileReading = windowView.isEnabled(ui::main_window::currentDeviceFrame);
        });
    }
    void finish()
    {
        // Guards against a second press if another queued call arrives.
        if (done)
            return;
        done = true;
        pressSave ? span.save() : span.cancel();
    }
    // Both questions answered Yes.
    void runAnswered()
    {
        // The scripted prompts answer in the order queued: the first Yes goes to the first
        // question and the second Yes to the second.
        prompts.answer(PromptButton::Yes);
        prompts.answer(PromptButton::Yes);
        span.run();
    }

    ViewState windowView;
    CancelFlag cancel;
    SpanSetting span;
    bool pressSave = true;
    bool done = false;
    bool fraCDWhileReading = true;
};

// These values fit a step of reading/10 − 12 with halves rounded up. For 3000 that is 300 − 12 =
// 288, the first count is 3000 − 9 × 288 = 408, and each later count adds 288 until it reaches
// 3000.
TEST(SpanTable, StepsDownFromTheReadingInTenths)
{
    EXPECT_EQ(spanStep(3000), 288);
    EXPECT_EQ(spanCounts(3000), (SpanCounts{408, 696, 984, 1272, 1560, 1848, 2136, 2424, 2712, 3000}));
    EXPECT_EQ(spanStep(2400), 228);
    EXPECT_EQ(spanStep(2405), 229); // 228.5 rounds up, as the whole-number format writes it
    // For 4000 the step is 400 − 12 = 388, so the table starts at 4000 − 3492 = 508.
    EXPECT_EQ(spanCounts(4000)[0], 4000 - 9 * 388);
}

TEST_F(SpanTest, WritesTheTableFromTheReadingInOrderOneSecondApart)
{
    runAnswered();
    // Two writes come before the table: 113 gets 120 and 114 gets 0.0. Each write is followed by a
    // one-second pause.
    QStringList expected{"mw,113,120", "pause 1000", "mw,114,0.0", "pause 1000"};
    const QStringList counts{"408", "696", "984", "1272", "1560", "1848", "2136", "2424", "2712", "3000"};
    // Pair k writes count k to location 115+2k and the fraction (k+1)/10 to 116+2k. So k=0 gives
    // 115=408 and 116=0.1, and k=9 gives 133=3000 and 134=1.0, with 1.0 written in its own format.
    for (int k = 0; k < 10; ++k)
        expected << QString("mw,%1,%2").arg(115 + 2 * k).arg(counts[k]) << "pause 1000"
                 << QString("mw,%1,%2").arg(116 + 2 * k).arg(k == 9 ? QString("1.0") : QString("0.%1").arg(k + 1))
                 << "pause 1000";
    // Comparing from the first write to the end also proves that nothing is sent after the last
    // pause.
    EXPECT_EQ(heard().mid(heard().indexOf("mw,113,120")), expected);
    // The back door is opened first, and the reading is then taken with two "Read,7" commands.
    EXPECT_EQ(heard().first(), "iq,4615,6");
    EXPECT_EQ(heard().mid(1, 2), (QStringList{"Read,7", "Read,7"}));
    EXPECT_EQ(prompts.messages().last(), "Span Setting is Successively  Completed!");
    EXPECT_EQ(memory(133), "3000");
    EXPECT_EQ(memory(116), "0.1");
    EXPECT_FALSE(fraCDWhileReading);
    EXPECT_TRUE(windowView.isEnabled(ui::main_window::currentDeviceFrame));
    EXPECT_FALSE(span.progressView.isVisible(ui::span::progressWindow));
    EXPECT_EQ(span.progressView.value(ui::span::progress), 21);
    // The last reply echoes the last write, the fraction 1.0 to location 134.
    EXPECT_EQ(link.statusText(), "Status: !0A,MW,134,1.0"); // the writes' replies reach the status panel
    // 23 lines are the header plus one line for each of the 22 writes.
    EXPECT_EQ(auditLines().size(), 23);
}

TEST_F(SpanTest, StopsAfterAWriteThatCannotBeRecorded)
{
    // Once the disk is full the first write is sent and answered but cannot be recorded, so no
    // further write is sent.
    fillDisk();
    runAnswered();
    EXPECT_EQ(writes(), QStringList{"mw,113,120"});
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "The calibration log could not be written: " + qt_error_string(ENOSPC) + ".\rSpan Setting is stopped;"));
}

TEST_F(SpanTest, CancelEndsWithoutMessageOrWrite)
{
    // The watcher now presses Cancel on the first reading.
    pressSave = false;
    runAnswered();
    EXPECT_TRUE(writes().isEmpty());
    // No completion or error message follows the two questions.
    EXPECT_EQ(prompts.messages().size(), 2); // the two questions only
    EXPECT_FALSE(span.readingView.isVisible(ui::span::adjustWindow));
    EXPECT_TRUE(windowView.isEnabled(ui::main_window::currentDeviceFrame));
}

TEST_F(SpanTest, NoAnswerToAQuestionSendsNothing)
{
    prompts.answer(PromptButton::Yes);
    // A No to the second question ends the run before any command is sent, including the back-door
    // command.
    prompts.answer(PromptButton::No);
    span.run();
    EXPECT_TRUE(heard().isEmpty());
}

TEST_F(SpanTest, ReadingsOutsideTheWindowOrNotANumberAreRefused)
{
    struct Case {
        QByteArray reply;
        bool accepted;
    } cases[] = {{"Comp=2400", true}, {"Comp=4000", true},   {"Comp=2399", false}, {"Comp=4001", false},
                 {"Comp=abc", false}, {"Comp=99999", false}, {"Comp=-3000", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.toStdString());
        // The fixture is shared by every case, so the trace, the prompts and the press guard are
        // reset before each run.
        trace.clear();
        prompts.asked.clear();
        done = false;
        takeOver = replyTo("Read,7", c.reply);
        runAnswered();
        EXPECT_EQ(!writes().isEmpty(), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(prompts.messages().last(),
                      "Reading: [" + QString::fromLatin1(c.reply.mid(5))
                          + "] is out of acceptable range!\r       Span Setting is terminated!");
        }
    }
}

TEST_F(SpanTest, BackDoorRefusedOrReadingMissingIsACommunicationError)
{
    // A refused back-door command stops the run at once: it is the only command heard.
    takeOver = replyTo("iq,4615,6", "Error#1");
    runAnswered();
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Span Setting is terminated!\rCheck connection and try again![Error#1]");
    EXPECT_EQ(heard(), QStringList{"iq,4615,6"});

    prompts.asked.clear();
    trace.clear();
    // The second "Read,7" and every command after it get no reply, so the error message carries an
    // empty reply in brackets.
    takeOver = goneFrom("Read,7", 2);
    runAnswered();
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Span Setting is terminated!\rCheck connection and try again![]");
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(windowView.isEnabled(ui::main_window::currentDeviceFrame));
}

TEST_F(SpanTest, WriteNotConfirmedInTheMiddleSaysWhatWasWritten)
{
    // Location 119 is the third count, 984. Locations 113 to 118 were written before it, and
    // because the reply is exactly "Error#4" the closed-back-door note is added.
    takeOver = replyTo("mw,119,984", "Error#4");
    runAnswered();
    EXPECT_EQ(writes().last(), "mw,119,984");
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Span Setting is terminated!\rCheck connection and try again![Error#4]"
                  + kBackDoorClosedNote
                  + "\r\rStopped at: the write of location 119.\r"
                    "Already written (kept by the instrument): locations 113-118.");
    EXPECT_FALSE(span.progressView.isVisible(ui::span::progressWindow));
    // The failure also sets the shared cancel flag.
    EXPECT_TRUE(cancel.isSet());
}

TEST_F(SpanTest, ClosingTheProgressWindowStopsBetweenTwoWrites)
{
    // paused is emitted during the pause after a write. Stopping once four writes (113 to 116) are
    // heard ends that pause, so the write to 117 is never sent.
    QObject::connect(&session, &ToolSession::paused, [this] {
        if (writes().size() == 4)
            session.requestStop();
    });
    runAnswered();
    EXPECT_EQ(writes().size(), 4);
    EXPECT_EQ(prompts.messages().last(), "Span Setting is stopped!\r\rStopped at: the write of location 117.\r"
                                         "Already written (kept by the instrument): locations 113-116.");
}

} // namespace
