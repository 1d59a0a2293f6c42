/*
 * Checks the device registry's rules: what a new or removed entry writes to the setup file, which
 * starting values a device added in the dialog shows on the information panel and keeps for its
 * option alarms, which addresses are valid, how positions outside 1 to 64 behave, and how free
 * positions, in-use checks and the two flag-clearing calls work. Positions are 1-based while the
 * devices array is 0-based, and each test builds its own registry.
 */
#include "registry/device_table.h"

#include "common/view_state.h"
#include "controls/info_panel_controls.h"
#include "registry/device_info.h"
#include "registry/setup_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>
#include <utility>

using namespace nxf;

// The removed entry at position 2 is skipped although the count asks for two lines, so the file
// holds exactly one line.
TEST(DeviceDefaults, ANewDeviceIsSavedAsTheDefaultLineAndARemovedOneNotAtAll)
{
    QTemporaryDir dir;
    DeviceRegistry reg;
    // The blanks around this address are not written; the saved line shows 1f.
    reg.entry(1) = DeviceEntry::newDevice(QStringLiteral("7"), QStringLiteral(" 1f "));
    reg.entry(2) = DeviceEntry::newDevice(QStringLiteral("8"), QStringLiteral("20"));
    reg.entry(2) = DeviceEntry::removed();
    ASSERT_TRUE(saveDeviceTable(reg, 2, dir.path()).ok);
    QFile file(setupFilePath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A new device's line: quoted number, address and default name, then 1,1,1,0 and a final 0
    // because communication starts disabled, ended by CRLF.
    EXPECT_EQ(file.readAll(), "\"7\",\"1f\",\"NXF\",1,1,1,0,0\r\n");
}

TEST(DeviceDefaults, ADeviceAddedInTheDialogReportsItsStartingSettings)
{
    DeviceRegistry reg;
    reg.entry(1) = DeviceEntry::newDevice(QStringLiteral("1"), QStringLiteral("0A"));
    reg.state(1) = DeviceState::addedInDialog();
    reg.currentDevice = 1;
    ViewState view;
    showDeviceInfo(reg, view);
    const std::pair<Control, const char*> shown[] = {
        {ui::info_panel::description, "Description            :   NXF"},
        {ui::info_panel::fullScale, "Full Scale Range :   100  SLPM"},
        {ui::info_panel::totalizerMode, "Totalizer Mode     :   Disabled"},
        {ui::info_panel::totalizerStart, "    Start Flow (%)    :   2"},
        {ui::info_panel::flowAlarmMode, "Flow Alarm Mode :   Disabled"},
        {ui::info_panel::flowAlarmHigh, "   High (%F.S.)      :   90"},
        {ui::info_panel::flowAlarmLow, "    Low (% F.S.)      :   10"},
        {ui::info_panel::flowAlarmDelay, "    Action Delay      :   1 Sec."},
        {ui::info_panel::kFactor, "K Factor (N2)         :   Disabled (K=1.00000)"},
        {ui::info_panel::commStatus, "Communication    :    Disabled"},
    };
    // Each panel line must match whole, caption, spacing and value together; the control is
    // printed on failure.
    for (const auto& [name, text] : shown)
        EXPECT_EQ(view.text(name), QLatin1String(text)) << name;
    // The alarm limits the dialog starts from for the option's alarms.
    const DeviceState& s = std::as_const(reg).state(1);
    EXPECT_EQ((std::array{s.tempAlarmLow, s.tempAlarmHigh, s.pressAlarmLow, s.pressAlarmHigh}),
              (std::array{10.0, 40.0, 10.0, 90.0}));
}

// A loaded state differs from a default-constructed one only in its full scale of 100.
TEST(DeviceState, LoadedHasFullScaleOnly)
{
    DeviceState expected;
    expected.fullScale = 100.0;
    EXPECT_EQ(DeviceState::loaded(), expected);
}

// Valid means exactly two hexadecimal characters in either case, with 00 refused as well; empty,
// one or three characters, signs, blanks and non-hex letters all fail.
TEST(DeviceAddress, ValidIsTwoHexCharactersButNotGlobal)
{
    struct Case {
        const char* a;
        bool ok;
    } cases[] = {
        {"0A", true}, {"0a", true},   {"FF", true},  {"01", true},  {"9f", true},  {"00", false}, {"", false},
        {"A", false}, {"0AB", false}, {"0G", false}, {"g0", false}, {" A", false}, {"-1", false}, {"0x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidAddress(QString::fromLatin1(c.a)), c.ok) << c.a;
    // A non-ASCII digit followed by 1 is refused, so only ASCII hex digits count.
    EXPECT_FALSE(isValidAddress(QString::fromUtf8("\xEF\xBC\x91"
                                                  "1"))); // full-width digit one
}

class RegistryTest : public ::testing::Test {
protected:
    // Replaces the entry at position p with a new device; deviceCount is left untouched.
    void configure(int p, const char* number, const char* address)
    {
        reg.entry(p) = DeviceEntry::newDevice(QString::fromLatin1(number), QString::fromLatin1(address));
    }
    DeviceRegistry reg;
};

// Valid positions are 1 to 64: outside them the const accessors return a free entry and a zero
// full scale, while the writable ones throw std::out_of_range.
TEST_F(RegistryTest, PositionsOutsideTheTableReadAsFreeAndRefuseWrites)
{
    configure(1, "1", "01");
    configure(64, "64", "40");
    const DeviceRegistry& view = reg;
    for (int p : {0, -1, 65, 32767, -32768}) {
        EXPECT_FALSE(reg.isConfigured(p)) << p;
        EXPECT_TRUE(view.entry(p).isFree()) << p;
        EXPECT_EQ(view.state(p).fullScale, 0.0) << p;
        EXPECT_THROW(reg.entry(p).address = QStringLiteral("7F"), std::out_of_range) << p;
        EXPECT_THROW(reg.state(p).fullScale = 55.0, std::out_of_range) << p;
    }
    // The throwing writes changed nothing: position 1 lives in devices[0] and position 64 in
    // devices[63].
    EXPECT_EQ(reg.devices[0].address, "01");
    EXPECT_EQ(reg.devices[63].address, "40");
    EXPECT_FALSE(reg.addressInUse(QStringLiteral("7F")));

    // currentEntry() follows the same rule: position 0 reads as free, 64 finds the last device.
    reg.currentDevice = 0;
    EXPECT_TRUE(view.currentEntry().isFree());
    reg.currentDevice = 64;
    EXPECT_EQ(reg.currentEntry().number, "64");
}

TEST_F(RegistryTest, ConfiguredPositionsSkipFreedEntries)
{
    // Removing position 2 of 3 leaves a gap below deviceCount and the last device above it.
    configure(1, "1", "01");
    configure(2, "2", "02");
    configure(3, "3", "03");
    reg.entry(2) = DeviceEntry::removed();
    // deviceCount does not bound the search: position 3 is still reported although the count is 2.
    reg.deviceCount = 2;
    EXPECT_EQ(reg.configuredPositions(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(reg.isConfigured(2));
    EXPECT_EQ(reg.firstFreePosition(), 2);
}

// Every position gets the same address, since configure checks nothing; once all 64 are filled,
// freeing 40 makes it the first free position.
TEST_F(RegistryTest, FullTableHasNoFreePosition)
{
    for (int p = 1; p <= kMaxDevices; ++p)
        configure(p, "n", "01");
    EXPECT_EQ(reg.firstFreePosition(), std::nullopt);
    reg.entry(40) = DeviceEntry::removed();
    EXPECT_EQ(reg.firstFreePosition(), 40);
}

TEST_F(RegistryTest, InUseComparesExactlyAndIgnoresFreeEntries)
{
    configure(1, "3", "0A");
    reg.entry(2).number = QStringLiteral("9"); // left behind without an address: free
    EXPECT_TRUE(reg.addressInUse(QStringLiteral("0A")));
    EXPECT_TRUE(reg.addressInUse(QStringLiteral("0a"))); // the same instrument on the line
    EXPECT_FALSE(reg.addressInUse(QString()));
    // Numbers compare exactly, with no trimming, and an entry with a number but no address is free
    // and so never counted.
    EXPECT_TRUE(reg.numberInUse(QStringLiteral("3")));
    EXPECT_FALSE(reg.numberInUse(QStringLiteral(" 3")));
    EXPECT_FALSE(reg.numberInUse(QStringLiteral("9")));
    EXPECT_FALSE(reg.numberInUse(QString()));
}

TEST_F(RegistryTest, ClearingFlags)
{
    reg.engUnitPending[4] = true;
    reg.gasTablePending[63] = true;
    reg.addedFlags[0] = true;
    reg.removedFlags[10] = true;
    // clearPendingFlags resets only the engineering-unit and gas-table marks; the added and
    // removed flags survive it.
    reg.clearPendingFlags();
    EXPECT_FALSE(reg.engUnitPending[4]);
    EXPECT_FALSE(reg.gasTablePending[63]);
    EXPECT_TRUE(reg.addedFlags[0]);
    EXPECT_TRUE(reg.removedFlags[10]);
    reg.engUnitPending[4] = true;
    // clearDialogFlags resets all four flag arrays.
    reg.clearDialogFlags();
    EXPECT_FALSE(reg.engUnitPending[4]);
    EXPECT_FALSE(reg.addedFlags[0]);
    EXPECT_FALSE(reg.removedFlags[10]);
}
