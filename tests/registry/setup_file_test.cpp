/*
 * Checks the setup file that stores the device table as one line per device: three quoted text
 * fields, the number, address and name, then five numbers. Saving writes configured entries in
 * position order up to the count asked for, refuses entries that cannot be stored and keeps the
 * previous file when writing fails. Loading fills positions from 1 in file order, skips malformed
 * lines with a problem text naming the line, and resets states and pending marks. Reloading
 * restores only the entries at their known positions, and further helpers remove stale temporary
 * save files and note a setup file beside the program. The fixture gives each test its own
 * temporary directory and registry.
 */
#include "registry/setup_file.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace nxf;

namespace {

// A device as stored: newDevice plus a name, the default one unless given, and communication
// enabled, so its saved line ends in 1 exactly as lineFor spells it.
DeviceEntry device(const char* number, const char* address, const QString& name = QStringLiteral("NXF"))
{
    DeviceEntry e = DeviceEntry::newDevice(QString::fromLatin1(number), QString::fromLatin1(address));
    e.name = name;
    e.commEnabled = 1;
    return e;
}

// The exact saved line for device(number, address) with the default name and fields; for 5 and 05
// it starts with "5","05" and ends 1,1,1,0,1 and CRLF.
QByteArray lineFor(const char* number, const char* address)
{
    return QByteArray("\"") + number + "\",\"" + address + "\",\"NXF\",1,1,1,0,1\r\n";
}

// The line numbers named by the problems, in order.
std::vector<int> problemLines(const QStringList& problems)
{
    // Static so the pattern is built once; a problem with no line number gives -1, which keeps an
    // unnumbered text visible in the comparison.
    static const QRegularExpression lineNo(QStringLiteral("line (\\d+)"));
    std::vector<int> out;
    for (const QString& p : problems) {
        const auto m = lineNo.match(p);
        out.push_back(m.hasMatch() ? m.captured(1).toInt() : -1);
    }
    return out;
}

// The configured entries as "position:number|address|name", for compact comparisons.
QStringList summary(const DeviceRegistry& reg)
{
    QStringList out;
    // configuredPositions skips free positions, so a gap shows as a jump in the leading position.
    for (int p : reg.configuredPositions()) {
        const DeviceEntry& e = reg.entry(p);
        out << QStringLiteral("%1:%2|%3|%4").arg(p).arg(e.number, e.address, e.name);
    }
    return out;
}

} // namespace

