/*
 * Exercises SettingsStore over an ini file in a temporary directory. open() builds a new store and
 * QSettings on the same path each time, so reopening after sync() shows what was persisted.
 * writeFile plants hand-written text and readFile shows the raw file. The tests cover defaults,
 * the text form of values in [Properties], lenient reading of edited values, device paths under
 * [Ports], and a failing sync.
 */
#include "port/settings_store.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("nxf.ini"); }
    std::unique_ptr<SettingsStore> open() const
    {
        return std::make_unique<SettingsStore>(std::make_unique<QSettings>(path(), QSettings::IniFormat));
    }
    void writeFile(const QByteArray& content) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray readFile() const
    {
        QFile f(path());
        // A missing file reads as an empty array.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
};

} // namespace

TEST_F(SettingsStoreTest, AbsentKeysGiveTheirDefaults)
{
    const auto store = open();
    const std::pair<QString, QString> defaults[] = {
        {SettingKey::Settings, ""},  {SettingKey::CommPort, ""},      {SettingKey::Handshaking, ""},
        {SettingKey::Echo, "False"}, {SettingKey::Interface, "True"}, {SettingKey::TimeSs, "1"},
        {SettingKey::TimeSr, "4"},   {SettingKey::TimeMs, "1"},       {SettingKey::TimeMr, "4"},
        {SettingKey::CurUnit, "1"},  {SettingKey::ComMonitor, "0"},   {SettingKey::DevInfo, "0"},
        {SettingKey::TotUnit, "1"},
    };
    for (const auto& [key, text] : defaults)
        EXPECT_EQ(store->text(key), text) << key.toStdString();
    EXPECT_EQ(store->flag(SettingKey::Echo), false);
    EXPECT_EQ(store->flag(SettingKey::Interface), true);
}

TEST_F(SettingsStoreTest, ValuesAreStoredAsTextInSectionProperties)
{
    {
        auto store = open();
        store->setText(SettingKey::Settings, "19200,E,7,2");
        store->setNumber(SettingKey::CommPort, 3);
        store->setFlag(SettingKey::Echo, true);
        store->setFlag(SettingKey::Interface, false);
        store->setNumber(SettingKey::TimeSr, 12);
        ASSERT_TRUE(store->sync());
    }
    const QByteArray file = readFile();
    EXPECT_TRUE(file.contains("[Properties]"));
    EXPECT_TRUE(file.contains("CommPort=3"));
    EXPECT_TRUE(file.contains("Echo=True"));
    EXPECT_TRUE(file.contains("Interface=False"));
    EXPECT_TRUE(file.contains("Time_sr=12"));

    const auto again = open();
    EXPECT_EQ(again->text(SettingKey::Settings), "19200,E,7,2");
    EXPECT_EQ(again->number(SettingKey::CommPort), 3);
    EXPECT_EQ(again->flag(SettingKey::Echo), true);
    EXPECT_EQ(again->flag(SettingKey::Interface), false);
}

TEST_F(SettingsStoreTest, HandEditedTextIsReadLeniently)
{
    writeFile("[Properties]\nSettings=4800,O,7,1\nEcho=yes\nInterface=false\nTime_ss=abc\nTime_ms=3.7\n");
    const auto store = open();
    // Unquoted commas in an ini file would otherwise read back as a list.
    EXPECT_EQ(store->text(SettingKey::Settings), "4800,O,7,1");
    // "yes" is neither true nor false and reads as no value, while lowercase "false" is accepted.
    EXPECT_EQ(store->flag(SettingKey::Echo), std::nullopt);
    EXPECT_EQ(store->flag(SettingKey::Interface), false);
    // Non-numeric "abc" reads as 0, and "3.7" is rounded to 4.
    EXPECT_EQ(store->number(SettingKey::TimeSs), 0);
    EXPECT_EQ(store->number(SettingKey::TimeMs), 4);
}

TEST_F(SettingsStoreTest, PortNamesResolveToEditableDevicePaths)
{
#ifndef Q_OS_WIN
    EXPECT_EQ(SettingsStore::defaultPortPath(1), "/dev/ttyS0");
    EXPECT_EQ(SettingsStore::defaultPortPath(16), "/dev/ttyS15");
#endif
    {
        auto store = open();
        EXPECT_EQ(store->portPath(3), SettingsStore::defaultPortPath(3));
        // The surrounding spaces are trimmed on storing. Setting an empty path for 4 falls back to
        // the default path.
        store->setPortPath(3, " /dev/ttyUSB0 ");
        store->setPortPath(4, "/dev/ttyACM1");
        store->setPortPath(4, "");
        ASSERT_TRUE(store->sync());
    }
    const auto again = open();
    EXPECT_EQ(again->portPath(3), "/dev/ttyUSB0");
    EXPECT_EQ(again->portPath(4), SettingsStore::defaultPortPath(4));
    EXPECT_TRUE(readFile().contains("[Ports]"));
}

TEST_F(SettingsStoreTest, AnUnwritableStoreReportsFailure)
{
    // A regular file now sits where the store's directory would be, so path() + "/nxf.ini" cannot
    // be created and sync() must report false.
    writeFile("not a directory");
    SettingsStore store(std::make_unique<QSettings>(path() + "/nxf.ini", QSettings::IniFormat));
    store.setFlag(SettingKey::Echo, true);
    EXPECT_FALSE(store.sync());
}
