// nxf-monitor: multi-device monitoring of a line without a window, to a CSV file and an MQTT
// broker, with what happens on standard error.
#include "common/program_dir.h"
#include "gateway/event_log.h"
#include "gateway/gateway.h"
#include "gateway/gateway_options.h"
#include "gateway/quiet_clock.h"
#include "gateway/stop_signals.h"
#include "port/settings_store.h"

#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

namespace {

// The window's names: the same settings and the same program directory.
const QString kWindowName = QStringLiteral("NXF Control Terminal");

enum Exit { Done = 0, Failed = 1, BadCommandLine = 2 };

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
    if (!line.options) {
        std::fprintf(stderr, "nxf-monitor: %s\nTry nxf-monitor --help.\n", qPrintable(line.error));
        return BadCommandLine;
    }
    const nxf::GatewayOptions& options = *line.options;

    nxf::EventLog log;
    nxf::QuietClock clock;
    nxf::Gateway gateway(options, log, clock);
    nxf::StopSignals stopSignals;
    int exitCode = Done;
    QObject::connect(&stopSignals, &nxf::StopSignals::received, &gateway, [&](const QString& name) {
        log.write(clock.now(), name + QStringLiteral(" received: stopping"));
        gateway.stop();
    });
    QObject::connect(&gateway, &nxf::Gateway::stopped, &app, [&] {
        log.write(clock.now(), QStringLiteral("stopped after %1 visits").arg(gateway.visits()));
        // Out of the handler first: stopped() may come from inside a visit.
        QTimer::singleShot(0, &app, [exitCode] { QCoreApplication::exit(exitCode); });
    });
    QTimer::singleShot(0, &app, [&] {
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