class SetupFileTest : public ::testing::Test {
protected:
    QString path() const { return setupFilePath(dir.path()); }
    // WriteOnly truncates any earlier content; an ASSERT in this void helper returns from the
    // helper only, and the calling test carries on.
    void writeFile(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QByteArray readFile() const
    {
        QFile f(path());
        // A missing or unreadable file yields a marker that no expected content can equal.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList filesInDir() const
    {
        // Hidden is included so leftover files are listed whatever their names.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    void place(int p, const DeviceEntry& e)
    {
        reg.entry(p) = e;
        // Keeps deviceCount equal to the number of configured positions, as a load would leave it.
        reg.deviceCount = qint16(reg.configuredPositions().size());
    }
    // count is the most lines the save may write; the result reports how many it did.
    DeviceTableSave save(int count) { return saveDeviceTable(reg, count, dir.path()); }
    DeviceTableLoad load(DeviceRegistry& into) { return loadDeviceTable(into, dir.path()); }

    QTemporaryDir dir;
    DeviceRegistry reg;
};

TEST_F(SetupFileTest, WritesTheDocumentedLine)
{
    DeviceEntry e = DeviceEntry::newDevice(QStringLiteral("3"), QStringLiteral("0A"));
    e.commEnabled = 1;
    place(1, e);
    const DeviceTableSave result = save(1);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.linesWritten, 1);
    EXPECT_EQ(readFile(), QByteArray("\"3\",\"0A\",\"NXF\",1,1,1,0,1\r\n"));
}

TEST_F(SetupFileTest, RoundTripKeepsEveryFieldWhateverTheLocale)
{
    const QLocale previous;
    // German uses a comma as decimal separator, so the expected dots show that numbers are written
    // and read independently of the default locale.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    // The commas in this name survive because text fields are quoted.
    DeviceEntry a = device("1", "0A", QStringLiteral("Line A, bay 2, north"));
    a.alarmScanSeconds = 5;
    a.userUnitFactor = 0.1;
    a.userUnitTimeBase = 0;
    a.userUnitDensity = 1;
    // A Latin-1 character above 127 and trailing blanks must come back byte for byte.
    DeviceEntry b = device("2", "1f", QString::fromLatin1("K\xFChler  "));
    b.userUnitFactor = 1e-7;
    b.userUnitTimeBase = 2;
    b.commEnabled = 0;
    // A leading blank in the number, an empty name, a negative scan time and a communication value
    // of -1 are all stored as given.
    DeviceEntry c = device(" 10", "FF", QString());
    c.userUnitFactor = 123456.789;
    c.alarmScanSeconds = -3;
    c.commEnabled = -1;
    place(1, a);
    place(2, b);
    place(3, c);

    const DeviceTableSave result = save(3);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // 1e-7 is written as 0.0000001, in plain decimal, and -1 keeps its sign.
    EXPECT_EQ(readFile(), QByteArray("\"1\",\"0A\",\"Line A, bay 2, north\",5,0.1,0,1,1\r\n"
                                     "\"2\",\"1f\",\"K\xFChler  \",1,0.0000001,2,0,0\r\n"
                                     "\" 10\",\"FF\",\"\",-3,123456.789,1,0,-1\r\n"));

    DeviceRegistry loaded;
    const DeviceTableLoad back = load(loaded);
    // Restored right after the load, the last step that depends on the locale.
    QLocale::setDefault(previous);
    EXPECT_TRUE(back.problems.isEmpty()) << back.problems.join('\n').toStdString();
    EXPECT_EQ(loaded.deviceCount, 3);
    EXPECT_EQ(loaded.devices[0], a);
    EXPECT_EQ(loaded.devices[1], b);
    EXPECT_EQ(loaded.devices[2], c);
    // Each list item pairs a device number with the position it was loaded into.
    EXPECT_EQ(back.items, (std::vector<DeviceListItem>{{"1", 1}, {"2", 2}, {" 10", 3}}));
}

TEST_F(SetupFileTest, FactorsReadBackExactly)
{
    // The largest double and the smallest subnormal are included: they too must be written without
    // an exponent and read back equal.
    const double factors[] = {
        0.1, 1e-7, 123456.789, 1.0 / 3.0, 2.0 / 3.0 * 1e-5, -2.5, 1e22, 1e-300, 1.7976931348623157e308, 4.9e-324, 0.0};
    for (double f : factors) {
        DeviceEntry e = device("1", "01");
        e.userUnitFactor = f;
        place(1, e);
        ASSERT_TRUE(save(1).ok);
        // Number, address and default name contain no e, so any e in the file would come from the
        // factor.
        EXPECT_FALSE(readFile().contains('e')) << f;
        DeviceRegistry loaded;
        EXPECT_TRUE(load(loaded).problems.isEmpty()) << f;
        EXPECT_EQ(loaded.devices[0].userUnitFactor, f);
    }
}

TEST_F(SetupFileTest, ReadsFactorsWrittenWithAnExponent)
{
    // A capital E exponent and a leading plus sign are accepted on read even though the save never
    // writes them.
    writeFile("\"1\",\"01\",\"A\",1,1.5E-07,1,0,1\r\n\"2\",\"02\",\"B\",1,+2e3,1,0,1\r\n");
    DeviceRegistry loaded;
    EXPECT_TRUE(load(loaded).problems.isEmpty());
    EXPECT_EQ(loaded.devices[0].userUnitFactor, 1.5e-7);
    EXPECT_EQ(loaded.devices[1].userUnitFactor, 2000.0);
}

TEST_F(SetupFileTest, RemovedDeviceLeavesAGapUntilTheNextStart)
{
    place(1, device("1", "01", QStringLiteral("first")));
    place(2, device("2", "02", QStringLiteral("second")));
    place(3, device("3", "03", QStringLiteral("third")));
    reg.entry(2) = DeviceEntry::removed();
    // Count 2 with position 2 freed writes the lines for positions 1 and 3.
    const DeviceTableSave result = save(2);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.linesWritten, 2);
    EXPECT_EQ(readFile().count("\r\n"), 2);

    DeviceRegistry next;
    const DeviceTableLoad back = load(next);
    // The next load packs the file lines into positions 1 and 2 in file order, closing the gap.
    EXPECT_EQ(next.deviceCount, 2);
    EXPECT_EQ(summary(next), (QStringList{"1:1|01|first", "2:3|03|third"}));
    EXPECT_EQ(back.items, (std::vector<DeviceListItem>{{"1", 1}, {"3", 2}}));
}

TEST_F(SetupFileTest, WritesAtMostCountLinesAndNeverMoreThan64)
{
    // Position p holds number p and address p in two-digit hex, so position 10 has address 0a and
    // every address is distinct.
    for (int p = 1; p <= kMaxDevices; ++p)
        place(p,
              device(QByteArray::number(p).constData(), QByteArray::number(p, 16).rightJustified(2, '0').constData()));
    struct Case {
        int count;
        int lines;
    } cases[] = {{70, 64}, {64, 64}, {5, 5}, {0, 0}, {-1, 0}};
    for (const auto& c : cases) {
        const DeviceTableSave result = save(c.count);
        ASSERT_TRUE(result.ok) << c.count;
        EXPECT_EQ(result.linesWritten, c.lines) << c.count;
        EXPECT_EQ(readFile().count("\r\n"), c.lines) << c.count;
    }
    save(5);
    // Lines follow position order, so count 5 writes positions 1 to 5.
    EXPECT_TRUE(readFile().startsWith(lineFor("1", "01")));
    EXPECT_TRUE(readFile().endsWith(lineFor("5", "05")));

    // Fewer configured entries than asked for: all of them, and the caller learns how many.
    for (int p = 4; p <= kMaxDevices; ++p)
        reg.entry(p) = DeviceEntry::removed();
    // Asking for 10 with only positions 1 to 3 configured writes three lines and reports three.
    const DeviceTableSave fewer = save(10);
    ASSERT_TRUE(fewer.ok);
    EXPECT_EQ(fewer.linesWritten, 3);
    EXPECT_EQ(readFile(), lineFor("1", "01") + lineFor("2", "02") + lineFor("3", "03"));
}

TEST_F(SetupFileTest, ReadsAtMost64Devices)
{
    QByteArray bytes;
    // Of 66 lines the first 64 fill the table, a single problem is raised at the 65th naming the
    // limit, and the 66th adds none.
    for (int n = 1; n <= 66; ++n)
        bytes +=
            lineFor(QByteArray::number(n).constData(), QByteArray::number(n, 16).rightJustified(2, '0').constData());
    writeFile(bytes);
    const DeviceTableLoad back = load(reg);
    EXPECT_EQ(reg.deviceCount, 64);
    EXPECT_EQ(back.items.size(), 64u);
    EXPECT_EQ(reg.entry(64).number, "64");
    EXPECT_EQ(problemLines(back.problems), (std::vector<int>{65}));
    EXPECT_TRUE(back.problems.value(0).contains("64 devices"));
}

TEST_F(SetupFileTest, WholeNumberFieldsAreReadFromDecimalText)
{
    // The numeric fields accept decimal text and the whole-number ones are rounded, so 2.0 gives 2
    // and 1E0 gives 1.
    writeFile("\"1\",\"01\",\"A\",2.0,1.5,1.0,0.0,1.0\r\n\"2\",\"02\",\"B\",2.5,1,1.5,-0.0,1E0\r\n");
    DeviceRegistry fresh;
    const DeviceTableLoad back = load(fresh);
    EXPECT_TRUE(back.problems.isEmpty()) << back.problems.join('\n').toStdString();
    ASSERT_EQ(fresh.deviceCount, 2);
    const DeviceEntry& a = std::as_const(fresh).entry(1);
    EXPECT_EQ(a.alarmScanSeconds, 2);
    EXPECT_EQ(a.userUnitFactor, 1.5);
    EXPECT_EQ(a.userUnitTimeBase, 1);
    EXPECT_EQ(a.userUnitDensity, 0);
    EXPECT_EQ(a.commEnabled, 1);
    // Halves go to the even neighbour, as every whole number the program rounds.
    const DeviceEntry& b = std::as_const(fresh).entry(2);
    // Traced: 2.5 goes down to 2 while 1.5 goes up to 2.
    EXPECT_EQ(b.alarmScanSeconds, 2);
    EXPECT_EQ(b.userUnitTimeBase, 2);
    EXPECT_EQ(b.commEnabled, 1);
}

// Unquoted fields are trimmed, quoted ones keep blanks and commas even with blanks around the
// quotes; a 41-character name is refused while 40 fits, and blank lines and LF endings are
// accepted.
TEST_F(SetupFileTest, MalformedLinesAreSkippedWithoutTakingAPosition)
{
    // Appended to most cases, this line must land at position 1 whenever the line before it is
    // refused, showing that a skipped line takes no position.
    const QByteArray good = lineFor("9", "09");
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList entries;
        std::vector<int> problemLines;
    } cases[] = {
        {"empty file", "", {}, {}},
        {"too few fields", "\"1\",\"01\",\"A\",1,1,1,0\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"too many fields", "\"1\",\"01\",\"A\",1,1,1,0,1,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"unquoted name with a comma", "\"1\",\"01\",Big, tank,1,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"unterminated quote", good + "\"1\",\"01\",\"A,1,1,1,0,1\r\n", {"1:9|09|NXF"}, {2}},
        {"text after a closing quote", "\"1\"x,\"01\",\"A\",1,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"non-numeric whole number", "\"1\",\"01\",\"A\",x,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"whole number out of range", "\"1\",\"01\",\"A\",1,1,1,0,40000\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"decimal whole number out of range", "\"1\",\"01\",\"A\",1,1,1,0,32767.5\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"empty numeric field", "\"1\",\"01\",\"A\",,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"non-numeric factor", "\"1\",\"01\",\"A\",1,1.5x,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"factor not finite", "\"1\",\"01\",\"A\",1,inf,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"invalid addresses",
         "\"1\",\"0G\",\"A\",1,1,1,0,1\r\n\"2\",\"00\",\"A\",1,1,1,0,1\r\n\"3\",\"\",\"A\",1,1,1,0,1\r\n"
         "\"4\",\"ABC\",\"A\",1,1,1,0,1\r\n"
             + good,
         {"1:9|09|NXF"},
         {1, 2, 3, 4}},
        {"repeated address and number",
         good + lineFor("7", "09") + lineFor("9", "0a") + lineFor("8", "0A"),
         {"1:9|09|NXF", "2:8|0A|NXF"},
         {2, 3}},
        {"address repeated in the other letter case",
         lineFor("1", "0b") + lineFor("2", "0B") + good,
         {"1:1|0b|NXF", "2:9|09|NXF"},
         {2}},
        {"empty number", "\"\",\"01\",\"A\",1,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"tab in a name", "\"1\",\"01\",\"A\tB\",1,1,1,0,1\r\n" + good, {"1:9|09|NXF"}, {1}},
        {"name longer than 40 characters",
         "\"1\",\"01\",\"" + QByteArray(41, 'N')
             + "\",1,1,1,0,1\r\n"
               "\"2\",\"02\",\""
             + QByteArray(40, 'N') + "\",1,1,1,0,1\r\n",
         {"1:2|02|" + QString(40, u'N')},
         {1}},
        {"blank lines anywhere",
         "\r\n" + lineFor("1", "01") + "   \r\n\r\n\t\n" + good + "\r\n\r\n",
         {"1:1|01|NXF", "2:9|09|NXF"},
         {}},
        {"LF endings and no final line end",
         "\"1\",\"01\",\"A\",1,1,1,0,1\n\"2\",\"02\",\"B\",1,1,1,0,1",
         {"1:1|01|A", "2:2|02|B"},
         {}},
        {"unquoted fields are trimmed", "  7 , 0b ,  Main line ,1, 2.5 ,1,0,1\r\n", {"1:7|0b|Main line"}, {}},
        {"quoted fields keep blanks and commas", "\" 7\" ,  \"0C\",\" a, b \",1,1,1,0,1\r\n", {"1: 7|0C| a, b "}, {}},
    };
    // SCOPED_TRACE adds the case name to every failure message inside this iteration.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(c.bytes);
        DeviceRegistry fresh;
        const DeviceTableLoad back = load(fresh);
        EXPECT_EQ(summary(fresh), c.entries);
        EXPECT_EQ(fresh.deviceCount, int(c.entries.size()));
        EXPECT_EQ(int(back.items.size()), int(c.entries.size()));
        EXPECT_EQ(problemLines(back.problems), c.problemLines) << back.problems.join('\n').toStdString();
    }
}

