#pragma once
// An in-memory line with simulated instruments on it: what the program writes reaches an nxf-sim
// bus in this process, and the bus's replies come back as received chunks. Faster than a pty and
// needs no simulator program; the end-to-end tests use the real one.

#include "sim/bus.h"
#include "support/fake_serial_port.h"
#include "support/scripted_instrument.h"
#include "support/sim_reply.h"

#include <QStringList>
#include <memory>

namespace nxf::test {

class SimBusLine {
public:
    // RS-485 with these addresses, or one RS-232 instrument when `addresses` is empty.
    explicit SimBusLine(const QStringList& addresses = {})
        : bus(busOptions(addresses)),
          responder(port, [this](const QByteArray& line) { return simReplyLine(bus, line); })
    {
        const QStringList list = addresses.isEmpty() ? QStringList{QStringLiteral("00")} : addresses;
        quint32 seed = 1;
        for (const QString& a : list) {
            sim::InstrumentOptions options;
            options.address = a;
            options.noise = false;
            options.seed = seed++;
            bus.add(std::make_unique<sim::Instrument>(options));
        }
    }

    static sim::BusOptions busOptions(const QStringList& addresses)
    {
        sim::BusOptions options;
        options.wiring = addresses.isEmpty() ? sim::Wiring::Rs232 : sim::Wiring::Rs485;
        return options;
    }

    FakeSerialPort port;
    sim::Bus bus;
    ScriptedInstrument responder;
};

} // namespace nxf::test
