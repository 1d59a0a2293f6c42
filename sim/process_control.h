#pragma once
// The bench around the instruments: what flows through them, their gas temperature and pressure,
// changed while the simulator runs, as an operator would for a calibration ("apply 50 C", "set the
// flow to 100 %"). Commands come as text lines, one change each:
//     [<address>] flow <percent> | temperature <deg.C> | pressure <PSIA>
// without an address every instrument takes the change. Each line is answered with one line,
// "ok: <line>" or "error: <why>".

#include "sim/bus.h"

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace nxf::sim {

// Applies one command line to the bus; returns the answer line (without a line end).
QString applyProcessCommand(Bus& bus, const QString& line);

// Reads command lines from a file descriptor (the program's standard input) on the event loop and
// writes each answer, prefixed "nxf-sim: ", to standard output. End of input just stops reading.
class ProcessControl : public QObject {
    Q_OBJECT
public:
    ProcessControl(Bus& bus, int fd, QObject* parent = nullptr);

private:
    void readAvailable();

    Bus& bus_;
    int fd_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
};

} // namespace nxf::sim
