/*
 * Covers the measurement menu entries (flow, temperature and pressure readings, and the
 * flow-condition commands) and the tool entries that open dialogs. Each test scripts instrument
 * answers in `replies`, picks a menu entry with `choose`, and then checks several things: the
 * per-device state in `registry`, the panel texts in `view`, the status text, and the commands
 * recorded in `sent`. A command with no entry in `replies` gets no answer, which is how the tests
 * model a silent instrument.
 */
#include "query_fixture.h"

#include "commands/tool_entry_points.h"
#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"

using namespace nxf;
using namespace nxf::test;

namespace {

// Lets each test script answers as a table keyed by command instead of writing its own `reply`
// lambda.
class MeasurementTest : public QueryFixture {
protected:
    MeasurementTest()
    {
        // The lambda reads `replies` through `this` at call time. A test can therefore reassign or
        // edit the table between menu choices, and the next command sees the change.
        reply = [this](const QByteArray& command) -> std::optional<QByteArray> {
            // A missing key yields std::nullopt, the fixture's "no answer", which is different
            // from an empty reply.
            if (!replies.contains(command))
                return std::nullopt;
            return replies.value(command);
        };
    }
    // Keyed by the command without its RS-485 prefix. The key "f" answers the framed "!0A,f".
    QHash<QByteArray, QByteArray> replies;
};

TEST_F(MeasurementTest, FlowReadingIsTheNumberOfANonEmptyReply)
{
    // RS-485 mode frames every command with the "!0A," prefix, which then shows in `sent` and in
    // the status text.
    link.setRs232Mode(false);
    replies["f"] = "5.250";
    choose(ui::main_menu::readFlow);
    // "5.250" is parsed as a number into device 1's state.
    EXPECT_DOUBLE_EQ(registry.state(1).flowReading, 5.25);
    EXPECT_EQ(link.statusText(), "Status: !0A,5.250");

    replies.remove("f"); // no reply: the reading stays
    choose(ui::main_menu::readFlow);
    EXPECT_DOUBLE_EQ(registry.state(1).flowReading, 5.25);
    // The unanswered read was still sent, with the same framing.
    EXPECT_EQ(sent, (QStringList{"!0A,f", "!0A,f"}));
}

TEST_F(MeasurementTest, TemperatureAndPressureRepliesSetReadingUnitAndOption)
{
    // Each case pairs a menu entry and its command with a reply, the state fields expected
    // afterwards, and the expected panel texts.
    struct Case {
        Control menu;
        QByteArray command;
        QByteArray answer;
        qint16 installed;
        double temperature;
        QString temperatureUnit;
        double pressure;
        QString pressureUnit;
        QString valveMode; // "" = not written
        QString total;
    } cases[] = {
        {ui::main_menu::readTemperature, "tr", "22.5 C", 1, 22.5, "C", 0, "", "Temp./Pressure  :   Installed    ",
         "Temp/Press: YES"},
        {ui::main_menu::readPressure, "pr", "14.72 PSI A", 1, 0, "", 14.72, "PSI A",
         "Temp./Pressure  :   Installed    ", "Temp/Press: YES"},
        {ui::main_menu::readPressure, "pr", "Error#3", 0, 0, "", 0, "", "Temp./Pressure  :   Not Installed",
         "Temp/Press: NO "},
        // No blank: installed, but no reading and no label.
        {ui::main_menu::readTemperature, "tr", "22.5", 1, 0, "", 0, "", "", ""},
        // Only the exact text means the option is missing.
        {ui::main_menu::readTemperature, "tr", "error#3", 1, 0, "", 0, "", "", ""},
    };
    // The cases share one fixture, so every field the checks read is reset at the top of the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        registry.state(1) = DeviceState{};
        // Starts the option flag at the opposite of the expected value, so the check passes only
        // if the reply wrote it. For installed 1 it starts at 0; for 0 it starts at 1.
        registry.state(1).tempPressInstalled = qint16(1 - c.installed);
        // Blanked so that an expected "" proves the panel was not written.
        view.setText(ui::info_panel::valveMode, "");
        view.setText(ui::main_window::tempPressPanel, "");
        // Only this case's command is answered.
        replies = {{c.command, c.answer}};
        choose(c.menu);
        const DeviceState& s = registry.state(1);
        EXPECT_EQ(s.tempPressInstalled, c.installed);
        EXPECT_DOUBLE_EQ(s.temperature, c.temperature);
        EXPECT_EQ(s.temperatureUnit, c.temperatureUnit);
        EXPECT_DOUBLE_EQ(s.pressure, c.pressure);
        EXPECT_EQ(s.pressureUnit, c.pressureUnit);
        EXPECT_EQ(view.text(ui::info_panel::valveMode), c.valveMode);
        EXPECT_EQ(view.text(ui::main_window::tempPressPanel), c.total);
        // These two keep their replies out of the status panel.
        EXPECT_EQ(link.statusText(), "Status: ");
    }

