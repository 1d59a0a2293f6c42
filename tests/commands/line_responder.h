#pragma once
// A scripted instrument behind a FakeSerialPort: every command line written is recorded and, once
// the port reports it drained, answered with the reply chunk scripted for it (with the address
// prefix in RS-485 form), on the event loop as a real line would.

#include "support/fake_serial_port.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace nxf::test {

class LineResponder : public QObject {
public:
    explicit LineResponder(FakeSerialPort& port) : port_(port)
    {
        // Connected after the link, so the link has handled the drain before the reply comes.
        connect(&port_, &SerialPort::notification, this, [this](int code) {
            if (code == PortEvent::TransmitDrained)
                answerWritten();
        });
        // What was on its way when the port closed never arrives.
        connect(&port_, &SerialPort::closed, this, [this] { ++session_; });
    }

    // Replies to a command (unframed): one per command sent, the last one kept for any further
    // ones. A null QString stays silent; a command with no script is never answered.
    void on(const QString& command, const QStringList& replies) { script_[command] = replies; }
    void silence(const QString& command) { on(command, {QString()}); }

    // A healthy instrument with the temperature/pressure option.
    void answerAsInstrument()
    {
        on("tr", {"22.0 C"});
        on("e", {"10"});
        on("u,s", {"UL/min"});
        on("g,s", {"GS0,Nitrogen"});
        on("FC,S", {"FC,STD"});
        on("K,S", {"KD"});
        on("T,S", {"TS:S,2.0,0"});
        on("A,S", {"AS:S,10,90,1"});
        on("r,1,s", {"R1N"});
        on("r,2,s", {"R2N"});
        on("TA,S", {"TAS:S,10,40"});
        on("PA,S", {"PAS:S,10,90"});
        on("t,r", {"12.34"});
    }

    // Instruments on an RS-485 line that never answer.
    QSet<QString> silentAddresses;
    // Every line written, as framed, in order.
    QStringList commands;
    // Runs for each line before it is answered; a test closes the port or nests a call here.
    std::function<void(const QString& line)> onCommand;
    // Above 0 the reply comes on a timer, so a wait started from a timer tick in the meantime
    // sees it arrive (posted events are not delivered to a wait nested in a posted event).
    int replyDelayMs = 0;

private:
    void answerWritten()
    {
        const QByteArray fresh = port_.written.mid(consumed_);
        consumed_ = port_.written.size();
        for (const QByteArray& raw : fresh.split('\r')) {
            if (raw.isEmpty())
                continue;
            const QString line = QString::fromLatin1(raw);
            commands << line;
            if (onCommand)
                onCommand(line);
            if (!port_.isOpen())
                continue;
            const bool addressed = line.startsWith(QLatin1Char('!'));
            const QString prefix = addressed ? line.left(4) : QString();
            if (addressed && silentAddresses.contains(line.mid(1, 2)))
                continue;
            QStringList& replies = script_[addressed ? line.mid(4) : line];
            if (replies.isEmpty())
                continue;
            const QString reply = replies.size() > 1 ? replies.takeFirst() : replies.first();
            if (reply.isNull())
                continue;
            const QByteArray chunk = (prefix + reply).toLatin1() + "\r\n";
            QTimer::singleShot(replyDelayMs, this, [this, chunk, session = session_] {
                if (port_.isOpen() && session == session_)
                    port_.receive(chunk);
            });
        }
    }

    FakeSerialPort& port_;
    QHash<QString, QStringList> script_;
    qsizetype consumed_ = 0;
    int session_ = 0;
};

} // namespace nxf::test
