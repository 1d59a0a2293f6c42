// Opening a lost port again: the reconnect against an in-memory port and a path watcher the test
// fires by hand, the port controller around it, and the directory watcher on a real directory.
#include "port/port_reconnect.h"

#include "common/event_wait.h"
#include "port_fixture.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

// watch stores the path and stop clears it, so tests can see what is watched. fire emits changed
// on demand, as the directory watcher does when its directory changes.
class FakePathWatcher : public PathWatcher {
public:
    void watch(const QString& path) override { watched = path; }
    void stop() override { watched.clear(); }
    void fire() { emit changed(); }
    QString watched;
};

// The raw watcher pointer is taken before ownership moves into PortReconnect and stays valid while
// reconnect lives. port is declared first, so it is destroyed after the reconnect that refers to
// it.
class ReconnectTest : public ::testing::Test {
protected:
    ReconnectTest()
    {
        port.path = QStringLiteral("/dev/serial/by-id/usb-adapter");
        auto w = std::make_unique<FakePathWatcher>();
        watcher = w.get();
        reconnect = std::make_unique<PortReconnect>(port, std::move(w), clock);
        reconnect->setRetryInterval(60000); // the watcher wakes it unless a test says otherwise
        port.open();
    }

    FakeSerialPort port;
    FakeClock clock;
    FakePathWatcher* watcher = nullptr;
    std::unique_ptr<PortReconnect> reconnect;
};

TEST_F(ReconnectTest, ReopensThePortWhenItsDeviceComesBack)
{
    QSignalSpy lost(reconnect.get(), &PortReconnect::lost);
    QSignalSpy back(reconnect.get(), &PortReconnect::reconnected);
    const QDateTime lostAt = clock.now();
    port.failOpen = true; // unplugged
    // With opens failing, the loss makes the reconnect active, makes it watch the port's path, and
    // emits lost with the time of loss and the port's message.
    port.vanish("Com1 (/dev/ttyUSB0): Input/output error");
    ASSERT_TRUE(reconnect->active());
    EXPECT_EQ(watcher->watched, port.path);
    ASSERT_EQ(lost.count(), 1);
    EXPECT_EQ(lost.at(0).at(0).toDateTime(), lostAt);
    EXPECT_EQ(lost.at(0).at(1).toString(), "Com1 (/dev/ttyUSB0): Input/output error");

    // Something changed in the directory, but the device is not back: nothing said, still trying.
    watcher->fire();
    EXPECT_TRUE(reconnect->active());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(back.count(), 0);

    // Seven seconds pass before the device returns, so reconnected reports lostAt and lostAt plus
    // 7000 ms.
    clock.advanceMs(7000);
    port.failOpen = false;
    watcher->fire();
    EXPECT_TRUE(port.isOpen());
    EXPECT_FALSE(reconnect->active());
    EXPECT_TRUE(watcher->watched.isEmpty());
    ASSERT_EQ(back.count(), 1);
    EXPECT_EQ(back.at(0).at(0).toDateTime(), lostAt);
    EXPECT_EQ(back.at(0).at(1).toDateTime(), lostAt.addMSecs(7000));
    EXPECT_EQ(port.openCount, 2);
    // The settings the port had are the ones it opens with: nothing here changes them.
    EXPECT_EQ(port.settingsText, "9600,N,8,1");

    // Once reconnected the watcher is stopped, so a further change opens nothing.
    watcher->fire();
    EXPECT_EQ(port.openCount, 2);
}

TEST_F(ReconnectTest, ASlowRetryReopensWhenNoChangeIsSeen)
{
    // A 30 ms retry lets the timer try again without any watcher event.
    reconnect->setRetryInterval(30);
    QSignalSpy back(reconnect.get(), &PortReconnect::reconnected);
    port.failOpen = true;
    port.vanish("gone");
    // Several timed attempts fail during the pause, so the open count is read only afterwards.
    pauseEvents(100);
    EXPECT_TRUE(reconnect->active());
    const int attempts = port.openCount;
    port.failOpen = false;
    EXPECT_TRUE(waitUntil(
        reconnect.get(), &PortReconnect::reconnected, [&] { return port.isOpen(); }, 2000));
    EXPECT_EQ(back.count(), 1);
    // Exactly one more open: the successful one ends the retries.
    EXPECT_EQ(port.openCount, attempts + 1);
}

TEST_F(ReconnectTest, StoppingEndsItAndOnlyALossStartsIt)
{
    QSignalSpy lost(reconnect.get(), &PortReconnect::lost);
    QSignalSpy stopped(reconnect.get(), &PortReconnect::stopped);
    // Only a loss starts reconnecting; a deliberate close emits no lost.
    port.close(); // closed on purpose: nothing to get back
    EXPECT_FALSE(reconnect->active());
    EXPECT_EQ(lost.count(), 0);

    port.open();
    port.failOpen = true;
    port.vanish("gone");
    // Read right after the loss with no time passed, so it equals the time of loss.
    const QDateTime lostAt = clock.now();
    clock.advanceMs(3000);
    reconnect->stop();
    EXPECT_FALSE(reconnect->active());
    EXPECT_TRUE(watcher->watched.isEmpty());
    ASSERT_EQ(stopped.count(), 1);
    EXPECT_EQ(stopped.at(0).at(0).toDateTime(), lostAt);
    EXPECT_EQ(stopped.at(0).at(1).toDateTime(), lostAt.addMSecs(3000));
    port.failOpen = false;
    watcher->fire();
    EXPECT_FALSE(port.isOpen());
    // A second stop while inactive emits no further stopped.
    reconnect->stop();
    EXPECT_EQ(stopped.count(), 1);
}

