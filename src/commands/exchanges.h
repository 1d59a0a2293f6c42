#pragma once
// The one front door for exchanges with the instruments. Every sender hands it a command {address,
// body}; the door opens the port if asked, holds single-device sampling, waits for the link,
// refuses a command holding a control character (it would end the line early and put a second
// command on the line), frames and sends it, shows it in main_window::lastTransmitted, waits for
// the reply and resumes sampling. A sender that waits for the reply calls exchange() or
// exchangeLine(); one that does not calls send().

#include "transport/command_link.h"
#include "transport/framing.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace nxf {

class LinkStatus;
class MonitorState;

// How a caller waits for the link before sending.
enum class LinkWait {
    Always,       // until the link is free
    WhenAwaiting, // only while a reply is still awaited
    Never,
};

struct ExchangeOptions {
    LinkWait linkWait = LinkWait::Always;
    bool replyToStatus = false; // show the reply line in the "Status" panel
    bool openPort = true;       // open the port first when it is closed
    bool pauseMonitor = true;   // hold single-device sampling during the exchange
};

class Exchanges : public QObject {
    Q_OBJECT
public:
    Exchanges(CommandLink& link, LinkStatus& status, MonitorState& monitor, QObject* parent = nullptr);

    CommandLink& link() { return link_; }
    LinkStatus& status() { return status_; }
    MonitorState& monitor() { return monitor_; }
    SerialPort& port() { return link_.port(); }
    Wiring wiring() const { return link_.wiring(); }

    // Opening the port on behalf of a sender: the window installs the port controller's open.
    void setPortOpener(std::function<bool()> opener) { portOpener_ = std::move(opener); }
    // True when the port is open afterwards (the opener reports why it could not open).
    bool openPort();

    // The whole exchange. Returns the reply, "" when no reply came or the port is not open.
    QString exchange(const DeviceCommand& command, const ExchangeOptions& options = {});
    // The same exchange, telling an empty reply line from none: nothing when no line came or the
    // port is not open. Readers that store what they read need the difference.
    std::optional<QString> exchangeLine(const DeviceCommand& command, const ExchangeOptions& options = {});

    // Sends without waiting for the reply, and shows the command in main_window::lastTransmitted;
    // with `withStatus` the reply line also goes to the "Status" panel. Does not open the port.
    void send(const DeviceCommand& command, bool withStatus = false);

private:
    CommandLink& link_;
    LinkStatus& status_;
    MonitorState& monitor_;
    std::function<bool()> portOpener_;
};

} // namespace nxf
