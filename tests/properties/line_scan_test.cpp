// Device > Scan Line... as logic, against simulated instruments in this process (0A, 0B and 1F on
// an RS-485 line): who is asked and how long the line waits for them, who is listed and how,
// Cancel, and what Add writes to setup.dat.
#include "controls/scan_line_controls.h"
#include "properties/line_scan.h"
#include "properties_fixture.h"

#include <functional>

using namespace nxf;
using namespace nxf::test;

namespace {

constexpr int kNormalTimeoutMs = 30; // the fixture's line time-out
constexpr int kPassTimeoutMs = 4;

class ScanFixture : public PropertiesFixture {
protected:
    ScanFixture()
    {
        sim::InstrumentOptions options;
        options.address = "1F";
        options.noise = false;
        bus.add(std::make_unique<sim::Instrument>(options));
        writeSetup("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"3\",\"0C\",\"Line C\",1,1,1,0,0\r\n");
        scan.setPassTimeout(kPassTimeoutMs);
        // Each command as it goes out, with the reply time-out it goes out under.
        QObject::connect(&link.status, &LinkStatus::transmittedChanged, [this](const QString& command) {
            transmitted << command;
            timeouts.insert(command, link.replyTimeout());
            if (onCommand)
                onCommand(command);
        });
    }

    QStringList rows() const
    {
        QStringList out;
        for (const ScanFind& f : scan.finds())
            out << QStringList{f.address,   f.serialNumber, f.description(),         f.unit,
                               f.fullScale, f.note(),       f.inTable ? "in" : "new"}
                       .join('|');
        return out;
    }

