#pragma once
// One exchange of a monitoring tick: wait for the free link, send, show the command in
// main_window::lastTransmitted, show the reply line in the "Status" panel, wait for the reply. The
// link never opens the port for a poll: monitoring opened it when it started, and a closed port
// ends the poll.

#include "commands/exchanges.h"
#include "common/clock.h"

#include <QString>

namespace nxf {

struct PollReply {
    QString text;          // the payload; "" when nothing came
    bool answered = false; // a reply line came (not a time-out, not a closed port)
    bool collided = false; // a second answer came with it: neither is a reading
    qint64 latencyMs = 0;  // from the send to the end of the wait

    // Whether the reply may be read as this visit's reading at all (its form is checked apart).
    bool isReading() const { return answered && !collided; }
};

PollReply pollExchange(Exchanges& door, Clock& clock, const DeviceCommand& command);

} // namespace nxf
