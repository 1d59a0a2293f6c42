/*
 * Builds the list of serial ports the device-path field offers. ports() takes the devices
 * QSerialPortInfo reports and the links readStableNames() resolves, and listPorts() sorts the
 * devices by deviceOrder(). Each link carries its device's details and goes just before that
 * device, and links to unlisted devices go at the end. portDetails() turns one entry into the line
 * of text shown under its path.
 */
#include "port/port_enumerator.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>
#include <tuple>

namespace nxf {

namespace {

// Sort key of a kernel device: adapters first, then by name and number, so ttyUSB2 comes before
// ttyUSB10.
auto deviceOrder(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const int rank = name.startsWith(u"ttyUSB") ? 0 : name.startsWith(u"ttyACM") ? 1 : 2;
    // Walks back over the trailing digits. For /dev/ttyUSB10 the name is ttyUSB10, digits stops at
    // 6, the stem is /dev/ttyUSB and the number is 10, so it sorts after ttyUSB2 by value rather
    // than by text. A name with no trailing digits gets number 0.
    qsizetype digits = name.size();
    while (digits > 0 && name.at(digits - 1).isDigit())
        --digits;
    const QString stem = path.left(path.size() - (name.size() - digits));
    const qlonglong number = name.mid(digits).toLongLong();
    return std::make_tuple(rank, stem, number);
}

} // namespace

QString portDetails(const PortEntry& entry)
{
    QStringList parts;
    if (!entry.description.isEmpty())
        parts << entry.description;
    if (!entry.manufacturer.isEmpty())
        parts << entry.manufacturer;
    if (!entry.serialNumber.isEmpty())
        parts << QStringLiteral("serial ") + entry.serialNumber;
    QString text = parts.join(QStringLiteral(", "));
    if (!entry.target.isEmpty())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("-> ") + entry.target;
    return text;
}

QList<StableName> readStableNames(const QString& dir)
{
    QList<StableName> names;
    // System is included because the links lead to device nodes, which Files alone leaves out.
    const QFileInfoList links = QDir(dir).entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& link : links) {
        // The links are relative ("../../ttyUSB0"); the canonical path is empty when the target is gone.
        const QString target = link.canonicalFilePath();
        if (!target.isEmpty())
            names.push_back({link.absoluteFilePath(), target});
    }
    return names;
}

QList<PortEntry> listPorts(QList<PortEntry> devices, const QList<StableName>& stableNames)
{
    // stable_sort keeps devices with equal keys in the order the system reported them.
    std::stable_sort(devices.begin(), devices.end(),
                     [](const PortEntry& a, const PortEntry& b) { return deviceOrder(a.path) < deviceOrder(b.path); });
    QList<PortEntry> out;
    QList<bool> placed(stableNames.size(), false);
    for (const PortEntry& device : devices) {
        // Every link resolving to this device is emitted before the device, in link order. The
        // match is exact text, so a link only attaches to a device whose path equals its canonical
        // target.
        for (qsizetype i = 0; i < stableNames.size(); ++i) {
            if (stableNames[i].target != device.path)
                continue;
            PortEntry named = device;
            named.path = stableNames[i].link;
            named.target = device.path;
            out.push_back(named);
            placed[i] = true;
        }
        out.push_back(device);
    }
    // A link with no listed device keeps only its path and target, so its details show just where
    // it leads.
    for (qsizetype i = 0; i < stableNames.size(); ++i)
        if (!placed[i])
            out.push_back({stableNames[i].link, {}, {}, {}, stableNames[i].target});
    return out;
}

QList<PortEntry> SystemPortEnumerator::ports() const
{
    QList<PortEntry> devices;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        devices.push_back({info.systemLocation(), info.description(), info.manufacturer(), info.serialNumber(), {}});
    return listPorts(devices, readStableNames(StableNameDir));
}

} // namespace nxf
