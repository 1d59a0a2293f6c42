// The tools' exchange path on a line to a simulated instrument.
#include "tool_fixture.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// Uses the default procedure name and a default instrument, with the back door closed.
class ToolExchangeTest : public ::testing::Test, protected ToolLine {};

TEST_F(ToolExchangeTest, FramesForTheCurrentInstrumentAndTellsAnEmptyReplyFromNone)
{
    EXPECT_EQ(session.toolExchange("mr,4"), "9600");
    // The port receives the command with its address and a carriage return, while the link reports
    // it without the carriage return.
    EXPECT_EQ(port.written, "!0A,mr,4\r");
    EXPECT_EQ(link.transmitted(), "!0A,mr,4");
    takeOver = replyTo("mr,107", "");
    // An empty reply stays distinct from no reply in readLine: it gives an empty string rather
    // than nullopt.
    EXPECT_EQ(session.readLine("mr,107"), std::optional<QString>(QString()));
    takeOver = goneFrom("mr,");
    EXPECT_EQ(session.readLine("mr,108"), std::nullopt);
    // toolExchange returns an empty string for both an empty reply and no reply.
    EXPECT_EQ(session.toolExchange("mr,108"), "");
}

TEST_F(ToolExchangeTest, WaitsForAnotherCommandsReplyBeforeSending)
{
    // A command of someone else is still out: its reply must not be taken for the tool's.
    link.SendCommand(link.frame("0A", "mr,5"));
    EXPECT_EQ(session.toolExchange("mr,4"), "9600");
    // mr,5 is heard first, so the tool's command was sent only after the earlier reply arrived.
    EXPECT_EQ(heard(), (QStringList{"mr,5", "mr,4"}));
}

TEST_F(ToolExchangeTest, ClosedPortThatWillNotOpenStopsBeforeSending)
{
    port.close();
    port.failOpen = true;
    EXPECT_FALSE(session.ensurePortOpen());
    EXPECT_EQ(session.readLine("mr,1"), std::nullopt);
    EXPECT_TRUE(port.written.isEmpty());
}

TEST_F(ToolExchangeTest, LoggedWriteRecordsTheSerialNumberReadOnceBeforeTheFirstWrite)
{
    // Handled directly by the instrument, so it opens the back door without going through the
    // trace.
    instrument().handle("iq,4615,6");
    session.loggedWrite("MW,35,0.000500", "35", "0.000500");
    session.loggedWrite("MW,36,-0.500000", "36", "-0.500000", QString("-0.160000"));
    // The serial number (mr,1) is read once, before the first write, and is not read again before
    // the second.
    EXPECT_EQ(heard(), (QStringList{"mr,1", "MW,35,0.000500", "MW,36,-0.500000"}));
    const QStringList lines = auditLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1], R"(2026-01-05,10:00:00,"0A","NXF23010","Test","35",,"0.000500","MW,35,0.000500")");
    // The optional fourth argument fills the field between the location and the value. The first
    // write has no such argument and leaves that field empty.
    EXPECT_TRUE(lines[2].endsWith(R"("36","-0.160000","-0.500000","MW,36,-0.500000")"));
}

TEST_F(ToolExchangeTest, ALogThatCannotBeOpenedStopsBeforeTheFirstWrite)
{
    // The log lies in a directory that does not exist, so it cannot be opened (ENOENT).
    // loggedWrite then returns an empty string and sends nothing.
    AuditLog nowhere(dir.filePath("missing/calibration.log"));
    ToolSession s(link, registry, prompts, clock, nowhere, "Test");
    s.setSerialNumber("NXF23010");
    EXPECT_EQ(s.loggedWrite("MW,100,Argon", "100", "Argon"), "");
    EXPECT_TRUE(s.recordFailed());
    EXPECT_TRUE(writes().isEmpty());
    EXPECT_EQ(s.recordFailureMessage("Gas Table Saving"),
              "The calibration log could not be written: " + qt_error_string(ENOENT)
                  + ".\rGas Table Saving is stopped; nothing more is written to the instrument."
                    "\r\rStopped at: the write of location 100 (not sent).\r"
                    "Nothing was written to the instrument's memory.\r\r"
                    "Make room on the disk or make "
                  + nowhere.path() + " writable, then run it again.");
}

