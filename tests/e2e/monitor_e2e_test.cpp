// Multi-device monitoring in the real window over a pty to nxf-sim: three instruments on an
// RS-485 line, the second one silent, recorded for a few seconds into the automatic log;
// instruments that answer with junk; and instruments of different units on one trend plot.
#include "app/system_clock.h"
#include "common/event_wait.h"
#include "controls/main_menu_controls.h"
#include "controls/main_window_controls.h"
#include "controls/multi_monitor_controls.h"
#include "monitor/bus_health.h"
#include "monitor/monitor_modes.h"
#include "monitor/multi_device_monitor.h"
#include "monitor/trend_chart.h"
#include "window_fixture.h"

#include <QChart>
#include <QLabel>
#include <QRegularExpression>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace nxf;
using namespace nxf::test;

namespace {

TEST(MonitorE2E, RecordsTheAnsweringInstrumentsWhileASilentOneTimesOut)
{
    SystemClock clock;
    WindowFixture f({"--rs485", "0A,0B,0C", "--silent", "0B"}, false,
                    "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
                    "\"2\",\"0B\",\"Silent\",1,1,1,0,1\r\n"
                    "\"3\",\"0C\",\"Line C\",1,1,1,0,1\r\n",
                    &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0"); // 50 ms between visits
    f.store.setText(SettingKey::TimeMr, "0"); // a line every 100 ms at most
    f.window->startUp();
    ASSERT_FALSE(f.port.isOpen());
    QStringList sent;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });

    const QString logPath = f.dir.filePath("line.log");
    f.prompts.answerFile(logPath);
    f.child<QAction>(ui::main_menu::openAutoLog)->trigger();
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
    ASSERT_TRUE(f.port.isOpen());
    f.child<QAction>(ui::main_menu::startRecording)->trigger();
    // A few seconds: each pass over the line waits 2 s for the silent instrument.
    auto* monitor = f.window->findChild<MultiDeviceMonitor*>();
    ASSERT_NE(monitor, nullptr);
    const auto linesWritten = [&] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll().count('\n') : 0;
    };
    EXPECT_TRUE(waitUntil(
        monitor, &MultiDeviceMonitor::visitEnded, [&] { return linesWritten() >= 2; }, 30000));
    f.child<QAction>(ui::main_menu::stopRecording)->trigger();
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
    auto* modes = f.window->findChild<MonitorModes*>();
    ASSERT_NE(modes, nullptr);
    ASSERT_TRUE(waitUntil(
        modes, &MonitorModes::modeChanged, [&] { return modes->mode() == MonitorModes::Mode::Off; }, 3000));
    EXPECT_FALSE(f.port.isOpen());
    ASSERT_TRUE(f.commandEnabled(ui::main_menu::fileMenu));
    f.child<QAction>(ui::main_menu::closeAutoLog)->trigger();
    // Before monitoring started, the instruments not read yet were read; the silent one is named.
    ASSERT_EQ(f.prompts.messages().size(), 1) << f.prompts.messages().join('|').toStdString();
    EXPECT_TRUE(f.prompts.messages().front().contains("Device 2 (address 0B)"));
    EXPECT_EQ(sent.count("!0B,tr"), 2);
    EXPECT_TRUE(sent.contains("!0C,PA,S"));

    // The silent instrument was asked for its flow only, and the line went on without it.
    EXPECT_TRUE(sent.contains("!0B,f"));
    EXPECT_FALSE(sent.contains("!0B,TR"));
    EXPECT_GE(sent.count("!0A,f"), 2);
    EXPECT_GE(sent.count("!0C,f"), 2);
    const BusHealth* health = f.window->findChild<BusHealth*>();
    ASSERT_NE(health, nullptr);
    EXPECT_GE(health->at(2).timeouts, 2);
    EXPECT_EQ(health->at(2).replies, 0);
    EXPECT_GT(health->at(1).replies, 0);
    EXPECT_GT(health->at(3).replies, 0);

    // One line a pass: date, time, devices 1 and 3 with flow, temperature and pressure (both have
    // the option, which the read before monitoring found), the silent device 2 with a marker for
    // its flow.
    QFile log(logPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    ASSERT_TRUE(text.endsWith("\r\n"));
    QList<QByteArray> lines = text.split('\n');
    lines.removeLast(); // after the last line feed
    EXPECT_GE(lines.size(), 2);
    const QRegularExpression form(
        QStringLiteral("^\\d\\d/\\d\\d/\\d{4}    \\d\\d:\\d\\d:\\d\\d"
                       "    1    \\d+\\.\\d{4}   -?\\d+\\.\\d   -?\\d+\\.\\d{3}"
                       "    2    n/a    3    \\d+\\.\\d{4}   -?\\d+\\.\\d   -?\\d+\\.\\d{3}\\r$"));
    for (const QByteArray& line : lines)
        EXPECT_TRUE(form.match(QString::fromLatin1(line)).hasMatch()) << line.toStdString();
}

