#pragma once
// The terminal over the in-memory port: command link, port controller, scripted prompts, the view
// state the window would bind, and the terminal box itself, with files in a temporary program
// directory.

#include "common/program_dir.h"
#include "common/view_state.h"
#include "port/port_controller.h"
#include "port/port_fixture.h" // ActingPrompts
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/link_under_test.h"
#include "terminal/terminal_controller.h"
#include "terminal/terminal_edit.h"
#include "transport/command_link.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nxf::test {

inline QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

inline void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

class TerminalFixture : public ::testing::Test {
protected:
    TerminalFixture()
    {
        setProgramDirForTesting(dir.path());
        edit.attach(controller);
        edit.show();
    }
    ~TerminalFixture() override { setProgramDirForTesting(QString()); }

    QString path(const QString& name) const { return dir.filePath(name); }
    void setEcho(bool on)
    {
        store.setFlag(SettingKey::Echo, on);
        portController.loadPortSettings();
    }
    // A chunk arriving on the line, through the command link as the port delivers it.
    void receive(const QByteArray& bytes) { port.receive(bytes); }

    QTemporaryDir dir;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    FakeSerialPort port;
    ActingPrompts prompts;
    FakeClock clock;
    LinkUnderTest link{port, prompts, clock};
    PortController portController{port, store, prompts, clock};
    ViewState view;
    TerminalEdit edit;
    TerminalController controller{port, link, portController, prompts, view};
};

} // namespace nxf::test
