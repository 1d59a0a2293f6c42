#pragma once
// The one-command-at-a-time link to the instruments: sendCommand frames a command and writes it,
// the port's notifications assemble the reply line, and a 2000 ms time-out ends a wait for a reply
// that never comes. There is no queue and no thread: callers wait for the flags below while the
// event loop keeps running, so other handlers may run (and exchange) inside a wait.
//
// Only the reply of the command awaited ends its wait. Every line feed ends a line, so a line that
// arrives together with the next one cannot swallow it. On an RS-485 line the reply must carry the
// address the command went to: stray characters in front of that address are dropped, and a line
// from another address or with no address at all is reported and set aside. An instrument whose
// command timed out may still answer; until it does, or until a short grace has passed, the next
// exchange with it waits, so that late reply is never taken for the answer to the next command.
// A second line from the instrument just answered, arriving before it is asked again, means two
// instruments answer for one address (or, point to point, two answers to one command): that is a
// collision on the line, reported after the fact so that an ordinary reply costs no extra wait.
//
// The link only talks to the line: what it sets aside, the lines it receives and the replies it
// misses go out as signals, for the status presenter and the callers to show or count.

#include "transport/framing.h"
#include "transport/serial_port.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

namespace nxf {

class CommandLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 2000;
    // A command whose bytes have not left the port this long after sendCommand (flow control
    // holding the line, for example) is given up as unanswered.
    static constexpr int kTransmitGuardMs = 10000;
    // A line that never ends is cut to its last characters rather than growing without limit.
    static constexpr int kReceiveBufferLimit = 4096;
    // How long after a time-out the instrument's late reply is still expected.
    static constexpr int kLateReplyGraceMs = 1000;
    // After a collision the address is watched for a while: each answer from it is held this long
    // before the exchange ends, so that a second answer is seen with its exchange instead of being
    // taken for the answer to the next command. Longer than a reply line takes at 1200 baud.
    static constexpr int kCollisionSettleMs = 200;
    static constexpr int kCollisionWatchMs = 30000;

    explicit CommandLink(SerialPort& port, QObject* parent = nullptr);

    // The wiring: RS-232 sends commands bare, RS-485 frames them with the device's address.
    void setWiring(Wiring wiring) { wiring_ = wiring; }
    Wiring wiring() const { return wiring_; }

    // A poller going round many instruments supervises its own replies: the reply of the last
    // command is kept until a line or the time-out replaces it, and the wait ends after the reply
    // time-out counted from the send, with no reply timer of its own to restart.
    void setPolling(bool polling) { polling_ = polling; }
    bool polling() const { return polling_; }

    // The link's state, read-only to callers.
    bool linkFree() const { return linkFree_; }           // false until a first exchange ends
    bool awaitingReply() const { return awaitingReply_; } // a command is out, its line not in yet
    QString replyText() const { return replyText_; }      // payload of the last reply ("" after a time-out)
    // Whether the last command sent was answered by a reply line (false after a time-out, or
    // while its reply is still awaited).
    bool lastReplyArrived() const { return replyArrived_; }
    // Characters received since the last line feed.
    QString pendingLine() const { return receiveBuffer_; }
    // Forgets the last reply: a command that was not sent has none.
    void discardReply() { replyText_.clear(); }

    // Timing, shortened by tests and, for its pass over every address, by the line scan.
    void setReplyTimeout(int ms) { replyTimer_->setInterval(ms); }
    int replyTimeout() const { return replyTimer_->interval(); }
    void setTransmitGuard(int ms) { transmitGuardMs_ = ms; }
    void setLateReplyGrace(int ms) { lateReplyGraceMs_ = ms; }

    // Whether the instrument at `address` still owes a reply to a command that timed out (within
    // the grace after its time-out).
    bool lateReplyOwed(const QString& address) const;

    // Every command sent gets the next number; lineCollision() names the exchange by it.
    quint64 lastExchangeId() const { return exchangeId_; }

    SerialPort& port() { return port_; }

    // The command as it goes on the line in the current wiring mode.
    QString frame(const DeviceCommand& command) const { return frameCommand(wiring_, command); }

    // How the sender of a command takes its reply.
    enum class Await {
        Reply, // it waits for the one answer
        None,  // it does not wait: replies to such commands may trail them, so a second is no collision
    };
    // Writes the framed command and a CR when the port is open, and marks a reply as awaited.
    // With the port closed nothing happens. The caller refuses commands holding control
    // characters: one would end the line early and put a second command on the line.
    void sendCommand(const DeviceCommand& command, Await await = Await::Reply);