TEST_F(SetupFileTest, ProblemTextsSayWhatAndWhere)
{
    // Problem texts name the file and line number, quote the offending text, say what was wrong,
    // and end by saying the line was skipped.
    writeFile("\"1\",\"01\",\"A\",1,1,1,0\r\n\"2\",\"0G\",\"B\",1,1,1,0,1\r\n\"3\",\"03\",\"C\",1,one,1,0,1\r\n");
    const DeviceTableLoad back = load(reg);
    EXPECT_EQ(back.problems,
              (QStringList{"setup.dat, line 1: 7 fields instead of 8; the line was skipped.",
                           "setup.dat, line 2: the address \"0G\" is not two hexadecimal characters from 01 to FF; "
                           "the line was skipped.",
                           "setup.dat, line 3: the user unit factor \"one\" is not a decimal number; "
                           "the line was skipped."}));
}

TEST_F(SetupFileTest, LoadInitialisesStatesAndPendingMarks)
{
    writeFile(lineFor("5", "05") + lineFor("6", "06"));
    // States and marks are made non-default first so the load has to reset them.
    DeviceState busy = DeviceState::addedInDialog();
    busy.flowReading = 12.5;
    reg.deviceStates[0] = busy;
    reg.deviceStates[2] = busy;
    // An entry beyond the file's two lines must be freed by the load.
    reg.entry(3) = device("old", "33");
    reg.engUnitPending.fill(true);
    reg.gasTablePending.fill(true);

    const DeviceTableLoad back = load(reg);
    EXPECT_EQ(reg.deviceCount, 2);
    // Loaded devices get loaded() states, whatever their slots held before.
    EXPECT_EQ(reg.deviceStates[0], DeviceState::loaded());
    EXPECT_EQ(reg.deviceStates[1], DeviceState::loaded());
    EXPECT_EQ(reg.deviceStates[0].fullScale, 100.0);
    EXPECT_TRUE(reg.entry(3).isFree());
    EXPECT_EQ(reg.configuredPositions(), (std::vector<int>{1, 2}));
    for (int i = 0; i < kMaxDevices; ++i) {
        EXPECT_FALSE(reg.engUnitPending[i]);
        EXPECT_FALSE(reg.gasTablePending[i]);
    }
    EXPECT_EQ(back.items, (std::vector<DeviceListItem>{{"5", 1}, {"6", 2}}));
}

