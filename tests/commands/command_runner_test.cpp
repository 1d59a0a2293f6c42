/*
 * Tests CommandRunner against a fake serial port, a scripted instrument and scripted prompts. The
 * runner frames commands for a device looked up in the registry, sends them through the link and
 * asks the operator through the prompts. Fixture members are built in declaration order, so the
 * port, prompts, clock and registry exist before the link and runner that take them. The
 * instrument is built last and answers only commands ending in "t,z", so any other command runs
 * into the short reply time-out.
 */
#include "commands/command_runner.h"
#include "support/link_under_test.h"

#include "support/fake_clock.h"
#include "support/fake_serial_port.h"
#include "support/scripted_instrument.h"
#include "support/scripted_prompts.h"

#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

class RunnerTest : public ::testing::Test {
protected:
    RunnerTest()
        : link(port, prompts, clock), runner(link, registry, prompts),
          instrument(port, [](const QByteArray& c) -> std::optional<QByteArray> {
              // A framed command such as "!1F,t,z" is answered with its first four bytes plus
              // "TZ", here "!1F,TZ". An unframed one gets just "TZ".
              if (c.endsWith("t,z"))
                  return QByteArray(c.startsWith('!') ? c.left(4) : QByteArray()) + "TZ";
              return std::nullopt;
          })
    {
        // Device number n reads devices[n - 1]: current device 1 frames with 0A and device 2 with
        // 1F.
        registry.devices[0] = DeviceEntry::newDevice("1", "0A");
        registry.devices[1] = DeviceEntry::newDevice("2", "1F");
        registry.currentDevice = 1;
        // Kept short so the unanswered "t,r" at the end of ConfirmedAndGuardedReturnTheReply
        // finishes quickly.
        link.setReplyTimeout(30);
        link.setPortOpener([this] { return port.open(); });
    }

    FakeSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    DeviceRegistry registry;
    LinkUnderTest link;
    CommandRunner runner;
    ScriptedInstrument instrument;
};

TEST_F(RunnerTest, FramesForTheAddressedDeviceAndRefusesABadPosition)
{
    const auto framed = [this](const std::optional<DeviceCommand>& c) -> std::optional<QString> {
        return c ? std::optional<QString>(link.frame(*c)) : std::nullopt;
    };
    link.setRs232Mode(false);
    EXPECT_EQ(framed(runner.address("t,r")), "!0A,t,r");
    EXPECT_EQ(framed(runner.address("t,r", 2)), "!1F,t,r");
    // 65 is outside the registry, so no command is built.
    EXPECT_EQ(framed(runner.address("t,r", 65)), std::nullopt);
    registry.currentDevice = 0;
    EXPECT_EQ(framed(runner.address("t,r")), std::nullopt); // 0 means "current", which is invalid here
    // With no valid current device nothing is framed, so the port is never written.
    EXPECT_FALSE(runner.fireAndForget("t,r"));
    EXPECT_TRUE(port.written.isEmpty());
    link.setRs232Mode(true);
    registry.currentDevice = 1;
    EXPECT_EQ(framed(runner.address("t,r")), "t,r");
}

TEST_F(RunnerTest, FireAndForgetOpensThePortSendsAndDoesNotWait)
{
    link.setRs232Mode(false);
    ASSERT_TRUE(runner.fireAndForget("mr,26", true));
    // The port gets the carriage-return terminator, while the link's record of the last
    // transmission does not.
    EXPECT_EQ(port.written, "!0A,mr,26\r");
    EXPECT_EQ(link.transmitted(), "!0A,mr,26");
    // The link still counts as awaiting a reply, so the late reply below becomes the status text.
    EXPECT_TRUE(link.awaitingReply());
    port.receive("!0A,10\r\n");
    EXPECT_EQ(link.statusText(), "Status: !0A,10");
}

TEST_F(RunnerTest, ConfirmedAndGuardedReturnTheReply)
{
    link.setRs232Mode(false);
    // The "!0A," prefix of the instrument's reply is not part of the returned text, and the status
    // stays empty.
    EXPECT_EQ(runner.confirmed("t,z"), "TZ");
    EXPECT_EQ(link.statusText(), "Status: ");

    QTimer timer4;
    timer4.start(100000);
    link.setSamplingTimer(&timer4);
    link.beginSingleMonitor();
    bool held = false;
    // Set if any port notification arrives while the sampling timer is stopped, which shows that
    // sampling is held during the exchange.
    QObject::connect(&port, &SerialPort::notification, [&] { held = held || !timer4.isActive(); });
    EXPECT_EQ(runner.guarded("t,z", 2), "TZ");
    EXPECT_TRUE(held);
    EXPECT_TRUE(timer4.isActive());
    EXPECT_EQ(link.statusText(), "Status: !1F,TZ");
    // The first command went to the current device and the guarded one to device 2.
    EXPECT_EQ(instrument.commands, (QStringList{"!0A,t,z", "!1F,t,z"}));
    // No reply: an empty text, after the time-out.
    EXPECT_EQ(runner.guarded("t,r"), "");
}

TEST_F(RunnerTest, NothingIsSentWhenThePortCannotBeOpened)
{
    port.failOpen = true;
    link.setPortOpener([this] { return port.open(); });
    EXPECT_EQ(runner.confirmed("t,z"), std::nullopt);
    EXPECT_EQ(runner.guarded("t,z"), std::nullopt);
    EXPECT_FALSE(runner.fireAndForget("t,z"));
    EXPECT_TRUE(port.written.isEmpty());
}

TEST_F(RunnerTest, InputRefusesControlCharactersAndAsksAgain)
{
    // The first answer holds a carriage return, so it is refused with one message and the question
    // is asked again.
    prompts.answerInput(QString("26,1\r!0B,mw,1000,1"));
    prompts.answerInput(QString("26,1.5"));
    EXPECT_EQ(runner.askInput("Enter", "Writing"), "26,1.5");
    EXPECT_EQ(runner.lastInput, "26,1.5");
    ASSERT_EQ(prompts.messages().size(), 1);
    EXPECT_EQ(prompts.asked[1].title, "System Monitor");
    EXPECT_EQ(prompts.asked[1].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts.asked[2].kind, AskedPrompt::Input);

    // An empty answer and a cancelled prompt both give no input, and both leave lastInput as it
    // was.
    prompts.answerInput(QString(""));
    EXPECT_EQ(runner.askInput("Enter", "Writing"), std::nullopt);
    prompts.answerInput(std::nullopt);
    EXPECT_EQ(runner.askInput("Enter", "Writing"), std::nullopt);
    EXPECT_EQ(runner.lastInput, "26,1.5");
}

TEST_F(RunnerTest, YesNoQuestionIsAnExclamationWithNo)
{
    prompts.answer(PromptButton::Yes);
    EXPECT_TRUE(runner.askYesNo("Sure?"));
    EXPECT_FALSE(runner.askYesNo("Sure?")); // the script is empty: the default button, No
    EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    EXPECT_EQ(prompts.asked[0].title, "System Monitor");
}

} // namespace
