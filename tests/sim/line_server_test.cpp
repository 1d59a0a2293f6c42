#include "quiet_instrument.h"
#include "sim/line_server.h"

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
    explicit ServedBus(const LineTiming& timing) : bus(BusOptions{Wiring::Rs485, {}, 0, false})
    {
        for (const char* address : {"0A", "0B"})
            bus.add(nxf::sim::test::quietInstrument(address));
        server = std::make_unique<LineServer>(bus, timing, [this](const QByteArray& b) { writes << b; });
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
