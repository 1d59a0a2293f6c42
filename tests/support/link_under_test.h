#pragma once
// The command link with what the program puts around it: the monitor state, the status presenter
// and the exchange front door. Tests that drive the link by framed text ("!0A,t,z") and read the
// panels go through here; the framed text is taken apart into {address, body} the way the window
// would have handed it to the front door.

#include "commands/exchanges.h"
#include "common/wire_text.h"
#include "transport/command_link.h"
#include "transport/link_status.h"
#include "transport/monitor_state.h"

namespace nxf::test {

class LinkUnderTest : public CommandLink {
public:
    LinkUnderTest(SerialPort& port, Prompts& prompts, Clock& clock)
        : CommandLink(port), status(*this, monitor, prompts, clock), door(*this, status, monitor)
    {}

    MonitorState monitor;
    LinkStatus status;
    Exchanges door;

    operator Exchanges&() { return door; }
    operator LinkStatus&() { return status; }
    operator MonitorState&() { return monitor; }

    // {address, body} of a framed command in the current wiring.
    DeviceCommand unframe(const QString& framed) const
    {
        const qsizetype comma = framed.indexOf(u',');
        if (wiring() == Wiring::Rs232 || !framed.startsWith(u'!') || comma < 0)
            return {QString(), framed};
        return {framed.mid(1, comma - 1), framed.mid(comma + 1)};
    }

    using CommandLink::frame;
    QString frame(const QString& address, const QString& command) const
    {
        return frame(DeviceCommand{address, command});
    }
    void setRs232Mode(bool rs232) { setWiring(rs232 ? Wiring::Rs232 : Wiring::Rs485); }
    bool rs232Mode() const { return wiring() == Wiring::Rs232; }

    // Straight to the line, past the front door's checks: for tests of the line's own work.
    void SendCommand(const QString& framed) { sendCommand(unframe(framed)); }
    void sendUnawaited(const QString& framed) { door.send(unframe(framed)); }
    bool lateReplyOwed(const QString& framed) const { return CommandLink::lateReplyOwed(unframe(framed).address); }
    void waitForLateReply(const QString& framed) { CommandLink::waitForLateReply(unframe(framed).address); }
    QString exchange(const QString& framed, const ExchangeOptions& options = {})
    {
        return door.exchange(unframe(framed), options);
    }
    std::optional<QString> exchangeLine(const QString& framed, const ExchangeOptions& options = {})
    {
        return door.exchangeLine(unframe(framed), options);
    }
    void setPortOpener(std::function<bool()> opener) { door.setPortOpener(std::move(opener)); }
    bool openPort() { return door.openPort(); }

    QString statusText() const { return status.statusText(); }
    QString transmitted() const { return status.transmitted(); }
    QString received() const { return status.received(); }
    void showTransmitted(const QString& text) { status.showTransmitted(text); }
    void setReceived(const QString& text) { status.setReceived(text); }
    void showNextReplyInStatus() { status.showNextReplyInStatus(); }
    void forgetStatusReply() { status.forgetStatusReply(); }
    int commErrorCount() const { return status.commErrorCount(); }
    void resetErrorCount() { status.resetErrorCount(); }
    QString lastErrorText() const { return status.lastErrorText(); }
    void setStatusLifetime(int ms) { status.setStatusLifetime(ms); }

    void beginSingleMonitor() { monitor.beginSingleMonitor(); }
    void endSingleMonitor() { monitor.endSingleMonitor(); }
    bool singleMonitorOn() const { return monitor.singleMonitorOn(); }
    void beginMultiMonitor() { monitor.beginMultiMonitor(); }
    void endMultiMonitor() { monitor.endMultiMonitor(); }
    bool multiMonitorOn() const { return monitor.multiMonitorOn(); }
    void setSamplingTimer(QTimer* timer) { monitor.setSamplingTimer(timer); }
    bool holdSampling() { return monitor.holdSampling(); }
    void resumeSampling() { monitor.resumeSampling(); }
};

} // namespace nxf::test

namespace nxf {
using test::LinkUnderTest;
}