    // Cleans one received chunk and assembles lines: returns the lines its line feeds ended; what
    // follows the last line feed waits for the next chunk.
    QStringList receiveChunk(QString chunk);

    // The port's notification handler.
    void handleNotification(int code);

    // Caller-side waits; all sleep in the event loop.
    // Until no reply is awaited any more (the link counts as free while nothing is awaited, so a
    // wait can never hang before the first exchange, with the port closed or after typed text).
    void waitForLink();
    // While a reply is awaited.
    void waitForReply();
    // While the instrument at `address` owes a late reply (see lateReplyOwed()).
    void waitForLateReply(const QString& address);
    // Waits like waitForReply and returns the reply of the command that was awaited, even when an
    // exchange nested inside the wait has replaced replyText since.
    QString awaitReply();
    // Like awaitReply, but tells an empty reply line from none at all: nothing when no line came
    // (a time-out, a command given up, the port closed).
    std::optional<QString> awaitLine();

signals:
    // Any of the link flags changed; waits re-test their condition on it.
    void stateChanged();
    // A received chunk as it came, before line assembly.
    void chunkReceived(const QString& chunk);
    // A line ended by a line feed, before it is matched to the command awaited.
    void lineReceived(const QString& line);
    // The bytes of a command (or of typed text) have left the port.
    void transmitDrained();
    // The awaited reply came; `payload` is the line less its address. Follows lineReceived().
    void replyTaken(const QString& payload);
    // Characters before the asked address were dropped from the reply `rest`.
    void strayCharacters(const QString& stray, const QString& rest);
    // A line was set aside: from another address than `asked`, or with no address (`from` empty).
    void foreignLine(const QString& from, const QString& asked, const QString& line);
    // A line was taken for the late reply to a command that timed out, and set aside.
    void lateReplyIgnored(const QString& line);
    // A second answer `second` came from `from` (empty point to point) to `command`, whose first
    // answer was `first`. Every further line of the same kind is reported too.
    void secondAnswer(const QString& from, const QString& command, const QString& first, const QString& second);
    // A second answer came to the exchange `exchangeId` (the command `framedCommand`, to the
    // instrument at `address`; empty point to point), whose first answer was already taken: the
    // caller that took it drops it. Once per exchange.
    void lineCollision(quint64 exchangeId, const QString& framedCommand, const QString& address);
    // No reply came to `framedCommand` in time; the wait for it is still on.
    void noReply(const QString& framedCommand);
    // The wait for that missing reply has ended.
    void replyGivenUp();
    // A port notification other than data and drained bytes (a line signal, an error).
    void portEvent(int code);

private:
    void onReplyTimeout();
    void onTransmitGuard();
    void onPortClosed();
    void takeLine(const QString& line);
    void acceptReply(const QString& line, qsizetype prefixAt);
    bool setAsideLate(const QString& key, const QString& line);
    bool reportCollision(const QString& key, const QString& line);
    void endSettling();
    // Late replies and answers are kept by the address a reply carries; point to point by "".
    QString keyOf(const QString& address) const;
    void endExchange();
    void giveUpReply();

    SerialPort& port_;

    Wiring wiring_ = Wiring::Rs232;
    bool polling_ = false;
    bool linkFree_ = false;
    bool awaitingReply_ = false;
    QString replyText_;
    bool replyArrived_ = false; // the last awaited reply came as a line
    QString receiveBuffer_;
    QString awaitedCommand_; // the framed command whose reply is awaited
    QString awaitedKey_;     // keyOf() its address
    QString awaitedPrefix_;  // the address prefix its reply must carry; empty: any line will do
    // Instruments that may still answer a command that timed out, by keyOf(), until when.
    QHash<QString, QDeadlineTimer> lateReplies_;
    int lateReplyGraceMs_ = kLateReplyGraceMs;
    // The exchanges answered, by keyOf(), until their instrument is asked again: a further line
    // from it within the grace is a second answer.
    struct Answered {
        quint64 exchangeId;
        QString command;
        QString line;
        QDeadlineTimer until;
        bool collided = false;
    };
    QHash<QString, Answered> answered_;
    QHash<QString, QDeadlineTimer> colliding_; // addresses watched after a collision, by keyOf()
    QTimer settleTimer_;
    bool settling_ = false;        // an answer from a watched address waits for a second one
    bool awaitedByCaller_ = false; // the last command's sender waits for its reply
    quint64 exchangeId_ = 0;
    bool commandDraining_ = false; // a command was written and its drained notice is still to come

    QTimer* const replyTimer_; // main_window::replyTimeoutTimer: reply time-out
    QTimer transmitGuard_;
    int transmitGuardMs_ = kTransmitGuardMs;
};

} // namespace nxf
