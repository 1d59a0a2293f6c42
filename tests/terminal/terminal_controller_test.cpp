// The terminal in the window: received chunks through the command link into the box and the log,
// start and stop, and the command monitor panel.
#include "terminal_fixture.h"

#include "common/event_wait.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"

#include <QApplication>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

// openLogAt scripts the file box's answer before asking the controller to open the log, since the
// open prompts for the file.
class ControllerTest : public TerminalFixture {
protected:
    void openLogAt(const QString& file)
    {
        prompts.answerFile(file);
        controller.openLog();
    }
};

} // namespace

// Chunk 2 "C\nD\rE" becomes "CD\r\nE": the lone LF is dropped and the CR becomes CR LF. Chunk 3
// "\bF" replaces the last shown character, so the box shows F in place of E. The log cannot take
// back the E it already wrote, so it ends "EF".
TEST_F(ControllerTest, ReceivedTextReachesTheTerminalAndTheLogAlike)
{
    openLogAt(path("line.tlg"));
    ASSERT_TRUE(controller.logOpen());
    port.open();
    receive("AB\r\n");
    receive("C\nD\rE");
    receive("\bF");
    EXPECT_EQ(edit.terminalText(), "AB\r\nCD\r\nF");
    EXPECT_EQ(fileBytes(path("line.tlg")), "AB\r\nCD\r\nEF");
}

// Text still reaches the box and the log while the terminal box is hidden. What arrives between
// beginSingleMonitor and endSingleMonitor reaches neither.
TEST_F(ControllerTest, TextIsShownAndLoggedWhileTheTerminalIsHiddenButNotWhileMonitoring)
{
    openLogAt(path("hidden.tlg"));
    port.open();
    ASSERT_FALSE(view.isVisible(ui::main_window::terminalBox));
    receive("A\r\n");
    link.beginSingleMonitor();
    receive("polled\r\n");
    link.endSingleMonitor();
    EXPECT_EQ(edit.terminalText(), "A\r\n");
    EXPECT_EQ(fileBytes(path("hidden.tlg")), "A\r\n");
}

// With echo on, the typed "t,r" and Return go to the port and show in the box, but the log holds
// only what was received.
TEST_F(ControllerTest, TypedKeysAreNeverLogged)
{
    openLogAt(path("typed.tlg"));
    port.open();
    setEcho(true);
    QTest::keyClicks(&edit, "t,r");
    QTest::keyClick(&edit, Qt::Key_Return);
    receive("12.5\r\n");
    EXPECT_EQ(port.written, "t,r\r");
    EXPECT_EQ(edit.terminalText(), "t,r\r\n12.5\r\n");
    EXPECT_EQ(fileBytes(path("typed.tlg")), "12.5\r\n");
}

// Neither start nor stop touches the log. Only closeLog closes it, and that resets the window
// title.
TEST_F(ControllerTest, TheLogStaysOpenAcrossStartAndStop)
{
    openLogAt(path("kept.tlg"));
    controller.startTerminal();
    controller.stopTerminal();
    EXPECT_TRUE(controller.logOpen());
    controller.closeLog();
    EXPECT_FALSE(controller.logOpen());
    EXPECT_EQ(view.text(ui::main_window::window), "I/O Terminal");
}

TEST_F(ControllerTest, StartsHiddenWithStopDisabledAndTheLogClosed)
{
    EXPECT_FALSE(view.isVisible(ui::main_window::terminalBox));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::terminalStart));
    EXPECT_FALSE(view.isEnabled(ui::main_menu::terminalStop));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::openCommLog));
    EXPECT_FALSE(view.isEnabled(ui::toolbar::closeCommLog));
    EXPECT_EQ(edit.terminalText(), "");
}

