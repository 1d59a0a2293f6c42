/*
 * Runs Set Span within one call. Two Yes/No prompts, both defaulting to No, and an open port are
 * required. Then readUntilDone shows each "Read,7" reply until Save or Cancel sets the shared
 * cancel flag, and write turns the last reading into the 22 table writes. The same cancel flag
 * serves both phases: it is reset at the start of each and set by Save, Cancel, a failed read, a
 * stop request or the end of writing. spanSaved_ tells Save from Cancel, since both set the flag.
 * Once the prompts pass, the device frame is disabled and re-enabled after every outcome.
 */
#include "tools/span/span_setting.h"

#include "controls/main_window_controls.h"
#include "controls/span_controls.h"
#include "tools/instrument_readings.h"

namespace nxf {

namespace {

const QString kWarning = QStringLiteral(
    "WARNING: You are going to delete existing Gas Calibration Table!\rGas Calibration Table will be Reinitialized "
    "with new values!\r  Do you want to change Calibration Table?   ");
const QString kConfirmation = QStringLiteral("CONFIRMATION: Are You Sure to delete existing Gas Calibration Table?\r"
                                             "                          Click [ YES ] to Proceed or [ NO ] to Cancel.");
const QString kCommError =
    QStringLiteral("Communication Error! Span Setting is terminated!\rCheck connection and try again![");

} // namespace

SpanSetting::SpanSetting(ToolSession& session, ViewState& windowView, CancelFlag& cancel, QObject* parent)
    : QObject(parent), session_(session), windowView_(windowView), cancel_(cancel)
{
    // Each change of the flag wakes the session, so the reading loop's pause, whose stop test is
    // the flag, can notice Save or Cancel at once.
    connect(&cancel_, &CancelFlag::changed, &session_, &ToolSession::wake);
}

void SpanSetting::showReading(bool shown) { readingView.setVisible(ui::span::adjustWindow, shown); }

void SpanSetting::showProgress(bool shown) { progressView.setVisible(ui::span::progressWindow, shown); }

void SpanSetting::save()
{
    // The flag ends the reading loop, and spanSaved_ tells run that the last reading should be
    // written.
    cancel_.set();
    spanSaved_ = true;
    showReading(false);
}

void SpanSetting::cancel() { cancel_.set(); }

void SpanSetting::communicationError(const QString& reply, const QString& note)
{
    session_.warn(kCommError + reply + QLatin1Char(']') + note);
}

void SpanSetting::run()
{
    Prompts& prompts = session_.prompts();
    const auto yes = [&prompts](const QString& text) {
        return prompts.message(text, ToolSession::kTitle, PromptButtons::YesNo, PromptIcon::Exclamation,
                               PromptButton::No)
               == PromptButton::Yes;
    };
    // The prompts short-circuit: the confirmation appears only after Yes to the warning, and the
    // port is opened only after both.
    if (!yes(kWarning) || !yes(kConfirmation) || !session_.ensurePortOpen())
        return;
    spanSaved_ = false;
    windowView_.setEnabled(ui::main_window::currentDeviceFrame, false);
    const std::optional<QString> reading = readUntilDone();
    // A reading without spanSaved_ means Cancel, so nothing is written.
    if (reading && spanSaved_)
        write(*reading);
    windowView_.setEnabled(ui::main_window::currentDeviceFrame, true);
}

std::optional<QString> SpanSetting::readUntilDone()
{
    // The back door must open first; any other reply is reported and ends the procedure before the
    // window is shown.
    const QString reply = session_.toolExchange(session_.backDoorOpenCommand);
    if (reply != ToolSession::kBackDoorOpened) {
        communicationError(reply);
        return std::nullopt;
    }
    session_.sendOnly(QStringLiteral("Read,7"));
    // The flag is reset before the loop, so a flag left set by an earlier run cannot end it at
    // once.
    cancel_.reset();
    readingView.setText(ui::span::reading, kInstruction);
    showReading(true);
    QString last;
    while (!cancel_.isSet()) {
        const QString reading = session_.toolExchange(QStringLiteral("Read,7"), true);
        // An empty reply counts as lost communication: the flag is set, the window hidden and the
        // error reported.
        if (reading.isEmpty()) {
            cancel_.set();
            showReading(false);
            communicationError(reading);
            return std::nullopt;
        }
        readingView.setText(ui::span::reading, kInstruction + reading);
        last = reading;
        session_.pause(kPauseMs, nullptr, [this] { return cancel_.isSet(); });
        // A closed dialog is a Cancel.
        if (session_.stopRequested())
            cancel_.set();
    }
    showReading(false);
    return last;
}

void SpanSetting::write(const QString& lastReading)
{
    const std::optional<qint16> reading = compensatedCounts(lastReading);
    // A reading that cannot be turned into counts, or falls outside 2400-4000, ends the procedure
    // before anything is written.
    if (!reading || *reading < kSpanReadingMin || *reading > kSpanReadingMax) {
        session_.warn(QStringLiteral("Reading: [") + lastReading.mid(5)
                      + QStringLiteral("] is out of acceptable range!\r       Span Setting is terminated!"));
        return;
    }
    counts_ = spanCounts(*reading);
    const Control bar = ui::span::progress;
    cancel_.reset();
    progressView.setValue(bar, 0);
    showProgress(true);
    // The record of written locations starts afresh; noteWritten adds each location whose write
    // was echoed.
    session_.forgetWritten();
    const QList<SpanWrite> writes = spanWrites(counts_);
    QString ending;
    for (int i = 0; i < writes.size(); ++i) {
        // The bar goes to 1 after the first write's pause and to i before each write from the
        // third on. With 22 writes it reaches 21, its maximum, just before the last write.
        if (i >= 2)
            progressView.setValue(bar, i);
        const QString location = QString::number(writes[i].location);
        const QString reply = session_.loggedWrite(writes[i].command(), location, writes[i].value, std::nullopt, true);
        // A record failure is checked before the reply and ends the writing even when the
        // instrument echoed.
        if (session_.recordFailed()) {
            ending = session_.recordFailureMessage(QStringLiteral("Span Setting"));
            break;
        }
        // Only a reply beginning "MW" confirms the write.
        if (!reply.startsWith(QLatin1String("MW"))) {
            ending = session_.unconfirmedWrite(kCommError, reply, location);
            break;
        }
        session_.noteWritten(location);
        const bool goOn = session_.pause(kPauseMs);
        if (i == 0)
            progressView.setValue(bar, 1);
        // A stop seen in the pause ends the writing only if writes remain; a stop after the last
        // write still ends as a success.
        if (!goOn && i + 1 < writes.size()) {
            ending = session_.stoppedBefore(QStringLiteral("Span Setting is stopped!"),
                                            QString::number(writes[i + 1].location));
            break;
        }
    }
    cancel_.set();
    showProgress(false);
    // An empty ending means every write was confirmed, so the success text is shown.
    session_.tellOutcome(ending, QStringLiteral("Span Setting is Successively  Completed!"));
}

} // namespace nxf
