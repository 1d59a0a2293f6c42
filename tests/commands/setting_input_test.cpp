// Settings typed into an input box: the box and its limits, the refusal messages, what is sent,
// and what the acknowledgement changes. Also the Yes/No questions before a reset.
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "setting_fixture.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// The refusal texts are matched character for character, including the carriage return and the
// wording.
const QString kStartRange = "The value of the Start flow has to be \rin the range [0-110%]. Try again!";
const QString kStopNegative = "The value of the Stop Volume should \rnot be negative. Try again!";
const QString kHighRange = "The value of the High Flow Limit has to be \rin the range [0-100%]. Try again!";
const QString kHighBelowLow = "The value of the High Flow Limit has to be \rmore then Low limit. Try again!";
const QString kLowRange = "The value of the Low Flow Limit has to be \rin the range [0-100%]. Try again!";
const QString kLowAboveHigh = "The value of the Low Flow Limit has to be \rless then High limit. Try again!";
const QString kDelayRange = "The value of the Delay has to be \rin the range [0-3600] sec. Try again!";

// InputCase answers are queued in order, and std::nullopt cancels the box. The refusals are the
// messages expected between the boxes.
struct InputCase {
    Control menu;
    const char* title;
    const char* prompt;
    double low, high; // the stored flow alarm limits
    QList<std::optional<QString>> answers;
    QStringList refusals;
    const char* sent; // unframed; nullptr when nothing may be sent
};

TEST(SettingInput, BoxesLoopOnRefusedValuesAndSendOnlyAnAcceptedOne)
{
    const char* start = "Enter start Flow (%F.S.):";
    const char* stop = "Enter Stop Volume (  L ) :";
    const char* highPrompt = "Enter High Limit Flow (%F.S.):";
    const char* lowPrompt = "Enter Low Limit Flow (%F.S.):";
    const char* delay = "Enter Delay time in seconds :";
    // Worked ranges: for the start flow, 110.5 and -1 are refused and 110 is taken, so 0 and 110
    // are inclusive. An empty answer after a refusal sends nothing, like a cancel. A high limit
    // below the stored low limit gets its own message before the range check; for example, 20
    // against a low of 30 is refused, and 30 is taken. A low limit above the high limit is
    // refused, and 120 passes when the high limit is 150. A delay of 12.5 goes out as 12, 13.5 as
    // 14, and 3600 is the largest value taken.
    const QList<InputCase> cases{
        {ui::main_menu::totalizerStartAtFlow,
         "Totalizer Start Flow",
         start,
         10,
         90,
         {"110.5", "-1", "110"},
         {kStartRange, kStartRange},
         "t,f,110"},
        // Sent as typed once its number is accepted.
        {ui::main_menu::totalizerStartAtFlow, "Totalizer Start Flow", start, 10, 90, {" 7.50"}, {}, "t,f, 7.50"},
        {ui::main_menu::totalizerStartAtFlow, "Totalizer Start Flow", start, 10, 90, {"0"}, {}, "t,f,0"},
        {ui::main_menu::totalizerStartAtFlow,
         "Totalizer Start Flow",
         start,
         10,
         90,
         {"200", ""},
         {kStartRange},
         nullptr},
        {ui::main_menu::totalizerStopAtVolume,
         "Totalizer Stop Volume",
         stop,
         10,
         90,
         {"-0.5", "0"},
         {kStopNegative},
         "t,l,0"},
        {ui::main_menu::totalizerStopAtVolume, "Totalizer Stop Volume", stop, 10, 90, {std::nullopt}, {}, nullptr},
        // Equal limits are accepted in both directions.
        {ui::main_menu::flowAlarmHighLimit,
         "Alarm High Flow Limit",
         highPrompt,
         100,
         100,
         {"100.01", "100"},
         {kHighRange},
         "a,h,100"},
        {ui::main_menu::flowAlarmHighLimit,
         "Alarm High Flow Limit",
         highPrompt,
         30,
         90,
         {"20", "-1", "30"},
         {kHighBelowLow, kHighRange},
         "a,h,30"},
        {ui::main_menu::flowAlarmLowLimit, "Alarm High Flow Limit", lowPrompt, 0, 0, {"0"}, {}, "a,l,0"},
        // The low limit has no bound of its own above: the high limit is its bound.
        {ui::main_menu::flowAlarmLowLimit,
         "Alarm High Flow Limit",
         lowPrompt,
         10,
         50,
         {"-1", "60", "50"},
         {kLowRange, kLowAboveHigh},
         "a,l,50"},
        {ui::main_menu::flowAlarmLowLimit, "Alarm High Flow Limit", lowPrompt, 10, 150, {"120"}, {}, "a,l,120"},
        // The delay goes out as a whole number, halves to the even neighbour.
        {ui::main_menu::flowAlarmDelay,
         "Alarm Action Delay Settings",
         delay,
         10,
         90,
         {"3601", "-1", "12.5"},
         {kDelayRange, kDelayRange},
         "a,a,12"},
        {ui::main_menu::flowAlarmDelay, "Alarm Action Delay Settings", delay, 10, 90, {"13.5"}, {}, "a,a,14"},
        {ui::main_menu::flowAlarmDelay, "Alarm Action Delay Settings", delay, 10, 90, {"3600"}, {}, "a,a,3600"},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(QString(c.menu).toStdString() + " answered "
                     + c.answers.last().value_or("<cancel>").toStdString());
        // Each case gets a fresh fixture in RS-485 mode. Position 1 is current, so the case's
        // limits go into deviceStates[0] and the command carries "!0A,".
        SettingFixture f;
        f.link.setRs232Mode(false);
        f.registry.volumeUnitLabel = "  L";
        f.registry.deviceStates[0].flowAlarmLow = c.low;
        f.registry.deviceStates[0].flowAlarmHigh = c.high;
        for (const std::optional<QString>& a : c.answers)
            f.prompts.answerInput(a);
        f.choose(c.menu);

        // Each answer opens one box and each refusal one message. The first case asks 3 + 2 = 5
        // times.
        ASSERT_EQ(f.prompts.asked.size(), size_t(c.answers.size() + c.refusals.size()));
        QStringList refusals;
        for (const AskedPrompt& a : f.prompts.asked) {
            // Every box has the case's title and prompt with an empty proposed value. Every other
            // prompt is a refusal, collected in order.
            if (a.kind == AskedPrompt::Input) {
                EXPECT_EQ(a.title, c.title);
                EXPECT_EQ(a.text, c.prompt);
                EXPECT_EQ(a.proposed, "");
            } else {
                EXPECT_EQ(a.title, "System Monitor");
                EXPECT_EQ(a.icon, PromptIcon::Exclamation);
                refusals << a.text;
            }
        }
        EXPECT_EQ(refusals, c.refusals);
        EXPECT_EQ(f.instrument.commands, c.sent ? QStringList{QStringLiteral("!0A,") + c.sent} : QStringList{});
        // The runner's last input is checked only when the final answer is a real value, not a
        // cancel or an empty string.
        if (c.answers.last() && !c.answers.last()->isEmpty()) {
            EXPECT_EQ(f.runner.lastInput, *c.answers.last());
        }
    }
}

