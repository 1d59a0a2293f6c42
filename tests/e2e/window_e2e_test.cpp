// The main window over a real pty to nxf-sim: start-up from stored settings and setup.dat, the
// port toggle with its indicators, and exchanges framed for the current device.
#include "app/connection_indicator.h"
#include "app/main_window.h"
#include "app/panel_status_bar.h"
#include "common/program_dir.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"
#include "support/sim_process.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

class WindowFixture {
public:
    WindowFixture(const QStringList& simArgs, bool rs232)
        : sim(simArgs),
          store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat)),
          port(store)
    {
        setProgramDirForTesting(dir.path());
        QFile setup(dir.filePath("setup.dat"));
        setup.open(QIODevice::WriteOnly);
        setup.write("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"7\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
        setup.close();
        store.setPortPath(1, sim.link());
        store.setText(SettingKey::Interface, rs232 ? "True" : "False");
        store.setText(SettingKey::CommPort, "1");
        window = std::make_unique<TerminalWindow>(AppServices{port, store, prompts, clock});
        window->show();
    }
    ~WindowFixture()
    {
        window.reset();
        setProgramDirForTesting({});
    }

    template <typename T> T* child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }
    QString panel(const char* key)
    {
        QLabel* l = child<QLabel>(key);
        return l ? l->text() : QStringLiteral("<no panel>");
    }

    QTemporaryDir dir;
    SimProcess sim;
    SettingsStore store;
    QtSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

TEST(WindowE2E, Rs485StartUpToggleAndExchangeForTheChosenDevice)
{
    if (!SimProcess::available())
        GTEST_SKIP() << "NXF_SIM is not set";
    WindowFixture f({"--rs485", "0A,0B", "--no-noise"}, false);
    ASSERT_TRUE(f.sim.ready());
    f.window->startUp();

    auto* list = f.child<QComboBox>("cboCurUnit");
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(1), "7");
    EXPECT_EQ(list->itemData(1).toInt(), 2);
    EXPECT_EQ(f.panel("Interface"), "Interface: RS485");
    EXPECT_EQ(f.panel("Comport"), "COM Port: Com1");
    EXPECT_EQ(f.panel("Address"), "Address: 0A");
    EXPECT_EQ(f.panel("Device"), "Device: 1");
    EXPECT_FALSE(f.port.isOpen());

    QAction* open = f.child<QAction>("mnuOpen");
    open->trigger();
    ASSERT_TRUE(f.port.isOpen()) << f.prompts.messages().join('|').toStdString();
    EXPECT_TRUE(open->isChecked());
    EXPECT_TRUE(f.child<ConnectionIndicator>("fraConnection")->connectedInFront());
    EXPECT_EQ(f.panel("Settings"), "Settings: 9600,N,8,1");

    EXPECT_EQ(f.window->link().exchange(f.window->frameForCurrent("t,z")), "TZ");
    EXPECT_EQ(f.child<QLabel>("lblTr")->text(), "!0A,t,z");
    EXPECT_EQ(f.child<QLabel>("lblRs")->text(), "!0A,TZ");

    emit list->activated(1);
    EXPECT_EQ(f.window->registry().currentDevice, 2);
    EXPECT_EQ(f.panel("Address"), "Address: 0B");
    EXPECT_EQ(f.window->link().exchange(f.window->frameForCurrent("t,z")), "TZ");
    EXPECT_EQ(f.child<QLabel>("lblRs")->text(), "!0B,TZ");

    open->trigger();
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(open->isChecked());
    EXPECT_FALSE(f.child<ConnectionIndicator>("fraConnection")->connectedInFront());
    EXPECT_EQ(f.panel("Settings"), "Settings: ");
    EXPECT_TRUE(f.prompts.asked.empty());
}

TEST(WindowE2E, Rs232CommandsGoOutBare)
{
    if (!SimProcess::available())
        GTEST_SKIP() << "NXF_SIM is not set";
    WindowFixture f({"--no-noise"}, true);
    ASSERT_TRUE(f.sim.ready());
    f.window->startUp();
    EXPECT_EQ(f.panel("Interface"), "Interface: RS232");
    // The exchange opens the port itself when it is closed.
    EXPECT_EQ(f.window->link().exchange(f.window->frameForCurrent("t,z")), "TZ");
    EXPECT_TRUE(f.child<QAction>("mnuOpen")->isChecked());
    EXPECT_EQ(f.child<QLabel>("lblTr")->text(), "t,z");
}

TEST(WindowE2E, MissingPortShowsOneMessageAndTheWindowStaysUsable)
{
    WindowFixture f({}, true);
    f.store.setPortPath(1, f.dir.filePath("no-such-port"));
    f.window->startUp();
    f.child<QAction>("mnuOpen")->trigger();
    EXPECT_FALSE(f.port.isOpen());
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().at(0).contains("no-such-port")) << f.prompts.messages().at(0).toStdString();
    EXPECT_EQ(f.prompts.asked.at(0).icon, PromptIcon::Exclamation);
    EXPECT_FALSE(f.child<QAction>("mnuOpen")->isChecked());
    EXPECT_TRUE(f.child<QAction>("mnuProperties")->isEnabled());
    // An exchange with no port sends nothing and does not hang.
    EXPECT_EQ(f.window->link().exchange("t,r"), "");
}

} // namespace
