/*
 * Tests the auto-zero command against a scripted instrument: the confirmation prompt, the "z,n"
 * start, and timed "z,s" status requests until a reply ends zeroing. They also check that the
 * window is locked, captioned and then restored. The fixture's reply function answers the start
 * with "ZN" and status requests with progress, then lateReply, then finalReply. onCommand records
 * the window's state at each command. Tests set lateReply, finalReply, silent or statusAsked
 * before choosing the menu item, and tests that run it twice reset sent and statusAsked in
 * between. The last test drives AutoZeroDialog directly.
 */
#include "query_fixture.h"

#include "commands/auto_zero_dialog.h"
#include "controls/auto_zero_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/toolbar_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

class AutoZeroTest : public QueryFixture {
protected:
    AutoZeroTest()
    {
        // The instrument reports progress for a few status requests, then `finalReply`.
        reply = [this](const QByteArray& command) -> std::optional<QByteArray> {
            // The start command is answered at once and does not count as a status request.
            if (command == "z,n")
                return QByteArray("ZN");
            // nullopt leaves a command unanswered; silent makes every status request go that way.
            if (command != "z,s" || silent)
                return std::nullopt;
            // Requests 1 and 2 get "ZIP 25%" and "ZIP 50%", request 3 gets lateReply, and 4 onward
            // get finalReply. With the defaults, zeroing ends on the fourth request.
            ++statusAsked;
            if (statusAsked < 3)
                return "ZIP " + QByteArray::number(statusAsked * 25) + "%";
            return statusAsked == 3 ? lateReply : finalReply;
        };
        // Records, at each command, how many lockedControls are disabled, the caption, and whether
        // the device selector is visible.
        onCommand = [this](const QByteArray&) {
            QStringList locked;
            for (const Control& name : AutoZero::lockedControls())
                if (!view.isEnabled(name))
                    locked << name;
            lockedWhileSending << locked.size();
            captions << view.text(ui::main_window::window);
            selectorShown << view.isVisible(ui::main_window::currentDeviceFrame);
        };
    }

    QByteArray lateReply = "ZIP 75%";
    QByteArray finalReply = "ZD";
    bool silent = false;
    int statusAsked = 0;
    QList<qsizetype> lockedWhileSending;
    QStringList captions;
    QList<bool> selectorShown;
};

TEST_F(AutoZeroTest, ZeroingLocksTheWindowAndAsksStatusUntilTheInstrumentIsDone)
{
    link.setRs232Mode(false);
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);

    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "WARNING: This will re-zero sensor! Make sure\rABSOLUTLY ZERO FLOW THRU METER!\r"
                                     "  Do you want to perform Zero process?   ");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    // One start and four status requests, all with the RS-485 prefix "!0A,".
    EXPECT_EQ(sent, (QStringList{"!0A,z,n", "!0A,z,s", "!0A,z,s", "!0A,z,s", "!0A,z,s"}));
    // On the fake clock, the first status request comes 2250 ms after the start, and each later
    // one 2000 ms after the previous.
    EXPECT_EQ(sendTimes, (QList<qint64>{0, 2250, 4250, 6250, 8250}));
    // At all five sends every locked control is disabled, the caption says zeroing and the
    // selector is hidden.
    EXPECT_EQ(lockedWhileSending, QList<qsizetype>(5, AutoZero::lockedControls().size()));
    EXPECT_EQ(captions, QStringList(5, "NXF Control Terminal - Zeroing Device"));
    EXPECT_FALSE(selectorShown.contains(true));

    EXPECT_TRUE(zeroWindow.labels.contains("Auto Zero in process - ZIP 50%"));
    EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    EXPECT_TRUE(zeroWindow.shown);
    EXPECT_TRUE(zeroWindow.okShown);
    EXPECT_FALSE(autoZero.pending());
    EXPECT_EQ(view.text(ui::main_window::window), "NXF Control Terminal");
    EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));
    EXPECT_TRUE(view.isVisible(ui::main_window::commandMonitorFrame));
    for (const Control& name : AutoZero::lockedControls())
        EXPECT_TRUE(view.isEnabled(name)) << name; // RS-485: StartAM too
    EXPECT_FALSE(autoZero.isRunning());
}

TEST_F(AutoZeroTest, OnlyZdOrError6InTheFirstSevenCharactersEndsZeroing)
{
    struct Case {
        QByteArray late;
        QByteArray final;
        int statusRequests;
    } cases[] = {
        {"ZIP 75%", "ZD", 4},  {"ZDX", "ZD", 4}, // longer than "ZD": not the end
        {"Error#6", "ZD", 3},                    // a failed zero ends it the same way
        {"Error#61", "ZD", 3},                   // only seven characters are compared
        {"zd", "Error#6", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.late.toStdString());
        // The fixture lives across cases, so the sent list and the request counter are reset
        // before each run.
        sent.clear();
        statusAsked = 0;
        lateReply = c.late;
        finalReply = c.final;
        prompts.answer(PromptButton::Yes);
        choose(ui::main_menu::autoZeroNow);
        // count matches whole entries, so only status requests without the "!0A," prefix are
        // counted.
        EXPECT_EQ(sent.count("z,s"), c.statusRequests);
        EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    }
}