TEST_F(SetupFileTest, MissingFileIsAnEmptyTableAndUnreadableIsReported)
{
    place(1, device("1", "01"));
    // With no setup file the old entry is dropped: the table is empty and nothing is reported.
    const DeviceTableLoad missing = load(reg);
    EXPECT_EQ(reg.deviceCount, 0);
    EXPECT_TRUE(reg.configuredPositions().empty());
    EXPECT_TRUE(missing.items.empty());
    EXPECT_TRUE(missing.problems.isEmpty());

    // A directory in the file's place makes the load fail; the reason goes to failure, not
    // problems, with the path in native separators.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("setup.dat")));
    place(1, device("1", "01"));
    const DeviceTableLoad unreadable = load(reg);
    EXPECT_EQ(reg.deviceCount, 0);
    EXPECT_TRUE(reg.configuredPositions().empty());
    EXPECT_TRUE(unreadable.problems.isEmpty());
    EXPECT_EQ(unreadable.failure, QDir::toNativeSeparators(path())
                                      + " is not a regular file (a directory). The device table starts empty.");
}

TEST_F(SetupFileTest, UnwritableEntryIsRefusedAndTheFileKept)
{
    const QByteArray before = lineFor("1", "01");
    writeFile(before);
    // The load records which positions the file's lines went to, here position 1.
    load(reg);
    struct Case {
        const char* what;
        QString number, address, name;
    } cases[] = {
        {"double quote in the name", "2", "02", "12\" pipe"},
        {"double quote in the number", "2\"", "02", "x"},
        {"line break in the name", "2", "02", "a\r\nb"},
        {"character outside Latin-1", "2", "02", QString::fromUtf8("\xE2\x82\xAC")},
        {"invalid address", "2", "0G", "x"},
        {"empty number", "", "02", "x"},
    };
    // Each case puts one entry that cannot be stored at position 2; the whole save is refused,
    // naming the position.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DeviceEntry e = DeviceEntry::newDevice(c.number, c.address);
        e.name = c.name;
        reg.entry(2) = e;
        const DeviceTableSave result = save(2);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.error.contains("position 2")) << result.error.toStdString();
        // The refused save leaves the file and filePositions as the load set them.
        EXPECT_EQ(readFile(), before);
        EXPECT_EQ(reg.filePositions, (std::vector<int>{1}));
    }
    // No refused save leaves a temporary file behind.
    EXPECT_EQ(filesInDir(), QStringList{"setup.dat"});
}

