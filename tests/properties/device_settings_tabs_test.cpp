// The tabs of the properties dialog that send to the instrument at once: the exact line each
// control sends, what a confirmation stores and shows, and what a refusal or a disabled device
// leaves.
#include "properties_fixture.h"

#include "controls/device_properties_controls.h"
#include "controls/info_panel_controls.h"
#include "properties/value_boxes.h"

#include <QTimer>
#include <functional>

using namespace nxf;
using namespace nxf::test;

namespace {

// Refusals told for the alarm pairs and their range; \r splits each message into lines.
const QString kHighRefusal = "The value of the High Alarm must be \rmore than Low Alarm settings. Try again!";
const QString kLowRefusal = "The value of the Low Alarm must be \rless than High Alarm settings. Try again!";
const QString kAlarmRange = "The value must be between 0 and 100. Try again!";

// Opens device 1 with unit label L/min and drains what the open sent, so each test's sent() starts
// empty.
class SettingsTabs : public PropertiesFixture {
protected:
    SettingsTabs()
    {
        // Feeds the unit shown on the panel, as in the "L/min ACTUAL" line below.
        registry.unitLabel = "L/min";
        props.open();
        sent();
    }
    // Types a whole text into a box (as a paste would) and presses Enter.
    void enter(const Control& box, const QString& text)
    {
        props.textEdited(box, text);
        // A false return means the key does not go into the text: Enter is consumed to send, and a
        // refused key is dropped.
        EXPECT_FALSE(props.keyTyped(box, kEnterKey));
    }
    // Position 1 by default, the device the open in the constructor shows.
    DeviceState& state(int p = 1) { return registry.state(p); }
};

TEST_F(SettingsTabs, ValueBoxesSendTheirValueInTheirPatternAndStoreWhatIsConfirmed)
{
    struct Case {
        Control box;
        const char* typed;
        const char* line;
        double stored;
        Control label;
        const char* shown;
    };
    // Every value but the delay is sent with one decimal: 12.34 sends 12.3 and 250. sends 250.0.
    // The delay goes as a whole number, so 12.5 sends 12 and 0 sends an empty field. The stored
    // value follows what was sent, not what was typed.
    const Case cases[] = {
        {ui::device_properties::flowAlarmHigh, "55", "!0A,A,H,55.0", 55, ui::info_panel::flowAlarmHigh,
         "    High (%F.S.)    :   55"},
        {ui::device_properties::flowAlarmHigh, "10", "!0A,A,H,10.0", 10, ui::info_panel::flowAlarmHigh,
         "    High (%F.S.)    :   10"}, // equal to low
        {ui::device_properties::flowAlarmHigh, "100", "!0A,A,H,100.0", 100, ui::info_panel::flowAlarmHigh,
         "    High (%F.S.)    :   100"},
        {ui::device_properties::flowAlarmLow, "12.34", "!0A,A,L,12.3", 12.3, ui::info_panel::flowAlarmLow,
         "    Low (% F.S.)    :   12.3"},
        {ui::device_properties::flowAlarmDelay, "0", "!0A,A,A,", 0, ui::info_panel::flowAlarmDelay,
         "    Action Delay   :   0 Sec."},
        {ui::device_properties::flowAlarmDelay, "12.5", "!0A,A,A,12", 12, ui::info_panel::flowAlarmDelay,
         "    Action Delay   :   12 Sec."},
        {ui::device_properties::flowAlarmDelay, "3600", "!0A,A,A,3600", 3600, ui::info_panel::flowAlarmDelay,
         "    Action Delay   :   3600 Sec."},
        {ui::device_properties::tempAlarmHigh, "35", "!0A,TA,H,35.0", 35, ui::info_panel::tempAlarmHigh,
         "    High (deg.C)   :   35"},
        {ui::device_properties::tempAlarmLow, "5", "!0A,TA,L,5.0", 5, ui::info_panel::tempAlarmLow,
         "    Low  (deg.C)   :   5"},
        {ui::device_properties::pressAlarmHigh, "50", "!0A,PA,H,50.0", 50, ui::info_panel::pressAlarmHigh,
         "    High (PSI)      :   50"},
        {ui::device_properties::pressAlarmLow, "1.5", "!0A,PA,L,1.5", 1.5, ui::info_panel::pressAlarmLow,
         "    Low  (PSI)      :   1.5"},
        {ui::device_properties::totalizerStartFlow, "2.5", "!0A,T,F,2.5", 2.5, ui::info_panel::totalizerStart,
         "    Start Flow (%)  :   2.5"},
        {ui::device_properties::totalizerStopTotal, "0", "!0A,T,L,0.0", 0, ui::info_panel::totalizerStop,
         "    Stop Volume    :   0  L"},
        {ui::device_properties::totalizerStopTotal, "250.", "!0A,T,L,250.0", 250, ui::info_panel::totalizerStop,
         "    Stop Volume    :   250  L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(sent(), QStringList{c.line});
        // findValueBox maps the control to its value box, which reads its own field of the device
        // state.
        EXPECT_DOUBLE_EQ(findValueBox(c.box)->stored(state()), c.stored);
        EXPECT_EQ(mainView.text(c.label), c.shown);
        // The box keeps the text as typed, such as 12.34, even though 12.3 was sent.
        EXPECT_EQ(dialogView.text(c.box), c.typed);
        EXPECT_TRUE(told().isEmpty());
    }
}

TEST_F(SettingsTabs, ValuesOutsideTheRangeOrNotNumbersAreRefusedAndTheStoredValueShown)
{
    struct Case {
        Control box;
        const char* typed;
        QString message;
        const char* restored;
    };
    // The restored texts show device 1's starting values: flow alarm 90/10, temperature 40/10,
    // pressure 90/10, delay 1, start flow 2, stop total 0. keyRefusal(45) and keyRefusal(47) name
    // the ASCII codes of - and /, the first key that fails in each text.
    const Case cases[] = {
        // Above what the box takes at all: its range, not the order of the pair.
        {ui::device_properties::flowAlarmHigh, "150", kAlarmRange, "90"},
        {ui::device_properties::flowAlarmHigh, "100.1", kAlarmRange, "90"},
        {ui::device_properties::flowAlarmLow, "150", kAlarmRange, "10"},
        {ui::device_properties::tempAlarmHigh, "100.5", kAlarmRange, "40"},
        {ui::device_properties::tempAlarmLow, "101", kAlarmRange, "10"},
        {ui::device_properties::pressAlarmHigh, "150", kAlarmRange, "90"},
        {ui::device_properties::pressAlarmLow, "100.1", kAlarmRange, "10"},
        // Within the range but across the other limit of the pair.
        {ui::device_properties::flowAlarmHigh, "9.9", kHighRefusal, "90"},
        {ui::device_properties::flowAlarmLow, "90.5", kLowRefusal, "10"},
        {ui::device_properties::tempAlarmHigh, "5", kHighRefusal, "40"},
        {ui::device_properties::pressAlarmLow, "95", kLowRefusal, "10"},
        {ui::device_properties::flowAlarmDelay, "3601",
         "The value of the Delay must be \rwithin the range [0-3600] sec. Try again!", "1"},
        {ui::device_properties::totalizerStartFlow, "100.1",
         "The value of the Start Totalizer flow \rmust be in the range [0-100.0%FS]. Try again!", "2"},
        // What the keys cannot type comes only by pasting; Enter holds it to the same keys.
        {ui::device_properties::totalizerStopTotal, "-5", keyRefusal(45), "0"},
        {ui::device_properties::flowAlarmLow, "5/2", keyRefusal(47), "10"},
        {ui::device_properties::flowAlarmLow, "", kNotANumber, "10"},
        {ui::device_properties::flowAlarmLow, ".", kNotANumber, "10"},
        {ui::device_properties::flowAlarmHigh, "5.5.5", kNotANumber, "90"},
    };
    // Each refusal is told with an exclamation icon under the title System Monitor, sends nothing,
    // and puts the stored value back in the box.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(told(), QStringList{c.message});
        EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompts.asked.back().title, "System Monitor");
        EXPECT_EQ(dialogView.text(c.box), c.restored);
        EXPECT_TRUE(sent().isEmpty());
    }
    // All the refusals together left device 1's state as it started.
    EXPECT_EQ(state(), [] {
        DeviceState s = DeviceState::addedInDialog();
        s.tempPressInstalled = 1;
        s.engUnit = 1;
        return s;
    }());
}

