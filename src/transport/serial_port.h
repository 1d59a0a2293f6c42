#pragma once
// What the command link and the port settings need from a serial port. The production adapter
// wraps QSerialPort; tests use an in-memory fake or a real pty.

#include <QByteArray>
#include <QObject>
#include <QString>

namespace nxf {

// Notification codes delivered by SerialPort::notification.
namespace PortEvent {
constexpr int TransmitDrained = 1;
constexpr int DataReceived = 2;
constexpr int CtsChanged = 3;
constexpr int DsrChanged = 4;
constexpr int CdChanged = 5;
constexpr int Ring = 6;
// A port failure (device unplugged, read or write failure).
constexpr int Unknown = 1099;
} // namespace PortEvent

// Handshaking values as the port properties store them.
namespace Handshake {
constexpr int None = 0;
constexpr int XonXoff = 1;
constexpr int Rts = 2;
constexpr int XonRts = 3;
} // namespace Handshake

class SerialPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~SerialPort() override = default;

    // Configuration. A setter that fails returns false and leaves the reason in lastError().
    // The port number can only change while the port is closed; settings and handshaking apply at
    // once when the port is open.
    virtual int portNumber() const = 0;
    virtual bool setPortNumber(int number) = 0;
    // "speed,parity letter,data bits,stop bits", for example "9600,N,8,1".
    virtual QString settings() const = 0;
    virtual bool setSettings(const QString& settings) = 0;
    virtual int handshaking() const = 0;
    virtual bool setHandshaking(int handshaking) = 0;

    virtual bool open() = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Queues bytes for sending; a transmit-drained notification follows once they have left.
    virtual void write(const QByteArray& bytes) = 0;
    // Everything received and not yet read.
    virtual QByteArray readAll() = 0;
    // Bytes written and not yet sent.
    virtual qint64 bytesToWrite() const = 0;

    virtual QString lastError() const = 0;

    // The device the port opens; empty for a port with no device to watch.
    virtual QString devicePath() const { return {}; }

signals:
    // One of the PortEvent codes. Delivered on the event loop, never from inside write().
    void notification(int code);
    // The port was closed, by close() or because the device went away.
    void closed();
    // The port closed by itself because its device went away or failed (unplugged, hung up);
    // `reason` is what the system said. Follows closed().
    void lost(const QString& reason);
};

} // namespace nxf
