// Every control name the logic uses must exist in the window: start-up and every menu command and
// toolbar key run against simulated instruments, answering Yes and a value where asked, and no name
// may miss its control. A renamed control or a typo in a name fails here. Every label of the window
// and of each dialog these open shows plain text, so a label made without the plain-label factory
// fails here too, and no two labels, buttons, frames or tabs of a dialog share an Alt+letter. From
// the keyboard, every shortcut key reaches one command, the usual keys sit on the commands run
// most, and a key does only what its menu item may do at that moment.
#include "app/main_window.h"
#include "app/menu_layout.h"
#include "app/widget_prompts.h"
#include "commands/command_set.h"
#include "common/event_wait.h"
#include "common/program_dir.h"
#include "controls/analog_calibration_controls.h"
#include "controls/cancel_send_controls.h"
#include "controls/eeprom_controls.h"
#include "controls/gas_table_controls.h"
#include "controls/linearization_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/span_controls.h"
#include "controls/toolbar_controls.h"
#include "controls/zero_adjust_controls.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/keyboard_check.h"
#include "support/scripted_prompts.h"
#include "support/sim_bus_line.h"
#include "tool_windows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// The labels under `root` that would read their text as markup, by name and text.
QStringList richLabels(QWidget* root)
{
    QStringList rich;
    for (QLabel* l : root->findChildren<QLabel*>())
        if (l->textFormat() != Qt::PlainText)
            rich << root->objectName() + QLatin1Char('/') + l->objectName() + QLatin1Char('=') + l->text();
    return rich;
}

// Says Yes to every question and gives one value per command, so commands go as far as they can.
class AgreeingPrompts : public ScriptedPrompts {
public:
    PromptButton message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         std::optional<PromptButton> def) override
    {
        ScriptedPrompts::message(text, title, buttons, icon, def);
        switch (buttons) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptButton::Yes;
        case PromptButtons::RetryCancel:
            return PromptButton::Cancel;
        case PromptButtons::AbortRetryIgnore:
            return PromptButton::Ignore;
        default:
            return PromptButton::Ok;
        }
    }
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& def) override
    {
        ScriptedPrompts::input(prompt, title, def);
        // One answer per command: a refused value asks again, and the second time is a cancel.
        if (inputsLeft == 0)
            return std::nullopt;
        --inputsLeft;
        return QStringLiteral("1");
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& proposed) override
    {
        ScriptedPrompts::saveFileName(title, filter, proposed);
        return savePath;
    }

    int inputsLeft = 1;
    QString savePath;
};

class WindowNames : public ::testing::Test {
protected:
    WindowNames() : line({"0A", "0B"})
    {
        setProgramDirForTesting(dir.path());
        QFile setup(dir.filePath("setup.dat"));
        setup.open(QIODevice::WriteOnly);
        setup.write("\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n");
        setup.close();
        store.setText(SettingKey::Interface, "False");
        store.setText(SettingKey::DevInfo, "1");
        store.setText(SettingKey::ComMonitor, "1");
        prompts.savePath = dir.filePath("names.tlg");
        window = std::make_unique<TerminalWindow>(AppServices{line.port, store, prompts, clock});
        window->show();
        window->activateWindow();

        // Closes every modal dialog a command opens, cancels the live readings' window, and lets
        // time run for the paced polls.
        helper.setInterval(5);
        QObject::connect(&helper, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                closedModals << modal->objectName();
                rich << richLabels(modal);
                clashes << mnemonicClashes(modal);
                modal->close();
            }
            if (auto* cancel = window->findChild<QWidget*>(ui::cancel_send::window); cancel && cancel->isVisible())
                if (auto* button = cancel->findChild<QAbstractButton*>("Command1"))
                    button->click();
            clock.advanceMs(500);
            if (PacedPoll* p = window->commands().continuousRead.active())
                p->wake();
            if (PacedPoll* p = window->commands().autoZero.poll())
                p->wake();
        });
        helper.start();
    }
    ~WindowNames() override
    {
        window.reset();
        setProgramDirForTesting({});
    }

    int fileBoxesAsked() const
    {
        return int(std::count_if(prompts.asked.begin(), prompts.asked.end(), [](const AskedPrompt& a) {
            return a.kind == AskedPrompt::OpenFile || a.kind == AskedPrompt::SaveFile;
        }));
    }
    // Presses `key` in the window; false when the window never became active.
    bool press(const QKeySequence& key)
    {
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        QTest::keySequence(window.get(), key);
        pauseEvents(20);
        return true;
    }

    void trigger(QAction* action)
    {
        prompts.inputsLeft = 1;
        action->trigger();
        pauseEvents(5);
    }

    QTemporaryDir dir;
    SimBusLine line;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    AgreeingPrompts prompts;
    FakeClock clock;
    QTimer helper;
    QStringList closedModals; // objectNames of the modal windows the helper closed
    QStringList rich;         // labels of those windows that were not plain text
    QStringList clashes;      // mnemonics those windows offer twice
    std::unique_ptr<TerminalWindow> window;
};

