// Start-up of the main window against simulated instruments: which device the list shows, and
// which instrument is read back.
#include "app/main_window.h"
#include "common/program_dir.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/scripted_prompts.h"
#include "support/sim_bus_line.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

const QByteArray kTwoDevices = "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n";

class WindowStartUp : public ::testing::Test {
protected:
    WindowStartUp() { setProgramDirForTesting(dir.path()); }
    ~WindowStartUp() override
    {
        window.reset();
        setProgramDirForTesting({});
    }

    void start(SimBusLine& line, const QByteArray& setup, const QString& rs232, const QString& current)
    {
        if (!setup.isNull()) {
            QFile f(dir.filePath("setup.dat"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(setup);
        }
        store.setText(SettingKey::Interface, rs232);
        store.setText(SettingKey::CurUnit, current);
        window = std::make_unique<TerminalWindow>(AppServices{line.port, store, prompts, clock});
        window->startUp();
    }
    QComboBox* list() const { return window->findChild<QComboBox*>("cboCurUnit"); }
    QString panel(const char* key) const
    {
        auto* l = window->findChild<QLabel*>(QLatin1String(key));
        return l ? l->text() : QStringLiteral("<no panel>");
    }

    QTemporaryDir dir;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("nxf.ini"), QSettings::IniFormat)};
    ScriptedPrompts prompts;
    FakeClock clock;
    std::unique_ptr<TerminalWindow> window;
};

TEST_F(WindowStartUp, TheListShowsTheCurrentDeviceOrNothing)
{
    struct Case {
        const char* what;
        bool portOpens;
        const char* current;
        int shownPosition; // 0: the list shows nothing
    } cases[] = {
        {"no port: the stored device", false, "2", 2},
        {"synchronised: the stored device", true, "2", 2},
        {"a position not in the list", false, "9", 0},
        {"a position outside the table", true, "99", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SimBusLine line({"0A", "0B"});
        line.port.failOpen = !c.portOpens;
        start(line, kTwoDevices, "False", c.current);
        if (c.shownPosition == 0) {
            EXPECT_EQ(list()->currentIndex(), -1);
        } else {
            EXPECT_EQ(list()->currentData().toInt(), c.shownPosition);
            EXPECT_EQ(list()->currentData().toInt(), window->registry().currentDevice);
        }
        window.reset();
    }
}

TEST_F(WindowStartUp, PointToPointReadsTheInstrumentBackWithoutATable)
{
    SimBusLine line;
    start(line, QByteArray(), "True", "1");
    ASSERT_FALSE(line.responder.commands.isEmpty());
    EXPECT_EQ(line.responder.commands.first(), "tr");
    EXPECT_TRUE(line.responder.commands.contains("e"));
    EXPECT_EQ(panel("FSF"), "FSF: 10"); // the instrument's full scale, not the 100 of a silent start
    EXPECT_FALSE(line.port.isOpen());
}

TEST_F(WindowStartUp, ADeviceDisabledForCommunicationIsNotTalkedTo)
{
    SimBusLine line;
    start(line, "\"1\",\"0A\",\"NXF\",1,1,1,0,0\r\n", "True", "1");
    EXPECT_TRUE(line.responder.commands.isEmpty());
    EXPECT_EQ(panel("FSF"), "FSF: 100");
}

} // namespace
