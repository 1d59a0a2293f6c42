#include "support/link_under_test.h"
#include "transport/command_link.h"

#include "commands/auto_zero.h"
#include "common/event_wait.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/scripted_prompts.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <map>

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
        link.setReplyTimeout(40); // the production 2000 ms, shortened
        link.setLateReplyGrace(60);
    }

    // Ends an exchange with `reply` as its reply text, as an earlier command would have.
    void primeReply(const QByteArray& reply)
    {
        send("x");
        port.receive(reply + "\r\n");
        ASSERT_EQ(link.replyText(), QString::fromLatin1(reply));
    }

    // Sends a framed command and lets the drained notification arrive.
    void send(const QString& framed)
    {
        link.SendCommand(framed);
        pauseEvents(0);
    }
    // Waits (in the event loop) until the link has given up or got its reply.
    void settle()
    {
        waitUntil(
            &link, &CommandLink::stateChanged, [&] { return !link.awaitingReply(); }, 2000);
    }

    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    LinkUnderTest link;
};

TEST_F(LinkTest, FramesAndWritesExactBytesInBothModes)
{
    struct Case {
        bool rs232;
        const char* address;
        const char* command;
        QByteArray bytes;
    } cases[] = {
        {false, "0A", "t,z", "!0A,t,z\r"},
        {true, "0A", "t,r", "t,r\r"},
        {false, "ff", "iq,4615,6", "!ff,iq,4615,6\r"},
    };
    for (const auto& c : cases) {
        port.written.clear();
        link.setRs232Mode(c.rs232);
        link.SendCommand(link.frame(c.address, c.command));
        EXPECT_EQ(port.written, c.bytes);
        EXPECT_TRUE(link.awaitingReply());
        port.receive(c.rs232 ? QByteArray("ok\r\n") : "!" + QByteArray(c.address).toUpper() + ",ok\r\n");
        EXPECT_FALSE(link.awaitingReply());
        EXPECT_EQ(link.replyText(), "ok");
    }
}

TEST_F(LinkTest, ReplyInTwoChunksEndsAtTheLineFeed)
{
    link.setRs232Mode(false);
    QSignalSpy received(&link.status, &LinkStatus::receivedChanged);
    send("!0A,t,z");
    EXPECT_FALSE(link.linkFree());
    port.receive("!0A,T");
    EXPECT_EQ(received.count(), 0);
    EXPECT_TRUE(link.awaitingReply());
    port.receive("Z\r\n");
    EXPECT_EQ(link.received(), "!0A,TZ");
    EXPECT_EQ(link.replyText(), "TZ");
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_TRUE(link.linkFree());
    // The answered command's time-out no longer runs: nothing is counted as lost.
    pauseEvents(80);
    EXPECT_EQ(link.commErrorCount(), 0);
    EXPECT_EQ(link.replyText(), "TZ");
}

TEST_F(LinkTest, LineCleaningDependsOnTheMode)
{
    struct Case {
        bool rs232;
        QByteArray chunk;
        const char* line;
        const char* reply;
    } cases[] = {
        {true, ">12.5\r\n", "12.5", "12.5"},
        {false, "!0A,>5\r\n", "!0A,>5", ">5"},
        {true, "a>b>\r\r\n", "ab", "ab"},
        {false,
         "!0A,\xb0"
         "C\r\n",
         "!0A,\xb0"
         "C",
         "\xb0"
         "C"}, // 8-bit characters pass through
    };
    for (const auto& c : cases) {
        link.setRs232Mode(c.rs232);
        send("x");
        port.receive(c.chunk);
        EXPECT_EQ(link.received(), QString::fromLatin1(c.line)) << c.chunk.toStdString();
        EXPECT_EQ(link.replyText(), QString::fromLatin1(c.reply)) << c.chunk.toStdString();
        EXPECT_TRUE(link.pendingLine().isEmpty());
    }
}

