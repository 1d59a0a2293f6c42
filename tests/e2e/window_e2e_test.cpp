// The main window over a real pty to nxf-sim: start-up from stored settings and setup.dat, the
// port toggle with its indicators, and exchanges framed for the current device.
#include "app/connection_indicator.h"
#include "app/main_window.h"
#include "app/panel_status_bar.h"
#include "common/number_text.h"
#include "common/program_dir.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/multi_monitor_controls.h"
#include "terminal/terminal_controller.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// Builds the commands the window sends to synchronise one device, in order. The temperature and
// pressure queries are added only when that option is present, and t,r comes last. Each command
// gets the prefix: for example, "!0B," with false gives "!0B,tr" through "!0B,r,2,s", then
// "!0B,t,r", while "" gives the bare RS-232 commands.
QStringList syncCommands(const QString& prefix, bool withTempPressure)
{
    QStringList c{"tr", "e", "u,s", "g,s", "FC,S", "K,S", "T,S", "A,S", "r,1,s", "r,2,s"};
    if (withTempPressure)
        c << "TA,S"
          << "PA,S";
    c << "t,r";
    for (QString& s : c)
        s.prepend(prefix);
    return c;
}

TEST(WindowE2E, Rs485StartUpSynchronisesTheCurrentDeviceAndClosesThePort)
{
    // Checks for the simulator itself instead of using REQUIRE_SIM, then asserts it is ready.
    if (!SimProcess::available())
        GTEST_SKIP() << "NXF_SIM is not set";
    WindowFixture f({"--rs485", "0A,0B", "--no-noise"}, false);
    ASSERT_TRUE(f.sim.ready());
    // Stored before startUp so start-up reads it; the info panel is then expected to be visible.
    f.store.setText(SettingKey::DevInfo, "1");
    QStringList sent;
    // Connected before startUp so every start-up command is recorded.
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });
    f.window->startUp();

    // Start-up synchronises the current device, 0A, with the temperature/pressure queries. It then
    // closes the port again, as the next checks show.
    EXPECT_EQ(sent, syncCommands("!0A,", true));
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(f.child<QAction>(ui::main_menu::portOpen)->isChecked());
    EXPECT_FALSE(f.child<ConnectionIndicator>("fraConnection")->connectedInFront());
    EXPECT_TRUE(f.prompts.asked.empty()) << f.prompts.messages().join('|').toStdString();

    auto* list = f.child<QComboBox>(ui::main_window::currentDeviceList);
    ASSERT_EQ(list->count(), 2);
    // The list shows the device number from setup.dat, here 7, and keeps the device's index, 2, as
    // item data.
    EXPECT_EQ(list->itemText(1), "7");
    EXPECT_EQ(list->itemData(1).toInt(), 2);
    EXPECT_EQ(f.panel(ui::main_window::interfacePanel), "Interface: RS485");
    EXPECT_EQ(f.panel(ui::main_window::portPanel), "COM Port: Com1");
    EXPECT_EQ(f.panel(ui::main_window::addressPanel), "Address: 0A");
    EXPECT_EQ(f.panel(ui::main_window::devicePanel), "Device: 1");
    EXPECT_EQ(f.panel(ui::main_window::tempPressPanel), "Temp/Press: YES");
    EXPECT_EQ(f.panel(ui::main_window::settingsPanel), "Settings: ");
    const DeviceState& state = f.window->registry().state(1);
    // Uses the same number formatting as the window, so the expected text follows the device's
    // stored full scale.
    EXPECT_EQ(f.panel(ui::main_window::fullScalePanel), "FSF: " + text(state.fullScale));
    EXPECT_EQ(f.panel(ui::info_panel::fullScale), "Full Scale Range :   " + text(state.fullScale) + "  SLPM");
    EXPECT_EQ(f.panel(ui::info_panel::valveMode), "Temp./Pressure  :   Installed    ");
    EXPECT_EQ(f.panel(ui::info_panel::description), "Description            :   NXF");
    EXPECT_EQ(f.panel(ui::info_panel::commStatus), "Communication    :    Enabled");
    EXPECT_TRUE(f.child<QGroupBox>(ui::info_panel::window)->isVisibleTo(f.window.get()));
    EXPECT_TRUE(f.commandEnabled(ui::main_menu::tempAlarmMenu));

    // Choosing the second device synchronises it.
    sent.clear();
    // Acts as if the user picked the second row.
    emit list->activated(1);
    EXPECT_EQ(sent, syncCommands("!0B,", true));
    EXPECT_EQ(f.window->registry().currentDevice, 2);
    EXPECT_EQ(f.panel(ui::main_window::addressPanel), "Address: 0B");
    EXPECT_EQ(f.panel(ui::main_window::devicePanel), "Device: 7");
    EXPECT_EQ(f.panel(ui::info_panel::description), "Description            :   Line B");

    // The switch opened the port, and it stays open for the commands that follow.
    QAction* open = f.child<QAction>(ui::main_menu::portOpen);
    EXPECT_TRUE(f.port.isOpen());
    EXPECT_TRUE(open->isChecked());
    EXPECT_TRUE(f.child<ConnectionIndicator>("fraConnection")->connectedInFront());
    EXPECT_EQ(f.panel(ui::main_window::settingsPanel), "Settings: 9600,N,8,1");
    // commandForCurrent prefixes the command with the current device's address, so the line
    // carries "!0B,t,z".
    EXPECT_EQ(f.window->exchanges().exchange(f.window->commandForCurrent("t,z")), "TZ");
    EXPECT_EQ(f.child<QLabel>(ui::main_window::lastTransmitted)->text(), "!0B,t,z");
    EXPECT_EQ(f.child<QLabel>(ui::main_window::lastReceived)->text(), "!0B,TZ");
    // The port action toggles, so triggering it now closes the port.
    open->trigger();
    EXPECT_FALSE(f.port.isOpen());
    EXPECT_FALSE(open->isChecked());
    EXPECT_EQ(f.panel(ui::main_window::settingsPanel), "Settings: ");
}

