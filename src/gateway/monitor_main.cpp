// nxf-monitor: multi-device monitoring of a line without a window, to a CSV file and an MQTT
// broker, with what happens on standard error.
#include "common/program_dir.h"
#include "common/wall_clock.h"
#include "gateway/event_log.h"
#include "gateway/gateway.h"
#include "gateway/gateway_options.h"
#include "gateway/mqtt_bridge.h"
#include "gateway/mqtt_publisher.h"
#include "gateway/mqtt_target.h"
#include "gateway/stop_signals.h"
#include "port/settings_store.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <memory>

namespace {

// The window's names: the same settings and the same program directory.
const QString kWindowName = QStringLiteral("NXF Control Terminal");

enum Exit { Done = 0, Failed = 1, BadCommandLine = 2 };

// How long a stop waits for the broker to take what is still queued.
constexpr int kBrokerDeadlineMs = 10000;

int refuse(const QString& why)
{
    std::fprintf(stderr, "nxf-monitor: %s\nTry nxf-monitor --help.\n", qPrintable(why));
    return BadCommandLine;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName(kWindowName);
    QCoreApplication::setApplicationName(kWindowName);

    const nxf::SettingsStore window;
    const nxf::GatewayCommandLine line = nxf::parseGatewayCommandLine(app.arguments(), window, nxf::programDir());
    if (!line.helpText.isEmpty()) {
        std::fputs(qPrintable(line.helpText), stdout);
        return Done;
    }
    if (!line.options)
        return refuse(line.error);
    const nxf::GatewayOptions& options = *line.options;
    std::optional<nxf::MqttTarget> broker;
    if (!options.mqttUrl.isEmpty()) {
        QString why;
        broker = nxf::MqttTarget::parse(options.mqttUrl, &why);
        if (!broker)
            return refuse(QStringLiteral("--mqtt: ") + why);
    }

    nxf::EventLog log;
    nxf::WallClock clock;
    nxf::Gateway gateway(options, log, clock);
    std::unique_ptr<nxf::MqttPublisher> publisher;
    std::unique_ptr<nxf::MqttBridge> bridge;
    if (broker) {
        publisher = std::make_unique<nxf::MqttPublisher>(*broker);
        bridge = std::make_unique<nxf::MqttBridge>(gateway, *publisher, log, clock);
        log.write(clock.now(), QStringLiteral("publishing to %1").arg(broker->shown()));
    }
    nxf::StopSignals stopSignals;
    QObject::connect(&stopSignals, &nxf::StopSignals::received, &gateway, [&](const QString& name) {
        log.write(clock.now(), name + QStringLiteral(" received: stopping"));
        gateway.stop();
    });
    QObject::connect(&gateway, &nxf::Gateway::stopped, &app, [&] {
        log.write(clock.now(), QStringLiteral("stopped after %1 visits").arg(gateway.visits()));
        // Out of the handler first: stopped() may come from inside a visit.
        QTimer::singleShot(0, &app, [&] {
            if (publisher) {
                publisher->finish(kBrokerDeadlineMs);
                log.write(clock.now(), bridge->summary());
            }
            QCoreApplication::exit(Done);
        });
    });
    QTimer::singleShot(0, &app, [&] {
        // Readings wait in the publisher's queue until the broker is reached.
        if (publisher)
            publisher->start();
        if (!gateway.start()) {
            QCoreApplication::exit(Failed);
            return;
        }
        if (options.durationS > 0)
            QTimer::singleShot(options.durationS * 1000, &gateway, [&] {
                log.write(clock.now(), QStringLiteral("%1 s passed: stopping").arg(options.durationS));
                gateway.stop();
            });
    });
    return QCoreApplication::exec();
}
