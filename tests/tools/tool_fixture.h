#pragma once
// A tool session on a line to one simulated instrument (address 0A, RS-485 wiring), with every
// command the instrument hears kept in order. A test can take over the reply to chosen commands
// (an error reply, or silence) to break a procedure in the middle. Pauses run a thousand times
// faster and are kept in the trace as "pause <ms>".

#include "common/event_wait.h"
#include "common/program_dir.h"
#include "sim/bus.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"
#include "support/sim_reply.h"
#include "tools/audit_log.h"
#include "tools/tool_exchange.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace nxf::test {

// What a tool's message of a write answered "Error#4" adds after the reply.
inline const QString kBackDoorClosedNote =
    QStringLiteral("\rThe instrument refused the write because its back door is closed: open it with "
                   "Query > Back Door... > Open (\"iq,4615,6\"), then try again.");

class ToolLine {
public:
    explicit ToolLine(const QString& procedure = QStringLiteral("Test"), sim::InstrumentOptions options = {})
        : bus(busOptions()), responder(port, [this](const QByteArray& line) { return answer(line); }),
          link(port, prompts, clock), audit(dir.filePath("calibration.log")),
          session(link, registry, prompts, clock, audit, procedure)
    {
        setProgramDirForTesting(dir.path());
        options.address = QStringLiteral("0A");
        options.noise = false;
        bus.add(std::make_unique<sim::Instrument>(options));
        registry.devices[0] = DeviceEntry::newDevice("1", "0A");
        registry.devices[0].commEnabled = 1;
        registry.deviceCount = 1;
        registry.currentDevice = 1;
        registry.state(1).tempPressInstalled = 1;
        link.setRs232Mode(false);
        link.setReplyTimeout(30);
        link.setPortOpener([this] { return port.open(); });
        port.open();
        session.setTimeScale(0.001);
        QObject::connect(&session, &ToolSession::paused,
                         [this](int ms) { trace << QStringLiteral("pause %1").arg(ms); });
    }
    ~ToolLine() { setProgramDirForTesting({}); }

    static sim::BusOptions busOptions()
    {
        sim::BusOptions o;
        o.wiring = sim::Wiring::Rs485;
        return o;
    }

    // An instrument whose back door is open from the start (memory writes need it).
    static sim::InstrumentOptions backDoorOpen()
    {
        sim::InstrumentOptions o;
        o.backDoorOpen = true;
        return o;
    }

    // An instrument with gas flowing at 100 % of its span (it reads "Comp=3000").
    static sim::InstrumentOptions atFullFlow()
    {
        sim::InstrumentOptions o;
        o.process.flowPercent = 100;
        return o;
    }

    sim::Instrument& instrument() { return *bus.instruments().front(); }
    QString memory(int location) { return instrument().memory().text(location); }

    // The commands heard (without the "!0A," address) and the pauses, in order.
    QStringList heard(const QString& startingWith = {}) const
    {
        QStringList out;
        for (const QString& t : trace)
            if (startingWith.isEmpty() || t.startsWith(startingWith, Qt::CaseInsensitive))
                out << t;
        return out;
    }
    // Only the memory writes.
    QStringList writes() const { return heard(QStringLiteral("mw,")); }

    // From now on every write to the audit log fails as on a full disk (ENOSPC).
    void fillDisk()
    {
        QFile::remove(audit.path());
        ASSERT_TRUE(QFile::link(QStringLiteral("/dev/full"), audit.path()));
    }

    // The audit log's lines, header first.
    QStringList auditLines() const
    {
        QFile f(audit.path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    sim::Bus bus;
    ScriptedInstrument responder;
    DeviceRegistry registry;
    LinkUnderTest link;
    AuditLog audit;
    ToolSession session;
    QStringList trace;
    // Takes over the reply to a command (without its address): a reply text, or silence. Return
    // std::nullopt from `takeOver` to let the instrument answer.
    std::function<std::optional<std::optional<QByteArray>>(const QByteArray& command)> takeOver;

private:
    std::optional<QByteArray> answer(const QByteArray& line)
    {
        const QByteArray command = line.startsWith('!') ? line.mid(4) : line;
        trace << QString::fromLatin1(command);
        if (takeOver)
            if (const auto replaced = takeOver(command))
                return replaced->has_value() ? std::optional<QByteArray>(line.left(4) + **replaced) : std::nullopt;
        return simReplyLine(bus, line);
    }
};

// Silence for the command that starts with `prefix` (its `nth` occurrence, counted from 1) and
// every command after it: the instrument has gone away.
inline auto goneFrom(const QByteArray& prefix, int nth = 1)
{
    auto seen = std::make_shared<int>(0);
    auto gone = std::make_shared<bool>(false);
    return [=](const QByteArray& command) -> std::optional<std::optional<QByteArray>> {
        if (!*gone && command.toLower().startsWith(prefix.toLower()) && ++*seen == nth)
            *gone = true;
        if (*gone)
            return std::optional<QByteArray>();
        return std::nullopt;
    };
}

// The reply `reply` for the command equal to `command` (case-insensitively).
inline auto replyTo(const QByteArray& command, const QByteArray& reply)
{
    return [=](const QByteArray& c) -> std::optional<std::optional<QByteArray>> {
        if (c.toLower() == command.toLower())
            return std::optional<QByteArray>(reply);
        return std::nullopt;
    };
}

} // namespace nxf::test
