#pragma once
// The one-command-at-a-time link to the instruments: SendCommand writes a framed command, the
// port's notifications assemble the reply line, and a 2000 ms time-out ends a wait for a reply
// that never comes. There is no queue and no thread: callers wait for the flags below while the
// event loop keeps running, so other handlers may run (and exchange) inside a wait.
//
// Only the reply of the command awaited ends its wait. Every line feed ends a line, so a line that
// arrives together with the next one cannot swallow it. On an RS-485 line the reply must carry the
// address the command went to: stray characters in front of that address are dropped, and a line
// from another address or with no address at all is shown and set aside. An instrument whose
// command timed out may still answer; until it does, or until a short grace has passed, the next
// exchange with it waits, so that late reply is never taken for the answer to the next command.
// A second line from the instrument just answered, arriving before it is asked again, means two
// instruments answer for one address (or, point to point, two answers to one command): that is a
// collision on the line, reported after the fact so that an ordinary reply costs no extra wait.
// What was set aside is named in the "Status" panel, which keeps such a message for the status
// lifetime before ordinary reply lines may replace it.

#include "common/clock.h"
#include "common/prompts.h"
#include "transport/serial_port.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

namespace nxf {

// How a caller waits for the link before sending.
enum class LinkWait {
    Always,       // until the link is free
    WhenAwaiting, // only while a reply is still awaited
    Never,
};

struct ExchangeOptions {
    LinkWait linkWait = LinkWait::Always;
    bool replyToStatus = false; // show the reply line in the "Status" panel
    bool openPort = true;       // open the port first when it is closed
    bool pauseMonitor = true;   // hold single-device sampling during the exchange
};

class CommandLink : public QObject {
    Q_OBJECT
public:
    static constexpr int kReplyTimeoutMs = 2000;
    static constexpr int kStatusLifetimeMs = 2000;
    // A command whose bytes have not left the port this long after SendCommand (flow control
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

    CommandLink(SerialPort& port, Prompts& prompts, Clock& clock, QObject* parent = nullptr);

    // The wiring: RS-232 sends commands bare, RS-485 frames them with the device's address.
    void setRs232Mode(bool rs232) { rs232Mode_ = rs232; }
    bool rs232Mode() const { return rs232Mode_; }

    // The link's state, read-only to callers.
    bool linkFree() const { return linkFree_; }           // false until a first exchange ends
    bool awaitingReply() const { return awaitingReply_; } // a command is out, its line not in yet
    QString replyText() const { return replyText_; }      // payload of the last reply ("" after a time-out)
    // Whether the last command sent was answered by a reply line (false after a time-out, or
    // while its reply is still awaited).
    bool lastReplyArrived() const { return replyArrived_; }
    int commErrorCount() const { return commErrorCount_; }
    QString lastEventText() const { return lastEventText_; }
    QString lastErrorText() const { return lastErrorText_; }
    // Characters received since the last line feed.
    QString pendingLine() const { return receiveBuffer_; }

    // The next reply line also goes to the "Status" panel; forgetStatusReply() takes that back.
    void showNextReplyInStatus();
    void forgetStatusReply() { replyToStatus_ = false; }
    // Time-outs and port errors raise their message every second time; this starts the count anew.
    void resetErrorCount() { commErrorCount_ = 0; }

    // Auto zero: pending from its start until a status reply says "ZD" or "Error#6".
    void beginAutoZero();
    void endAutoZero();
    bool autoZeroPending() const { return autoZeroPending_; }

    // Monitoring modes. While one runs, received chunks no longer reach the terminal. In
    // multi-device mode the monitor supervises its own replies: a silent instrument's wait still
    // ends after the reply time-out, with an empty reply, but it raises no "No connection!"
    // message, which would hold up the polling of every other instrument on the line.
    void beginSingleMonitor();
    void endSingleMonitor();
    bool singleMonitorOn() const { return singleMonitorOn_; }
    void beginMultiMonitor();
    void endMultiMonitor();
    bool multiMonitorOn() const { return multiMonitorOn_; }

    // The single-device sampling timer, held while another command exchanges.
    void setSamplingTimer(QTimer* timer) { samplingTimer_ = timer; }
    // Stops the sampling timer when single-device monitoring runs; true when it did.
    bool holdSampling();
    // Starts the sampling timer again if single-device monitoring still runs.
    void resumeSampling();

    // Opening the port on behalf of a caller: the window installs the port controller's open.
    void setPortOpener(std::function<bool()> opener) { portOpener_ = std::move(opener); }
    // True when the port is open afterwards (the opener reports why it could not open).
    bool openPort();

    // Timing, shortened by tests.
    void setReplyTimeout(int ms) { replyTimer_->setInterval(ms); }
    void setStatusLifetime(int ms) { statusClearTimer_->setInterval(ms); }
    void setTransmitGuard(int ms) { transmitGuardMs_ = ms; }
    void setLateReplyGrace(int ms) { lateReplyGraceMs_ = ms; }

    // Whether the instrument a framed command goes to still owes a reply to a command that timed
    // out (within the grace after its time-out).
    bool lateReplyOwed(const QString& framedCommand) const;

    // Every command sent gets the next number; lineCollision() names the exchange by it.
    quint64 lastExchangeId() const { return exchangeId_; }

    SerialPort& port() { return port_; }

    // Writes the framed command and a CR when the port is open, and marks a reply as awaited.
    // With the port closed nothing happens. A command carrying a control character is refused:
    // it would end the line early and put a second command on the line.
    void SendCommand(const QString& framedCommand);
    // SendCommand for a caller that does not wait for the reply: replies to such commands may
    // trail them, so a second one is no collision.
    void sendUnawaited(const QString& framedCommand);

