// nxf-sim: simulated instruments on a pseudo terminal, for end-to-end tests and as a demo
// instrument without hardware.

#include "sim/process_control.h"
#include "sim/served_line.h"
#include "sim/signal_events.h"
#include "sim/sim_config.h"

#include <QCoreApplication>

#include <cstdio>
#include <unistd.h>

namespace {

void say(const QString& text)
{
    // Flushes at once so status lines reach a reader of stdout immediately, even when stdout is a
    // pipe.
    std::printf("nxf-sim: %s\n", qPrintable(text));
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nxf-sim"));

    QCommandLineParser parser;
    QString error;
    // Argument errors and a bus that cannot be built exit with status 2; failing to install the
    // signal handlers or to plug in exits with 1.
    const std::optional<nxf::sim::SimConfig> config = nxf::sim::parseSimArguments(parser, app.arguments(), &error);
    if (!config) {
        std::fprintf(stderr, "nxf-sim: %s\n", qPrintable(error));
        return 2;
    }
    // showHelp prints the options and ends the process with status 0, so help is handled only
    // after the arguments have parsed.
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    nxf::sim::SignalEvents signalEvents;
    if (!signalEvents.install()) {
        std::fprintf(stderr, "nxf-sim: cannot handle SIGINT/SIGTERM/SIGUSR1\n");
        return 1;
    }
    const std::unique_ptr<nxf::sim::Bus> bus = nxf::sim::buildBus(*config, &error);
    if (!bus) {
        std::fprintf(stderr, "nxf-sim: %s\n", qPrintable(error));
        return 2;
    }
    nxf::sim::ServedLine line(*bus, config->timing, config->presence);
    QObject::connect(&line, &nxf::sim::ServedLine::serving, [](const QString& pty) { say("serving on " + pty); });
    QObject::connect(&line, &nxf::sim::ServedLine::vanished, [] { say(QStringLiteral("line gone")); });
    QObject::connect(&line, &nxf::sim::ServedLine::returnFailed, [](const QString& why) {
        std::fprintf(stderr, "nxf-sim: the line cannot come back: %s\n", qPrintable(why));
    });
    QObject::connect(&signalEvents, &nxf::sim::SignalEvents::unplugRequested, &line, &nxf::sim::ServedLine::unplug);
    if (!line.plugIn(&error)) {
        std::fprintf(stderr, "nxf-sim: %s\n", qPrintable(error));
        return 1;
    }
    // Declared after bus, so it is destroyed before the bus it was given.
    std::unique_ptr<nxf::sim::ProcessControl> control;
    if (config->controlStdin)
        control = std::make_unique<nxf::sim::ProcessControl>(*bus, STDIN_FILENO);
    // From here on all work happens in the event loop: the line serves, and unplugRequested
    // triggers unplug.
    return app.exec();
}
