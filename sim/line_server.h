#pragma once
// Serves a bus on a byte stream: takes the command lines from the incoming bytes, answers them
// one at a time and in order, and hands the reply bytes to a writer. At a baud rate the line is
// timed like a wire at 10 bits a byte both ways: a command is complete only when its last byte
// would have arrived, and the reply's bytes leave at that rate after it. A reply may further be
// late (a slow instrument), held back (a late reply, line_faults.h) or split into small chunks.
// While a reply is pending, further lines wait in a queue. All waiting is done with timers on the
// event loop.

#include "sim/bus.h"
#include "sim/line_assembler.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <functional>

namespace nxf::sim {

struct LineTiming {
    int slowMs = 0;      // delay before each reply
    int splitBytes = 0;  // send replies in chunks of at most this many bytes (0: whole)
    int baud = 0;        // time the line at 10 bits a byte (0: no timing)
    int splitGapMs = 20; // gap between two chunks of a split reply
};

class LineServer : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray&)>;
    static constexpr qsizetype kMaxQueuedLines = 256;

    LineServer(Bus& bus, const LineTiming& timing, Writer writer, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);
    // The line went down: what was heard, queued or on its way out is lost. The instruments keep
    // their state.
    void drop();
    bool idle() const { return state_ == State::Idle && queue_.isEmpty(); }

signals:
    // One command line has been answered (or met silence) and its reply fully written.
    void lineServed();
    // Every queued line has been served.
    void becameIdle();

private:
    enum class State { Idle, Waiting, Holding, Sending, Draining };
    struct Heard {
        QByteArray line;
        qint64 dueUs; // when its answer may be made
    };

    void pump();
    void answer();
    void startSending();
    void sendDue();
    void finishReply();
    void onTimer();
    void wakeIn(qint64 us);
    qint64 nowUs() const { return clock_.nsecsElapsed() / 1000; }
    qint64 wireUs(qsizetype bytes) const;
    qint64 dueUs(qsizetype position) const;
    qsizetype chunkSize() const;

    Bus& bus_;
    LineTiming timing_;
    Writer writer_;
    LineAssembler lines_;
    QQueue<Heard> queue_;
    Heard current_;
    QByteArray out_;
    qsizetype sent_ = 0;
    qint64 inboundFreeUs_ = 0; // when the last byte heard has fully arrived
    qint64 holdUntilUs_ = 0;
    qint64 replyStartUs_ = 0;
    qint64 lastWriteUs_ = 0;
    QElapsedTimer clock_;
    QTimer timer_;
    State state_ = State::Idle;
    bool pumping_ = false;
};

} // namespace nxf::sim