    // No reply changes nothing.
    replies.clear();
    // With the table cleared the temperature read gets no answer, so the flag set here must
    // survive it.
    registry.state(1).tempPressInstalled = 1;
    choose(ui::main_menu::readTemperature);
    EXPECT_EQ(registry.state(1).tempPressInstalled, 1);
}

TEST_F(MeasurementTest, ReadingsHoldSingleDeviceSamplingForTheirExchange)
{
    // The long interval keeps the timer from firing during the test; only its active state is
    // observed.
    QTimer timer4;
    timer4.start(100000);
    link.setSamplingTimer(&timer4);
    link.beginSingleMonitor();
    replies = {{"f", "1.0"}, {"tr", "21.0 C"}, {"pr", "14.7 PSI"}};
    QList<bool> samplingWhileSent;
    // Records, at the moment each command goes out, whether the sampling timer is running.
    onCommand = [&](const QByteArray&) { samplingWhileSent << timer4.isActive(); };
    for (const Control& menu : {ui::main_menu::readFlow, ui::main_menu::readTemperature, ui::main_menu::readPressure})
        choose(menu);
    // Stopped during every one of the three exchanges.
    EXPECT_EQ(samplingWhileSent, (QList<bool>{false, false, false}));
    // Restarted once the readings are done.
    EXPECT_TRUE(timer4.isActive());
}

TEST_F(MeasurementTest, FlowConditionIsTakenOnlyFromAnFcReply)
{
    // Feeds the unit text shown in the Engineering Unit label.
    registry.unitLabel = "L/min";
    struct Case {
        Control menu;
        QByteArray command;
        QByteArray answer;
        qint16 condition;
        QString label;
    } cases[] = {
        {ui::main_menu::actualConditions, "FC,A", "FC,ACTUAL", 1, "Engineering Unit  :   L/min ACTUAL"},
        {ui::main_menu::standardConditions, "FC,T", "FC", 0, "Engineering Unit  :   L/min STD"},
        {ui::main_menu::actualConditions, "FC,A", "fc,ACTUAL", 0, "Engineering Unit  :   L/min STD"},
        {ui::main_menu::actualConditions, "FC,A", "Error#3", 0, "Engineering Unit  :   L/min STD"},
    };
    // Condition and label carry over between cases. The second case's plain "FC" reply leaves the
    // condition at 0, and the later malformed replies are expected to keep it there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        replies = {{c.command, c.answer}};
        choose(c.menu);
        EXPECT_EQ(registry.state(1).flowCondition, c.condition);
        EXPECT_EQ(view.text(ui::info_panel::engineeringUnit), c.label);
        // Each menu entry sends its own FC command.
        EXPECT_EQ(sent.last(), c.command);
    }
}

TEST_F(MeasurementTest, ConditionStatusRunsTheReadBackForTheCurrentDevice)
{
    QList<int> asked;
    // Replaces the read-back with a recorder of the device number it is asked for.
    measurement.readFlowCondition = [&](int p) { asked << p; };
    registry.currentDevice = 2;
    choose(ui::main_menu::flowConditionsStatus);
    EXPECT_EQ(asked, QList<int>{2});
}

