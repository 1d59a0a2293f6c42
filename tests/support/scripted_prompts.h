#pragma once
// Prompts for tests: answers come from a script, in order, and every question is recorded. A posted
// message takes its answer from the script too, given from the event loop; with holdPosted it stays
// open until the test answers it, so a test can watch what goes on behind it.

#include "common/prompts.h"

#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <stdexcept>

namespace nxf::test {

struct AskedPrompt {
    enum Kind { Message, Input, OpenFile, SaveFile } kind;
    QString text;  // message text, input prompt or file box title
    QString title; // message or input title; the filter for file boxes
    PromptButtons buttons = PromptButtons::Ok;
    PromptIcon icon = PromptIcon::None;
    QString proposed; // input default or proposed file name
};

class ScriptedPrompts : public Prompts {
public:
    // Queue answers: a PromptButton for message boxes, a QString (or std::nullopt for cancel)
    // for input boxes, a QString for file boxes (empty = cancelled).
    void answer(PromptButton b) { script.push_back({true, b, false, {}}); }
    void answerInput(std::optional<QString> s)
    {
        script.push_back({false, PromptButton::Ok, !s, s.value_or(QString())});
    }
    void answerFile(const QString& path) { script.push_back({false, PromptButton::Ok, false, path}); }

    PromptButton message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         std::optional<PromptButton>) override
    {
        asked.push_back({AskedPrompt::Message, text, title, buttons, icon, {}});
        if (script.empty() || !script.front().isButton)
            return defaultFor(buttons);
        const PromptButton b = script.front().button;
        script.pop_front();
        return b;
    }
    void postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                     std::function<void(PromptButton)> answered) override
    {
        if (holdPosted) {
            asked.push_back({AskedPrompt::Message, text, title, buttons, icon, {}});
            posted.push_back(std::move(answered));
            return;
        }
        const PromptButton b = message(text, title, buttons, icon, std::nullopt);
        QTimer::singleShot(0, [b, answered = std::move(answered)] { answered(b); });
    }
    // Answers the oldest posted message still open, as the user would; false when none is open.
    bool answerPosted(PromptButton b)
    {
        if (posted.empty())
            return false;
        const auto answered = std::move(posted.front());
        posted.pop_front();
        answered(b);
        return true;
    }
    std::size_t openPosted() const { return posted.size(); }

    std::optional<QString> input(const QString& prompt, const QString& title, const QString& def) override
    {
        asked.push_back({AskedPrompt::Input, prompt, title, PromptButtons::OkCancel, PromptIcon::None, def});
        return takeText();
    }
    QString openFileName(const QString& title, const QString& filter, const QString& proposed) override
    {
        asked.push_back({AskedPrompt::OpenFile, title, filter, PromptButtons::Ok, PromptIcon::None, proposed});
        return takeText().value_or(QString());
    }
    QString saveFileName(const QString& title, const QString& filter, const QString& proposed) override
    {
        asked.push_back({AskedPrompt::SaveFile, title, filter, PromptButtons::Ok, PromptIcon::None, proposed});
        return takeText().value_or(QString());
    }

    // Texts of all message boxes shown so far.
    QStringList messages() const
    {
        QStringList out;
        for (const auto& a : asked)
            if (a.kind == AskedPrompt::Message)
                out << a.text;
        return out;
    }

    struct ScriptItem {
        bool isButton;
        PromptButton button;
        bool cancelled; // an input or file box cancelled
        QString text;
    };
    std::deque<ScriptItem> script;
    std::vector<AskedPrompt> asked;
    bool holdPosted = false;
    std::deque<std::function<void(PromptButton)>> posted; // held open, oldest first

private:
    static PromptButton defaultFor(PromptButtons b)
    {
        switch (b) {
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            return PromptButton::No;
        case PromptButtons::AbortRetryIgnore:
            return PromptButton::Ignore;
        case PromptButtons::RetryCancel:
        case PromptButtons::ReloadOverwriteCancel:
            return PromptButton::Cancel;
        default:
            return PromptButton::Ok;
        }
    }
    std::optional<QString> takeText()
    {
        if (script.empty() || script.front().isButton)
            return std::nullopt;
        const ScriptItem item = script.front();
        script.pop_front();
        if (item.cancelled)
            return std::nullopt;
        return item.text;
    }
};

} // namespace nxf::test
