/*
 * Serial-port open errors are checked here against how each is classified and worded.
 * classifyOpenFailure takes the Qt error code and a DeviceAccess probe of the device node;
 * openFailureText builds the user's message from the port number, the node, the error, the
 * system's reason and the same probe. A missing, refused or busy device gets advice of its own
 * instead of the system's wording, and any other failure quotes that wording. probeDevice reads a
 * node's existence, read-write access and group through symlinks, and deviceSystemPath turns a
 * bare device name into its path under /dev.
 */
#include "port/open_failure.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;

TEST(OpenFailure, EachFailureNamesTheDeviceAndWhatToDo)
{
    // Read as exists, readWrite, group and user, the order the probe test below checks these
    // fields in.
    const DeviceAccess gone{false, false, {}, "alice"};
    const DeviceAccess refused{true, false, "dialout", "alice"};
    const DeviceAccess refusedOtherGroup{true, false, "uucp", "alice"};
    const DeviceAccess refusedNoGroup{true, false, {}, "alice"};
    const DeviceAccess usable{true, true, "dialout", "alice"};
    struct Case {
        const char* name;
        QSerialPort::SerialPortError error;
        QString reason;
        DeviceAccess access;
        OpenFailure kind;
        QStringList says;
    } cases[] = {
        {"unplugged",
         QSerialPort::DeviceNotFoundError,
         "No such file or directory",
         gone,
         OpenFailure::Missing,
         {"Cannot open Com3: there is no device at /dev/ttyUSB0.\r", "unplugged", "CommPort > Properties"}},
        // A node without a device behind it.
        {"no device behind the node",
         QSerialPort::DeviceNotFoundError,
         "No such device",
         usable,
         OpenFailure::Missing,
         {"no device at /dev/ttyUSB0"}},
        {"vanished between the open and the look",
         QSerialPort::ResourceError,
         "Input/output error",
         gone,
         OpenFailure::Missing,
         {"no device at /dev/ttyUSB0"}},
        {"not in the group",
         QSerialPort::PermissionError,
         "Permission denied",
         refused,
         OpenFailure::PermissionDenied,
         {"Cannot open Com3: permission denied for /dev/ttyUSB0.\r", "group \"dialout\"",
          "\rsudo adduser alice dialout\r", "log out and back in"}},
        {"the device's own group",
         QSerialPort::PermissionError,
         "Permission denied",
         refusedOtherGroup,
         OpenFailure::PermissionDenied,
         {"sudo adduser alice uucp"}},
        {"no group may use it",
         QSerialPort::PermissionError,
         "Permission denied",
         refusedNoGroup,
         OpenFailure::PermissionDenied,
         {"sudo adduser alice dialout"}},
        {"held by another program",
         QSerialPort::PermissionError,
         "Device or resource busy",
         usable,
         OpenFailure::Busy,
         {"Cannot open Com3: /dev/ttyUSB0 is in use by another program.\r", "Close the program that holds it"}},
        {"locked by another program",
         QSerialPort::PermissionError,
         "Permission error while locking the device",
         usable,
         OpenFailure::Busy,
         {"in use by another program"}},
        {"anything else",
         QSerialPort::OpenError,
         "Inappropriate ioctl for device",
         usable,
         OpenFailure::Other,
         {"Cannot open Com3 (/dev/ttyUSB0): Inappropriate ioctl for device"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(classifyOpenFailure(c.error, c.access), c.kind);
        // Port number 3 becomes "Com3" in the message.
        const QString text = openFailureText(3, "/dev/ttyUSB0", c.error, c.reason, c.access);
        for (const QString& part : c.says)
            EXPECT_TRUE(text.contains(part)) << text.toStdString() << "\n  lacks: " << part.toStdString();
        // A message with advice of its own does not repeat the system's text, which may mislead
        // ("Permission error" for a busy port).
        if (c.kind != OpenFailure::Other) {
            EXPECT_FALSE(text.contains(c.reason)) << text.toStdString();
        }
    }
}

TEST(OpenFailure, TheDeviceIsLookedAtAsTheSystemSeesIt)
{
    QTemporaryDir dir;
    const QString device = dir.filePath("ttyFAKE0");
    QFile f(device);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Read and write for the group make the probe report that group.
    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup));
    ASSERT_TRUE(QFile::link(device, dir.filePath("by-id-link")));
    ASSERT_TRUE(QFile::link(dir.filePath("gone"), dir.filePath("dangling")));

    // The symlink is followed to the file behind it.
    const DeviceAccess linked = probeDevice(dir.filePath("by-id-link"));
    EXPECT_TRUE(linked.exists);
    EXPECT_TRUE(linked.readWrite);
    EXPECT_FALSE(linked.group.isEmpty()); // its group may read and write it
    EXPECT_FALSE(linked.user.isEmpty());

    ASSERT_TRUE(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    // Without group access no group is reported.
    EXPECT_TRUE(probeDevice(device).group.isEmpty());

    // A dangling link, a missing file and a missing folder all read as not existing.
    for (const char* missing : {"dangling", "no-such-tty", "no-such-dir/ttyUSB0"})
        EXPECT_FALSE(probeDevice(dir.filePath(missing)).exists) << missing;

    EXPECT_EQ(deviceSystemPath("ttyUSB0"), "/dev/ttyUSB0");
    // Names with a folder part, absolute or relative, are kept as they are; only a bare name gets
    // the /dev/ prefix.
    for (const char* kept : {"/dev/serial/by-id/usb-x", "./ptyA", "../ptyA"})
        EXPECT_EQ(deviceSystemPath(kept), kept);
}
