#include "commands/paced_poll.h"

#include "transport/framing.h"

#include <QEventLoop>
#include <QPointer>
#include <cmath>

namespace nxf {

namespace {

// The next deadline: `intervalSeconds` ahead, on a whole second. Whole seconds keep the average
// pace at the interval even though each step runs a little after its deadline.
qint64 deadlineAfter(qint64 nowMs, int intervalSeconds)
{
    const double seconds = (nowMs + intervalSeconds * 1000.0) / 1000.0;
    return static_cast<qint64>(std::llround(seconds)) * 1000;
}

} // namespace

PacedPoll::PacedPoll(CommandLink& link, Clock& clock, QObject* parent)
    : QObject(parent), link_(link), clock_(clock)
{
    pace_.setSingleShot(true);
    pace_.setTimerType(Qt::PreciseTimer);
    connect(&pace_, &QTimer::timeout, this, &PacedPoll::step);
}

QString PacedPoll::payloadOf(const CommandLink& link)
{
    return link.rs232Mode() ? link.received() : link.received().mid(kRs485PrefixLength);
}

bool PacedPoll::run(const PollPlan& plan)
{
    // The deadline runs on the monotonic clock, so a poll that spans midnight keeps its pace.
    QPointer<CommandLink> link(&link_);
    plan_ = &plan;
    unanswered_ = 0;
    held_ = false;
    send(plan.first, false);
    deadlineMs_ = deadlineAfter(clock_.monotonicMs(), plan.intervalSeconds);

    QEventLoop loop;
    loop_ = &loop;
    const auto lineArrived = connect(&link_, &CommandLink::receivedChanged, this, [this](const QString& line) {
        if (!line.isEmpty())
            unanswered_ = 0;
        if (!held_ && plan_->show)
            plan_->show(payloadOf(link_));
        step();
    });
    const auto linkChanged = connect(&link_, &CommandLink::stateChanged, this, &PacedPoll::step);
    const auto portClosed = connect(&link_.port(), &SerialPort::closed, this, &PacedPoll::step);
    const auto linkGone = connect(&link_, &QObject::destroyed, &loop, &QEventLoop::quit);

    if (plan.show)
        plan.show(payloadOf(link_));
    step();
    if (loop_)
        loop.exec();

    pace_.stop();
    disconnect(lineArrived);
    disconnect(linkChanged);
    disconnect(portClosed);
    disconnect(linkGone);
    loop_ = nullptr;
    plan_ = nullptr;
    return !link.isNull();
}

void PacedPoll::wake()
{
    step();
}

void PacedPoll::setHeld(bool held)
{
    held_ = held;
    if (held)
        pace_.stop();
    else
        step();
}

void PacedPoll::step()
{
    if (!plan_)
        return;
    if (plan_->finished()) {
        pace_.stop();
        if (loop_) {
            loop_->quit();
            loop_ = nullptr;
        }
        return;
    }
    if (held_)
        return;
    const qint64 now = clock_.monotonicMs();
    if (now > deadlineMs_) {
        // Sending re-enters step() through the link's signals: the new deadline comes first.
        deadlineMs_ = deadlineAfter(now, plan_->intervalSeconds);
        ++unanswered_;
        send(plan_->repeat, true);
        if (!plan_)
            return;
    }
    // "Past the deadline" is strictly after it, so the step is set one millisecond beyond.
    pace_.start(static_cast<int>(std::max<qint64>(deadlineMs_ - now + 1, 1)));
}

void PacedPoll::send(const QString& framed, bool withStatus)
{
    link_.sendUnawaited(framed);
    link_.showTransmitted(framed);
    if (withStatus)
        link_.showNextReplyInStatus();
}

} // namespace nxf