// TailCase gives the instrument a canned reply to the command, a check on what the registry
// stored, and the panel line expected afterwards.
struct TailCase {
    Control menu;
    const char* answer;
    const char* command;
    const char* reply;
    std::function<bool(const DeviceState&)> stored;
    Control label;
    const char* text;
};

TEST(SettingInput, AcknowledgementCarriesTheValueTheInstrumentTook)
{
    // Worked replies: "TF50.0" stores 50 and shows "50.0". "TL250.50" stores 250.5, which shows as
    // 250.5 followed by the "  mL" label set below.
    const QList<TailCase> cases{
        {ui::main_menu::totalizerStartAtFlow, "50", "t,f,50", "TF50.0",
         [](const DeviceState& s) { return s.totalizerStartFlow == 50.0; }, ui::info_panel::totalizerStart,
         "    Start Flow (%)    :   50.0"},
        // A bare code: the value is 0 and the label keeps only its caption.
        {ui::main_menu::totalizerStartAtFlow, "50", "t,f,50", "TF",
         [](const DeviceState& s) { return s.totalizerStartFlow == 0.0; }, ui::info_panel::totalizerStart,
         "    Start Flow (%)    :   "},
        {ui::main_menu::totalizerStopAtVolume, "250.5", "t,l,250.5", "TL250.50",
         [](const DeviceState& s) { return s.totalizerStopVolume == 250.5; }, ui::info_panel::totalizerStop,
         "    Stop Volume     :   250.5  mL"},
        {ui::main_menu::flowAlarmHighLimit, "95.5", "a,h,95.5", "AH95.5",
         [](const DeviceState& s) { return s.flowAlarmHigh == 95.5; }, ui::info_panel::flowAlarmHigh,
         "   High (%F.S.)      :   95.5"},
        {ui::main_menu::flowAlarmLowLimit, "5", "a,l,5", "AL5",
         [](const DeviceState& s) { return s.flowAlarmLow == 5.0; }, ui::info_panel::flowAlarmLow,
         "    Low (% F.S.)      :   5"},
        {ui::main_menu::flowAlarmDelay, "12", "a,a,12", "AA12",
         [](const DeviceState& s) { return s.flowAlarmDelay == 12; }, ui::info_panel::flowAlarmDelay,
         "    Action Delay      :   12 Sec."},
    };
    for (const TailCase& c : cases) {
        SCOPED_TRACE(QString(c.menu).toStdString() + " reply " + c.reply);
        // The same reply in lower case does not count as an acknowledgement. The device state must
        // equal the snapshot taken before, and the panel line must never be written.
        for (const bool accepted : {true, false}) {
            SettingFixture f;
            f.registry.volumeUnitLabel = "  mL";
            const DeviceState before = f.registry.deviceStates[0];
            f.replies.insert(c.command, accepted ? QByteArray(c.reply) : QByteArray(c.reply).toLower());
            f.prompts.answerInput(QString(c.answer));
            f.choose(c.menu);
            EXPECT_EQ(f.instrument.commands, QStringList{c.command});
            if (accepted) {
                EXPECT_TRUE(c.stored(f.registry.deviceStates[0]));
                EXPECT_EQ(f.view.text(c.label), c.text);
            } else {
                EXPECT_EQ(f.registry.deviceStates[0], before);
                EXPECT_FALSE(f.view.hasText(c.label));
            }
        }
    }
}

