#pragma once
// The message boxes of the logic when nobody is there to answer: each message becomes an event
// line, and the answer is the one that asks nothing more (Cancel, No, or the box's default). A
// log file that cannot be written is thus given up rather than retried for ever; the event line
// says so.

#include "common/prompts.h"

namespace nxf {

class Clock;
class EventLog;

class EventPrompts : public Prompts {
public:
    EventPrompts(EventLog& log, const Clock& clock) : log_(log), clock_(clock) {}

    PromptButton message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         std::optional<PromptButton> defaultButton) override;
    void postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                     std::function<void(PromptButton)> answered) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& filter, const QString& proposed) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& proposed) override;

    // The text of the last message, for a start that failed.
    QString lastMessage() const { return last_; }

    // The answer given without asking.
    static PromptButton unattendedAnswer(PromptButtons buttons);

private:
    EventLog& log_;
    const Clock& clock_;
    QString last_;
};

} // namespace nxf
