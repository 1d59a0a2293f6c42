#pragma once
// Serves a bus on a byte stream: takes the command lines from the incoming bytes, answers them
// one at a time and in order, and hands the reply bytes to a writer, optionally late (a slow
// instrument), in small chunks (a reply split on the line) and paced at a baud rate. While a reply
// is pending, further lines wait in a queue. All waiting is done with timers on the event loop.

#include "sim/bus.h"

#include <QElapsedTimer>
#include <QObject>
#include <QQueue>
#include <QTimer>
#include <functional>

namespace nxf::sim {

struct LineTiming {
    int slowMs = 0;       // delay before each reply
    int splitBytes = 0;   // send replies in chunks of at most this many bytes (0: whole)
    int baud = 0;         // pace outgoing bytes at 10 bits a byte (0: no pacing)
    int splitGapMs = 20;  // gap between two chunks of a split reply
};

class LineServer : public QObject {
    Q_OBJECT
public:
    using Writer = std::function<void(const QByteArray&)>;
    static constexpr qsizetype kMaxQueuedLines = 256;

    LineServer(Bus& bus, const LineTiming& timing, Writer writer, QObject* parent = nullptr);

    void receive(const QByteArray& bytes);
    bool idle() const { return state_ == State::Idle && queue_.isEmpty(); }

signals:
    // Every queued line has been answered (or met silence) and its reply fully written.
    void becameIdle();

private:
    enum class State { Idle, Delaying, Sending, Draining };

    void pump();
    void answer();
    void sendDue();
    void finishReply();
    void onTimer();
    qint64 dueMs(qsizetype position) const;
    qint64 lineMs(qsizetype bytes) const;
    qsizetype chunkSize() const;

    Bus& bus_;
    LineTiming timing_;
    Writer writer_;
    QQueue<QByteArray> queue_;
    QByteArray line_;
    QByteArray out_;
    qsizetype sent_ = 0;
    qint64 lastWriteMs_ = 0;
    QElapsedTimer replyClock_;
    QTimer timer_;
    State state_ = State::Idle;
    bool pumping_ = false;
};

} // namespace nxf::sim
