#include "registry/device_table.h"

#include <gtest/gtest.h>

using namespace nxf;

TEST(DeviceEntry, NewAndRemovedValues)
{
    const DeviceEntry added = DeviceEntry::newDevice(QStringLiteral("7"), QStringLiteral(" 1f "));
    EXPECT_EQ(added.number, "7");
    EXPECT_EQ(added.address, "1f");
    EXPECT_EQ(added.name, "NXF");
    EXPECT_EQ(added.alarmScanSeconds, 1);
    EXPECT_EQ(added.userUnitFactor, 1.0);
    EXPECT_EQ(added.userUnitTimeBase, 1);
    EXPECT_EQ(added.userUnitDensity, 0);
    EXPECT_EQ(added.commEnabled, 0);

    const DeviceEntry removed = DeviceEntry::removed();
    EXPECT_TRUE(removed.isFree());
    EXPECT_TRUE(removed.number.isEmpty());
    EXPECT_TRUE(removed.name.isEmpty());
    EXPECT_EQ(removed.alarmScanSeconds, 1);
    EXPECT_EQ(removed.userUnitFactor, 1.0);
    EXPECT_EQ(removed.userUnitTimeBase, 1);
    EXPECT_EQ(removed.userUnitDensity, 0);
    EXPECT_EQ(removed.commEnabled, 0);
}

TEST(DeviceState, LoadedHasFullScaleOnly)
{
    DeviceState expected;
    expected.fullScale = 100.0;
    EXPECT_EQ(DeviceState::loaded(), expected);
}

TEST(DeviceState, AddedInDialogHasTheCompleteSet)
{
    DeviceState expected;
    expected.fullScale = 100.0;
    expected.totalizerStartFlow = 2.0;
    expected.flowAlarmHigh = 90.0;
    expected.flowAlarmLow = 10.0;
    expected.flowAlarmDelay = 1;
    expected.tempAlarmHigh = 40.0;
    expected.tempAlarmLow = 10.0;
    expected.pressAlarmHigh = 90.0;
    expected.pressAlarmLow = 10.0;
    expected.kFactorIndex = 1;
    expected.userKFactor = 1.0;
    expected.kFactorGasName = QStringLiteral(" ");
    expected.temperatureUnit = QStringLiteral(" ");
    expected.pressureUnit = QStringLiteral(" ");
    EXPECT_EQ(DeviceState::addedInDialog(), expected);
}

TEST(DeviceAddress, ValidIsTwoHexCharactersButNotGlobal)
{
    struct Case { const char* a; bool ok; } cases[] = {
        {"0A", true}, {"0a", true}, {"FF", true}, {"01", true}, {"9f", true},
        {"00", false}, {"", false}, {"A", false}, {"0AB", false}, {"0G", false}, {"g0", false},
        {" A", false}, {"-1", false}, {"0x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isValidAddress(QString::fromLatin1(c.a)), c.ok) << c.a;
    EXPECT_FALSE(isValidAddress(QString::fromUtf8("\xEF\xBC\x91" "1"))); // full-width digit one
}

class RegistryTest : public ::testing::Test {
protected:
    void configure(int p, const char* number, const char* address)
    {
        reg.entry(p) = DeviceEntry::newDevice(QString::fromLatin1(number), QString::fromLatin1(address));
    }
    DeviceRegistry reg;
};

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
    EXPECT_EQ(reg.devices[0].address, "01");
    EXPECT_EQ(reg.devices[63].address, "40");
    EXPECT_FALSE(reg.addressInUse(QStringLiteral("7F")));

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
    reg.deviceCount = 2;
    EXPECT_EQ(reg.configuredPositions(), (std::vector<int>{1, 3}));
    EXPECT_FALSE(reg.isConfigured(2));
    EXPECT_EQ(reg.firstFreePosition(), 2);
}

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
    EXPECT_TRUE(reg.numberInUse(QStringLiteral("3")));
    EXPECT_FALSE(reg.numberInUse(QStringLiteral(" 3")));
    EXPECT_FALSE(reg.numberInUse(QStringLiteral("9")));
    EXPECT_FALSE(reg.numberInUse(QString()));
}

TEST_F(RegistryTest, ClearingFlags)
{
    reg.engUnitPending[4] = DeviceRegistry::kFlagSet;
    reg.gasTablePending[63] = DeviceRegistry::kFlagSet;
    reg.addedFlags[0] = 1;
    reg.removedFlags[10] = 1;
    reg.clearPendingFlags();
    EXPECT_EQ(reg.engUnitPending[4], 0);
    EXPECT_EQ(reg.gasTablePending[63], 0);
    EXPECT_EQ(reg.addedFlags[0], 1);
    EXPECT_EQ(reg.removedFlags[10], 1);
    reg.engUnitPending[4] = DeviceRegistry::kFlagSet;
    reg.clearDialogFlags();
    EXPECT_EQ(reg.engUnitPending[4], 0);
    EXPECT_EQ(reg.addedFlags[0], 0);
    EXPECT_EQ(reg.removedFlags[10], 0);
}
