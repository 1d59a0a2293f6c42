#pragma once
// The main window over a real pty to nxf-sim, with its settings in a temporary directory and
// setup.dat written there first (by default two instruments, 0A and 0B).

#include "app/main_window.h"
#include "common/program_dir.h"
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

    template <typename T> T* child(const QString& name) { return window->findChild<T*>(name); }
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

    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

} // namespace nxf::test
