#pragma once
// The table of configured instruments: a persisted identity record and a run-time mirror per
// position 1-64, and the registry's shared state. QtCore only.

#include "common/regular_file.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>
#include <vector>

namespace nxf {

// Positions run from 1 to kMaxDevices; the array index is position - 1.
inline constexpr int kMaxDevices = 64;
// The most characters a device name may hold: enough to tell instruments apart, short enough for
// a tile, a legend entry and a list.
inline constexpr int kMaxNameLength = 40;

// Persisted identity and link settings of one instrument, in the order of its line in setup.dat.
struct DeviceEntry {
    QString number;
    QString address; // two hexadecimal characters; empty = free entry
    QString name;
    qint16 alarmScanSeconds = 1;
    double userUnitFactor = 1.0;
    qint16 userUnitTimeBase = 1; // 0 seconds, 1 minutes, 2 hours
    qint16 userUnitDensity = 0;  // 1 = the user unit uses density
    qint16 commEnabled = 0;      // 1 = enabled for communication; anything else = disabled

    // A device just added in the properties dialog: disabled until the user enables it.
    static DeviceEntry newDevice(const QString& number, const QString& address);
    // What a removed device leaves behind: a free entry.
    static DeviceEntry removed() { return {}; }

    bool isFree() const { return address.isEmpty(); }
    bool operator==(const DeviceEntry&) const = default;
};

// Whether an instrument's settings have been read back this session. Settings not read are the
// blank defaults, not the instrument's: nothing may show or edit them as if they were.
enum class ReadBackStatus : quint8 {
    NotRead,
    Read,
    NoAnswer, // asked, and the instrument did not answer: its settings are unknown
};

// Run-time mirror of one instrument's settings and last readings; never persisted.
// Fields meaning "1 = ..." hold exactly 1 or 0.
struct DeviceState {
    double fullScale = 0.0;
    qint16 tempPressInstalled = 0;
    qint16 flowAlarmState = 0; // 0 none, 1 high, 2 low
    qint16 tempAlarmState = 0;
    qint16 pressAlarmState = 0;
    double flowReading = 0.0;
    double totalizer = 0.0;
    double temperature = 0.0;
    double pressure = 0.0;
    qint16 flowCondition = 0; // 0 STD, 1 ACTUAL
    qint16 gasTable = 0;      // counted from 0
    qint16 engUnit = 0;       // engineering unit code 0-9
    qint16 totalizerEnabled = 0;
    double totalizerStartFlow = 0.0;
    double totalizerStopVolume = 0.0;
    qint16 flowAlarmEnabled = 0;
    double flowAlarmHigh = 0.0;
    double flowAlarmLow = 0.0;
    qint16 tempAlarmEnabled = 0;
    double tempAlarmHigh = 0.0;
    double tempAlarmLow = 0.0;
    qint16 pressAlarmEnabled = 0;
    double pressAlarmHigh = 0.0;
    double pressAlarmLow = 0.0;
    qint16 flowAlarmDelay = 0;
    qint16 relay1Assignment = 0; // relay assignment code 0-8
    qint16 relay2Assignment = 0;
    qint16 kFactorMode = 0; // 0 disabled, 1 internal index, 2 user defined
    qint16 kFactorIndex = 0;
    QString kFactorGasName;
    double userKFactor = 0.0;
    qint16 warmUpDelay = 0;
    QString temperatureUnit;
    QString pressureUnit;
    qint16 pendingEngUnit = 0;
    qint16 pendingGasTable = 0;
    ReadBackStatus readBack = ReadBackStatus::NotRead;

    bool settingsRead() const { return readBack == ReadBackStatus::Read; }

    // A device loaded from setup.dat, before any instrument has been asked.
    static DeviceState loaded();
    // A device added in the properties dialog.
    static DeviceState addedInDialog();

    bool operator==(const DeviceState&) const = default;
};

// Exactly two hexadecimal characters (either case), and not the global address "00".
bool isValidAddress(const QString& address);

// The registry's shared state, owned by the main window and handed by reference to whoever needs
// it. Dialogs edit the tables in place.
class DeviceRegistry {
public:
    std::array<DeviceEntry, kMaxDevices> devices{};
    std::array<DeviceState, kMaxDevices> deviceStates{};
    qint16 deviceCount = 0;
    qint16 currentDevice = 1; // position
    QString currentAddress;
    QString unitLabel;
    QString volumeUnitLabel;
    // A unit or gas table chosen in the device properties dialog and not yet sent to the device.
    std::array<bool, kMaxDevices> engUnitPending{};
    std::array<bool, kMaxDevices> gasTablePending{};
    // Devices added or removed in the open device properties dialog.
    std::array<bool, kMaxDevices> addedFlags{};
    std::array<bool, kMaxDevices> removedFlags{};
    // The last user-unit definition sent to the current device was refused: its information
    // report is then not refreshed, so the panel does not show a unit the device does not have.
    bool unitUploadRefused = false;

    // Which position each line of setup.dat belongs to, as last loaded or saved. The re-read puts
    // the lines back there, so positions keep their meaning while removals leave gaps.
    std::vector<int> filePositions;
    // setup.dat as last loaded, saved or re-read: a save first checks that nobody (another copy of
    // the program, an editor) changed it since, so it does not silently undo their work.
    FileStamp setupFileStamp;

    static bool isValidPosition(int p) { return p >= 1 && p <= kMaxDevices; }

    // The records at position p. A position outside 1-64 names no instrument: read through a const
    // registry it is a free entry with a blank state; asked for writing it throws
    // std::out_of_range, so that a write can never vanish unseen.
    DeviceEntry& entry(int p);
    const DeviceEntry& entry(int p) const;
    DeviceState& state(int p);
    const DeviceState& state(int p) const;
    DeviceEntry& currentEntry() { return entry(currentDevice); }
    const DeviceEntry& currentEntry() const { return entry(currentDevice); }
    DeviceState& currentState() { return state(currentDevice); }
    const DeviceState& currentState() const { return state(currentDevice); }

    // A position holds a configured device when its address is not empty. After a removal free
    // entries may lie between configured ones (and below deviceCount) until the next start, so
    // loops over devices go through configuredPositions() rather than 1..deviceCount.
    bool isConfigured(int p) const { return isValidPosition(p) && !entry(p).isFree(); }
    std::vector<int> configuredPositions() const;
    // The lowest position whose entry is free, if any.
    std::optional<int> firstFreePosition() const;

    // Whether a configured entry already has this address / number. Addresses are hexadecimal
    // numbers on the line, so "0a" and "0A" are the same instrument; numbers are compared as
    // texts. An empty text is never in use.
    bool addressInUse(const QString& address) const;
    bool numberInUse(const QString& number) const;

    // The marks of units and gas tables still to be sent.
    void clearPendingFlags();
    // Every mark the properties dialog keeps: pending sends, added and removed.
    void clearDialogFlags();
};

} // namespace nxf