TEST_F(LinkTest, EveryLineFeedEndsALine)
{
    // What follows a line feed in the same chunk begins the next line: two lines arriving
    // together stay two lines.
    QStringList shown;
    QObject::connect(&link.status, &LinkStatus::receivedChanged, [&](const QString& t) { shown << t; });
    send("t,r");
    port.receive("AB\r\nCD");
    EXPECT_EQ(link.replyText(), "AB");
    EXPECT_EQ(link.pendingLine(), "CD");
    port.receive("\r\nEF\r\nGH\r\n");
    EXPECT_EQ(shown, QStringList({"AB", "CD", "EF", "GH"}));
    EXPECT_EQ(link.replyText(), "AB");
    EXPECT_TRUE(link.pendingLine().isEmpty());
}

// On an RS-485 line only a line with the asked address answers. Anything else is shown in lblRs,
// named in the "Status" panel and set aside, and the wait goes on for the real reply.
TEST_F(LinkTest, OnlyTheAddressedInstrumentAnswersOnAnRs485Line)
{
    link.setRs232Mode(false);
    struct Case {
        QByteArray line;
        const char* status;
    } cases[] = {
        {"!0B,5.000", "Status: Reply from 0B ignored, 0A was asked: !0B,5.000"},
        {"!0b,TZ", "Status: Reply from 0B ignored, 0A was asked: !0b,TZ"},
        {"#~#~#", "Status: Line without an address ignored: #~#~#"},
        {"0A,5.000", "Status: Line without an address ignored: 0A,5.000"},
        {"", "Status: Line without an address ignored: "},
    };
    for (const auto& c : cases) {
        send("!0A,f");
        port.receive(c.line + "\r\n");
        EXPECT_TRUE(link.awaitingReply()) << c.line.toStdString();
        EXPECT_EQ(link.received(), QString::fromLatin1(c.line));
        EXPECT_EQ(link.statusText(), c.status);
        port.receive("!0a,7.5\r\n"); // the address in either case
        EXPECT_FALSE(link.awaitingReply());
        EXPECT_TRUE(link.lastReplyArrived());
        EXPECT_EQ(link.replyText(), "7.5");
    }
}

TEST_F(LinkTest, StrayCharactersBeforeTheAddressAreDropped)
{
    link.setRs232Mode(false);
    send("!0a,t,z");
    port.receive(QByteArray("\x93q\x00!0A,TZ\r\n", 11));
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_EQ(link.replyText(), "TZ");
    EXPECT_EQ(link.statusText(), "Status: Stray characters <93>q<00> ignored before !0A,TZ");
}

TEST_F(LinkTest, AFaultStaysInTheStatusPanelForTheStatusLifetime)
{
    link.setRs232Mode(false);
    link.setStatusLifetime(80);
    send("!0A,f");
    link.showNextReplyInStatus();
    port.receive("!0B,1\r\n!0A,2\r\n");
    EXPECT_EQ(link.replyText(), "2");
    EXPECT_EQ(link.statusText(), "Status: Reply from 0B ignored, 0A was asked: !0B,1");
    pauseEvents(120);
    send("!0A,f");
    link.showNextReplyInStatus();
    port.receive("!0A,3\r\n");
    EXPECT_EQ(link.statusText(), "Status: !0A,3");
    send("!0A,f");
    settle();
    EXPECT_EQ(link.statusText(), "Status: No reply to !0A,f");
}

// An instrument on the line answering commands in order, each reply `afterMs` after its
// command has drained; commands it has no answer for meet silence.
class LateLine {
public:
    explicit LateLine(FakeSerialPort& port, LinkUnderTest& link) : port_(port)
    {
        QObject::connect(&link.status, &LinkStatus::transmittedChanged, &context_,
                         [this](const QString& t) { events << "sent " + t; });
        QObject::connect(&link.status, &LinkStatus::receivedChanged, &context_,
                         [this](const QString& t) { events << "got " + t; });
        QObject::connect(&port, &SerialPort::notification, &context_, [this](int code) {
            if (code != PortEvent::TransmitDrained)
                return;
            const QByteArray sent = port_.written.chopped(1).split('\r').last();
            const auto it = answers_.find(sent);
            if (it != answers_.end())
                QTimer::singleShot(it->second.second, &context_,
                                   [this, reply = it->second.first] { port_.receive(reply + "\r\n"); });
        });
    }
    void answer(const QByteArray& command, const QByteArray& reply, int afterMs)
    {
        answers_[command] = {reply, afterMs};
    }

