#pragma once
// A serial port that passes everything to another one and keeps every byte written, so that an
// end-to-end test can check the exact bytes that went on the line.

#include "transport/serial_port.h"

namespace nxf::test {

class RecordingPort : public SerialPort {
public:
    explicit RecordingPort(SerialPort& inner) : inner_(inner)
    {
        connect(&inner_, &SerialPort::notification, this, &SerialPort::notification);
        connect(&inner_, &SerialPort::closed, this, &SerialPort::closed);
    }

    int portNumber() const override { return inner_.portNumber(); }
    bool setPortNumber(int number) override { return inner_.setPortNumber(number); }
    QString settings() const override { return inner_.settings(); }
    bool setSettings(const QString& settings) override { return inner_.setSettings(settings); }
    int handshaking() const override { return inner_.handshaking(); }
    bool setHandshaking(int handshaking) override { return inner_.setHandshaking(handshaking); }
    bool open() override { return inner_.open(); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    void write(const QByteArray& bytes) override
    {
        written += bytes;
        inner_.write(bytes);
    }
    QByteArray readAll() override { return inner_.readAll(); }
    qint64 bytesToWrite() const override { return inner_.bytesToWrite(); }
    QString lastError() const override { return inner_.lastError(); }

    QByteArray written;

private:
    SerialPort& inner_;
};

} // namespace nxf::test
