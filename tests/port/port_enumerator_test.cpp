/*
 * Tests how the port list is built from the serial devices the system reports plus their stable
 * by-id links, and how those links are read from a directory. listPorts and portDetails are
 * checked on hand-made lists for order and text. readStableNames is checked on a temporary
 * directory holding real symbolic links.
 */
#include "port/port_enumerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

// Collects the paths in list order so the whole ordering can be compared at once.
QStringList pathsOf(const QList<PortEntry>& list)
{
    QStringList paths;
    for (const auto& e : list)
        paths << e.path;
    return paths;
}

// Ends with a slash so appending a link name gives a full link path.
const QString ById = QStringLiteral("/dev/serial/by-id/");

} // namespace

TEST(PortList, AdaptersComeFirstInNumberOrderEachAfterItsStableNames)
{
    const QList<PortEntry> devices = {
        {"/dev/ttyS0", {}, {}, {}, {}},
        {"/dev/ttyUSB10", "USB-Serial Controller", "Prolific", {}, {}},
        {"/dev/ttyACM0", "Pico", "Raspberry Pi", "E6614C311B", {}},
        {"/dev/ttyUSB2", "FT232R USB UART", "FTDI", "A10K1234", {}},
        {"/dev/ttyS1", {}, {}, {}, {}},
    };
    const QList<StableName> links = {
        {ById + "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "/dev/ttyUSB2"},
        {ById + "usb-Raspberry_Pi_Pico_E6614C311B-if00", "/dev/ttyACM0"},
        {ById + "usb-Raspberry_Pi_Pico_E6614C311B-if02", "/dev/ttyACM0"},
        // A link to something the system does not list as a serial port.
        {ById + "usb-Odd_Device-if00", "/dev/ttyXR0"},
    };
    const QList<PortEntry> list = listPorts(devices, links);
    // USB adapters come first in numeric order (ttyUSB2 before ttyUSB10, unlike text order), each
    // preceded by its links. Next comes the ACM device after both of its links, then ttyS0 and
    // ttyS1. The link whose target is not listed comes last.
    EXPECT_EQ(pathsOf(list), QStringList({ById + "usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "/dev/ttyUSB2",
                                          "/dev/ttyUSB10", ById + "usb-Raspberry_Pi_Pico_E6614C311B-if00",
                                          ById + "usb-Raspberry_Pi_Pico_E6614C311B-if02", "/dev/ttyACM0", "/dev/ttyS0",
                                          "/dev/ttyS1", ById + "usb-Odd_Device-if00"}));

    // A stable name carries the details of its device and says where it leads.
    EXPECT_EQ(portDetails(list[0]), "FT232R USB UART, FTDI, serial A10K1234 -> /dev/ttyUSB2");
    // The device itself shows the same details without an arrow.
    EXPECT_EQ(portDetails(list[1]), "FT232R USB UART, FTDI, serial A10K1234");
    EXPECT_EQ(portDetails(list[2]), "USB-Serial Controller, Prolific");
    EXPECT_EQ(portDetails(list[4]), "Pico, Raspberry Pi, serial E6614C311B -> /dev/ttyACM0");
    // A device with no details gives an empty string.
    EXPECT_EQ(portDetails(list[6]), "");
    // A link to an unlisted device has no details, so only the arrow and its target are shown.
    EXPECT_EQ(portDetails(list[8]), "-> /dev/ttyXR0");
}

TEST(PortList, StableNamesAreReadFromTheirDirectoryAndResolved)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("dev/serial/by-id"));
    // A plain file here is enough: the link to it is kept, while the link to the absent ttyUSB9 is
    // dropped.
    QFile device(root.filePath("dev/ttyUSB0"));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    const QString byId = root.filePath("dev/serial/by-id");
    // Relative, as udev makes them.
    ASSERT_TRUE(QFile::link("../../ttyUSB0", byId + "/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0"));
    ASSERT_TRUE(QFile::link("../../ttyUSB9", byId + "/usb-Unplugged_Adapter-if00-port0"));
    // The real ones lead to character devices.
    ASSERT_TRUE(QFile::link("/dev/null", byId + "/usb-Char_Device-if00"));

    const QList<StableName> names = readStableNames(byId);
    // Two of the three links survive, and they come back ordered by link name, the Char_Device
    // link first.
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[0].link, byId + "/usb-Char_Device-if00");
    EXPECT_EQ(names[0].target, "/dev/null");
    EXPECT_EQ(names[1].link, byId + "/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0");
    // canonicalFilePath also resolves any links in the temporary directory's own path, so the
    // relative target is expected fully resolved.
    EXPECT_EQ(names[1].target, QFileInfo(device.fileName()).canonicalFilePath());

    // A missing directory yields an empty list rather than an error.
    EXPECT_TRUE(readStableNames(root.filePath("no-such-dir")).isEmpty());
}
