#include "transport/command_link.h"

#include "common/event_wait.h"
#include "common/wire_text.h"
#include "transport/framing.h"

namespace nxf {

namespace {

QString eventText(int code)
{
    switch (code) {
    case PortEvent::CtsChanged: return QStringLiteral("Change in CTS Detected");
    case PortEvent::DsrChanged: return QStringLiteral("Change in DSR Detected");
    case PortEvent::CdChanged: return QStringLiteral("Change in CD Detected");
    case PortEvent::Ring: return QStringLiteral(" ");
    case PortEvent::EndOfFile: return QStringLiteral("End of File Detected");
    default: return {};
    }
}

// Error text of a port error code; a null text for the errors that keep the previous text.
QString errorText(int code)
{
    switch (code) {
    case PortEvent::Break:
    case PortEvent::Framing: return {};
    case PortEvent::CtsTimeout: return QStringLiteral("CTS Timeout");
    case PortEvent::DsrTimeout: return QStringLiteral("DSR Timeout");
    case PortEvent::Overrun: return QStringLiteral("Overrun Error");
    case PortEvent::CdTimeout: return QStringLiteral("Carrier Detect Timeout");
    case PortEvent::ReceiveOverflow: return QStringLiteral("Receive Buffer Overflow");
    case PortEvent::Parity: return QStringLiteral("Parity Error");
    case PortEvent::TransmitFull: return QStringLiteral("Transmit Buffer Full");
    case PortEvent::DcbError: return QStringLiteral("Error retrieving DCB");
    default: return QStringLiteral("Unknown error or event");
    }
}

} // namespace

CommandLink::CommandLink(SerialPort& port, Prompts& prompts, Clock& clock, QObject* parent)
    : QObject(parent),
      replyTimer(new QTimer(this)),
      statusClearTimer(new QTimer(this)),
      port_(port),
      prompts_(prompts),
      clock_(clock)
{
    replyTimer->setObjectName(QStringLiteral("Timer3"));
    replyTimer->setInterval(kReplyTimeoutMs);
    // A coarse timer may fire up to 5 % early; the time-out is a promise to the instrument.
    replyTimer->setTimerType(Qt::PreciseTimer);
    transmitGuard_.setTimerType(Qt::PreciseTimer);
    statusClearTimer->setObjectName(QStringLiteral("Timer2"));
    statusClearTimer->setInterval(kStatusLifetimeMs);
    transmitGuard_.setSingleShot(true);

    connect(replyTimer, &QTimer::timeout, this, &CommandLink::onReplyTimeout);
    connect(statusClearTimer, &QTimer::timeout, this, [this] {
        setStatus(QStringLiteral("Status: "));
        statusClearTimer->stop();
    });
    connect(&transmitGuard_, &QTimer::timeout, this, &CommandLink::onTransmitGuard);
    connect(&port_, &SerialPort::notification, this, &CommandLink::handleNotification);
    connect(&port_, &SerialPort::closed, this, &CommandLink::onPortClosed);
}

QString CommandLink::frame(const QString& address, const QString& command) const
{
    return frameCommand(rs232Mode, address, command);
}

void CommandLink::SendCommand(const QString& framedCommand)
{
    if (!port_.isOpen())
        return;
    if (hasControlChars(framedCommand)) {
        replyText.clear();
        setStatus(QStringLiteral("Status: Command not sent: it contains a control character"));
        statusClearTimer->start();
        return;
    }
    // The time-out of this command counts from its own transmit-drained notification; a timer
    // left running by typed text must not cut it short.
    replyTimer->stop();
    port_.write(toWire(framedCommand) + '\r');
    awaitingReply = true;
    transmitGuard_.start(transmitGuardMs);
    emit stateChanged();
}

void CommandLink::ReceiveChunk(QString chunk)
{
    lineComplete = false;
    if (rs232Mode)
        chunk.remove(QLatin1Char('>'));
    if (chunk.contains(QLatin1Char('\n'))) {
        chunk.remove(QLatin1Char('\n'));
        lineComplete = true;
    }
    chunk.remove(QLatin1Char('\r'));
    receiveBuffer += chunk;
    if (receiveBuffer.size() > kReceiveBufferLimit)
        receiveBuffer = receiveBuffer.right(kReceiveBufferLimit);
    if (lineComplete) {
        setReceived(receiveBuffer);
        receiveBuffer.clear();
    }
}

void CommandLink::handleNotification(int code)
{
    bool eventNow = false;
    bool errorNow = false;

    if (code == PortEvent::TransmitDrained) {
        if (multiMonitorOn) {
            setReceived(QString());
            // The multi-device monitor supervises its own replies, but a device that never
            // answers must not hold its wait forever.
            if (awaitingReply)
                transmitGuard_.start(replyTimer->interval());
        } else {
            linkFree = false;
            if (awaitingReply) {
                transmitGuard_.stop();
                replyText.clear();
                replyTimer->start();
            }
            emit stateChanged();
        }
    } else if (code == PortEvent::DataReceived) {
        const QString chunk = fromWire(port_.readAll());
        ReceiveChunk(chunk);
        if (!singleMonitorOn && !multiMonitorOn)
            emit rawReceived(chunk);
        if (awaitingReply && lineComplete) {
            replyTimer->stop();
            transmitGuard_.stop();
            const QString payload = rs232Mode ? lblRs_ : lblRs_.mid(kRs485PrefixLength);
            replyText = payload;
            awaitingReply = false;
            linkFree = true;
            if (replyToStatus) {
                setStatus(QStringLiteral("Status: ") + lblRs_);
                if (autoZeroPending) {
                    const QString head = payload.left(7);
                    if (head == QLatin1String("ZD") || head == QLatin1String("Error#6"))
                        autoZeroPending = false;
                }
                replyToStatus = false;
            }
            emit stateChanged();
        }
    } else if (code >= PortEvent::CtsChanged && code <= PortEvent::EndOfFile) {
        lastEventText = eventText(code);
        eventNow = true;
    } else {
        const QString text = errorText(code);
        if (!text.isNull())
            lastErrorText = text;
        errorNow = true;
    }

    // An event or error is reported by the notification that brought it. Reporting remembered
    // texts again on every later reply would flash stale events and raise the error box on every
    // second ordinary reply after a single transient error.
    if (eventNow && !lastEventText.isEmpty()) {
        setStatus(QStringLiteral("Status: ") + lastEventText);
        statusClearTimer->start();
    } else if (errorNow && !lastErrorText.isEmpty()) {
        setStatus(QStringLiteral("Status: ") + lastErrorText);
        ++commErrorCount;
        if (commErrorCount >= 2) {
            commErrorCount = 0;
            if (!errorBoxShown_) {
                errorBoxShown_ = true;
                clock_.beep();
                const QPointer<CommandLink> alive(this);
                const PromptButton b = prompts_.message(lastErrorText, QStringLiteral("Click Cancel to quit, OK to ignore."),
                                                        PromptButtons::OkCancel, PromptIcon::None);
                if (!alive)
                    return;
                errorBoxShown_ = false;
                if (b == PromptButton::Cancel)
                    port_.close();
            }
        }
        statusClearTimer->start();
    }
}

void CommandLink::onReplyTimeout()
{
    if (!awaitingReply) {
        // Nothing to time out (text typed in the terminal also starts the timer).
        replyTimer->stop();
        return;
    }
    giveUpReply();
}

void CommandLink::onTransmitGuard()
{
    if (awaitingReply)
        giveUpReply();
}

void CommandLink::giveUpReply()
{
    // The flags are settled before the message is shown, so that the caller's wait ends and no
    // second time-out can fire while the message is up.
    ++commErrorCount;
    endExchange();
    if (commErrorCount >= 2) {
        commErrorCount = 0;
        if (!errorBoxShown_) {
            errorBoxShown_ = true;
            const QPointer<CommandLink> alive(this);
            prompts_.message(QStringLiteral("No connection!"), QStringLiteral("Communication Error"),
                             PromptButtons::Ok, PromptIcon::Information);
            if (alive)
                errorBoxShown_ = false;
        }
    }
}

void CommandLink::endExchange()
{
    replyTimer->stop();
    transmitGuard_.stop();
    awaitingReply = false;
    linkFree = true;
    emit stateChanged();
}

void CommandLink::onPortClosed()
{
    // A reply can no longer come: end any wait for it at once, with no reply.
    if (!awaitingReply)
        return;
    replyText.clear();
    endExchange();
}

void CommandLink::waitForLink()
{
    waitUntil(this, &CommandLink::stateChanged, [this] { return linkFree || !awaitingReply; });
}

void CommandLink::waitForReply()
{
    waitUntil(this, &CommandLink::stateChanged, [this] { return !awaitingReply; });
}

QString CommandLink::awaitReply()
{
    // The reply is taken the moment the wait is over: an exchange nested in this wait (a timer
    // tick, a menu command) runs before control comes back here and replaces replyText.
    QString reply;
    bool taken = false;
    waitUntil(this, &CommandLink::stateChanged, [&] {
        if (awaitingReply)
            return false;
        if (!taken) {
            reply = replyText;
            taken = true;
        }
        return true;
    });
    return reply;
}

QString CommandLink::exchange(const QString& framedCommand, const ExchangeOptions& options)
{
    if (!port_.isOpen()) {
        if (!options.openPort || !portOpener || !portOpener() || !port_.isOpen())
            return {};
    }
    const QPointer<CommandLink> alive(this);
    QPointer<QTimer> monitor = singleMonitorTimer;
    const bool holdMonitor = options.pauseMonitor && singleMonitorOn && monitor;
    if (holdMonitor)
        monitor->stop();

    if (options.linkWait == LinkWait::Always || (options.linkWait == LinkWait::WhenAwaiting && awaitingReply))
        waitForLink();
    if (!alive)
        return {};
    QString reply;
    if (!port_.isOpen()) {
        replyText.clear();
    } else {
        SendCommand(framedCommand);
        showTransmitted(framedCommand);
        if (options.replyToStatus)
            replyToStatus = true;
        reply = awaitReply();
        if (!alive)
            return {};
    }
    if (holdMonitor && singleMonitorOn && monitor)
        monitor->start();
    return reply;
}

void CommandLink::showTransmitted(const QString& text)
{
    lblTr_ = text;
    emit transmittedChanged(text);
}

void CommandLink::setReceived(const QString& text)
{
    lblRs_ = text;
    emit receivedChanged(text);
}

void CommandLink::setStatus(const QString& text)
{
    status_ = text;
    emit statusChanged(text);
}

} // namespace nxf