TEST_F(SetupFileTest, StorableTextProblemsForTheDialog)
{
    // An empty text means the value can be stored; a Latin-1 letter above 127 and a comma are
    // accepted.
    EXPECT_EQ(storableTextProblem("name", QString::fromLatin1("Tank 3, \xC4l")), "");
    // The message is built from the field name passed in, as the device number case shows.
    EXPECT_EQ(storableTextProblem("name", "12\" line"), "The name must not contain a double quote (\").");
    EXPECT_EQ(storableTextProblem("device number", "1\t2"),
              "The device number must not contain control characters such as tabs or line breaks.");
    EXPECT_TRUE(storableTextProblem("name", QString::fromUtf8("\xE2\x82\xAC")).contains("Latin-1"));
}

TEST_F(SetupFileTest, FailedWriteKeepsThePreviousFile)
{
    // setup.dat is a directory: nothing can replace it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("setup.dat")));
    place(1, device("1", "01"));
    DeviceTableSave result = save(1);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("setup.dat could not be saved")) << result.error.toStdString();
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(filesInDir(), QStringList{"setup.dat"});
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("setup.dat")));

    // The disk fills up while the new table is written.
    const QByteArray before = lineFor("1", "01");
    writeFile(before);
    for (int p = 2; p <= 20; ++p)
        place(p, device(QByteArray::number(p).constData(), QByteArray::number(p + 16, 16).constData()));
    // The file size limit is cut to 64 bytes, less than the 20 lines need, so the write fails
    // partway; SIGXFSZ is ignored so the process gets a write error instead of being stopped by
    // the signal.
    rlimit previous{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &previous), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = previous;
    tiny.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    result = save(20);
    // Limit and handler are restored before any check so later tests write normally.
    setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith("setup.dat could not be saved")) << result.error.toStdString();
    // The partly written table never replaced the old file, which keeps its single line.
    EXPECT_EQ(readFile(), before);
    EXPECT_EQ(filesInDir(), QStringList{"setup.dat"});
}

