/*
 * Turns a failed serial open into a message the user can act on. deviceSystemPath() gives the
 * device path for a port name, and probeDevice() asks the file system whether that device exists,
 * whether this process may read and write it, and which group may. classifyOpenFailure() combines
 * that with QSerialPort's error into missing, denied, busy or other, and openFailureText() words
 * each case.
 */
#include "port/open_failure.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace nxf {

namespace {

// Debian's group for serial devices, named when the device itself does not say.
const QString SerialGroup = QStringLiteral("dialout");

} // namespace

QString deviceSystemPath(const QString& portName)
{
    // Names starting with "/", "./" or "../" are taken as paths already; any other, such as
    // "ttyUSB0", becomes "/dev/ttyUSB0".
    if (portName.startsWith(u'/') || portName.startsWith(QLatin1String("./"))
        || portName.startsWith(QLatin1String("../")))
        return portName;
    return QStringLiteral("/dev/") + portName;
}

DeviceAccess probeDevice(const QString& path)
{
    DeviceAccess a;
#ifdef Q_OS_UNIX
    const QByteArray p = QFile::encodeName(path);
    struct stat st {};
    if (::stat(p.constData(), &st) == 0) {
        a.exists = true;
        // A group is named only when its members may both read and write the device; otherwise
        // group stays empty and the message falls back to "dialout".
        if ((st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP)) {
            if (const group* g = ::getgrgid(st.st_gid))
                a.group = QString::fromLocal8Bit(g->gr_name);
        }
    } else {
        // Only "no such file" means missing; a directory we may not search hides a device that is there.
        a.exists = errno != ENOENT && errno != ENOTDIR;
    }
    a.readWrite = ::access(p.constData(), R_OK | W_OK) == 0;
    if (const passwd* pw = ::getpwuid(::geteuid()))
        a.user = QString::fromLocal8Bit(pw->pw_name);
#else
    const QFileInfo info(path);
    a.exists = info.exists();
    a.readWrite = info.isReadable() && info.isWritable();
#endif
    return a;
}

OpenFailure classifyOpenFailure(QSerialPort::SerialPortError error, const DeviceAccess& access)
{
    // An absent device wins over any error: a path that stat() reports absent is Missing even when
    // QSerialPort said PermissionError.
    if (error == QSerialPort::DeviceNotFoundError || !access.exists)
        return OpenFailure::Missing;
    if (error == QSerialPort::PermissionError)
        return access.readWrite ? OpenFailure::Busy : OpenFailure::PermissionDenied;
    return OpenFailure::Other;
}

QString openFailureText(int number, const QString& path, QSerialPort::SerialPortError error, const QString& reason,
                        const DeviceAccess& access)
{
    const QString port = QStringLiteral("Com%1").arg(number);
    switch (classifyOpenFailure(error, access)) {
    case OpenFailure::Missing:
        return QStringLiteral("Cannot open %1: there is no device at %2.\r"
                              "The adapter may be unplugged, or %1 points at the wrong device. Plug the adapter in, "
                              "or choose its device for %1 in CommPort > Properties.")
            .arg(port, path);
    case OpenFailure::PermissionDenied: {
        const QString group = access.group.isEmpty() ? SerialGroup : access.group;
        // With no user name known, the command shows the shell variable "$USER" so that it still
        // runs as typed.
        const QString user = access.user.isEmpty() ? QStringLiteral("$USER") : access.user;
        return QStringLiteral("Cannot open %1: permission denied for %2.\r"
                              "Your user may not use this device. Add it to the group \"%3\":\r"
                              "sudo adduser %4 %3\r"
                              "then log out and back in, and try again.")
            .arg(port, path, group, user);
    }
    case OpenFailure::Busy:
        return QStringLiteral("Cannot open %1: %2 is in use by another program.\r"
                              "Close the program that holds it (a terminal program, ModemManager or another copy "
                              "of this program) and try again.")
            .arg(port, path);
    case OpenFailure::Other:
        break;
    }
    // Other failures leave the switch and get the generic text with the system's reason.
    return QStringLiteral("Cannot open %1 (%2): %3").arg(port, path, reason);
}

} // namespace nxf
