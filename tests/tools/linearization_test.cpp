// Linearization calibration against a simulated instrument whose gas table holds the points
// 408 ... 3000 counts at 10 % ... 100 %.
#include "tool_fixture.h"

#include "controls/linearization_controls.h"
#include "tools/linearization/linearization.h"

#include <QSignalSpy>

using namespace nxf;
using namespace nxf::test;

namespace {

class LinearizationTest : public ::testing::Test, protected ToolLine {
protected:
    LinearizationTest() : ToolLine("Linearization"), table(session) {}
    Linearization table;
};

// Builds the expected read order: counts at locations 133 down to 115 in steps of 2, then flows at
// 134 down to 116. That gives ten of each, one pair per row, with row 0 first.
QStringList tableReads()
{
    QStringList reads;
    for (int l = 133; l >= 115; l -= 2)
        reads << QString("mr,%1").arg(l);
    for (int l = 134; l >= 116; l -= 2)
        reads << QString("mr,%1").arg(l);
    return reads;
}

TEST_F(LinearizationTest, SetUpReadsTheTableIntoTheRows)
{
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::pointOptions[0]));
    table.load();
    // Set-up sends three commands before reading the table, the third switching the unit to "%".
    // The table reads then run from row 0 to row 9.
    EXPECT_EQ(heard(), QStringList({"iq,4615,6", "WRITE,4,N", "u,%"}) + tableReads());
    EXPECT_EQ(table.view.text(ui::linearization::counts[0]), "3000");
    EXPECT_EQ(table.view.text(ui::linearization::flows[0]), "100.0");
    EXPECT_EQ(table.view.text(ui::linearization::locations[0]), "133");
    EXPECT_EQ(table.view.text(ui::linearization::counts[9]), "408");
    EXPECT_EQ(table.view.text(ui::linearization::flows[9]), "10.0");
    EXPECT_EQ(table.view.text(ui::linearization::locations[9]), "115");
    EXPECT_TRUE(table.view.isEnabled(ui::linearization::pointOptions[5]));
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::countsScroll)); // until a row is chosen
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Each row writes only its own pair of locations: counts at 133 - 2r and flow at 134 - 2r.
TEST_F(LinearizationTest, RowsWriteTheirOwnLocationsAtBothEnds)
{
    table.load();
    QSignalSpy highlighted(&table, &Linearization::rowSelected);
    trace.clear();
    table.selectRow(0);
    EXPECT_EQ(highlighted.takeFirst().at(0).toInt(), 0);
    EXPECT_TRUE(table.view.isEnabled(ui::linearization::counts[0]));
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::counts[1]));
    EXPECT_EQ(table.view.value(ui::linearization::countsScroll), 3000);
    table.scrollChanged(2990);
    table.flowEntered(0, "100");
    table.selectRow(9);
    table.countsEntered(9, "410");
    table.flowEntered(9, "10");
    // Selecting a row first writes back that row's current counts (3000 for row 0, 408 for row 9).
    // Typed counts for row 9 appear twice in this trace. Flows go out as percent / 100 with three
    // decimals: 100 becomes 1.000 and 10 becomes 0.100.
    EXPECT_EQ(writes(), (QStringList{"mw,133,3000", "mw,133,2990", "mw,134,1.000", "mw,115,408", "mw,115,410",
                                     "mw,115,410", "mw,116,0.100"}));
    EXPECT_EQ(memory(133), "2990");
    EXPECT_EQ(memory(115), "410");
    EXPECT_EQ(memory(134), "1.000");
    EXPECT_EQ(table.view.text(ui::linearization::counts[0]), "2990");
    EXPECT_TRUE(prompts.messages().isEmpty());
    const QStringList log = auditLines();
    // An entry comes before the first write, so log[2] is the second write, the 2990 scroll. The
    // last line records the flow "0.1" as held before and "0.100" as sent.
    EXPECT_TRUE(log[2].endsWith(R"("Linearization","133","3000","2990","MW,133,2990")"));
    EXPECT_TRUE(log.last().endsWith(R"("116","0.1","0.100","MW,116,0.100")"));
}

TEST_F(LinearizationTest, AWriteThatCannotBeRecordedLocksTheTable)
{
    table.load();
    table.selectRow(0);
    trace.clear();
    fillDisk();
    table.scrollChanged(2990);
    table.scrollChanged(2980);
    table.flowEntered(0, "90");
    // Only the first scroll write reaches the instrument. Its record fails, so the later scroll
    // and flow entries send nothing and raise no further prompt.
    EXPECT_EQ(writes(), QStringList{"mw,133,2990"});
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_TRUE(prompts.messages()[0].startsWith("The calibration log could not be written: " + qt_error_string(ENOSPC)
                                                 + ".\rGas Table Calibration is stopped;"));
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::countsScroll));
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::counts[0]));
    // After the failure, the scroll bar, the row's counts box and the other rows' options are all
    // disabled.
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::pointOptions[1]));
}

