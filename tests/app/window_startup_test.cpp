// Start-up of the main window against simulated instruments: which device the list shows, which
// instrument is read back, and what it says of a setup.dat or a settings file it cannot use.
#include "app/main_window.h"
#include "common/program_dir.h"
#include "controls/main_window_controls.h"
#include "port/settings_store.h"
#include "support/fake_clock.h"
#include "support/fifo_watchdog.h"
#include "support/scripted_prompts.h"
#include "support/sim_bus_line.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace nxf;
using namespace nxf::test;

namespace {

// A device table in setup.dat form with two rows. Their second fields, "0A" and "0B", are the same
// strings the first test hands to SimBusLine.
const QByteArray kTwoDevices = "\"1\",\"0A\",\"NXF\",1,1,1,0,1\r\n\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n";

class WindowStartUp : public ::testing::Test {
protected:
    // dir is a member, so it already exists when this body runs, and each test gets a fresh, empty
    // program directory.
    WindowStartUp() { setProgramDirForTesting(dir.path()); }
    ~WindowStartUp() override
    {
        // The window goes first, while the program directory still points at dir. Left to member
        // destruction, it would be destroyed only after the override below is cleared.
        window.reset();
        // Clears the override so no later test sees a directory that is about to be deleted.
        setProgramDirForTesting({});
    }

    // A null setup writes no setup.dat, so a case keeps whatever it already put at that path.
    // rs232 and current are stored as text before the window is built, so start-up reads them.
    void start(SimBusLine& line, const QByteArray& setup, const QString& rs232, const QString& current)
    {
        if (!setup.isNull()) {
            QFile f(dir.filePath("setup.dat"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(setup);
        }
        store.setText(SettingKey::Interface, rs232);
        store.setText(SettingKey::CurUnit, current);
        // Building the window and calling startUp are separate steps, so a test that builds its
        // own window must call startUp itself, as the settings test does.
        window = std::make_unique<TerminalWindow>(AppServices{line.port, store, prompts, clock});
        window->startUp();
    }
    // Messages that speak of setup.dat (the missing port says its own).
    QStringList setupMessages() const { return prompts.messages().filter("setup.dat"); }
    QComboBox* list() const { return window->findChild<QComboBox*>(ui::main_window::currentDeviceList); }
    QString panel(const Control& key) const
    {
        // Draws the pending frame first, so the label holds what the window would show now.
        window->drawPendingFrame();
        auto* l = window->findChild<QLabel*>(key);
        // A missing label gives a fixed marker text, so an expectation fails with a readable value
        // instead of dereferencing null.
        return l ? l->text() : QStringLiteral("<no panel>");
    }

    // Declared before store, whose QSettings path is built from dir.filePath, so this member order
    // must stay.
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
        // The simulated port refuses to open, so the list can come only from setup.dat and the
        // stored setting.
        line.port.failOpen = !c.portOpens;
        start(line, kTwoDevices, "False", c.current);
        if (c.shownPosition == 0) {
            // -1 is QComboBox's index for no current item.
            EXPECT_EQ(list()->currentIndex(), -1);
        } else {
            // The item's data is the 1-based device position and must agree with the registry. For
            // current "2" both are 2, while "99" on an open port gives 1.
            EXPECT_EQ(list()->currentData().toInt(), c.shownPosition);
            EXPECT_EQ(list()->currentData().toInt(), window->registry().currentDevice);
        }
        window.reset();
    }
}

TEST_F(WindowStartUp, PointToPointReadsTheInstrumentBackWithoutATable)
{
    SimBusLine line;
    // There is no device table, yet Interface "True" still lets start-up talk to the instrument.
    start(line, QByteArray(), "True", "1");
    // Asserted first so first() is never called on an empty list.
    ASSERT_FALSE(line.responder.commands.isEmpty());
    EXPECT_EQ(line.responder.commands.first(), "tr");
    EXPECT_TRUE(line.responder.commands.contains("e"));
    EXPECT_EQ(panel(ui::main_window::fullScalePanel),
              "FSF: 10"); // the instrument's full scale, not the 100 of a silent start
    EXPECT_FALSE(line.port.isOpen());
}

TEST_F(WindowStartUp, ADeviceDisabledForCommunicationIsNotTalkedTo)
{
    SimBusLine line;
    // One row whose last field is 0 where kTwoDevices has 1. No command may reach the instrument,
    // and the panel keeps the 100 of a silent start.
    start(line, "\"1\",\"0A\",\"NXF\",1,1,1,0,0\r\n", "True", "1");
    EXPECT_TRUE(line.responder.commands.isEmpty());
    EXPECT_EQ(panel(ui::main_window::fullScalePanel), "FSF: 100");
}

TEST_F(WindowStartUp, ASetupFileThatCannotBeADeviceTableIsRefusedInAFewLines)
{
    const QString path = dir.filePath("setup.dat");
    // 30 000 two-byte lines make 60 000 bytes, under 64 kB, so this case is refused for its
    // content. Its message names five problems before "... and 29995 more".
    QByteArray thirtyThousandBadLines;
    for (int i = 0; i < 30000; ++i)
        thirtyThousandBadLines += "x\n";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;
    } cases[] = {
        {"a FIFO", [] {}, "is not a regular file (a FIFO)"},
        {"a link to /dev/zero", [&] { QFile::link("/dev/zero", path); }, "is not a regular file (a character device)"},
        {"a directory", [&] { QDir(dir.path()).mkdir("setup.dat"); }, "is not a regular file (a directory)"},
        {"a sparse file of 1 GB",
         [&] {
             QFile f(path);
             // Resizing to 1 << 30 bytes extends the file without writing data, and the message
             // gives that as "1.0 GB".
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(qint64(1) << 30));
         },
         "is 1.0 GB; a device table is never larger than 64 kB"},
        {"100 000 bad lines",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             // Each write turns 6000 x's into 1000 six-byte lines. 100 writes make 600 000 bytes,
             // and 600 000 / 1024 = 585.9, the kB in the expected message.
             for (int i = 0; i < 100; ++i)
                 f.write(QByteArray(1000 * 6, 'x').replace("xxxxxx", "bad\"\r\n")); // 1000 lines
         },
         "is 585.9 kB; a device table is never larger than 64 kB"},
        {"30 000 bad lines within the size",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(thirtyThousandBadLines) > 0);
         },
         "... and 29995 more problems."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the FIFO case gets a watchdog on the path, emplaced before make(), whose lambda for
        // that case does nothing.
        std::optional<FifoWatchdog> fifo;
        if (QByteArray(c.what) == "a FIFO")
            fifo.emplace(path);
        c.make();
        SimBusLine line({"0A"});
        line.port.failOpen = true;
        start(line, QByteArray(), "False", "1");
        const QStringList said = setupMessages();
        // Exactly one setup.dat message per case. The failure output is cut to 2000 characters so
        // a long message cannot flood the log.
        ASSERT_EQ(said.size(), 1) << said.join("\n---\n").left(2000).toStdString();
        EXPECT_TRUE(said[0].contains(c.said)) << said[0].toStdString();
        // At most ten line breaks and 1000 characters, even for 30 000 bad lines.
        EXPECT_LE(said[0].count('\n'), 10);
        EXPECT_LE(said[0].size(), 1000);
        EXPECT_EQ(list()->count(), 0);
        if (fifo) {
            EXPECT_FALSE(fifo->fired()) << "start-up waited for a writer";
        }
        window.reset();
        prompts.asked.clear();
        fifo.reset();
        // Removes a file or link, then an empty directory, whichever the case made, so the next
        // case starts with nothing at setup.dat.
        QFile::remove(path);
        QDir(dir.path()).rmdir("setup.dat");
    }
}