TEST_F(ControllerTest, StartOpensThePortAndShowsTheTerminalInPlaceOfThePanels)
{
    // Focus can only land in the box while its window is active, so the activation is awaited once
    // before the loop checks hasFocus.
    edit.activateWindow();
    waitUntil(
        qApp, &QGuiApplication::focusWindowChanged, [&] { return edit.isActiveWindow(); }, 2000);
    for (bool monitor : {false, true}) {
        SCOPED_TRACE(monitor ? "command monitor on" : "command monitor off");
        // Each pass resets the port, the monitor panel, the info panel and the focus, so the
        // second pass starts from the same state as the first.
        port.close();
        view.setVisible(ui::main_window::commandMonitorFrame, monitor);
        controller.setCommandMonitor(monitor);
        view.setVisible(ui::info_panel::window, true);
        view.setChecked(ui::main_menu::deviceInfo, true);
        edit.clearFocus();

        controller.startTerminal();

        EXPECT_TRUE(port.isOpen());
        EXPECT_FALSE(view.isVisible(ui::info_panel::window));
        EXPECT_FALSE(view.isChecked(ui::main_menu::deviceInfo));
        EXPECT_FALSE(view.isEnabled(ui::main_menu::terminalStart));
        EXPECT_TRUE(view.isEnabled(ui::main_menu::terminalStop));
        EXPECT_TRUE(view.isVisible(ui::main_window::terminalBox));
        EXPECT_TRUE(edit.hasFocus());
        EXPECT_FALSE(view.isVisible(ui::main_window::commandMonitorFrame));
        EXPECT_FALSE(view.isVisible(ui::main_window::currentDeviceFrame));
    }
}

TEST_F(ControllerTest, StartStopsWhenThePortCannotBeOpened)
{
    // With the port failing to open, start shows the error and leaves the menus and panels as they
    // were before the start.
    port.failOpen = true;
    controller.startTerminal();
    EXPECT_EQ(prompts.messages(), QStringList{"Port not found: Com1"});
    EXPECT_TRUE(view.isEnabled(ui::main_menu::terminalStart));
    EXPECT_FALSE(view.isVisible(ui::main_window::terminalBox));
    EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));
}

TEST_F(ControllerTest, StopClosesThePortAndBringsThePanelsBack)
{
    struct Case {
        bool devInfo;
        bool monitor;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("Dev_info %1, command monitor %2").arg(c.devInfo).arg(c.monitor).toStdString());
        // The device information flag comes from the store through loadPanelFlags, the monitor
        // flag from setCommandMonitor. Stop must bring back exactly the panels both flags ask for.
        store.setNumber(SettingKey::DevInfo, c.devInfo ? 1 : 0);
        portController.loadPanelFlags();
        controller.setCommandMonitor(c.monitor);
        controller.startTerminal();

        controller.stopTerminal();

        EXPECT_FALSE(port.isOpen());
        EXPECT_TRUE(view.isEnabled(ui::main_menu::terminalStart));
        EXPECT_FALSE(view.isEnabled(ui::main_menu::terminalStop));
        EXPECT_FALSE(view.isVisible(ui::main_window::terminalBox));
        EXPECT_EQ(view.isVisible(ui::info_panel::window), c.devInfo);
        EXPECT_EQ(view.isChecked(ui::main_menu::deviceInfo), c.devInfo);
        EXPECT_EQ(view.isVisible(ui::main_window::commandMonitorFrame), c.monitor);
        EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));
    }
}

TEST_F(ControllerTest, StopReadsTheDeviceInformationSettingItIsGiven)
{
    bool devInfo = false;
    // The callback is read at stop, not at start: devInfo turns true only after startTerminal and
    // still shows the info panel.
    controller.setDeviceInfoSetting([&] { return devInfo; });
    controller.startTerminal();
    devInfo = true;
    controller.stopTerminal();
    EXPECT_TRUE(view.isVisible(ui::info_panel::window));
    EXPECT_TRUE(view.isChecked(ui::main_menu::deviceInfo));
}

TEST_F(ControllerTest, StopAnsweredWithAbortLeavesEverything)
{
    controller.setCommandMonitor(true);
    controller.startTerminal();
    // With draining off, "x" stays in the transmit buffer, so stopTerminal waits for it to leave.
    port.autoDrain = false;
    port.write("x"); // stuck in the transmit buffer
    prompts.answer(PromptButton::Abort);
    // This runs only once stopTerminal is waiting in the event loop. It moves the fixture's clock
    // by 10001 ms and raises a port event so the wait sees the time pass. That leads to the "Data
    // cannot be sent" question, which the script answers with Abort.
    QTimer::singleShot(0, &port, [this] {
        clock.advanceMs(10001);
        port.raise(PortEvent::CtsChanged);
    });

    controller.stopTerminal();

    EXPECT_EQ(prompts.messages(), QStringList{"Data cannot be sent"});
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(view.isEnabled(ui::main_menu::terminalStart));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::terminalStop));
    EXPECT_TRUE(view.isVisible(ui::main_window::terminalBox));
    EXPECT_FALSE(view.isVisible(ui::main_window::commandMonitorFrame));
    EXPECT_FALSE(view.isVisible(ui::main_window::currentDeviceFrame));
}

