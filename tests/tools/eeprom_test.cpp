// EEPROM export and import against a simulated instrument: the file byte for byte, the refusals of
// a file that cannot be imported, the exact writes of an upload, compare, and an upload cut short.
#include "tool_fixture.h"

#include "tools/eeprom/eeprom_export.h"
#include "tools/eeprom/eeprom_import.h"

#include "controls/eeprom_controls.h"
#include "support/fifo_watchdog.h"

#include <QDir>
#include <QSignalSpy>
#include <functional>
#include <optional>

using namespace nxf;
using namespace nxf::test;

namespace {

class EepromTest : public ::testing::Test, protected ToolLine {
protected:
    // Same ToolLine as the dialog tests, with the back door open so that uploads are accepted.
    EepromTest() : ToolLine("EEPROM import", backDoorOpen()) {}

    // The table of the simulated instrument as exported.
    QByteArray exported()
    {
        // A fresh exporter is used for each call, and its bytes are returned without saving. A
        // failed load is recorded as a test failure, but the bytes are still returned.
        EepromExport exporter(session);
        EXPECT_TRUE(exporter.load());
        return exporter.table().fileBytes();
    }
    QString writeFile(const QByteArray& bytes, const QString& name = "table.epr")
    {
        const QString path = dir.filePath(name);
        // f closes when it goes out of scope, so the bytes are on disk by the time the path is
        // returned.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray line(const char* location, const char* value)
    {
        // Locations and values are used as given, without the file's padding. For example,
        // line("16", "5.5") gives "16","5.5" followed by CR LF.
        return QByteArray("\"") + location + "\",\"" + value + "\"\r\n";
    }
    // The exported file with line `n` (from 1) replaced by `replacement` (which brings its own
    // line end, or none to drop the line).
    static QByteArray withLine(const QByteArray& bytes, int n, const QByteArray& replacement)
    {
        // Splitting on LF leaves the CR at the end of each piece, and leaves an empty piece after
        // the last LF.
        QList<QByteArray> lines = bytes.split('\n');
        // A CR LF replacement loses only its LF, which matches the other pieces. An empty
        // replacement becomes an empty piece and is dropped below, removing the line. "\r\n" keeps
        // its CR and so stays as an empty line.
        lines[n - 1] = replacement.endsWith("\r\n") ? replacement.chopped(1) : replacement;
        QByteArray out;
        // Each kept piece gets its LF back, and the trailing empty piece adds nothing.
        for (const QByteArray& l : lines)
            if (!l.isEmpty())
                out += l + '\n';
        return out;
    }
};

TEST_F(EepromTest, ExportReadsEveryLocationAndWritesTheFileByteForByte)
{
    // Puts a known value in location 50 so it can be found in the file.
    instrument().handle("mw,50,1234");
    const QByteArray bytes = exported();
    QStringList reads;
    // The export reads locations 0-72 and 100-134 in order: 73 plus 35 makes 108 reads.
    for (int l = 0; l <= 72; ++l)
        reads << QString("mr,%1").arg(l);
    for (int l = 100; l <= 134; ++l)
        reads << QString("mr,%1").arg(l);
    EXPECT_EQ(heard(), reads);

    const QList<QByteArray> lines = bytes.split('\n');
    // 108 entries plus one gap line make 109 lines, and the split yields a 110th, empty piece.
    ASSERT_EQ(lines.size(), 110); // 109 lines and nothing after the last CR LF
    EXPECT_TRUE(lines[109].isEmpty());
    // The location is padded to 3 characters and the value to 30, both inside quotes.
    EXPECT_EQ(lines[0], "\"0  \",\"0A                            \"\r");
    EXPECT_EQ(lines[50], "\"50 \",\"1234                          \"\r");
    EXPECT_TRUE(lines[72].startsWith("\"72 \",\""));
    // The gap between 72 and 100 is one record with two empty fields.
    EXPECT_EQ(lines[73], "\"\",\"\"\r");
    EXPECT_EQ(lines[74], "\"100\",\"Nitrogen                      \"\r");
    EXPECT_TRUE(lines[108].startsWith("\"134\",\"1.0 "));
}

TEST_F(EepromTest, ExportFillsItsTableRowByRowAndSaysHowFarItIs)
{
    // 40 ms a reading.
    takeOver = [this](const QByteArray&) -> std::optional<std::optional<QByteArray>> {
        // Each command costs 40 ms on the fake clock. Returning nullopt leaves the reply to the
        // simulated instrument, whose values still fill the table.
        clock.advanceMs(40);
        return std::nullopt;
    };
    EepromExport exporter(session);
    QStringList tables;
    QStringList progress;
    // Every text change is collected by control name, so each intermediate state of both texts is
    // kept.
    QObject::connect(&exporter.view, &ViewState::textChanged, [&](const QString& name, const QString& text) {
        if (name == ui::eeprom::exportTable.objectName())
            tables << text;
        else if (name == ui::eeprom::exportProgress.objectName())
            progress << text;
    });
    ASSERT_TRUE(exporter.load());

    // There is one table text per reading and none before the first, so the heading arrives
    // together with row 0.
    ASSERT_EQ(tables.size(), 108); // one row more after each reading
    // A display row is the location padded to 3 characters, 10 blanks, then the value padded to
    // 30: "0A" plus 28 blanks.
    EXPECT_EQ(tables[0], "[Gas Independent Variables]\n\n0  " + QString(10, ' ') + "0A" + QString(28, ' '));
    // The second text holds the heading, a blank line, row 0 and row 1, which makes 3 line ends.
    EXPECT_EQ(tables[1].count('\n'), 3);
    EXPECT_TRUE(tables[72].endsWith("\n72 " + QString(10, ' ') + "0" + QString(29, ' ')));
    EXPECT_FALSE(tables[72].contains("[Gas Dependent Variables]"));
    // The dependent heading first appears in text 73, together with the row for location 100.
    EXPECT_TRUE(
        tables[73].endsWith("\n[Gas Dependent Variables]\n\n100" + QString(10, ' ') + "Nitrogen" + QString(22, ' ')));
    EXPECT_EQ(tables.last(), exporter.table().display());

    // There is one text before any reading and one after each of the 108.
    ASSERT_EQ(progress.size(), 109);
    EXPECT_EQ(progress[0], "0 of 108 locations read");
    // 107 × 40 ms is 4.28 s, shown as 5, so the estimate is rounded up.
    EXPECT_EQ(progress[1], "1 of 108 locations read, about 5 s left"); // 107 x 40 ms
    // 54 left × 40 ms is 2.16 s, shown as 3 by the same rounding up.
    EXPECT_EQ(progress[54], "54 of 108 locations read, about 3 s left");
    // The final text carries no time estimate.
    EXPECT_EQ(progress.last(), "108 of 108 locations read");
    EXPECT_EQ(exporter.view.text(ui::eeprom::exportProgress), progress.last());
}

TEST_F(EepromTest, SaveOffersTheSerialNumberAsksBeforeReplacingAndWritesAtomically)
{
    EepromExport exporter(session);
    // Counts closeRequested to check that the dialog asks to close after a successful save and not
    // after a failed one.
    QSignalSpy closed(&exporter, &EepromExport::closeRequested);
    ASSERT_TRUE(exporter.load());
    // The file already exists, under the proposed name, so replacing it needs a question.
    const QString path = writeFile("old", "NXF23010.epr");
    prompts.answerFile(path);
    prompts.answer(PromptButton::Cancel); // not this one: the file box again
    prompts.answerFile(path);
    // This is the second attempt, with the same path, and Ok allows the replacement.
    prompts.answer(PromptButton::Ok);
    exporter.save();
    // The order asked is: file box, replace question, file box again, replace question again.
    ASSERT_GE(prompts.asked.size(), 4u);
    EXPECT_EQ(prompts.asked[0].text, "Save EEPROM Table to the File");
    EXPECT_EQ(prompts.asked[0].proposed, dir.filePath("NXF23010.epr"));
    EXPECT_EQ(prompts.asked[1].text, "Replace existing file - " + path + "?");
    EXPECT_EQ(prompts.asked[2].kind, AskedPrompt::SaveFile);
    EXPECT_EQ(prompts.messages().last(), "EEPROM Table has been Saved. Click OK.");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The old content is gone, and the file holds exactly the table's bytes.
    EXPECT_EQ(f.readAll(), exporter.table().fileBytes());
    EXPECT_EQ(closed.count(), 1);

    // A file that cannot be written is reported; the dialog stays.
    prompts.asked.clear();
    // The directory does not exist, so the save fails with an exclamation and the exporter does
    // not request closing.
    prompts.answerFile(dir.filePath("no/such/dir/x.epr"));
    exporter.save();
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(EepromTest, EveryExportReportedSavedIsAcceptedByTheImportAndTheRestIsRefused)
{
    struct Case {
        int location;
        QByteArray reply;
        // The expected code is the character's value in two uppercase hex digits as the message
        // prints it; a tab gives 09.
        const char* refusedCode; // nullptr: the file carries it
    };
    // The first five cases are refused. The rest must survive a save and a read, including a
    // comma, bytes above 127, an empty value, leading and trailing blanks, 40 characters (past the
    // 30-column padding) and a backslash.
    const Case cases[] = {
        {101, "ab\"c", "22"},
        {101, "\"", "22"},
        {102, "Air\tdry", "09"},
        {50,
         "12\x01"
         "34",
         "01"},
        {5, "\x7f", "7F"},
        {103, "a,b \x93 \xe9", nullptr},
        {104, "", nullptr},
        {105, "  lead and trail  ", nullptr},
        {106, QByteArray(40, 'x'), nullptr},
        {107, "MW,107,\\", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1: %2").arg(c.location).arg(QString::fromLatin1(c.reply)).toStdString());
        const QString command = QString("mr,%1").arg(c.location);
        // Only this one read is answered with c.reply, and every other location keeps the
        // simulated value.
        takeOver = replyTo(command.toLatin1(), c.reply);
        prompts.asked.clear();
        const QString path = dir.filePath(QString("t%1.epr").arg(c.location));
        EepromExport exporter(session);
        ASSERT_TRUE(exporter.load());
        prompts.answerFile(path);
        exporter.save();
        ASSERT_FALSE(prompts.messages().isEmpty());
        // The advice depends on the location: 100 and above points to the gas info editor,
        // anything lower to a memory write with the back door open.
        if (c.refusedCode) {
            EXPECT_EQ(prompts.messages().last(),
                      QString("Location %1 holds a character the EEPROM file cannot carry (<%2>).")
                              .arg(c.location)
                              .arg(c.refusedCode)
                          + (c.location >= 100 ? "\rCorrect it with Tools > Edit Gas Info, then export again."
                                               : "\rCorrect it with Query > Memory > Write (with the back door open), "
                                                 "then export again.")
                          + "\rNothing has been saved.");
            EXPECT_FALSE(QFile::exists(path));
            // Clears the script so no answer queued for this case is left over for the next case's
            // prompts.
            prompts.script.clear();
            continue;
        }
        EXPECT_EQ(prompts.messages().last(), "EEPROM Table has been Saved. Click OK.");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // On a failed read, the line and the problem are printed.
        const EepromFileRead read = readEepromFile(f.readAll());
        ASSERT_TRUE(read.table) << read.line << ": " << read.problem.toStdString();
        // Both sides are trimmed because the file pads values with blanks.
        EXPECT_EQ(read.table->valueField(c.location).trimmed(), QString::fromLatin1(c.reply).trimmed());
        // Every other location must also read back the same as the exported table.
        EXPECT_EQ(*read.table, exporter.table());
    }
}

TEST_F(EepromTest, ProposedFileNameCannotLeaveTheProgramsDirectory)
{
    // Location 1 supplies the proposed file name, and path separators in it must not reach the
    // path.
    instrument().handle("mw,1,../../etc/x");
    EepromExport exporter(session);
    ASSERT_TRUE(exporter.load());
    EXPECT_EQ(exporter.proposedPath(), dir.filePath("_.._etc_x.epr"));
}

TEST_F(EepromTest, ExportWithoutAReplyStopsAndCannotSave)
{
    // From mr,17 on, the instrument gives no reply.
    takeOver = goneFrom("mr,17");
    EepromExport exporter(session);
    EXPECT_FALSE(exporter.load());
    EXPECT_FALSE(exporter.view.isEnabled(ui::eeprom::exportSave));
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith("Communication Error! EEPROM Table Reading is terminated!"));
    EXPECT_TRUE(prompts.messages()[0].contains("\"mr,17\""));
    // mr,0 to mr,17 is 18 commands, the last of them unanswered, and nothing follows it.
    EXPECT_EQ(heard().size(), 18); // no read after the silent one
    // With no table read, save shows no file box at all.
    exporter.save();
    EXPECT_TRUE(std::none_of(prompts.asked.begin(), prompts.asked.end(),
                             [](const AskedPrompt& a) { return a.kind == AskedPrompt::SaveFile; }));
}

TEST_F(EepromTest, ImportWritesExactlyTheAllowedLocationsWithTheirPaddingAndLogsEach)
{
    const QByteArray bytes = exported();
    trace.clear();
    EepromImport importer(session);
    QSignalSpy closed(&importer, &EepromImport::closeRequested);
    ASSERT_TRUE(importer.openPath(writeFile(bytes)));
    EXPECT_TRUE(importer.view.text(ui::eeprom::importWindow).startsWith("Import EEPROM ..."));
    EXPECT_TRUE(importer.view.isVisible(ui::eeprom::importTable));
    importer.upload();

    QStringList written = writes();
    // 108 exported locations minus 0, 3 and 7 leaves 105 writes.
    ASSERT_EQ(written.size(), 105);
    EXPECT_EQ(written[0], "MW,1,NXF23010                      "); // 30 characters, blanks included
    for (const QString& w : written) {
        const int location = w.section(',', 1, 1).toInt();
        EXPECT_FALSE(location == 0 || location == 3 || location == 7 || (location > 72 && location < 100))
            << w.toStdString();
    }
    // The last two writes are locations 133 and 134, so the order is kept to the end.
    EXPECT_EQ(written[103].left(7), "MW,133,");
    EXPECT_EQ(written[104].left(7), "MW,134,");
    // Each write is followed by the pause before the next.
    EXPECT_EQ(heard().mid(1, 3),
              (QStringList{"MW,1,NXF23010                      ", "pause 250", "MW,2,0                             "}));
    EXPECT_EQ(prompts.messages().last(), "EEPROM Table has been Saved. Click OK.");
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Information);
    EXPECT_EQ(closed.count(), 1);
    // 106 lines: the header plus one record per write.
    EXPECT_EQ(auditLines().size(), 106);
    // The stored value is "0", without the padding blanks sent with it.
    EXPECT_EQ(memory(2), "0"); // stored without the padding
}

TEST_F(EepromTest, ImportSaysAfterEveryWriteHowManyOfTheWritesAreDoneAndTheTimeLeft)
{
    const QByteArray bytes = exported();
    // 80 ms a write and the 250 ms pause after it.
    takeOver = [this](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c.startsWith("MW,"))
            clock.advanceMs(80);
        return std::nullopt;
    };
    // Each session pause advances the fake clock by its own length, so the estimates include the
    // pauses.
    QObject::connect(&session, &ToolSession::paused, [this](int ms) { clock.advanceMs(ms); });
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(bytes)));
    QStringList progress;
    QList<int> bar;
    QObject::connect(&importer.view, &ViewState::textChanged, [&](const QString& name, const QString& text) {
        if (name == ui::eeprom::importProgressText.objectName()) {
            progress << text;
            bar << importer.view.value(ui::eeprom::importProgress);
            EXPECT_TRUE(importer.view.isVisible(ui::eeprom::importProgressText));
        }
    });
    importer.upload();

    // One text before the first write and one after each of the 105.
    ASSERT_EQ(progress.size(), 106);
    EXPECT_EQ(progress[0], "0 of 105 locations written");
    // The pause after a write comes once it is counted: the first estimate is the write alone.
    EXPECT_EQ(progress[1], "1 of 105 locations written, about 9 s left");  // 104 x 80 ms
    EXPECT_EQ(progress[2], "2 of 105 locations written, about 22 s left"); // 103 x (80 + 250 + 80) / 2 ms
    // 70 writes and 69 pauses took 5600 + 17250 ms, or about 326 ms a write. For the 35 writes
    // left that is about 11.4 s, rounded up to 12.
    EXPECT_EQ(progress[70], "70 of 105 locations written, about 12 s left");
    EXPECT_EQ(progress.last(), "105 of 105 locations written");
    // At every text change, the bar value equals the number of locations written so far.
    for (int n = 0; n < bar.size(); ++n)
        EXPECT_EQ(bar[n], n);
    // Both the progress text and the bar are hidden once the upload ends.
    EXPECT_FALSE(importer.view.isVisible(ui::eeprom::importProgressText));
    EXPECT_FALSE(importer.view.isVisible(ui::eeprom::importProgress));
}

