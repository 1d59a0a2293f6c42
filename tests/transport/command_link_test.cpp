#include "transport/command_link.h"

#include "common/event_wait.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/scripted_prompts.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nxf;
using nxf::test::FakeClock;
using nxf::test::FakeSerialPort;
using nxf::test::ScriptedPrompts;

namespace {

class LinkTest : public ::testing::Test {
protected:
    LinkTest() : link(port, prompts, clock)
    {
        port.open();
        link.replyTimer->setInterval(40); // the production 2000 ms, shortened
    }

    // Sends a framed command and lets the drained notification arrive.
    void send(const QString& framed)
    {
        link.SendCommand(framed);
        pauseEvents(0);
    }
    // Waits (in the event loop) until the link has given up or got its reply.
    void settle() { waitUntil(&link, &CommandLink::stateChanged, [&] { return !link.awaitingReply; }, 2000); }

    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    CommandLink link;
};

TEST_F(LinkTest, FramesAndWritesExactBytesInBothModes)
{
    struct Case { bool rs232; const char* address; const char* command; QByteArray bytes; } cases[] = {
        {false, "0A", "t,z", "!0A,t,z\r"},
        {true, "0A", "t,r", "t,r\r"},
        {false, "ff", "iq,4615,6", "!ff,iq,4615,6\r"},
    };
    for (const auto& c : cases) {
        port.written.clear();
        link.rs232Mode = c.rs232;
        link.SendCommand(link.frame(c.address, c.command));
        EXPECT_EQ(port.written, c.bytes);
        EXPECT_TRUE(link.awaitingReply);
        link.awaitingReply = false;
    }
}

TEST_F(LinkTest, ReplyInTwoChunksEndsAtTheLineFeed)
{
    link.rs232Mode = false;
    QSignalSpy received(&link, &CommandLink::receivedChanged);
    send("!0A,t,z");
    EXPECT_FALSE(link.linkFree);
    port.receive("!0A,T");
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(link.awaitingReply);
    port.receive("Z\r\n");
    EXPECT_EQ(link.received(), "!0A,TZ");
    EXPECT_EQ(link.replyText, "TZ");
    EXPECT_FALSE(link.awaitingReply);
    EXPECT_TRUE(link.linkFree);
    EXPECT_FALSE(link.replyTimer->isActive());
}

TEST_F(LinkTest, LineCleaningDependsOnTheMode)
{
    struct Case { bool rs232; QByteArray chunk; const char* line; const char* reply; } cases[] = {
        {true, ">12.5\r\n", "12.5", "12.5"},
        {false, "!0A,>5\r\n", "!0A,>5", ">5"},
        {true, "AB\r\nCD", "ABCD", "ABCD"},      // the whole chunk with the line feed is the line
        {true, "a>b>\r\r\n", "ab", "ab"},
        {false, "!0A,\xb0" "C\r\n", "!0A,\xb0" "C", "\xb0" "C"}, // 8-bit characters pass through
    };
    for (const auto& c : cases) {
        link.rs232Mode = c.rs232;
        send("x");
        port.receive(c.chunk);
        EXPECT_EQ(link.received(), QString::fromLatin1(c.line)) << c.chunk.toStdString();
        EXPECT_EQ(link.replyText, QString::fromLatin1(c.reply)) << c.chunk.toStdString();
        EXPECT_TRUE(link.receiveBuffer.isEmpty());
    }
}

TEST_F(LinkTest, TerminalGetsTheRawChunkOnlyWhileNoMonitoringRuns)
{
    QSignalSpy raw(&link, &CommandLink::rawReceived);
    port.receive(">1\r\n");
    ASSERT_EQ(raw.count(), 1);
    EXPECT_EQ(raw.at(0).at(0).toString(), ">1\r\n");
    link.singleMonitorOn = true;
    port.receive("2\r\n");
    link.singleMonitorOn = false;
    link.multiMonitorOn = true;
    port.receive("3\r\n");
    EXPECT_EQ(raw.count(), 1);
}

TEST_F(LinkTest, UnawaitedLineChangesOnlyTheReceivedLabel)
{
    link.replyText = "old";
    port.receive("noise\r\n");
    EXPECT_EQ(link.received(), "noise");
    EXPECT_EQ(link.replyText, "old");
    EXPECT_FALSE(link.linkFree);
}

TEST_F(LinkTest, ReceiveBufferIsBounded)
{
    const QByteArray endless(CommandLink::kReceiveBufferLimit * 3, 'x');
    port.receive(endless);
    port.receive("tail");
    EXPECT_EQ(link.receiveBuffer.size(), CommandLink::kReceiveBufferLimit);
    EXPECT_TRUE(link.receiveBuffer.endsWith("xtail"));
}

TEST_F(LinkTest, TimeOutEmptiesTheReplyAndEverySecondOneSaysNoConnection)
{
    link.replyText = "stale";
    send("t,r");
    EXPECT_TRUE(link.replyTimer->isActive());
    EXPECT_EQ(link.replyText, "");
    settle();
    EXPECT_FALSE(link.awaitingReply);
    EXPECT_TRUE(link.linkFree);
    EXPECT_EQ(link.replyText, "");
    EXPECT_EQ(link.commErrorCount, 1);
    EXPECT_TRUE(prompts.asked.empty());

    send("t,r");
    settle();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "No connection!");
    EXPECT_EQ(prompts.asked[0].title, "Communication Error");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Information);
    EXPECT_EQ(link.commErrorCount, 0);
}

