#include "quiet_instrument.h"
#include "sim/line_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <gtest/gtest.h>

using nxf::sim::Bus;
using nxf::sim::BusOptions;
using nxf::sim::LineServer;
using nxf::sim::LineTiming;
using nxf::sim::Wiring;

namespace {

// A bus of instruments 0A and 0B behind a server whose writes the test collects.
class ServedBus {
public:
    explicit ServedBus(const LineTiming& timing, nxf::sim::FaultOptions faults = {})
        : bus(BusOptions{Wiring::Rs485, {}, false, std::move(faults)})
    {
        for (const char* address : {"0A", "0B"})
            bus.add(nxf::sim::test::quietInstrument(address));
        server = std::make_unique<LineServer>(bus, timing, [this](const QByteArray& b) {
            if (writes.isEmpty())
                firstWriteMs = sinceStart.elapsed();
            writes << b;
        });
        sinceStart.start();
    }

    // Waits in the event loop until every queued line has been answered.
    bool finish()
    {
        if (server->idle())
            return true;
        QSignalSpy idle(server.get(), &LineServer::becameIdle);
        return idle.wait(10'000);
    }

    Bus bus;
    std::unique_ptr<LineServer> server;
    QByteArrayList writes;
    QElapsedTimer sinceStart;
    qint64 firstWriteMs = -1;
};

} // namespace

TEST(LineServerTest, AnswersQueuedLinesInOrderOncePerLine)
{
    LineTiming slow;
    slow.slowMs = 30;
    ServedBus served(slow);
    served.server->receive("!0A,t,e\r!0C,f\r!0B,u,s\r!0A,T");
    // A slow instrument answers only from the event loop.
    EXPECT_TRUE(served.writes.isEmpty());
    EXPECT_FALSE(served.server->idle());
    served.server->receive(",S\r");
    ASSERT_TRUE(served.finish());
    EXPECT_EQ(served.writes, (QByteArrayList{"!0A,TE\r\n", "!0B,UL/min\r\n", "!0A,TS:E,2.0,0\r\n"}));
}

TEST(LineServerTest, SplitsRepliesIntoChunks)
{
    LineTiming split;
    split.splitBytes = 3;
    split.splitGapMs = 1;
    ServedBus served(split);
    served.server->receive("!0A,u,s\r!0B,t,z\r");
    ASSERT_TRUE(served.finish());
    EXPECT_EQ(served.writes.join(), QByteArray("!0A,UL/min\r\n!0B,TZ\r\n"));
    EXPECT_EQ(served.writes.size(), 4 + 3);
    for (const QByteArray& w : served.writes)
        EXPECT_LE(w.size(), 3);
}

TEST(LineServerTest, PacesRepliesAtTheBaudRateInSmallPieces)
{
    LineTiming paced;
    paced.baud = 9600;
    ServedBus served(paced);
    served.server->receive("!0A,mr,106\r!0A,u,s\r");
    ASSERT_TRUE(served.finish());
    EXPECT_EQ(served.writes.join(), QByteArray("!0A,NXF Flow Lab\r\n!0A,UL/min\r\n"));
    EXPECT_GT(served.writes.size(), 2);
    for (const QByteArray& w : served.writes)
        EXPECT_LE(w.size(), 9600 / 2000);
}

TEST(LineServerTest, WithoutTimingRepliesAreWrittenAtOnce)
{
    ServedBus served(LineTiming{});
    served.server->receive("!0A,t,z\r!0B,t,z\r");
    EXPECT_TRUE(served.server->idle());
    EXPECT_EQ(served.writes, (QByteArrayList{"!0A,TZ\r\n", "!0B,TZ\r\n"}));
}

// At 300 baud a byte takes 33.3 ms on the wire. Eight command bytes written at once have arrived
// only after 267 ms; the eight reply bytes then need as long again. Never sooner: these are lower
// bounds of the line, not speeds.
TEST(LineServerTest, AtABaudRateACommandIsAnsweredOnlyOnceItCouldHaveArrived)
{
    LineTiming paced;
    paced.baud = 300;
    ServedBus served(paced);
    QSignalSpy servedLines(served.server.get(), &LineServer::lineServed);
    served.server->receive("!0A,t,z\r");
    ASSERT_TRUE(served.finish());
    EXPECT_GE(served.firstWriteMs, 266);
    EXPECT_GE(served.sinceStart.elapsed(), 533);
    EXPECT_EQ(served.writes.join(), QByteArray("!0A,TZ\r\n"));
    EXPECT_EQ(servedLines.size(), 1);
}

// A late reply leaves after its hold; a command behind it waits its turn, so its reply follows.
TEST(LineServerTest, ALateReplyKeepsTheNextCommandWaiting)
{
    nxf::sim::FaultOptions late;
    late.staleAddresses = {QStringLiteral("0B")};
    late.staleMs = 200;
    ServedBus served(LineTiming{}, late);
    served.server->receive("!0B,t,z\r!0A,u,s\r");
    EXPECT_TRUE(served.writes.isEmpty());
    ASSERT_TRUE(served.finish());
    EXPECT_GE(served.firstWriteMs, 200);
    EXPECT_EQ(served.writes, (QByteArrayList{"!0B,TZ\r\n", "!0A,UL/min\r\n"}));
}

// An unplugged line forgets the commands heard and the half line; the instruments keep what they
// had already done.
TEST(LineServerTest, DroppingTheLineForgetsWhatWasHeard)
{
    LineTiming slow;
    slow.slowMs = 30;
    ServedBus served(slow);
    served.server->receive("!0A,t,e\r!0B,t,e\r!0A,T");
    served.server->drop();
    EXPECT_TRUE(served.server->idle());
    served.server->receive(",S\r!0A,T,S\r!0B,T,S\r");
    ASSERT_TRUE(served.finish());
    EXPECT_EQ(served.writes, (QByteArrayList{"!0A,TS:S,2.0,0\r\n", "!0B,TS:S,2.0,0\r\n"}));
}
