/*
 * Tests the typed bench commands on a bus of two instruments. A line without an address changes
 * every instrument, and a line with an address changes only that instrument. A refused line
 * returns an error text.
 */
#include "quiet_instrument.h"
#include "sim/process_control.h"

#include <gtest/gtest.h>

using nxf::sim::applyProcessCommand;
using nxf::sim::Bus;
using nxf::sim::BusOptions;
using nxf::sim::Wiring;

namespace {

// Sends one framed line to the bus and returns the reply bytes, or "<silence>" when the bus gives
// none. A missing reply then fails the comparison visibly instead of matching an empty array.
QByteArray ask(Bus& bus, const QByteArray& line)
{
    const std::optional<nxf::sim::Reply> reply = bus.respond(line);
    return reply ? reply->bytes : QByteArray("<silence>");
}

} // namespace

TEST(ProcessControlTest, BenchChangesReachAllOrOneInstrument)
{
    nxf::sim::InstrumentOptions open;
    open.backDoorOpen = true;
    Bus bus(BusOptions{Wiring::Rs485, {}, false, {}});
    bus.add(nxf::sim::test::quietInstrument("0A", open));
    bus.add(nxf::sim::test::quietInstrument("0B", open));

    // Extra spaces around and between the words are accepted, and the reply repeats the command in
    // normalised form.
    EXPECT_EQ(applyProcessCommand(bus, QStringLiteral("  flow   100 ")), QStringLiteral("ok: flow 100"));
    EXPECT_EQ(ask(bus, "!0A,Read,7"), QByteArray("!0A,Comp=3000\r\n"));
    EXPECT_EQ(ask(bus, "!0B,Read,7"), QByteArray("!0B,Comp=3000\r\n"));
    // Lowercase "0b" still reaches instrument 0B. The next two reads show TIn changed on 0B only,
    // while 0A stays at 1500.
    EXPECT_EQ(applyProcessCommand(bus, QStringLiteral("0b Temperature 50")), QStringLiteral("ok: 0b Temperature 50"));
    EXPECT_EQ(ask(bus, "!0B,read,1"), QByteArray("!0B,TIn=2900\r\n"));
    EXPECT_EQ(ask(bus, "!0A,read,1"), QByteArray("!0A,TIn=1500\r\n"));
    EXPECT_EQ(applyProcessCommand(bus, QStringLiteral("0A pressure 0")), QStringLiteral("ok: 0A pressure 0"));
    EXPECT_EQ(ask(bus, "!0A,read,10"), QByteArray("!0A,PIn=500 counts\r\n"));

    const std::pair<const char*, const char*> refused[] = {
        {"flow", "error: expected [<address>] flow|temperature|pressure <value>"},
        {"0A flow 1 2", "error: expected [<address>] flow|temperature|pressure <value>"},
        {"speed 5", "error: unknown quantity \"speed\""},
        {"flow abc", "error: flow takes a number from 0 to 150"},
        {"flow 151", "error: flow takes a number from 0 to 150"},
        {"temperature -51", "error: temperature takes a number from -50 to 150"},
        {"0C flow 5", "error: no instrument at \"0C\""},
        {"XY flow 5", "error: no instrument at \"XY\""},
    };
    for (const auto& [line, answer] : refused)
        EXPECT_EQ(applyProcessCommand(bus, QString::fromLatin1(line)), QString::fromLatin1(answer)) << line;
    // Reading 0A again confirms that no refused line, including the well-addressed "0A flow 1 2",
    // changed the flow set earlier.
    EXPECT_EQ(ask(bus, "!0A,Read,7"), QByteArray("!0A,Comp=3000\r\n"));
}
