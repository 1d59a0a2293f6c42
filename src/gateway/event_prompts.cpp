/*
 * Stands in for the message boxes on an unattended run. message() turns the text into one line,
 * keeps it as the last message, writes it to the event log with the clock's time and returns the
 * answer unattendedAnswer() picks for the buttons. postMessage() goes through message() and hands
 * that answer to its callback later. The input and file prompts give nothing back, so a step that
 * needs typed text or a chosen file is declined.
 */
#include "gateway/event_prompts.h"

#include "common/clock.h"
#include "gateway/event_log.h"

#include <QTimer>

namespace nxf {

// A box's default that would go on (Retry, Overwrite) is never taken: nobody is there to see why.
PromptButton EventPrompts::unattendedAnswer(PromptButtons buttons)
{
    switch (buttons) {
    case PromptButtons::Ok:
        return PromptButton::Ok;
    case PromptButtons::YesNo:
        return PromptButton::No;
    case PromptButtons::AbortRetryIgnore:
        return PromptButton::Abort;
    case PromptButtons::OkCancel:
    case PromptButtons::YesNoCancel:
    case PromptButtons::RetryCancel:
    case PromptButtons::ReloadOverwriteCancel:
        break;
    }
    return PromptButton::Cancel;
}

PromptButton EventPrompts::message(const QString& text, const QString&, PromptButtons buttons, PromptIcon,
                                   std::optional<PromptButton>)
{
    // The boxes break their lines with CR; an event is one line.
    last_ = QString(text).replace(QLatin1Char('\r'), QLatin1Char(' ')).simplified();
    log_.write(clock_.now(), last_);
    return unattendedAnswer(buttons);
}

void EventPrompts::postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                               std::function<void(PromptButton)> answered)
{
    const PromptButton answer = message(text, title, buttons, icon, std::nullopt);
    // The callback runs from a zero-delay timer, after postMessage() has returned, so the caller's
    // code is never re-entered from inside its own call.
    if (answered)
        QTimer::singleShot(0, [answered, answer] { answered(answer); });
}

// An empty optional is what a cancelled input box gives.
std::optional<QString> EventPrompts::input(const QString&, const QString&, const QString&) { return std::nullopt; }

QString EventPrompts::openFileName(const QString&, const QString&, const QString&) { return {}; }

QString EventPrompts::saveFileName(const QString&, const QString&, const QString&) { return {}; }

} // namespace nxf
