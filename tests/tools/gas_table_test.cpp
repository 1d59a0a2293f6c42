// The gas table editor against a simulated instrument.
#include "tool_fixture.h"

#include "controls/gas_table_controls.h"
#include "tools/gas_table/gas_table_editor.h"

#include <QSignalSpy>

using namespace nxf;
using namespace nxf::test;

namespace {

class GasTableTest : public ::testing::Test, protected ToolLine {
protected:
    // The fixture names the tool "Gas table editor", which is the first field of each audit line;
    // instrument 1 holds gas table index 2, and the window title below shows it as "#3".
    GasTableTest() : ToolLine("Gas table editor") { registry.state(1).gasTable = 2; }
};

// The editor's fields map in order to location 1 and then locations 100 to 109, so field index 6
// is location 105, index 8 is 107 and index 4 is 103.
TEST_F(GasTableTest, ReadsElevenFieldsAndSavesThemInOrderOneSecondApart)
{
    GasTableEditor editor(session);
    QSignalSpy closed(&editor, &GasTableEditor::closeRequested);
    ASSERT_TRUE(editor.load());
    EXPECT_EQ(editor.view.text(ui::gas_table::window), "Edit Gas Table #3   [1-10]");
    // Reads use lower-case "mr" and follow field order, one command per field, with no pauses
    // between them.
    EXPECT_EQ(heard(), (QStringList{"mr,1", "mr,100", "mr,101", "mr,102", "mr,103", "mr,104", "mr,105", "mr,106",
                                    "mr,107", "mr,108", "mr,109"}));
    EXPECT_EQ(editor.view.text(ui::gas_table::fields[0]), "NXF23010");
    EXPECT_EQ(editor.view.text(ui::gas_table::fields[10]), "01/15/2026");
    EXPECT_TRUE(editor.view.isEnabled(ui::gas_table::save));

    trace.clear();
    editor.setField(6, "Air, dry"); // a comma goes out unchanged
    editor.save();
    // Save writes every field in load order, not only the edited one. It waits 1000 ms after each
    // write from location 100 on, but not between location 1 and location 100. Upper-case "MW"
    // carries the value exactly as typed, so the comma in "Air, dry" goes out unchanged.
    EXPECT_EQ(heard(), (QStringList{"MW,1,NXF23010", "MW,100,Nitrogen",     "pause 1000", "MW,101,10",
                                    "pause 1000",    "MW,102,70.0",         "pause 1000", "MW,103,14.696",
                                    "pause 1000",    "MW,104,1.2506",       "pause 1000", "MW,105,Air, dry",
                                    "pause 1000",    "MW,106,NXF Flow Lab", "pause 1000", "MW,107,QC",
                                    "pause 1000",    "MW,108,01/15/2025",   "pause 1000", "MW,109,01/15/2026",
                                    "pause 1000"}));
    EXPECT_EQ(memory(105), "Air, dry");
    EXPECT_EQ(prompts.messages().last(), "Gas Table has been Saved. Click OK.");
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(editor.view.isVisible(ui::gas_table::saveProgress));
    const QStringList log = auditLines();
    // There are 12 audit lines: one comes before the eleven writes, so log[7] is the seventh
    // write, location 105. That line holds the old value, the new value and the command sent.
    ASSERT_EQ(log.size(), 12);
    EXPECT_TRUE(log[7].endsWith(R"("Gas table editor","105","Nitrogen","Air, dry","MW,105,Air, dry")"));
}

TEST_F(GasTableTest, SavingStopsAfterAWriteThatCannotBeRecorded)
{
    GasTableEditor editor(session);
    ASSERT_TRUE(editor.load());
    fillDisk();
    editor.save();
    // When the log cannot record the first write, no further write follows it, and the prompt
    // gives the system error text for a full disk.
    EXPECT_EQ(writes(), QStringList{"MW,1,NXF23010"});
    EXPECT_TRUE(prompts.messages().last().startsWith(
        "The calibration log could not be written: " + qt_error_string(ENOSPC) + ".\rGas Table Saving is stopped;"));
}

TEST_F(GasTableTest, TextThatCannotGoIntoACommandIsRefusedBeforeAnyWrite)
{
    GasTableEditor editor(session);
    ASSERT_TRUE(editor.load());
    // The cases cover a carriage return carrying a second command, a line feed, a control byte and
    // a double quote. Each case is checked before anything reaches the instrument, including
    // location 1. The trace and prompts are reset so that each case is judged alone.
    for (const QString& bad : {QString("QC\r!0A,mw,25,0"), QString("QC\nx"), QString("Q\x01"), QString("say \"hi\"")}) {
        SCOPED_TRACE(bad.toStdString());
        trace.clear();
        prompts.asked.clear();
        QSignalSpy closed(&editor, &GasTableEditor::closeRequested);
        editor.setField(8, bad);
        editor.save();
        EXPECT_TRUE(writes().isEmpty());
        ASSERT_EQ(prompts.messages().size(), 1);
        EXPECT_TRUE(prompts.messages()[0].startsWith("The text of location 107 cannot be written: "));
        // A refused text keeps the editor open so that the field can be corrected.
        EXPECT_EQ(closed.count(), 0);
    }
}

TEST_F(GasTableTest, WriteRefusedInTheMiddleEndsTheSavingAndSaysWhatWasWritten)
{
    GasTableEditor editor(session);
    QSignalSpy closed(&editor, &GasTableEditor::closeRequested);
    ASSERT_TRUE(editor.load());
    trace.clear();
    editor.setField(4, "abc"); // the instrument holds a number there and refuses
    editor.save();
    EXPECT_EQ(writes(), (QStringList{"MW,1,NXF23010", "MW,100,Nitrogen", "MW,101,10", "MW,102,70.0", "MW,103,abc"}));
    // The report lists the locations the instrument has already taken, joining consecutive ones
    // into a range ("100-102"), and names the write that failed. The editor still asks to close.
    EXPECT_EQ(prompts.messages().last(),
              "Communication Error! Gas Table Saving is terminated!\rCheck connection and try again!   [Error#2]"
              "\r\rStopped at: the write of location 103.\r"
              "Already written (kept by the instrument): locations 1, 100-102.");
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(GasTableTest, FieldWithoutAReplyStopsTheReadingAndSaveStaysOff)
{
    // From "mr,104" on, the simulated instrument stops answering. The reads of locations 1 and 100
    // to 104 make the six commands heard, and no read after the failed one is tried.
    takeOver = goneFrom("mr,104");
    GasTableEditor editor(session);
    EXPECT_FALSE(editor.load());
    EXPECT_EQ(heard().size(), 6);
    EXPECT_TRUE(prompts.messages().last().startsWith("Communication Error! Gas Table Reading is terminated!"));
    EXPECT_FALSE(editor.view.isEnabled(ui::gas_table::save));
    // A direct save() call after a failed load sends nothing, not only the disabled button.
    editor.save();
    EXPECT_TRUE(writes().isEmpty());
}

} // namespace