TEST_F(EepromTest, RefusedFilesNameTheirLineAndWriteNothing)
{
    const QByteArray good = exported();
    struct Case {
        const char* what;
        QByteArray bytes;
        int line;
        const char* problem;
    } cases[] = {
        {"more than 109 entries", good + line("135", "0"), 110, "more than 109 entries"},
        {"fewer than 109", withLine(good, 109, ""), 109, "ends before it"},
        {"malformed record", withLine(good, 12, "\"11 \",12\r\n"), 12, "not a record"},
        {"unquoted", withLine(good, 3, "2,0\r\n"), 3, "not a record"},
        {"location of another line", withLine(good, 40, line("41", "0")), 40, "does not match"},
        {"gap line with a location", withLine(good, 74, line("73", "0")), 74, "should be empty"},
        {"CR inside a value", withLine(good, 20, "\"19 \",\"1\r!0A,mw,25,0\"\r\n"), 20, "control character"},
        {"control character", withLine(good, 90, line("115", "408\x01")), 90, "control character"},
        // Only one empty line after the table is what an editor adds.
        {"two empty lines at the end", good + "\r\n\r\n", 110, "more than 109 entries"},
        {"a line of blanks at the end", good + " \r\n", 110, "more than 109 entries"},
        {"an empty line for the last entry", withLine(good, 109, "") + "\r\n", 109, "ends before it"},
        {"an empty line inside", withLine(good, 50, "\r\n"), 50, "not a record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        // Cleared so that any byte this case sends to the port can be seen.
        port.written.clear();
        EepromImport importer(session);
        EXPECT_FALSE(importer.openPath(writeFile(c.bytes)));
        ASSERT_EQ(prompts.messages().size(), 1);
        const QString message = prompts.messages()[0];
        EXPECT_TRUE(message.startsWith(QString("The file cannot be imported: line %1: ").arg(c.line)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(c.problem)) << message.toStdString();
        EXPECT_FALSE(importer.view.isEnabled(ui::eeprom::upload));
        // Upload after a refused file sends nothing and says that a file must be opened first.
        importer.upload();
        EXPECT_TRUE(port.written.isEmpty());
        EXPECT_EQ(prompts.messages().last(),
                  "Open an EEPROM table file first.\rNothing has been written to the instrument.");
    }
}

TEST_F(EepromTest, AFileEndingInOneEmptyLineIsRead)
{
    const QByteArray good = exported();
    // A single trailing empty line, with CR LF or with LF alone, must read as the same table.
    for (const QByteArray& end : {QByteArray("\r\n"), QByteArray("\n")}) {
        SCOPED_TRACE(end.toStdString());
        const EepromFileRead read = readEepromFile(good + end);
        ASSERT_TRUE(read.table) << read.line << ": " << read.problem.toStdString();
        EXPECT_EQ(*read.table, *readEepromFile(good).table);
        EepromImport importer(session);
        EXPECT_TRUE(importer.openPath(writeFile(good + end)));
        EXPECT_TRUE(importer.view.isEnabled(ui::eeprom::upload));
    }
    // Neither ending produced a message.
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(EepromTest, AFileThatCannotBeATableIsRefusedWithoutWaitingOrReadingIt)
{
    const QString path = dir.filePath("chosen.epr");
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [] {}, "is not a regular file (a FIFO)."},
        {"a link to /dev/zero", [&] { QFile::link("/dev/zero", path); }, "is not a regular file (a character device)."},
        {"a directory", [&] { QDir(dir.path()).mkdir("chosen.epr"); }, "is not a regular file (a directory)."},
        {"a sparse file of 1 GB",
         [&] {
             QFile f(path);
             // resize to 2^30 bytes gives a 1 GB file, which the message shows as 1.0 GB against
             // the 64 kB bound.
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30));
         },
         "is 1.0 GB; an EEPROM table file is never larger than 64 kB."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.asked.clear();
        std::optional<FifoWatchdog> fifo;
        // The watchdog is emplaced before make and is checked afterwards to show that opening did
        // not wait for a writer.
        if (QByteArray(c.what) == "a FIFO")
            fifo.emplace(path);
        c.make();
        EepromImport importer(session);
        EXPECT_FALSE(importer.openPath(path));
        ASSERT_EQ(prompts.messages().size(), 1);
        // The path in the message uses the platform's native separators.
        EXPECT_EQ(prompts.messages()[0], QDir::toNativeSeparators(path) + " " + c.said);
        EXPECT_FALSE(importer.view.isEnabled(ui::eeprom::upload));
        if (fifo) {
            EXPECT_FALSE(fifo->fired()) << "opening waited for a writer";
        }
        // Cleanup covers every case, whether file, link or directory, so that the next case starts
        // with nothing at the path.
        fifo.reset();
        QFile::remove(path);
        QDir(dir.path()).rmdir("chosen.epr");
    }
}

