/*
 * Covers the Query menu: back-door open and close, EEPROM memory read and write, update enable and
 * disable, DAC output writes, and the repeating live readings shown in a cancel window.
 * `QueryTest` adds two helpers. One checks that the back-door menus switch on and off together;
 * the other sets the shared `cancel` flag after a given number of requests, which is the only way
 * a live reading ends. Tests answer commands through `reply`, choose menu entries, and inspect
 * four things: the raw `port.written` bytes, the recorded `sent` lines with their `sendTimes`, the
 * questions in `prompts`, and the status text.
 */
#include "query_fixture.h"

#include "app/cancel_window.h"
#include "app/menu_layout.h"
#include "commands/tool_entry_points.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace nxf;
using namespace nxf::test;

namespace {

class QueryTest : public QueryFixture {
protected:
    // Counts the enabled back-door menus and flags any mix of enabled and disabled. It returns
    // true only when all four are enabled.
    bool backDoorMenusEnabled() const
    {
        int enabled = 0;
        for (const Control& name : QueryCommands::backDoorMenus())
            enabled += view.isEnabled(name) ? 1 : 0;
        EXPECT_TRUE(enabled == 0 || enabled == 4) << "the four menus go together";
        return enabled == 4;
    }

    // Cancels the running read once `count` requests have gone out.
    void cancelAfter(int count)
    {
        // Each call adds another connection. The receiver is `cancel`, so a later disconnect by
        // that receiver drops all of them. The check uses ==, so the flag is set at exactly the
        // count-th transmission.
        QObject::connect(&link.status, &LinkStatus::transmittedChanged, &cancel, [this, count] {
            if (sent.size() == count)
                cancel.set();
        });
    }
};

// Every handler and every tool entry must name a leaf item of the menu layout. The back-door menus
// must instead be submenus.
TEST_F(QueryTest, EveryHandlerBelongsToAnItemOfTheMenuBar)
{
    QStringList items;
    for (const MenuEntry& e : menuLayout())
        if (!e.isMenu)
            items << QString(e.name);
    QStringList names = handlers.keys();
    for (const ToolEntry& tool : ToolEntryPoints::entries())
        names << QString(tool.menu);
    for (const QString& name : names)
        EXPECT_TRUE(items.contains(name)) << name.toStdString();
    for (const Control& menu : QueryCommands::backDoorMenus())
        EXPECT_TRUE(std::any_of(menuLayout().begin(), menuLayout().end(), [&](const MenuEntry& e) {
            return e.isMenu && menu == QString(e.name);
        })) << menu;
    // The handler table holds 29 entries in total.
    EXPECT_EQ(handlers.size(), 6 + 7 + 7 + 6 + 3);
}

TEST_F(QueryTest, BackDoorOpensOnlyAfterYesAndTheExactReply)
{
    // Only Yes followed by the exact reply "BackDoorEnabled: Y" opens the menus. A lowercase "y"
    // or silence still sends the command but keeps them closed, and No sends nothing.
    struct Case {
        PromptButton answer;
        std::optional<QByteArray> reply;
        bool sends;
        bool opens;
    } cases[] = {
        {PromptButton::Yes, "BackDoorEnabled: Y", true, true},
        {PromptButton::No, "BackDoorEnabled: Y", false, false},
        {PromptButton::Yes, "BackDoorEnabled: y", true, false},
        {PromptButton::Yes, std::nullopt, true, false},
    };
    link.setRs232Mode(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply.value_or("(silence)").toStdString());
        // Returns the menus to their start state, so an earlier case that opened them cannot make
        // a later one pass.
        query.showStartState();
        port.written.clear();
        prompts.asked.clear();
        // Captures the case by reference and answers only the back-door command.
        reply = [&c](const QByteArray& command) { return command == "iq,4615,6" ? c.reply : std::nullopt; };
        prompts.answer(c.answer);
        choose(ui::main_menu::backDoorOpen);
        // In RS-485 mode the command goes out framed and terminated by a carriage return.
        EXPECT_EQ(port.written, c.sends ? QByteArray("!0A,iq,4615,6\r") : QByteArray());
        EXPECT_EQ(backDoorMenusEnabled(), c.opens);
        // The warning is asked in every case, including the one answered No.
        ASSERT_FALSE(prompts.asked.empty());
        const AskedPrompt& q = prompts.asked.front();
        EXPECT_EQ(q.text, "WARNING: This will open direct access \rto the ADC / DAC and EEPROM Memory!\r"
                          "Use Carefully, can cause unit to malfunction.\r    Do you want to Open Back Door?    ");
        EXPECT_EQ(q.title, "System Monitor");
        EXPECT_EQ(q.buttons, PromptButtons::YesNo);
        EXPECT_EQ(q.icon, PromptIcon::Exclamation);
    }
}

