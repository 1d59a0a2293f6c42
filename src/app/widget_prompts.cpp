/*
 * Implements the Prompts interface with Qt dialogs parented to a guarded window pointer. Helpers
 * translate the program's button, button-set and icon enums to QMessageBox values and back, and
 * turn carriage-return line breaks into line feeds. message runs a blocking box and returns the
 * pressed button. postMessage shows an application-modal box without blocking and reports the
 * answer through a callback. input returns nothing on cancel, and the file boxes start in a folder
 * proposed by the optional FileFolders and hand the chosen path back to it.
 */
#include "app/widget_prompts.h"

#include "widgets/plain_label.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace nxf {

namespace {

// Reload and Overwrite have no standard counterpart, so they fall through to Ok.
QMessageBox::StandardButton toStandard(PromptButton b)
{
    switch (b) {
    case PromptButton::Ok:
        return QMessageBox::Ok;
    case PromptButton::Cancel:
        return QMessageBox::Cancel;
    case PromptButton::Yes:
        return QMessageBox::Yes;
    case PromptButton::No:
        return QMessageBox::No;
    case PromptButton::Abort:
        return QMessageBox::Abort;
    case PromptButton::Retry:
        return QMessageBox::Retry;
    case PromptButton::Ignore:
        return QMessageBox::Ignore;
    case PromptButton::Reload:
    case PromptButton::Overwrite:
        break; // buttons of their own, not standard ones
    }
    return QMessageBox::Ok;
}

// Takes an int so it accepts both exec()'s result and standardButton()'s value. Ok and any value
// not listed become PromptButton::Ok.
PromptButton fromStandard(int b)
{
    switch (b) {
    case QMessageBox::Cancel:
        return PromptButton::Cancel;
    case QMessageBox::Yes:
        return PromptButton::Yes;
    case QMessageBox::No:
        return PromptButton::No;
    case QMessageBox::Abort:
        return PromptButton::Abort;
    case QMessageBox::Retry:
        return PromptButton::Retry;
    case QMessageBox::Ignore:
        return PromptButton::Ignore;
    default:
        return PromptButton::Ok;
    }
}

QMessageBox::StandardButtons standardButtons(PromptButtons b)
{
    switch (b) {
    case PromptButtons::Ok:
        return QMessageBox::Ok;
    case PromptButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case PromptButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case PromptButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case PromptButtons::AbortRetryIgnore:
        return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    case PromptButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    case PromptButtons::ReloadOverwriteCancel:
        return QMessageBox::Cancel; // and two buttons of their own
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon standardIcon(PromptIcon i)
{
    switch (i) {
    case PromptIcon::None:
        return QMessageBox::NoIcon;
    case PromptIcon::Information:
        return QMessageBox::Information;
    case PromptIcon::Exclamation:
        return QMessageBox::Warning;
    case PromptIcon::Question:
        return QMessageBox::Question;
    case PromptIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// Messages break their lines with a carriage return; a message box breaks them on a line feed.
QString shownText(const QString& text)
{
    QString shown = text;
    // CRLF pairs are replaced first so they do not become two line feeds. For example, "a\r\nb\rc"
    // becomes "a\nb\nc".
    return shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

} // namespace

QString WidgetPrompts::titleOrDefault(const QString& title) const
{
    // An empty title falls back to the application's display name.
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

PromptButton WidgetPrompts::message(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                                    std::optional<PromptButton> defaultButton)
{
    QMessageBox box(standardIcon(icon), titleOrDefault(title), shownText(text), standardButtons(buttons), parent_);
    // Plain text, so angle brackets or ampersands in the message are shown as typed.
    box.setTextFormat(Qt::PlainText);
    QPushButton* reload = nullptr;
    QPushButton* overwrite = nullptr;
    if (buttons == PromptButtons::ReloadOverwriteCancel) {
        reload = box.addButton(QObject::tr("Reload"), QMessageBox::AcceptRole);
        overwrite = box.addButton(QObject::tr("Overwrite"), QMessageBox::DestructiveRole);
    }
    // A Reload or Overwrite default is honoured only when those buttons exist. Otherwise the
    // request goes to toStandard, where both map to Ok.
    if (defaultButton == PromptButton::Reload && reload)
        box.setDefaultButton(reload);
    else if (defaultButton == PromptButton::Overwrite && overwrite)
        box.setDefaultButton(overwrite);
    else if (defaultButton)
        box.setDefaultButton(toStandard(*defaultButton));
    const int result = box.exec();
    // The two custom buttons are recognised by clickedButton, before fromStandard, which would
    // turn their result into Ok.
    if (reload && box.clickedButton() == reload)
        return PromptButton::Reload;
    if (overwrite && box.clickedButton() == overwrite)
        return PromptButton::Overwrite;
    return fromStandard(result);
}

void WidgetPrompts::postMessage(const QString& text, const QString& title, PromptButtons buttons, PromptIcon icon,
                                std::function<void(PromptButton)> answered)
{
    auto* box =
        new QMessageBox(standardIcon(icon), titleOrDefault(title), shownText(text), standardButtons(buttons), parent_);
    box->setTextFormat(Qt::PlainText);
    // The box deletes itself when closed, because nothing owns it after this function returns.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Modal like exec(), but show() returns at once: the caller's work goes on behind the box.
    box->setWindowModality(Qt::ApplicationModal);
    QObject::connect(box, &QMessageBox::finished, box, [box, answered = std::move(answered)](int result) {
        // Escape or the title bar's close also count as the box's escape button.
        QAbstractButton* clicked = box->clickedButton();
        const PromptButton b = fromStandard(clicked ? box->standardButton(clicked) : result);
        // An empty callback is allowed; the box is then only a notice.
        if (answered)
            answered(b);
    });
    box->show();
}

std::optional<QString> WidgetPrompts::input(const QString& prompt, const QString& title, const QString& defaultText)
{
    QString shown = prompt;
    // Same line-break conversion as shownText: CRLF first, then any lone CR.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QInputDialog dialog(parent_);
    dialog.setWindowTitle(titleOrDefault(title));
    dialog.setLabelText(shown);
    dialog.setTextValue(defaultText);
    // The prompt may quote a reply or a name.
    for (QLabel* label : dialog.findChildren<QLabel*>())
        makePlain(label);
    // Cancel or closing gives nullopt, so an accepted empty text stays distinct from no answer.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

QString WidgetPrompts::openFileName(const QString& title, const QString& filter, const QString& proposed)
{
    // With no FileFolders set, the caller's proposed path is the starting point as it is.
    const QString start = folders_ ? folders_->propose(filter, proposed) : proposed;
    const QString path = QFileDialog::getOpenFileName(parent_, title, start, filter);
    // The path is handed over even when the dialog was cancelled and it is empty.
    if (folders_)
        folders_->remember(filter, path);
    // Empty when the user cancels.
    return path;
}

QString WidgetPrompts::saveFileName(const QString& title, const QString& filter, const QString& proposed)
{
    const QString start = folders_ ? folders_->propose(filter, proposed) : proposed;
    // Replacing an existing file is asked by the caller, in its own words.
    const QString path =
        QFileDialog::getSaveFileName(parent_, title, start, filter, nullptr, QFileDialog::DontConfirmOverwrite);
    if (folders_)
        folders_->remember(filter, path);
    return path;
}

} // namespace nxf
