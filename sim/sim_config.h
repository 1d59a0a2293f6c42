#pragma once
// The command line of nxf-sim and the bus it builds.

#include "sim/bus.h"
#include "sim/line_server.h"
#include "sim/served_line.h"

#include <QCommandLineParser>
#include <QStringList>
#include <memory>
#include <optional>

namespace nxf::sim {

struct SimConfig {
    QStringList addresses; // RS-485 addresses; empty for one RS-232 instrument
    BusOptions bus;
    LineTiming timing;
    LinePresence presence;        // the link path, unplugging and return
    InstrumentOptions instrument; // the settings every instrument starts from
    QStringList withoutOption;    // RS-485 addresses whose instrument lacks the temperature/pressure option
    // Commands each matching instrument is given before the line is served, as if an operator had
    // set it up: lines of instruments whose settings differ.
    QList<CommandMatch> presets;
    bool seeded = false;
    bool controlStdin = false; // process changes are read from standard input
};

// Declares the options on `parser` (with --help) and reads `arguments`. On a bad value returns
// nothing and sets `error`.
std::optional<SimConfig> parseSimArguments(QCommandLineParser& parser, const QStringList& arguments, QString* error);

// The bus with its instruments; instrument n gets the seed plus n, so each has its own noise. A
// preset an instrument refuses (an error reply) or one that matches no instrument gives nothing
// and says why in `error`.
std::unique_ptr<Bus> buildBus(const SimConfig& config, QString* error = nullptr);

} // namespace nxf::sim
