// Exchanges through the command link and the QSerialPort adapter over a real pty to nxf-sim.
#include "support/fake_clock.h"
#include "support/link_under_test.h"
#include "support/scripted_prompts.h"
#include "support/sim_line.h"
#include "transport/command_link.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

class LineFixture : public SimLine {
public:
    explicit LineFixture(const QStringList& simArgs) : SimLine(simArgs), link(port, prompts, clock)
    {
        link.setRs232Mode(!simArgs.contains("--rs485"));
        link.setPortOpener([this] { return port.open(); });
    }

    ScriptedPrompts prompts;
    FakeClock clock;
    LinkUnderTest link;
};

TEST(TransportE2E, Rs232ExchangeGetsTheBareReply)
{
    LineFixture f({"--prompt", "--no-noise"});
    REQUIRE_SIM(f);
    EXPECT_EQ(f.link.exchange("t,z", {.replyToStatus = true}), "TZ");
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_EQ(f.link.received(), "TZ"); // the ">" prompt is gone
    EXPECT_EQ(f.link.statusText(), "Status: TZ");
    // The reply may even come before the port reports the command sent; either way nothing is
    // awaited any more.
    EXPECT_FALSE(f.link.awaitingReply());
    // A reading comes back as a number.
    const QString total = f.link.exchange("t,r");
    EXPECT_FALSE(total.isEmpty());
    EXPECT_FALSE(total.contains('>'));
}

TEST(TransportE2E, Rs485AddressesOneOfSeveralInstruments)
{
    LineFixture f({"--rs485", "0A,0B", "--split", "3", "--no-noise"});
    REQUIRE_SIM(f);
    EXPECT_EQ(f.link.exchange(f.link.frame("0A", "t,z")), "TZ");
    EXPECT_EQ(f.link.received(), "!0A,TZ");
    EXPECT_EQ(f.link.exchange(f.link.frame("0B", "t,z")), "TZ");
    EXPECT_EQ(f.link.received(), "!0B,TZ");
}

TEST(TransportE2E, SilentInstrumentTimesOutAndTheSecondTimeSaysNoConnection)
{
    LineFixture f({"--rs485", "0A,0B", "--silent", "0B", "--no-noise"});
    REQUIRE_SIM(f);
    f.link.setReplyTimeout(500); // the production 2000 ms, shortened to keep the run short
    EXPECT_EQ(f.link.exchange(f.link.frame("0B", "t,z")), "");
    EXPECT_FALSE(f.link.awaitingReply());
    EXPECT_TRUE(f.link.linkFree());
    EXPECT_TRUE(f.prompts.asked.empty());
    // An address nobody has is just as silent.
    EXPECT_EQ(f.link.exchange(f.link.frame("0C", "t,z")), "");
    EXPECT_EQ(f.prompts.messages(), QStringList{"No connection!"});
    // The line still works for the instrument that answers.
    EXPECT_EQ(f.link.exchange(f.link.frame("0A", "t,z")), "TZ");
}

TEST(TransportE2E, FullTwoSecondTimeOut)
{
    LineFixture f({"--silent", "00"});
    REQUIRE_SIM(f);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(f.link.exchange("t,r"), "");
    // Not a speed check: the wait must last the whole time-out and end by itself.
    EXPECT_GE(t.elapsed(), CommandLink::kReplyTimeoutMs - 50);
}

} // namespace
