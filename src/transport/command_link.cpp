#include "transport/command_link.h"

#include "common/event_wait.h"
#include "common/wire_text.h"
#include "transport/framing.h"
#include "controls/main_window.h"

#include <algorithm>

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
      port_(port),
      prompts_(prompts),
      clock_(clock),
      replyTimer_(new QTimer(this)),
      statusClearTimer_(new QTimer(this))
{
    replyTimer_->setObjectName(ui::main_window::replyTimeoutTimer);
    replyTimer_->setInterval(kReplyTimeoutMs);
    // A coarse timer may fire up to 5 % early; the time-out is a promise to the instrument.
    replyTimer_->setTimerType(Qt::PreciseTimer);
    transmitGuard_.setTimerType(Qt::PreciseTimer);
    statusClearTimer_->setObjectName(ui::main_window::statusClearTimer);
    statusClearTimer_->setInterval(kStatusLifetimeMs);
    transmitGuard_.setSingleShot(true);

    connect(replyTimer_, &QTimer::timeout, this, &CommandLink::onReplyTimeout);
    connect(statusClearTimer_, &QTimer::timeout, this, [this] {
        setStatus(QStringLiteral("Status: "));
        statusClearTimer_->stop();
    });
    connect(&transmitGuard_, &QTimer::timeout, this, &CommandLink::onTransmitGuard);
    settleTimer_.setSingleShot(true);
    settleTimer_.setTimerType(Qt::PreciseTimer);
    settleTimer_.setInterval(kCollisionSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, &CommandLink::endSettling);
    connect(&port_, &SerialPort::notification, this, &CommandLink::handleNotification);
    connect(&port_, &SerialPort::closed, this, &CommandLink::onPortClosed);
}

QString CommandLink::frame(const QString& address, const QString& command) const
{
    return frameCommand(rs232Mode_, address, command);
}

void CommandLink::SendCommand(const QString& framedCommand)
{
    if (!port_.isOpen())
        return;
    if (hasControlChars(framedCommand)) {
        replyText_.clear();
        setStatus(QStringLiteral("Status: Command not sent: it contains a control character"));
        statusClearTimer_->start();
        return;
    }
    // The time-out of this command counts from its own transmit-drained notification; a timer
    // left running by typed text must not cut it short.
    replyTimer_->stop();
    port_.write(toWire(framedCommand) + '\r');
    ++exchangeId_;
    awaitedByCaller_ = true;
    commandDraining_ = true;
    // Whatever the instrument sends from now on may answer this command.
    answered_.remove(lateKey(framedCommand));
    awaitingReply_ = true;
    replyArrived_ = false;
    awaitedCommand_ = framedCommand;
    awaitedPrefix_ = rs232Mode_ ? QString() : addressPrefixOf(framedCommand);
    transmitGuard_.start(transmitGuardMs_);
    emit stateChanged();
}

void CommandLink::sendUnawaited(const QString& framedCommand)
{
    SendCommand(framedCommand);
    awaitedByCaller_ = false;
}

QStringList CommandLink::ReceiveChunk(QString chunk)
{
    if (rs232Mode_)
        chunk.remove(QLatin1Char('>'));
    chunk.remove(QLatin1Char('\r'));
    QStringList lines;
    qsizetype from = 0;
    for (qsizetype lf = chunk.indexOf(QLatin1Char('\n')); lf >= 0; lf = chunk.indexOf(QLatin1Char('\n'), from)) {
        QString line = receiveBuffer_ + chunk.mid(from, lf - from);
        receiveBuffer_.clear();
        if (line.size() > kReceiveBufferLimit)
            line = line.right(kReceiveBufferLimit);
        lines.append(line);
        from = lf + 1;
    }
    receiveBuffer_ += QStringView(chunk).mid(from);
    if (receiveBuffer_.size() > kReceiveBufferLimit)
        receiveBuffer_ = receiveBuffer_.right(kReceiveBufferLimit);
    return lines;
}