TEST_F(EepromTest, CompareListsWhatWouldChangeAndTheLogKeepsTheOldValue)
{
    const QByteArray bytes = withLine(exported(), 17, line("16", "5.5"));
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(bytes)));
    trace.clear();
    importer.compare();
    EXPECT_TRUE(writes().isEmpty());
    // Compare reads the 105 writable locations and writes nothing.
    EXPECT_EQ(heard().size(), 105);
    ASSERT_EQ(importer.changes().size(), 1);
    EXPECT_EQ(importer.changes()[0].location, 16);
    EXPECT_EQ(importer.changes()[0].before, "2.0");
    EXPECT_EQ(importer.changes()[0].after, "5.5");
    EXPECT_TRUE(importer.view.isVisible(ui::eeprom::changesFrame));
    EXPECT_EQ(importer.view.text(ui::eeprom::changes),
              QString("1 of 105 locations would change (old \u2192 new):\n 16:  \"2.0\"  \u2192  \"5.5\""));

    importer.upload();
    EXPECT_EQ(memory(16), "5.5");
    const QStringList log = auditLines();
    const auto record16 = std::find_if(log.begin(), log.end(), [](const QString& l) { return l.contains(",\"16\","); });
    ASSERT_NE(record16, log.end());
    // The log record keeps the value read before the write, 2.0, next to the new value and the
    // command sent.
    EXPECT_TRUE(record16->endsWith(R"("EEPROM import","16","2.0","5.5","MW,16,5.5")")) << record16->toStdString();
}