TEST_F(SettingsTabs, AValueBoxTakesDigitsPeriodAndBackspaceOnly)
{
    // true: the box takes the key and tells nothing.
    for (int key : {int('0'), int('9'), int('.'), kBackspaceKey})
        EXPECT_TRUE(props.keyTyped(ui::device_properties::flowAlarmDelay, key)) << key;
    EXPECT_TRUE(told().isEmpty());
    for (int key : {int('-'), int('/'), int('e'), int(' '), int(',')}) {
        EXPECT_FALSE(props.keyTyped(ui::device_properties::flowAlarmDelay, key)) << key;
        EXPECT_EQ(told(), QStringList{keyRefusal(key)});
    }
    // The message carries the refused key's ASCII code, 45 for -.
    EXPECT_EQ(keyRefusal('-'), "You can use only numerical characters [0-9]!\r ASCII(45)    Try again!");
    EXPECT_TRUE(props.keyTyped(ui::device_properties::name, '-')); // other boxes take any key
}

TEST_F(SettingsTabs, AnUnconfirmedValueChangesNothingAndTheTypedTextStays)
{
    mainView.setText(ui::info_panel::flowAlarmHigh, "before");
    // An Error#2 reply refuses the first value.
    replies["A,H,55.0"] = "Error#2";
    enter(ui::device_properties::flowAlarmHigh, "55");
    replies["A,H,56.0"] = QByteArray(); // no reply at all
    enter(ui::device_properties::flowAlarmHigh, "56");
    EXPECT_EQ(sent(), QStringList({"!0A,A,H,55.0", "!0A,A,H,56.0"}));
    // Neither the state (still 90) nor the panel text moves, the box keeps 56, and no Try again
    // message is told for either failure.
    EXPECT_EQ(state().flowAlarmHigh, 90);
    EXPECT_EQ(mainView.text(ui::info_panel::flowAlarmHigh), "before");
    EXPECT_EQ(dialogView.text(ui::device_properties::flowAlarmHigh), "56");
    EXPECT_TRUE(told().filter("Try again").isEmpty());
}