    QStringList events;

private:
    QObject context_; // the connections end with this line
    FakeSerialPort& port_;
    std::map<QByteArray, std::pair<QByteArray, int>> answers_;
};

TEST_F(LinkTest, ALateReplyIsNeverTakenForTheAnswerOfTheNextCommand)
{
    // The late reply comes after the time-out; the next command to the same instrument goes out
    // only once it is in, and gets its own answer. RS-485 and RS-232 alike.
    for (const bool rs232 : {false, true}) {
        link.setRs232Mode(rs232);
        link.setReplyTimeout(100);
        link.setLateReplyGrace(5000); // the late reply, not the grace, ends the hold
        LateLine line(port, link);
        const QByteArray f = rs232 ? "f" : "!0A,f";
        const QByteArray tr = rs232 ? "tr" : "!0A,tr";
        const QByteArray prefix = rs232 ? "" : "!0A,";
        line.answer(f, prefix + "5.000", 150);
        line.answer(tr, prefix + "22.0 C", 5);
        EXPECT_EQ(link.exchangeLine(QString::fromLatin1(f)), std::nullopt);
        EXPECT_TRUE(link.lateReplyOwed(QString::fromLatin1(tr)));
        EXPECT_EQ(link.exchange(QString::fromLatin1(tr)), "22.0 C");
        EXPECT_EQ(line.events,
                  QStringList({"sent " + f, "got " + prefix + "5.000", "sent " + tr, "got " + prefix + "22.0 C"}));
        EXPECT_EQ(link.statusText(), "Status: Late reply ignored: " + prefix + "5.000");
        EXPECT_FALSE(link.lateReplyOwed(QString::fromLatin1(tr)));
    }
}

TEST_F(LinkTest, OnlyTheLateInstrumentIsHeldAndOnlyForTheGrace)
{
    link.setRs232Mode(false);
    link.setReplyTimeout(100);
    link.setLateReplyGrace(5000);
    LateLine line(port, link);
    line.answer("!0A,f", "!0A,5.000", 150);
    line.answer("!0B,f", "!0B,6.000", 80);
    EXPECT_EQ(link.exchangeLine("!0A,f"), std::nullopt);
    EXPECT_FALSE(link.lateReplyOwed("!0B,f"));
    // 0B is asked at once; 0A's late reply comes while 0B's wait runs and does not end it.
    EXPECT_EQ(link.exchange("!0B,f"), "6.000");
    EXPECT_EQ(line.events, QStringList({"sent !0A,f", "sent !0B,f", "got !0A,5.000", "got !0B,6.000"}));

    // An instrument that never answers holds its next command for the grace only.
    link.setLateReplyGrace(150);
    line.answer("!0C,tr", "!0C,22.0 C", 5);
    EXPECT_EQ(link.exchangeLine("!0C,f"), std::nullopt);
    EXPECT_TRUE(link.lateReplyOwed("!0C,tr"));
    EXPECT_EQ(link.exchange("!0C,tr"), "22.0 C");
    EXPECT_FALSE(link.lateReplyOwed("!0C,tr"));

    // Nothing owed on a line that closed is waited for on the next one.
    EXPECT_EQ(link.exchangeLine("!0C,f"), std::nullopt);
    port.close();
    EXPECT_FALSE(link.lateReplyOwed("!0C,f"));
}

// Once an address has collided, its answers hold their exchange a little, so that a second answer
// a line's time later is reported with the exchange it belongs to instead of being taken for the
// answer to the next command.
TEST_F(LinkTest, AfterACollisionAnAnswerWaitsForItsSecond)
{
    link.setRs232Mode(false);
    send("!0A,f");
    port.receive("!0A,5.000\r\n!0A,5.100\r\n");
    QSignalSpy collisions(&link, &CommandLink::lineCollision);
    LateLine first(port, link);
    LateLine second(port, link);
    first.answer("!0A,TR", "!0A,22.0 C", 5);
    second.answer("!0A,TR", "!0A,22.1 C", 60);
    EXPECT_EQ(link.exchange("!0A,TR"), "22.0 C");
    ASSERT_EQ(collisions.count(), 1) << "reported before the exchange ended";
    EXPECT_EQ(collisions.at(0).at(0).toULongLong(), link.lastExchangeId());
    EXPECT_EQ(collisions.at(0).at(1).toString(), "!0A,TR");
}