void CommandLink::handleNotification(int code)
{
    bool eventNow = false;
    bool errorNow = false;

    if (code == PortEvent::TransmitDrained) {
        // Bytes that no command of ours sent (text typed in the terminal) went out: any
        // instrument may answer them.
        if (!commandDraining_)
            answered_.clear();
        commandDraining_ = false;
        if (multiMonitorOn_) {
            setReceived(QString());
            // The multi-device monitor supervises its own replies, but a device that never
            // answers must not hold its wait forever.
            if (awaitingReply_)
                transmitGuard_.start(replyTimer_->interval());
        } else {
            linkFree_ = false;
            if (awaitingReply_) {
                transmitGuard_.stop();
                replyText_.clear();
                replyTimer_->start();
            }
            emit stateChanged();
        }
    } else if (code == PortEvent::DataReceived) {
        const QString chunk = fromWire(port_.readAll());
        const QStringList lines = ReceiveChunk(chunk);
        if (!singleMonitorOn_ && !multiMonitorOn_)
            emit rawReceived(chunk);
        const QPointer<CommandLink> alive(this);
        for (const QString& line : lines) {
            setReceived(line);
            takeLine(line);
            if (!alive)
                return;
        }
    } else if (code >= PortEvent::CtsChanged && code <= PortEvent::EndOfFile) {
        lastEventText_ = eventText(code);
        eventNow = true;
    } else {
        const QString text = errorText(code);
        if (!text.isNull())
            lastErrorText_ = text;
        errorNow = true;
    }

    // An event or error is reported by the notification that brought it. Reporting remembered
    // texts again on every later reply would flash stale events and raise the error box on every
    // second ordinary reply after a single transient error.
    if (eventNow && !lastEventText_.isEmpty()) {
        setStatus(QStringLiteral("Status: ") + lastEventText_);
        statusClearTimer_->start();
    } else if (errorNow && !lastErrorText_.isEmpty()) {
        setStatus(QStringLiteral("Status: ") + lastErrorText_);
        ++commErrorCount_;
        if (commErrorCount_ >= 2) {
            commErrorCount_ = 0;
            if (!errorBoxShown_) {
                errorBoxShown_ = true;
                clock_.beep();
                const QPointer<CommandLink> alive(this);
                const PromptButton b = prompts_.message(lastErrorText_, QStringLiteral("Click Cancel to quit, OK to ignore."),
                                                        PromptButtons::OkCancel, PromptIcon::None);
                if (!alive)
                    return;
                errorBoxShown_ = false;
                if (b == PromptButton::Cancel)
                    port_.close();
            }
        }
        statusClearTimer_->start();
    }
}

void CommandLink::onReplyTimeout()
{
    if (!awaitingReply_) {
        // Nothing to time out (text typed in the terminal also starts the timer).
        replyTimer_->stop();
        return;
    }
    giveUpReply();
}

void CommandLink::onTransmitGuard()
{
    if (awaitingReply_)
        giveUpReply();
}

void CommandLink::takeLine(const QString& line)
{
    const qsizetype sender = rs232Mode_ ? -1 : findAddressPrefix(line);
    const QString from = sender >= 0 ? line.mid(sender, kRs485PrefixLength).toUpper() : QString();
    if (!awaitingReply_) {
        if (!reportCollision(from, line))
            setAsideLate(from, line);
        return;
    }
    if (awaitedPrefix_.isEmpty()) {
        // RS-232, or a command sent without an address: whatever line comes is the reply.
        acceptReply(line, rs232Mode_ ? -1 : 0);
        return;
    }
    const qsizetype at = line.indexOf(awaitedPrefix_, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        acceptReply(line, at);
        return;
    }
    if (sender >= 0 && (reportCollision(from, line) || setAsideLate(from, line)))
        return;
    if (sender >= 0)
        showLineFault(QStringLiteral("Status: Reply from %1 ignored, %2 was asked: %3")
                          .arg(from.mid(1, 2), awaitedPrefix_.mid(1, 2), visibleText(line)));
    else
        showLineFault(QStringLiteral("Status: Line without an address ignored: ") + visibleText(line));
}

void CommandLink::acceptReply(const QString& line, qsizetype prefixAt)
{
    replyTimer_->stop();
    transmitGuard_.stop();
    // The payload follows the address prefix; -1: the line has none (RS-232).
    const QString payload = prefixAt < 0 ? line : line.mid(prefixAt + kRs485PrefixLength);
    replyText_ = payload;
    replyArrived_ = true;
    awaitingReply_ = false;
    linkFree_ = true;
    // Answered in order: nothing older is still to come from this instrument.
    lateReplies_.remove(lateKey(awaitedCommand_));
    // Only a command whose caller waits for its answer has one answer: commands sent without
    // waiting (live readings at a pace, fire-and-forget) may have replies trailing them.
    if (awaitedByCaller_) {
        const QString key = lateKey(awaitedCommand_);
        answered_.insert(key, {exchangeId_, awaitedCommand_, prefixAt > 0 ? line.mid(prefixAt) : line,
                               QDeadlineTimer(lateReplyGraceMs_, Qt::PreciseTimer), false});
        const auto watched = colliding_.constFind(key);
        if (watched != colliding_.cend() && !watched->hasExpired()) {
            settling_ = true;
            settleTimer_.start();
        }
    }
    if (prefixAt > 0)
        showLineFault(QStringLiteral("Status: Stray characters %1 ignored before %2")
                          .arg(visibleText(line.left(prefixAt)), visibleText(line.mid(prefixAt))));
    if (replyToStatus_) {
        if (lineFaultShown_.hasExpired())
            setStatus(QStringLiteral("Status: ") + lblRs_);
        if (autoZeroPending_) {
            const QString head = payload.left(7);
            if (head == QLatin1String("ZD") || head == QLatin1String("Error#6"))
                autoZeroPending_ = false;
        }
        replyToStatus_ = false;
    }
    emit stateChanged();
}

