#pragma once
// The simulated bus's answer to a line, as a scripted instrument hands it back: without its line
// end, which the instrument adds. std::nullopt when no instrument answers.

#include "sim/bus.h"

#include <QByteArray>
#include <optional>

namespace nxf::test {

inline std::optional<QByteArray> simReplyLine(sim::Bus& bus, const QByteArray& line)
{
    const std::optional<sim::Reply> reply = bus.respond(line);
    if (!reply)
        return std::nullopt;
    return reply->bytes.endsWith("\r\n") ? reply->bytes.chopped(2) : reply->bytes;
}

} // namespace nxf::test