TEST_F(SettingsTabs, AValueBoxNeverSendsWhileAnotherExchangeOfTheDialogWaits)
{
    replies["A,H,55.0"] = QByteArray(); // waits out the reply time-out
    props.textEdited(ui::device_properties::flowAlarmLow, "20");
    // Queued to run while the high alarm waits for its reply. That Enter on the low box is
    // dropped, so only one line is sent and low stays 10.
    QTimer::singleShot(0, [&] { props.keyTyped(ui::device_properties::flowAlarmLow, kEnterKey); });
    enter(ui::device_properties::flowAlarmHigh, "55");
    EXPECT_EQ(sent(), QStringList{"!0A,A,H,55.0"});
    EXPECT_EQ(state().flowAlarmLow, 10);
    // Once the time-out has passed the dialog is no longer busy, and OK is enabled again.
    EXPECT_FALSE(props.busy());
    EXPECT_TRUE(dialogView.isEnabled(ui::device_properties::ok));
}

TEST_F(SettingsTabs, AnotherDevicesSettingsGoToItAndLeaveTheCurrentDevicesPanel)
{
    // List row 1 is position 2, address 0B, so the lines carry !0B.
    props.chooseDevice(1);
    mainView.setText(ui::info_panel::flowAlarmHigh, "current device's");
    enter(ui::device_properties::flowAlarmHigh, "60");
    props.listChosen(ui::device_properties::relay1Action, 2);
    EXPECT_EQ(sent(), QStringList({"!0B,A,H,60.0", "!0B,r,1,h"}));
    EXPECT_EQ(state(2).flowAlarmHigh, 60);
    EXPECT_EQ(state(2).relay1Assignment, 2);
    EXPECT_EQ(state(1).flowAlarmHigh, 90);
    EXPECT_EQ(mainView.text(ui::info_panel::flowAlarmHigh), "current device's");
    // For another device the relay panel line is not written at all.
    EXPECT_FALSE(mainView.hasText(ui::info_panel::relay1));
}

