#include "terminal/communications_log.h"

#include "common/program_dir.h"
#include "common/prompts.h"
#include "common/view_state.h"
#include "common/wire_text.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace nxf {

namespace {
const QString kWindow = QStringLiteral("frmTerminal");
} // namespace

CommunicationsLog::CommunicationsLog(Prompts& prompts, ViewState& view, QObject* parent)
    : QObject(parent), prompts_(prompts), view_(view)
{
}

QString CommunicationsLog::proposedName()
{
    return QDir::toNativeSeparators(programDir() + QStringLiteral("/My_TLog1.tlg"));
}

void CommunicationsLog::showMenus(bool open)
{
    view_.setEnabled(QStringLiteral("mnuOpenLog"), !open);
    view_.setEnabled(QStringLiteral("OpenLogFile"), !open);
    view_.setEnabled(QStringLiteral("mnuCloseLog"), open);
    view_.setEnabled(QStringLiteral("CloseLogFile"), open);
}

void CommunicationsLog::showClosedMenus() { showMenus(false); }

void CommunicationsLog::openLog()
{
    if (isOpen())
        return;
    const QPointer<CommunicationsLog> alive(this);
    QString path;
    for (;;) {
        path = prompts_.saveFileName(kDialogTitle, kFilter, proposedName());
        if (!alive || path.isEmpty())
            return;
        if (!QFileInfo::exists(path))
            break;
        const PromptButton answer =
            prompts_.message(QStringLiteral("Replace existing file - ") + QDir::toNativeSeparators(path) + QLatin1Char('?'),
                             {}, PromptButtons::YesNoCancel, PromptIcon::Question);
        if (!alive || answer == PromptButton::Cancel)
            return;
        if (answer != PromptButton::Yes)
            continue;
        QFile old(path);
        if (!old.remove()) {
            prompts_.error(old.errorString());
            return;
        }
        break;
    }
    openFile(path);
}

bool CommunicationsLog::openFile(const QString& path)
{
    file_.close(); // at most one log
    file_.setFileName(path);
    // Unbuffered: every chunk reaches the operating system as soon as it is written.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString error = file_.errorString();
        file_.setFileName(QString());
        prompts_.error(error);
        return false;
    }
    pending_.clear();
    view_.setText(kWindow, kCaption + QStringLiteral(" - ") + QFileInfo(path).fileName());
    showMenus(true);
    return true;
}

void CommunicationsLog::closeLog()
{
    file_.close();
    file_.setFileName(QString());
    pending_.clear();
    showMenus(false);
    view_.setText(kWindow, kCaption);
}

bool CommunicationsLog::writePending(QString* error)
{
    while (!pending_.isEmpty()) {
        const qint64 n = file_.write(pending_);
        if (n <= 0) {
            *error = file_.errorString();
            return false;
        }
        // A short write (a full disk, a size limit) leaves the rest for the next try.
        pending_.remove(0, n);
    }
    return true;
}

void CommunicationsLog::append(const QString& text)
{
    if (!isOpen() || text.isEmpty())
        return;
    pending_ += toWire(text);
    if (asking_)
        return; // written once the question that is up has been answered
    const QPointer<CommunicationsLog> alive(this);
    QString error;
    while (isOpen() && !writePending(&error)) {
        asking_ = true;
        const PromptButton answer = prompts_.message(error, {}, PromptButtons::RetryCancel, PromptIcon::Critical);
        if (!alive)
            return;
        asking_ = false;
        if (answer != PromptButton::Retry) {
            closeLog();
            return;
        }
    }
}

} // namespace nxf
