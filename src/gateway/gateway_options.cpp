/*
 * Turns the command line into GatewayOptions. windowDefaults() reads the window's stored port
 * number, line settings, handshaking, interface and sampling index, keeping GatewayOptions' own
 * defaults where a value is missing or out of range. parseGatewayCommandLine() then applies each
 * given option over those values. The result carries options, a help text or an error: help and
 * each error return at once, and only a command line accepted in full sets options.
 */
#include "gateway/gateway_options.h"

#include "common/number_text.h"
#include "port/port_controller.h"
#include "port/qt_serial_port.h"
#include "port/settings_store.h"
#include "registry/setup_file.h"

#include <QCommandLineParser>
#include <limits>

namespace nxf {

namespace {

// The window's settings as the program without a window starts from them.
GatewayOptions windowDefaults(const SettingsStore& window, const QString& setupDir)
{
    GatewayOptions o;
    const QString commPort = window.text(SettingKey::CommPort);
    // An empty CommPort means port 1, and a number outside 1..PortCount, such as 0, falls back to
    // 1 as well.
    const int number = commPort.isEmpty() ? 1 : lenientInt(commPort);
    o.portPath = window.portPath(number >= 1 && number <= SettingsStore::PortCount ? number : 1);
    // Stored line settings are kept only when they parse, and then in the form lineSettingsText()
    // writes.
    if (const std::optional<LineSettings> line = parseLineSettings(window.text(SettingKey::Settings), nullptr))
        o.lineSettings = lineSettingsText(*line);
    const int handshaking = lenientInt(window.text(SettingKey::Handshaking));
    // A handshaking value outside None..XonRts becomes 0.
    o.handshaking = handshaking >= Handshake::None && handshaking <= Handshake::XonRts ? handshaking : 0;
    // An unset Interface flag keeps the default RS-232; true means RS-232, false RS-485.
    if (const std::optional<bool> rs232 = window.flag(SettingKey::Interface))
        o.wiring = *rs232 ? Wiring::Rs232 : Wiring::Rs485;
    // A damaged index means no visits in the window; here it keeps the default rather than
    // turning into "as fast as the line allows".
    const QString index = window.text(SettingKey::TimeMs);
    if (!index.isEmpty())
        if (const int stored = PortController::multiSamplingAt(lenientInt(index)); stored >= 0)
            o.intervalMs = stored;
    o.setupFile = setupFilePath(setupDir);
    return o;
}

// A whole number in [low, high] from an option, or nothing.
std::optional<int> wholeNumber(const QString& text, int low, int high)
{
    // toInt() fails on text that is not a whole number or lies beyond int's range; with low 1,
    // "9600" gives 9600, while "96k" and "-1" give nothing.
    bool ok = false;
    const int n = text.toInt(&ok);
    return ok && n >= low && n <= high ? std::optional<int>(n) : std::nullopt;
}

} // namespace

GatewayCommandLine parseGatewayCommandLine(const QStringList& arguments, const SettingsStore& window,
                                           const QString& setupDir)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Monitors every instrument of a line without a window: their readings go to a CSV file "
                       "and to an MQTT broker, what happens to standard error. Without options it watches the "
                       "line configured in NXF Control Terminal."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this text."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("The serial device, e.g. /dev/ttyUSB0."),
                                  QStringLiteral("PATH"));
    const QCommandLineOption rs485(QStringLiteral("rs485"), QStringLiteral("An RS-485 line of addressed instruments."));
    const QCommandLineOption rs232(QStringLiteral("rs232"), QStringLiteral("One instrument on RS-232."));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("The line's speed."), QStringLiteral("N"));
    const QCommandLineOption setup(QStringLiteral("setup"), QStringLiteral("The device table (setup.dat) to monitor."),
                                   QStringLiteral("FILE"));
    const QCommandLineOption interval(
        QStringLiteral("interval"), QStringLiteral("Milliseconds between visits; 0 polls as fast as the line allows."),
        QStringLiteral("MS"));
    const QCommandLineOption csv(QStringLiteral("csv"),
                                 QStringLiteral("Records a row per pass to FILE (appended when its header matches)."),
                                 QStringLiteral("FILE"));
    const QCommandLineOption mqtt(
        QStringLiteral("mqtt"),
        QStringLiteral("Publishes to mqtt[s]://HOST[:PORT]/PREFIX; user and password from NXF_MQTT_USER and "
                       "NXF_MQTT_PASSWORD."),
        QStringLiteral("URL"));
    const QCommandLineOption duration(QStringLiteral("duration"),
                                      QStringLiteral("Stops after SECONDS (otherwise on SIGINT or SIGTERM)."),
                                      QStringLiteral("SECONDS"));
    parser.addOptions({help, port, rs485, rs232, baud, setup, interval, csv, mqtt, duration});

    GatewayCommandLine out;
    // Unknown options and options lacking their value end here with the parser's own text.
    if (!parser.parse(arguments)) {
        out.error = parser.errorText();
        return out;
    }
    // --help wins over every other option, checked or not.
    if (parser.isSet(help)) {
        out.helpText = parser.helpText();
        return out;
    }
    if (!parser.positionalArguments().isEmpty()) {
        out.error = QStringLiteral("Unexpected argument \"%1\".").arg(parser.positionalArguments().first());
        return out;
    }
    // The window's settings are read only once the command line has parsed.
    GatewayOptions o = windowDefaults(window, setupDir);
    if (parser.isSet(rs485) && parser.isSet(rs232)) {
        out.error = QStringLiteral("Choose --rs485 or --rs232, not both.");
        return out;
    }
    if (parser.isSet(rs485) || parser.isSet(rs232))
        o.wiring = parser.isSet(rs485) ? Wiring::Rs485 : Wiring::Rs232;
    if (parser.isSet(port)) {
        o.portPath = parser.value(port);
        if (o.portPath.isEmpty()) {
            out.error = QStringLiteral("--port needs the path of a serial device.");
            return out;
        }
    }
    if (parser.isSet(baud)) {
        // --baud changes only the speed: parity, data and stop bits stay as the window or the
        // default had them.
        LineSettings line = *parseLineSettings(o.lineSettings, nullptr);
        const std::optional<int> speed = wholeNumber(parser.value(baud), 1, std::numeric_limits<int>::max());
        if (!speed) {
            out.error = QStringLiteral("Invalid --baud \"%1\": give the speed as a positive whole number, e.g. 9600.")
                            .arg(parser.value(baud));
            return out;
        }
        line.baudRate = *speed;
        o.lineSettings = lineSettingsText(line);
    }
    if (parser.isSet(setup))
        o.setupFile = parser.value(setup);
    if (parser.isSet(interval)) {
        // 3600 * 1000 ms is one hour.
        const std::optional<int> ms = wholeNumber(parser.value(interval), 0, 3600 * 1000);
        if (!ms) {
            out.error = QStringLiteral("Invalid --interval \"%1\": give milliseconds from 0 to 3600000.")
                            .arg(parser.value(interval));
            return out;
        }
        o.intervalMs = *ms;
    }
    if (parser.isSet(duration)) {
        // The bound keeps durationS * 1000, used as a timer's milliseconds, within int: with an
        // int maximum of 2147483647 the limit is 2147483 s.
        const std::optional<int> s = wholeNumber(parser.value(duration), 1, std::numeric_limits<int>::max() / 1000);
        if (!s) {
            out.error = QStringLiteral("Invalid --duration \"%1\": give whole seconds, at least 1.")
                            .arg(parser.value(duration));
            return out;
        }
        o.durationS = *s;
    }
    // An option not given reads as empty, which means no CSV and no MQTT.
    o.csvPath = parser.value(csv);
    o.mqttUrl = parser.value(mqtt);
    out.options = o;
    return out;
}

} // namespace nxf
