#pragma once
// In-memory serial port for unit tests: records what is written, lets the test deliver received
// chunks and notifications, and can be told to fail any configuration step.

#include "transport/serial_port.h"

#include <QTimer>

namespace nxf::test {

class FakeSerialPort : public SerialPort {
    Q_OBJECT
public:
    using SerialPort::SerialPort;

    int portNumber() const override { return number; }
    bool setPortNumber(int n) override
    {
        if (failSetPortNumber || open_) {
            error = open_ ? QStringLiteral("Port already open") : QStringLiteral("Invalid Port Number");
            return false;
        }
        number = n;
        return true;
    }
    QString settings() const override { return settingsText; }
    bool setSettings(const QString& s) override
    {
        if (failSetSettings) {
            error = QStringLiteral("Invalid property value");
            return false;
        }
        settingsText = s;
        return true;
    }
    int handshaking() const override { return handshake; }
    bool setHandshaking(int h) override
    {
        if (failSetHandshaking || h < 0 || h > 3) {
            error = QStringLiteral("Invalid property value");
            return false;
        }
        handshake = h;
        return true;
    }
    bool open() override
    {
        if (open_) {
            error = QStringLiteral("Port already open");
            return false;
        }
        if (failOpen) {
            error = QStringLiteral("Port not found: Com%1").arg(number);
            return false;
        }
        open_ = true;
        ++openCount;
        return true;
    }
    void close() override
    {
        if (!open_)
            return;
        open_ = false;
        pending = 0;
        emit closed();
    }
    bool isOpen() const override { return open_; }

    // Written bytes are kept in `written`; with autoDrain the drained notification follows on the
    // event loop, as a real port delivers it.
    void write(const QByteArray& bytes) override
    {
        written += bytes;
        pending += bytes.size();
        if (autoDrain)
            QTimer::singleShot(0, this, [this] { drain(); });
    }
    QByteArray readAll() override
    {
        QByteArray out = inbox;
        inbox.clear();
        return out;
    }
    qint64 bytesToWrite() const override { return pending; }
    QString lastError() const override { return error; }
    QString devicePath() const override { return path; }

    // Test controls.
    void drain()
    {
        if (pending == 0)
            return;
        pending = 0;
        emit notification(PortEvent::TransmitDrained);
    }
    void receive(const QByteArray& chunk)
    {
        inbox += chunk;
        emit notification(PortEvent::DataReceived);
    }
    void raise(int code) { emit notification(code); }
    // The device went away: the port closes by itself and reports the loss.
    void vanish(const QString& reason)
    {
        close();
        emit lost(reason);
    }

    QByteArray written;
    QByteArray inbox;
    qint64 pending = 0;
    int number = 1;
    QString settingsText = QStringLiteral("9600,N,8,1");
    int handshake = 0;
    bool open_ = false;
    bool autoDrain = true;
    bool failOpen = false;
    bool failSetPortNumber = false;
    bool failSetSettings = false;
    bool failSetHandshaking = false;
    int openCount = 0;
    QString error;
    QString path;
};

} // namespace nxf::test