TEST_F(QueryTest, BackDoorClosesWithoutAQuestionOnlyOnItsReply)
{
    QByteArray answerText = "Error#1";
    // `answerText` is captured by reference, so changing it below changes the next reply.
    reply = [&](const QByteArray& command) -> std::optional<QByteArray> {
        if (command == "ta,5976,7")
            return answerText;
        return std::nullopt;
    };
    for (const Control& name : QueryCommands::backDoorMenus())
        view.setEnabled(name, true);
    // "Error#1" is not the closing reply, so the menus stay enabled.
    choose(ui::main_menu::backDoorClose);
    EXPECT_TRUE(backDoorMenusEnabled());
    answerText = "BackDoorEnabled: N";
    choose(ui::main_menu::backDoorClose);
    EXPECT_FALSE(backDoorMenusEnabled());
    EXPECT_TRUE(prompts.asked.empty());
    // Both attempts were sent without any question. The mode was not switched to RS-485 here, so
    // there is no prefix.
    EXPECT_EQ(port.written, "ta,5976,7\rta,5976,7\r");
}

TEST_F(QueryTest, MemoryAndUpdateCommandsGoOutAsTypedWithTheReplyInTheStatusPanel)
{
    link.setRs232Mode(false);
    // Scripted answers: "mw,12,345" is echoed as "MW,12,345", any "mr," read returns "10", and
    // "write,4,d" returns "DisableUpdate: D" (the last character in upper case).
    reply = [](const QByteArray& command) -> std::optional<QByteArray> {
        if (command.startsWith("mw,"))
            return "MW," + command.mid(3);
        if (command.startsWith("mr,"))
            return QByteArray("10");
        if (command.startsWith("write,4,"))
            return "DisableUpdate: " + command.right(1).toUpper();
        return std::nullopt;
    };
    // Queues the text for the next input prompt; `settle` then lets the reply arrive before the
    // status is checked.
    prompts.answerInput(QString("12,345"));
    choose(ui::main_menu::memoryWrite);
    settle();
    EXPECT_EQ(prompts.asked.back().title, "Writing to the EEPROM Memory");
    EXPECT_EQ(prompts.asked.back().text, "Enter the index of the variable in the EEPROM memory (0-136) and new value "
                                         "of the variable (use comma as delimiter):");
    EXPECT_EQ(link.statusText(), "Status: !0A,MW,12,345");
    EXPECT_EQ(runner.lastInput, "12,345");

    prompts.answerInput(QString("26"));
    choose(ui::main_menu::memoryRead);
    settle();
    EXPECT_EQ(prompts.asked.back().title, "Reading of the EEPROM Memory");
    EXPECT_EQ(prompts.asked.back().text, "Enter the index of the variable in the EEPROM memory (0-136):");
    EXPECT_EQ(link.statusText(), "Status: !0A,10");

    choose(ui::main_menu::updateDisable);
    settle();
    EXPECT_EQ(link.statusText(), "Status: !0A,DisableUpdate: D");
    choose(ui::main_menu::updateEnable);
    settle();
    EXPECT_EQ(link.statusText(), "Status: !0A,DisableUpdate: N");

    // An empty answer or Cancel sends nothing.
    prompts.answerInput(QString());
    choose(ui::main_menu::memoryWrite);
    prompts.answerInput(std::nullopt);
    choose(ui::main_menu::memoryRead);
    // Only the four earlier exchanges appear; the empty answer and the cancelled prompt added
    // nothing.
    EXPECT_EQ(port.written, "!0A,mw,12,345\r!0A,mr,26\r!0A,write,4,d\r!0A,write,4,n\r");
}

