/*
 * Tests the port controller over the fixture's in-memory port, scripted prompts and hand-moved
 * clock. It covers the interval tables, loading stored properties at start-up, opening and closing
 * with the indicator, panel and connect-clock signals, closing only after the output buffer
 * drains, and storing window state. Results are read from what the fixture recorded off the
 * controller's signals and from the settings file read back through a second view. Several tests
 * rely on the Qt event loop: zero-delay single-shot timers queued before a call run only while the
 * controller waits inside closeWithDrain, or while a prompt is on screen.
 */
#include "port_fixture.h"

#include "common/event_wait.h"
#include "controls/main_window_controls.h"

using namespace nxf;
using namespace nxf::test;

namespace {

using ControllerTest = PortFixture;

// Records the order in which the port is configured.
class RecordingPort : public FakeSerialPort {
public:
    // Each override appends its call to calls before forwarding, so the fake still keeps the value
    // and returns its own result. StartUpOrder compares the list against the expected call order.
    bool setSettings(const QString& s) override
    {
        calls << "settings " + s;
        return FakeSerialPort::setSettings(s);
    }
    bool setPortNumber(int n) override
    {
        calls << QString("number %1").arg(n);
        return FakeSerialPort::setPortNumber(n);
    }
    bool setHandshaking(int h) override
    {
        calls << QString("handshaking %1").arg(h);
        return FakeSerialPort::setHandshaking(h);
    }
    // Filled in call order, one "name value" string per call, for example "number 3".
    QStringList calls;
};

// Writes each pair through the store's text setter in vector order. An empty vector writes
// nothing, so start-up sees an empty store and falls back to its defaults.
void writeProperties(SettingsStore& store, const std::vector<std::pair<QString, QString>>& values)
{
    for (const auto& [key, text] : values)
        store.setText(key, text);
}

} // namespace

// intervalAt returns 0 for any index outside 0..12, so 13 (one past the last) and 99 both give 0,
// while 12 gives the last entry, 2000. multiSamplingAt goes one entry further, with 0 ms at index
// 13, and returns -1 outside. This lets -1 mean "not in the list" while 0 means back to back.
TEST(IntervalLists, HoldTheOfferedMillisecondsAndZeroOutsideThem)
{
    using L = PortController::IntervalList;
    // Each table has 13 entries, indexes 0 to 12, in the order the dialog's drop-downs list them.
    EXPECT_EQ(PortController::SamplingIntervals,
              (L{50, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1500, 2000}));
    EXPECT_EQ(PortController::SingleRecordingIntervals,
              (L{100, 250, 500, 750, 1000, 1500, 2000, 5000, 10000, 20000, 30000, 40000, 60000}));
    EXPECT_EQ(PortController::MultiRecordingIntervals,
              (L{100, 250, 500, 750, 1000, 1500, 2000, 2500, 5000, 10000, 20000, 30000, 60000}));
    // Covers a negative index, the first index past the end and one far beyond it.
    for (int index : {-1, 13, 99})
        EXPECT_EQ(PortController::intervalAt(PortController::SamplingIntervals, index), 0) << index;
    EXPECT_EQ(PortController::intervalAt(PortController::SamplingIntervals, 12), 2000);
    // Multi-device sampling: the same indexes, then 0 (back to back); nothing outside the list.
    for (const auto& [index, ms] :
         std::vector<std::pair<int, int>>{{0, 50}, {1, 100}, {12, 2000}, {13, 0}, {14, -1}, {-1, -1}})
        EXPECT_EQ(PortController::multiSamplingAt(index), ms) << index;
}

// What start-up takes from the store: an empty store gives the defaults, a full one its values.
struct StartUpCase {
    const char* what;
    // Pairs written before loadAll. Empty means every value comes from the port as it is or from
    // the defaults.
    std::vector<std::pair<QString, QString>> stored;
    const char* settings;
    int portNumber, handshaking;
    // rs232 is the expected wiring; a stored "Interface" of "False" is expected to give RS485.
    bool echo, rs232;
    // timer4 and timer5 are the milliseconds the single-device sampling and recording signals
    // carry. The multi values are read from the controller, also in milliseconds.
    int timer4, timer5, multiSampling, multiRecording, curUnit, totUnit;
    bool comMonitor, devInfo;
    const char* interfacePanel;
    const char* comportPanel;
};

