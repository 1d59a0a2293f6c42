// Settings that need no input: each menu command's bytes in both wirings, the acknowledgement
// that is accepted, replies that are refused, and what an accepted one changes.
#include "setting_fixture.h"

#include "app/menu_layout.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"

#include <QSet>

using namespace nxf;
using namespace nxf::test;

namespace {

// Every field a case may change starts away from the value the case sets.
DeviceState baseline()
{
    // Starts from a freshly added device, then moves every field off the values the effects set.
    // For example, the relays start at 7 where the cases set 0, 4, 5 and 8.
    DeviceState s = DeviceState::addedInDialog();
    s.totalizer = 3.0;
    s.totalizerEnabled = 5;
    // No case changes the stop volume, but it appears in the expected Stop Volume labels of the
    // unit cases.
    s.totalizerStopVolume = 250.5;
    s.flowAlarmEnabled = 5;
    s.tempAlarmEnabled = 5;
    s.pressAlarmEnabled = 5;
    s.tempAlarmState = 5;
    s.pressAlarmState = 5;
    s.relay1Assignment = 7;
    s.relay2Assignment = 7;
    s.engUnit = 5;
    s.kFactorMode = 5;
    s.kFactorIndex = 3;
    // 1.25 is the value the kFactorUser command carries ("k,u,1.25"), and that case's effect
    // leaves it as is.
    s.userKFactor = 1.25;
    return s;
}

// One menu command: what it sends, the one reply that is accepted, replies that must change
// nothing, and how the accepted reply changes the state and labels.
struct AckCase {
    Control menu;
    const char* command; // unframed
    const char* accepted;
    QStringList refused; // each a whole reply line ("" is an empty line)
    // Applied to a copy of baseline() to build the expected state, so an empty lambda means the
    // accepted reply changes no field.
    std::function<void(DeviceState&)> effect;
    QList<std::pair<Control, QString>> labels; // control, text
    bool toStatus = true;                      // guarded: the reply line goes to the "Status" panel
};

const QList<AckCase>& cases()
{
    // Built once and shared by the tests below. Most accepted replies are the command's letters in
    // upper case without commas. The refused lists try lower case, extra characters, the other
    // relay or unit, and empty lines.
    static const QList<AckCase> all{
        {ui::main_menu::totalizerRead, "t,r", "12.5", {"", "Error#1"}, [](DeviceState& s) { s.totalizer = 12.5; }, {}},
        {ui::main_menu::totalizerEnable,
         "t,e",
         "TE",
         {"te", "TE1", " TE", ""},
         [](DeviceState& s) { s.totalizerEnabled = 1; },
         {{ui::info_panel::totalizerMode, "Totalizer Mode     :   Enabled"}}},
        {ui::main_menu::totalizerDisable,
         "t,d",
         "TD",
         {"TDx", "td"},
         [](DeviceState& s) { s.totalizerEnabled = 0; },
         {{ui::info_panel::totalizerMode, "Totalizer Mode     :   Disabled"}}},
        {ui::main_menu::timerRead, "c,r", "CR:12.0", {}, [](DeviceState&) {}, {}},
        {ui::main_menu::flowAlarmEnable,
         "a,e",
         "AE",
         {"ae", "A", ""},
         [](DeviceState& s) { s.flowAlarmEnabled = 1; },
         {{ui::info_panel::flowAlarmMode, "Flow Alarm Mode :   Enabled"}}},
        // Two letters decide; what follows them does not matter.
        {ui::main_menu::flowAlarmDisable,
         "a,d",
         "AD0",
         {"aD", "DA"},
         [](DeviceState& s) { s.flowAlarmEnabled = 0; },
         {{ui::info_panel::flowAlarmMode, "Flow Alarm Mode :   Disabled"}}},
        {ui::main_menu::tempAlarmEnable,
         "ta,e",
         "TAE",
         {"TA", "tae", "TEA"},
         [](DeviceState& s) { s.tempAlarmEnabled = 1; },
         {{ui::info_panel::tempAlarmMode, "Temper. Alarm     :   Enabled"}}},
        {ui::main_menu::tempAlarmDisable,
         "ta,d",
         "TAD",
         {"TAE"},
         [](DeviceState& s) { s.tempAlarmEnabled = 0; },
         {{ui::info_panel::tempAlarmMode, "Temper. Alarm     :   Disabled"}}},
        {ui::main_menu::pressAlarmEnable,
         "pa,e",
         "PAE",
         {"Error#3"},
         [](DeviceState& s) { s.pressAlarmEnabled = 1; },
         {{ui::info_panel::pressAlarmMode, "Pressure Alarm    :   Enabled"}}},
        {ui::main_menu::pressAlarmDisable,
         "pa,d",
         "PAD",
         {"pad"},
         [](DeviceState& s) { s.pressAlarmEnabled = 0; },
         {{ui::info_panel::pressAlarmMode, "Pressure Alarm    :   Disabled"}}},
        // The alarm-state reads are confirmed exchanges: exactly one upper-case letter.
        {ui::main_menu::tempAlarmRead,
         "ta,r",
         "H",
         {"h", "HH", "Error#3", ""},
         [](DeviceState& s) { s.tempAlarmState = 1; },
         {},
         false},
        {ui::main_menu::pressAlarmRead,
         "pa,r",
         "L",
         {"l", "N "},
         [](DeviceState& s) { s.pressAlarmState = 2; },
         {},
         false},
        {ui::main_menu::relay1AlarmRange,
         "r,1,r",
         "R1R",
         {"R1r", "R1RR", "R2R", ""},
         [](DeviceState& s) { s.relay1Assignment = 4; },
         {{ui::info_panel::relay1, "Relay #1 Status   :   Range between H & L"}}},
        {ui::main_menu::relay2TempHigh,
         "r,2,A",
         "R2A",
         {"R2a", "R1A"},
         [](DeviceState& s) { s.relay2Assignment = 5; },
         {{ui::info_panel::relay2, "Relay #2 Status   :   Temp.Alarm High"}}},
        {ui::main_menu::relay2NoAction,
         "r,2,n",
         "R2N",
         {"R2n"},
         [](DeviceState& s) { s.relay2Assignment = 0; },
         {{ui::info_panel::relay2, "Relay #2 Status   :   No Action"}}},
        {ui::main_menu::relay1PressLow,
         "r,1,D",
         "R1D",
         {"R1d"},
         [](DeviceState& s) { s.relay1Assignment = 8; },
         {{ui::info_panel::relay1, "Relay #1 Status   :   Press.Alarm Low"}}},
        {ui::main_menu::unitLitresPerHour,
         "u,L/h",
         "UL/h",
         {"UL/hx", "ul/h", "UL/min", ""},
         [](DeviceState& s) { s.engUnit = 2; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   L/h STD"},
          {ui::info_panel::totalizerStop, "    Stop Volume     :   250.5  L"}}},
        {ui::main_menu::unitPercentFullScale,
         "u,%",
         "U%",
         {"U%F.S."},
         [](DeviceState& s) { s.engUnit = 0; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   %F.S. STD"},
          {ui::info_panel::totalizerStop, "    Stop Volume     :   250.5 %FS*sec."}}},
        // The user unit goes with the device's own definition; any reply starting "UUD" is taken.
        {ui::main_menu::unitUserDefined,
         "u,ud,2.5,H,Y",
         "UUD,2.5,H,Y",
         {"UU", "uud"},
         [](DeviceState& s) { s.engUnit = 9; },
         {{ui::info_panel::engineeringUnit, "Engineering Unit  :   UD STD"},
          {ui::info_panel::totalizerStop, "    Stop Volume     :   250.5  UD"}}},
        {ui::main_menu::kFactorDisable,
         "k,d",
         "KD",
         {"KDx", "kd"},
         [](DeviceState& s) { s.kFactorMode = 0; },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   Disabled (K=1)"}}},
        {ui::main_menu::kFactorInternal,
         "k,i,3",
         "KI[4]Helium=1.45",
         {"ki[4]Helium=1.45", "K"},
         [](DeviceState& s) {
             // The stored index and gas name come from the reply's [4] and Helium, not from the 3
             // in the command.
             s.kFactorMode = 1;
             s.kFactorIndex = 4;
             s.kFactorGasName = "Helium";
         },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   KI[4]Helium=1.45"}}},
        {ui::main_menu::kFactorUser,
         "k,u,1.25",
         "KU=1.25",
         {"ku=1.25"},
         [](DeviceState& s) { s.kFactorMode = 2; },
         {{ui::info_panel::kFactor, "K Factor (N2)         :   User KU=1.25"}}},
    };
    return all;
}

// The current device is the second one (address 1F), so addressing follows currentDevice.
void prepare(SettingFixture& f, bool rs232)
{
    // The wiring decides the framing checked below: none in RS-232, and "!1F," before the command
    // in RS-485.
    f.link.setRs232Mode(rs232);
    // currentDevice counts from 1 while deviceStates and devices count from 0, so device 2 is
    // index 1 here and in every check.
    f.registry.currentDevice = 2;
    // Only the second device gets the baseline. The first stays as added in the dialog, so a write
    // to the wrong device shows up.
    f.registry.deviceStates[1] = baseline();
    DeviceEntry& e = f.registry.devices[1];
    // The 2.5 is the factor the unitUserDefined command carries in "u,ud,2.5,H,Y".
    e.userUnitFactor = 2.5;
    e.userUnitTimeBase = 2;
    e.userUnitDensity = 1;
}

TEST(AcknowledgedSettings, AcceptedReplyIsStoredAndShownInBothWirings)
{
    for (const AckCase& c : cases()) {
        for (const bool rs232 : {true, false}) {
            SCOPED_TRACE(QString(c.menu).toStdString() + (rs232 ? " RS-232" : " RS-485"));
            // A fresh fixture for each case and wiring, so the commands, bytes and labels checked
            // belong to this run alone.
            SettingFixture f;
            prepare(f, rs232);
            // Replies are keyed by the unframed command, so the same entry answers in both
            // wirings.
            f.replies.insert(c.command, c.accepted);
            f.choose(c.menu);

            // For totalizerRead in RS-485 this is "!1F,t,r". The port sees it with a carriage
            // return appended, and the link reports it without one.
            const QString framed = (rs232 ? QString() : QStringLiteral("!1F,")) + c.command;
            EXPECT_EQ(f.instrument.commands, QStringList{framed});
            EXPECT_EQ(f.port.written, framed.toLatin1() + '\r');
            EXPECT_EQ(f.link.transmitted(), framed);
            DeviceState expected = baseline();
            c.effect(expected);
            // The whole state must equal baseline plus the effect, so a case that also changes a
            // field its effect does not name fails.
            EXPECT_EQ(f.registry.deviceStates[1], expected);
            EXPECT_EQ(f.registry.deviceStates[0], DeviceState::addedInDialog());
            for (const auto& [label, text] : c.labels)
                EXPECT_EQ(f.view.text(label), text) << label;
            // The status panel shows the reply with the same prefix, e.g. "Status: !1F,12.5". For
            // the alarm-state reads it stays at "Status: ".
            const QString line = (rs232 ? QString() : QStringLiteral("!1F,")) + c.accepted;
            EXPECT_EQ(f.link.statusText(), c.toStatus ? "Status: " + line : QStringLiteral("Status: "));
        }
    }
}

TEST(AcknowledgedSettings, RefusedOrMissingReplyChangesNothing)
{
    for (const AckCase& c : cases()) {
        // Each refused reply is tried, then no reply at all, in RS-485 only.
        QStringList replies = c.refused;
        replies << QString(); // null: the instrument stays silent until the time-out
        for (const QString& reply : replies) {
            SCOPED_TRACE(QString(c.menu).toStdString() + " reply [" + (reply.isNull() ? "none" : reply.toStdString())
                         + "]");
            SettingFixture f;
            prepare(f, false);
            // A null reply adds no entry, so the command goes unanswered.
            if (!reply.isNull())
                f.replies.insert(c.command, reply.toLatin1());
            f.choose(c.menu);
            // Exactly one command: a refused or missing reply brings no second attempt.
            EXPECT_EQ(f.instrument.commands.size(), 1);
            EXPECT_EQ(f.registry.deviceStates[1], baseline());
            for (const auto& [label, text] : c.labels)
                EXPECT_FALSE(f.view.hasText(label)) << label;
        }
    }
}

TEST(AcknowledgedSettings, NothingIsSentWhenThePortCannotBeOpened)
{
    for (const AckCase& c : cases()) {
        SCOPED_TRACE(c.menu);
        SettingFixture f;
        prepare(f, false);
        f.port.failOpen = true;
        // The accepted reply is ready, so an unchanged state shows that nothing reached the
        // instrument.
        f.replies.insert(c.command, c.accepted);
        f.choose(c.menu);
        EXPECT_TRUE(f.port.written.isEmpty());
        EXPECT_EQ(f.registry.deviceStates[1], baseline());
    }
}

TEST(AcknowledgedSettings, StatusEntriesRunTheReadBacksOfTheCurrentDevice)
{
    struct Case {
        Control menu;
        const char* command;
        const char* reply;
        // Each predicate checks only some fields its reply sets; the 90 in "AS:E,10,90,3" is not
        // checked.
        std::function<bool(const DeviceState&)> read;
    };
    const QList<Case> cases{
        {ui::main_menu::flowAlarmRead, "a,r", "H", [](const DeviceState& s) { return s.flowAlarmState == 1; }},
        {ui::main_menu::flowAlarmStatus, "A,S", "AS:E,10,90,3",
         [](const DeviceState& s) { return s.flowAlarmEnabled == 1 && s.flowAlarmLow == 10 && s.flowAlarmDelay == 3; }},
        {ui::main_menu::relay1Status, "r,1,s", "R1H", [](const DeviceState& s) { return s.relay1Assignment == 2; }},
        {ui::main_menu::relay2Status, "r,2,s", "R2T", [](const DeviceState& s) { return s.relay2Assignment == 1; }},
        {ui::main_menu::gasTableStatus, "g,s", "GS3,Argon", [](const DeviceState& s) { return s.gasTable == 3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        SettingFixture f;
        prepare(f, false);
        f.replies.insert(c.command, c.reply);
        f.choose(c.menu);
        // RS-485 framing with the current device's "!1F,". "A,S" is sent with its capitals.
        EXPECT_EQ(f.instrument.commands, QStringList{QStringLiteral("!1F,") + c.command});
        EXPECT_TRUE(c.read(f.registry.deviceStates[1]));
    }
}

TEST(AcknowledgedSettings, EveryHandlerIsAnItemOfTheMenuBar)
{
    QSet<QString> items;
    // Only leaf items count, so a handler keyed by a menu heading's name fails.
    for (const MenuEntry& e : menuLayout())
        if (!e.isMenu)
            items.insert(QString(e.name));
    SettingFixture f;
    for (auto it = f.commands.handlers.cbegin(); it != f.commands.handlers.cend(); ++it)
        EXPECT_TRUE(items.contains(it.key())) << it.key().toStdString();
    // Eng. Units (10), K Factors (3), Gas Table (2), Totalizer (6), Timer (2), Flow Alarm (7),
    // Temp. and Press. Alarm (6), two relays (2 x 10).
    EXPECT_EQ(f.commands.handlers.size(), 56);
}

} // namespace