TEST_F(LinkTest, ReplyTimeOutCountsFromTheCommandsOwnDrain)
{
    // Typed text drains and starts nothing to time out; the next command still gets its full time.
    port.write("k");
    pauseEvents(0);
    EXPECT_FALSE(link.replyTimer->isActive());
    EXPECT_FALSE(link.linkFree);
    link.replyTimer->setInterval(300);
    port.autoDrain = false;
    link.SendCommand("t,r");
    pauseEvents(200); // not drained yet: no time-out may run
    EXPECT_TRUE(link.awaitingReply);
    port.drain();
    port.receive("12\r\n");
    EXPECT_EQ(link.replyText, "12");
}

TEST_F(LinkTest, ClosedPortSendsNothing)
{
    port.close();
    link.SendCommand("t,r");
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_FALSE(link.awaitingReply);
    link.waitForReply(); // must return at once
    link.waitForLink();
}

TEST_F(LinkTest, CommandWithControlCharacterIsRefused)
{
    link.replyText = "stale";
    link.SendCommand("mw,26,1\r!0B,mw,1000,1");
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_FALSE(link.awaitingReply);
    EXPECT_EQ(link.replyText, "");
    EXPECT_TRUE(link.statusText().contains("control character"));
}

TEST_F(LinkTest, AutoZeroPendingClearsOnlyOnDoneOrError6)
{
    struct Case { QByteArray line; bool stillPending; } cases[] = {
        {"!0A,ZD\r\n", false}, {"!0A,Error#6\r\n", false}, {"!0A,Error#61\r\n", false},
        {"!0A,ZD1\r\n", true}, {"!0A,zd\r\n", true}, {"!0A,Z2\r\n", true},
    };
    link.rs232Mode = false;
    for (const auto& c : cases) {
        link.autoZeroPending = true;
        link.replyToStatus = true;
        send("!0A,z,s");
        port.receive(c.line);
        EXPECT_EQ(link.autoZeroPending, c.stillPending) << c.line.toStdString();
        EXPECT_FALSE(link.replyToStatus);
        EXPECT_EQ(link.statusText(), "Status: " + QString::fromLatin1(c.line).trimmed());
    }
    // Without replyToStatus the flag is left alone.
    link.autoZeroPending = true;
    send("!0A,z,s");
    port.receive("!0A,ZD\r\n");
    EXPECT_TRUE(link.autoZeroPending);
}

TEST_F(LinkTest, MultiMonitorDrainOnlyClearsTheReceivedLabel)
{
    link.multiMonitorOn = true;
    link.setReceived("old");
    link.linkFree = true;
    link.replyText = "keep";
    send("!0A,f");
    EXPECT_EQ(link.received(), "");
    EXPECT_TRUE(link.linkFree);
    EXPECT_EQ(link.replyText, "keep");
    EXPECT_FALSE(link.replyTimer->isActive());
    // A device that never answers still ends the wait.
    settle();
    EXPECT_FALSE(link.awaitingReply);
}

TEST_F(LinkTest, EveryEventAndErrorCodeShowsItsText)
{
    struct Case { int code; const char* status; } cases[] = {
        {3, "Status: Change in CTS Detected"}, {4, "Status: Change in DSR Detected"},
        {5, "Status: Change in CD Detected"}, {6, "Status:  "}, {7, "Status: End of File Detected"},
        {1002, "Status: CTS Timeout"}, {1003, "Status: DSR Timeout"}, {1006, "Status: Overrun Error"},
        {1007, "Status: Carrier Detect Timeout"}, {1008, "Status: Receive Buffer Overflow"},
        {1009, "Status: Parity Error"}, {1010, "Status: Transmit Buffer Full"},
        {1011, "Status: Error retrieving DCB"}, {1005, "Status: Unknown error or event"},
        {1099, "Status: Unknown error or event"},
    };
    for (const auto& c : cases) {
        link.lastEventText.clear();
        link.lastErrorText.clear();
        port.raise(c.code);
        EXPECT_EQ(link.statusText(), c.status) << c.code;
        EXPECT_TRUE(link.statusClearTimer->isActive());
    }
    // Break and framing errors keep the previous error text.
    link.lastErrorText = "Parity Error";
    port.raise(1001);
    EXPECT_EQ(link.lastErrorText, "Parity Error");
    port.raise(1004);
    EXPECT_EQ(link.lastErrorText, "Parity Error");
}