    // Cleans one received chunk and assembles lines: returns the lines its line feeds ended; what
    // follows the last line feed waits for the next chunk.
    QStringList ReceiveChunk(QString chunk);

    // The port's notification handler.
    void handleNotification(int code);

    // The framed form of `command` for the device at `address` in the current wiring mode.
    QString frame(const QString& address, const QString& command) const;

    // Caller-side waits; all sleep in the event loop.
    // Until no reply is awaited any more (the link counts as free while nothing is awaited, so a
    // wait can never hang before the first exchange, with the port closed or after typed text).
    void waitForLink();
    // While a reply is awaited.
    void waitForReply();
    // While the instrument of `framedCommand` owes a late reply (see lateReplyOwed()).
    void waitForLateReply(const QString& framedCommand);
    // Waits like waitForReply and returns the reply of the command that was awaited, even when an
    // exchange nested inside the wait has replaced replyText since.
    QString awaitReply();
    // Like awaitReply, but tells an empty reply line from none at all: nothing when no line came
    // (a time-out, a command given up, the port closed).
    std::optional<QString> awaitLine();

    // The whole exchange as every caller performs it: open the port if needed, hold single-device
    // sampling, wait for the link, send, show the command in lblTr, wait for the reply, resume
    // sampling. Returns replyText ("" when no reply came). With the port not open, returns "".
    QString exchange(const QString& framedCommand, const ExchangeOptions& options = {});
    // The same exchange, telling an empty reply line from none: nothing when no line came or the
    // port is not open. Readers that store what they read need the difference.
    std::optional<QString> exchangeLine(const QString& framedCommand, const ExchangeOptions& options = {});

    // Texts of the command monitor labels.
    QString transmitted() const { return lblTr_; }
    QString received() const { return lblRs_; }
    void showTransmitted(const QString& text);
    void setReceived(const QString& text);

    // The "Status" panel text.
    QString statusText() const { return status_; }

signals:
    void transmittedChanged(const QString& text); // lblTr
    void receivedChanged(const QString& text);    // lblRs
    void statusChanged(const QString& text);      // panel "Status"
    // A raw received chunk for the terminal display (only while no monitoring runs).
    void rawReceived(const QString& chunk);
    // Any of the link flags changed; waits re-test their condition on it.
    void stateChanged();
    // A second answer came to the exchange `exchangeId` (the command `framedCommand`), whose first
    // answer was already taken: the caller that took it drops it.
    void lineCollision(quint64 exchangeId, const QString& framedCommand);

private:
    void onReplyTimeout();
    void onTransmitGuard();
    void onPortClosed();
    void takeLine(const QString& line);
    void acceptReply(const QString& line, qsizetype prefixAt);
    bool setAsideLate(const QString& key, const QString& line);
    bool reportCollision(const QString& key, const QString& line);
    void endSettling();
    QString lateKey(const QString& framedCommand) const;
    void endExchange();
    void giveUpReply();
    void reportPortState();
    void setStatus(const QString& text);
    // A message about the line that ordinary reply lines do not replace for the status lifetime.
    void showLineFault(const QString& text);

    SerialPort& port_;
    Prompts& prompts_;
    Clock& clock_;

    bool rs232Mode_ = true;
    bool linkFree_ = false;
    bool awaitingReply_ = false;
    QString replyText_;
    bool replyArrived_ = false; // the last awaited reply came as a line
    bool replyToStatus_ = false;
    bool autoZeroPending_ = false;
    QString receiveBuffer_;
    QString awaitedCommand_; // the framed command whose reply is awaited
    QString awaitedPrefix_;  // the address prefix its reply must carry; empty: any line will do
    // Instruments that may still answer a command that timed out, by lateKey(), until when.
    QHash<QString, QDeadlineTimer> lateReplies_;
    int lateReplyGraceMs_ = kLateReplyGraceMs;
    QDeadlineTimer lineFaultShown_; // until then reply lines leave the "Status" panel alone
    // The exchanges answered, by lateKey(), until their instrument is asked again: a further line
    // from it within the grace is a second answer.
    struct Answered {
        quint64 exchangeId;
        QString command;
        QString line;
        QDeadlineTimer until;
        bool collided = false;
    };
    QHash<QString, Answered> answered_;
    QHash<QString, QDeadlineTimer> colliding_; // addresses watched after a collision, by lateKey()
    QTimer settleTimer_;
    bool settling_ = false; // an answer from a watched address waits for a second one
    bool awaitedByCaller_ = false; // the last command's sender waits for its reply
    quint64 exchangeId_ = 0;
    bool commandDraining_ = false; // a command was written and its drained notice is still to come
    bool singleMonitorOn_ = false;
    bool multiMonitorOn_ = false;
    int commErrorCount_ = 0;
    QString lastEventText_;
    QString lastErrorText_;

    QTimer* const replyTimer_;       // "Timer3": reply time-out
    QTimer* const statusClearTimer_; // "Timer2": clears the "Status" panel
    QTimer transmitGuard_;
    int transmitGuardMs_ = kTransmitGuardMs;
    std::function<bool()> portOpener_;
    QPointer<QTimer> samplingTimer_;
    QString lblTr_;
    QString lblRs_;
    QString status_ = QStringLiteral("Status: ");
    bool errorBoxShown_ = false;
};

} // namespace nxf
