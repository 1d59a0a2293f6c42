/*
 * Asks for a number in an input box and checks it against a rule. For a setting, it then sends the
 * number to the current device and stores the value the acknowledgement carries.
 */
#include "commands/number_input.h"

#include "commands/setting_exchange.h"
#include "common/number_text.h"

namespace nxf {

std::optional<NumberAnswer> askNumber(CommandRunner& runner, const QString& prompt, const QString& title,
                                      const NumberRule& rule)
{
    for (;;) {
        const std::optional<QString> answer = runner.askInput(prompt, title);
        if (!answer)
            return std::nullopt;
        const double v = value(*answer);
        const QString refusal = rule(v);
        if (refusal.isEmpty())
            return NumberAnswer{*answer, v};
        // For example, with rangeRule(0, 100, t) an answer of "150" shows t and the box opens
        // again.
        runner.warn(refusal);
    }
}

QString refusalText(const QString& firstLine, const QString& secondLine)
{
    return firstLine + QLatin1Char('\r') + secondLine;
}

NumberRule rangeRule(double low, double high, const QString& refusal)
{
    // Both bounds are accepted.
    return [=](double v) { return v >= low && v <= high ? QString() : refusal; };
}

void runNumberSetting(CommandRunner& runner, InfoPanelView& panel, const NumberSetting& setting)
{
    // Without a usable port the box is never shown.
    if (!runner.portCheck())
        return;
    const std::optional<NumberAnswer> answer = askNumber(runner, setting.prompt, setting.title, setting.rule);
    if (!answer)
        return;
    DeviceRegistry& registry = runner.registry();
    // The reply belongs to the device the command went to, even if another one was chosen while
    // it was awaited.
    const int p = registry.currentDevice;
    const std::optional<QString> taken = guardedTail(runner, setting.command(*answer), setting.ack, p);
    if (!taken)
        return;
    DeviceState& s = registry.state(p);
    setting.take(s, *taken);
    // The state changes on every acknowledgement; the panel changes only while the device is still
    // current.
    if (p == registry.currentDevice)
        setting.showOnPanel(panel, s, *taken);
}

} // namespace nxf
