#pragma once
// The &Query, &Commands and Auto Zero commands wired to two configured instruments (positions 1
// and 2, addresses 0A and 1F) as the main window wires them, over a scripted line or over a pty to
// nxf-sim. Time runs on a fake clock that moves on in steps, so paced polls run fast.

#include "commands/auto_zero.h"
#include "commands/command_runner.h"
#include "commands/continuous_read.h"
#include "commands/measurement_commands.h"
#include "commands/query_commands.h"
#include "common/event_wait.h"
#include "common/view_state.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"
#include "terminal/cancel_flag.h"

#include <QHash>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

namespace nxf::test {

// A progress window that records what it is told.
class RecordingWindow : public ZeroingWindow {
public:
    void setLabelText(const QString& text) override
    {
        label = text;
        if (labels.isEmpty() || labels.last() != text)
            labels << text;
    }
    void showModeless() override
    {
        shown = true;
        ++showCount;
    }
    void hideWindow() override { shown = false; }
    void showOkButton(bool visible) override { okShown = visible; }

    QString label;
    QStringList labels; // every distinct text in order
    bool shown = false;
    int showCount = 0;
    bool okShown = false;
};

class WiredCommands {
public:
    WiredCommands(SerialPort& port, Prompts& prompts, FakeClock& clock)
        : clock_(clock), startMono(clock.mono), link(port, prompts, clock), runner(link, registry, prompts),
          reader(runner, view, clock, cancel, cancelWindow), query(runner, view, reader), measurement(runner, view),
          autoZero(runner, view, clock, zeroWindow)
    {
        registry.devices[0] = DeviceEntry::newDevice("1", "0A");
        registry.devices[1] = DeviceEntry::newDevice("2", "1F");
        registry.devices[0].commEnabled = registry.devices[1].commEnabled = 1;
        registry.deviceCount = 2;
        registry.currentDevice = 1;
        link.setPortOpener([&port] { return port.open(); });
        for (const auto& [name, handler] : query.menuHandlers())
            handlers.insert(name, handler);
        for (const auto& [name, handler] : measurement.menuHandlers())
            handlers.insert(name, handler);
        for (const auto& [name, handler] : autoZero.menuHandlers())
            handlers.insert(name, handler);

        // A quarter of a second passes every couple of milliseconds, and a running poll looks.
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [this] {
            clock_.advanceMs(250);
            if (PacedPoll* p = reader.active())
                p->wake();
            if (PacedPoll* p = autoZero.poll())
                p->wake();
        });
        ticker.start();
        QObject::connect(&link.status, &LinkStatus::transmittedChanged, [this](const QString& text) {
            sent << text;
            sendTimes << elapsedMs();
        });
    }

    // Runs the menu item with this objectName.
    void choose(const QString& name)
    {
        ASSERT_TRUE(handlers.contains(name)) << name.toStdString();
        handlers.value(name)();
    }

    // Until the reply now awaited has come or timed out.
    void settle()
    {
        waitUntil(
            &link, &CommandLink::stateChanged, [this] { return !link.awaitingReply(); }, 5000);
    }

    // The fake milliseconds that have passed.
    qint64 elapsedMs() const { return clock_.mono - startMono; }
    // Moves the clock on to a whole second and counts from there.
    void restartClock()
    {
        clock_.advanceMs((1000 - clock_.mono % 1000) % 1000);
        startMono = clock_.mono;
    }

private:
    FakeClock& clock_;

public:
    qint64 startMono;
    // Each command shown as sent, and the fake time (ms since startMono) it went out.
    QStringList sent;
    QList<qint64> sendTimes;

    DeviceRegistry registry;
    ViewState view;
    CancelFlag cancel;
    RecordingWindow cancelWindow;
    RecordingWindow zeroWindow;
    LinkUnderTest link;
    CommandRunner runner;
    ContinuousRead reader;
    QueryCommands query;
    MeasurementCommands measurement;
    AutoZero autoZero;
    QHash<QString, std::function<void()>> handlers;
    QTimer ticker;
};

struct FakeLine {
    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
};

class QueryFixture : public ::testing::Test, protected FakeLine, protected WiredCommands {
protected:
    QueryFixture()
        : WiredCommands(port, prompts, clock), instrument(port, [this](const QByteArray& line) { return answer(line); })
    {
        link.setReplyTimeout(30);
    }

    // Replies by unframed command, from `reply` (nothing = silence). In RS-485 mode the reply
    // carries the addressed instrument's prefix, as on the line. `onCommand` runs first.
    std::optional<QByteArray> answer(const QByteArray& line)
    {
        const bool addressed = line.startsWith('!');
        const QByteArray command = addressed ? line.mid(4) : line;
        if (onCommand)
            onCommand(command);
        const std::optional<QByteArray> r = reply ? reply(command) : std::nullopt;
        if (!r)
            return std::nullopt;
        return (addressed ? line.left(4) : QByteArray()) + *r;
    }

    std::function<std::optional<QByteArray>(const QByteArray&)> reply;
    std::function<void(const QByteArray&)> onCommand;
    ScriptedInstrument instrument;
};

} // namespace nxf::test