TEST_F(QueryTest, OutputWritesOfferTheirRangeAndSendTheAnswerUnchecked)
{
    struct Case {
        Control menu;
        const char* channel;
        const char* title;
        const char* prompt;
    } cases[] = {
        {ui::main_menu::writeZeroAdjust, "0", "Write to the Sensor Zero DAC[0]",
         "Enter new value of the Sensor Zero in counts (0-4095): "},
        {ui::main_menu::writeAnalogOut, "1", "Write to the Analog Output DAC[1]",
         "Enter new value of the Analog Output in counts (0-4095): "},
        {ui::main_menu::writeTempOut, "2", "Write to the Temp. Output DAC[2]",
         "Enter new value of the Temperature Output in counts (0-4095): "},
        {ui::main_menu::writePressOut, "3", "Write to the Press. Output DAC[3]",
         "Enter new value of the Pressure Output in counts (0-4095): "},
        {ui::main_menu::writeFlowOutFullScale, "5", "Write to the Flow Output DAC[1]",
         "Enter new value of the Flow Output in PFS (0-1.00): "},
        {ui::main_menu::writeTempOutFullScale, "6", "Write to the Temperature Output DAC[2]",
         "Enter new value of the Temp. Output in PFS (0-1.00): "},
        {ui::main_menu::writePressOutFullScale, "5", "Write to the Pressure Output DAC[3]",
         "Enter new value of the Press. Output in PFS (0-1.00): "},
    };
    // The table must cover every output write the commands define.
    EXPECT_EQ(std::size(cases), QueryCommands::outputWrites().size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        port.written.clear();
        // Clears the status left by the previous case, so the check below sees only this case's
        // effect.
        link.forgetStatusReply();
        prompts.answerInput(QString("7777")); // out of range: the instrument judges it
        choose(c.menu);
        EXPECT_EQ(prompts.asked.back().title, c.title);
        EXPECT_EQ(prompts.asked.back().text, c.prompt);
        // The typed value is appended after the channel, unframed in the default mode.
        EXPECT_EQ(port.written, QByteArray("write,") + c.channel + ",7777\r");
        // The reply reaches the terminal only, not the status panel.
        port.receive("DAC: 7777\r\n");
        EXPECT_EQ(link.statusText(), "Status: ");
    }

    // The port is checked before the question: nothing is asked when it cannot be opened.
    port.close();
    // Makes the next attempt to open the port fail.
    port.failOpen = true;
    prompts.asked.clear();
    choose(ui::main_menu::writeZeroAdjust);
    EXPECT_TRUE(prompts.asked.empty());
}

// Expected send times are in ms. The first repeat comes 250 ms later than the rest: reads with a
// 1000 ms pace go out at 0, 1250, 2250, 3250, and those with a 2000 ms pace at 0, 2250, 4250.
TEST_F(QueryTest, LiveReadingRepeatsAtItsIntervalAndShowsThePayload)
{
    struct Case {
        bool rs232;
        Control menu;
        QStringList commands;
        QList<qint64> times;
        QString shown;
    } cases[] = {
        {true, ui::main_menu::readTempInput, QStringList(4, "Read,1"), {0, 1250, 2250, 3250}, "Temperature Input - R1"},
        {false, ui::main_menu::readTempInput, QStringList(3, "!0A,Read,1"), {0, 1250, 2250}, "Temperature Input - R1"},
        {true, ui::main_menu::readSensorAverage, QStringList(3, "Read,2"), {0, 2250, 4250}, "Sensor Average - R2"},
        {false, ui::main_menu::readPressureInput, QStringList(2, "!0A,Read,10"), {0, 1250}, "Pressure Input - R10"},
    };
    // Echoes the read number, so "Read,10" is answered "R10" and shown as "Pressure Input - R10".
    reply = [](const QByteArray& command) -> std::optional<QByteArray> {
        if (command.startsWith("Read,"))
            return "R" + command.mid(5);
        return std::nullopt;
    };
    QList<bool> selectorEnabled;
    // The device selector must be disabled at every send and enabled again after the read ends.
    onCommand = [&](const QByteArray&) { selectorEnabled << view.isEnabled(ui::main_window::currentDeviceFrame); };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        link.setRs232Mode(c.rs232);
        link.setReceived(QString());
        sent.clear();
        sendTimes.clear();
        selectorEnabled.clear();
        cancelWindow.labels.clear();
        cancelWindow.showCount = 0;
        // Drops the previous case's cancel trigger, so only this case's count stops the read.
        QObject::disconnect(&link.status, &LinkStatus::transmittedChanged, &cancel, nullptr);
        cancelAfter(int(c.commands.size()));
        // Resets the time origin so that each case's first send is at 0.
        restartClock();

        choose(c.menu);
        EXPECT_EQ(sent, c.commands);
        EXPECT_EQ(sendTimes, c.times);
        EXPECT_TRUE(cancelWindow.labels.contains(c.shown)) << cancelWindow.labels.join('|').toStdString();
        // The cancel window is shown once and hidden again when the read ends.
        EXPECT_EQ(cancelWindow.showCount, 1);
        EXPECT_FALSE(cancelWindow.shown);
        EXPECT_TRUE(cancel.isSet());
        EXPECT_FALSE(selectorEnabled.contains(true));
        EXPECT_TRUE(view.isEnabled(ui::main_window::currentDeviceFrame));
        // No read remains active after cancelling.
        EXPECT_EQ(reader.active(), nullptr);
    }
}