TEST_F(AutoZeroTest, RestoresEachControlAsItWasAndKeepsMultiMonitoringOffInRs232)
{
    // Set before zeroing, these two must be as they were afterwards, not simply enabled or shown.
    view.setEnabled(ui::toolbar::openCommLog, false);             // a communications log is open
    view.setVisible(ui::main_window::commandMonitorFrame, false); // the command monitor is off
    link.setRs232Mode(true);
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    EXPECT_FALSE(view.isEnabled(ui::toolbar::openCommLog));
    // In RS-232, multiple monitoring stays disabled after the restore while single monitoring is
    // enabled.
    EXPECT_FALSE(view.isEnabled(ui::toolbar::monitorMultiple));
    EXPECT_TRUE(view.isEnabled(ui::toolbar::monitorSingle));
    EXPECT_TRUE(view.isEnabled(ui::main_menu::fileMenu));
    EXPECT_FALSE(view.isVisible(ui::main_window::commandMonitorFrame));
    EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));
}

TEST_F(AutoZeroTest, RestoreNeverEnablesACommandThatIsNotAvailable)
{
    // A control marked unavailable stays disabled after the restore, while monitorMultiple in
    // RS-485 is enabled.
    view.markUnavailable(ui::toolbar::openAutoLog);
    link.setRs232Mode(false);
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    EXPECT_FALSE(view.isEnabled(ui::toolbar::openAutoLog));
    EXPECT_TRUE(view.isEnabled(ui::toolbar::monitorMultiple));
}

TEST_F(AutoZeroTest, NoOrAClosedPortLeaveTheWindowAsItWas)
{
    choose(ui::main_menu::autoZeroNow); // the question is answered No
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(view.hasText(ui::main_window::window));
    EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));

    // The port refuses to open, so nothing is sent and the zero window is never shown.
    port.failOpen = true;
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_FALSE(autoZero.pending());
    EXPECT_EQ(view.text(ui::main_window::window), "NXF Control Terminal");
    for (const Control& name : AutoZero::lockedControls())
        EXPECT_EQ(view.isEnabled(name), name != ui::toolbar::monitorMultiple) << name;
    EXPECT_TRUE(view.isVisible(ui::main_window::currentDeviceFrame));
    EXPECT_EQ(zeroWindow.showCount, 0);
}

TEST_F(AutoZeroTest, ASilentInstrumentOrAClosedPortEndsZeroingWithACommunicationError)
{
    silent = true;
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    // One more status request than kSilentRequestLimit goes unanswered before zeroing gives up.
    EXPECT_EQ(sent.count("z,s"), AutoZero::kSilentRequestLimit + 1);
    QStringList shown = prompts.messages();
    // "No connection!" messages are dropped so the termination notice is the last message left.
    shown.removeAll("No connection!");
    EXPECT_EQ(shown.last(), "Communication Error! Auto Zero is terminated!\rCheck connection and try again![ZN]");
    EXPECT_FALSE(autoZero.pending());
    EXPECT_FALSE(zeroWindow.shown);
    EXPECT_EQ(view.text(ui::main_window::window), "NXF Control Terminal");
    EXPECT_TRUE(view.isEnabled(ui::main_menu::fileMenu));

    // The port closes while zeroing runs (the device went away).
    sent.clear();
    silent = false;
    // Starting at -100 keeps statusAsked below 3 for the first 102 status requests. Every reply is
    // progress, so only the closed port can end zeroing.
    statusAsked = -100; // progress only
    // After the start and two status requests, the port is closed from a zero-delay timer, once
    // control is back in the event loop.
    QObject::connect(&link.status, &LinkStatus::transmittedChanged, &port, [this] {
        if (sent.size() == 3)
            QTimer::singleShot(0, &port, &FakeSerialPort::close);
    });
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    EXPECT_EQ(sent.size(), 3);
    EXPECT_TRUE(prompts.messages().last().startsWith("Communication Error! Auto Zero is terminated!"));
    EXPECT_FALSE(autoZero.isRunning());
}

TEST_F(AutoZeroTest, SaveAndStatusAreSentWithoutWaiting)
{
    link.setRs232Mode(false);
    // Save's reply reaches the terminal only; Status's also the status panel.
    choose(ui::main_menu::autoZeroSave);
    // The reply arrives only after choose has returned, since choose does not wait for it.
    port.receive("!0A,ZW\r\n");
    EXPECT_EQ(link.statusText(), "Status: ");
    choose(ui::main_menu::autoZeroStatus);
    port.receive("!0A,ZV,2047\r\n");
    EXPECT_EQ(link.statusText(), "Status: !0A,ZV,2047");
    // Both commands reach the port back to back, with no reply awaited in between.
    EXPECT_EQ(port.written, "!0A,z,w\r!0A,z,v\r");
}

TEST_F(AutoZeroTest, ProgressWindowStaysWhileZeroingAndItsOkHidesIt)
{
    bool zeroing = true;
    // The lambda captures zeroing by reference, so setting it false below changes what the dialog
    // sees.
    AutoZeroDialog dialog([&] { return zeroing; });
    EXPECT_EQ(dialog.objectName(), ui::auto_zero::window);
    EXPECT_EQ(dialog.windowTitle(), "System Monitor");
    EXPECT_EQ(dialog.label()->objectName(), "Label1");
    EXPECT_EQ(dialog.okButton()->objectName(), ui::auto_zero::ok);
    EXPECT_EQ(dialog.okButton()->text(), "OK");
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);

    dialog.setLabelText("Auto Zero in process - ZIP 25%");
    dialog.showModeless();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(dialog.isModal());
    EXPECT_TRUE(dialog.okButton()->isHidden());
    // Both close() and Escape are tried while the predicate reports zeroing, and the dialog must
    // stay visible after each.
    dialog.close();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());

    zeroing = false;
    // The OK button appears only when asked for. Clicking it hides the dialog and leaves the label
    // unchanged.
    dialog.showOkButton(true);
    EXPECT_FALSE(dialog.okButton()->isHidden());
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.label()->text(), "Auto Zero in process - ZIP 25%");
}

} // namespace