TEST_F(LinearizationTest, ValuesOutsideWhatABoxAllowsAreRefusedBeforeSending)
{
    table.load();
    table.selectRow(4);
    trace.clear();
    // Counts must be digits only, within 120 to 4095; an empty entry is refused as well. Each
    // value raises exactly one prompt.
    for (const char* counts : {"119", "4096", "70000", "12a", ""}) {
        prompts.asked.clear();
        table.countsEntered(4, counts);
        ASSERT_EQ(prompts.messages().size(), 1) << counts;
        EXPECT_TRUE(prompts.messages()[0].startsWith("Counts must be a whole number from 120 to 4095!"));
    }
    // Flow accepts a plain decimal within 0 to 100. A sign, an exponent, a second point, a lone
    // point and empty text are each refused.
    for (const char* flow : {"100.1", "1.2.3", ".", "", "-5", "5e1"}) {
        prompts.asked.clear();
        table.flowEntered(4, flow);
        ASSERT_EQ(prompts.messages().size(), 1) << flow;
        EXPECT_TRUE(prompts.messages()[0].startsWith("Flow must be a number from 0 to 100 %F.S.!"));
    }
    // Entries for a row other than the selected one are ignored without sending anything or
    // prompting.
    table.countsEntered(3, "1500"); // a row not selected
    EXPECT_TRUE(heard().isEmpty());
    table.keyRefused(QChar('/'));
    EXPECT_EQ(prompts.messages().last(), "You can use only numerical characters [0-9]!\r ASCII(47)    Try again!");
}

TEST_F(LinearizationTest, WriteNotEchoedIsReported)
{
    table.load();
    table.selectRow(2);
    // replyTo makes the simulated instrument answer the given command with the given text instead
    // of the normal echo.
    takeOver = replyTo("mw,129,2500", "Error#4");
    table.scrollChanged(2500);
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! EEPROM is not Updated!\rCheck connection and try again!   [Error#4]"
                  + kBackDoorClosedNote);
    // An "Error" reply gets the back-door note added, and the instrument keeps its old counts,
    // 2424.
    EXPECT_EQ(memory(129), "2424");
    takeOver = replyTo("mw,129,2600", "MW,129,2601");
    // An echo that differs from the command (2601 for 2600) is also treated as a failed write,
    // with the echo shown in brackets and no note.
    table.countsEntered(2, "2600");
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! EEPROM is not Updated!\rCheck connection and try again!   [MW,129,2601]");
}

TEST_F(LinearizationTest, SetUpToleratesOneFailureAndEndsAtTheSecond)
{
    takeOver = replyTo("WRITE,4,N", "Error#4");
    table.load();
    // A single failed set-up command only prompts; the table is still read.
    EXPECT_EQ(prompts.messages(),
              QStringList{"Communication Error! Can Not Enable Update!\rController may be locked![Error#4]"});
    EXPECT_TRUE(table.tableRead());

    trace.clear();
    prompts.asked.clear();
    Linearization second(session);
    // An empty outer optional lets the simulator answer normally. The inner optional is the reply
    // to send instead.
    takeOver = [](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c == "WRITE,4,N" || c == "u,%")
            return std::optional<QByteArray>("Error#1");
        return std::nullopt;
    };
    second.load();
    // A second set-up failure ends the set-up right after "u,%", before any table read.
    EXPECT_EQ(heard(), (QStringList{"iq,4615,6", "WRITE,4,N", "u,%"}));
    ASSERT_EQ(prompts.messages().size(), 2);
    EXPECT_EQ(prompts.messages()[1],
              "Communication Error! Can not Set E.U. in to %F.S.!\rCheck connection and try again!   [Error#1]");
    EXPECT_FALSE(second.tableRead());
    second.selectRow(0);
    EXPECT_FALSE(second.view.isEnabled(ui::linearization::countsScroll));
}

TEST_F(LinearizationTest, BackDoorClosedLeavesTheRowsEmptyAndSilent)
{
    // If the first set-up command fails, set-up stops with no prompt. The rows stay disabled, and
    // later selection and scrolling send nothing.
    takeOver = replyTo("iq,4615,6", "Error#1");
    table.load();
    EXPECT_EQ(heard(), QStringList{"iq,4615,6"});
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_FALSE(table.view.isEnabled(ui::linearization::pointOptions[0]));
    table.selectRow(0);
    table.scrollChanged(500);
    EXPECT_EQ(heard().size(), 1);
}

TEST_F(LinearizationTest, TableValueMissingOrNotANumberEndsTheSetUp)
{
    // Both an empty reply and an error reply to row 4's counts read (133 - 2·4 = 125) end the
    // set-up. The reply text appears in brackets, and is empty for no reply.
    for (const QByteArray& reply : {QByteArray(), QByteArray("Error#2")}) {
        trace.clear();
        prompts.asked.clear();
        Linearization t(session);
        takeOver = replyTo("mr,125", reply);
        t.load();
        EXPECT_EQ(heard().last(), "mr,125");
        EXPECT_EQ(prompts.messages().last(), "Communication Error! Gas Table Calibration is terminated!\r"
                                             "Check connection and try again!   ["
                                                 + QString::fromLatin1(reply) + "]");
        EXPECT_FALSE(t.tableRead());
        EXPECT_FALSE(t.view.isEnabled(ui::linearization::pointOptions[0]));
    }
}

TEST_F(LinearizationTest, ExitRestoresTheDevicesUnit)
{
    struct Case {
        qint16 unit;
        const char* command;
    } cases[] = {{0, "U,%"}, {1, "U,L/min"}, {8, "U,LBPM"}, {9, "U,UD,1.5,M,N"}};
    registry.devices[0].userUnitFactor = 1.5;
    registry.devices[0].userUnitTimeBase = 1;
    registry.devices[0].userUnitDensity = 0;
    for (const Case& c : cases) {
        trace.clear();
        registry.state(1).engUnit = c.unit;
        QSignalSpy closed(&table, &Linearization::closeRequested);
        // Exit asks to close every time, sends exactly one command, and stays silent when that
        // command succeeds.
        table.exit();
        EXPECT_EQ(heard(), QStringList{c.command});
        EXPECT_EQ(closed.count(), 1);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
    takeOver = replyTo("U,UD,1.5,M,N", "Error#2");
    table.exit();
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Can not Restore E.U.!\rCheck connection and try again!   [Error#2]");
}

} // namespace