TEST_F(SetupFileTest, ReloadRestoresOnlyTheEntries)
{
    writeFile(lineFor("1", "01") + lineFor("2", "02"));
    load(reg);
    // A copy of the entries as loaded, to compare after the reload.
    const auto savedDevices = reg.devices;

    // Edits of an open properties dialog, then Cancel.
    reg.entry(1).name = QStringLiteral("renamed");
    reg.entry(1).commEnabled = 0;
    reg.entry(2) = DeviceEntry::removed();
    reg.entry(3) = DeviceEntry::newDevice(QStringLiteral("3"), QStringLiteral("03"));
    reg.deviceStates[2] = DeviceState::addedInDialog();
    reg.deviceStates[0].engUnit = 4;
    reg.deviceCount = 2;
    reg.addedFlags[2] = true;
    reg.removedFlags[1] = true;
    reg.engUnitPending[0] = true;
    reg.gasTablePending[0] = true;
    reg.currentDevice = 2;
    reg.currentAddress = QStringLiteral("02");
    reg.unitLabel = QStringLiteral("mL/h");
    reg.volumeUnitLabel = QStringLiteral("  mL");
    // Snapshot of everything the reload must leave alone.
    const DeviceRegistry before = reg;

    // The reload re-reads the file into the entries and deviceCount only; states, flags, current
    // device and unit labels keep the cancelled dialog's values.
    const QStringList problems = reloadDeviceTable(reg, dir.path());
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(reg.devices, savedDevices);
    EXPECT_EQ(reg.deviceCount, 2);
    EXPECT_EQ(reg.deviceStates, before.deviceStates);
    EXPECT_EQ(reg.addedFlags, before.addedFlags);
    EXPECT_EQ(reg.removedFlags, before.removedFlags);
    EXPECT_EQ(reg.engUnitPending, before.engUnitPending);
    EXPECT_EQ(reg.gasTablePending, before.gasTablePending);
    EXPECT_EQ(reg.currentDevice, 2);
    EXPECT_EQ(reg.currentAddress, "02");
    EXPECT_EQ(reg.unitLabel, "mL/h");
    EXPECT_EQ(reg.volumeUnitLabel, "  mL");
    EXPECT_EQ(readFile(), lineFor("1", "01") + lineFor("2", "02"));
}