TEST_F(EepromTest, RefusedWriteInTheMiddleStopsAndSaysWhatWasWritten)
{
    const QByteArray bytes = exported();
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(bytes)));
    trace.clear();
    // Only the write of location 17 is answered with Error#4.
    takeOver = replyTo("MW,17," + QByteArray("0") + QByteArray(29, ' '), "Error#4");
    QSignalSpy closed(&importer, &EepromImport::closeRequested);
    importer.upload();
    const QStringList written = writes();
    // 2 + 3 + 10 writes: locations 1-2, 4-6 and 8-17, with 17 refused.
    ASSERT_EQ(written.size(), 15); // 1-2, 4-6, 8-17
    EXPECT_TRUE(written.last().startsWith("MW,17,"));
    // The refused location 17 is not in the written list, and Error#4 brings the back-door note.
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! EEPROM Table Writing is terminated!\rCheck connection and try again!   [Error#4]"
                  + kBackDoorClosedNote
                  + "\r\rStopped at: the write of location 17.\r"
                    "Already written (kept by the instrument): locations 1-2, 4-6, 8-16.");
    EXPECT_FALSE(importer.view.isVisible(ui::eeprom::importProgress));
    // A failed upload still requests closing.
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(EepromTest, SilenceInTheMiddleStopsTheUploadToo)
{
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(exported())));
    trace.clear();
    takeOver = goneFrom("MW,101");
    importer.upload();
    EXPECT_EQ(writes().size(), 72); // 1-72 without 3 and 7, 100, and the silent 101
    // The empty brackets show that no reply text came back from the silent write.
    EXPECT_TRUE(prompts.messages().last().contains("[]\r\rStopped at: the write of location 101."));
    EXPECT_TRUE(prompts.messages().last().endsWith("locations 1-2, 4-6, 8-72, 100."));
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
}

