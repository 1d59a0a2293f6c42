/*
 * Turns what the command link reports into the texts the main window shows and into
 * communication-error prompts. The constructor subscribes to the link's signals. Received lines
 * and drained transmissions set the received text. Stray, foreign, late, doubled and missing
 * replies become line faults, and other port notifications go to onPortEvent. Every status goes
 * out through setStatus, and statusClearTimer_ puts back the bare "Status: " after
 * kStatusLifetimeMs. A line fault holds off a reply's status for that same lifetime. Time-outs and
 * port errors share one counter that raises a box on every second error, with at most one box up
 * at a time.
 */
#include "transport/link_status.h"

#include "common/wire_text.h"
#include "controls/main_window_controls.h"
#include "transport/command_link.h"
#include "transport/monitor_state.h"

#include <QPointer>

namespace nxf {

namespace {

// The text of a change on a line signal; a null text for the other notifications.
QString lineSignalText(int code)
{
    // Only the default returns a null string, and onPortEvent counts just those codes as errors.
    switch (code) {
    case PortEvent::CtsChanged:
        return QStringLiteral("Change in CTS Detected");
    case PortEvent::DsrChanged:
        return QStringLiteral("Change in DSR Detected");
    case PortEvent::CdChanged:
        return QStringLiteral("Change in CD Detected");
    case PortEvent::Ring:
        // Not an error, so it must not count towards "No connection!", yet a ring means nothing
        // on an instrument line: the panel shows the signal change without words.
        return QStringLiteral(" ");
    default:
        return {};
    }
}

} // namespace

LinkStatus::LinkStatus(CommandLink& link, const MonitorState& monitor, Prompts& prompts, Clock& clock, QObject* parent)
    : QObject(parent), link_(link), monitor_(monitor), prompts_(prompts), clock_(clock),
      statusClearTimer_(new QTimer(this))
{
    statusClearTimer_->setObjectName(ui::main_window::statusClearTimer);
    statusClearTimer_->setInterval(kStatusLifetimeMs);
    // The timer is not single-shot, so it is stopped here and the bare caption is set once per
    // start.
    connect(statusClearTimer_, &QTimer::timeout, this, [this] {
        setStatus(QStringLiteral("Status: "));
        statusClearTimer_->stop();
    });

    connect(&link, &CommandLink::chunkReceived, this, [this](const QString& chunk) {
        // While a monitor runs, its polls' replies are not the terminal's.
        if (!monitor_.monitoring())
            emit rawReceived(chunk);
    });
    connect(&link, &CommandLink::lineReceived, this, &LinkStatus::setReceived);
    // With the multi-device monitor on, each drained transmission empties the received text, so
    // what shows next arrived after that transmission.
    connect(&link, &CommandLink::transmitDrained, this, [this] {
        if (monitor_.multiMonitorOn())
            setReceived(QString());
    });
    connect(&link, &CommandLink::replyTaken, this, &LinkStatus::onReplyTaken);
    connect(&link, &CommandLink::strayCharacters, this, [this](const QString& stray, const QString& rest) {
        showLineFault(
            QStringLiteral("Status: Stray characters %1 ignored before %2").arg(visibleText(stray), visibleText(rest)));
    });
    connect(&link, &CommandLink::foreignLine, this,
            [this](const QString& from, const QString& asked, const QString& line) {
                if (from.isEmpty())
                    showLineFault(QStringLiteral("Status: Line without an address ignored: ") + visibleText(line));
                else
                    showLineFault(QStringLiteral("Status: Reply from %1 ignored, %2 was asked: %3")
                                      .arg(from, asked, visibleText(line)));
            });
    connect(&link, &CommandLink::lateReplyIgnored, this, [this](const QString& line) {
        showLineFault(QStringLiteral("Status: Late reply ignored: ") + visibleText(line));
    });
    connect(&link, &CommandLink::secondAnswer, this,
            [this](const QString& from, const QString& command, const QString& first, const QString& second) {
                const QString by = from.isEmpty() ? QString() : QStringLiteral("from %1 ").arg(from);
                showLineFault(QStringLiteral("Status: Two answers %1to %2 (collision on the line): %3 / %4")
                                  .arg(by, visibleText(command), visibleText(first), visibleText(second)));
            });
    connect(&link, &CommandLink::noReply, this,
            [this](const QString& command) { showLineFault(QStringLiteral("Status: No reply to ") + command); });
    connect(&link, &CommandLink::replyGivenUp, this, &LinkStatus::onReplyGivenUp);
    connect(&link, &CommandLink::portEvent, this, &LinkStatus::onPortEvent);
}

void LinkStatus::showTransmitted(const QString& text)
{
    transmittedText_ = text;
    emit transmittedChanged(text);
}

void LinkStatus::setReceived(const QString& text)
{
    receivedText_ = text;
    emit receivedChanged(text);
}

void LinkStatus::showRefused()
{
    setStatus(QStringLiteral("Status: Command not sent: it contains a control character"));
    statusClearTimer_->start();
}

void LinkStatus::showHint(const QString& text)
{
    statusClearTimer_->stop();
    setStatus(QStringLiteral("Status: ") + text);
}

void LinkStatus::onReplyTaken(const QString& payload)
{
    // replyToStatus_ is set outside this file, and clearing it below lets one reply through per
    // setting. The status shows receivedText_, which lineReceived set just before, so it is the
    // whole line with its address, while statusReply carries the payload.
    if (!replyToStatus_)
        return;
    // A line fault shown less than one status lifetime ago stays up instead of being replaced by
    // the reply.
    if (lineFaultShown_.hasExpired())
        setStatus(QStringLiteral("Status: ") + receivedText_);
    replyToStatus_ = false;
    emit statusReply(payload);
}

void LinkStatus::onReplyGivenUp()
{
    // The multi-device monitor counts its time-outs per instrument.
    if (monitor_.multiMonitorOn() || timeoutsReportedElsewhere_)
        return;
    // Every second error opens the box. The first time-out leaves the count at 1 and returns, and
    // the next makes it 2, resets it to 0 and goes on. onPortEvent adds to the same count.
    if (++commErrorCount_ < 2)
        return;
    commErrorCount_ = 0;
    // While a box is up, further errors are still counted and reset, but no second box opens.
    if (errorBoxShown_)
        return;
    errorBoxShown_ = true;
    const QPointer<LinkStatus> alive(this);
    const QString text = QStringLiteral("No connection!");
    const QString title = QStringLiteral("Communication Error");
    // Here the box does not hold up the caller. The flag is cleared from the answer callback, and
    // alive keeps that callback from touching a destroyed LinkStatus.
    if (monitor_.singleMonitorOn()) {
        // Monitoring goes on behind the box: its polls and alarm checks show when the instrument
        // answers again.
        prompts_.postMessage(text, title, PromptButtons::Ok, PromptIcon::Exclamation, [alive](PromptButton) {
            if (alive)
                alive->errorBoxShown_ = false;
        });
        return;
    }
    // message returns the button pressed, so it waits for the answer, and alive tells whether this
    // object outlived that wait.
    prompts_.message(text, title, PromptButtons::Ok, PromptIcon::Exclamation);
    if (alive)
        errorBoxShown_ = false;
}

void LinkStatus::onPortEvent(int code)
{
    // An event or error is reported by the notification that brought it. Reporting remembered
    // texts again on every later reply would flash stale events and raise the error box on every
    // second ordinary reply after a single transient error.
    const QString signalText = lineSignalText(code);
    if (!signalText.isNull()) {
        setStatus(QStringLiteral("Status: ") + signalText);
        statusClearTimer_->start();
        return;
    }
    // Any code that is not a line-signal change counts as an error.
    lastErrorText_ = QStringLiteral("Unknown error or event");
    setStatus(QStringLiteral("Status: ") + lastErrorText_);
    ++commErrorCount_;
    if (commErrorCount_ >= 2) {
        commErrorCount_ = 0;
        if (!errorBoxShown_) {
            errorBoxShown_ = true;
            clock_.beep();
            const QPointer<LinkStatus> alive(this);
            const PromptButton b =
                prompts_.message(lastErrorText_, QStringLiteral("Click Cancel to quit, OK to ignore."),
                                 PromptButtons::OkCancel, PromptIcon::Exclamation);
            if (!alive)
                return;
            errorBoxShown_ = false;
            // Cancel closes the port, while OK only dismisses the box.
            if (b == PromptButton::Cancel)
                link_.port().close();
        }
    }
    // Reached unless this object was destroyed while the box was up, so the error text clears
    // after one status lifetime.
    statusClearTimer_->start();
}

void LinkStatus::setStatus(const QString& text)
{
    status_ = text;
    emit statusChanged(text);
}

void LinkStatus::showLineFault(const QString& text)
{
    setStatus(text);
    // The fault's deadline equals the status lifetime, and onReplyTaken checks it.
    lineFaultShown_ = QDeadlineTimer(statusClearTimer_->interval());
}

} // namespace nxf