TEST(SettingInput, InputBoxComesOnlyAfterThePortIsOpen)
{
    for (const Control& menu :
         {ui::main_menu::totalizerStartAtFlow, ui::main_menu::totalizerStopAtVolume, ui::main_menu::flowAlarmHighLimit,
          ui::main_menu::flowAlarmLowLimit, ui::main_menu::flowAlarmDelay, ui::main_menu::gasTableSet}) {
        SCOPED_TRACE(menu);
        SettingFixture f;
        // With the port failing to open, no input box appears and nothing is written, even though
        // an answer is queued.
        f.port.failOpen = true;
        f.prompts.answerInput(QString("5"));
        f.choose(menu);
        EXPECT_TRUE(f.prompts.asked.empty());
        EXPECT_TRUE(f.port.written.isEmpty());
    }
}

struct ResetCase {
    Control menu;
    const char* question;
    const char* command;
};

TEST(SettingInput, ResetsAskFirstAndSendNothingOnNo)
{
    // The questions are compared exactly, including the carriage return and the spacing on both
    // ends.
    const QList<ResetCase> cases{
        {ui::main_menu::totalizerReset,
         "WARNING: This will Reset Totalizer to Zero!\r    Do you want to Rset Totalizer?    ", "t,z"},
        {ui::main_menu::timerReset,
         "WARNING: This will Reset Maintenance Timer to Zero!\r    Do you want to Reset Maintenance Timer?    ", "c,c"},
    };
    for (const ResetCase& c : cases) {
        SCOPED_TRACE(c.menu);
        // Answering No must not even open the port.
        SettingFixture no;
        no.prompts.answer(PromptButton::No);
        no.choose(c.menu);
        ASSERT_EQ(no.prompts.asked.size(), 1u);
        EXPECT_EQ(no.prompts.asked[0].text, c.question);
        EXPECT_EQ(no.prompts.asked[0].title, "System Monitor");
        EXPECT_EQ(no.prompts.asked[0].buttons, PromptButtons::YesNo);
        EXPECT_EQ(no.prompts.asked[0].icon, PromptIcon::Exclamation);
        EXPECT_EQ(no.port.openCount, 0);
        EXPECT_TRUE(no.port.written.isEmpty());

        // Answering Yes sends exactly one framed command to position 1.
        SettingFixture yes;
        yes.link.setRs232Mode(false);
        yes.prompts.answer(PromptButton::Yes);
        yes.choose(c.menu);
        EXPECT_EQ(yes.instrument.commands, QStringList{QStringLiteral("!0A,") + c.command});
    }
}

TEST(SettingInput, TotalizerResetZeroesTheTotalOnlyOnItsAcknowledgement)
{
    // Only the exact reply "TZ" zeroes the total. A trailing space or lower case leaves the 42.0
    // in place.
    for (const char* reply : {"TZ", "TZ ", "tz"}) {
        SCOPED_TRACE(reply);
        SettingFixture f;
        f.registry.deviceStates[0].totalizer = 42.0;
        f.replies.insert("t,z", reply);
        f.prompts.answer(PromptButton::Yes);
        f.choose(ui::main_menu::totalizerReset);
        EXPECT_EQ(f.registry.deviceStates[0].totalizer, QByteArray(reply) == "TZ" ? 0.0 : 42.0);
    }
}

} // namespace
