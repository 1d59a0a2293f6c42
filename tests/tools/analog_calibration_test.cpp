// ADC / DAC calibration against a simulated instrument: the coefficients of the worked cases, the
// exact exchanges of each procedure, and procedures cut short.
#include "tool_fixture.h"

#include "controls/analog_calibration_controls.h"
#include "tools/analog_calibration/analog_calibration.h"
#include "tools/instrument_readings.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// The expected figures fit span = 1 / (3000 − 1000) = 0.0005 and offset = −1000 × 0.0005 = −0.5.
// The milliamp offset is minus span times the reading: 200 × 4 = 800, so −800. Equal counts (1500,
// 1500) and a zero output reading give no coefficient at all, and every text has six decimals.
TEST(Coefficients, WorkedCases)
{
    const auto input = inputCoefficients(3000, 1000);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->span.text, "0.000500");
    EXPECT_EQ(input->offset.text, "-0.500000");
    EXPECT_FALSE(inputCoefficients(1500, 1500));
    EXPECT_EQ(outputSpanCoefficient(5, false)->text, "4000.000000");
    const auto ma = outputSpanCoefficient(20, true);
    EXPECT_EQ(ma->text, "200.000000");
    EXPECT_EQ(outputOffsetCoefficient(ma->value, 4).text, "-800.000000");
    EXPECT_EQ(outputOffsetCoefficient(ma->value, 0).text, "0.000000");
    EXPECT_FALSE(outputSpanCoefficient(0, false));
}

// The temperature reply needs only "TIn=" and a number, and a fraction is rounded. The pressure
// reply must read "PIn=", the number, then a blank. Both refuse a count out of range (40000,
// 99999) and an error reply.
TEST(InputReadings, UnusableRepliesAreRefused)
{
    EXPECT_EQ(temperatureInputCounts("TIn=1500"), 1500);
    EXPECT_EQ(temperatureInputCounts("TIn=1500.5"), 1500); // halves to even
    EXPECT_EQ(temperatureInputCounts("TIn=40000"), std::nullopt);
    EXPECT_EQ(temperatureInputCounts("Error#3"), std::nullopt);
    EXPECT_EQ(pressureInputCounts("PIn=868 counts"), 868);
    EXPECT_EQ(pressureInputCounts("PIn=868"), std::nullopt);        // no blank after the number
    EXPECT_EQ(pressureInputCounts("PIn 868 counts"), std::nullopt); // no "="
    EXPECT_EQ(pressureInputCounts("PIn=99999 counts"), std::nullopt);
}

// ToolLine is a base, so it is built before the calibration member, and the session exists when it
// is handed over. Each test starts with the calibration already loaded against the simulated
// instrument.
class AnalogTest : public ::testing::Test, protected ToolLine {
protected:
    AnalogTest() : ToolLine("ADC/DAC calibration"), calibration(session) { calibration.load(); }

    // Replies to the reading command: the first five from `high`, then from `low`.
    void readings(const QByteArray& command, QList<QByteArray> high, QList<QByteArray> low)
    {
        // The queue sits behind a shared pointer so that copies of takeOver, such as the one
        // wrapped in the offset-write test, take from one list. The lambda also keeps the queue
        // alive after this call returns.
        auto replies = std::make_shared<QList<QByteArray>>(high + low);
        // Any other command gets an empty outer optional, so this hook does not answer it. Once
        // the ten replies are used up, it still answers but with an empty inner optional.
        takeOver = [=](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
            if (c != command)
                return std::nullopt;
            if (replies->isEmpty())
                return std::optional<QByteArray>();
            return std::optional<QByteArray>(replies->takeFirst());
        };
    }
    // Queues one OK answer for each of the next `prompts_` prompts, in order.
    void okToAll(int prompts_)
    {
        for (int i = 0; i < prompts_; ++i)
            prompts.answer(PromptButton::Ok);
    }

    AnalogCalibration calibration;
};

// Tab numbers are one more than the page index: clicking tab 4 shows tabPages[3] and makes
// currentTab() return 4.
TEST_F(AnalogTest, LoadShowsTheFirstTabAndWithoutTheOptionOnlyTheFlowOutput)
{
    EXPECT_TRUE(calibration.view.isChecked(ui::analog_calibration::interfaceOptions[0]));
    EXPECT_TRUE(calibration.view.isVisible(ui::analog_calibration::tabPages[0]));
    EXPECT_FALSE(calibration.view.isVisible(ui::analog_calibration::tabPages[3]));
    EXPECT_FALSE(calibration.view.isVisible(ui::analog_calibration::progressFrame));
    calibration.tabClicked(4);
    EXPECT_FALSE(calibration.view.isVisible(ui::analog_calibration::tabPages[0]));
    EXPECT_TRUE(calibration.view.isVisible(ui::analog_calibration::tabPages[3]));
    EXPECT_EQ(calibration.currentTab(), 4);

    // With tempPressInstalled cleared, a second calibration loaded on the same session disables
    // all four temperature and pressure starts. Only the flow output start stays enabled.
    registry.state(1).tempPressInstalled = 0;
    AnalogCalibration without(session);
    without.load();
    for (const Control& start : {ui::analog_calibration::tempInputStart, ui::analog_calibration::pressInputStart,
                                 ui::analog_calibration::tempOutputStart, ui::analog_calibration::pressOutputStart})
        EXPECT_FALSE(without.view.isEnabled(start)) << start;
    EXPECT_TRUE(without.view.isEnabled(ui::analog_calibration::flowOutputStart));
}