TEST_F(SetupFileTest, ReloadKeepsPositionsAfterAConfirmedRemoval)
{
    writeFile(lineFor("1", "01") + lineFor("2", "02") + lineFor("3", "03"));
    // Saving with position 2 freed records positions 1 and 3 for the file's two lines.
    load(reg);
    reg.entry(2) = DeviceEntry::removed();
    ASSERT_TRUE(save(2).ok);
    reg.deviceCount = 2;

    // The dialog is opened again, the third device renamed, and Cancel pressed.
    reg.entry(3).name = QStringLiteral("unsaved");
    // The reload maps the two file lines back to positions 1 and 3 rather than packing them, and
    // drops the unsaved rename.
    EXPECT_TRUE(reloadDeviceTable(reg, dir.path()).isEmpty());
    EXPECT_EQ(reg.deviceCount, 2);
    EXPECT_EQ(summary(reg), (QStringList{"1:1|01|NXF", "3:3|03|NXF"}));

    // A device added into the gap and confirmed is found there again by the next re-read.
    reg.entry(2) = device("4", "04");
    // Position order puts the new device's line between the other two.
    ASSERT_TRUE(save(3).ok);
    EXPECT_EQ(readFile(), lineFor("1", "01") + lineFor("4", "04") + lineFor("3", "03"));
    reg.entry(2).name = QStringLiteral("unsaved");
    reloadDeviceTable(reg, dir.path());
    // The re-read finds the line at position 2 again and restores its name.
    EXPECT_EQ(summary(reg), (QStringList{"1:1|01|NXF", "2:4|04|NXF", "3:3|03|NXF"}));
}