TEST(MonitorE2E, RecordsToCsvWithEmptyFieldsForTheSilentInstrument)
{
    SystemClock clock;
    WindowFixture f({"--rs485", "0A,0B,0C", "--silent", "0B", "--no-temp-pressure-at", "0C"}, false,
                    "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
                    "\"2\",\"0B\",\"Silent, \",1,1,1,0,1\r\n"
                    "\"3\",\"0C\",\"Line C\",1,1,1,0,1\r\n",
                    &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0");
    f.window->startUp();
    EXPECT_FALSE(f.commandEnabled(ui::main_menu::recordCsv));
    ASSERT_TRUE(f.monitorMultiple(1));
    const QString path = f.dir.filePath("readings.csv");
    f.prompts.answerFile(path);
    f.child<QAction>(ui::main_menu::recordCsv)->trigger();
    EXPECT_FALSE(f.commandEnabled(ui::main_menu::recordCsv));
    ASSERT_TRUE(f.commandEnabled(ui::main_menu::stopCsv));
    const auto rows = [&] {
        QFile csv(path);
        return csv.open(QIODevice::ReadOnly) ? csv.readAll().count('\n') - 1 : 0;
    };
    auto* monitor = f.window->findChild<MultiDeviceMonitor*>();
    EXPECT_TRUE(waitUntil(
        monitor, &MultiDeviceMonitor::passEnded, [&] { return rows() >= 2; }, 20000));
    f.child<QAction>(ui::main_menu::stopCsv)->trigger();
    EXPECT_FALSE(f.commandEnabled(ui::main_menu::stopCsv));
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();

    QFile csv(path);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = csv.readAll().split('\n');
    ASSERT_TRUE(lines.last().isEmpty()); // every row ends its line
    lines.removeLast();
    ASSERT_GE(lines.size(), 3);
    // Device 3 has no temperature/pressure option; the silent one's unit could not be read.
    EXPECT_EQ(lines[0], "time,1 0A Line A flow (L/min),1 0A Line A temperature (C),1 0A Line A pressure (PSIA),"
                        "\"2 0B Silent,  flow (unit ?)\",3 0C Line C flow (L/min)\r");
    const QRegularExpression row(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d"
                                                ",-?[\\d.]+,-?[\\d.]+,-?[\\d.]+,,-?[\\d.]+\\r$"));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_TRUE(row.match(QString::fromUtf8(lines[i])).hasMatch()) << lines[i].toStdString();
}

