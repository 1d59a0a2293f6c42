#pragma once
// The device properties logic over an RS-485 line with two simulated instruments (0A and 0B, the
// simulator's bus in this process), setup.dat in a temporary directory, and scripted answers to
// the dialog's questions. A test can make an instrument give another reply (or none) to a command.

#include "commands/command_runner.h"
#include "common/view_state.h"
#include "properties/device_properties.h"
#include "registry/setup_file.h"
#include "sim/bus.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"
#include "support/sim_reply.h"
#include "transport/command_link.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nxf::test {

class PropertiesFixture : public ::testing::Test {
protected:
    static constexpr char kTwoDevices[] = "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n"
                                          "\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n";

    PropertiesFixture()
        : bus(busOptions()), link(port, prompts, clock), runner(link, registry, prompts),
          instrument(port, [this](const QByteArray& line) { return answer(line); })
    {
        for (const char* address : {"0A", "0B"}) {
            sim::InstrumentOptions options;
            options.address = QLatin1String(address);
            options.noise = false;
            bus.add(std::make_unique<sim::Instrument>(options));
        }
        link.setRs232Mode(false);
        link.setReplyTimeout(30); // the production 2000 ms, shortened
        link.setPortOpener([this] { return port.isOpen() || port.open(); });
        port.open();
        writeSetup(kTwoDevices);
    }

    static sim::BusOptions busOptions()
    {
        sim::BusOptions options;
        options.wiring = sim::Wiring::Rs485;
        return options;
    }

    // Writes setup.dat and loads it as start-up does; both devices' states as a read-back left
    // them (the option installed, alarms and totalizer as the simulator starts).
    void writeSetup(const QByteArray& contents)
    {
        QFile file(setupFilePath(dir.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        loadDeviceTable(registry, dir.path());
        registry.currentDevice = 1;
        for (int p : registry.configuredPositions()) {
            DeviceState& s = registry.state(p);
            s = DeviceState::addedInDialog();
            s.tempPressInstalled = 1;
            s.engUnit = 1;
        }
    }

    QByteArray fileBytes() const
    {
        QFile file(setupFilePath(dir.path()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
    }

    // The simulator's reply, or the one a test set for one instrument's framed command or for the
    // unframed command (a null one is silence).
    std::optional<QByteArray> answer(const QByteArray& line)
    {
        const QByteArray command = line.startsWith('!') ? line.mid(4) : line;
        for (const QByteArray& key : {line, command}) {
            if (!replies.contains(key))
                continue;
            const QByteArray reply = replies.value(key);
            if (reply.isNull())
                return std::nullopt;
            return line.left(4) + reply;
        }
        return simReplyLine(bus, line);
    }

    // Lines written since the last call.
    QStringList sent()
    {
        QStringList lines = instrument.commands.mid(seen);
        seen = instrument.commands.size();
        return lines;
    }

    // Messages shown since the last call.
    QStringList told()
    {
        QStringList out;
        for (std::size_t i = asked; i < prompts.asked.size(); ++i)
            if (prompts.asked[i].kind == AskedPrompt::Message)
                out << prompts.asked[i].text;
        asked = prompts.asked.size();
        return out;
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    ViewState mainView;
    ViewState dialogView;
    sim::Bus bus;
    LinkUnderTest link;
    CommandRunner runner;
    ScriptedInstrument instrument;
    QHash<QByteArray, QByteArray> replies;
    DeviceProperties props{runner, mainView, dialogView, dir.path()};
    qsizetype seen = 0;
    std::size_t asked = 0;
};

} // namespace nxf::test