TEST(WindowE2E, F5SynchronisesAndF7StartsAndStopsMultiDeviceMonitoring)
{
    WindowFixture f({"--rs485", "0A,0B", "--no-noise"}, false);
    REQUIRE_SIM(f);
    f.window->startUp();
    // Key clicks reach the window's shortcuts only once it is active.
    f.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.window.get()));
    QStringList sent;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });
    QTest::keyClick(f.window.get(), Qt::Key_F5);
    EXPECT_EQ(sent, syncCommands("!0A,", true));

    auto* monitor = f.window->findChild<MultiDeviceMonitor*>();
    ASSERT_NE(monitor, nullptr);
    int visits = 0;
    QObject::connect(monitor, &MultiDeviceMonitor::visitEnded, [&] { ++visits; });
    QTest::keyClick(f.window.get(), Qt::Key_F7);
    // Waits up to 15 s for at least four ended visits before checking that 0B was visited too.
    ASSERT_TRUE(waitUntil(
        monitor, &MultiDeviceMonitor::visitEnded, [&] { return visits >= 4; }, 15000));
    EXPECT_TRUE(f.child<QAction>(ui::main_menu::monitorMultiple)->isChecked());
    EXPECT_TRUE(sent.filter("!0B,").size() > 0) << "the monitor goes round both instruments";

    // The settings read-back window had the focus. A desktop gives it back to the main window when
    // that window hides; offscreen it stays with the hidden window, so it is given back here.
    f.window->windowHandle()->requestActivate();
    ASSERT_TRUE(waitUntil(
        qApp, &QGuiApplication::focusWindowChanged, [&] { return QApplication::activeWindow() == f.window.get(); },
        2000));
    // The second F7 stops monitoring.
    QTest::keyClick(f.window.get(), Qt::Key_F7);
    MonitorState& modes = f.window->monitorState();
    // The stop is waited for through modesChanged rather than checked straight after the key.
    ASSERT_TRUE(waitUntil(
        &modes, &MonitorState::modesChanged, [&] { return !modes.multiMonitorOn(); }, 5000));
    EXPECT_FALSE(f.child<QAction>(ui::main_menu::monitorMultiple)->isChecked());
    // Stopped on the line too: nothing more is sent.
    const qsizetype sentWhenStopped = sent.size();
    // Half a second with no new command shows the line was left quiet.
    pauseEvents(500);
    EXPECT_EQ(sent.size(), sentWhenStopped) << sent.mid(sentWhenStopped).join(' ').toStdString();
}