// A second line from the instrument just answered, before it is asked again, is a second answer:
// named in the "Status" panel and reported for the exchange it answered, whether it comes in the
// answer's chunk, after it, or while another instrument is awaited.
TEST_F(LinkTest, ASecondAnswerToOneCommandIsACollision)
{
    struct Case {
        bool rs232;
        QByteArray first;
        QByteArray second;
        bool separate;
        const char* askBetween;
        const char* status;
    } cases[] = {
        {false, "!0A,5.000", "!0A,5.100", false, nullptr,
         "Status: Two answers from 0A to !0A,f (collision on the line): !0A,5.000 / !0A,5.100"},
        {false, "!0A,5.000", "!0a,<b>\x01", true, nullptr,
         "Status: Two answers from 0A to !0A,f (collision on the line): !0A,5.000 / !0a,<b><01>"},
        {false, "!0A,5.000", "!0A,5.100", true, "!0B,f",
         "Status: Two answers from 0A to !0A,f (collision on the line): !0A,5.000 / !0A,5.100"},
        {true, ">5.000", ">5.100", false, nullptr, "Status: Two answers to f (collision on the line): 5.000 / 5.100"},
        {true, "5.000", "5.100", true, nullptr, "Status: Two answers to f (collision on the line): 5.000 / 5.100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        link.setRs232Mode(c.rs232);
        QSignalSpy collisions(&link, &CommandLink::lineCollision);
        const QString f = c.rs232 ? "f" : "!0A,f";
        send(f);
        const quint64 id = link.lastExchangeId();
        if (c.separate) {
            port.receive(c.first + "\r\n");
            pauseEvents(5);
            if (c.askBetween)
                send(c.askBetween);
            port.receive(c.second + "\r\n");
        } else {
            port.receive(c.first + "\r\n" + c.second + "\r\n");
        }
        if (!c.askBetween) { // asking 0B started a new reply
            EXPECT_EQ(link.replyText(), c.rs232 ? "5.000" : QString::fromLatin1(c.first.mid(4)));
        }
        EXPECT_EQ(link.statusText(), c.status);
        ASSERT_EQ(collisions.count(), 1);
        EXPECT_EQ(collisions.at(0).at(0).toULongLong(), id);
        EXPECT_EQ(collisions.at(0).at(1).toString(), f);
        if (c.askBetween) {
            // The instrument asked meanwhile is still awaited and gets its own answer.
            EXPECT_TRUE(link.awaitingReply());
            port.receive("!0B,6.000\r\n");
            EXPECT_EQ(link.replyText(), "6.000");
        }
    }
}

TEST_F(LinkTest, LinesThatAreNoSecondAnswer)
{
    link.setReplyTimeout(40);
    link.setLateReplyGrace(60);
    struct Case {
        bool rs232;
        const char* status;
        std::function<void()> play;
    } cases[] = {
        // A reply after its own time-out is late, not a second answer.
        {false, "Status: Late reply ignored: !0A,5.000",
         [&] {
             send("!0A,f");
             settle();
             port.receive("!0A,5.000\r\n");
         }},
        // Another address's line after the answer.
        {false, "Status: Reply from 0B ignored, 0C was asked: !0B,1",
         [&] {
             send("!0A,f");
             port.receive("!0A,5.000\r\n");
             send("!0C,f");
             port.receive("!0B,1\r\n");
         }},
        // The instrument asked again answers the new command.
        {false, nullptr,
         [&] {
             send("!0A,f");
             port.receive("!0A,5.000\r\n");
             send("!0A,tr");
             port.receive("!0A,22.0 C\r\n");
             EXPECT_EQ(link.replyText(), "22.0 C");
         }},
        // Past the grace the instrument speaks unasked, as a late reply would.
        {false, nullptr,
         [&] {
             send("!0A,f");
             port.receive("!0A,5.000\r\n");
             pauseEvents(90);
             port.receive("!0A,5.100\r\n");
         }},
        // Point to point: a line feed after the prompt leaves an empty line, no answer.
        {true, nullptr,
         [&] {
             send("f");
             port.receive("5.000\r\n>\r\n\r\n");
         }},
        // Text typed in the terminal went out after the answer: its reply is no second answer.
        {true, nullptr,
         [&] {
             send("f");
             port.receive("5.000\r\n");
             port.write("?\r");
             pauseEvents(0);
             port.receive("help\r\n");
         }},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        link.setRs232Mode(c.rs232);
        link.resetErrorCount();
        pauseEvents(70); // nothing left over from the case before
        QSignalSpy collisions(&link, &CommandLink::lineCollision);
        c.play();
        EXPECT_EQ(collisions.count(), 0);
        if (c.status) {
            EXPECT_EQ(link.statusText(), c.status);
        }
        EXPECT_FALSE(link.statusText().contains("collision"));
    }
}

TEST_F(LinkTest, TerminalGetsTheRawChunkOnlyWhileNoMonitoringRuns)
{
    QSignalSpy raw(&link.status, &LinkStatus::rawReceived);
    port.receive(">1\r\n");
    ASSERT_EQ(raw.count(), 1);
    EXPECT_EQ(raw.at(0).at(0).toString(), ">1\r\n");
    link.beginSingleMonitor();
    port.receive("2\r\n");
    link.endSingleMonitor();
    link.beginMultiMonitor();
    port.receive("3\r\n");
    EXPECT_EQ(raw.count(), 1);
    link.endMultiMonitor();
    port.receive("4\r\n");
    EXPECT_EQ(raw.count(), 2);
}

TEST_F(LinkTest, UnawaitedLineChangesOnlyTheReceivedLabel)
{
    port.receive("noise\r\n");
    EXPECT_EQ(link.received(), "noise");
    EXPECT_EQ(link.replyText(), "");
    EXPECT_FALSE(link.linkFree());
    primeReply("old");
    port.receive("noise again\r\n");
    EXPECT_EQ(link.received(), "noise again");
    EXPECT_EQ(link.replyText(), "old");
}

TEST_F(LinkTest, ReceiveBufferIsBounded)
{
    const QByteArray endless(CommandLink::kReceiveBufferLimit * 3, 'x');
    port.receive(endless);
    port.receive("tail");
    EXPECT_EQ(link.pendingLine().size(), CommandLink::kReceiveBufferLimit);
    EXPECT_TRUE(link.pendingLine().endsWith("xtail"));
}

TEST_F(LinkTest, TimeOutEmptiesTheReplyAndEverySecondOneSaysNoConnection)
{
    primeReply("stale");
    send("t,r");
    EXPECT_EQ(link.replyText(), "");
    settle();
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_TRUE(link.linkFree());
    EXPECT_EQ(link.replyText(), "");
    EXPECT_EQ(link.commErrorCount(), 1);
    EXPECT_TRUE(prompts.asked.empty());

    send("t,r");
    settle();
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "No connection!");
    EXPECT_EQ(prompts.asked[0].title, "Communication Error");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(link.commErrorCount(), 0);
}