bool CommandLink::setAsideLate(const QString& key, const QString& line)
{
    const auto it = lateReplies_.constFind(key);
    if (it == lateReplies_.cend())
        return false;
    const bool late = !it->hasExpired();
    lateReplies_.erase(it);
    if (late)
        showLineFault(QStringLiteral("Status: Late reply ignored: ") + visibleText(line));
    emit stateChanged();
    return late;
}

bool CommandLink::reportCollision(const QString& key, const QString& line)
{
    // On an RS-485 line only a line carrying an address can be a second answer; point to point an
    // empty line (what is left of a line feed after a prompt or a lone CR) answers nothing.
    if (rs232Mode_ ? line.isEmpty() : key.isEmpty())
        return false;
    const auto it = answered_.find(key);
    if (it == answered_.end() || it->until.hasExpired())
        return false;
    const bool firstTime = !it->collided;
    it->collided = true;
    colliding_.insert(key, QDeadlineTimer(kCollisionWatchMs));
    const Answered first = *it;
    const QString from = key.isEmpty() ? QString() : QStringLiteral("from %1 ").arg(key.mid(1, 2));
    showLineFault(QStringLiteral("Status: Two answers %1to %2 (collision on the line): %3 / %4")
                      .arg(from, visibleText(first.command), visibleText(first.line), visibleText(line)));
    // A third line is named too, but it is the same exchange's collision.
    if (firstTime)
        emit lineCollision(first.exchangeId, first.command);
    return true;
}

QString CommandLink::lateKey(const QString& framedCommand) const
{
    return rs232Mode_ ? QString() : addressPrefixOf(framedCommand);
}

bool CommandLink::lateReplyOwed(const QString& framedCommand) const
{
    const auto it = lateReplies_.constFind(lateKey(framedCommand));
    return it != lateReplies_.cend() && !it->hasExpired();
}

void CommandLink::giveUpReply()
{
    // The instrument may still answer, later than it should.
    lateReplies_.insert(lateKey(awaitedCommand_), QDeadlineTimer(lateReplyGraceMs_, Qt::PreciseTimer));
    showLineFault(QStringLiteral("Status: No reply to ") + awaitedCommand_);
    if (multiMonitorOn_) {
        // The multi-device monitor counts its time-outs per instrument. Its transmit-drained
        // notification left replyText alone, so it is emptied here: a silent instrument must not
        // be shown the previous instrument's reading.
        replyText_.clear();
        endExchange();
        return;
    }
    // The flags are settled before the message is shown, so that the caller's wait ends and no
    // second time-out can fire while the message is up.
    ++commErrorCount_;
    endExchange();
    if (commErrorCount_ >= 2) {
        commErrorCount_ = 0;
        if (!errorBoxShown_) {
            errorBoxShown_ = true;
            const QPointer<CommandLink> alive(this);
            const QString text = QStringLiteral("No connection!");
            const QString title = QStringLiteral("Communication Error");
            if (singleMonitorOn_) {
                // Monitoring goes on behind the box: its polls and alarm checks show when the
                // instrument answers again.
                prompts_.postMessage(text, title, PromptButtons::Ok, PromptIcon::Information, [alive](PromptButton) {
                    if (alive)
                        alive->errorBoxShown_ = false;
                });
                return;
            }
            prompts_.message(text, title, PromptButtons::Ok, PromptIcon::Information);
            if (alive)
                errorBoxShown_ = false;
        }
    }
}

void CommandLink::endExchange()
{
    replyTimer_->stop();
    transmitGuard_.stop();
    awaitingReply_ = false;
    linkFree_ = true;
    emit stateChanged();
}

void CommandLink::endSettling()
{
    settleTimer_.stop();
    if (!settling_)
        return;
    settling_ = false;
    emit stateChanged();
}

