// The main window from the keyboard: every Alt+letter reaches one menu or control, every shortcut
// key one command, the keys sit on the commands operators run most, and a key does only what its
// menu item may do at that moment.
#include "app/main_window.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/keyboard_check.h"
#include "support/scripted_prompts.h"
#include "support/sim_bus_line.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// Gives each test a program directory with a two-device setup file, a simulated line answering
// both addresses, and a main window that is shown and activated so key presses reach it.
class Keyboard : public ::testing::Test {
protected:
    // The line answers addresses "0A" and "0B", the same two addresses as the rows written to
    // setup.dat.
    Keyboard() : line({"0A", "0B"})
    {
        // The program directory is set and setup.dat written before the window is built, so the
        // file is already there when the window starts.
        setProgramDirForTesting(dir.path());
        QFile setup(dir.filePath("setup.dat"));
        setup.open(QIODevice::WriteOnly);
        setup.write("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
        setup.close();
        store.setText(SettingKey::Interface, "False");
        window = std::make_unique<TerminalWindow>(AppServices{line.port, store, prompts, clock});
        window->show();
        window->activateWindow();
    }
    ~Keyboard() override
    {
        // The window is destroyed first, while the line, store, prompts and clock it was given
        // still exist. Members are destroyed after this body, in reverse order of declaration, so
        // the temporary directory goes last.
        window.reset();
        setProgramDirForTesting({});
    }

    QAction* action(const Control& name) { return window->findChild<QAction*>(name); }
    // Counts only open-file and save-file prompts that ScriptedPrompts recorded; other prompts do
    // not count.
    int fileBoxesAsked() const
    {
        return int(std::count_if(prompts.asked.begin(), prompts.asked.end(), [](const AskedPrompt& a) {
            return a.kind == AskedPrompt::OpenFile || a.kind == AskedPrompt::SaveFile;
        }));
    }
    // Presses `key` in the window; false when the window never became active.
    bool press(const QKeySequence& key)
    {
        // Key events need an active window. The 20 ms pause afterwards lets the triggered command
        // run before the caller checks its effects.
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        QTest::keySequence(window.get(), key);
        pauseEvents(20);
        return true;
    }

    QTemporaryDir dir;
    SimBusLine line;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

TEST_F(Keyboard, EveryMnemonicAndKeyReachesOneThingAndTheUsualKeysAreOnTheirCommands)
{
    window->startUp();
    // The message lists each clash, one per line, so a failure names the letters at fault.
    EXPECT_TRUE(mnemonicClashes(window.get()).isEmpty()) << mnemonicClashes(window.get()).join('\n').toStdString();
    EXPECT_TRUE(duplicateShortcuts(window.get()).isEmpty())
        << duplicateShortcuts(window.get()).join('\n').toStdString();

    // Each command paired with the key it must carry.
    const std::pair<Control, QKeySequence> keys[] = {
        {ui::main_menu::exitProgram, QKeySequence(Qt::CTRL | Qt::Key_Q)},
        {ui::main_menu::about, QKeySequence(Qt::Key_F1)},
        {ui::main_menu::synchronize, QKeySequence(Qt::Key_F5)},
        {ui::main_menu::monitorSingle, QKeySequence(Qt::Key_F6)},
        {ui::main_menu::monitorMultiple, QKeySequence(Qt::Key_F7)},
        {ui::main_menu::startRecording, QKeySequence(Qt::Key_F8)},
        {ui::main_menu::stopRecording, QKeySequence(Qt::SHIFT | Qt::Key_F8)},
        {ui::main_menu::openCommLog, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {ui::main_menu::closeCommLog, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {ui::main_menu::openAutoLog, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
        {ui::main_menu::closeAutoLog, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W)},
    };
    for (const auto& [name, key] : keys) {
        SCOPED_TRACE(name.baseName());
        QAction* a = action(name);
        ASSERT_NE(a, nullptr);
        // contains() is used because an action may carry more than one shortcut; only this key is
        // required.
        EXPECT_TRUE(a->shortcuts().contains(key)) << key.toString().toStdString();
        // A held key would send the command once per repeat.
        EXPECT_FALSE(a->autoRepeat());
    }
}

TEST_F(Keyboard, SingleDeviceMonitoringStartsAndStopsOnItsKeyAndLocksTheKeysOfLockedMenus)
{
    window->startUp();
    QAction* single = action(ui::main_menu::monitorSingle);
    // Every later step depends on monitoring running, so a failed press or a monitor that did not
    // start ends the test here.
    ASSERT_TRUE(press(QKeySequence(Qt::Key_F6)));
    ASSERT_TRUE(window->monitorState().singleMonitorOn());
    EXPECT_TRUE(single->isChecked());

    // File is locked while a monitor runs: its keys neither ask for a log nor quit.
    prompts.asked.clear();
    // Ctrl+O would open the log's file box and Ctrl+Q would quit. Zero file prompts and a
    // still-visible window show that neither ran.
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_O)));
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    EXPECT_EQ(fileBoxesAsked(), 0);
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(press(QKeySequence(Qt::Key_F6)));
    // Stopping is checked by waiting on modesChanged until single monitoring is off, for at most
    // 5000 ms.
    waitUntil(
        &window->monitorState(), &MonitorState::modesChanged, [&] { return !window->monitorState().singleMonitorOn(); },
        5000);
    EXPECT_FALSE(window->monitorState().singleMonitorOn());
    EXPECT_FALSE(single->isChecked());

    // Unlocked again, the same key opens the log's file box.
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_O)));
    // One, because the prompt list was cleared before the locked presses and those presses added
    // none.
    EXPECT_EQ(fileBoxesAsked(), 1);
}

TEST_F(Keyboard, TheOpenTerminalSendsControlKeysInsteadOfRunningTheirShortcuts)
{
    window->startUp();
    // Starting the terminal opens the port; without an open port there would be nothing to receive
    // the keys.
    action(ui::main_menu::terminalStart)->trigger();
    ASSERT_TRUE(line.port.isOpen());
    auto* box = window->findChild<QWidget*>(ui::main_window::terminalBox);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus();
    // Earlier output is cleared so that only the bytes of the two key presses remain.
    line.port.written.clear();
    prompts.asked.clear();
    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    // Ctrl+O and Ctrl+Q arrive as their control codes 0x0F and 0x11, the letter's code less 0x40,
    // rather than opening a log or quitting.
    EXPECT_EQ(line.port.written, QByteArray("\x0f\x11"));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
