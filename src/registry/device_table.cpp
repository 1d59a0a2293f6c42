/*
 * Builds the starting records for loaded and newly added devices, validates addresses and gives
 * access to the 64-position tables. Writable access to a position outside 1-64 throws. Read-only
 * access returns shared static blanks instead. A position counts as configured when its entry's
 * address is not empty, and the lookups and searches build on that.
 */
#include "registry/device_table.h"

#include "common/number_text.h"

#include <stdexcept>
#include <string>

namespace nxf {

DeviceEntry DeviceEntry::newDevice(const QString& number, const QString& address)
{
    DeviceEntry e;
    e.number = number;
    // Only the surrounding spaces are removed here; the address is not validated, so callers check
    // it with isValidAddress first.
    e.address = address.trimmed();
    e.name = QStringLiteral("NXF");
    return e;
}

DeviceState DeviceState::loaded()
{
    DeviceState s;
    s.fullScale = 100.0;
    return s;
}

// Each High alarm limit starts above its Low limit, so the order checks of the value boxes pass on
// a new device.
DeviceState DeviceState::addedInDialog()
{
    DeviceState s;
    s.fullScale = 100.0;
    s.totalizerStartFlow = 2.0;
    s.flowAlarmHigh = 90.0;
    s.flowAlarmLow = 10.0;
    s.flowAlarmDelay = 1;
    s.tempAlarmHigh = 40.0;
    s.tempAlarmLow = 10.0;
    s.pressAlarmHigh = 90.0;
    s.pressAlarmLow = 10.0;
    s.kFactorIndex = 1;
    s.userKFactor = 1.0;
    s.kFactorGasName = QStringLiteral(" ");
    s.temperatureUnit = QStringLiteral(" ");
    s.pressureUnit = QStringLiteral(" ");
    return s;
}

bool isValidAddress(const QString& address)
{
    // For example "0a" and "F1" pass. "00", "0", "0G" and three-character texts fail.
    return address.size() == 2 && isHexDigit(address[0]) && isHexDigit(address[1]) && address != QLatin1String("00");
}

namespace {
void requireValid(int p)
{
    if (!DeviceRegistry::isValidPosition(p))
        throw std::out_of_range("device position " + std::to_string(p) + " is outside 1-64");
}
} // namespace

DeviceEntry& DeviceRegistry::entry(int p)
{
    requireValid(p);
    return devices[p - 1];
}

const DeviceEntry& DeviceRegistry::entry(int p) const
{
    // Every invalid position gets a reference to this one static free entry.
    static const DeviceEntry freeEntry = DeviceEntry::removed();
    return isValidPosition(p) ? devices[p - 1] : freeEntry;
}

DeviceState& DeviceRegistry::state(int p)
{
    requireValid(p);
    return deviceStates[p - 1];
}

const DeviceState& DeviceRegistry::state(int p) const
{
    static const DeviceState blank;
    return isValidPosition(p) ? deviceStates[p - 1] : blank;
}

std::vector<int> DeviceRegistry::configuredPositions() const
{
    std::vector<int> out;
    for (int p = 1; p <= kMaxDevices; ++p)
        if (isConfigured(p))
            out.push_back(p);
    return out;
}

std::optional<int> DeviceRegistry::firstFreePosition() const
{
    for (int p = 1; p <= kMaxDevices; ++p)
        if (!isConfigured(p))
            return p;
    return std::nullopt;
}

bool DeviceRegistry::addressInUse(const QString& address) const
{
    // The early return also matters for the loop: free entries have empty addresses, so without it
    // an empty text would match every free entry.
    if (address.isEmpty())
        return false;
    for (const DeviceEntry& e : devices)
        if (e.address.compare(address, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool DeviceRegistry::numberInUse(const QString& number) const
{
    if (number.isEmpty())
        return false;
    // Free entries are skipped, so only a configured device's number counts as in use.
    for (const DeviceEntry& e : devices)
        if (!e.isFree() && e.number == number)
            return true;
    return false;
}

void DeviceRegistry::clearPendingFlags()
{
    engUnitPending.fill(false);
    gasTablePending.fill(false);
}

void DeviceRegistry::clearDialogFlags()
{
    clearPendingFlags();
    // Besides the pending sends, this also clears the added and removed marks of the dialog
    // session.
    addedFlags.fill(false);
    removedFlags.fill(false);
}

} // namespace nxf