// Two unusable high replies (an empty one and "TIn=x") are still counted among the five. The
// expected trace has ten pause/read pairs and no extra reads.
TEST_F(AnalogTest, TemperatureInputTakesFiveReadingsAtEachPointAndWritesBothCoefficients)
{
    readings("read,1", {"TIn=2990", "", "TIn=3000", "TIn=x", "TIn=3000"},
             {"TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000"});
    okToAll(3);
    // The flag is read at the session's pause, while the procedure runs. The interface options are
    // disabled then, and enabled again afterwards.
    bool optionsLocked = false;
    QObject::connect(&session, &ToolSession::paused,
                     [&] { optionsLocked = !calibration.view.isEnabled(ui::analog_calibration::interfaceOptions[0]); });
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    const QStringList pauseRead{"pause 1000", "read,1"};
    QStringList expected{"iq,4615,6"};
    for (int i = 0; i < 10; ++i)
        expected << pauseRead;
    // After "mr,1" the span goes to location 35 and the offset to 36, with one "pause 1000"
    // between the two writes.
    expected << "mr,1"
             << "MW,35,0.000500"
             << "pause 1000"
             << "MW,36,-0.500000";
    EXPECT_EQ(heard(), expected);
    EXPECT_EQ(calibration.spanCounts(), 3000);
    EXPECT_EQ(calibration.offsetCounts(), 1000);
    EXPECT_EQ(calibration.view.text(ui::analog_calibration::tempInputSpan), "ADC1 Span  :   3000             0.000500");
    EXPECT_EQ(calibration.view.text(ui::analog_calibration::tempInputOffset),
              "ADC1 Offset :   1000             -0.500000");
    EXPECT_EQ(memory(35), "0.000500");
    EXPECT_EQ(memory(36), "-0.500000");
    // Three OK prompts plus the closing success message make four; the title belongs to the first
    // prompt.
    ASSERT_EQ(prompts.asked.size(), 4u);
    EXPECT_EQ(prompts.asked[0].text,
              "Make sure temperature sensor is placed\rin to the 50C calibration chamber. Hit [OK] when done.");
    EXPECT_EQ(prompts.asked[0].title, "Click OK to Calibrate, Cancel to Quit.");
    EXPECT_EQ(prompts.asked[1].text,
              "Apply 50 C temperature and wait for sensor to stabilize.\r Hit [OK] when done, Cancel to Quit.");
    EXPECT_EQ(prompts.asked[2].text,
              "Apply 0 C temperature and wait for sensor to stabilize.\r Hit [OK] when done, Cancel to Quit.");
    EXPECT_EQ(prompts.asked[3].text, "Temp. [ADC1] Calibration is Successively  Completed!");
    EXPECT_TRUE(optionsLocked);
    EXPECT_TRUE(calibration.view.isEnabled(ui::analog_calibration::interfaceOptions[0]));
    EXPECT_EQ(auditLines().size(), 3);
}

// fillDisk makes the log write fail after the span is written. Location 36 is then never sent, and
// the message carries the system text for ENOSPC.
TEST_F(AnalogTest, StopsAfterACoefficientThatCannotBeRecorded)
{
    readings("read,1", {"TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000"},
             {"TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000"});
    okToAll(3);
    fillDisk();
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    EXPECT_EQ(writes(), QStringList{"MW,35,0.000500"});
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "The calibration log could not be written: " + qt_error_string(ENOSPC) + ".\rCalibration is stopped;"));
}

