/*
 * Carries one command through the link at a time. It opens the port on request, waits until the
 * link is free and until any late reply owed by the same address has come, and refuses framed text
 * that holds control characters. It then sends the command, shows the frame as transmitted and
 * waits for one line. Holding and resuming sampling bracket the exchange when asked. The
 * constructor keeps the link's polling in step with multi-device monitoring.
 */
#include "commands/exchanges.h"

#include "common/wire_text.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

#include <QPointer>

namespace nxf {

Exchanges::Exchanges(CommandLink& link, LinkStatus& status, MonitorState& monitor, QObject* parent)
    : QObject(parent), link_(link), status_(status), monitor_(monitor)
{
    // The multi-device monitor supervises its own replies.
    connect(&monitor, &MonitorState::modesChanged, this, [this] { link_.setPolling(monitor_.multiMonitorOn()); });
    // The signal only reports later changes, so the current mode is applied once here.
    link_.setPolling(monitor_.multiMonitorOn());
}

bool Exchanges::openPort()
{
    if (link_.port().isOpen())
        return true;
    // The opener may run long enough for this object to go away; the pointer tells whether it
    // still exists before the link is read.
    const QPointer<Exchanges> alive(this);
    const bool opened = portOpener_ && portOpener_();
    return alive && opened && link_.port().isOpen();
}

QString Exchanges::exchange(const DeviceCommand& command, const ExchangeOptions& options)
{
    return exchangeLine(command, options).value_or(QString());
}

std::optional<QString> Exchanges::exchangeLine(const DeviceCommand& command, const ExchangeOptions& options)
{
    if (!link_.port().isOpen() && (!options.openPort || !openPort()))
        return std::nullopt;
    const bool refuse = hasControlChars(link_.frame(command));
    const QPointer<Exchanges> alive(this);
    const bool held = options.pauseMonitor && monitor_.holdSampling();

    // Waits for the link, then waits for a late reply the address still owes, and goes round
    // again; the loop ends once the port is closed, the command is refused or no late reply is
    // owed.
    for (;;) {
        if (options.linkWait == LinkWait::Always
            || (options.linkWait == LinkWait::WhenAwaiting && link_.awaitingReply()))
            link_.waitForLink();
        if (!alive)
            return std::nullopt;
        if (!link_.port().isOpen() || refuse || !link_.lateReplyOwed(command.address))
            break;
        link_.waitForLateReply(command.address);
        if (!alive)
            return std::nullopt;
    }
    std::optional<QString> reply;
    if (!link_.port().isOpen()) {
        link_.discardReply();
    } else {
        if (refuse) {
            link_.discardReply();
            status_.showRefused();
        } else {
            link_.sendCommand(command);
        }
        status_.showTransmitted(link_.frame(command));
        if (options.replyToStatus)
            status_.showNextReplyInStatus();
        // A refused command was never sent: no reply belongs to it.
        if (!refuse)
            reply = link_.awaitLine();
        if (!alive)
            return std::nullopt;
    }
    if (held)
        monitor_.resumeSampling();
    return reply;
}

void Exchanges::send(const DeviceCommand& command, bool withStatus)
{
    if (link_.port().isOpen()) {
        if (hasControlChars(link_.frame(command))) {
            link_.discardReply();
            status_.showRefused();
        } else {
            link_.sendCommand(command, CommandLink::Await::None);
        }
    }
    status_.showTransmitted(link_.frame(command));
    if (withStatus)
        status_.showNextReplyInStatus();
}

} // namespace nxf
