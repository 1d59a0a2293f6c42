#pragma once
// Why a serial device would not open, told so that the user can act on it.
//
// On Linux QSerialPort reports a device that is not there as DeviceNotFoundError, and both a user
// without the right to the device (EACCES) and a device another program holds (EBUSY from its
// exclusive open, or its lock file) as PermissionError. What the file system says about the device
// tells the last two apart: a user who may read and write it was refused because it is busy.

#include <QSerialPort>
#include <QString>

namespace nxf {

enum class OpenFailure { Missing, PermissionDenied, Busy, Other };

// What the file system says about a device path, followed through links.
struct DeviceAccess {
    bool exists = false;
    bool readWrite = false; // this process may open it for reading and writing
    QString group;          // the group that may read and write it; empty when its group may not
    QString user;           // this process's user name
};

// The device QSerialPort opens for `portName`: a bare name ("ttyUSB0") is a device under /dev.
QString deviceSystemPath(const QString& portName);
DeviceAccess probeDevice(const QString& path);

OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, const DeviceAccess& access);

// The message for port Com<number> whose device `path` would not open: the port, the device and
// what to do. `reason` is the system's text, shown for failures with no advice of their own.
QString openFailureText(int number, const QString& path, QSerialPort::SerialPortError error, const QString& reason,
                        const DeviceAccess& access);

} // namespace nxf
