// nxf-sim: simulated instruments on a pseudo terminal, for end-to-end tests and as a demo
// instrument without hardware.

#include "sim/line_server.h"
#include "sim/pty_link.h"
#include "sim/signal_quit.h"
#include "sim/sim_config.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("nxf-sim"));

    QCommandLineParser parser;
    QString error;
    const std::optional<nxf::sim::SimConfig> config = nxf::sim::parseSimArguments(parser, app.arguments(), &error);
    if (!config) {
        std::fprintf(stderr, "nxf-sim: %s\n", qPrintable(error));
        return 2;
    }
    if (parser.isSet(QStringLiteral("help")))
        parser.showHelp(0);

    nxf::sim::SignalQuit quitOnSignal;
    if (!quitOnSignal.install()) {
        std::fprintf(stderr, "nxf-sim: cannot handle SIGINT/SIGTERM\n");
        return 1;
    }
    nxf::sim::PtyLink link;
    if (!link.open(&error) || (!config->linkPath.isEmpty() && !link.linkAt(config->linkPath, &error))) {
        std::fprintf(stderr, "nxf-sim: %s\n", qPrintable(error));
        return 1;
    }
    const std::unique_ptr<nxf::sim::Bus> bus = nxf::sim::buildBus(*config);
    nxf::sim::LineServer server(*bus, config->timing, [&link](const QByteArray& bytes) { link.write(bytes); });
    QObject::connect(&link, &nxf::sim::PtyLink::received, &server, &nxf::sim::LineServer::receive);

    std::printf("nxf-sim: serving on %s\n", qPrintable(link.slavePath()));
    std::fflush(stdout);
    return app.exec();
}
