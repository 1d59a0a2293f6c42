#include "commands/paced_poll.h"

#include "transport/link_status.h"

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

PacedPoll::PacedPoll(Exchanges& door, Clock& clock, QObject* parent) : QObject(parent), door_(door), clock_(clock)
{
    pace_.setSingleShot(true);
    pace_.setTimerType(Qt::PreciseTimer);
    connect(&pace_, &QTimer::timeout, this, &PacedPoll::step);
}

QString PacedPoll::payloadOf(Exchanges& door)
{
    const QString line = door.status().received();
    return door.wiring() == Wiring::Rs232 ? line : line.mid(kRs485PrefixLength);
}

bool PacedPoll::run(const PollPlan& plan)
{
    // The deadline runs on the monotonic clock, so a poll that spans midnight keeps its pace.
    QPointer<CommandLink> link(&door_.link());
    plan_ = &plan;
    unanswered_ = 0;
    held_ = false;
    door_.send(plan.first, false);
    deadlineMs_ = deadlineAfter(clock_.monotonicMs(), plan.intervalSeconds);

    QEventLoop loop;
    loop_ = &loop;
    const auto lineArrived = connect(&door_.status(), &LinkStatus::receivedChanged, this, [this](const QString& line) {
        if (!line.isEmpty())
            unanswered_ = 0;
        if (!held_ && plan_->show)
            plan_->show(payloadOf(door_));
        step();
    });
    const auto linkChanged = connect(&door_.link(), &CommandLink::stateChanged, this, &PacedPoll::step);
    const auto portClosed = connect(&door_.port(), &SerialPort::closed, this, &PacedPoll::step);
    const auto linkGone = connect(&door_.link(), &QObject::destroyed, &loop, &QEventLoop::quit);

    if (plan.show)
        plan.show(payloadOf(door_));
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

void PacedPoll::wake() { step(); }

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
        door_.send(plan_->repeat, true);
        if (!plan_)
            return;
    }
    // "Past the deadline" is strictly after it, so the step is set one millisecond beyond.
    pace_.start(static_cast<int>(std::max<qint64>(deadlineMs_ - now + 1, 1)));
}

} // namespace nxf
