#pragma once
// Answers the commands written to a FakeSerialPort: after each command line has drained, the
// reply chosen by `answer` (without line end) comes back as one received chunk with CR LF.
// An answer of std::nullopt stays silent. Every command line is kept in `commands`.

#include "support/fake_serial_port.h"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

namespace nxf::test {

class ScriptedInstrument : public QObject {
public:
    using Answer = std::function<std::optional<QByteArray>(const QByteArray& command)>;

    ScriptedInstrument(FakeSerialPort& port, Answer answer) : port_(port), answer_(std::move(answer))
    {
        connect(&port_, &SerialPort::notification, this, [this](int code) {
            if (code != PortEvent::TransmitDrained)
                return;
            while (true) {
                const qsizetype cr = port_.written.indexOf('\r', consumed_);
                if (cr < 0)
                    break;
                const QByteArray line = port_.written.mid(consumed_, cr - consumed_);
                consumed_ = cr + 1;
                commands << QString::fromLatin1(line);
                if (const std::optional<QByteArray> reply = answer_(line)) {
                    const QByteArray chunk = *reply + "\r\n";
                    QTimer::singleShot(0, &port_, [this, chunk] {
                        if (port_.isOpen())
                            port_.receive(chunk);
                    });
                }
            }
        });
    }

    // Replies from a table of exact command lines; other commands stay silent.
    static Answer table(QHash<QByteArray, QByteArray> replies)
    {
        return [replies = std::move(replies)](const QByteArray& command) -> std::optional<QByteArray> {
            if (!replies.contains(command))
                return std::nullopt;
            return replies.value(command);
        };
    }

    QStringList commands;

private:
    FakeSerialPort& port_;
    Answer answer_;
    qsizetype consumed_ = 0;
};

} // namespace nxf::test