TEST_F(LinkTest, ReplyTimeOutCountsFromTheCommandsOwnDrain)
{
    // Typed text drains and starts nothing to time out; the next command still gets its full time.
    port.write("k");
    pauseEvents(80);
    EXPECT_EQ(link.commErrorCount(), 0);
    EXPECT_FALSE(link.linkFree());
    link.setReplyTimeout(300);
    port.autoDrain = false;
    link.SendCommand("t,r");
    pauseEvents(200); // not drained yet: no time-out may run
    EXPECT_TRUE(link.awaitingReply());
    port.drain();
    port.receive("12\r\n");
    EXPECT_EQ(link.replyText(), "12");
}

TEST_F(LinkTest, ClosedPortSendsNothing)
{
    port.close();
    link.SendCommand("t,r");
    EXPECT_TRUE(port.written.isEmpty());
    EXPECT_FALSE(link.awaitingReply());
    link.waitForReply(); // must return at once
    link.waitForLink();
}

TEST_F(LinkTest, TheFrontDoorRefusesAControlCharacterInTheAddressOrTheCommand)
{
    // A CR inside would end the command early on the line and start another one, here a write to
    // a second instrument. On RS-485 the address is framed into the command too.
    const DeviceCommand commands[] = {{"0A", "mw,26,1\r!0B,mw,1000,1"}, {"0A\r!0B", "f"}, {"0A", "f\n"}};
    for (const DeviceCommand& c : commands) {
        for (const bool waits : {true, false}) {
            SCOPED_TRACE((c.address + '|' + c.body).toStdString() + (waits ? " exchange" : " send"));
            link.setRs232Mode(true);
            primeReply("stale");
            link.setRs232Mode(false);
            port.written.clear();
            if (waits)
                EXPECT_EQ(link.door.exchangeLine(c), std::nullopt);
            else
                link.door.send(c);
            EXPECT_TRUE(port.written.isEmpty());
            EXPECT_FALSE(link.awaitingReply());
            EXPECT_EQ(link.replyText(), "");
            EXPECT_TRUE(link.statusText().contains("control character"));
        }
    }
}

