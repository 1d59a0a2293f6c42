/*
 * Checks how parseGatewayCommandLine turns a stored window configuration plus command-line
 * arguments into gateway options, or into a refusal with a reason. Each test writes settings into
 * a fresh store and calls parse, which supplies a program name and a fixed program directory. The
 * expectations show three rules. Stored settings are the defaults and each option overrides just
 * its own field. A bad argument gives no options and an error naming what was wrong. --help gives
 * neither options nor an error, only help text.
 */
#include "gateway/gateway_options.h"
#include "port/settings_store.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace nxf {
namespace {

// Each instance has its own temporary directory, so a store starts empty. Because dir is declared
// first, it is constructed before the QSettings path is built from it.
struct WindowSettings {
    QTemporaryDir dir;
    SettingsStore store{std::make_unique<QSettings>(dir.filePath("window.ini"), QSettings::IniFormat)};
};

GatewayCommandLine parse(const SettingsStore& window, QStringList args)
{
    args.prepend(QStringLiteral("nxf-monitor"));
    return parseGatewayCommandLine(args, window, QStringLiteral("/srv/nxf"));
}

TEST(GatewayOptions, TheWindowsStoredSamplingChoiceGivesTheInterval)
{
    // Each case stores a raw text as the TimeMs setting and expects an interval. A non-numeric,
    // negative or out-of-range index falls back to 50 ms, the same as index 0.
    const struct {
        const char* stored;
        int intervalMs;
    } cases[] = {
        {"0", 50},  // the first choice
        {"13", 0},  // "0 (as fast as the line allows)"
        {"14", 50}, // outside the list: the default, not as fast as the line
        {"-1", 50}, {"abc", 50},
    };
    for (const auto& c : cases) {
        // A new WindowSettings for each case, so the previous case's stored index cannot leak into
        // the next.
        WindowSettings w;
        w.store.setText(SettingKey::TimeMs, QString::fromLatin1(c.stored));
        const GatewayCommandLine line = parse(w.store, {});
        ASSERT_TRUE(line.options) << c.stored;
        EXPECT_EQ(line.options->intervalMs, c.intervalMs) << "stored index " << c.stored;
    }
}

TEST(GatewayOptions, WithoutOptionsTheWindowsLineIsWatched)
{
    WindowSettings w;
    w.store.setNumber(SettingKey::CommPort, 3);
    w.store.setPortPath(3, QStringLiteral("/dev/ttyUSB7"));
    w.store.setText(SettingKey::Settings, QStringLiteral("19200,e,7,1"));
    w.store.setFlag(SettingKey::Interface, false); // RS-485
    w.store.setNumber(SettingKey::TimeMs, 2);      // the third choice: 200 ms
    w.store.setNumber(SettingKey::Handshaking, 2);

    // With no arguments, every field comes from the store or a default: no CSV path, no MQTT URL,
    // duration 0.
    const GatewayCommandLine line = parse(w.store, {});
    ASSERT_TRUE(line.options) << line.error.toStdString();
    const GatewayOptions& o = *line.options;
    EXPECT_EQ(o.portPath, "/dev/ttyUSB7");
    EXPECT_EQ(o.lineSettings, "19200,E,7,1");
    EXPECT_EQ(o.wiring, Wiring::Rs485);
    EXPECT_EQ(o.intervalMs, 200);
    EXPECT_EQ(o.handshaking, 2);
    EXPECT_EQ(o.setupFile, "/srv/nxf/setup.dat");
    EXPECT_TRUE(o.csvPath.isEmpty());
    EXPECT_TRUE(o.mqttUrl.isEmpty());
    EXPECT_EQ(o.durationS, 0);

    // Each option overrides one setting and leaves the others.
    const GatewayCommandLine given =
        parse(w.store, {"--port", "/dev/ttyS1", "--rs232", "--baud", "9600", "--setup", "/tmp/line.dat", "--interval",
                        "0", "--csv", "/tmp/r.csv", "--mqtt", "mqtt://broker/plant", "--duration", "60"});
    ASSERT_TRUE(given.options) << given.error.toStdString();
    EXPECT_EQ(given.options->portPath, "/dev/ttyS1");
    EXPECT_EQ(given.options->wiring, Wiring::Rs232);
    // --baud replaces only the first field of the stored line settings: "19200,e,7,1" with --baud
    // 9600 gives "9600,E,7,1".
    EXPECT_EQ(given.options->lineSettings, "9600,E,7,1");
    EXPECT_EQ(given.options->setupFile, "/tmp/line.dat");
    EXPECT_EQ(given.options->intervalMs, 0);
    EXPECT_EQ(given.options->csvPath, "/tmp/r.csv");
    EXPECT_EQ(given.options->mqttUrl, "mqtt://broker/plant");
    EXPECT_EQ(given.options->durationS, 60);
}

TEST(GatewayOptions, BadCommandLinesAreRefusedWithTheReason)
{
    WindowSettings w;
    // Each entry pairs a bad argument list with a fragment the error must contain, such as the
    // option's name or the unknown word.
    const struct {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"--rs485", "--rs232"}, "not both"},
        {{"--baud", "fast"}, "--baud"},
        {{"--baud", "0"}, "--baud"},
        {{"--interval", "-5"}, "--interval"},
        {{"--interval", "5s"}, "--interval"},
        {{"--duration", "0"}, "--duration"},
        {{"--port"}, "port"},
        {{"--colour"}, "colour"},
        {{"extra"}, "extra"},
    };
    for (const auto& c : cases) {
        const GatewayCommandLine line = parse(w.store, c.args);
        EXPECT_FALSE(line.options) << c.args.join(' ').toStdString();
        EXPECT_TRUE(line.error.contains(QLatin1String(c.says))) << line.error.toStdString();
    }
    // --help is not an error: the result has no options and an empty error, but its help text
    // names every option and the password environment variable.
    const GatewayCommandLine help = parse(w.store, {"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_TRUE(help.error.isEmpty());
    for (const char* option : {"--port", "--rs485", "--rs232", "--baud", "--setup", "--interval", "--csv", "--mqtt",
                               "--duration", "NXF_MQTT_PASSWORD"})
        EXPECT_TRUE(help.helpText.contains(QLatin1String(option))) << option;
}

} // namespace
} // namespace nxf
