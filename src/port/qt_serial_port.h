#pragma once
// The serial port of the program: a QSerialPort behind the SerialPort interface.
//
// Port numbers 1-16 stand for the names Com1..Com16; each opens the device path the settings store
// gives for it (Ports/ComN), looked up at every open. Handshaking 3 (Xon/RTS) uses hardware flow
// control, since Qt cannot combine the two and RTS/CTS is the one that stops the sender at once.
// CTS, DSR and CD changes are found by polling the modem lines while open, on devices that report
// them; a device that does not (a pty) is simply not polled. A device that will not open is
// explained in lastError(): not there, not permitted, or held by another program (open_failure.h).

#include "transport/serial_port.h"

#include <QSerialPort>
#include <QTimer>
#include <optional>

namespace nxf {

class SettingsStore;

// A settings string taken apart into what QSerialPort needs.
struct LineSettings {
    qint32 baudRate = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
};

// "speed,parity,data bits,stop bits": speed a positive integer, parity E/O/N/M/S in either case,
// data bits 5-8, stop bits 1, 1.5 (Windows only) or 2. On failure `error` says what is wrong.
std::optional<LineSettings> parseLineSettings(const QString& settings, QString* error);
// The canonical text, with the parity letter in upper case ("9600,N,8,1").
QString lineSettingsText(const LineSettings& s);

class QtSerialPort : public SerialPort {
    Q_OBJECT
public:
    explicit QtSerialPort(const SettingsStore& store, QObject* parent = nullptr);
    ~QtSerialPort() override;

    int portNumber() const override { return number_; }
    bool setPortNumber(int number) override;
    QString settings() const override { return lineSettingsText(line_); }
    bool setSettings(const QString& settings) override;
    int handshaking() const override { return handshaking_; }
    bool setHandshaking(int handshaking) override;

    bool open() override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }

    void write(const QByteArray& bytes) override;
    QByteArray readAll() override;
    qint64 bytesToWrite() const override { return port_.bytesToWrite(); }
    QString lastError() const override { return error_; }

    // The device the current port number opens.
    QString devicePath() const override;

private:
    bool apply(const LineSettings& s, int handshaking);
    void restore();
    bool fail(const QString& text);
    void onError(QSerialPort::SerialPortError error);
    void reportFailure(QSerialPort::SerialPortError error, const QString& reason);
    void pollModemLines();

    const SettingsStore& store_;
    QSerialPort port_;
    QTimer modemPoll_;
    int number_ = 1;
    LineSettings line_;
    int handshaking_ = Handshake::None;
    QString error_;
    // Errors raised while this class configures or queries the port are answered by the
    // caller's return value, not as notifications.
    bool quiet_ = false;
    QSerialPort::PinoutSignals lines_;
};

} // namespace nxf
