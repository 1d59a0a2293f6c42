#pragma once
// Two configured instruments (positions 1 and 2, addresses 0A and 1F) behind a scripted line, and
// the setting commands wired to them as the main window wires them.

#include "commands/alarm_commands.h"
#include "commands/command_runner.h"
#include "commands/device_sync.h"
#include "commands/totalizer_commands.h"
#include "commands/unit_commands.h"
#include "common/view_state.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"

#include <QHash>
#include <gtest/gtest.h>

namespace nxf {

// The fields the setting commands change, for readable failures.
inline void PrintTo(const DeviceState& s, std::ostream* os)
{
    *os << "{total " << s.totalizer << " totOn " << s.totalizerEnabled << " start " << s.totalizerStartFlow << " stop "
        << s.totalizerStopVolume << " alarmOn " << s.flowAlarmEnabled << " high " << s.flowAlarmHigh << " low "
        << s.flowAlarmLow << " delay " << s.flowAlarmDelay << " tOn " << s.tempAlarmEnabled << " pOn "
        << s.pressAlarmEnabled << " tState " << s.tempAlarmState << " pState " << s.pressAlarmState << " relays "
        << s.relay1Assignment << "/" << s.relay2Assignment << " unit " << s.engUnit << " k " << s.kFactorMode << "["
        << s.kFactorIndex << "]" << s.kFactorGasName.toStdString() << " gas " << s.gasTable << "}";
}

} // namespace nxf

namespace nxf::test {

// Two configured instruments enabled for communication at positions 1 and 2; the first is current.
inline void configureTwoDevices(DeviceRegistry& registry, const QString& secondAddress)
{
    registry.devices[0] = DeviceEntry::newDevice("1", "0A");
    registry.devices[1] = DeviceEntry::newDevice("2", secondAddress);
    for (int i : {0, 1}) {
        registry.devices[i].commEnabled = 1;
        registry.deviceStates[i] = DeviceState::addedInDialog();
    }
    registry.deviceCount = 2;
    registry.currentDevice = 1;
}

// The setting commands over a link, wired as the main window wires them.
struct SettingCommands {
    SettingCommands(Exchanges& link, DeviceRegistry& registry, ViewState& view, Prompts& prompts)
        : runner(link, registry, prompts), sync(link, registry, view, prompts), totalizer(runner, view),
          alarms(runner, view, sync), units(runner, view, sync)
    {
        for (const auto& list : {totalizer.menuHandlers(), alarms.menuHandlers(), units.menuHandlers()})
            for (const auto& [name, handler] : list)
                handlers.insert(name, handler);
    }

    // Runs the menu item with this objectName.
    void choose(const QString& name)
    {
        ASSERT_TRUE(handlers.contains(name)) << name.toStdString();
        handlers.value(name)();
    }

    CommandRunner runner;
    DeviceSync sync;
    TotalizerCommands totalizer;
    AlarmCommands alarms;
    UnitCommands units;
    QHash<QString, std::function<void()>> handlers;
};

// The two instruments (addresses 0A and 1F) behind a scripted line.
class SettingFixture {
public:
    SettingFixture()
        : link(port, prompts, clock), commands(link, registry, view, prompts),
          instrument(port, [this](const QByteArray& line) { return answer(line); })
    {
        configureTwoDevices(registry, "1F");
        link.setReplyTimeout(30);
        link.setPortOpener([this] { return port.open(); });
    }

    void choose(const QString& name) { commands.choose(name); }

    // The replies of both instruments by unframed command: from `inTurn` while it holds replies for
    // the command (a null one stays silent), else from `replies`; a command in neither gets no
    // reply. In RS-485 mode the reply carries the addressed instrument's prefix, as on the line.
    std::optional<QByteArray> answer(const QByteArray& line)
    {
        const bool addressed = line.startsWith('!');
        const QByteArray command = addressed ? line.mid(4) : line;
        QByteArray reply;
        if (!inTurn.value(command).isEmpty())
            reply = inTurn[command].takeFirst();
        else if (replies.contains(command))
            reply = replies.value(command);
        if (reply.isNull())
            return std::nullopt;
        return (addressed ? line.left(4) : QByteArray()) + reply;
    }

    // Messages other than the link's own time-out notice.
    QStringList shownMessages() const
    {
        QStringList out = prompts.messages();
        out.removeAll(QStringLiteral("No connection!"));
        return out;
    }

    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    ViewState view;
    LinkUnderTest link;
    SettingCommands commands;
    CommandRunner& runner = commands.runner;
    UnitCommands& units = commands.units;
    QHash<QByteArray, QByteArray> replies;
    QHash<QByteArray, QList<QByteArray>> inTurn;
    ScriptedInstrument instrument;
};

} // namespace nxf::test