TEST_F(LinkTest, AutoZeroPendingClearsOnlyOnDoneOrError6)
{
    struct Case {
        QByteArray line;
        bool stillPending;
    } cases[] = {
        {"!0A,ZD\r\n", false}, {"!0A,Error#6\r\n", false}, {"!0A,Error#61\r\n", false},
        {"!0A,ZD1\r\n", true}, {"!0A,zd\r\n", true},       {"!0A,Z2\r\n", true},
    };
    // Zeroing watches the replies that go to the status panel.
    bool pending = false;
    QObject::connect(&link.status, &LinkStatus::statusReply, [&](const QString& payload) {
        if (pending && zeroingEnded(payload))
            pending = false;
    });
    link.setRs232Mode(false);
    for (const auto& c : cases) {
        pending = true;
        link.showNextReplyInStatus();
        send("!0A,z,s");
        port.receive(c.line);
        EXPECT_EQ(pending, c.stillPending) << c.line.toStdString();
        EXPECT_EQ(link.statusText(), "Status: " + QString::fromLatin1(c.line).trimmed());
    }
    // Only the one reply went to the status panel; without it the flag is left alone.
    pending = true;
    send("!0A,z,s");
    port.receive("!0A,ZD\r\n");
    EXPECT_TRUE(pending);
    EXPECT_EQ(link.statusText(), "Status: !0A,Z2");
}

TEST_F(LinkTest, MultiMonitorDrainOnlyClearsTheReceivedLabel)
{
    primeReply("keep");
    link.beginMultiMonitor();
    link.setReceived("old");
    send("!0A,f");
    EXPECT_EQ(link.received(), "");
    EXPECT_TRUE(link.linkFree());
    EXPECT_EQ(link.replyText(), "keep");
    // A device that never answers still ends the wait, with no reply rather than the last one.
    settle();
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_FALSE(link.lastReplyArrived());
    EXPECT_EQ(link.replyText(), "");
}

TEST_F(LinkTest, MultiMonitorTimeOutsRaiseNoMessage)
{
    // The monitor counts them per instrument; a box would hold up every other instrument's poll.
    link.setRs232Mode(false);
    link.beginMultiMonitor();
    for (int i = 0; i < 4; ++i) {
        send("!0B,f");
        settle();
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(link.commErrorCount(), 0);
    send("!0A,f");
    port.receive("!0A,5.000\r\n");
    EXPECT_TRUE(link.lastReplyArrived());
    EXPECT_EQ(link.replyText(), "5.000");
}

TEST_F(LinkTest, EveryEventAndErrorCodeShowsItsText)
{
    // The codes a port sends, and one it never does.
    struct Case {
        int code;
        const char* status;
    } cases[] = {
        {PortEvent::CtsChanged, "Status: Change in CTS Detected"},
        {PortEvent::DsrChanged, "Status: Change in DSR Detected"},
        {PortEvent::CdChanged, "Status: Change in CD Detected"},
        {PortEvent::Ring, "Status:  "},
        {PortEvent::Unknown, "Status: Unknown error or event"},
        {4242, "Status: Unknown error or event"},
    };
    link.setStatusLifetime(20);
    for (const auto& c : cases) {
        port.raise(c.code);
        EXPECT_EQ(link.statusText(), c.status) << c.code;
    }
    // Each text is cleared from the panel a while later.
    waitUntil(
        &link.status, &LinkStatus::statusChanged, [&] { return link.statusText() == "Status: "; }, 1000);
    EXPECT_EQ(link.statusText(), "Status: ");
}

TEST_F(LinkTest, SecondPortErrorAsksAndCancelClosesThePort)
{
    link.setStatusLifetime(20);
    port.raise(PortEvent::Unknown);
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(link.commErrorCount(), 1);
    prompts.answer(PromptButton::Cancel);
    port.raise(PortEvent::Unknown);
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Unknown error or event");
    EXPECT_EQ(prompts.asked[0].title, "Click Cancel to quit, OK to ignore.");
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::OkCancel);
    EXPECT_EQ(clock.beeps, 1);
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(link.commErrorCount(), 0);
    // The status panel is cleared two seconds (here: shortened) later.
    waitUntil(
        &link.status, &LinkStatus::statusChanged, [&] { return link.statusText() == "Status: "; }, 1000);
    EXPECT_EQ(link.statusText(), "Status: ");
}