TEST_F(LinkTest, SecondPortErrorAsksAndCancelClosesThePort)
{
    link.statusClearTimer->setInterval(20);
    port.raise(1009);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(link.commErrorCount, 1);
    prompts.answer(PromptButton::Cancel);
    port.raise(1006);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Overrun Error");
    EXPECT_EQ(prompts.asked[0].title, "Click Cancel to quit, OK to ignore.");
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(clock.beeps, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.commErrorCount, 0);
    // The status panel is cleared two seconds (here: shortened) later.
    waitUntil(&link, &CommandLink::statusChanged, [&] { return link.statusText() == "Status: "; }, 1000);
    EXPECT_EQ(link.statusText(), "Status: ");
    EXPECT_FALSE(link.statusClearTimer->isActive());
}

TEST_F(LinkTest, OrdinaryRepliesDoNotRepeatAnEarlierError)
{
    port.raise(1009);
    for (int i = 0; i < 4; ++i) {
        send("t,r");
        port.receive("1\r\n");
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(link.commErrorCount, 1);
}

TEST_F(LinkTest, ClosingThePortEndsAWaitWithNoReply)
{
    port.autoDrain = false;
    link.replyText = "stale";
    link.SendCommand("t,r");
    QTimer::singleShot(10, &port, [&] { port.close(); });
    link.waitForReply();
    EXPECT_FALSE(link.awaitingReply);
    EXPECT_EQ(link.replyText, "");
}

TEST_F(LinkTest, UndrainedCommandIsGivenUp)
{
    port.autoDrain = false;
    link.transmitGuardMs = 30;
    link.SendCommand("t,r");
    link.waitForReply();
    EXPECT_FALSE(link.awaitingReply);
    EXPECT_TRUE(link.linkFree);
    EXPECT_EQ(link.commErrorCount, 1);
}

TEST_F(LinkTest, WaitForLinkDoesNotHangWhenNothingIsAwaited)
{
    ASSERT_FALSE(link.linkFree); // as at start-up
    link.waitForLink();
    port.close();
    link.waitForLink();
    SUCCEED();
}

TEST_F(LinkTest, ExchangeOpensThePortHoldsSamplingAndReturnsTheReply)
{
    port.close();
    QTimer timer4;
    timer4.setInterval(10000);
    timer4.start();
    link.singleMonitorTimer = &timer4;
    link.singleMonitorOn = true;
    int opens = 0;
    link.portOpener = [&] { ++opens; return port.open(); };
    bool timerWasHeld = false;
    QObject::connect(&port, &SerialPort::notification, [&](int code) {
        if (code == PortEvent::TransmitDrained) {
            timerWasHeld = !timer4.isActive();
            QTimer::singleShot(0, &port, [&] { port.receive("TZ\r\n"); });
        }
    });
    const QString reply = link.exchange("t,z", {.replyToStatus = true});
    EXPECT_EQ(reply, "TZ");
    EXPECT_EQ(opens, 1);
    EXPECT_TRUE(timerWasHeld);
    EXPECT_TRUE(timer4.isActive());
    EXPECT_EQ(link.transmitted(), "t,z");
    EXPECT_EQ(link.statusText(), "Status: TZ");
}

TEST_F(LinkTest, ExchangeStopsWhenThePortCannotBeOpened)
{
    port.close();
    port.failOpen = true;
    link.portOpener = [&] { return port.open(); };
    link.replyText = "stale";
    EXPECT_EQ(link.exchange("t,r"), "");
    EXPECT_TRUE(port.written.isEmpty());
}

TEST_F(LinkTest, ExchangesNestedInAWaitGoOutOneAtATime)
{
    // A handler running inside a wait starts its own exchange; it must wait for the link.
    QByteArray order;
    QObject::connect(&port, &SerialPort::notification, [&](int code) {
        if (code != PortEvent::TransmitDrained)
            return;
        const QByteArray last = port.written.right(4);
        QTimer::singleShot(5, &port, [&, last] { port.receive(last.left(3) + "!\r\n"); });
    });
    QString inner;
    QTimer::singleShot(1, &link, [&] { inner = link.exchange("bbb"); order += "B"; });
    const QString outer = link.exchange("aaa");
    order += "A";
    EXPECT_EQ(outer, "aaa!");
    EXPECT_EQ(inner, "bbb!");
    EXPECT_EQ(port.written, "aaa\rbbb\r");
}

} // namespace
