// The CSV recording of multi-device monitoring: its field and row texts, its columns, and an
// existing file added to only under the same header.
#include "monitor_fixture.h"

#include "monitor/csv_format.h"
#include "monitor/csv_recording.h"

#include <QFile>
#include <QTimeZone>

using namespace nxf;
using namespace nxf::test;

namespace {

TEST(CsvFormat, FieldsAreQuotedOnlyWhereTheyMustBe)
{
    const struct {
        QString text;
        bool fromOutside;
        QString field;
    } cases[] = {
        {"5.25", false, "5.25"},
        {"", false, ""},
        {"a,b", false, "\"a,b\""},
        {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"two\r\nlines", false, "\"two\r\nlines\""},
        {"lf\n", false, "\"lf\n\""},
        {"-5", false, "-5"},
        // Text from setup.dat that a spreadsheet would run as a formula stays text.
        {"=HYPERLINK(\"x\")", true, "\"'=HYPERLINK(\"\"x\"\")\""},
        {"@cmd", true, "'@cmd"},
        {"1 0A ok", true, "1 0A ok"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(csvField(c.text, c.fromOutside), c.field) << c.text.toStdString();
    EXPECT_EQ(csvRow({"t", "", "x,y", ""}), "t,,\"x,y\",\r\n");
}

TEST(CsvFormat, TimeHasMillisecondsAndItsOffset)
{
    const QDate d(2026, 12, 14);
    const QTime t(5, 41, 7, 250);
    EXPECT_EQ(csvTime(QDateTime(d, t, QTimeZone(0))), "2026-12-14T05:41:07.250+00:00");
    EXPECT_EQ(csvTime(QDateTime(d, t, QTimeZone(5 * 3600 + 1800))), "2026-12-14T05:41:07.250+05:30");
    EXPECT_EQ(csvTime(QDateTime(d, QTime(0, 0), QTimeZone(-3 * 3600))), "2026-12-14T00:00:00.000-03:00");
    EXPECT_EQ(csvNumber(22.5), "22.5");
    EXPECT_EQ(csvNumber(-0.125), "-0.125");
    EXPECT_EQ(csvNumber(std::nullopt), "");
}

class CsvRecordingTest : public MonitorFixture {
protected:
    CsvRecordingTest()
    {
        registry.entry(1).name = "Line A";
        state(1).engUnit = 1; // L/min
        addDevice(2, "2", "0B", 1, false);
        registry.entry(2).name = "Argon, \"dry\"";
        state(2).engUnit = 3;       // mL/min
        addDevice(3, "3", "0C", 0); // disabled for communication: not monitored
    }
    CsvRecording csv{prompts, registry, multi, clock};
    static inline const QByteArray kHeader =
        "time,1 0A Line A flow (L/min),1 0A Line A temperature (C),"
        "1 0A Line A pressure (PSIA),\"2 0B Argon, \"\"dry\"\" flow (mL/min)\"\r\n";
};

TEST_F(CsvRecordingTest, HeaderNamesEveryMonitoredInstrumentAndOnlyItsOwnQuantities)
{
    EXPECT_EQ(csv.header().toUtf8(), kHeader);
    // One whose settings could not be read has no known unit.
    state(2).readBack = ReadBackStatus::NoAnswer;
    EXPECT_TRUE(csv.header().contains("2 0B Argon, \"\"dry\"\" flow (unit ?)"));
}

TEST_F(CsvRecordingTest, AppendsOnlyUnderTheSameHeader)
{
    const QString path = this->path("readings.csv");
    const QByteArray earlier = kHeader + "2026-01-05T10:00:00.000+01:00,1,2,3,4\r\n";
    const struct {
        const char* what;
        QByteArray before;
        bool opens;
        QByteArray after;
    } cases[] = {
        {"new file", {}, true, kHeader},
        {"empty file", "", true, kHeader},
        {"same header", earlier, true, earlier},
        {"other columns", "time,1 0A Line A flow (L/min)\r\n1,2\r\n", false,
         "time,1 0A Line A flow (L/min)\r\n1,2\r\n"},
        {"header without its line end", kHeader.chopped(2), false, kHeader.chopped(2)},
    };
    for (const auto& c : cases) {
        QFile::remove(path);
        if (!c.before.isNull()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.before);
        }
        prompts.asked.clear();
        EXPECT_EQ(csv.open(path), c.opens) << c.what;
        EXPECT_EQ(csv.isOpen(), c.opens) << c.what;
        EXPECT_EQ(readFile(path), c.after) << c.what;
        if (!c.opens) {
            ASSERT_EQ(prompts.asked.size(), 1u) << c.what;
            EXPECT_TRUE(prompts.asked[0].text.contains(path)) << c.what;
            EXPECT_TRUE(prompts.asked[0].text.contains("columns differ")) << c.what;
        }
        csv.close();
    }
}

TEST_F(CsvRecordingTest, ColumnsThatChangeStopTheRecordingInsteadOfShifting)
{
    const QString path = this->path("readings.csv");
    ASSERT_TRUE(csv.open(path));
    QString why;
    QObject::connect(&csv, &CsvRecording::stopped, [&](const QString& text) { why = text; });
    registry.entry(3).commEnabled = 1;
    csv.writePass();
    EXPECT_FALSE(csv.isOpen());
    EXPECT_TRUE(why.contains(path));
    EXPECT_EQ(readFile(path), kHeader);
}

} // namespace