TEST_F(LinkTest, OrdinaryRepliesDoNotRepeatAnEarlierError)
{
    port.raise(1009);
    for (int i = 0; i < 4; ++i) {
        send("t,r");
        port.receive("1\r\n");
    }
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_EQ(link.commErrorCount(), 1);
}

TEST_F(LinkTest, ClosingThePortEndsAWaitWithNoReply)
{
    primeReply("stale");
    port.autoDrain = false;
    link.SendCommand("t,r");
    QTimer::singleShot(10, &port, [&] { port.close(); });
    link.waitForReply();
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_EQ(link.replyText(), "");
}

TEST_F(LinkTest, UndrainedCommandIsGivenUp)
{
    port.autoDrain = false;
    link.setTransmitGuard(30);
    link.SendCommand("t,r");
    link.waitForReply();
    EXPECT_FALSE(link.awaitingReply());
    EXPECT_TRUE(link.linkFree());
    EXPECT_EQ(link.commErrorCount(), 1);
}

TEST_F(LinkTest, WaitForLinkDoesNotHangWhenNothingIsAwaited)
{
    // Should a wait hang, the watchdog ends it with a reply line and the test fails.
    bool hung = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        hung = true;
        port.receive("x\r\n");
    });
    watchdog.start(500);
    ASSERT_FALSE(link.linkFree()); // as at start-up
    link.waitForLink();
    port.close();
    link.waitForLink();
    EXPECT_FALSE(hung);
}

TEST_F(LinkTest, ExchangeOpensThePortHoldsSamplingAndReturnsTheReply)
{
    port.close();
    QTimer timer4;
    timer4.setInterval(10000);
    timer4.start();
    link.setSamplingTimer(&timer4);
    link.beginSingleMonitor();
    int opens = 0;
    link.setPortOpener([&] {
        ++opens;
        return port.open();
    });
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
    link.setPortOpener([&] { return port.open(); });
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
    QTimer::singleShot(1, &link, [&] {
        inner = link.exchange("bbb");
        order += "B";
    });
    const QString outer = link.exchange("aaa");
    order += "A";
    EXPECT_EQ(outer, "aaa!");
    EXPECT_EQ(inner, "bbb!");
    EXPECT_EQ(order, "BA"); // the nested exchange ends inside the outer one's wait
    EXPECT_EQ(port.written, "aaa\rbbb\r");
}

TEST_F(LinkTest, ExchangeLineTellsAnEmptyReplyFromNone)
{
    primeReply("stale");
    QObject::connect(&port, &SerialPort::notification, [&](int code) {
        if (code == PortEvent::TransmitDrained && port.written.endsWith("mr,107\r"))
            QTimer::singleShot(0, &port, [&] { port.receive("\r\n"); });
    });
    EXPECT_EQ(link.exchangeLine("mr,107"), std::optional<QString>(QString()));
    EXPECT_EQ(link.exchangeLine("mr,108"), std::nullopt); // timed out
    EXPECT_EQ(link.exchangeLine("mr,1\r"), std::nullopt); // refused, never sent
    port.close();
    EXPECT_EQ(link.exchangeLine("mr,1", {.openPort = false}), std::nullopt);
}

} // namespace
