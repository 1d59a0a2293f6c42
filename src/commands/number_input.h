#pragma once
// Settings typed into an input box as a number: the box comes back after a refused value until
// the user gives an acceptable one or nothing at all, and the instrument's acknowledgement carries
// the value it took.

#include "commands/command_runner.h"
#include "registry/info_panel_view.h"

#include <QString>
#include <functional>
#include <optional>

namespace nxf {

struct NumberAnswer {
    QString text; // as typed (also kept in the runner's lastInput)
    double value; // its leading number
};

// The rule of one box: the message for a value it refuses, an empty text for one it accepts.
using NumberRule = std::function<QString(double)>;

// Asks until the rule accepts the answer's number, telling the rule's message after each refusal.
// Nothing on an empty answer or Cancel.
std::optional<NumberAnswer> askNumber(CommandRunner& runner, const QString& prompt, const QString& title,
                                      const NumberRule& rule);

// The usual refusal text: the first line, a carriage return and the second line.
QString refusalText(const QString& firstLine, const QString& secondLine);

// A rule accepting low <= v <= high.
NumberRule rangeRule(double low, double high, const QString& refusal);

struct NumberSetting {
    QString prompt;
    QString title;
    NumberRule rule;
    std::function<QString(const NumberAnswer&)> command; // unframed
    QString ack; // the reply starts with it; the value the instrument took follows
    // Stores the acknowledged value (the reply after its code).
    std::function<void(DeviceState&, const QString& taken)> take;
    // Writes the setting's line of the information panel.
    std::function<void(InfoPanelView&, const DeviceState&, const QString& taken)> showOnPanel;
};

// For the current device: port check, the box, then a guarded exchange; the state and (while the
// device is still the current one) the panel line change only on the acknowledgement.
void runNumberSetting(CommandRunner& runner, InfoPanelView& panel, const NumberSetting& setting);

} // namespace nxf
