#pragma once
// The monitors over the in-memory port with a scripted instrument line: command link, device
// table, the commands the panel buttons run, both logs, the trend history and the bus health, and
// the view state the window would bind. Timers are slow: tests tick by hand.

#include "commands/alarm_commands.h"
#include "commands/command_runner.h"
#include "commands/device_sync.h"
#include "commands/line_responder.h"
#include "commands/totalizer_commands.h"
#include "common/program_dir.h"
#include "common/view_state.h"
#include "monitor/alarm_log.h"
#include "monitor/auto_log.h"
#include "monitor/bus_health.h"
#include "monitor/multi_device_monitor.h"
#include "monitor/reading_history.h"
#include "monitor/single_device_monitor.h"
#include "port/port_fixture.h" // ActingPrompts
#include "support/fake_clock.h"
#include "support/link_under_test.h"
#include "transport/command_link.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nxf::test {

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class MonitorFixture : public ::testing::Test {
protected:
    static constexpr int kNever = 3600 * 1000;

    MonitorFixture()
    {
        setProgramDirForTesting(dir.path());
        link.setReplyTimeout(30); // the production 2000 ms, shortened
        link.setRs232Mode(false);
        link.setPortOpener([this] { return port.open(); });
        link.setSamplingTimer(&timer4);
        for (QTimer* t : {&timer4, &timerM, &timer5})
            t->setInterval(kNever);
        addDevice(1, "1", "0A");
        registry.unitLabel = "L/min";
        registry.volumeUnitLabel = "  L";
        responder.on("f", {"5.000"});
        responder.on("TR", {"22.0 C"});
        responder.on("PR", {"14.72 PSI"});
        responder.on("t,r", {"12.34"});
        for (const char* alarm : {"a,r", "ta,r", "pa,r"})
            responder.on(alarm, {"N"});
        port.open();
    }
    ~MonitorFixture() override { setProgramDirForTesting(QString()); }

    void addDevice(int p, const QString& number, const QString& address, qint16 commEnabled = 1, bool option = true)
    {
        DeviceEntry e = DeviceEntry::newDevice(number, address);
        e.name = "Line " + number;
        e.commEnabled = commEnabled;
        registry.entry(p) = e;
        registry.state(p) = DeviceState::loaded();
        registry.state(p).tempPressInstalled = option ? 1 : 0;
        // Its settings as given here count as read back from the instrument.
        registry.state(p).readBack = ReadBackStatus::Read;
        registry.deviceCount = qint16(std::max<int>(registry.deviceCount, p));
    }
    DeviceState& state(int p = 1) { return registry.state(p); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Single-device monitoring of the current device, as its toggle starts it.
    void startSingle()
    {
        link.beginSingleMonitor();
        single.start();
    }
    // One Timer4 tick; returns the lines it sent.
    QStringList tick()
    {
        const qsizetype before = responder.commands.size();
        single.tick();
        return responder.commands.mid(before);
    }
    // One TimerM tick; returns the lines it sent.
    QStringList visit()
    {
        const qsizetype before = responder.commands.size();
        multi.visit();
        return responder.commands.mid(before);
    }

    QTemporaryDir dir;
    FakeSerialPort port;
    ActingPrompts prompts;
    FakeClock clock;
    LinkUnderTest link{port, prompts, clock};
    DeviceRegistry registry;
    ViewState view;
    QTimer timer4;
    QTimer timerM;
    QTimer timer5;
    DeviceSync sync{link, registry, view, prompts};
    CommandRunner runner{link, registry, prompts};
    AlarmCommands alarms{runner, view, sync};
    TotalizerCommands totalizer{runner, view};
    AlarmLog alarmLog{prompts, view};
    AutoLog autoLog{prompts, view, clock, timer5};
    ReadingHistory history;
    BusHealth health;
    SingleDeviceMonitor single{
        link, registry, view, clock, timer4, SingleDeviceMonitor::Parts{alarms, totalizer, alarmLog, autoLog, history}};
    MultiDeviceMonitor multi{link, registry, view, clock, timerM, MultiDeviceMonitor::Parts{autoLog, history, health}};
    LineResponder responder{port};
};

} // namespace nxf::test
