#include "sim/line_server.h"

#include <algorithm>
#include <cmath>

namespace nxf::sim {

namespace {

// Without a split the paced bytes go out in pieces of about this many milliseconds.
constexpr double kPacedPieceMs = 5.0;

} // namespace

LineServer::LineServer(Bus& bus, const LineTiming& timing, Writer writer, QObject* parent)
    : QObject(parent), bus_(bus), timing_(timing), writer_(std::move(writer))
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &LineServer::onTimer);
}

void LineServer::receive(const QByteArray& bytes)
{
    for (const QByteArray& line : bus_.feed(bytes)) {
        if (queue_.size() < kMaxQueuedLines)
            queue_.enqueue(line);
    }
    pump();
}

void LineServer::pump()
{
    if (pumping_)
        return;
    pumping_ = true;
    while (state_ == State::Idle && !queue_.isEmpty()) {
        line_ = queue_.dequeue();
        if (timing_.slowMs > 0) {
            state_ = State::Delaying;
            timer_.start(timing_.slowMs);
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
    const std::optional<QByteArray> reply = bus_.respond(line_);
    if (!reply || reply->isEmpty()) {
        finishReply();
        return;
    }
    out_ = *reply;
    sent_ = 0;
    lastWriteMs_ = 0;
    replyClock_.start();
    state_ = State::Sending;
    sendDue();
}

qint64 LineServer::lineMs(qsizetype bytes) const
{
    return timing_.baud > 0 ? qint64(std::ceil(bytes * 10000.0 / timing_.baud)) : 0;
}

qint64 LineServer::dueMs(qsizetype position) const
{
    qint64 due = lineMs(position);
    if (timing_.splitBytes > 0 && position > 0)
        due = std::max(due, lastWriteMs_ + timing_.splitGapMs);
    return due;
}

qsizetype LineServer::chunkSize() const
{
    if (timing_.splitBytes > 0)
        return timing_.splitBytes;
    if (timing_.baud > 0)
        return std::max<qsizetype>(1, qsizetype(timing_.baud / 10.0 * kPacedPieceMs / 1000.0));
    return out_.size();
}

void LineServer::sendDue()
{
    while (sent_ < out_.size()) {
        const qint64 now = replyClock_.elapsed();
        const qint64 due = dueMs(sent_);
        if (now < due) {
            timer_.start(int(due - now));
            return;
        }
        const qsizetype n = std::min(chunkSize(), out_.size() - sent_);
        writer_(out_.mid(sent_, n));
        sent_ += n;
        lastWriteMs_ = now;
    }
    // A paced line is not over before its last byte would have left the wire.
    const qint64 rest = lineMs(out_.size()) - replyClock_.elapsed();
    if (rest > 0) {
        state_ = State::Draining;
        timer_.start(int(rest));
        return;
    }
    finishReply();
}

void LineServer::finishReply()
{
    state_ = State::Idle;
    out_.clear();
    sent_ = 0;
    pump();
}

void LineServer::onTimer()
{
    switch (state_) {
    case State::Delaying:
        answer();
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
