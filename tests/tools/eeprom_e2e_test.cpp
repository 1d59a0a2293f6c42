// An EEPROM table over a real pty to nxf-sim: exported to a file, one value changed in the file,
// compared, imported, and the change read back from the instrument; the audit log holds the write.
// An import whose audit log fills the disk half way stops before its next write; an instrument
// text the file cannot carry is refused by the export.
#include "common/program_dir.h"
#include "support/fake_clock.h"
#include "support/link_under_test.h"
#include "support/scripted_prompts.h"
#include "support/sim_line.h"
#include "tools/eeprom/eeprom_export.h"
#include "tools/eeprom/eeprom_import.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

class EepromE2E : public ::testing::Test, protected SimLine {
protected:
    explicit EepromE2E(const QStringList& simArgs = {"--rs485", "0A,0B", "--no-noise"})
        : SimLine(simArgs), link(port, prompts, clock), session(link, registry, prompts, clock, audit, "EEPROM import")
    {
        setProgramDirForTesting(dir.path());
        registry.devices[0] = DeviceEntry::newDevice("1", "0A");
        registry.devices[1] = DeviceEntry::newDevice("2", "0B");
        registry.deviceCount = 2;
        registry.currentDevice = 2;
        link.setRs232Mode(false);
        link.setPortOpener([this] { return port.open(); });
        session.setTimeScale(0.02); // the pauses between writes, shortened
    }
    ~EepromE2E() override { setProgramDirForTesting({}); }

    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    LinkUnderTest link;
    AuditLog audit{dir.filePath("calibration.log")};
    ToolSession session;

    // Exports the instrument's table to `path`; the message the export ended with.
    QString exportTo(const QString& path)
    {
        EepromExport exporter(session);
        EXPECT_TRUE(exporter.load());
        prompts.answerFile(path);
        exporter.save();
        return prompts.messages().isEmpty() ? QString() : prompts.messages().last();
    }
};

// The value field of `location` in an .epr file replaced by `value` (padded to 30).
void setFileValue(QByteArray& bytes, int location, const QByteArray& value)
{
    const QByteArray head = '"' + QByteArray::number(location).leftJustified(3, ' ') + "\",\"";
    const qsizetype at = bytes.indexOf("\n" + head) + 1;
    ASSERT_GT(at, 0);
    const qsizetype end = bytes.indexOf("\r\n", at);
    bytes.replace(at, end - at, head + value.leftJustified(30, ' ') + '"');
}

TEST_F(EepromE2E, ExportChangeCompareImportAndReadBack)
{
    REQUIRE_SIM(*this);
    ASSERT_TRUE(session.ensurePortOpen());
    // Memory writes need the back door open, as an operator opens it from the Query menu first.
    ASSERT_TRUE(session.openBackDoor());

    const QString path = dir.filePath("unit.epr");
    {
        EepromExport exporter(session);
        ASSERT_TRUE(exporter.load());
        EXPECT_EQ(exporter.proposedPath(), dir.filePath("NXF23011.epr"));
        prompts.answerFile(path);
        exporter.save();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QByteArray old = "\"16 \",\"2.0                           \"\r\n";
    ASSERT_TRUE(bytes.contains(old)) << bytes.left(600).toStdString();
    bytes.replace(old, "\"16 \",\"7.5                           \"\r\n");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(path));
    importer.compare();
    ASSERT_EQ(importer.changes().size(), 1);
    EXPECT_EQ(importer.changes()[0].location, 16);
    EXPECT_EQ(importer.changes()[0].before, "2.0");
    EXPECT_EQ(importer.changes()[0].after, "7.5");
    importer.upload();
    EXPECT_EQ(prompts.messages().last(), "EEPROM Table has been Saved. Click OK.");

    EXPECT_EQ(session.toolExchange("mr,16"), "7.5");
    EXPECT_EQ(link.transmitted(), "!0B,mr,16");

    QFile log(audit.path());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 106); // the header and 105 writes
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString& l) {
        return l.contains(R"("0B","NXF23011","EEPROM import","16","2.0","7.5)")
               && l.endsWith(R"(","MW,16,7.5                           ")");
    }));
}

TEST_F(EepromE2E, ImportStopsBeforeItsNextWriteWhenTheLogCannotBeWritten)
{
    REQUIRE_SIM(*this);
    ASSERT_TRUE(session.ensurePortOpen());
    ASSERT_TRUE(session.openBackDoor());
    const QString path = dir.filePath("unit.epr");
    ASSERT_EQ(exportTo(path), "EEPROM Table has been Saved. Click OK.");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    const QString old17 = session.toolExchange("mr,17");
    setFileValue(bytes, 16, "7.5");
    setFileValue(bytes, 17, "9.25");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    // The disk is full once 13 writes (locations 1-15 but 3 and 7) are recorded.
    int recorded = 0;
    QObject::connect(&session, &ToolSession::paused, [&] {
        if (++recorded == 13) {
            QFile::rename(audit.path(), dir.filePath("kept.log"));
            QFile::link("/dev/full", audit.path());
        }
    });
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(path));
    importer.upload();
    EXPECT_EQ(link.transmitted(), "!0B,MW,16,7.5                           ");
    const QString message = prompts.messages().last();
    EXPECT_TRUE(message.startsWith("The calibration log could not be written: " + qt_error_string(ENOSPC)
                                   + ".\rEEPROM Table Writing is stopped;"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("the record of the write of location 16 ")) << message.toStdString();
    EXPECT_TRUE(message.contains("Already written (kept by the instrument): locations 1-2, 4-6, 8-15."));

    // 16 reached the instrument without a record, as the message says; nothing after it.
    EXPECT_EQ(session.toolExchange("mr,16"), "7.5");
    EXPECT_EQ(session.toolExchange("mr,17"), old17);
    QFile kept(dir.filePath("kept.log"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = kept.readAll().split('\n');
    ASSERT_EQ(lines.size(), 15); // the header, 13 records and nothing after the last line end
    EXPECT_TRUE(lines[13].contains(R"("EEPROM import","15",)"));
}

// An instrument whose gas table description holds a double quote.
class HostileEepromE2E : public EepromE2E {
protected:
    HostileEepromE2E() : EepromE2E({"--rs485", "0A,0B", "--no-noise", "--reply", "0B:mr,101=ab\"c"}) {}
};

TEST_F(HostileEepromE2E, ExportRefusesAQuoteTheFileCannotCarry)
{
    REQUIRE_SIM(*this);
    ASSERT_TRUE(session.ensurePortOpen());
    const QString path = dir.filePath("unit.epr");
    EXPECT_EQ(exportTo(path), "Location 101 holds a character the EEPROM file cannot carry (<22>).\r"
                              "Correct it with Tools > Edit Gas Info, then export again.\rNothing has been saved.");
    EXPECT_FALSE(QFile::exists(path));
}

} // namespace
