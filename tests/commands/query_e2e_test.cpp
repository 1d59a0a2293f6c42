// The &Query, &Commands and Auto Zero commands over a real pty to nxf-sim in RS-485 wiring: the
// instrument's own reply forms must be the ones the commands accept.
#include "query_fixture.h"

#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "support/sim_process.h"

#include <QTemporaryDir>

using namespace nxf;
using namespace nxf::test;

namespace {

struct SimLine {
    explicit SimLine(const QStringList& simArgs)
        : sim(simArgs),
          store(std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat)),
          port(store)
    {
        store.setPortPath(1, sim.link());
    }

    QTemporaryDir dir;
    SimProcess sim;
    SettingsStore store;
    QtSerialPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
};

class QueryE2E : public ::testing::Test, protected SimLine, protected WiredCommands {
protected:
    QueryE2E() : SimLine({"--rs485", "0A,0B", "--no-noise"}), WiredCommands(port, prompts, clock)
    {
        link.rs232Mode = false;
    }
};

TEST_F(QueryE2E, ServiceSessionWithTheSimulatedInstrument)
{
    if (!SimProcess::available())
        GTEST_SKIP() << "NXF_SIM is not set";
    ASSERT_TRUE(sim.ready()) << "nxf-sim did not start";

    query.showStartState();
    prompts.answer(PromptButton::Yes);
    choose("mnuQueryBackDoorOpen");
    for (const QString& name : QueryCommands::backDoorMenus())
        EXPECT_TRUE(view.isEnabled(name)) << name.toStdString();

    prompts.answerInput(QString("100,Argon mix"));
    choose("mnuQueryMamoryWrite");
    settle();
    EXPECT_EQ(link.statusText(), "Status: !0A,MW,100,Argon mix");

    choose("mnuCommandsTemp");
    EXPECT_EQ(registry.state(1).tempPressInstalled, 1);
    EXPECT_EQ(registry.state(1).temperatureUnit, "C");
    EXPECT_EQ(view.text("Total"), "Temp/Press: YES");

    registry.unitLabel = "L/min";
    choose("mnuCommandsCondAct");
    EXPECT_EQ(registry.state(1).flowCondition, 1);
    EXPECT_EQ(view.text("lblEngUnit"), "Engineering Unit  :   L/min ACTUAL");

    // The live reading ends once a reading has been shown.
    QObject::connect(&link, &CommandLink::receivedChanged, &cancel, [this](const QString& line) {
        if (line.contains("Avg:"))
            QTimer::singleShot(0, &cancel, &CancelFlag::set);
    });
    choose("mnuQueryReadSenAvarage");
    EXPECT_TRUE(std::any_of(cancelWindow.labels.begin(), cancelWindow.labels.end(),
                            [](const QString& l) { return l.startsWith("Sensor Average - Avg:"); }))
        << cancelWindow.labels.join('|').toStdString();
    EXPECT_TRUE(sent.contains("!0A,Read,2"));
    settle();

    prompts.answer(PromptButton::Yes);
    choose("mnuDeviceAutoZeroDoNow");
    EXPECT_EQ(zeroWindow.label, "Auto Zero is Done!    Click [ OK ] Button.");
    EXPECT_TRUE(zeroWindow.labels.contains("Auto Zero in process - ZIP 50%"));
    EXPECT_TRUE(sent.contains("!0A,z,n"));
    settle();

    choose("mnuQueryBackDoorClose");
    for (const QString& name : QueryCommands::backDoorMenus())
        EXPECT_FALSE(view.isEnabled(name)) << name.toStdString();
}

} // namespace
