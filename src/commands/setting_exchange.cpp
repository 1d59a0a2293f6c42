/*
 * Builds the setting commands' shared steps: matching an acknowledgement, cutting the value echoed
 * after an acknowledgement code, and a mode switch that writes its field only after an
 * acknowledged guarded exchange. It also provides a scoped hold on single-device sampling that
 * resumes on destruction, and an exchange sent while that hold is in force.
 */
#include "commands/setting_exchange.h"

namespace nxf {

bool acknowledged(const QString& reply, const QString& ack, AckMatch match)
{
    return match == AckMatch::Whole ? reply == ack : reply.startsWith(ack);
}

std::optional<QString> ackTail(const QString& reply, const QString& ack)
{
    if (!reply.startsWith(ack))
        return std::nullopt;
    // A reply equal to the code gives an empty tail, not nothing.
    return reply.mid(ack.size());
}

std::optional<QString> guardedTail(CommandRunner& runner, const QString& command, const QString& ack, int position)
{
    const std::optional<QString> reply = runner.guarded(command, position);
    // Nothing comes back both when no reply arrived and when the reply lacks the code, so callers
    // cannot tell the two apart.
    return reply ? ackTail(*reply, ack) : std::nullopt;
}

bool runModeSwitch(CommandRunner& runner, InfoPanelView& panel, const ModeSwitch& s, int position)
{
    DeviceRegistry& registry = runner.registry();
    // The reply belongs to the device the command went to, even if another one was chosen while
    // it was awaited.
    const int p = position == 0 ? registry.currentDevice : position;
    // Checked after 0 is resolved, so an invalid current device also makes the switch fail.
    if (!DeviceRegistry::isValidPosition(p))
        return false;
    const std::optional<QString> reply = runner.guarded(QString::fromLatin1(s.command), p);
    if (!reply || !acknowledged(*reply, QString::fromLatin1(s.ack), s.match))
        return false;
    // The state of p is written whether or not p is still the current device.
    registry.state(p).*s.field = s.value;
    if (p == registry.currentDevice)
        (panel.*s.showMode)(s.value == 1, s.spacing);
    return true;
}

// held_ records whether holdSampling took the hold, so the destructor resumes only a hold this
// object took.
MonitorHold::MonitorHold(MonitorState& monitor) : monitor_(&monitor), held_(monitor.holdSampling()) {}

MonitorHold::~MonitorHold()
{
    // The QPointer turns null if the MonitorState is destroyed first, and then nothing is resumed.
    if (held_ && monitor_)
        monitor_->resumeSampling();
}

std::optional<QString> heldExchange(CommandRunner& runner, const QString& command, int position, LinkWait linkWait,
                                    bool replyToStatus)
{
    const std::optional<DeviceCommand> addressed = runner.address(command, position);
    if (!addressed || !runner.portCheck())
        return std::nullopt;
    return runner.door().exchange(
        *addressed, {.linkWait = linkWait, .replyToStatus = replyToStatus, .openPort = true, .pauseMonitor = false});
}

} // namespace nxf