TEST_F(ControllerTest, TheMonitorToggleFlipsTheFlagTheCheckAndThePanel)
{
    // Starts from off, so three toggles must read on, off, on in the flag, the menu check and the
    // panel alike.
    controller.setCommandMonitor(false);
    for (bool expected : {true, false, true}) {
        controller.toggleCommandMonitor();
        EXPECT_EQ(controller.commandMonitorOn(), expected);
        EXPECT_EQ(view.isChecked(ui::main_menu::commandMonitor), expected);
        EXPECT_EQ(view.isVisible(ui::main_window::commandMonitorFrame), expected);
    }
    // What exit stores as "Com_monitor".
    portController.saveWindowState(1, controller.commandMonitorOn(), false);
    // The last toggle left the monitor on, so "1" is stored.
    EXPECT_EQ(store.text(SettingKey::ComMonitor), "1");
}

TEST_F(ControllerTest, ALineTypedWithoutAnAddressOnRs485GetsAHint)
{
    struct Case {
        Wiring wiring;
        const char* typed; // Backspace as \b
        bool hint;
    };
    const Case cases[] = {
        {Wiring::Rs485, "f\r", true},    {Wiring::Rs485, "!0A,f\r", false}, {Wiring::Rs485, "!0a,f\r", false},
        {Wiring::Rs485, "\r", false},    {Wiring::Rs485, "!0A f\r", true},  {Wiring::Rs485, "x\b\b!0A,f\r", false},
        {Wiring::Rs485, "!0A,f", false}, // no CR yet: the line is not finished
        {Wiring::Rs232, "f\r", false},
    };
    port.open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        portController.selectInterface(c.wiring);
        // Resetting the status to "before" makes a case without a hint show as the unchanged
        // status.
        link.status.showHint(QStringLiteral("before"));
        // The script is typed as key events, with CR as Return and \b as Backspace, so the check
        // runs on the line as edited in the box.
        for (const char ch : QByteArray(c.typed)) {
            if (ch == '\r')
                QTest::keyClick(&edit, Qt::Key_Return);
            else if (ch == '\b')
                QTest::keyClick(&edit, Qt::Key_Backspace);
            else
                QTest::keyClicks(&edit, QString(QChar(ch)));
        }
        EXPECT_EQ(link.status.statusText(),
                  QStringLiteral("Status: ")
                      + (c.hint ? TerminalController::kNoAddressHint : QStringLiteral("before")));
        QTest::keyClick(&edit, Qt::Key_Return); // ends an unfinished line before the next case
    }
}

TEST_F(ControllerTest, TheEchoMenuItemSwitchesAndStoresTheDialogsSetting)
{
    port.open();
    // Starts from echo off, so the toggle must turn it on in the menu check and in the store.
    setEcho(false);
    EXPECT_FALSE(view.isChecked(ui::main_menu::terminalEcho));
    controller.toggleEcho();
    EXPECT_TRUE(view.isChecked(ui::main_menu::terminalEcho));
    EXPECT_EQ(store.flag(SettingKey::Echo), std::optional<bool>(true));
    QTest::keyClicks(&edit, "ab");
    EXPECT_EQ(edit.terminalText(), "ab"); // typed keys now show at once

    // The dialog's OK is the other way to switch it; the menu's check mark follows.
    PropertiesChoice choice = portController.currentChoice();
    // Switching echo off through the properties choice must also clear the menu's check and store
    // false.
    choice.echoOn = false;
    ASSERT_TRUE(portController.applyProperties(choice));
    EXPECT_FALSE(view.isChecked(ui::main_menu::terminalEcho));
    EXPECT_EQ(store.flag(SettingKey::Echo), std::optional<bool>(false));
}