// Combines the fixture with gtest's parameter interface so each StartUpCase runs against a fresh
// controller and settings file.
class StartUpTest : public PortFixture, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpTest, LoadsEverySetting)
{
    const StartUpCase& c = GetParam();
    writeProperties(store, c.stored);
    // Pre-selects the wiring opposite to the one expected, so the wiring check below passes only
    // if loadAll emits the loaded value itself.
    controller.selectInterface(c.rs232 ? Wiring::Rs485
                                       : Wiring::Rs232); // the stored value, not the one before, must win
    // Cleared so that only interfaceLoaded emissions made by loadAll count; the check below
    // expects exactly one.
    loaded.clear();
    controller.loadAll();
    EXPECT_EQ(port.settings(), c.settings);
    EXPECT_EQ(port.portNumber(), c.portNumber);
    EXPECT_EQ(port.handshaking(), c.handshaking);
    EXPECT_EQ(controller.echoOn(), c.echo);
    EXPECT_EQ(wiring, c.rs232 ? Wiring::Rs232 : Wiring::Rs485);
    EXPECT_EQ(timer4, c.timer4);
    EXPECT_EQ(timer5, c.timer5);
    EXPECT_EQ(controller.multiSamplingInterval(), c.multiSampling);
    EXPECT_EQ(controller.multiRecordingInterval(), c.multiRecording);
    EXPECT_EQ(controller.curUnit(), c.curUnit);
    EXPECT_EQ(controller.totUnit(), c.totUnit);
    EXPECT_EQ(controller.comMonitor(), c.comMonitor);
    EXPECT_EQ(controller.devInfo(), c.devInfo);
    EXPECT_EQ(panels["Interface"], c.interfacePanel);
    EXPECT_EQ(panels[ui::main_window::portPanel], c.comportPanel);
    EXPECT_EQ(loaded, std::vector<Wiring>{c.rs232 ? Wiring::Rs232 : Wiring::Rs485});
    // Valid or absent values must load without any message.
    EXPECT_TRUE(prompts.asked.empty());
}

// In the full case, Time_sr 12 is the last single recording entry (60000), Time_ms 0 gives 50, and
// Time_mr 7 gives 2500. CommPort 3 shows as "COM Port: Com3". In the empty case, the port keeps
// "9600,N,8,1", number 1 and handshaking 0.
INSTANTIATE_TEST_SUITE_P(Store, StartUpTest,
                         ::testing::Values(StartUpCase{"empty store: the port as it is and the defaults",
                                                       {},
                                                       "9600,N,8,1",
                                                       1,
                                                       0,
                                                       false,
                                                       true,
                                                       100,
                                                       1000,
                                                       100,
                                                       1000,
                                                       1,
                                                       1,
                                                       false,
                                                       false,
                                                       "Interface: RS232",
                                                       "COM Port: Com1"},
                                           // Time_ss 13 is outside the list: the sampling timer does not run.
                                           StartUpCase{"every value stored",
                                                       {{"Settings", "19200,E,7,1"},
                                                        {"CommPort", "3"},
                                                        {"Handshaking", "2"},
                                                        {"Echo", "True"},
                                                        {"Interface", "False"},
                                                        {"Time_ss", "13"},
                                                        {"Time_sr", "12"},
                                                        {"Time_ms", "0"},
                                                        {"Time_mr", "7"},
                                                        {"Cur_unit", "5"},
                                                        {"Com_monitor", "1"},
                                                        {"Dev_info", "1"},
                                                        {"Tot_unit", "2"}},
                                                       "19200,E,7,1",
                                                       3,
                                                       2,
                                                       true,
                                                       false,
                                                       0,
                                                       60000,
                                                       50,
                                                       2500,
                                                       5,
                                                       2,
                                                       true,
                                                       true,
                                                       "Interface: RS485",
                                                       "COM Port: Com3"}),
                         [](const ::testing::TestParamInfo<StartUpCase>& info) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so the cases are named by index rather than by their what
                             // text.
                             return info.index == 0 ? "Empty" : "Full";
                         });