TEST_F(AnalogTest, PressureInputReadsTheNumberBeforeTheBlank)
{
    // The counter is shared through a pointer because the lambda captures by value and is not
    // mutable. Replies one to five come from the high point, later ones from the low point.
    auto replies = std::make_shared<int>(0);
    takeOver = [=](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c != "read,10")
            return std::nullopt;
        return std::optional<QByteArray>(++*replies <= 5 ? "PIn=3000 counts" : "PIn=1000 counts");
    };
    okToAll(3);
    calibration.calibrateInput(AnalogCalibration::pressureInput());
    // The pressure coefficients go to locations 37 and 38, and the pressure procedure reads with
    // "read,10".
    EXPECT_EQ(writes(), (QStringList{"MW,37,0.000500", "MW,38,-0.500000"}));
    EXPECT_EQ(calibration.view.text(ui::analog_calibration::pressInputOffset),
              "ADC3 Offset :   1000             -0.500000");
    EXPECT_EQ(prompts.messages().last(), "Pressure [ADC3] Calibration is Successively  Completed!");
}

// With no takeOver the bench gives the same count at both points, which is the equal-count case
// from the worked coefficients. Nothing is written.
TEST_F(AnalogTest, EqualReadingsWriteNothing)
{
    okToAll(3);
    calibration.calibrateInput(AnalogCalibration::temperatureInput()); // the simulated bench does not change
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(
        prompts.messages().last(),
        "Span and Offset are Equal! Calibration is terminated!\r Make sure correct signals are applied to the input!");
}

// All five low replies are unusable. The bracket shows the one error reply, and the run stops at
// the low point rather than writing coefficients.
TEST_F(AnalogTest, APointWithoutAUsableReadingStopsInsteadOfUsingAnOldOne)
{
    readings("read,1", {"TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000"}, {"", "Error#3", "", "", ""});
    okToAll(3);
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "Communication Error! Calibration is terminated!\r"
        "Check connection and try again![Error#3]\r\rStopped at: the reading of the low point"));
    EXPECT_TRUE(prompts.messages().last().endsWith("Nothing was written to the instrument's memory."));
}

// A Cancel at the second prompt ends the run before anything is sent, even the "iq,4615,6" that
// opens a run, and leaves the start button enabled.
TEST_F(AnalogTest, CancelAtAPromptSendsNothing)
{
    prompts.answer(PromptButton::Ok);
    prompts.answer(PromptButton::Cancel);
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    EXPECT_TRUE(heard().isEmpty());
    EXPECT_TRUE(calibration.view.isEnabled(ui::analog_calibration::tempInputStart));
}

TEST_F(AnalogTest, OffsetWriteNotConfirmedKeepsTheSpanAndSaysSo)
{
    readings("read,1", {"TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000"},
             {"TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000"});
    // The reading hook is wrapped: writes to 36 get "Error#4", and every other command goes
    // through to the queued readings.
    auto reading = takeOver;
    takeOver = [=](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c.startsWith("MW,36,"))
            return std::optional<QByteArray>("Error#4");
        return reading(c);
    };
    okToAll(3);
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    // An error reply adds kBackDoorClosedNote after the command. The message then lists location
    // 35 as kept, and memory(35) holds the span.
    EXPECT_EQ(
        prompts.messages().last(),
        "Communication Error! Calibration is terminated!\rCheck connection and try again![Error#4]    MW,36,"
            + kBackDoorClosedNote
            + "\r\rStopped at: the write of location 36.\rAlready written (kept by the instrument): location 35.");
    EXPECT_EQ(memory(35), "0.000500");

    // The span write refused: the other message form, and nothing after it.
    trace.clear();
    readings("read,1", {"TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000", "TIn=3000"},
             {"TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000", "TIn=1000"});
    reading = takeOver;
    // An empty reply to the span write gives the form without a bracketed reply or note. The
    // offset write after it is never sent.
    takeOver = [=](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c.startsWith("MW,35,"))
            return std::optional<QByteArray>("");
        return reading(c);
    };
    okToAll(3);
    calibration.calibrateInput(AnalogCalibration::temperatureInput());
    EXPECT_EQ(writes(), QStringList{"MW,35,0.000500"});
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Calibration is terminated!\rCheck connection and try again!      MW,35,"
              "\r\rStopped at: the write of location 35.\rNothing was written to the instrument's memory.");
}

// Output 0 is DAC1. Its jumpers are put with "write,4,d", it is driven with "write,1,4000", and
// the span 5 → 4000 goes to location 26. "write,4,n" ends the run, and the offset field stays
// hidden for volts.
TEST_F(AnalogTest, VdcOutputWritesOnlyTheSpanAndGivesTheOutputsBack)
{
    okToAll(1);
    prompts.answerInput(QString("5"));
    calibration.calibrateOutput(AnalogCalibration::output(0));
    QStringList expected{"iq,4615,6", "write,4,d", "write,1,4000"};
    for (int i = 0; i < 5; ++i)
        expected << "pause 1000";
    expected << "mr,1"
             << "MW,26,4000.000000"
             << "write,4,n";
    EXPECT_EQ(heard(), expected);
    EXPECT_FALSE(calibration.view.isVisible(ui::analog_calibration::flowOutputOffset));
    EXPECT_EQ(calibration.view.text(ui::analog_calibration::flowOutputSpan),
              "DAC1 Span  :   5             4000.000000");
    ASSERT_GE(prompts.asked.size(), 3u);
    EXPECT_EQ(prompts.asked[0].text, "Make sure interface jumpers are set\rfor 0 to 5 Vdc. Hit [OK] when done.");
    EXPECT_EQ(prompts.asked[1].text,
              "Measure Voltage at DAC1 output. Enter\rReading in Vdc. Hit [OK] when done, Cancel to Quit.");
    EXPECT_EQ(prompts.asked[1].title, "Measure Analog Output.");
    EXPECT_EQ(prompts.messages().last(), "DAC1 Calibration is Successively  Completed!");
}

