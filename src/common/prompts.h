#pragma once
// Every message box, input box and file box the program shows goes through this interface, so the
// logic never touches a widget and tests answer with a scripted fake.

#include <QString>
#include <functional>
#include <optional>

namespace nxf {

// The title of the program's own messages and progress windows.
inline const QString kSystemMonitorTitle = QStringLiteral("System Monitor");

enum class PromptIcon { None, Information, Exclamation, Question, Critical };
// ReloadOverwriteCancel: a file changed on disk since it was read; take it, or replace it.
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, AbortRetryIgnore, RetryCancel, ReloadOverwriteCancel };
enum class PromptButton { Ok, Cancel, Yes, No, Abort, Retry, Ignore, Reload, Overwrite };

class Prompts {
public:
    virtual ~Prompts() = default;

    // A message box. An empty title means the application's title.
    virtual PromptButton message(const QString& text, const QString& title = {},
                                 PromptButtons buttons = PromptButtons::Ok, PromptIcon icon = PromptIcon::None,
                                 std::optional<PromptButton> defaultButton = std::nullopt) = 0;

    // The same message box, shown without holding the caller: it returns at once, and `answered`
    // gets the button when the user closes the box, always later, from the event loop (never from
    // inside this call). Whoever passes `answered` guards what it captures: the box may outlive it.
    virtual void postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                             std::function<void(PromptButton)> answered) = 0;

    // An input box; std::nullopt when the user cancels.
    virtual std::optional<QString> input(const QString& prompt, const QString& title = {},
                                         const QString& defaultText = {}) = 0;

    // File boxes; an empty text when the user cancels. `filter` uses the Qt form
    // ("Log Files (*.tlg);;All Files (*)").
    virtual QString openFileName(const QString& title, const QString& filter, const QString& proposed) = 0;
    virtual QString saveFileName(const QString& title, const QString& filter, const QString& proposed) = 0;

    // Shorthands for the two kinds the program shows most. Failures, refusals and time-outs are
    // errors; information is only what went as asked.
    void information(const QString& text, const QString& title = {})
    {
        message(text, title, PromptButtons::Ok, PromptIcon::Information);
    }
    void error(const QString& text, const QString& title = {})
    {
        message(text, title, PromptButtons::Ok, PromptIcon::Exclamation);
    }
};

} // namespace nxf