// Builds its own controller over RecordingPort instead of the fixture's port. The store is written
// in the reverse order (Handshaking, CommPort, Settings), so the expected order must come from
// loadPortSettings, not from the store.
TEST(StartUpOrder, ConfiguresSettingsThenNumberThenHandshaking)
{
    QTemporaryDir dir;
    // dir is declared before store, so it is destroyed after it and the file outlives every use.
    SettingsStore store(std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat));
    writeProperties(store, {{"Handshaking", "2"}, {"CommPort", "3"}, {"Settings", "19200,E,7,1"}});
    RecordingPort port;
    ScriptedPrompts prompts;
    FakeClock clock;
    PortController controller(port, store, prompts, clock);
    controller.loadPortSettings();
    EXPECT_EQ(port.calls, QStringList({"settings 19200,E,7,1", "number 3", "handshaking 2"}));
}

TEST_F(ControllerTest, StartUpShowsSettingsAndHandshakingErrorsAndGoesOn)
{
    // Settings and port number are refused by the fake through its fail flags. The expectation of
    // two prompts means the settings and the handshaking value 9 each produce one, while the
    // rejected number 40 stays silent.
    writeProperties(store, {{"Settings", "bad"}, {"CommPort", "40"}, {"Handshaking", "9"}, {"Echo", "True"}});
    port.failSetSettings = true;
    port.failSetPortNumber = true;
    controller.loadAll();
    ASSERT_EQ(prompts.asked.size(), 2u); // the port number error is not shown
    for (const auto& a : prompts.asked) {
        EXPECT_EQ(a.text, "Invalid property value");
        // The message carries an empty title.
        EXPECT_EQ(a.title, "");
        EXPECT_EQ(a.icon, PromptIcon::Exclamation);
    }
    // Echo is read after the failed port values, so the errors do not stop loading.
    EXPECT_TRUE(controller.echoOn());
    // The refused number 40 never reaches the panel; it shows the port's own number 1.
    EXPECT_EQ(panels[ui::main_window::portPanel], "COM Port: Com1");
}

TEST_F(ControllerTest, UnreadableFlagsLeaveTheirValues)
{
    // "maybe" and "yes" are neither True nor False, so echo keeps its initial off and the wiring
    // stays on the Rs485 picked just before.
    writeProperties(store, {{"Echo", "maybe"}, {"Interface", "yes"}, {"Time_ss", "fast"}});
    controller.selectInterface(Wiring::Rs485);
    controller.loadAll();
    EXPECT_FALSE(controller.echoOn());
    EXPECT_EQ(wiring, Wiring::Rs485);
    EXPECT_EQ(timer4, 50); // text that is not a number reads as index 0
}

// The first toggle opens the port, sends true to the indicators, shows the port's settings, starts
// Timer1 at 1000 ms for the connect clock and records the clock's current time. The second toggle
// closes and undoes each of these. Both toggles return true and ask nothing.
TEST_F(ControllerTest, ToggleOpensAndClosesWithIndicatorsAndClock)
{
    EXPECT_TRUE(controller.toggleOpen());
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(indicators.back(), true);
    EXPECT_EQ(panels["Settings"], "Settings: 9600,N,8,1");
    // timer1() finds the controller's child QTimer by the object name "Timer1".
    EXPECT_TRUE(timer1()->isActive());
    EXPECT_EQ(timer1()->interval(), 1000);
    EXPECT_EQ(controller.connectStart(), clock.current);

    EXPECT_TRUE(controller.toggleOpen());
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(indicators.back(), false);
    EXPECT_EQ(panels["Settings"], "Settings: ");
    EXPECT_EQ(panels[ui::main_window::connectTimePanel], "");
    EXPECT_FALSE(timer1()->isActive());
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ControllerTest, AFailedOpenIsShownAndIndicatorsStayClosed)
{
    port.failOpen = true;
    // Set straight on the fake, so the message must name Com4 rather than the default Com1.
    port.number = 4;
    EXPECT_FALSE(controller.toggleOpen());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, "Port not found: Com4");
    EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Exclamation);
    // A failed open emits exactly one indicator change, false.
    EXPECT_EQ(indicators, std::vector<bool>{false});
    EXPECT_EQ(panels["Settings"], "Settings: ");
    EXPECT_FALSE(timer1()->isActive());
}

