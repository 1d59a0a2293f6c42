#pragma once
// Pieces shared by the setting commands: how an instrument's acknowledgement is recognised, the
// enable/disable kind of setting that only flips a mode, and exchanges for commands that hold
// single-device sampling over more than one exchange.

#include "commands/command_runner.h"
#include "registry/info_panel_view.h"
#include "transport/monitor_state.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <optional>

namespace nxf {

enum class AckMatch {
    Whole,  // the whole reply equals the acknowledgement
    Prefix, // the reply starts with it (the instrument may add the value it took)
};

bool acknowledged(const QString& reply, const QString& ack, AckMatch match);

// The rest of an acknowledged reply after its code ("TF12.5" gives "12.5"); nothing when the reply
// does not start with the code.
std::optional<QString> ackTail(const QString& reply, const QString& ack);

// Sends a setting as a guarded exchange to `position` when its acknowledgement carries the value
// the instrument took ("TF12.5"): the text after the code, or nothing when not acknowledged.
std::optional<QString> guardedTail(CommandRunner& runner, const QString& command, const QString& ack, int position);

// A setting that switches a mode of a device: one command, one acknowledgement, one field of its
// state and one line of the information panel.
struct ModeSwitch {
    const char* command;
    const char* ack;
    AckMatch match;
    qint16 DeviceState::*field;
    qint16 value; // 1 switches the mode on
    // Its line of the information panel.
    void (InfoPanelView::*showMode)(bool enabled, InfoPanelView::Spacing spacing);
    InfoPanelView::Spacing spacing = InfoPanelView::Spacing::Panel;
};

// Runs the switch as a guarded exchange with the device at `position` (the current device when
// 0); true when the instrument acknowledged it. The panel line changes only while that device is
// the current one, since the panel describes the current device.
bool runModeSwitch(CommandRunner& runner, InfoPanelView& panel, const ModeSwitch& s, int position = 0);

// Holds single-device sampling for a command that exchanges more than once or asks the user in
// between, and resumes it when the command ends, however it ends (if sampling is still on).
class MonitorHold {
public:
    explicit MonitorHold(MonitorState& monitor);
    ~MonitorHold();
    MonitorHold(const MonitorHold&) = delete;
    MonitorHold& operator=(const MonitorHold&) = delete;

private:
    QPointer<MonitorState> monitor_;
    bool held_ = false;
};

// An exchange inside a MonitorHold: like the guarded style, but sampling stays held afterwards.
// Nothing when the port could not be opened or the position is invalid; "" when no reply came.
std::optional<QString> heldExchange(CommandRunner& runner, const QString& command, int position, LinkWait linkWait,
                                    bool replyToStatus);

} // namespace nxf