TEST(WindowE2E, Rs232StartUpWithoutTheTemperatureOption)
{
    if (!SimProcess::available())
        GTEST_SKIP() << "NXF_SIM is not set";
    WindowFixture f({"--no-noise", "--no-temp-pressure"}, true);
    ASSERT_TRUE(f.sim.ready());
    QStringList sent;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });
    f.window->startUp();
    // RS-232 needs no address prefix, and without the option there are no temperature/pressure
    // queries.
    EXPECT_EQ(sent, syncCommands("", false));
    EXPECT_EQ(f.panel(ui::main_window::interfacePanel), "Interface: RS232");
    EXPECT_EQ(f.panel(ui::main_window::tempPressPanel), "Temp/Press: NO ");
    EXPECT_EQ(f.panel(ui::info_panel::valveMode), "Temp./Pressure  :   Not Installed");
    EXPECT_FALSE(f.commandEnabled(ui::main_menu::tempAlarmMenu));
    EXPECT_FALSE(f.commandEnabled(ui::main_menu::pressAlarmMenu));
    // Start-up leaves the port closed here as well.
    EXPECT_FALSE(f.port.isOpen());
    // A later command opens the port itself.
    EXPECT_EQ(f.window->exchanges().exchange(f.window->commandForCurrent("t,z")), "TZ");
    EXPECT_TRUE(f.child<QAction>(ui::main_menu::portOpen)->isChecked());
    EXPECT_EQ(f.child<QLabel>(ui::main_window::lastTransmitted)->text(), "t,z");
}

TEST(WindowE2E, MissingPortShowsOneMessageAndTheWindowStaysUsable)
{
    WindowFixture f({}, true);
    // A path in the test directory that does not exist.
    f.store.setPortPath(1, f.dir.filePath("no-such-port"));
    f.window->startUp();
    EXPECT_FALSE(f.port.isOpen());
    // Start-up reports the missing port once, naming it, with an exclamation icon.
    ASSERT_EQ(f.prompts.messages().size(), 1);
    EXPECT_TRUE(f.prompts.messages().at(0).contains("no-such-port")) << f.prompts.messages().at(0).toStdString();
    EXPECT_EQ(f.prompts.asked.at(0).icon, PromptIcon::Exclamation);
    EXPECT_FALSE(f.child<QAction>(ui::main_menu::portOpen)->isChecked());
    EXPECT_TRUE(f.child<QAction>(ui::main_menu::portProperties)->isEnabled());
    EXPECT_TRUE(f.child<QComboBox>(ui::main_window::currentDeviceList)->isEnabled());
    // A command asks for the port again, says why it failed, sends nothing and does not hang.
    EXPECT_EQ(f.window->exchanges().exchange(f.window->commandForCurrent("t,r")), "");
    EXPECT_EQ(f.prompts.messages().size(), 2);
}

TEST(WindowE2E, ExitStoresThePanelFlagsAndTheCloseBoxDoesNot)
{
    // Runs both ways of closing, each in a fresh fixture and settings file.
    for (const bool viaExit : {true, false}) {
        WindowFixture f({}, true);
        f.store.setPortPath(1, f.dir.filePath("no-such-port"));
        f.window->startUp();
        // Set directly so Exit has a current unit other than the first to store.
        f.window->registry().currentDevice = 2;
        // Both actions toggle their panels on, so Exit should store "1" for each.
        f.child<QAction>(ui::main_menu::commandMonitor)->trigger();
        f.child<QAction>(ui::main_menu::deviceInfo)->trigger();
        if (viaExit)
            f.child<QAction>(ui::main_menu::exitProgram)->trigger();
        else
            f.window->close();
        EXPECT_FALSE(f.window->isVisible());
        QSettings stored(f.dir.filePath("settings.ini"), QSettings::IniFormat);
        // An absent key reads back as an empty string, so the close box is expected to write none
        // of the three.
        EXPECT_EQ(stored.value("Properties/Cur_unit").toString(), viaExit ? "2" : "");
        EXPECT_EQ(stored.value("Properties/Com_monitor").toString(), viaExit ? "1" : "");
        EXPECT_EQ(stored.value("Properties/Dev_info").toString(), viaExit ? "1" : "");
    }
}

} // namespace

