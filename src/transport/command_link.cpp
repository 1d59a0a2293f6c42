#include "transport/command_link.h"

#include "common/event_wait.h"
#include "common/wire_text.h"
#include "controls/main_window_controls.h"

#include <QPointer>
#include <algorithm>

namespace nxf {

CommandLink::CommandLink(SerialPort& port, QObject* parent)
    : QObject(parent), port_(port), replyTimer_(new QTimer(this))
{
    replyTimer_->setObjectName(ui::main_window::replyTimeoutTimer);
    replyTimer_->setInterval(kReplyTimeoutMs);
    // A coarse timer may fire up to 5 % early; the time-out is a promise to the instrument.
    replyTimer_->setTimerType(Qt::PreciseTimer);
    transmitGuard_.setTimerType(Qt::PreciseTimer);
    transmitGuard_.setSingleShot(true);

    connect(replyTimer_, &QTimer::timeout, this, &CommandLink::onReplyTimeout);
    connect(&transmitGuard_, &QTimer::timeout, this, &CommandLink::onTransmitGuard);
    settleTimer_.setSingleShot(true);
    settleTimer_.setTimerType(Qt::PreciseTimer);
    settleTimer_.setInterval(kCollisionSettleMs);
    connect(&settleTimer_, &QTimer::timeout, this, &CommandLink::endSettling);
    connect(&port_, &SerialPort::notification, this, &CommandLink::handleNotification);
    connect(&port_, &SerialPort::closed, this, &CommandLink::onPortClosed);
}

void CommandLink::sendCommand(const DeviceCommand& command, Await await)
{
    if (!port_.isOpen())
        return;
    const QString framedCommand = frame(command);
    // The time-out of this command counts from its own transmit-drained notification; a timer
    // left running by typed text must not cut it short.
    replyTimer_->stop();
    port_.write(toWire(framedCommand) + '\r');
    ++exchangeId_;
    awaitedByCaller_ = await == Await::Reply;
    commandDraining_ = true;
    awaitedKey_ = keyOf(command.address);
    // Whatever the instrument sends from now on may answer this command.
    answered_.remove(awaitedKey_);
    awaitingReply_ = true;
    replyArrived_ = false;
    awaitedCommand_ = framedCommand;
    awaitedPrefix_ = awaitedKey_.isEmpty() ? QString() : QLatin1Char('!') + awaitedKey_ + QLatin1Char(',');
    transmitGuard_.start(transmitGuardMs_);
    emit stateChanged();
}

QStringList CommandLink::receiveChunk(QString chunk)
{
    // Point to point the instrument prompts for its next command with ">", in front of a reply or
    // on its own; the prompt is never part of a reply. Addressed instruments do not prompt, so on
    // RS-485 a ">" is data and stays.
    if (wiring_ == Wiring::Rs232)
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
    if (code == PortEvent::TransmitDrained) {
        // Bytes that no command of ours sent (text typed in the terminal) went out: any
        // instrument may answer them.
        if (!commandDraining_)
            answered_.clear();
        commandDraining_ = false;
        emit transmitDrained();
        if (polling_) {
            // The poller supervises its own replies, but a device that never answers must not
            // hold its wait forever.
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
        const QStringList lines = receiveChunk(chunk);
        const QPointer<CommandLink> alive(this);
        emit chunkReceived(chunk);
        if (!alive)
            return;
        for (const QString& line : lines) {
            emit lineReceived(line);
            if (!alive)
                return;
            takeLine(line);
            if (!alive)
                return;
        }
    } else {
        emit portEvent(code);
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
    const qsizetype sender = wiring_ == Wiring::Rs232 ? -1 : findAddressPrefix(line);
    const QString from = sender >= 0 ? line.mid(sender + 1, 2).toUpper() : QString();
    if (!awaitingReply_) {
        if (!reportCollision(from, line))
            setAsideLate(from, line);
        return;
    }
    if (awaitedPrefix_.isEmpty()) {
        // RS-232, or a command sent without an address: whatever line comes is the reply.
        acceptReply(line, wiring_ == Wiring::Rs232 ? -1 : 0);
        return;
    }
    const qsizetype at = line.indexOf(awaitedPrefix_, 0, Qt::CaseInsensitive);
    if (at >= 0) {
        acceptReply(line, at);
        return;
    }
    if (sender >= 0 && (reportCollision(from, line) || setAsideLate(from, line)))
        return;
    emit foreignLine(from, awaitedKey_, line);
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
    lateReplies_.remove(awaitedKey_);
    // Only a command whose caller waits for its answer has one answer: commands sent without
    // waiting (live readings at a pace, fire-and-forget) may have replies trailing them.
    if (awaitedByCaller_) {
        answered_.insert(awaitedKey_, {exchangeId_, awaitedCommand_, prefixAt > 0 ? line.mid(prefixAt) : line,
                                       QDeadlineTimer(lateReplyGraceMs_, Qt::PreciseTimer), false});
        const auto watched = colliding_.constFind(awaitedKey_);
        if (watched != colliding_.cend() && !watched->hasExpired()) {
            settling_ = true;
            settleTimer_.start();
        }
    }
    if (prefixAt > 0)
        emit strayCharacters(line.left(prefixAt), line.mid(prefixAt));
    emit replyTaken(payload);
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
        emit lateReplyIgnored(line);
    emit stateChanged();
    return late;
}

bool CommandLink::reportCollision(const QString& key, const QString& line)
{
    // On an RS-485 line only a line carrying an address can be a second answer; point to point an
    // empty line (what is left of a line feed after a prompt or a lone CR) answers nothing.
    if (wiring_ == Wiring::Rs232 ? line.isEmpty() : key.isEmpty())
        return false;
    const auto it = answered_.find(key);
    if (it == answered_.end() || it->until.hasExpired())
        return false;
    const bool firstTime = !it->collided;
    it->collided = true;
    colliding_.insert(key, QDeadlineTimer(kCollisionWatchMs));
    const Answered first = *it;
    emit secondAnswer(key, first.command, first.line, line);
    // A third line is named too, but it is the same exchange's collision.
    if (firstTime)
        emit lineCollision(first.exchangeId, first.command, key);
    return true;
}

QString CommandLink::keyOf(const QString& address) const
{
    return wiring_ == Wiring::Rs232 ? QString() : replyAddressOf(address);
}

bool CommandLink::lateReplyOwed(const QString& address) const
{
    const auto it = lateReplies_.constFind(keyOf(address));
    return it != lateReplies_.cend() && !it->hasExpired();
}

void CommandLink::giveUpReply()
{
    // The instrument may still answer, later than it should.
    lateReplies_.insert(awaitedKey_, QDeadlineTimer(lateReplyGraceMs_, Qt::PreciseTimer));
    emit noReply(awaitedCommand_);
    // A poller's transmit-drained notification left replyText alone, so it is emptied here: a
    // silent instrument must not be shown the previous instrument's reading.
    if (polling_)
        replyText_.clear();
    // The flags are settled before the missing reply is reported further, so that the caller's
    // wait ends and no second time-out can fire while a message about it is up.
    endExchange();
    emit replyGivenUp();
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

void CommandLink::waitForLateReply(const QString& address)
{
    const auto it = lateReplies_.constFind(keyOf(address));
    if (it == lateReplies_.cend() || it->hasExpired())
        return;
    waitUntil(
        this, &CommandLink::stateChanged, [&] { return !lateReplyOwed(address); },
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

} // namespace nxf
