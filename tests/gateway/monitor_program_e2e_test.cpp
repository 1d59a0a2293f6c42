// nxf-monitor as a plant runs it: a process on a pty line to nxf-sim, with three instruments of
// which one never answers and one has no temperature/pressure option.
#include "common/event_wait.h"
#include "support/mosquitto_broker.h"
#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nxf {
namespace {

QString monitorProgram() { return QFileInfo(qEnvironmentVariable("NXF_SIM")).dir().filePath("nxf-monitor"); }

const QByteArray kTable = "\"1\",\"0A\",\"Line A\",1,1,1,0,1\r\n"
                          "\"2\",\"0B\",\"=Line B\",1,1,1,0,1\r\n"
                          "\"3\",\"0C\",\"Line C\",1,1,1,0,1\r\n"
                          "\"4\",\"0D\",\"Off D\",1,1,1,0,0\r\n";

class MonitorProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::SimProcess::available())
            GTEST_SKIP() << "NXF_SIM not set";
        ASSERT_TRUE(sim.ready());
        QFile table(dir.filePath("setup.dat"));
        ASSERT_TRUE(table.open(QIODevice::WriteOnly));
        table.write(kTable);
    }

    // Starts the program with the line's options and `extra`; the window's settings are those of an
    // empty scratch configuration.
    void start(const QStringList& extra)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        env.insert("XDG_DATA_HOME", dir.filePath("data"));
        program.setProcessEnvironment(env);
        program.setProgram(monitorProgram());
        program.setArguments(
            QStringList{"--port", sim.link(), "--rs485", "--setup", dir.filePath("setup.dat"), "--interval", "50"}
            + extra);
        program.start();
        ASSERT_TRUE(program.waitForStarted(5000));
    }

    // Waits in the event loop for the program to end; its exit code, or -1.
    int finished(int maxMs)
    {
        waitUntil(
            &program, &QProcess::finished, [this] { return program.state() == QProcess::NotRunning; }, maxMs);
        if (program.state() != QProcess::NotRunning)
            return -1;
        events += QString::fromUtf8(program.readAllStandardError());
        return program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }

    bool eventSeen(const QString& text, int maxMs)
    {
        return waitUntil(
            &program, &QProcess::readyReadStandardError,
            [&] {
                events += QString::fromUtf8(program.readAllStandardError());
                return events.contains(text);
            },
            maxMs);
    }

    QString csv() const
    {
        QFile f(dir.filePath("readings.csv"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // An unplugged line comes back after 1.5 s.
    test::SimProcess sim{{"--rs485", "0A,0B,0C", "--silent", "0C", "--no-temp-pressure-at", "0B", "--no-noise",
                          "--return-after-ms", "1500"}};
    QTemporaryDir dir;
    QProcess program;
    QString events;
};

TEST_F(MonitorProgram, RecordsEveryEnabledInstrumentForItsDurationInAlignedColumns)
{
    // A pass takes about 3 s: the silent instrument's visit ends at the reply time-out.
    start({"--csv", dir.filePath("readings.csv"), "--duration", "7"});
    ASSERT_EQ(finished(60000), 0) << events.toStdString();

    const QStringList rows = csv().split("\r\n", Qt::SkipEmptyParts);
    ASSERT_GE(rows.size(), 3) << events.toStdString();
    // The disabled instrument has no column; the silent one's settings are unknown.
    EXPECT_EQ(rows[0].toStdString(),
              "time,1 0A Line A flow (L/min),1 0A Line A temperature (C),1 0A Line A pressure (PSIA),"
              "2 0B =Line B flow (L/min),3 0C Line C flow (unit ?)");
    for (int i = 1; i < rows.size(); ++i) {
        const QStringList fields = rows[i].split(',');
        ASSERT_EQ(fields.size(), 6) << rows[i].toStdString();
        for (int f = 1; f <= 4; ++f)
            EXPECT_FALSE(fields[f].isEmpty()) << rows[i].toStdString();
        EXPECT_TRUE(fields[5].isEmpty()) << rows[i].toStdString();
    }

    EXPECT_TRUE(events.contains("monitoring 3 instrument(s)")) << events.toStdString();
    EXPECT_TRUE(events.contains("instrument 3 (0C, Line C) silent")) << events.toStdString();
    EXPECT_FALSE(events.contains("0A, Line A) silent")) << events.toStdString();
    EXPECT_TRUE(events.contains("stopped after")) << events.toStdString();

    // A second run appends under the same header.
    start({"--csv", dir.filePath("readings.csv"), "--duration", "4"});
    ASSERT_EQ(finished(60000), 0) << events.toStdString();
    const QStringList after = csv().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_GT(after.size(), rows.size());
    EXPECT_EQ(after.count(rows[0]), 1);
}

// The number in an event line such as "stopped after 41 visits"; -1 when there is none.
int countIn(const QString& events, const QString& pattern)
{
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(events);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

TEST_F(MonitorProgram, PublishesEachVisitAndLosesNothingWhenTheBrokerRestarts)
{
    if (!test::MosquittoBroker::available())
        GTEST_SKIP() << "no mosquitto broker installed";
    test::MosquittoBroker broker;
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    test::MqttSubscriber plant(broker.port(), "plant/line1/#", "historian");
    ASSERT_TRUE(plant.waitSubscribed());

    start({"--csv", dir.filePath("readings.csv"), "--mqtt", broker.url("plant/line1"), "--duration", "16"});
    const auto readingsOf = [&](const char* address) {
        QList<QJsonObject> out;
        QSet<QString> seen; // QoS 1 may deliver one twice
        for (const auto& m : plant.receivedOn(QStringLiteral("plant/line1/") + address)) {
            const QJsonObject o = QJsonDocument::fromJson(m.payload).object();
            if (!seen.contains(o.value("time").toString()))
                out << o;
            seen.insert(o.value("time").toString());
        }
        return out;
    };
    ASSERT_TRUE(plant.waitFor([&](const auto&) { return readingsOf("0B").size() >= 2; }, 30000))
        << events.toStdString();

    // The broker goes away mid-run and comes back: monitoring goes on meanwhile.
    ASSERT_TRUE(broker.stop());
    ASSERT_TRUE(eventSeen("broker lost", 10000)) << events.toStdString();
    pauseEvents(2500);
    ASSERT_TRUE(broker.start()) << broker.log().toStdString();
    ASSERT_EQ(finished(60000), 0) << events.toStdString();
    EXPECT_EQ(events.count("broker connected"), 2) << events.toStdString();

    const int visits = countIn(events, "stopped after (\\d+) visits");
    const int dropped = countIn(events, "MQTT: \\d+ message\\(s\\) acknowledged, (\\d+) dropped");
    ASSERT_GT(visits, 0) << events.toStdString();
    ASSERT_EQ(dropped, 0) << events.toStdString();
    EXPECT_TRUE(events.contains(", 0 not delivered")) << events.toStdString();
    ASSERT_TRUE(plant.waitFor(
        [&](const auto&) {
            return readingsOf("0A").size() + readingsOf("0B").size() + readingsOf("0C").size() == visits - dropped;
        },
        20000))
        << readingsOf("0A").size() << "+" << readingsOf("0B").size() << "+" << readingsOf("0C").size() << " of "
        << visits;

    // The answering instruments' values with their units; the one without the option has none.
    for (const QJsonObject& o : readingsOf("0A")) {
        EXPECT_EQ(o.value("name").toString(), "Line A");
        EXPECT_EQ(o.value("unit").toString(), "L/min");
        EXPECT_GT(o.value("flow").toDouble(), 0.0);
        EXPECT_EQ(o.value("temperatureUnit").toString(), "C");
        EXPECT_TRUE(o.contains("pressure"));
    }
    for (const QJsonObject& o : readingsOf("0B")) {
        EXPECT_TRUE(o.contains("flow"));
        EXPECT_FALSE(o.contains("temperature"));
    }
    // The silent one: visited, but no value and no unit, ever.
    ASSERT_FALSE(readingsOf("0C").isEmpty());
    for (const QJsonObject& o : readingsOf("0C"))
        EXPECT_EQ(QStringList(o.keys()), (QStringList{"address", "name", "number", "time"}));
    const auto last = [&](const QString& topic) {
        const auto got = plant.receivedOn(topic);
        return got.empty() ? QByteArray() : got.back().payload;
    };
    EXPECT_EQ(last("plant/line1/0C/status"), "silent");
    EXPECT_EQ(last("plant/line1/0A/status"), "answering");
    EXPECT_EQ(last("plant/line1/status"), "offline");

    // The CSV went on through the broker's absence: a row per pass, the silent column empty.
    const QStringList rows = csv().split("\r\n", Qt::SkipEmptyParts);
    EXPECT_GE(rows.size(), 4);
    for (int i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i].endsWith(',')) << rows[i].toStdString();
}

TEST_F(MonitorProgram, WaitsForALostPortAndGoesOnWhenItIsBack)
{
    start({"--csv", dir.filePath("readings.csv"), "--duration", "12"});
    ASSERT_TRUE(eventSeen("monitoring 3 instrument(s)", 30000)) << events.toStdString();
    sim.unplug();
    ASSERT_TRUE(eventSeen("port " + sim.link() + " lost", 10000)) << events.toStdString();
    ASSERT_TRUE(eventSeen("port " + sim.link() + " back", 20000)) << events.toStdString();
    const int rowsWhenBack = int(csv().count("\r\n"));
    ASSERT_EQ(finished(60000), 0) << events.toStdString();
    // Rows go on after the gap, each in its columns.
    EXPECT_GT(int(csv().count("\r\n")), rowsWhenBack) << csv().toStdString();
    EXPECT_LT(events.indexOf(" lost "), events.indexOf(" back "));
}

TEST_F(MonitorProgram, StopsCleanlyOnSigterm)
{
    start({"--csv", dir.filePath("readings.csv")});
    ASSERT_TRUE(eventSeen("monitoring 3 instrument(s)", 30000)) << events.toStdString();
    program.terminate();
    EXPECT_EQ(finished(30000), 0) << events.toStdString();
    EXPECT_TRUE(events.contains("SIGTERM received: stopping")) << events.toStdString();
    EXPECT_TRUE(csv().startsWith("time,"));
}

TEST_F(MonitorProgram, RefusesWhatItCannotUseWithAReason)
{
    const struct {
        QStringList args;
        int exitCode;
        const char* says;
    } cases[] = {
        {{"--interval", "fast"}, 2, "--interval"},
        {{"--setup", "/nonexistent/setup.dat"}, 1, "Cannot monitor"},
        {{"--port", "/nonexistent/tty"}, 1, "was not opened"},
    };
    for (const auto& c : cases) {
        events.clear();
        start(c.args);
        EXPECT_EQ(finished(30000), c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_TRUE(events.contains(QLatin1String(c.says))) << events.toStdString();
    }
    // A CSV file with other columns is not written to.
    QFile other(dir.filePath("readings.csv"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("time,something else\r\n");
    other.close();
    events.clear();
    start({"--csv", dir.filePath("readings.csv"), "--duration", "1"});
    EXPECT_EQ(finished(30000), 1);
    EXPECT_TRUE(events.contains("columns differ")) << events.toStdString();
    EXPECT_EQ(csv(), "time,something else\r\n");
}

} // namespace
} // namespace nxf
