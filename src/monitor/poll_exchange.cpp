/*
 * Runs one poll command through the exchange path and wraps the reply with three facts: whether a
 * line came, whether a second answer collided with it, and how long the exchange took. A closed
 * port, or a link destroyed during the exchange, gives a default PollReply.
 */
#include "monitor/poll_exchange.h"

#include <QPointer>

namespace nxf {

PollReply pollExchange(Exchanges& door, Clock& clock, const DeviceCommand& command)
{
    CommandLink& link = door.link();
    if (!link.port().isOpen())
        return {};
    const QPointer<CommandLink> alive(&link);
    const qint64 start = clock.monotonicMs();
    PollReply r;
    // A second answer in the chunk of the first is reported before the exchange returns.
    const quint64 before = link.lastExchangeId();
    bool collided = false;
    const QMetaObject::Connection watch =
        QObject::connect(&link, &CommandLink::lineCollision,
                         [&collided, before](quint64 id, const QString&) { collided |= id > before; });
    r.text = door.exchange(
        command, {.linkWait = LinkWait::Always, .replyToStatus = true, .openPort = false, .pauseMonitor = false});
    // If the link died during the exchange, the collision connection went with it, so the code
    // returns before it is touched.
    if (!alive)
        return {};
    QObject::disconnect(watch);
    r.collided = collided;
    r.answered = link.lastReplyArrived();
    r.latencyMs = clock.monotonicMs() - start;
    return r;
}

} // namespace nxf