TEST_F(SettingsTabs, SwitchesSendTheNewChoiceAndGoBackUnlessConfirmed)
{
    struct Case {
        ControlGroup group;
        int index;
        const char* line;
        QByteArray reply; // empty: the simulator's own
        std::function<qint16(const DeviceState&)> field;
        qint16 after;
        Control label;
        const char* shown;
    };
    // Press alarm with Error#3 stays 0 and its panel line empty. K,U with Error#2 keeps mode 1
    // from the case before. The last case gets no reply and stays enabled.
    const Case cases[] = {
        {ui::device_properties::flowAlarmOptions,
         0,
         "!0A,A,E",
         {},
         [](const DeviceState& s) { return s.flowAlarmEnabled; },
         1,
         ui::info_panel::flowAlarmMode,
         "Flow Alarm Mode :   Enabled"},
        {ui::device_properties::totalizerOptions,
         0,
         "!0A,T,E",
         {},
         [](const DeviceState& s) { return s.totalizerEnabled; },
         1,
         ui::info_panel::totalizerMode,
         "Totalizer Mode    :   Enabled"},
        {ui::device_properties::tempAlarmOptions,
         0,
         "!0A,TA,E",
         {},
         [](const DeviceState& s) { return s.tempAlarmEnabled; },
         1,
         ui::info_panel::tempAlarmMode,
         "Temper. Alarm    :   Enabled"},
        {ui::device_properties::pressAlarmOptions, 0, "!0A,PA,E", "Error#3",
         [](const DeviceState& s) { return s.pressAlarmEnabled; }, 0, ui::info_panel::pressAlarmMode, ""},
        {ui::device_properties::flowConditionOptions,
         1,
         "!0A,FC,A",
         {},
         [](const DeviceState& s) { return s.flowCondition; },
         1,
         ui::info_panel::engineeringUnit,
         "Engineering Unit  :   L/min ACTUAL"},
        {ui::device_properties::kFactorSourceOptions,
         1,
         "!0A,K,I,1",
         {},
         [](const DeviceState& s) { return s.kFactorMode; },
         1,
         Control(),
         ""},
        {ui::device_properties::kFactorSourceOptions, 2, "!0A,K,U,1", "Error#2",
         [](const DeviceState& s) { return s.kFactorMode; }, 1, Control(), ""},
        {ui::device_properties::kFactorSourceOptions,
         0,
         "!0A,K,D",
         {},
         [](const DeviceState& s) { return s.kFactorMode; },
         0,
         Control(),
         ""},
        {ui::device_properties::flowAlarmOptions, 1, "!0A,A,D", "",
         [](const DeviceState& s) { return s.flowAlarmEnabled; }, 1, ui::info_panel::flowAlarmMode,
         "Flow Alarm Mode :   Enabled"}, // no reply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The command is the line after its four-character !0A, prefix. A null reply leaves the
        // simulator's answer, while a non-null empty one is stored as a null QByteArray, meaning
        // no reply.
        const QByteArray command = QByteArray(c.line).mid(4);
        if (!c.reply.isNull())
            replies[command] = c.reply.isEmpty() ? QByteArray() : c.reply;
        props.optionChosen(c.group, c.index);
        // Removed at once so that a later case with the same command gets the simulator's reply
        // again.
        replies.remove(command);
        EXPECT_EQ(sent(), QStringList{c.line});
        EXPECT_EQ(c.field(state()), c.after);
        // A case with an empty Control checks no panel text.
        if (*c.label.baseName()) {
            EXPECT_EQ(mainView.text(c.label), c.shown);
        }
        // The pair shows what the device has.
        const int shownIndex = c.group == ui::device_properties::kFactorSourceOptions   ? c.after
                               : c.group == ui::device_properties::flowConditionOptions ? c.after
                                                                                        : (c.after == 1 ? 0 : 1);
        EXPECT_TRUE(dialogView.isChecked(c.group[shownIndex]));
    }
    // Choosing what the device has sends nothing.
    props.optionChosen(ui::device_properties::flowAlarmOptions, 0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(told().isEmpty());
}

TEST_F(SettingsTabs, ADeviceDisabledForCommunicationTakesNoSwitchButStillTakesValues)
{
    // Disabled and reopened so that the dialog picks up the change.
    registry.entry(1).commEnabled = 0;
    props.open();
    props.optionChosen(ui::device_properties::flowAlarmOptions, 0);
    // Both switches are dropped: nothing is sent and the options show what the device has.
    props.optionChosen(ui::device_properties::kFactorSourceOptions, 2);
    props.textEdited(ui::device_properties::internalKFactor, "5");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(state().flowAlarmEnabled, 0);
    EXPECT_TRUE(dialogView.isChecked(ui::device_properties::flowAlarmOptions[1]));
    EXPECT_FALSE(dialogView.isChecked(ui::device_properties::flowAlarmOptions[0]));
    EXPECT_TRUE(dialogView.isChecked(ui::device_properties::kFactorSourceOptions[0]));
    EXPECT_EQ(state().kFactorIndex, 5); // kept for the source, sent when it is chosen

    // Value boxes and relay lists still send to the disabled device.
    enter(ui::device_properties::flowAlarmHigh, "70");
    props.listChosen(ui::device_properties::relay2Action, 1);
    EXPECT_EQ(sent(), QStringList({"!0A,A,H,70.0", "!0A,r,2,t"}));
}

TEST_F(SettingsTabs, ARelayTakesOnlyItsExactConfirmation)
{
    // Relay rows map to command letters; in the cases here 1 is t, 2 h, 3 l and 5 A.
    props.listChosen(ui::device_properties::relay2Action, 3);
    EXPECT_EQ(sent(), QStringList{"!0A,r,2,l"});
    EXPECT_EQ(state().relay2Assignment, 3);
    EXPECT_EQ(mainView.text(ui::info_panel::relay2), "Relay #2 Status  :   Low Flow Alarm");

    props.listChosen(ui::device_properties::relay2Action, 3); // already assigned
    EXPECT_TRUE(sent().isEmpty());

    // Replies differing in case, length or relay number, and no reply at all, each leave
    // assignment 0 and put the list back on row 0.
    for (const QByteArray& wrong : {QByteArray("R1t"), QByteArray("R1TT"), QByteArray("R2T"), QByteArray()}) {
        replies["r,1,t"] = wrong;
        props.listChosen(ui::device_properties::relay1Action, 1);
        EXPECT_EQ(sent(), QStringList{"!0A,r,1,t"});
        EXPECT_EQ(state().relay1Assignment, 0);
        EXPECT_EQ(dialogView.currentIndex(ui::device_properties::relay1Action), 0);
    }
    replies.remove("r,1,t");
    props.listChosen(ui::device_properties::relay1Action, 5);
    EXPECT_EQ(sent(), QStringList{"!0A,r,1,A"});
    EXPECT_EQ(mainView.text(ui::info_panel::relay1), "Relay #1 Status  :   Temp.Alarm High");
}

TEST_F(SettingsTabs, KFactorBoxesSendEachNewValueOfTheChosenSource)
{
    props.optionChosen(ui::device_properties::kFactorSourceOptions, 1);
    sent();
    // Only text that differs from the stored index sends: 1 (twice) and the empty text send
    // nothing, 12 does.
    props.textEdited(ui::device_properties::internalKFactor, "1"); // unchanged
    props.textEdited(ui::device_properties::internalKFactor, "");  // cleared to type anew
    props.textEdited(ui::device_properties::internalKFactor, "1");
    props.textEdited(ui::device_properties::internalKFactor, "12");
    EXPECT_EQ(sent(), QStringList{"!0A,K,I,12"});
    EXPECT_EQ(state().kFactorIndex, 12);
    props.textEdited(ui::device_properties::internalKFactor, "40"); // the instrument refuses it
    EXPECT_EQ(sent(), QStringList{"!0A,K,I,40"});
    // The refusal leaves the index at 12.
    EXPECT_EQ(state().kFactorIndex, 12);

    // The user factor is kept while the internal index is the source, and sent once it is chosen.
    props.textEdited(ui::device_properties::userKFactor, "1.5");
    EXPECT_TRUE(sent().isEmpty());
    // Choosing the user source sends the kept factor, 1.5.
    props.optionChosen(ui::device_properties::kFactorSourceOptions, 2);
    EXPECT_EQ(sent(), QStringList{"!0A,K,U,1.5"});
    props.textEdited(ui::device_properties::userKFactor, "2.25");
    EXPECT_EQ(sent(), QStringList{"!0A,K,U,2.25"});
    EXPECT_EQ(state().userKFactor, 2.25);
    EXPECT_EQ(state().kFactorMode, 2);
}

TEST_F(SettingsTabs, SetToZeroAsksAndTakesOnlyTZ)
{
    // Set before a fresh open so the reading box shows it.
    state().totalizer = 42.5;
    props.open();
    EXPECT_EQ(dialogView.text(ui::device_properties::totalizerReading), "42.5");
    prompts.answer(PromptButton::No);
    // No answers the warning, and nothing is sent.
    props.tabs().setTotalizerToZero();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(prompts.asked.back().text,
              "WARNING: This will Reset Totalizer to Zero!\r    Do you want to Rset Totalizer?    ");
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);

    prompts.answer(PromptButton::Yes);
    props.tabs().setTotalizerToZero();
    EXPECT_EQ(sent(), QStringList{"!0A,t,z"});
    EXPECT_EQ(state().totalizer, 0);
    EXPECT_EQ(dialogView.text(ui::device_properties::totalizerReading), "0");
}