TEST_F(SetupFileTest, ReloadPlacesLinesTheFileGainedAtFreePositions)
{
    writeFile(lineFor("1", "01") + lineFor("2", "02") + lineFor("3", "03"));
    load(reg);
    reg.entry(2) = DeviceEntry::removed();
    ASSERT_TRUE(save(2).ok);
    // The file now holds the saved lines for devices 1 and 3 plus a new line for device 7.
    writeFile(lineFor("1", "01") + lineFor("3", "03") + lineFor("7", "07"));
    reloadDeviceTable(reg, dir.path());
    EXPECT_EQ(reg.deviceCount, 3);
    // Device 7 goes to the first free position, 2, while 1 and 3 keep theirs.
    EXPECT_EQ(summary(reg), (QStringList{"1:1|01|NXF", "2:7|07|NXF", "3:3|03|NXF"}));
}

TEST_F(SetupFileTest, ReloadOfAnUnreadableFileLeavesTheTable)
{
    writeFile(lineFor("1", "01"));
    load(reg);
    reg.entry(1).name = QStringLiteral("edited");
    ASSERT_TRUE(QFile::remove(path()));
    // Replacing the file with a directory makes the re-read fail.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("setup.dat")));
    const QStringList problems = reloadDeviceTable(reg, dir.path());
    ASSERT_EQ(problems.size(), 1);
    // The single problem says the table was left as it was, and the unsaved edit survives.
    EXPECT_TRUE(problems[0].contains("left as it was"));
    EXPECT_EQ(summary(reg), (QStringList{"1:1|01|edited"}));
    EXPECT_EQ(reg.deviceCount, 1);
}

TEST_F(SetupFileTest, ASaveKilledHalfWayLeavesNoTemporaryFileForLong)
{
    // One hour back, which the removal below treats as stale.
    const QDateTime old = QDateTime::currentDateTime().addSecs(-3600);
    const auto make = [&](const QString& name, bool aged) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"1\",\"01\"");
        f.flush(); // a write after the time is set would set it again
        if (aged) {
            ASSERT_TRUE(f.setFileTime(old, QFileDevice::FileModificationTime));
        }
    };
    writeFile(lineFor("1", "01"));
    make("setup.dat.Ab12Cd", true);  // left by a killed save
    make("setup.dat.Xy34Zw", false); // another copy is saving right now
    make("setup.dat.bak", true);
    // Neither a seven-character suffix nor another base name matches, so these stay although aged.
    make("setup.dat.Ab12Cde", true);
    make("notes.dat.Ab12Cd", true);
    make("outside", true);
    // A symbolic link and a directory with matching names are not removed either.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), dir.filePath("setup.dat.Lk12Mn")));
    ASSERT_TRUE(QDir(dir.path()).mkdir("setup.dat.Dr12Ab"));

    // The return value counts removed files: only the aged six-character temporary goes.
    EXPECT_EQ(removeStaleSaveFiles(dir.path()), 1);
    EXPECT_EQ(filesInDir(), (QStringList{"notes.dat.Ab12Cd", "outside", "setup.dat", "setup.dat.Ab12Cde",
                                         "setup.dat.bak", "setup.dat.Dr12Ab", "setup.dat.Lk12Mn", "setup.dat.Xy34Zw"}));
}

TEST_F(SetupFileTest, AnEmptyTableSaysWhenTheFileBesideTheProgramWasNotRead)
{
    // The program's own directory, holding a setup file, while dir is the one the program keeps
    // its files in.
    QTemporaryDir beside;
    QFile f(setupFilePath(beside.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lineFor("1", "01"));
    f.close();

    // The first argument is the directory in use and the second the program's; the note names
    // both.
    const QString note = setupFileElsewhere(dir.path(), beside.path());
    EXPECT_TRUE(note.contains("cannot write to its own directory " + beside.path())) << note.toStdString();
    EXPECT_TRUE(note.contains("keeps its files in " + dir.path())) << note.toStdString();

    EXPECT_EQ(setupFileElsewhere(beside.path(), beside.path()), "");
    // An empty setup file in the directory in use is enough to suppress the note.
    writeFile("");
    EXPECT_EQ(setupFileElsewhere(dir.path(), beside.path()), ""); // the one in use is there
    ASSERT_TRUE(QFile::remove(path()));
    ASSERT_TRUE(QFile::remove(setupFilePath(beside.path())));
    EXPECT_EQ(setupFileElsewhere(dir.path(), beside.path()), ""); // a first start
}