void CommandLink::onPortClosed()
{
    settling_ = false;
    settleTimer_.stop();
    colliding_.clear();
    // A reply can no longer come: end any wait for it at once, with no reply. Nothing owed on the
    // old line is expected on the next one.
    lateReplies_.clear();
    answered_.clear();
    if (!awaitingReply_) {
        emit stateChanged();
        return;
    }
    replyText_.clear();
    endExchange();
}

void CommandLink::waitForLink()
{
    waitUntil(this, &CommandLink::stateChanged, [this] { return (linkFree_ || !awaitingReply_) && !settling_; });
}

void CommandLink::waitForReply()
{
    waitUntil(this, &CommandLink::stateChanged, [this] { return !awaitingReply_; });
}

void CommandLink::waitForLateReply(const QString& framedCommand)
{
    const auto it = lateReplies_.constFind(lateKey(framedCommand));
    if (it == lateReplies_.cend() || it->hasExpired())
        return;
    waitUntil(this, &CommandLink::stateChanged, [&] { return !lateReplyOwed(framedCommand); },
              int(std::max<qint64>(it->remainingTime(), 1)));
}

QString CommandLink::awaitReply()
{
    // The reply is taken the moment the wait is over: an exchange nested in this wait (a timer
    // tick, a menu command) runs before control comes back here and replaces replyText_.
    QString reply;
    bool taken = false;
    waitUntil(this, &CommandLink::stateChanged, [&] {
        if (awaitingReply_)
            return false;
        if (!taken) {
            reply = replyText_;
            taken = true;
        }
        return true;
    });
    return reply;
}

std::optional<QString> CommandLink::awaitLine()
{
    std::optional<QString> line;
    bool taken = false;
    waitUntil(this, &CommandLink::stateChanged, [&] {
        if (awaitingReply_)
            return false;
        if (!taken) {
            if (replyArrived_)
                line = replyText_;
            taken = true;
        }
        return !settling_;
    });
    return line;
}

QString CommandLink::exchange(const QString& framedCommand, const ExchangeOptions& options)
{
    return exchangeLine(framedCommand, options).value_or(QString());
}

std::optional<QString> CommandLink::exchangeLine(const QString& framedCommand, const ExchangeOptions& options)
{
    if (!port_.isOpen() && (!options.openPort || !openPort()))
        return std::nullopt;
    const QPointer<CommandLink> alive(this);
    const bool held = options.pauseMonitor && holdSampling();

    for (;;) {
        if (options.linkWait == LinkWait::Always || (options.linkWait == LinkWait::WhenAwaiting && awaitingReply_))
            waitForLink();
        if (!alive)
            return std::nullopt;
        if (!port_.isOpen() || hasControlChars(framedCommand) || !lateReplyOwed(framedCommand))
            break;
        waitForLateReply(framedCommand);
        if (!alive)
            return std::nullopt;
    }
    std::optional<QString> reply;
    if (!port_.isOpen()) {
        replyText_.clear();
    } else {
        SendCommand(framedCommand);
        showTransmitted(framedCommand);
        if (options.replyToStatus)
            replyToStatus_ = true;
        // A command refused for a control character was never sent: no reply belongs to it.
        if (!hasControlChars(framedCommand))
            reply = awaitLine();
        if (!alive)
            return std::nullopt;
    }
    if (held)
        resumeSampling();
    return reply;
}

void CommandLink::showNextReplyInStatus()
{
    replyToStatus_ = true;
}

void CommandLink::beginAutoZero()
{
    autoZeroPending_ = true;
    emit stateChanged();
}

void CommandLink::endAutoZero()
{
    autoZeroPending_ = false;
    emit stateChanged();
}

void CommandLink::beginSingleMonitor()
{
    singleMonitorOn_ = true;
}

void CommandLink::endSingleMonitor()
{
    singleMonitorOn_ = false;
}

void CommandLink::beginMultiMonitor()
{
    multiMonitorOn_ = true;
}

void CommandLink::endMultiMonitor()
{
    multiMonitorOn_ = false;
}

bool CommandLink::holdSampling()
{
    if (!singleMonitorOn_ || !samplingTimer_)
        return false;
    samplingTimer_->stop();
    return true;
}

void CommandLink::resumeSampling()
{
    if (singleMonitorOn_ && samplingTimer_)
        samplingTimer_->start();
}

bool CommandLink::openPort()
{
    if (port_.isOpen())
        return true;
    const QPointer<CommandLink> alive(this);
    const bool opened = portOpener_ && portOpener_();
    return alive && opened && port_.isOpen();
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

void CommandLink::showLineFault(const QString& text)
{
    setStatus(text);
    lineFaultShown_ = QDeadlineTimer(statusClearTimer_->interval());
}

} // namespace nxf
