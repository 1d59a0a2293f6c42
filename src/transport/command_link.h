#pragma once
// The one-command-at-a-time link to the instruments: SendCommand writes a framed command, the
// port's notifications assemble the reply line, and a 2000 ms time-out ends a wait for a reply
// that never comes. There is no queue and no thread: callers wait for the flags below while the
// event loop keeps running, so other handlers may run (and exchange) inside a wait.

#include "common/clock.h"
#include "common/prompts.h"
#include "transport/serial_port.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>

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

    CommandLink(SerialPort& port, Prompts& prompts, Clock& clock, QObject* parent = nullptr);

    // Shared link state. Plain flags by design: callers read and set them directly.
    bool rs232Mode = true;       // true: RS-232, commands go out bare; false: RS-485 with address
    bool linkFree = false;       // the link may take a new command (false until a first exchange ends)
    bool awaitingReply = false;  // a command was written and its reply line has not arrived
    QString replyText;           // payload of the last reply line ("" after a time-out)
    bool replyToStatus = false;  // show the next reply line in the "Status" panel
    bool autoZeroPending = false; // cleared when a reply payload is "ZD" or "Error#6"
    QString receiveBuffer;       // characters since the last line feed
    bool lineComplete = false;   // the chunk just processed ended a line

    bool singleMonitorOn = false;
    bool multiMonitorOn = false;
    int commErrorCount = 0;      // time-outs and port errors; a message every second one
    QString lastEventText;
    QString lastErrorText;

    // Tests shorten this; see kTransmitGuardMs.
    int transmitGuardMs = kTransmitGuardMs;

    QTimer* const replyTimer;       // "Timer3": reply time-out
    QTimer* const statusClearTimer; // "Timer2": clears the "Status" panel

    // Hooks the main window installs for the exchange: opening the port (false when it could not
    // be opened) and the single-device sampling timer that an exchange holds.
    std::function<bool()> portOpener;
    QPointer<QTimer> singleMonitorTimer;

    SerialPort& port() { return port_; }

    // Writes the framed command and a CR when the port is open, and marks a reply as awaited.
    // With the port closed nothing happens. A command carrying a control character is refused:
    // it would end the line early and put a second command on the line.
    void SendCommand(const QString& framedCommand);

    // Cleans one received chunk and assembles lines (into lblRs when a line feed ends one).
    void ReceiveChunk(QString chunk);

    // The port's notification handler.
    void handleNotification(int code);

    // The framed form of `command` for the device at `address` in the current wiring mode.
    QString frame(const QString& address, const QString& command) const;

    // Caller-side waits; both sleep in the event loop.
    // Until no reply is awaited any more (the link counts as free while nothing is awaited, so a
    // wait can never hang before the first exchange, with the port closed or after typed text).
    void waitForLink();
    // While a reply is awaited.
    void waitForReply();
    // Waits like waitForReply and returns the reply of the command that was awaited, even when an
    // exchange nested inside the wait has replaced replyText since.
    QString awaitReply();

    // The whole exchange as every caller performs it: open the port if needed, hold single-device
    // sampling, wait for the link, send, show the command in lblTr, wait for the reply, resume
    // sampling. Returns replyText ("" when no reply came). With the port not open, returns "".
    QString exchange(const QString& framedCommand, const ExchangeOptions& options = {});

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

private:
    void onReplyTimeout();
    void onTransmitGuard();
    void onPortClosed();
    void endExchange();
    void giveUpReply();
    void reportPortState();
    void setStatus(const QString& text);

    SerialPort& port_;
    Prompts& prompts_;
    Clock& clock_;
    QTimer transmitGuard_;
    QString lblTr_;
    QString lblRs_;
    QString status_ = QStringLiteral("Status: ");
    bool errorBoxShown_ = false;
};

} // namespace nxf
