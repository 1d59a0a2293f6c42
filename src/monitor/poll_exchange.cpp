#include "monitor/poll_exchange.h"

#include <QPointer>

namespace nxf {

PollReply pollExchange(CommandLink& link, Clock& clock, const QString& framedCommand)
{
    if (!link.port().isOpen())
        return {};
    const QPointer<CommandLink> alive(&link);
    const qint64 start = clock.monotonicMs();
    PollReply r;
    r.text = link.exchange(framedCommand, {.linkWait = LinkWait::Always,
                                           .replyToStatus = true,
                                           .openPort = false,
                                           .pauseMonitor = false});
    if (!alive)
        return {};
    r.answered = link.lastReplyArrived();
    r.latencyMs = clock.monotonicMs() - start;
    return r;
}

} // namespace nxf
