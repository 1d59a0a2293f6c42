#pragma once
// A request repeated at a steady pace while the received line is shown live, until the caller's
// condition holds: the engine under the live channel readings and the auto-zero progress. It does
// not wait for replies; it only paces its requests by the clock, so a silent instrument does not
// slow the display. Between steps it sleeps in the event loop.

#include "commands/exchanges.h"
#include "common/clock.h"

#include <QEventLoop>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

namespace nxf {

struct PollPlan {
    DeviceCommand first;  // sent once at the start, its reply not shown in the status panel
    DeviceCommand repeat; // sent each time the deadline has passed, reply also to "Status"
    int intervalSeconds = 1;
    // Called with the received line less its address echo, at the start and for every new line.
    std::function<void(const QString& payload)> show;
    // Re-tested on every change of the link, every received line, every pacing step and wake().
    std::function<bool()> finished;
};

class PacedPoll : public QObject {
    Q_OBJECT
public:
    PacedPoll(Exchanges& door, Clock& clock, QObject* parent = nullptr);

    // Runs the plan; returns when `finished` holds. False when the link went away meanwhile (the
    // window closed): the caller then touches nothing more.
    bool run(const PollPlan& plan);

    // A held poll sends nothing and shows nothing until released; a poll started inside it holds
    // it, as the inner one owns the display.
    void setHeld(bool held);

    // Makes a running poll re-test its condition and its deadline now (stop sources outside the
    // link call this; so do tests that move the clock by hand).
    void wake();

    // Repeat requests sent since the last received line.
    int unanswered() const { return unanswered_; }

    // The received-line label as the display shows it: whole in RS-232 mode, less the "!" +
    // address + "," echo in RS-485 mode.
    static QString payloadOf(Exchanges& door);

private:
    void step();
    Exchanges& door_;
    Clock& clock_;
    QTimer pace_;
    const PollPlan* plan_ = nullptr;
    QEventLoop* loop_ = nullptr;
    qint64 deadlineMs_ = 0;
    int unanswered_ = 0;
    bool held_ = false;
};

} // namespace nxf