TEST_F(WindowStartUp, ASettingsFileThatCannotBeReadIsNamedOnceAndTheDefaultsAreUsed)
{
    for (const bool asDirectory : {false, true}) {
        SCOPED_TRACE(asDirectory ? "a directory where the file should be" : "a damaged file");
        const QString path = dir.filePath(asDirectory ? "settings-dir.ini" : "damaged.ini");
        if (asDirectory) {
            QDir(dir.path()).mkdir("settings-dir.ini");
        } else {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The section header lacks its closing bracket, which makes the file damaged rather
            // than missing.
            f.write("[Properties\nInterface=False\n");
        }
        // A store of its own over the bad path; the fixture's store is not used here.
        SettingsStore unreadable{std::make_unique<QSettings>(path, QSettings::IniFormat)};
        SimBusLine line({"0A"});
        line.port.failOpen = true;
        window = std::make_unique<TerminalWindow>(AppServices{line.port, unreadable, prompts, clock});
        window->startUp();
        // Messages are matched on the path in native separators.
        const QStringList said = prompts.messages().filter(QDir::toNativeSeparators(path));
        ASSERT_EQ(said.size(), 1) << prompts.messages().join("\n").toStdString();
        EXPECT_TRUE(said[0].contains(asDirectory ? "cannot be read" : "is damaged")) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains("default settings are used")) << said[0].toStdString();
        window.reset();
        prompts.asked.clear();
    }
}

} // namespace
