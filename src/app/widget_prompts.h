#pragma once
// The program's message, input and file boxes, shown over the main window.

#include "common/prompts.h"
#include "port/file_folders.h"

#include <QPointer>
#include <QWidget>

namespace nxf {

class WidgetPrompts : public Prompts {
public:
    explicit WidgetPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }
    // File boxes open in the folder last used for their kind of file.
    void setFileFolders(FileFolders* folders) { folders_ = folders; }

    PromptButton message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                         std::optional<PromptButton> defaultButton) override;
    void postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                     std::function<void(PromptButton)> answered) override;
    std::optional<QString> input(const QString& prompt, const QString& title, const QString& defaultText) override;
    QString openFileName(const QString& title, const QString& filter, const QString& proposed) override;
    QString saveFileName(const QString& title, const QString& filter, const QString& proposed) override;

private:
    QString titleOrDefault(const QString& title) const;
    QPointer<QWidget> parent_;
    FileFolders* folders_ = nullptr;
};

} // namespace nxf
