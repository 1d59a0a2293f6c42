// An EEPROM table over a real pty to nxf-sim: exported to a file, one value changed in the file,
// compared, imported, and the change read back from the instrument; the audit log holds the write.
#include "common/program_dir.h"
#include "support/fake_clock.h"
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
    EepromE2E()
        : SimLine({"--rs485", "0A,0B", "--no-noise"}),
          link(port, prompts, clock),
          session(link, registry, prompts, clock, audit, "EEPROM import")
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
    CommandLink link;
    AuditLog audit{dir.filePath("calibration.log")};
    ToolSession session;
};

TEST_F(EepromE2E, ExportChangeCompareImportAndReadBack)
{
    REQUIRE_SIM(*this);
    ASSERT_TRUE(session.EnsurePortOpen());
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

    EXPECT_EQ(session.ToolExchange("mr,16"), "7.5");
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

} // namespace