TEST_F(MeasurementTest, AReplyBelongsToTheDeviceItWasAskedOfEvenAfterASwitch)
{
    link.setRs232Mode(false);
    replies = {{"f", "7.5"}, {"FC,A", "FC,ACTUAL"}, {"pr", "15.1 PSI"}};
    // Switches the current device after each command goes out, before its reply is handled.
    onCommand = [&](const QByteArray&) { registry.currentDevice = 2; }; // chosen while the reply is awaited
    view.setText(ui::info_panel::engineeringUnit, "before");
    view.setText(ui::info_panel::valveMode, "before");
    for (const Control& menu :
         {ui::main_menu::readFlow, ui::main_menu::actualConditions, ui::main_menu::readPressure}) {
        // Each menu choice starts with device 1 current, so every command is asked of device 1.
        registry.currentDevice = 1;
        choose(menu);
    }
    EXPECT_EQ(sent, (QStringList{"!0A,f", "!0A,FC,A", "!0A,pr"}));
    EXPECT_DOUBLE_EQ(registry.state(1).flowReading, 7.5);
    EXPECT_EQ(registry.state(1).flowCondition, 1);
    EXPECT_DOUBLE_EQ(registry.state(1).pressure, 15.1);
    // Device 2, current when every reply arrived, gets none of the values.
    EXPECT_EQ(registry.state(2), DeviceState{});
    // The panel shows the device now current, which was not asked.
    EXPECT_EQ(view.text(ui::info_panel::engineeringUnit), "before");
    // The valve-mode panel likewise keeps its text.
    EXPECT_EQ(view.text(ui::info_panel::valveMode), "before");
}

} // namespace

namespace {

TEST_F(MeasurementTest, ToolEntriesOpenTheirDialogOnlyAfterYes)
{
    // Built on the fixture's runner, so prompts go to the scripted `prompts`.
    ToolEntryPoints tools(runner);
    // Each tool menu paired with the exact warning text its confirmation must show.
    const std::pair<Control, const char*> questions[] = {
        {ui::main_menu::calibrateAnalog,
         "WARNING: This will open direct access \rto the ADC / DAC calibration process!\r"
         "Use Carefully, can cause unit to malfunction.\r    Do you want to Calibrate ADC / DAC?    "},
        {ui::main_menu::calibrateGasTable, "WARNING: You are going to change existing Gas Calibration Table!\r"
                                           "               Do you want to change Calibration Table?   "},
        {ui::main_menu::editGasInfo, "  Do you want to Edit Gas Table?  "},
        {ui::main_menu::eepromExport, "  Do you want to Save Gas Table into the File?  "},
        {ui::main_menu::eepromImport, "WARNING: Proceeding with this may cause loosing of the Calibration Data!\r"
                                      "The instrument's back door must be open (Query > Back Door... > Open).\r"
                                      "   Do you want to Import EEPROM Table into the Unit?   "},
        {ui::main_menu::zeroAdjust,
         "WARNING: Make sure Unit is powered up at least 30 min.\r        Differential Pressure must be Zero.\r"
         "    Do you want to Readjust Zero?   "},
    };
    QStringList opened;
    QHash<Control, std::function<void()>> openers;
    for (const auto& [menu, question] : questions)
        openers.insert(menu, [&opened, name = QString(menu)] { opened << name; });
    openers.remove(ui::main_menu::zeroAdjust); // a dialog the window does not have gets no handler
    QHash<Control, std::function<void()>> toolHandlers;
    // Handlers are produced only for menus that have an opener. The check below proves this for
    // the removed zeroAdjust.
    for (const auto& [name, handler] : tools.menuHandlers(openers))
        toolHandlers.insert(name, handler);
    EXPECT_FALSE(toolHandlers.contains(ui::main_menu::zeroAdjust));

    for (const auto& [menu, question] : questions) {
        if (!toolHandlers.contains(menu))
            continue;
        SCOPED_TRACE(menu);
        // Cleared per menu so `asked` holds exactly this menu's two questions.
        prompts.asked.clear();
        opened.clear();
        toolHandlers.value(menu)(); // answered No
        EXPECT_TRUE(opened.isEmpty());
        // Queues Yes for the next question only; the first call above got the default No.
        prompts.answer(PromptButton::Yes);
        toolHandlers.value(menu)();
        EXPECT_EQ(opened, QStringList{menu});
        // Two questions: the one answered No, then the one answered Yes, whose text and style are
        // checked.
        ASSERT_EQ(prompts.asked.size(), 2u);
        EXPECT_EQ(prompts.asked[1].text, question);
        EXPECT_EQ(prompts.asked[1].icon, PromptIcon::Exclamation);
        EXPECT_EQ(prompts.asked[1].buttons, PromptButtons::YesNo);
    }
    // None of the tool entries writes to the instrument.
    EXPECT_TRUE(sent.isEmpty());
}

} // namespace