TEST_F(SettingsTabs, ApplySendsTheUserUnitAndTakesTheDefinitionTheInstrumentReports)
{
    // Time base 1 and density 1 appear as M and Y in the line.
    props.textEdited(ui::device_properties::userUnitFactor, "2.5");
    props.listChosen(ui::device_properties::userUnitTimeBase, 1);
    props.listChosen(ui::device_properties::userUnitDensity, 1);
    props.tabs().applyUserUnit();
    EXPECT_EQ(sent(), QStringList{"!0A,U,UD,2.5,M,Y"});
    const DeviceEntry& e = registry.entry(1);
    EXPECT_EQ(e.userUnitFactor, 2.5);
    EXPECT_EQ(e.userUnitTimeBase, 1);
    EXPECT_EQ(e.userUnitDensity, 1);
    // The update pass after OK sends the device's own unit again.
    EXPECT_TRUE(registry.engUnitPending[0]);
    EXPECT_EQ(state().pendingEngUnit, 1);

    // The reply decides what is kept; a part it lacks or does not know leaves the field.
    replies["U,UD,3,H,N"] = "UUD,3.75,X";
    props.textEdited(ui::device_properties::userUnitFactor, "3");
    props.listChosen(ui::device_properties::userUnitTimeBase, 2);
    props.listChosen(ui::device_properties::userUnitDensity, 0);
    props.listChosen(ui::device_properties::engineeringUnitList, 9); // a unit chosen in the dialog stays the one sent
    props.tabs().applyUserUnit();
    EXPECT_EQ(sent(), QStringList{"!0A,U,UD,3,H,N"});
    // The reply's 3.75 replaces the 3 that was sent. Its unknown X and its missing third part
    // leave time base and density at 1 from the last apply.
    EXPECT_EQ(e.userUnitFactor, 3.75);
    EXPECT_EQ(e.userUnitTimeBase, 1);
    EXPECT_EQ(e.userUnitDensity, 1);
    // The unit chosen in the dialog, 9, stays pending and is not replaced by the device's own
    // unit.
    EXPECT_EQ(state().pendingEngUnit, 9);

    // The factor goes into the command as typed: only a number may.
    for (const char* bad : {"2,H", "", "1e3"}) {
        props.textEdited(ui::device_properties::userUnitFactor, bad);
        props.tabs().applyUserUnit();
        EXPECT_EQ(told(), QStringList{"The conversion factor must be a number, such as 2.5. Try again!"});
    }
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
