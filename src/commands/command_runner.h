#pragma once
// The exchange styles every device command uses: one implementation each, so no command rolls its
// own exchange. Commands address the current device unless they name a position.

#include "commands/exchanges.h"
#include "common/control.h"
#include "common/prompts.h"
#include "registry/device_table.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace nxf {

// What each menu item runs, by its control.
using MenuHandlers = QList<std::pair<Control, std::function<void()>>>;

class CommandRunner {
public:
    static inline const QString kTitle = kSystemMonitorTitle;

    CommandRunner(Exchanges& door, DeviceRegistry& registry, Prompts& prompts);

    // Opens the port when it is closed; false when it could not be opened (the opener reported).
    bool portCheck();

    // `command` for the device at `position` (the current device when 0); nothing for a position
    // outside 1-64.
    std::optional<DeviceCommand> address(const QString& command, int position = 0) const;

    // Fire-and-forget: send and show in main_window::lastTransmitted; the reply reaches only the
    // terminal (and, with `withStatus`, the "Status" panel). False when nothing was sent.
    bool fireAndForget(const QString& command, bool withStatus = false, int position = 0);
    // Confirmed: send, show, wait for the reply. Nothing when the port could not be opened or the
    // position is invalid; "" when no reply came. With LinkWait::WhenAwaiting the command waits
    // while another command's reply is still awaited, so it never goes out on top of it.
    std::optional<QString> confirmed(const QString& command, int position = 0, LinkWait linkWait = LinkWait::Never);
    // Guarded: hold single-device sampling, wait for the link, send, show, reply to the status
    // panel, wait for the reply, resume sampling.
    std::optional<QString> guarded(const QString& command, int position = 0);

    // An input box of the command set. The answer is kept in lastInput. An empty answer or Cancel
    // gives nothing. A line break or other control character would end the command early and put
    // a second command on the line, so such an answer is refused and the box asked again.
    std::optional<QString> askInput(const QString& prompt, const QString& title);
    // A Yes/No question before a destructive action: exclamation icon, No as default.
    bool askYesNo(const QString& text);
    // A refusal or a failure: warning icon.
    void warn(const QString& text);

    QString lastInput;

    Exchanges& door() { return door_; }
    CommandLink& link() { return door_.link(); }
    DeviceRegistry& registry() { return registry_; }
    Prompts& prompts() { return prompts_; }

private:
    std::optional<QString> exchange(const QString& command, int position, const ExchangeOptions& options);

    Exchanges& door_;
    DeviceRegistry& registry_;
    Prompts& prompts_;
};

} // namespace nxf
