/*
 * Runs two-point calibrations of the analog inputs and outputs from inside the Start button
 * handlers. Tables give each procedure its texts, labels and memory locations. A procedure prompts
 * the operator, waits through stableWait, computes coefficients, and writes them through
 * writeCoefficient. Each procedure runs in an immediately invoked lambda, so every early return
 * still reaches lockControls(false). An output run also reaches closingExchange once "write,4,d"
 * has been accepted.
 */
#include "tools/analog_calibration/analog_calibration.h"

#include "common/wire_text.h"
#include "controls/analog_calibration_controls.h"
#include "tools/instrument_readings.h"

namespace nxf {

namespace {

const QString kHit = QStringLiteral(" Hit [OK] when done, Cancel to Quit.");
const QString kTerminated =
    QStringLiteral("Communication Error! Calibration is terminated!\rCheck connection and try again!");
// Thirteen spaces separate a reading from its coefficient in the result labels.
const QString k13 = QString(13, QLatin1Char(' '));

const InputCalibration kTemperature{
    ui::analog_calibration::tempInputStart,
    {"Make sure temperature sensor is placed", "in to the 50C calibration chamber. Hit [OK] when done."},
    "Apply 50 C temperature and wait for sensor to stabilize.",
    "Apply 0 C temperature and wait for sensor to stabilize.",
    "read,1",
    ui::analog_calibration::tempInputSpan,
    ui::analog_calibration::tempInputOffset,
    "ADC1 Span  :   ",
    "ADC1 Offset :   ",
    "ADC Offset :   ",
    35,
    36,
    "Temp. [ADC1] Calibration is Successively  Completed!",
    &temperatureInputCounts,
};

const InputCalibration kPressure{
    ui::analog_calibration::pressInputStart,
    {"Make sure calbrated voltage source is connected", "to the J7 Press. sensor input. Hit [OK] when done."},
    "Apply voltage corresponded to the 100 PSIA of pressure sensor.",
    "Apply voltage corresponded to 0.0 PSIA of pressure sensor.",
    "read,10",
    ui::analog_calibration::pressInputSpan,
    ui::analog_calibration::pressInputOffset,
    "ADC3 Span  :   ",
    "ADC3 Offset :   ",
    "ADC3 Offset :   ",
    37,
    38,
    "Pressure [ADC3] Calibration is Successively  Completed!",
    &pressureInputCounts,
};

// Entries are DAC1 to DAC3 in order. The last three numbers are the Vdc span, mA span and offset
// locations.
const OutputCalibration kOutputs[3] = {
    {ui::analog_calibration::flowOutputStart, 1, ui::analog_calibration::flowOutputSpan,
     ui::analog_calibration::flowOutputOffset, "Measure Analog Output.", "Measure Analog Output.", "DAC Span  :   ",
     "DAC1 Calibration is Successively  Completed!", "DAC Calibration is Successively  Completed!", 26, 27, 28},
    {ui::analog_calibration::tempOutputStart, 2, ui::analog_calibration::tempOutputSpan,
     ui::analog_calibration::tempOutputOffset, "Measure Analog Output.", "Measure Temp. Analog Output.",
     "DAC2 Span  :   ", "DAC2 Calibration is Successively  Completed!", "DAC2 Calibration is Successively  Completed!",
     29, 30, 31},
    {ui::analog_calibration::pressOutputStart, 3, ui::analog_calibration::pressOutputSpan,
     ui::analog_calibration::pressOutputOffset, "Measure Pressure Analog Output.", "Measure Pressure Analog Output.",
     "DAC3 Span  :   ", "DAC3 Calibration is Successively  Completed!", "DAC3 Calibration is Successively  Completed!",
     32, 33, 34},
};

const Control kStartButtons[] = {ui::analog_calibration::tempInputStart, ui::analog_calibration::pressInputStart,
                                 ui::analog_calibration::flowOutputStart, ui::analog_calibration::tempOutputStart,
                                 ui::analog_calibration::pressOutputStart};
// The Start buttons that need the temperature/pressure option.
const Control kOptionButtons[] = {ui::analog_calibration::tempInputStart, ui::analog_calibration::pressInputStart,
                                  ui::analog_calibration::pressOutputStart, ui::analog_calibration::tempOutputStart};

} // namespace

const InputCalibration& AnalogCalibration::temperatureInput() { return kTemperature; }
const InputCalibration& AnalogCalibration::pressureInput() { return kPressure; }
// `index` selects one of the three kOutputs entries.
const OutputCalibration& AnalogCalibration::output(int index) { return kOutputs[index]; }

AnalogCalibration::AnalogCalibration(ToolSession& session, QObject* parent) : QObject(parent), session_(session)
{
    view.setText(ui::analog_calibration::window, QStringLiteral("ADC / DAC Calibration"));
}

void AnalogCalibration::load()
{
    view.setChecked(ui::analog_calibration::interfaceOptions[0], true);
    // The interface option shown checked and the stored selection are set together to "0 to 5
    // Vdc".
    interfaceSelection_ = 0;
    currentTab_ = 1;
    for (int i = 0; i < kTabs; ++i)
        view.setVisible(ui::analog_calibration::tabPages[i], i == 0);
    // Read once per load. lockControls relies on it each time it runs.
    optionInstalled_ = session_.registry().currentState().tempPressInstalled != 0;
    lockControls(false);
    view.setVisible(ui::analog_calibration::progressFrame, false);
}

void AnalogCalibration::tabClicked(int number)
{
    // Tabs are numbered 1-5 and pages indexed 0-4. A click on the current tab or outside the range
    // changes nothing.
    if (number == currentTab_ || number < 1 || number > kTabs)
        return;
    view.setVisible(ui::analog_calibration::tabPages[currentTab_ - 1], false);
    view.setVisible(ui::analog_calibration::tabPages[number - 1], true);
    currentTab_ = number;
}

// Any index other than 0 selects mA.
void AnalogCalibration::interfaceChosen(int index) { interfaceSelection_ = index == 0 ? 0 : 1; }

void AnalogCalibration::lockControls(bool locked)
{
    for (int i = 0; i < 2; ++i)
        view.setEnabled(ui::analog_calibration::interfaceOptions[i], !locked);
    for (const Control& start : kStartButtons)
        view.setEnabled(start, !locked);
    if (!optionInstalled_)
        for (const Control& start : kOptionButtons)
            view.setEnabled(start, false);
}

bool AnalogCalibration::prompt(const QString& line1, const QString& line2)
{
    // The two lines are joined with CR. Only OK counts as going on; Cancel or any other button
    // ends the procedure.
    return session_.prompts().message(line1 + QLatin1Char('\r') + line2, kPromptTitle, PromptButtons::OkCancel,
                                      PromptIcon::None)
           == PromptButton::Ok;
}

bool AnalogCalibration::stableWait(const std::function<void()>& step)
{
    view.setValue(ui::analog_calibration::progress, 0);
    view.setVisible(ui::analog_calibration::progressFrame, true);
    bool going = true;
    // Up to kStableSteps pauses of kStepMs each; the progress bar shows 1 to 5. A failed pause
    // ends the loop before the step runs. A stop requested during the step ends it after the step.
    for (int counter = 1; counter <= kStableSteps && going; ++counter) {
        going = session_.pause(kStepMs);
        if (!going)
            break;
        view.setValue(ui::analog_calibration::progress, counter);
        if (step)
            step();
        going = !session_.stopRequested();
    }
    view.setVisible(ui::analog_calibration::progressFrame, false);
    return going;
}

std::optional<qint16> AnalogCalibration::readPoint(const InputCalibration& input, const Control& label,
                                                   const char* head, QString& lastReply)
{
    // Only the last reply that yields counts is kept. A later unusable reply does not replace it,
    // but it does replace lastReply.
    std::optional<qint16> reading;
    const bool completed = stableWait([&] {
        const QString reply = session_.toolExchange(QLatin1String(input.command));
        // An empty reply leaves lastReply as it was, so the error message shows the last reply
        // that had text.
        if (reply.isEmpty())
            return;
        lastReply = reply;
        if (const std::optional<qint16> counts = input.counts(reply)) {
            reading = counts;
            view.setText(label, QLatin1String(head) + QString::number(*counts));
        }
    });
    // A wait cut short discards any reading, so nothing is computed from an interrupted point.
    return completed ? reading : std::nullopt;
}

QString AnalogCalibration::commError(const QString& reply) const
{
    // An empty reply still appends "[]".
    return kTerminated + QLatin1Char('[') + reply + QLatin1Char(']');
}

bool AnalogCalibration::writeCoefficient(int location, const QString& text, QString& reply)
{
    const QString l = QString::number(location);
    const QString command = QStringLiteral("MW,") + l + QLatin1Char(',') + text;
    reply = session_.loggedWrite(command, l, text);
    // Only the first six characters are compared. For location 35 with text "1.234", the command
    // is "MW,35,1.234" and the reply must start with "MW,35,". A failed record rejects the write
    // even when the reply matches.
    const bool confirmed = !session_.recordFailed() && reply.left(6) == command.left(6);
    // Only confirmed writes are noted, so later messages name just these locations.
    if (confirmed)
        session_.noteWritten(l);
    return confirmed;
}

void AnalogCalibration::tellWriteFailure(const QString& head, const QString& reply, int location)
{
    // A failed record replaces the usual message with its own. Otherwise the message carries the
    // write command, the refusal note and what was written.
    session_.warn(session_.recordFailed()
                      ? session_.recordFailureMessage(QStringLiteral("Calibration"))
                      : head + QStringLiteral("    MW,%1,").arg(location) + session_.refusedWriteNote(reply)
                            + session_.cutShortNote(QStringLiteral("the write of location %1").arg(location)));
}

void AnalogCalibration::calibrateInput(const InputCalibration& input)
{
    // Starts this run with no locations noted as written.
    session_.forgetWritten();
    lockControls(true);
    [&] {
        if (!prompt(QLatin1String(input.prompt1[0]), QLatin1String(input.prompt1[1]))
            || !prompt(QLatin1String(input.prompt2), kHit))
            return;
        // The labels are reset to their bare heads before the port is touched, so an aborted run
        // does not leave old results on show.
        const Control spanLabel = input.spanLabel;
        const Control offsetLabel = input.offsetLabel;
        view.setText(spanLabel, QLatin1String(input.spanHead));
        view.setText(offsetLabel, QLatin1String(input.offsetHead));
        if (!session_.ensurePortOpen() || !session_.openBackDoor())
            return;
        QString lastReply;
        const std::optional<qint16> high = readPoint(input, input.spanLabel, input.spanHead, lastReply);
        // A stop ends the run silently; the communication warning is only for a wait that finished
        // with no usable reading.
        if (session_.stopRequested())
            return;
        if (!high) {
            session_.warn(
                commError(lastReply)
                + session_.cutShortNote(QStringLiteral("the reading of the high point (\"%1\" gave no usable number)")
                                            .arg(QLatin1String(input.command))));
            return;
        }
        // Stored in members, which remain readable through spanCounts and offsetCounts after the
        // run.
        spanCounts_ = *high;
        if (!prompt(QLatin1String(input.prompt3), kHit))
            return;
        lastReply.clear();
        const std::optional<qint16> low = readPoint(input, input.offsetLabel, input.offsetReadingHead, lastReply);
        if (session_.stopRequested())
            return;
        if (!low) {
            session_.warn(
                commError(lastReply)
                + session_.cutShortNote(QStringLiteral("the reading of the low point (\"%1\" gave no usable number)")
                                            .arg(QLatin1String(input.command))));
            return;
        }
        offsetCounts_ = *low;
        // No coefficients result when the two points cannot give them; equal counts produce the
        // warning below.
        const std::optional<InputCoefficients> c = inputCoefficients(spanCounts_, offsetCounts_);
        if (!c) {
            session_.warn(QStringLiteral("Span and Offset are Equal! Calibration is terminated!\r"
                                         " Make sure correct signals are applied to the input!"));
            return;
        }
        view.setText(spanLabel, QLatin1String(input.spanHead) + QString::number(spanCounts_) + k13 + c->span.text);
        view.setText(offsetLabel,
                     QLatin1String(input.offsetHead) + QString::number(offsetCounts_) + k13 + c->offset.text);
        const QString offsetLocation = QString::number(input.offsetLocation);
        QString reply;
        // Span is written before offset, with a kStepMs pause between. A stop during that pause
        // leaves the span written, and the warning names the offset location as not written.
        if (!writeCoefficient(input.spanLocation, c->span.text, reply)) {
            tellWriteFailure(kTerminated + QStringLiteral("  ") + reply, reply, input.spanLocation);
            return;
        }
        if (!session_.pause(kStepMs)) {
            session_.warn(session_.stoppedBefore(QStringLiteral("Calibration is stopped!"), offsetLocation));
            return;
        }
        if (!writeCoefficient(input.offsetLocation, c->offset.text, reply)) {
            tellWriteFailure(commError(reply), reply, input.offsetLocation);
            return;
        }
        session_.tell(QLatin1String(input.success));
    }();
    lockControls(false);
}

std::optional<Measured> AnalogCalibration::askMeasured(const QString& prompt, const QString& title, bool zeroAllowed)
{
    for (;;) {
        const std::optional<QString> answer = session_.prompts().input(prompt, title);
        // Cancel, an empty answer or a stop ends the question; any other answer is checked and
        // asked again if refused.
        if (!answer || answer->isEmpty() || session_.stopRequested())
            return std::nullopt;
        const std::optional<double> measured = leadingNumber(*answer);
        // A reading of 0 is accepted only where zeroAllowed is set. Answers with control
        // characters are refused even when a number leads them.
        if (measured && (zeroAllowed || *measured != 0.0) && !hasControlChars(*answer))
            return Measured{*answer, *measured};
        session_.warn(QStringLiteral("[%1] is not a usable reading: enter the measured value as a number%2.")
                          .arg(*answer, zeroAllowed ? QString() : QStringLiteral(" other than 0")));
    }
}

void AnalogCalibration::closingExchange()
{
    // The instrument goes back to updating its outputs itself, even after a stop.
    const bool stopped = session_.stopRequested();
    // The stop is cleared for this exchange and set again afterwards, so the callers' later stop
    // checks still see it.
    session_.clearStop();
    session_.toolExchange(QStringLiteral("write,4,n"));
    if (stopped)
        session_.requestStop();
}

void AnalogCalibration::calibrateOutput(const OutputCalibration& out)
{
    session_.forgetWritten();
    // The interface the procedure starts with is the one it finishes with.
    const bool milliamps = interfaceSelection_ == 1;
    const Control spanLabel = out.spanLabel;
    const Control offsetLabel = out.offsetLabel;
    const QString dac = QStringLiteral("DAC%1").arg(out.dac);
    // The offset label is shown only for mA, because a Vdc run writes a span alone.
    view.setVisible(offsetLabel, milliamps);
    lockControls(true);
    [&] {
        if (!prompt(QStringLiteral("Make sure interface jumpers are set"),
                    milliamps ? QStringLiteral("for 4 to 20 mA. Hit [OK] when done.")
                              : QStringLiteral("for 0 to 5 Vdc. Hit [OK] when done.")))
            return;
        view.setText(spanLabel, dac + QStringLiteral(" Span  :   "));
        view.setText(offsetLabel, dac + QStringLiteral(" Offset :   "));
        if (!session_.ensurePortOpen() || !session_.openBackDoor())
            return;
        // Output updating is switched off first. Only this exact reply lets the run go on, and an
        // early return here skips closingExchange, since nothing was switched off.
        QString reply = session_.toolExchange(QStringLiteral("write,4,d"));
        if (reply != QLatin1String("DisableUpdate: D")) {
            session_.warn(commError(reply) + session_.refusedWriteNote(reply)
                          + session_.cutShortNote(QStringLiteral("\"write,4,d\"")));
            return;
        }
        // From here on every end gives the instrument its output updating back.
        const QString entry = (milliamps ? QStringLiteral("Measure Current at %1 output. Enter\r"
                                                          "Reading in mA. Hit [OK] when done, Cancel to Quit.")
                                         : QStringLiteral("Measure Voltage at %1 output. Enter\r"
                                                          "Reading in Vdc. Hit [OK] when done, Cancel to Quit."))
                                  .arg(dac);
        // An empty reply warns and stops the step; any non-empty reply counts as success.
        const auto writeStep = [&](const QString& command) {
            reply = session_.toolExchange(command);
            if (reply.isEmpty())
                session_.warn(commError(reply) + session_.cutShortNote(QLatin1Char('"') + command + QLatin1Char('"')));
            return !reply.isEmpty();
        };
        // This inner lambda lets every exit after the accepted "write,4,d" fall through to
        // closingExchange.
        [&] {
            if (!writeStep(QStringLiteral("write,%1,4000").arg(out.dac)) || !stableWait())
                return;
            const std::optional<Measured> full = askMeasured(entry, QLatin1String(out.fullTitle), false);
            if (!full)
                return;
            // No span coefficient ends the run without a warning.
            const std::optional<Coefficient> span = outputSpanCoefficient(full->value, milliamps);
            if (!span)
                return;
            const QString& fullText = full->answer;
            view.setText(spanLabel, QLatin1String(out.spanAfterEntry) + fullText);
            // Vdc and mA spans are kept in different locations.
            const int spanLocation = milliamps ? out.spanLocationMa : out.spanLocationVdc;
            if (!writeCoefficient(spanLocation, span->text, reply)) {
                tellWriteFailure(commError(reply), reply, spanLocation);
                return;
            }
            view.setText(spanLabel, dac + QStringLiteral(" Span  :   ") + fullText + k13 + span->text);
            // A Vdc run ends after its span write.
            if (!milliamps) {
                session_.tell(QLatin1String(out.successVdc));
                return;
            }
            if (session_.stopRequested()) {
                session_.warn(session_.stoppedBefore(QStringLiteral("Calibration is stopped!"),
                                                     QString::number(out.offsetLocation)));
                return;
            }
            // A stop during the zero-point wait is reported as stopped before the offset location.
            // A failed write reports itself through writeStep.
            if (!writeStep(QStringLiteral("write,%1,0").arg(out.dac)) || !stableWait()) {
                if (session_.stopRequested())
                    session_.warn(session_.stoppedBefore(QStringLiteral("Calibration is stopped!"),
                                                         QString::number(out.offsetLocation)));
                return;
            }
            const std::optional<Measured> zero = askMeasured(entry, QLatin1String(out.zeroTitle), true);
            if (!zero)
                return;
            const QString& zeroText = zero->answer;
            view.setText(offsetLabel, dac + QStringLiteral(" Offset :   ") + zeroText);
            // The offset is computed from the span coefficient's value together with the zero
            // reading, so it depends on the span just written.
            const Coefficient offset = outputOffsetCoefficient(span->value, zero->value);
            if (!writeCoefficient(out.offsetLocation, offset.text, reply)) {
                tellWriteFailure(commError(reply), reply, out.offsetLocation);
                return;
            }
            view.setText(offsetLabel, dac + QStringLiteral(" Offset  :   ") + zeroText + k13 + offset.text);
            session_.tell(QLatin1String(out.successMa));
        }();
        closingExchange();
    }();
    lockControls(false);
}

} // namespace nxf