TEST_F(ControllerTest, EnsureOpenOpensOnlyAClosedPort)
{
    EXPECT_TRUE(controller.ensureOpen());
    // A second call on an open port returns true without opening again, so openCount stays 1.
    EXPECT_TRUE(controller.ensureOpen());
    EXPECT_EQ(port.openCount, 1);
    EXPECT_TRUE(port.isOpen());

    port.close();
    port.failOpen = true;
    EXPECT_FALSE(controller.ensureOpen());
    EXPECT_EQ(prompts.messages(), QStringList{"Port not found: Com1"});
}

TEST_F(ControllerTest, IndicatorsFollowAPortClosedElsewhere)
{
    controller.toggleOpen();
    // Closed on the fake, not through the controller, so the checks below pass only if the
    // controller follows the port's own state.
    port.close(); // a port error answered with Cancel, or the device went away
    EXPECT_EQ(indicators.back(), false);
    EXPECT_EQ(panels["Settings"], "Settings: ");
    EXPECT_FALSE(timer1()->isActive());
}

TEST_F(ControllerTest, ConnectClockShowsElapsedTimeBeyondADay)
{
    controller.toggleOpen();
    struct Case {
        qint64 elapsedS;
        QString text;
    } cases[] = {{3725, "01:02:05 "}, {90061, "25:01:01 "}};
    qint64 done = 0;
    for (const auto& c : cases) {
        // Moves the clock by the difference from the previous case, so the second step advances
        // (90061 - 3725) * 1000 ms.
        clock.advanceMs((c.elapsedS - done) * 1000);
        done = c.elapsedS;
        // Removed first so the wait can only end on a write made by a fresh Timer1 timeout, not on
        // the previous text.
        panels.remove(ui::main_window::connectTimePanel);
        ASSERT_TRUE(waitUntil(
            timer1(), &QTimer::timeout, [&] { return panels.contains(ui::main_window::connectTimePanel); }, 5000));
        EXPECT_EQ(panels[ui::main_window::connectTimePanel], c.text);
    }
    controller.toggleOpen();
    // Closing blanks the connect time panel.
    EXPECT_EQ(panels[ui::main_window::connectTimePanel], "");
}

// ---- close with drain ----

namespace {

struct DrainFixture : PortFixture {
    void SetUp() override
    {
        // Keeps written bytes in the fake's output buffer, so closeWithDrain has data to wait for
        // until a test drains it.
        port.autoDrain = false;
        controller.toggleOpen();
        port.write("t,r\r");
        // Cleared after the open so tests see only what the close emits.
        indicators.clear();
    }
    // Moves the clock on and wakes the waiting close, as a later port notification would.
    void later(qint64 ms)
    {
        // With zero delay the lambda runs only once closeWithDrain spins the event loop. The clock
        // moves before the event is raised, so the woken wait already sees the new time.
        QTimer::singleShot(0, &port, [this, ms] {
            clock.advanceMs(ms);
            port.raise(PortEvent::CtsChanged);
        });
    }
};

using CloseWithDrainTest = DrainFixture;

} // namespace

TEST_F(CloseWithDrainTest, ClosesOnceTheBufferHasDrained)
{
    // Queued before the call; the drain happens inside closeWithDrain's wait, after which the port
    // closes.
    QTimer::singleShot(0, &port, [this] { port.drain(); });
    // SetUp's open already recorded an entry here, so it is cleared to judge the close alone.
    infoKeyFollows.clear();
    EXPECT_TRUE(controller.closeWithDrain());
    EXPECT_FALSE(port.isOpen());
    EXPECT_TRUE(prompts.asked.empty());
    ASSERT_FALSE(indicators.empty());
    EXPECT_EQ(indicators.back(), false);
    // The device-information key is left as it was.
    EXPECT_EQ(std::count(infoKeyFollows.begin(), infoKeyFollows.end(), true), 0);
    EXPECT_EQ(panels["Settings"], "Settings: ");
    EXPECT_FALSE(timer1()->isActive());
}