TEST(GapLine, SaysWhenTheLineWentAndCameBackOrThePortWasClosed)
{
    const QDateTime lost(QDate(2026, 1, 5), QTime(9, 59, 58));
    // true gives the "back" wording with the return time; false gives "port closed ... without the
    // line back". Both times use the same date and 24-hour time format.
    EXPECT_EQ(gapLine(lost, lost.addSecs(7), true), "*** Line lost 01/05/2026 09:59:58, back 01/05/2026 10:00:05 ***");
    EXPECT_EQ(gapLine(lost, lost.addSecs(3600), false),
              "*** Line lost 01/05/2026 09:59:58, port closed 01/05/2026 10:59:58 without the line back ***");
}

TEST(DirectoryPathWatcher, WatchesTheNearestDirectoryThatExistsAndMovesDown)
{
    QTemporaryDir dir;
    DirectoryPathWatcher watcher;
    int changes = 0;
    QObject::connect(&watcher, &PathWatcher::changed, [&] { ++changes; });
    // by-id does not exist yet, so the nearest existing directory, dir itself, is watched.
    watcher.watch(dir.filePath("by-id/adapter"));
    EXPECT_EQ(watcher.watchedDirectory(), dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir("by-id"));
    EXPECT_TRUE(waitUntil(
        &watcher, &PathWatcher::changed, [&] { return changes > 0; }, 5000));
    // Creating by-id fires changed, and the watcher moves down into it.
    EXPECT_EQ(watcher.watchedDirectory(), dir.filePath("by-id"));
    const int before = changes;
    QFile device(dir.filePath("by-id/adapter"));
    ASSERT_TRUE(device.open(QIODevice::WriteOnly));
    device.close();
    // A file appearing inside the new directory fires changed again.
    EXPECT_TRUE(waitUntil(
        &watcher, &PathWatcher::changed, [&] { return changes > before; }, 5000));
    watcher.stop();
    EXPECT_TRUE(watcher.watchedDirectory().isEmpty());
}

// The port controller while its port is being reconnected: the port counts as open for the user.
class ControllerReconnectTest : public PortFixture {
protected:
    ControllerReconnectTest()
    {
        // A one-minute retry means only the calls in each test can reopen the port.
        controller.reconnect().setRetryInterval(60000);
        controller.toggleOpen();
        // Cleared after the open so tests see only what the loss and later calls emit.
        indicators.clear();
        port.failOpen = true;
        port.vanish("Com1 (/dev/ttyUSB0): Input/output error");
    }
};

TEST_F(ControllerReconnectTest, ALostPortShowsClosedAndIsBeingReconnected)
{
    EXPECT_TRUE(controller.reconnecting());
    ASSERT_FALSE(indicators.empty());
    EXPECT_FALSE(indicators.back());
    EXPECT_EQ(panels["Settings"], "Settings: ");
    EXPECT_FALSE(timer1()->isActive());
}

TEST_F(ControllerReconnectTest, TheToggleAndTheCloseWithDrainEndTheReconnecting)
{
    const int opens = port.openCount;
    // Toggling while reconnecting counts as closing: reconnecting ends, nothing is opened and
    // nothing is asked.
    EXPECT_TRUE(controller.toggleOpen());
    EXPECT_FALSE(controller.reconnecting());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.openCount, opens);
    EXPECT_TRUE(prompts.asked.empty());

    // These toggles reopen the port so a second loss can be checked against closeWithDrain.
    controller.toggleOpen(); // no device: the error is shown
    port.failOpen = false;
    controller.toggleOpen();
    port.failOpen = true;
    port.vanish("gone");
    ASSERT_TRUE(controller.reconnecting());
    EXPECT_TRUE(controller.closeWithDrain());
    EXPECT_FALSE(controller.reconnecting());
}

TEST_F(ControllerReconnectTest, ACallerThatNeedsThePortTriesTheDeviceAtOnce)
{
    // ensureOpen tries the device at once. On failure it shows the message and leaves reconnecting
    // running; on success it ends reconnecting and restores the indicators, settings panel and
    // Timer1.
    EXPECT_FALSE(controller.ensureOpen());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Port not found: Com1");
    EXPECT_TRUE(controller.reconnecting());
    port.failOpen = false;
    EXPECT_TRUE(controller.ensureOpen());
    EXPECT_FALSE(controller.reconnecting());
    EXPECT_TRUE(indicators.back());
    EXPECT_EQ(panels["Settings"], "Settings: 9600,N,8,1");
    EXPECT_TRUE(timer1()->isActive());
}

TEST_F(ControllerReconnectTest, APortChangedMeanwhileOpensInItsPlace)
{
    PropertiesChoice choice = controller.currentChoice();
    choice.portNumber = 2;
    port.failOpen = false;
    // Applying a new port number while reconnecting ends the reconnect and opens the port under
    // number 2.
    EXPECT_TRUE(controller.applyProperties(choice));
    EXPECT_FALSE(controller.reconnecting());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.portNumber(), 2);
}

} // namespace