TEST_F(EepromTest, ClosingDuringUploadStopsBetweenTwoWrites)
{
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(exported())));
    trace.clear();
    // The stop is requested at the pause after the fifth write (locations 1, 2, 4, 5 and 6), so
    // the next writable location, 8, is where it stops.
    QObject::connect(&session, &ToolSession::paused, [this] {
        if (writes().size() == 5)
            session.requestStop();
    });
    importer.upload();
    EXPECT_EQ(writes().size(), 5);
    EXPECT_EQ(prompts.messages().last(), "EEPROM Table Writing is stopped!\r\rStopped at: the write of location 8.\r"
                                         "Already written (kept by the instrument): locations 1-2, 4-6.");
    // Stopped on request, yet the instrument holds half a table: a warning, not a plain notice.
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
}

TEST_F(EepromTest, ExportedTableImportsBackUnchanged)
{
    // These values must round-trip too.
    instrument().handle("mw,107,");         // an empty text is a value too
    instrument().handle("mw,105,Air, dry"); // and a comma is just a character
    const QByteArray bytes = exported();
    QList<QString> before;
    for (int l : EepromTable::exportedLocations())
        before << memory(l);
    EepromImport importer(session);
    ASSERT_TRUE(importer.openPath(writeFile(bytes)));
    importer.upload();
    QList<QString> after;
    for (int l : EepromTable::exportedLocations())
        after << memory(l);
    // Re-importing the export changes no location, and a fresh export is byte-identical to the
    // first.
    EXPECT_EQ(after, before);
    EXPECT_EQ(exported(), bytes);
}

} // namespace
