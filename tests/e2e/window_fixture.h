#pragma once
// The main window over a real pty to nxf-sim, with its settings in a temporary directory and
// setup.dat written there first (by default two instruments, 0A and 0B).

#include "app/main_window.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "monitor/multi_device_monitor.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"
#include "support/sim_line.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>

namespace nxf::test {

class WindowFixture : public SimLine {
public:
    static inline const QByteArray kTwoDevices =
        "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n";

    // `clock` replaces the fixture's own fake clock when given.
    WindowFixture(const QStringList& simArgs, bool rs232, const QByteArray& setupDat = kTwoDevices,
                  Clock* clock = nullptr)
        : SimLine(simArgs)
    {
        setProgramDirForTesting(dir.path());
        QFile setup(dir.filePath("setup.dat"));
        setup.open(QIODevice::WriteOnly);
        setup.write(setupDat);
        setup.close();
        store.setText(SettingKey::Interface, rs232 ? "True" : "False");
        store.setText(SettingKey::CommPort, "1");
        window = std::make_unique<TerminalWindow>(AppServices{port, store, prompts, clock ? *clock : this->clock});
        window->show();
    }
    ~WindowFixture()
    {
        window.reset();
        setProgramDirForTesting({});
    }

    // Readings and the link's texts are drawn once a frame: a test looks at what the next frame shows.
    template <typename T> T* child(const QString& name)
    {
        window->drawPendingFrame();
        return window->findChild<T*>(name);
    }
    // A menu item or a whole submenu, by name.
    bool commandEnabled(const Control& name)
    {
        if (auto* menu = child<QMenu>(name))
            return menu->menuAction()->isEnabled();
        QAction* a = child<QAction>(name);
        return a && a->isEnabled();
    }
    QString panel(const Control& key)
    {
        QLabel* l = child<QLabel>(key);
        return l ? l->text() : QStringLiteral("<no panel>");
    }

    // Starts multi-device monitoring from its menu item and waits until `visits` visits have ended
    // and the trend plot has drawn them; false when they do not come within 15 s.
    bool monitorMultiple(int visits)
    {
        auto* monitor = window->findChild<MultiDeviceMonitor*>();
        if (!monitor)
            return false;
        int ended = 0;
        const QMetaObject::Connection counting =
            QObject::connect(monitor, &MultiDeviceMonitor::visitEnded, [&] { ++ended; });
        child<QAction>(ui::main_menu::monitorMultiple)->trigger();
        const bool came = waitUntil(
            monitor, &MultiDeviceMonitor::visitEnded, [&] { return ended >= visits; }, 15000);
        QObject::disconnect(counting);
        pauseEvents(600); // the plot redraws twice a second
        return came;
    }

    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

} // namespace nxf::test
