/*
 * Turns operator text lines into changes of the instruments' process conditions. readAvailable
 * gathers bytes in pending_, cuts them at line feeds and passes each non-empty trimmed line to
 * applyProcessCommand, whose answer is printed. applyProcessCommand looks the quantity up in
 * kQuantities, range-checks the value and writes it through a pointer to member into a copy of
 * each chosen instrument's ProcessConditions, which is then set back.
 */
#include "sim/process_control.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace nxf::sim {

namespace {

// Pairs a command word with the field it sets and the inclusive range its value must lie in, so
// one loop serves all three quantities.
struct Quantity {
    const char* name;
    double ProcessConditions::*field;
    double min;
    double max;
};

const Quantity kQuantities[] = {
    {"flow", &ProcessConditions::flowPercent, 0.0, 150.0},
    {"temperature", &ProcessConditions::temperatureC, -50.0, 150.0},
    {"pressure", &ProcessConditions::pressurePsia, 0.0, 1000.0},
};

// A line of command text stays bounded however long the input runs without a line end.
constexpr qsizetype kMaxCommandLine = 256;

} // namespace

QString applyProcessCommand(Bus& bus, const QString& line)
{
    QStringList words = line.simplified().split(u' ', Qt::SkipEmptyParts);
    Instrument* only = nullptr;
    // Three words means the first is an address; an address isBusAddress rejects and one the bus
    // lacks get the same answer.
    if (words.size() == 3) {
        only = isBusAddress(words.first()) ? bus.find(words.first()) : nullptr;
        if (!only)
            return QStringLiteral("error: no instrument at \"%1\"").arg(words.first());
        words.removeFirst();
    }
    if (words.size() != 2)
        return QStringLiteral("error: expected [<address>] flow|temperature|pressure <value>");
    const Quantity* quantity = nullptr;
    for (const Quantity& q : kQuantities) {
        if (words[0].compare(QLatin1String(q.name), Qt::CaseInsensitive) == 0)
            quantity = &q;
    }
    bool ok = false;
    const double value = words[1].toDouble(&ok);
    if (!quantity)
        return QStringLiteral("error: unknown quantity \"%1\"").arg(words[0]);
    // Bounds are inclusive: flow 150 passes, 150.1 fails; a non-number such as "abc" leaves ok
    // false.
    if (!ok || value < quantity->min || value > quantity->max)
        return QStringLiteral("error: %1 takes a number from %2 to %3")
            .arg(QLatin1String(quantity->name))
            .arg(quantity->min)
            .arg(quantity->max);
    // Without an address only stays null and every instrument takes the value; the other two
    // quantities survive because the whole struct is read, changed and set back.
    for (const auto& instrument : bus.instruments()) {
        if (only && instrument.get() != only)
            continue;
        ProcessConditions process = instrument->process();
        process.*(quantity->field) = value;
        instrument->setProcess(process);
    }
    return QStringLiteral("ok: ") + line.simplified();
}

ProcessControl::ProcessControl(Bus& bus, int fd, QObject* parent)
    : QObject(parent), bus_(bus), fd_(fd), notifier_(new QSocketNotifier(fd, QSocketNotifier::Read, this))
{
    connect(notifier_, &QSocketNotifier::activated, this, &ProcessControl::readAvailable);
}

void ProcessControl::readAvailable()
{
    char buffer[512];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    if (n <= 0) {
        notifier_->setEnabled(false);
        return;
    }
    pending_.append(buffer, n);
    qsizetype end;
    while ((end = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromLocal8Bit(pending_.left(end)).trimmed();
        pending_.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        std::printf("nxf-sim: %s\n", qPrintable(applyProcessCommand(bus_, line)));
        std::fflush(stdout);
    }
    // Only an unfinished tail remains here, so a partial line over 256 bytes is dropped; its rest,
    // once its line feed arrives, is taken as a line of its own.
    if (pending_.size() > kMaxCommandLine)
        pending_.clear();
}

} // namespace nxf::sim
