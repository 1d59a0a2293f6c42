#include "sim/line_faults.h"

namespace nxf::sim {

const QByteArray LineFaults::kGarbageLine = QByteArrayLiteral("#~#~#\r\n");

LineFaults::LineFaults(FaultOptions options) : options_(std::move(options)), engine_(options_.seed) {}

QByteArray LineFaults::garbageBefore()
{
    QByteArray bytes;
    if (due(options_.garbageLineEvery))
        bytes += kGarbageLine;
    if (due(options_.garbageBytesEvery)) {
        std::uniform_int_distribution<int> count(1, kMaxStrayBytes);
        // Any byte but the line feed, which would end them as a line of their own.
        std::uniform_int_distribution<int> byte(0, 254);
        for (int n = count(engine_); n > 0; --n) {
            const int b = byte(engine_);
            bytes += char(b >= '\n' ? b + 1 : b);
        }
    }
    return bytes;
}

int LineFaults::holdMs(const QString& address) const
{
    const bool listed = address.isEmpty() ? !options_.staleAddresses.isEmpty()
                                          : options_.staleAddresses.contains(address, Qt::CaseInsensitive);
    return listed || due(options_.staleEvery) ? options_.staleMs : 0;
}

} // namespace nxf::sim