    QStringList transmitted;
    QHash<QString, int> timeouts;
    std::function<void(const QString&)> onCommand;
    ViewState view;
    LineScan scan{runner, view, clock, dir.path()};
};

TEST_F(ScanFixture, AsksEveryAddressButTheGlobalOneQuicklyThenReadsWhoAnswered)
{
    scan.run();
    ASSERT_TRUE(scan.finished());
    QStringList expected;
    for (int a = 1; a <= 0xFF; ++a)
        expected << QStringLiteral("!%1,mr,1").arg(QString::number(a, 16).toUpper().rightJustified(2, u'0'));
    for (const char* address : {"0A", "0B", "1F"})
        for (const char* detail : {"mr,7", "mr,100", "u,s", "e"})
            expected << QStringLiteral("!%1,%2").arg(address, detail);
    EXPECT_EQ(transmitted, expected);

    EXPECT_EQ(rows(), QStringList({"0A|NXF23010|NXF-M10 Nitrogen|L/min|10|already in the table|in",
                                   "0B|NXF23011|NXF-M10 Nitrogen|L/min|10||new",
                                   "1F|NXF23031|NXF-M10 Nitrogen|L/min|10||new"}));
    // The pass waits a short time for each address; the details get the line's own time-out, which
    // the line has again afterwards. Silence was expected: no "No connection!" box.
    EXPECT_EQ(timeouts.value("!01,mr,1"), kPassTimeoutMs);
    EXPECT_EQ(timeouts.value("!FF,mr,1"), kPassTimeoutMs);
    EXPECT_EQ(timeouts.value("!0B,mr,7"), kNormalTimeoutMs);
    EXPECT_EQ(link.replyTimeout(), kNormalTimeoutMs);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(view.text(ui::scan_line::asking), "3 instruments answered. Tick the ones to add.");
    EXPECT_EQ(view.value(ui::scan_line::progress), LineScan::kProgressSteps);

    // The one already in the table cannot be ticked; Add waits for a tick.
    EXPECT_FALSE(view.isEnabled(ui::scan_line::add));
    EXPECT_FALSE(scan.setTicked(0, true));
    EXPECT_FALSE(scan.add());
    EXPECT_TRUE(scan.setTicked(2, true));
    EXPECT_TRUE(view.isEnabled(ui::scan_line::add));

    // Afterwards silence is a lost connection again: two time-outs in a row raise the box.
    link.exchange("!05,mr,1");
    link.exchange("!06,mr,1");
    EXPECT_EQ(prompts.messages(), QStringList{"No connection!"});
}

TEST_F(ScanFixture, CancelOrAClosedPortStopsItBetweenTwoQueriesAndNothingIsAdded)
{
    const QByteArray before = fileBytes();
    const std::pair<std::function<void()>, QString> stops[] = {
        {[this] { scan.cancel(); }, "Cancelled before asking 11: 2 instruments answered. Tick the ones to add."},
        {[this] { port.close(); }, "The port closed before asking 11: 2 instruments answered. Tick the ones to add."},
    };
    for (const auto& [stop, outcome] : stops) {
        SCOPED_TRACE(outcome.toStdString());
        port.open();
        transmitted.clear();
        onCommand = [&stop](const QString& command) {
            if (command == "!10,mr,1")
                stop();
        };
        scan.run();
        ASSERT_TRUE(scan.finished());
        EXPECT_EQ(transmitted.size(), 16);
        EXPECT_EQ(transmitted.last(), "!10,mr,1");
        EXPECT_EQ(rows(),
                  QStringList({"0A|NXF23010||||already in the table|in", "0B|NXF23011||||not read: scan stopped|new"}));
        EXPECT_EQ(view.text(ui::scan_line::asking), outcome);
        EXPECT_EQ(link.replyTimeout(), kNormalTimeoutMs);
    }
    EXPECT_TRUE(scan.mainListChange() == MainListChange{});
    EXPECT_EQ(fileBytes(), before);
    EXPECT_EQ(registry.deviceCount, 2);
}

TEST_F(ScanFixture, AnInstrumentThatStopsAnsweringIsListedWithWhatWasRead)
{
    replies.insert("!0B,mr,100", QByteArray());
    scan.run();
    EXPECT_FALSE(transmitted.contains("!0B,u,s"));
    EXPECT_TRUE(transmitted.contains("!1F,e"));
    EXPECT_EQ(rows(), QStringList({"0A|NXF23010|NXF-M10 Nitrogen|L/min|10|already in the table|in",
                                   "0B|NXF23011|NXF-M10|||stopped answering|new",
                                   "1F|NXF23031|NXF-M10 Nitrogen|L/min|10||new"}));
    EXPECT_EQ(link.replyTimeout(), kNormalTimeoutMs);
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ScanFixture, AddGivesTheTickedOnesTheNextPositionsNumbersAndTheirDescriptionEnabled)
{
    scan.run();
    ASSERT_TRUE(scan.setTicked(1, true));
    ASSERT_TRUE(scan.setTicked(2, true));
    ASSERT_TRUE(scan.add());
    EXPECT_EQ(fileBytes(), "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"3\",\"0C\",\"Line C\",1,1,1,0,0\r\n"
                           "\"2\",\"0B\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n"
                           "\"4\",\"1F\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n");
    EXPECT_EQ(registry.deviceCount, 4);
    EXPECT_EQ(registry.state(3).fullScale, 10);
    const MainListChange expected{{}, {{"2", 3}, {"4", 4}}, false};
    EXPECT_TRUE(scan.mainListChange() == expected);
    // Saved through the file's stamp: the properties dialog's next OK finds nothing changed.
    EXPECT_FALSE(setupFileChanged(registry, dir.path()));
}

TEST_F(ScanFixture, ASetupDatChangedOnDiskIsReloadedOrKeptAsTheOperatorSays)
{
    scan.run();
    ASSERT_TRUE(scan.setTicked(1, true));
    ASSERT_TRUE(scan.setTicked(2, true));
    // Another copy of the program added 0B meanwhile.
    const QByteArray theirs = "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"9\",\"0B\",\"Theirs\",1,1,1,0,1\r\n";
    QFile file(setupFilePath(dir.path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(theirs);
    file.close();

    prompts.answer(PromptButton::Cancel);
    EXPECT_FALSE(scan.add());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::ReloadOverwriteCancel);
    EXPECT_EQ(fileBytes(), theirs);

    // Reloaded, 0B is theirs and only 1F is added.
    prompts.answer(PromptButton::Reload);
    EXPECT_TRUE(scan.add());
    EXPECT_EQ(fileBytes(), theirs + "\"2\",\"1F\",\"NXF-M10 Nitrogen\",1,1,1,0,1\r\n");
    EXPECT_TRUE(scan.finds()[1].inTable);
    const MainListChange expected{{}, {{"1", 1}, {"9", 2}, {"2", 3}}, true};
    EXPECT_TRUE(scan.mainListChange() == expected);
}

TEST_F(ScanFixture, LineTextIsShownAsDataAndBecomesASafeName)
{
    replies.insert("!0B,mr,1", "<b>S1</b>\x1b[2J");
    replies.insert("!0B,mr,7", "Model \"X\",\x07");
    replies.insert("!0B,mr,100", "Gas, with a comma, and more");
    scan.run();
    ASSERT_TRUE(scan.setTicked(1, true));
    ASSERT_TRUE(scan.add());
    const ScanFind& find = scan.finds()[1];
    EXPECT_EQ(find.serialNumber, "<b>S1</b>\x1b[2J"); // kept as read; the dialog shows its codes
    const DeviceEntry& added = registry.entry(3);
    EXPECT_EQ(added.name, "Model 'X',<07> Gas, with a comma, and mo");
    EXPECT_TRUE(storableTextProblem("name", added.name).isEmpty());
    // setup.dat reads back exactly what was added.
    const DeviceTableText back = parseDeviceTable(fileBytes());
    ASSERT_EQ(back.entries.size(), 3u);
    EXPECT_TRUE(back.problems.isEmpty()) << back.problems.join('\n').toStdString();
    EXPECT_EQ(back.entries[2], added);
    // Nothing read from the line went back onto it.
    for (const QString& sent : transmitted)
        EXPECT_FALSE(sent.contains("S1") || sent.contains("Model")) << sent.toStdString();
}

TEST(ScanNames, AreMadeFitForSetupDat)
{
    const std::pair<QString, QString> cases[] = {
        {"NXF-M10 Nitrogen", "NXF-M10 Nitrogen"},    {"A\x1b[2J", "A<1B>[2J"}, {"say \"hi\"", "say 'hi'"},
        {"  two   blanks  ", "two blanks"},          {"   ", "NXF"},           {QString(45, u'x'), QString(40, u'x')},
        {QStringLiteral("smile \u263A"), "smile ?"},
    };
    for (const auto& [read, name] : cases) {
        SCOPED_TRACE(read.toStdString());
        EXPECT_EQ(deviceNameFrom(read), name);
        EXPECT_TRUE(storableTextProblem("name", deviceNameFrom(read)).isEmpty());
    }
}

TEST(ScanTimeout, FollowsTheLineSpeedAndFraming)
{
    // (9 command bytes + 36 reply bytes) x bits per character at the speed, rounded up, + 50 ms.
    const std::pair<const char*, int> cases[] = {
        {"9600,N,8,1", 97},  {"115200,N,8,1", 54}, {"1200,E,7,2", 463},
        {"300,N,8,1", 1550}, {"110,N,8,1", 2000},  {"fast", 2000},
    };
    for (const auto& [settings, ms] : cases)
        EXPECT_EQ(scanReplyTimeoutMs(settings), ms) << settings;
}

} // namespace