TEST_F(WindowNames, StartUpAndEveryCommandFindTheirControls)
{
    window->startUp();
    ASSERT_TRUE(window->missedControlNames().isEmpty()) << window->missedControlNames().join(", ").toStdString();
    // Hang up has no command behind it: it stays greyed, also with the port open, rather than
    // take a click and do nothing.
    auto* portOpen = window->findChild<QAction*>(ui::main_menu::portOpen);
    if (!portOpen->isChecked())
        trigger(portOpen);
    ASSERT_TRUE(portOpen->isChecked());
    EXPECT_FALSE(window->findChild<QAction*>(ui::toolbar::hangUp)->isEnabled());

    int run = 0;
    for (const MenuEntry& e : menuLayout()) {
        const QString name = QString(e.name);
        if (e.isMenu || name == ui::main_menu::exitProgram)
            continue;
        auto* action = window->findChild<QAction*>(name);
        ASSERT_NE(action, nullptr) << e.name;
        if (!action->isEnabled())
            continue;
        SCOPED_TRACE(e.name);
        trigger(action);
        ++run;
    }
    auto* toolbar = window->findChild<QToolBar*>(ui::toolbar::bar);
    ASSERT_NE(toolbar, nullptr);
    for (QAction* key : toolbar->actions()) {
        if (!key->isEnabled())
            continue;
        SCOPED_TRACE(key->objectName().toStdString());
        trigger(key);
        ++run;
    }
    EXPECT_GT(run, 60); // most commands ran
    for (QWidget* top : QApplication::topLevelWidgets()) {
        rich << richLabels(top);
        if (top->isWindow() && !qobject_cast<QMenu*>(top))
            clashes << mnemonicClashes(top);
    }
    EXPECT_TRUE(rich.isEmpty()) << rich.join(", ").toStdString();
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
    EXPECT_TRUE(window->missedControlNames().isEmpty()) << window->missedControlNames().join(", ").toStdString();

    // Exit last: it stores the panel flags and closes the window.
    trigger(window->findChild<QAction*>(ui::main_menu::exitProgram));
    EXPECT_TRUE(window->missedControlNames().isEmpty()) << window->missedControlNames().join(", ").toStdString();
}

TEST_F(WindowNames, EveryToolsItemOpensItsDialogAfterItsQuestion)
{
    window->startUp();
    for (const auto& [item, dialog] : kToolWindows) {
        SCOPED_TRACE(QString(item).toStdString());
        auto* action = window->findChild<QAction*>(item);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        closedModals.clear();
        prompts.asked.clear();
        trigger(action);
        ASSERT_FALSE(prompts.asked.empty());
        EXPECT_EQ(prompts.asked.front().buttons, PromptButtons::YesNo);
        EXPECT_TRUE(closedModals.contains(dialog)) << closedModals.join(", ").toStdString();
    }
    EXPECT_TRUE(rich.isEmpty()) << rich.join(", ").toStdString();
    EXPECT_TRUE(clashes.isEmpty()) << clashes.join("\n").toStdString();
    EXPECT_TRUE(window->missedControlNames().isEmpty()) << window->missedControlNames().join(", ").toStdString();
}

TEST_F(WindowNames, EveryMnemonicAndKeyReachesOneThingAndTheUsualKeysAreOnTheirCommands)
{
    window->startUp();
    EXPECT_TRUE(mnemonicClashes(window.get()).isEmpty()) << mnemonicClashes(window.get()).join('\n').toStdString();
    EXPECT_TRUE(duplicateShortcuts(window.get()).isEmpty())
        << duplicateShortcuts(window.get()).join('\n').toStdString();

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
        QAction* a = window->findChild<QAction*>(name);
        ASSERT_NE(a, nullptr);
        EXPECT_TRUE(a->shortcuts().contains(key)) << key.toString().toStdString();
        // A held key would send the command once per repeat.
        EXPECT_FALSE(a->autoRepeat());
    }
}

TEST_F(WindowNames, KeysSingleDeviceMonitoringStartsAndStopsOnItsKeyAndLocksTheKeysOfLockedMenus)
{
    window->startUp();
    QAction* single = window->findChild<QAction*>(ui::main_menu::monitorSingle);
    ASSERT_TRUE(press(QKeySequence(Qt::Key_F6)));
    ASSERT_TRUE(window->monitorState().singleMonitorOn());
    EXPECT_TRUE(single->isChecked());

    // File is locked while a monitor runs: its keys neither ask for a log nor quit.
    prompts.asked.clear();
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_O)));
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_Q)));
    EXPECT_EQ(fileBoxesAsked(), 0);
    EXPECT_TRUE(window->isVisible());

    ASSERT_TRUE(press(QKeySequence(Qt::Key_F6)));
    waitUntil(
        &window->monitorState(), &MonitorState::modesChanged, [&] { return !window->monitorState().singleMonitorOn(); },
        5000);
    EXPECT_FALSE(window->monitorState().singleMonitorOn());
    EXPECT_FALSE(single->isChecked());

    // Unlocked again, the same key opens the log's file box.
    ASSERT_TRUE(press(QKeySequence(Qt::CTRL | Qt::Key_O)));
    EXPECT_EQ(fileBoxesAsked(), 1);
}

TEST_F(WindowNames, KeysTheOpenTerminalSendsControlKeysInsteadOfRunningTheirShortcuts)
{
    window->startUp();
    window->findChild<QAction*>(ui::main_menu::terminalStart)->trigger();
    ASSERT_TRUE(line.port.isOpen());
    auto* box = window->findChild<QWidget*>(ui::main_window::terminalBox);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    box->setFocus();
    line.port.written.clear();
    prompts.asked.clear();
    QTest::keyClick(box, Qt::Key_O, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(line.port.written, QByteArray("\x0f\x11"));
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_TRUE(window->isVisible());
}

TEST(InputBox, ShowsItsPromptAsPlainText)
{
    WidgetPrompts prompts;
    QStringList rich;
    QString shown;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
            rich = richLabels(box);
            shown = box->labelText();
            box->reject();
        }
    });
    EXPECT_EQ(prompts.input(QStringLiteral("Reply <b>22</b>:"), QStringLiteral("Title"), {}), std::nullopt);
    EXPECT_EQ(shown, "Reply <b>22</b>:");
    EXPECT_TRUE(rich.isEmpty()) << rich.join(", ").toStdString();
}

} // namespace
