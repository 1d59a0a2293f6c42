/*
 * Runs a single-shot timer state machine over the bus. receive stamps each completed line with the
 * time it may be answered and queues it, and pump starts queued lines while Idle. answer asks the
 * bus, and the reply then passes through Holding, Sending and Draining as needed before
 * finishReply returns to Idle and pumps again. onTimer resumes whichever state is waiting, and
 * every wait goes through the one timer in wakeIn.
 */
#include "sim/line_server.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace nxf::sim {

namespace {

// Without a split the paced bytes go out in pieces of about this many milliseconds.
constexpr double kPacedPieceMs = 5.0;
constexpr double kBitsPerByte = 10.0;

} // namespace

LineServer::LineServer(Bus& bus, const LineTiming& timing, Writer writer, QObject* parent)
    : QObject(parent), bus_(bus), timing_(timing), writer_(std::move(writer))
{
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LineServer::onTimer);
}

void LineServer::receive(const QByteArray& bytes)
{
    const qint64 now = nowUs();
    const qint64 slowUs = qint64(timing_.slowMs) * 1000;
    for (const char b : bytes) {
        // A byte has arrived only when the wire could have carried it after the one before.
        inboundFreeUs_ = std::max(inboundFreeUs_, now) + wireUs(1);
        // Once kMaxQueuedLines lines are waiting, further completed lines are dropped.
        if (std::optional<QByteArray> line = lines_.push(b); line && queue_.size() < kMaxQueuedLines)
            queue_.enqueue(Heard{*line, inboundFreeUs_ + slowUs});
    }
    pump();
}

void LineServer::drop()
{
    timer_.stop();
    lines_.clear();
    queue_.clear();
    out_.clear();
    sent_ = 0;
    inboundFreeUs_ = 0;
    state_ = State::Idle;
}

void LineServer::pump()
{
    // Guards against reentry: answer can finish a reply and call pump from inside this loop, so
    // the inner call returns and the outer loop continues.
    if (pumping_)
        return;
    pumping_ = true;
    while (state_ == State::Idle && !queue_.isEmpty()) {
        current_ = queue_.dequeue();
        const qint64 wait = current_.dueUs - nowUs();
        if (wait > 0) {
            state_ = State::Waiting;
            wakeIn(wait);
        } else {
            answer();
        }
    }
    pumping_ = false;
    if (idle())
        emit becameIdle();
}

void LineServer::answer()
{
    const std::optional<Reply> reply = bus_.respond(current_.line);
    // Silence still ends through finishReply, so lineServed is emitted for it too.
    if (!reply || reply->bytes.isEmpty()) {
        finishReply();
        return;
    }
    out_ = reply->bytes;
    sent_ = 0;
    if (reply->holdMs > 0) {
        state_ = State::Holding;
        holdUntilUs_ = nowUs() + qint64(reply->holdMs) * 1000;
        wakeIn(holdUntilUs_ - nowUs());
        return;
    }
    startSending();
}

void LineServer::startSending()
{
    replyStartUs_ = nowUs();
    lastWriteUs_ = replyStartUs_;
    state_ = State::Sending;
    sendDue();
}

qint64 LineServer::wireUs(qsizetype bytes) const
{
    // Rounds up to whole microseconds; at 9600 baud 3 bytes take 3125 µs. Baud 0 makes all timing
    // zero.
    return timing_.baud > 0 ? qint64(std::ceil(bytes * kBitsPerByte * 1e6 / timing_.baud)) : 0;
}

qint64 LineServer::dueUs(qsizetype position) const
{
    qint64 due = replyStartUs_ + wireUs(position);
    // A split chunk after the first also waits splitGapMs after the previous write.
    if (timing_.splitBytes > 0 && position > 0)
        due = std::max(due, lastWriteUs_ + qint64(timing_.splitGapMs) * 1000);
    return due;
}

qsizetype LineServer::chunkSize() const
{
    if (timing_.splitBytes > 0)
        return timing_.splitBytes;
    if (timing_.baud > 0)
        return std::max<qsizetype>(1, qsizetype(timing_.baud / kBitsPerByte * kPacedPieceMs / 1000.0));
    return out_.size();
}

void LineServer::sendDue()
{
    while (sent_ < out_.size()) {
        const qint64 now = nowUs();
        const qint64 due = dueUs(sent_);
        if (now < due) {
            wakeIn(due - now);
            return;
        }
        const qsizetype n = std::min(chunkSize(), out_.size() - sent_);
        writer_(out_.mid(sent_, n));
        sent_ += n;
        lastWriteUs_ = now;
    }
    // A timed line is not over before its last byte would have left the wire.
    const qint64 rest = replyStartUs_ + wireUs(out_.size()) - nowUs();
    if (rest > 0) {
        state_ = State::Draining;
        wakeIn(rest);
        return;
    }
    finishReply();
}

void LineServer::finishReply()
{
    state_ = State::Idle;
    out_.clear();
    sent_ = 0;
    emit lineServed();
    pump();
}

void LineServer::wakeIn(qint64 us)
{
    // Rounds up to milliseconds (1500 µs gives 2 ms) and caps at the int maximum; restarting the
    // single-shot timer replaces any earlier wait.
    timer_.start(int(std::min<qint64>((us + 999) / 1000, std::numeric_limits<int>::max())));
}

void LineServer::onTimer()
{
    switch (state_) {
    case State::Waiting:
        // A timer may wake a little early; the command is not answered before it is due.
        if (const qint64 wait = current_.dueUs - nowUs(); wait > 0)
            wakeIn(wait);
        else
            answer();
        break;
    case State::Holding:
        if (const qint64 wait = holdUntilUs_ - nowUs(); wait > 0)
            wakeIn(wait);
        else
            startSending();
        break;
    case State::Sending:
        sendDue();
        break;
    case State::Draining:
        finishReply();
        break;
    case State::Idle:
        break;
    }
}

} // namespace nxf::sim