TEST(MonitorE2E, EveryTileShowsItsOwnInstrumentsUnitAndOnlyTheOptionIsAskedTemperature)
{
    SystemClock clock;
    WindowFixture f(
        {"--rs485", "0A,0B,0C", "--no-temp-pressure-at", "0B", "--preset", "0B:u,mL/min", "--preset", "0C:u,CFH"},
        false,
        "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
        "\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n"
        "\"3\",\"0C\",\"Line C\",1,1,1,0,1\r\n",
        &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0");
    f.window->startUp();
    EXPECT_EQ(f.child<QLabel>(ui::main_window::currentDeviceIdentity)->text(), "Address 0A   Line A");
    QStringList sent;
    QObject::connect(&f.window->linkStatus(), &LinkStatus::transmittedChanged, [&](const QString& t) { sent << t; });

    // Started without choosing any device: the two not read yet are read first.
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
    auto* monitor = f.window->findChild<MultiDeviceMonitor*>();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(waitUntil(
        monitor, &MultiDeviceMonitor::visitEnded, [&] { return sent.count("!0A,f") >= 2; }, 10000));
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();

    EXPECT_FALSE(sent.contains("!0A,u,s")) << "read at start-up, not again";
    EXPECT_TRUE(sent.contains("!0B,u,s"));
    EXPECT_TRUE(sent.contains("!0C,t,r"));
    EXPECT_LT(sent.indexOf("!0C,t,r"), sent.indexOf("!0A,f")) << "read before the first visit";
    EXPECT_TRUE(sent.contains("!0C,TR"));
    EXPECT_FALSE(sent.contains("!0B,TR"));
    const QStringList units = {"L/min", "mL/min", "CFH"};
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(f.child<QLabel>(ui::multi_monitor::fourSlotUnits[slot])->text(), units[slot]);
    EXPECT_TRUE(f.prompts.messages().isEmpty()) << f.prompts.messages().join('|').toStdString();
}

TEST(MonitorE2E, JunkRepliesAndSilenceAreLoggedAsMissingAndShownAsNotCurrent)
{
    SystemClock clock;
    WindowFixture f({"--rs485", "0A,0B", "--silent", "0B", "--reply", "0A:f=\\x1B[2J5.0", "--reply", "TR=2\\x00 2.0 C",
                     "--mute", "0A:PR"},
                    false, WindowFixture::kTwoDevices, &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0");
    f.store.setText(SettingKey::TimeMr, "0");
    f.window->startUp();
    const QString logPath = f.dir.filePath("junk.log");
    f.prompts.answerFile(logPath);
    f.child<QAction>(ui::main_menu::openAutoLog)->trigger();
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
    f.child<QAction>(ui::main_menu::startRecording)->trigger();
    auto* monitor = f.window->findChild<MultiDeviceMonitor*>();
    ASSERT_NE(monitor, nullptr);
    const auto logText = [&] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    };
    ASSERT_TRUE(waitUntil(
        monitor, &MultiDeviceMonitor::visitEnded, [&] { return logText().count('\n') >= 1; }, 20000));

    // Junk flow, junk temperature, a muted pressure, a silent instrument: every number is a marker,
    // each in its place, and no control byte reached the file.
    const QByteArray text = logText();
    const QByteArray first = text.left(text.indexOf('\n') + 1);
    EXPECT_TRUE(first.endsWith("    1    n/a   n/a   n/a    7    n/a\r\n")) << first.toStdString();
    for (char c : text)
        EXPECT_TRUE((uchar(c) >= 0x20 && uchar(c) != 0x7F) || c == '\r' || c == '\n') << int(uchar(c));

    // The tiles: nothing current; what came is shown with its control bytes as codes.
    for (const Control& name : {ui::multi_monitor::fourSlotFlows[0], ui::multi_monitor::fourSlotTemperatures[0],
                                ui::multi_monitor::fourSlotPressures[0], ui::multi_monitor::fourSlotFlows[1]})
        EXPECT_FALSE(f.child<QLabel>(name)->isEnabled()) << name;
    EXPECT_EQ(f.panel(ui::multi_monitor::fourSlotFlows[0]), "<1B>[2J5.0");
    EXPECT_EQ(f.panel(ui::multi_monitor::fourSlotTemperatures[0]), "2<00> 2.0 C");
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
}

TEST(MonitorE2E, InstrumentsOfDifferentUnitsShareTheTrendAsPercentOfTheirFullScales)
{
    SystemClock clock;
    WindowFixture f({"--rs485", "0A,0B,0C", "--no-noise", "--preset", "0B:u,mL/min", "--silent", "0C"}, false,
                    "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
                    "\"2\",\"0B\",\"Line B\",1,1,1,0,1\r\n"
                    "\"3\",\"0C\",\"Silent\",1,1,1,0,1\r\n",
                    &clock);
    REQUIRE_SIM(f);
    f.store.setText(SettingKey::TimeMs, "0");
    f.window->startUp();

    ASSERT_TRUE(f.monitorMultiple(4));

    // Half of full scale, read as 5.000 L/min and as 5000.000 mL/min, is drawn at 50 for both; the
    // silent instrument's unit is not known, and it is named as not plotted.
    auto* view = f.child<TrendChart>(ui::multi_monitor::trendChart);
    ASSERT_NE(view, nullptr);
    const QList<QAbstractSeries*> series = view->chart()->series();
    ASSERT_GE(series.size(), 3);
    const auto* left = static_cast<QValueAxis*>(series[0]->attachedAxes().at(1));
    EXPECT_EQ(left->titleText(), "Flow (% of full scale,<br>each instrument's own)");
    const QList<TrendLines::Line>& lines = view->drawnLines();
    ASSERT_EQ(lines.size(), series.size());
    for (int i : {0, 1}) {
        ASSERT_FALSE(lines[i].stretches.isEmpty()) << i;
        EXPECT_NEAR(lines[i].stretches.back().back().y(), 50.0, 1e-9) << i;
    }
    EXPECT_TRUE(lines[2].stretches.isEmpty());
    EXPECT_EQ(series[2]->name(), "3 Silent<br>(not plotted: unit unknown)");
    f.child<QAction>(ui::main_menu::monitorMultiple)->trigger();
}

} // namespace