// Choosing interface 1 switches output 1 (DAC2) to milliamps. It is driven at 4000 and then 0,
// asking for a reading after each, and 20 and 4 give 200 and −800 at locations 30 and 31.
TEST_F(AnalogTest, MilliampOutputWritesSpanAndOffset)
{
    calibration.interfaceChosen(1);
    okToAll(1);
    prompts.answerInput(QString("20"));
    prompts.answerInput(QString("4"));
    calibration.calibrateOutput(AnalogCalibration::output(1));
    EXPECT_EQ(heard("write,2"), (QStringList{"write,2,4000", "write,2,0"}));
    EXPECT_EQ(writes(), (QStringList{"MW,30,200.000000", "MW,31,-800.000000"}));
    EXPECT_EQ(heard().last(), "write,4,n");
    EXPECT_TRUE(calibration.view.isVisible(ui::analog_calibration::tempOutputOffset));
    EXPECT_EQ(calibration.view.text(ui::analog_calibration::tempOutputOffset),
              "DAC2 Offset  :   4             -800.000000");
    EXPECT_EQ(prompts.asked[2].title, "Measure Temp. Analog Output.");
    EXPECT_EQ(prompts.messages().last(), "DAC2 Calibration is Successively  Completed!");
}

// "0" and "abc" are each refused with a message and asked again, and the empty answer then
// cancels. No coefficient is written, but "write,4,n" is still sent.
TEST_F(AnalogTest, AReadingOfZeroOrNotANumberIsAskedAgainAndCancelWritesNothing)
{
    okToAll(1);
    prompts.answerInput(QString("0"));
    prompts.answerInput(QString("abc"));
    prompts.answerInput(std::nullopt);
    calibration.calibrateOutput(AnalogCalibration::output(2));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(heard().last(), "write,4,n");
    const QStringList refusals = prompts.messages().filter("is not a usable reading");
    ASSERT_EQ(refusals.size(), 2);
    EXPECT_EQ(refusals[0], "[0] is not a usable reading: enter the measured value as a number other than 0.");
}

TEST_F(AnalogTest, OutputCutShortStillGivesTheOutputsBack)
{
    // From "write,3,4000" on the instrument answers nothing, so the bracket is empty. mid(2) skips
    // "iq,4615,6" and "write,4,d", leaving the failed drive and the closing "write,4,n".
    takeOver = goneFrom("write,3,4000");
    okToAll(1);
    calibration.calibrateOutput(AnalogCalibration::output(2));
    EXPECT_EQ(heard().mid(2), (QStringList{"write,3,4000", "write,4,n"}));
    // (The instrument is gone: the link's own "No connection!" follows at the second time-out.)
    EXPECT_TRUE(prompts.messages().contains(
        "Communication Error! Calibration is terminated!\rCheck connection and try again![]"
        "\r\rStopped at: \"write,3,4000\".\rNothing was written to the instrument's memory."));

    // The second run starts from a cleared trace with its own OK answer queued.
    trace.clear();
    takeOver = replyTo("write,4,d", "Error#4");
    okToAll(1);
    calibration.calibrateOutput(AnalogCalibration::output(0));
    // When "write,4,d" itself is refused, not even "write,4,n" follows.
    EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "write,4,d"})); // nothing else is sent
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Calibration is terminated!\rCheck connection and try again![Error#4]"
                  + kBackDoorClosedNote
                  + "\r\rStopped at: \"write,4,d\".\rNothing was written to the instrument's memory.");
}

TEST_F(AnalogTest, StopDuringTheWaitEndsWithTheOutputsGivenBack)
{
    // A stop requested at the first pause ends the output run before any coefficient is written.
    // "write,4,n" is still the last command sent.
    QObject::connect(&session, &ToolSession::paused, [this] { session.requestStop(); });
    okToAll(1);
    calibration.calibrateOutput(AnalogCalibration::output(0));
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(heard().last(), "write,4,n");
    EXPECT_EQ(prompts.messages().size(), 1); // the first prompt only: nothing was written, nothing to say
}

} // namespace
