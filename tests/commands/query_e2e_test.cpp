// The &Query, &Commands and Auto Zero commands over a real pty to nxf-sim in RS-485 wiring: the
// instrument's own reply forms must be the ones the commands accept.
#include "query_fixture.h"

#include "controls/info_panel_controls.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "support/sim_line.h"

using namespace nxf;
using namespace nxf::test;

namespace {

struct QueryLine : SimLine {
    using SimLine::SimLine;
    ScriptedPrompts prompts;
    FakeClock clock;
};

class QueryE2E : public ::testing::Test, protected QueryLine, protected WiredCommands {
protected:
    // The base QueryLine is constructed before WiredCommands, so the prompts and clock it declares
    // exist before WiredCommands takes references to them. The simulator answers as two RS-485
    // instruments, 0A and 0B.
    QueryE2E() : QueryLine({"--rs485", "0A,0B", "--no-noise"}), WiredCommands(port, prompts, clock)
    {
        // With RS-232 mode off, commands go out framed with the address prefix, as the expected
        // status text "!0A,MW,..." shows.
        link.setRs232Mode(false);
    }
};

TEST_F(QueryE2E, ServiceSessionWithTheSimulatedInstrument)
{
    REQUIRE_SIM(*this);

    query.showStartState();
    // The Yes answer is queued before the back-door item, which consumes it; every back-door menu
    // must then be enabled.
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::backDoorOpen);
    for (const Control& name : QueryCommands::backDoorMenus())
        EXPECT_TRUE(view.isEnabled(name)) << name;

    // One typed answer carries both fields, and the status line shows it sent unchanged after the
    // framed prefix.
    prompts.answerInput(QString("100,Argon mix"));
    choose(ui::main_menu::memoryWrite);
    settle();
    EXPECT_EQ(link.statusText(), "Status: !0A,MW,100,Argon mix");

    choose(ui::main_menu::readTemperature);
    EXPECT_EQ(registry.state(1).tempPressInstalled, 1);
    EXPECT_EQ(registry.state(1).temperatureUnit, "C");
    EXPECT_EQ(view.text(ui::main_window::tempPressPanel), "Temp/Press: YES");

    // The unit label is set first because the engineering-unit panel line is built from it plus
    // the flow condition word, here "L/min ACTUAL".
    registry.unitLabel = "L/min";
    choose(ui::main_menu::actualConditions);
    EXPECT_EQ(registry.state(1).flowCondition, 1);
    EXPECT_EQ(view.text(ui::info_panel::engineeringUnit), "Engineering Unit  :   L/min ACTUAL");

    // The live reading ends once a reading has been shown.
    QObject::connect(&link.status, &LinkStatus::receivedChanged, &cancel, [this](const QString& line) {
        // The flag is set through a zero-delay timer, so it is raised only after this signal's
        // handling has returned.
        if (line.contains("Avg:"))
            QTimer::singleShot(0, &cancel, &CancelFlag::set);
    });
    choose(ui::main_menu::readSensorAverage);
    // The recording window keeps every distinct label in order, so an average reading shown at any
    // point during the run satisfies this check.
    EXPECT_TRUE(std::any_of(cancelWindow.labels.begin(), cancelWindow.labels.end(), [](const QString& l) {
        return l.startsWith("Sensor Average - Avg:");
    })) << cancelWindow.labels.join('|').toStdString();
    EXPECT_TRUE(sent.contains("!0A,Read,2"));
    settle();

    // Yes answers the Auto Zero confirmation. The label history must include the 50% progress step
    // as well as the final "Done" text.
    prompts.answer(PromptButton::Yes);
    choose(ui::main_menu::autoZeroNow);
    EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    EXPECT_TRUE(zeroWindow.labels.contains("Auto Zero in process - ZIP 50%"));
    EXPECT_TRUE(sent.contains("!0A,z,n"));
    settle();

    // Closing the back door disables each menu that opening it enabled.
    choose(ui::main_menu::backDoorClose);
    for (const Control& name : QueryCommands::backDoorMenus())
        EXPECT_FALSE(view.isEnabled(name)) << name;
}

} // namespace