TEST_F(ToolExchangeTest, ARecordThatFailsStopsEveryLaterWrite)
{
    instrument().handle("iq,4615,6");
    session.loggedWrite("MW,100,Argon", "100", "Argon");
    // Marks 100 as written, so the later message can list it as kept by the instrument.
    session.noteWritten("100");
    fillDisk();
    // Write 101 is still sent and answered. Only its record fails, and after that every write
    // returns an empty string without being sent.
    EXPECT_EQ(session.loggedWrite("MW,101,10", "101", "10"), "MW,101,10");
    EXPECT_TRUE(session.recordFailed());
    EXPECT_EQ(session.loggedWrite("MW,102,1", "102", "1"), "");
    EXPECT_EQ(writes(), (QStringList{"MW,100,Argon", "MW,101,10"}));
    const QString message = session.recordFailureMessage("Gas Table Saving");
    EXPECT_TRUE(message.startsWith("The calibration log could not be written: " + qt_error_string(ENOSPC) + "."));
    EXPECT_TRUE(message.contains("Stopped at: the record of the write of location 101 (the write was sent and "
                                 "answered [MW,101,10], but it is not in the log).\r"
                                 "Already written (kept by the instrument): location 100."));
}

TEST_F(ToolExchangeTest, CutShortNoteNamesTheStepAndTheLocationsWritten)
{
    EXPECT_EQ(session.cutShortNote("the write of location 113"),
              "\r\rStopped at: the write of location 113.\rNothing was written to the instrument's memory.");
    // Consecutive locations are joined into ranges: 1,2 → 1-2; 4,5,6 → 4-6; 8 stays alone; 100,101
    // → 100-101.
    for (const char* l : {"1", "2", "4", "5", "6", "8", "100", "101"})
        session.noteWritten(l);
    EXPECT_EQ(session.cutShortNote("the write of location 102"),
              "\r\rStopped at: the write of location 102.\r"
              "Already written (kept by the instrument): locations 1-2, 4-6, 8, 100-101.");
}

TEST_F(ToolExchangeTest, OnlyAnExactError4IsToldAsTheClosedBackDoor)
{
    EXPECT_EQ(session.refusedWriteNote("Error#4"), kBackDoorClosedNote);
    EXPECT_EQ(session.unconfirmedWrite("Failed! [", "Error#4", "2"),
              "Failed! [Error#4]" + kBackDoorClosedNote
                  + "\r\rStopped at: the write of location 2.\rNothing was written to the instrument's memory.");
    // Only an exact "Error#4" adds the note. A trailing space, a different case, a longer number,
    // another error, an empty reply or an echo get nothing.
    for (const char* reply : {"", "Error#4 ", "error#4", "Error#44", "Error#2", "MW,2,0"})
        EXPECT_EQ(session.refusedWriteNote(reply), "") << reply;
    // The key named is the one the program sends.
    session.backDoorOpenCommand = "iq,1234,5";
    EXPECT_TRUE(session.refusedWriteNote("Error#4").contains("Query > Back Door... > Open (\"iq,1234,5\")"));
}

TEST_F(ToolExchangeTest, StopRequestCutsAPauseShort)
{
    // At time scale 1.0 the 60-second pause is real, so only the stop request can end it.
    session.setTimeScale(1.0);
    QTimer timer;
    bool ranOut = false;
    QObject::connect(&timer, &QTimer::timeout, [&] { ranOut = true; });
    QTimer::singleShot(5, &session, [this] { session.requestStop(); });
    // A stopped pause returns false and stops the given timer without firing it.
    EXPECT_FALSE(session.pause(60000, &timer));
    EXPECT_FALSE(ranOut);
    EXPECT_FALSE(timer.isActive());
    // The stop stays in force until clearStop.
    EXPECT_FALSE(session.pause(1000)); // still stopped
    session.clearStop();
    session.setTimeScale(0.001);
    // At time scale 0.001 a 1000 ms pause takes about 1 ms, runs to its end and lets the timer
    // fire.
    EXPECT_TRUE(session.pause(1000, &timer));
    EXPECT_TRUE(ranOut);
}

} // namespace