TEST_F(CloseWithDrainTest, AsksOnlyAfterTenSeconds)
{
    // 9999 ms is just under the ten-second limit. The drain is queued with a 1 ms delay so it runs
    // after the clock has moved, and no question may appear.
    later(9999);
    QTimer::singleShot(1, &port, [this] { port.drain(); });
    EXPECT_TRUE(controller.closeWithDrain());
    EXPECT_TRUE(prompts.asked.empty());
    EXPECT_FALSE(port.isOpen());
}

TEST_F(CloseWithDrainTest, TheQuestionDecidesWhatHappens)
{
    struct Case {
        const char* name;
        PromptButton answer;
        bool result;
        bool open;
    } cases[] = {
        {"Ignore closes anyway", PromptButton::Ignore, true, false},
        {"Abort leaves the port open", PromptButton::Abort, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The Ignore case closes the port, so the following Abort case reopens it first.
        if (!port.isOpen())
            controller.toggleOpen();
        // Keeps the buffer non-empty so the wait can only end by the time limit.
        port.write("x");
        prompts.asked.clear();
        indicators.clear();
        // Scripts the reply to the question the expired wait will ask.
        prompts.answer(c.answer);
        // 10001 ms passes the ten-second limit, so exactly one question is asked.
        later(10001);
        EXPECT_EQ(controller.closeWithDrain(), c.result);
        EXPECT_EQ(port.isOpen(), c.open);
        ASSERT_EQ(prompts.asked.size(), 1u);
        EXPECT_EQ(prompts.asked[0].text, "Data cannot be sent");
        EXPECT_EQ(prompts.asked[0].buttons, PromptButtons::AbortRetryIgnore);
        EXPECT_EQ(prompts.asked[0].icon, PromptIcon::Question);
        EXPECT_EQ(timer1()->isActive(), c.open);
        // A false indicator appears only when the answer closed the port.
        EXPECT_EQ(std::find(indicators.begin(), indicators.end(), false) != indicators.end(), !c.open);
    }
}

TEST_F(CloseWithDrainTest, RetryWaitsAnotherTenSeconds)
{
    prompts.answer(PromptButton::Retry);
    prompts.answer(PromptButton::Retry);
    int asked = 0;
    // whileAsked runs before the scripted answer is returned, so the events it queues are pending
    // when the next wait begins. After the first Retry the clock is moved past the limit again,
    // giving a second question. After the second Retry the buffer drains, so the third wait ends
    // without asking.
    prompts.whileAsked = [&] {
        // The second wait expires too; during the third the buffer drains.
        if (++asked == 1)
            later(10001);
        else
            QTimer::singleShot(0, &port, [this] { port.drain(); });
    };
    later(10001);
    EXPECT_TRUE(controller.closeWithDrain());
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(ControllerTest, CloseWithDrainOfAClosedPortOnlyShowsTheClosedState)
{
    // A closed port returns true at once, emits a single false indicator and asks nothing.
    EXPECT_TRUE(controller.closeWithDrain());
    EXPECT_EQ(indicators, std::vector<bool>{false});
    EXPECT_TRUE(prompts.asked.empty());
}

TEST_F(ControllerTest, WindowStateIsStoredAtExit)
{
    // Cur_unit 7, Com_monitor true and Dev_info false are expected as the texts "7", "1" and "0",
    // unlike Echo, which is stored as True or False.
    controller.saveWindowState(7, true, false);
    // stored() syncs the store first and reopens the file, so the values must have reached disk.
    const auto s = stored();
    EXPECT_EQ(s->value("Properties/Cur_unit").toString(), "7");
    EXPECT_EQ(s->value("Properties/Com_monitor").toString(), "1");
    EXPECT_EQ(s->value("Properties/Dev_info").toString(), "0");
}