TEST_F(QueryTest, LiveReadingRepeatsGoToTheStatusPanelAndDoNotWaitForReplies)
{
    // A silent instrument does not slow the pace.
    cancelAfter(3);
    // No answers are scripted, yet the three requests keep the same pace.
    choose(ui::main_menu::readSensorZero);
    EXPECT_EQ(sendTimes, (QList<qint64>{0, 1250, 2250}));

    reply = [](const QByteArray&) { return std::optional<QByteArray>("ZeroDAC=2048"); };
    link.forgetStatusReply();
    sent.clear();
    cancelAfter(2);
    choose(ui::main_menu::readSensorZero);
    settle();
    // The repeated reply reaches the status panel, unprefixed in the default mode.
    EXPECT_EQ(link.statusText().toStdString(), "Status: ZeroDAC=2048");
}

TEST_F(QueryTest, ReadStartedDuringAnotherTakesOverAndOneCancelEndsBoth)
{
    // Echoes the read number after "Read," behind a "V".
    reply = [](const QByteArray& command) { return std::optional<QByteArray>("V" + command.mid(5)); };
    QObject::connect(&link.status, &LinkStatus::transmittedChanged, &cancel, [this] {
        // Posted rather than called directly, so the second read starts from the event loop while
        // the first is still running.
        if (sent.size() == 2)
            QTimer::singleShot(0, [this] { choose(ui::main_menu::readSensorCompensated); });
        if (sent.size() == 5)
            cancel.set();
    });
    choose(ui::main_menu::readTempInput);
    // Two sends from the first read, then three from the one that took over. The single cancel at
    // the fifth send ends both reads.
    EXPECT_EQ(sent, (QStringList{"Read,1", "Read,1", "Read,7", "Read,7", "Read,7"}));
    EXPECT_FALSE(cancelWindow.shown);
    EXPECT_TRUE(view.isEnabled(ui::main_window::currentDeviceFrame));
    EXPECT_EQ(reader.active(), nullptr);
}

TEST_F(QueryTest, TheMonitorWindowShowsTheReadingAndItsCancelEndsIt)
{
    ticker.stop(); // the clock stands still: one request only
    // Uses the real dialog and window instead of the fixture's recording window.
    CancelDialog dialog(cancel);
    CancelSendWindow window(dialog);
    ContinuousRead withDialog(runner, view, clock, cancel, window);
    reply = [](const QByteArray&) { return std::optional<QByteArray>("Res=812 Ohm"); };
    QString shownWhileRunning;
    // The click is posted after each received reply, so the label has been updated before it is
    // read and the cancel button pressed.
    QObject::connect(&link.status, &LinkStatus::receivedChanged, &dialog, [&] {
        QTimer::singleShot(0, &dialog, [&] {
            if (!dialog.isVisible())
                return;
            shownWhileRunning = dialog.label()->text();
            QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
        });
    });
    // The label prefix given here is joined to the reply text in the dialog.
    withDialog.run("9", "Sensor Resistance - ", 1);
    EXPECT_EQ(shownWhileRunning, "Sensor Resistance - Res=812 Ohm");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(cancel.isSet());
    // The stopped clock allows only the first request before the cancel.
    EXPECT_EQ(sent, QStringList{"Read,9"});
}

TEST_F(QueryTest, LiveReadingDoesNothingWhenThePortCannotBeOpened)
{
    // With the port unable to open, nothing is sent, no window appears, and the selector is left
    // enabled.
    port.failOpen = true;
    choose(ui::main_menu::readTempFullScale);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(cancelWindow.showCount, 0);
    EXPECT_TRUE(view.isEnabled(ui::main_window::currentDeviceFrame));
}

} // namespace