namespace {

// A carriage return becomes a Return key press so the terminal sees Enter; every other character
// is typed on its own.
void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c == u'\r')
            QTest::keyClick(box, Qt::Key_Return);
        else
            QTest::keyClicks(box, QString(c));
    }
}

} // namespace

TEST(WindowE2E, TheTerminalHintsAtTheMissingAddressAndItsEchoIsAMenuItem)
{
    WindowFixture f({"--rs485", "0A,0B", "--no-noise"}, false);
    REQUIRE_SIM(f);
    f.window->startUp();
    f.child<QAction>(ui::main_menu::terminalStart)->trigger();
    auto* box = f.child<QPlainTextEdit>(ui::main_window::terminalBox);
    ASSERT_TRUE(box && box->isVisible());

    // Local echo on from the Terminal menu: what is typed shows at once and is kept for the next run.
    auto* echo = f.child<QAction>(ui::main_menu::terminalEcho);
    // Echo starts off, so the trigger turns it on.
    ASSERT_FALSE(echo->isChecked());
    echo->trigger();
    EXPECT_TRUE(echo->isChecked());
    // The echo choice is stored at once, not only on exit.
    EXPECT_EQ(f.store.flag(SettingKey::Echo), std::optional<bool>(true));

    // A command with no address gets the hint in the status panel.
    typeInto(box, "f\r");
    EXPECT_EQ(f.panel(ui::main_window::statusPanel), "Status: " + TerminalController::kNoAddressHint);

    typeInto(box, "!0B,f\r");
    // "!0B," appears twice: once in the echo of the typed line and once at the start of the reply.
    EXPECT_TRUE(waitUntil(
        box, &QPlainTextEdit::textChanged, [&] { return box->toPlainText().count("!0B,") == 2; }, 3000))
        << box->toPlainText().toStdString();
    // The echoes of both typed lines come first, each on its own line, and the reply follows.
    EXPECT_TRUE(box->toPlainText().contains("\nf\n!0B,f\n!0B,")) << box->toPlainText().toStdString();
}

TEST(WindowE2E, TheViewChosenIsKeptForTheNextRun)
{
    WindowFixture f({"--rs485", "0A,0B", "--no-noise"}, false);
    REQUIRE_SIM(f);
    f.window->startUp();
    // Chooses the eight-slot view before monitoring two devices.
    f.child<QAction>(ui::main_menu::eightDevices)->trigger();
    ASSERT_TRUE(f.monitorMultiple(2));
    EXPECT_TRUE(f.child<QWidget>(ui::multi_monitor::eightSlotPanel)->isVisible());
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger(); // stop
    // Exit stores the settings, including the view chosen.
    f.child<QAction>(ui::main_menu::exitProgram)->trigger();

    // The next run, over the same settings.
    f.window = std::make_unique<TerminalWindow>(AppServices{f.port, f.store, f.prompts, f.clock});
    f.window->show();
    f.window->startUp();
    // The stored view is restored: eight is checked, four is not.
    EXPECT_TRUE(f.child<QAction>(ui::main_menu::eightDevices)->isChecked());
    EXPECT_FALSE(f.child<QAction>(ui::main_menu::fourDevices)->isChecked());
    ASSERT_TRUE(f.monitorMultiple(2));
    EXPECT_TRUE(f.child<QWidget>(ui::multi_monitor::eightSlotPanel)->isVisible());
    EXPECT_FALSE(f.child<QWidget>(ui::multi_monitor::fourSlotPanel)->isVisible());
}
