// The tabs of the properties dialog that send to the instrument at once: the exact line each
// control sends, what a confirmation stores and shows, and what a refusal or a disabled device
// leaves.
#include "properties_fixture.h"

#include "properties/value_boxes.h"

#include <QTimer>
#include <functional>

using namespace nxf;
using namespace nxf::test;

namespace {

const QString kHighRefusal = "The value of the High Alarm must be \rmore than Low Alarm settings. Try again!";
const QString kLowRefusal = "The value of the Low Alarm must be \rless than High Alarm settings. Try again!";

class SettingsTabs : public PropertiesFixture {
protected:
    SettingsTabs()
    {
        registry.unitLabel = "L/min";
        props.open();
        sent();
    }
    // Types a whole text into a box (as a paste would) and presses Enter.
    void enter(const QString& box, const QString& text)
    {
        props.textEdited(box, text);
        EXPECT_FALSE(props.keyTyped(box, kEnterKey));
    }
    DeviceState& state(int p = 1) { return registry.state(p); }
};

TEST_F(SettingsTabs, ValueBoxesSendTheirValueInTheirPatternAndStoreWhatIsConfirmed)
{
    struct Case {
        const char* box;
        const char* typed;
        const char* line;
        double stored;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"txtAHigh", "55", "!0A,A,H,55.0", 55, "lblAlarmHigh", "    High (%F.S.)    :   55"},
        {"txtAHigh", "10", "!0A,A,H,10.0", 10, "lblAlarmHigh", "    High (%F.S.)    :   10"}, // equal to low
        {"txtAHigh", "100", "!0A,A,H,100.0", 100, "lblAlarmHigh", "    High (%F.S.)    :   100"},
        {"txtALow", "12.34", "!0A,A,L,12.3", 12.3, "lblAlarmLow", "    Low (% F.S.)    :   12.3"},
        {"txtAURate", "0", "!0A,A,A,", 0, "lblAlarmUpdate", "    Action Delay   :   0 Sec."},
        {"txtAURate", "12.5", "!0A,A,A,12", 12, "lblAlarmUpdate", "    Action Delay   :   12 Sec."},
        {"txtAURate", "3600", "!0A,A,A,3600", 3600, "lblAlarmUpdate", "    Action Delay   :   3600 Sec."},
        {"txtTAHigh", "35", "!0A,TA,H,35.0", 35, "Label7", "    High (deg.C)   :   35"},
        {"txtTALow", "5", "!0A,TA,L,5.0", 5, "Label9", "    Low  (deg.C)   :   5"},
        {"txtPAHigh", "50", "!0A,PA,H,50.0", 50, "Label8", "    High (PSI)      :   50"},
        {"txtPALow", "1.5", "!0A,PA,L,1.5", 1.5, "Label10", "    Low  (PSI)      :   1.5"},
        {"txtTStart", "2.5", "!0A,T,F,2.5", 2.5, "lblTotStart", "    Start Flow (%)  :   2.5"},
        {"txtTStop", "0", "!0A,T,L,0.0", 0, "lblTotStop", "    Stop Volume    :   0  L"},
        {"txtTStop", "250.", "!0A,T,L,250.0", 250, "lblTotStop", "    Stop Volume    :   250  L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(sent(), QStringList{c.line});
        EXPECT_DOUBLE_EQ(findValueBox(c.box)->stored(state()), c.stored);
        EXPECT_EQ(mainView.text(c.label), c.shown);
        EXPECT_EQ(dialogView.text(c.box), c.typed);
        EXPECT_TRUE(told().isEmpty());
    }
}

TEST_F(SettingsTabs, ValuesOutsideTheRangeOrNotNumbersAreRefusedAndTheStoredValueShown)
{
    struct Case {
        const char* box;
        const char* typed;
        QString message;
        const char* restored;
    };
    const Case cases[] = {
        {"txtAHigh", "100.1", kHighRefusal, "90"},
        {"txtAHigh", "9.9", kHighRefusal, "90"}, // below the low limit
        {"txtALow", "90.5", kLowRefusal, "10"},
        {"txtAURate", "3601", "The value of the Delay must be \rwithin the range [0-3600] sec. Try again!", "1"},
        {"txtTAHigh", "100.5", kHighRefusal, "40"},
        {"txtPALow", "95", kLowRefusal, "10"},
        {"txtTStart", "100.1", "The value of the Start Totalizer flow \rmust be in the range [0-100.0%FS]. Try again!",
         "2"},
        // What the keys cannot type comes only by pasting; Enter holds it to the same keys.
        {"txtTStop", "-5", keyRefusal(45), "0"},
        {"txtALow", "5/2", keyRefusal(47), "10"},
        {"txtALow", "", kNotANumber, "10"},
        {"txtALow", ".", kNotANumber, "10"},
        {"txtAHigh", "5.5.5", kNotANumber, "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        enter(c.box, c.typed);
        EXPECT_EQ(told(), QStringList{c.message});
        EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Information);
        EXPECT_EQ(prompts.asked.back().title, "System Monitor");
        EXPECT_EQ(dialogView.text(c.box), c.restored);
        EXPECT_TRUE(sent().isEmpty());
    }
    EXPECT_EQ(state(), [] {
        DeviceState s = DeviceState::addedInDialog();
        s.tempPressInstalled = 1;
        s.engUnit = 1;
        return s;
    }());
}

TEST_F(SettingsTabs, AValueBoxTakesDigitsPeriodAndBackspaceOnly)
{
    for (int key : {int('0'), int('9'), int('.'), kBackspaceKey})
        EXPECT_TRUE(props.keyTyped("txtAURate", key)) << key;
    EXPECT_TRUE(told().isEmpty());
    for (int key : {int('-'), int('/'), int('e'), int(' '), int(',')}) {
        EXPECT_FALSE(props.keyTyped("txtAURate", key)) << key;
        EXPECT_EQ(told(), QStringList{keyRefusal(key)});
    }
    EXPECT_EQ(keyRefusal('-'), "You can use only numerical characters [0-9]!\r ASCII(45)    Try again!");
    EXPECT_TRUE(props.keyTyped("txtName", '-')); // other boxes take any key
}

TEST_F(SettingsTabs, AnUnconfirmedValueChangesNothingAndTheTypedTextStays)
{
    mainView.setText("lblAlarmHigh", "before");
    replies["A,H,55.0"] = "Error#2";
    enter("txtAHigh", "55");
    replies["A,H,56.0"] = QByteArray(); // no reply at all
    enter("txtAHigh", "56");
    EXPECT_EQ(sent(), QStringList({"!0A,A,H,55.0", "!0A,A,H,56.0"}));
    EXPECT_EQ(state().flowAlarmHigh, 90);
    EXPECT_EQ(mainView.text("lblAlarmHigh"), "before");
    EXPECT_EQ(dialogView.text("txtAHigh"), "56");
    EXPECT_TRUE(told().filter("Try again").isEmpty());
}

TEST_F(SettingsTabs, AValueBoxNeverSendsWhileAnotherExchangeOfTheDialogWaits)
{
    replies["A,H,55.0"] = QByteArray(); // waits out the reply time-out
    props.textEdited("txtALow", "20");
    QTimer::singleShot(0, [&] { props.keyTyped("txtALow", kEnterKey); });
    enter("txtAHigh", "55");
    EXPECT_EQ(sent(), QStringList{"!0A,A,H,55.0"});
    EXPECT_EQ(state().flowAlarmLow, 10);
    EXPECT_FALSE(props.busy());
    EXPECT_TRUE(dialogView.isEnabled("cmdOK"));
}

TEST_F(SettingsTabs, AnotherDevicesSettingsGoToItAndLeaveTheCurrentDevicesPanel)
{
    props.chooseDevice(1);
    mainView.setText("lblAlarmHigh", "current device's");
    enter("txtAHigh", "60");
    props.listChosen("cboRelay1Ass", 2);
    EXPECT_EQ(sent(), QStringList({"!0B,A,H,60.0", "!0B,r,1,h"}));
    EXPECT_EQ(state(2).flowAlarmHigh, 60);
    EXPECT_EQ(state(2).relay1Assignment, 2);
    EXPECT_EQ(state(1).flowAlarmHigh, 90);
    EXPECT_EQ(mainView.text("lblAlarmHigh"), "current device's");
    EXPECT_FALSE(mainView.hasText("lblRelay1"));
}

TEST_F(SettingsTabs, SwitchesSendTheNewChoiceAndGoBackUnlessConfirmed)
{
    struct Case {
        const char* group;
        int index;
        const char* line;
        QByteArray reply; // empty: the simulator's own
        std::function<qint16(const DeviceState&)> field;
        qint16 after;
        const char* label;
        const char* shown;
    };
    const Case cases[] = {
        {"optAEnable", 0, "!0A,A,E", {}, [](const DeviceState& s) { return s.flowAlarmEnabled; }, 1, "lblAlarmMode",
         "Flow Alarm Mode :   Enabled"},
        {"optEnable", 0, "!0A,T,E", {}, [](const DeviceState& s) { return s.totalizerEnabled; }, 1, "lblTotalizerMode",
         "Totalizer Mode    :   Enabled"},
        {"optTAEnable", 0, "!0A,TA,E", {}, [](const DeviceState& s) { return s.tempAlarmEnabled; }, 1,
         "lblTAlarmMode", "Temper. Alarm    :   Enabled"},
        {"optPAEnable", 0, "!0A,PA,E", "Error#3", [](const DeviceState& s) { return s.pressAlarmEnabled; }, 0,
         "lblPAlarmMode", ""},
        {"optAInt", 1, "!0A,FC,A", {}, [](const DeviceState& s) { return s.flowCondition; }, 1, "lblEngUnit",
         "Engineering Unit  :   L/min ACTUAL"},
        {"optKfactor", 1, "!0A,K,I,1", {}, [](const DeviceState& s) { return s.kFactorMode; }, 1, "", ""},
        {"optKfactor", 2, "!0A,K,U,1", "Error#2", [](const DeviceState& s) { return s.kFactorMode; }, 1, "", ""},
        {"optKfactor", 0, "!0A,K,D", {}, [](const DeviceState& s) { return s.kFactorMode; }, 0, "", ""},
        {"optAEnable", 1, "!0A,A,D", "", [](const DeviceState& s) { return s.flowAlarmEnabled; }, 1, "lblAlarmMode",
         "Flow Alarm Mode :   Enabled"}, // no reply
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const QByteArray command = QByteArray(c.line).mid(4);
        if (!c.reply.isNull())
            replies[command] = c.reply.isEmpty() ? QByteArray() : c.reply;
        props.optionChosen(c.group, c.index);
        replies.remove(command);
        EXPECT_EQ(sent(), QStringList{c.line});
        EXPECT_EQ(c.field(state()), c.after);
        if (*c.label) {
            EXPECT_EQ(mainView.text(c.label), c.shown);
        }
        // The pair shows what the device has.
        const int shownIndex = QLatin1String(c.group) == QLatin1String("optKfactor") ? c.after
                               : QLatin1String(c.group) == QLatin1String("optAInt") ? c.after
                                                                                     : (c.after == 1 ? 0 : 1);
        EXPECT_TRUE(dialogView.isChecked(QStringLiteral("%1_%2").arg(c.group).arg(shownIndex)));
    }
    // Choosing what the device has sends nothing.
    props.optionChosen("optAEnable", 0);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(told().isEmpty());
}

TEST_F(SettingsTabs, ADeviceDisabledForCommunicationTakesNoSwitchButStillTakesValues)
{
    registry.entry(1).commEnabled = 0;
    props.open();
    props.optionChosen("optAEnable", 0);
    props.optionChosen("optKfactor", 2);
    props.textEdited("txtInternalKF", "5");
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(state().flowAlarmEnabled, 0);
    EXPECT_TRUE(dialogView.isChecked("optAEnable_1"));
    EXPECT_FALSE(dialogView.isChecked("optAEnable_0"));
    EXPECT_TRUE(dialogView.isChecked("optKfactor_0"));
    EXPECT_EQ(state().kFactorIndex, 5); // kept for the source, sent when it is chosen

    enter("txtAHigh", "70");
    props.listChosen("cboRelay2Ass", 1);
    EXPECT_EQ(sent(), QStringList({"!0A,A,H,70.0", "!0A,r,2,t"}));
}

TEST_F(SettingsTabs, ARelayTakesOnlyItsExactConfirmation)
{
    props.listChosen("cboRelay2Ass", 3);
    EXPECT_EQ(sent(), QStringList{"!0A,r,2,l"});
    EXPECT_EQ(state().relay2Assignment, 3);
    EXPECT_EQ(mainView.text("lblRelay2"), "Relay #2 Status  :   Low Flow Alarm");

    props.listChosen("cboRelay2Ass", 3); // already assigned
    EXPECT_TRUE(sent().isEmpty());

    for (const QByteArray& wrong : {QByteArray("R1t"), QByteArray("R1TT"), QByteArray("R2T"), QByteArray()}) {
        replies["r,1,t"] = wrong;
        props.listChosen("cboRelay1Ass", 1);
        EXPECT_EQ(sent(), QStringList{"!0A,r,1,t"});
        EXPECT_EQ(state().relay1Assignment, 0);
        EXPECT_EQ(dialogView.currentIndex("cboRelay1Ass"), 0);
    }
    replies.remove("r,1,t");
    props.listChosen("cboRelay1Ass", 5);
    EXPECT_EQ(sent(), QStringList{"!0A,r,1,A"});
    EXPECT_EQ(mainView.text("lblRelay1"), "Relay #1 Status  :   Temp.Alarm High");
}

TEST_F(SettingsTabs, KFactorBoxesSendEachNewValueOfTheChosenSource)
{
    props.optionChosen("optKfactor", 1);
    sent();
    props.textEdited("txtInternalKF", "1"); // unchanged
    props.textEdited("txtInternalKF", "");  // cleared to type anew
    props.textEdited("txtInternalKF", "1");
    props.textEdited("txtInternalKF", "12");
    EXPECT_EQ(sent(), QStringList{"!0A,K,I,12"});
    EXPECT_EQ(state().kFactorIndex, 12);
    props.textEdited("txtInternalKF", "40"); // the instrument refuses it
    EXPECT_EQ(sent(), QStringList{"!0A,K,I,40"});
    EXPECT_EQ(state().kFactorIndex, 12);

    // The user factor is kept while the internal index is the source, and sent once it is chosen.
    props.textEdited("txtUserKF", "1.5");
    EXPECT_TRUE(sent().isEmpty());
    props.optionChosen("optKfactor", 2);
    EXPECT_EQ(sent(), QStringList{"!0A,K,U,1.5"});
    props.textEdited("txtUserKF", "2.25");
    EXPECT_EQ(sent(), QStringList{"!0A,K,U,2.25"});
    EXPECT_EQ(state().userKFactor, 2.25);
    EXPECT_EQ(state().kFactorMode, 2);
}

TEST_F(SettingsTabs, SetToZeroAsksAndTakesOnlyTZ)
{
    state().totalizer = 42.5;
    props.open();
    EXPECT_EQ(dialogView.text("lblTotal"), "42.5");
    prompts.answer(PromptButton::No);
    props.tabs().setTotalizerToZero();
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_EQ(prompts.asked.back().text,
              "WARNING: This will Reset Totalizer to Zero!\r    Do you want to Rset Totalizer?    ");
    EXPECT_EQ(prompts.asked.back().icon, PromptIcon::Exclamation);

    prompts.answer(PromptButton::Yes);
    props.tabs().setTotalizerToZero();
    EXPECT_EQ(sent(), QStringList{"!0A,t,z"});
    EXPECT_EQ(state().totalizer, 0);
    EXPECT_EQ(dialogView.text("lblTotal"), "0");
}

TEST_F(SettingsTabs, ApplySendsTheUserUnitAndTakesTheDefinitionTheInstrumentReports)
{
    props.textEdited("txtUserEUfactor", "2.5");
    props.listChosen("cboTimeBase", 1);
    props.listChosen("cboDensityYesNo", 1);
    props.tabs().applyUserUnit();
    EXPECT_EQ(sent(), QStringList{"!0A,U,UD,2.5,M,Y"});
    const DeviceEntry& e = registry.entry(1);
    EXPECT_EQ(e.userUnitFactor, 2.5);
    EXPECT_EQ(e.userUnitTimeBase, 1);
    EXPECT_EQ(e.userUnitDensity, 1);
    // The update pass after OK sends the device's own unit again.
    EXPECT_EQ(registry.engUnitPending[0], DeviceRegistry::kFlagSet);
    EXPECT_EQ(state().pendingEngUnit, 1);

    // The reply decides what is kept; a part it lacks or does not know leaves the field.
    replies["U,UD,3,H,N"] = "UUD,3.75,X";
    props.textEdited("txtUserEUfactor", "3");
    props.listChosen("cboTimeBase", 2);
    props.listChosen("cboDensityYesNo", 0);
    props.listChosen("cboEUnit", 9); // a unit chosen in the dialog stays the one sent
    props.tabs().applyUserUnit();
    EXPECT_EQ(sent(), QStringList{"!0A,U,UD,3,H,N"});
    EXPECT_EQ(e.userUnitFactor, 3.75);
    EXPECT_EQ(e.userUnitTimeBase, 1);
    EXPECT_EQ(e.userUnitDensity, 1);
    EXPECT_EQ(state().pendingEngUnit, 9);

    // The factor goes into the command as typed: only a number may.
    for (const char* bad : {"2,H", "", "1e3"}) {
        props.textEdited("txtUserEUfactor", bad);
        props.tabs().applyUserUnit();
        EXPECT_EQ(told(), QStringList{"The conversion factor must be a number, such as 2.5. Try again!"});
    }
    EXPECT_TRUE(sent().isEmpty());
}

} // namespace
