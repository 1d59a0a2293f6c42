#pragma once
// The serial ports present on this machine, as the properties dialog offers them for a port name.
//
// The system lists its devices by kernel name (/dev/ttyUSB0, /dev/ttyACM0, /dev/ttyS0), and udev
// adds a stable name for each USB adapter under /dev/serial/by-id/ that keeps pointing at the same
// adapter whatever order the adapters were plugged in. A stable name carries the description, maker
// and serial number of the device it leads to, and comes just before that device in the list.

#include <QList>
#include <QString>

namespace nxf {

struct PortEntry {
    QString path;         // what the port name opens
    QString description;  // "FT232R USB UART"; empty when unknown
    QString manufacturer; // "FTDI"
    QString serialNumber;
    QString target; // for a stable name: the kernel device it leads to
};

// "FT232R USB UART, FTDI, serial A10K1234" and, for a stable name, " -> /dev/ttyUSB0"; what is not
// known is left out.
QString portDetails(const PortEntry& entry);

// A link under /dev/serial/by-id/ and the device it resolves to.
struct StableName {
    QString link;
    QString target;
};

// The links in `dir`, each resolved to its final target; a link whose target is gone is left out.
QList<StableName> readStableNames(const QString& dir);

// The devices in list order (USB adapters, then USB modems, then the rest, each by number), every
// one preceded by its stable names with its details. A stable name whose device the system did not
// list still appears, after the others.
QList<PortEntry> listPorts(QList<PortEntry> devices, const QList<StableName>& stableNames);

class PortEnumerator {
public:
    virtual ~PortEnumerator() = default;
    virtual QList<PortEntry> ports() const = 0;
};

// QSerialPortInfo's devices joined with the links under /dev/serial/by-id/.
class SystemPortEnumerator : public PortEnumerator {
public:
    static inline const QString StableNameDir = QStringLiteral("/dev/serial/by-id");
    QList<PortEntry> ports() const override;
};

} // namespace nxf
