/*
 * Implements the exchange styles of CommandRunner. Every send first resolves the device through
 * address() and then makes sure the port is open through portCheck() before going to Exchanges.
 * confirmed and guarded both go through the private exchange and differ only in their
 * ExchangeOptions. The prompt helpers wrap Prompts with the fixed title and icon.
 */
#include "commands/command_runner.h"

#include "common/wire_text.h"

namespace nxf {

CommandRunner::CommandRunner(Exchanges& door, DeviceRegistry& registry, Prompts& prompts)
    : door_(door), registry_(registry), prompts_(prompts)
{}

bool CommandRunner::portCheck() { return door_.openPort(); }

std::optional<DeviceCommand> CommandRunner::address(const QString& command, int position) const
{
    // Position 0 means the current device. For example, with currentDevice 3, address("z,n") uses
    // entry(3).address. Any position that isValidPosition rejects gives nullopt.
    const int p = position == 0 ? registry_.currentDevice : position;
    if (!DeviceRegistry::isValidPosition(p))
        return std::nullopt;
    return DeviceCommand{registry_.entry(p).address, command};
}

bool CommandRunner::fireAndForget(const QString& command, bool withStatus, int position)
{
    const std::optional<DeviceCommand> addressed = address(command, position);
    // The address is checked before portCheck, so an invalid position never opens the port.
    if (!addressed || !portCheck())
        return false;
    door_.send(*addressed, withStatus);
    return true;
}

std::optional<QString> CommandRunner::exchange(const QString& command, int position, const ExchangeOptions& options)
{
    const std::optional<DeviceCommand> addressed = address(command, position);
    if (!addressed || !portCheck())
        return std::nullopt;
    return door_.exchange(*addressed, options);
}

std::optional<QString> CommandRunner::confirmed(const QString& command, int position, LinkWait linkWait)
{
    // Confirmed: the caller picks the link wait, the reply does not go to the status panel, and
    // the monitor is not paused.
    return exchange(command, position,
                    {.linkWait = linkWait, .replyToStatus = false, .openPort = true, .pauseMonitor = false});
}

std::optional<QString> CommandRunner::guarded(const QString& command, int position)
{
    // Guarded: it always waits for the link, sends the reply to the status panel and pauses the
    // monitor.
    return exchange(command, position,
                    {.linkWait = LinkWait::Always, .replyToStatus = true, .openPort = true, .pauseMonitor = true});
}

std::optional<QString> CommandRunner::askInput(const QString& prompt, const QString& title)
{
    // The loop repeats only after an answer containing a control character. An empty answer or
    // Cancel returns nullopt and leaves lastInput unchanged.
    for (;;) {
        const std::optional<QString> answer = prompts_.input(prompt, title);
        if (!answer || answer->isEmpty())
            return std::nullopt;
        if (!hasControlChars(*answer)) {
            lastInput = *answer;
            return answer;
        }
        warn(QStringLiteral("The answer must not contain a line break or other control character. Try again!"));
    }
}

bool CommandRunner::askYesNo(const QString& text)
{
    // Only an explicit Yes returns true. No is the default, so any other answer counts as refusal.
    return prompts_.message(text, kTitle, PromptButtons::YesNo, PromptIcon::Exclamation, PromptButton::No)
           == PromptButton::Yes;
}

void CommandRunner::warn(const QString& text)
{
    // The button that was pressed is ignored.
    prompts_.message(text, kTitle, PromptButtons::Ok, PromptIcon::Exclamation);
}

} // namespace nxf
