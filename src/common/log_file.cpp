#include "common/log_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace nxf {

LogFile::LogFile(Prompts& prompts, QObject* parent) : QObject(parent), prompts_(prompts) {}

QString LogFile::choose(const QString& title, const QString& filter, const QString& proposed)
{
    const QPointer<LogFile> alive(this);
    for (;;) {
        const QString path = prompts_.saveFileName(title, filter, proposed);
        if (!alive || path.isEmpty())
            return {};
        if (!QFileInfo::exists(path))
            return path;
        const PromptButton answer =
            prompts_.message(QStringLiteral("Replace existing file - ") + QDir::toNativeSeparators(path) + QLatin1Char('?'),
                             {}, PromptButtons::YesNoCancel, PromptIcon::Question);
        if (!alive || answer == PromptButton::Cancel)
            return {};
        if (answer != PromptButton::Yes)
            continue;
        QFile old(path);
        if (!old.remove()) {
            prompts_.error(old.errorString());
            return {};
        }
        return path;
    }
}

bool LogFile::open(const QString& path)
{
    close();
    file_.setFileName(path);
    // Unbuffered: every write reaches the operating system at once.
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) {
        const QString error = file_.errorString();
        file_.setFileName(QString());
        prompts_.error(error);
        return false;
    }
    return true;
}

void LogFile::close()
{
    file_.close();
    file_.setFileName(QString());
    pending_.clear();
    atLineStart_ = true;
}

bool LogFile::writePending(QString* error)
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

LogFile::Append LogFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return Append::Cancelled;
    pending_ += bytes;
    if (!bytes.isEmpty())
        atLineStart_ = bytes.endsWith('\n');
    if (asking_)
        return Append::Held;
    const QPointer<LogFile> alive(this);
    QString error;
    while (isOpen() && !writePending(&error)) {
        asking_ = true;
        const PromptButton answer = prompts_.message(error, {}, PromptButtons::RetryCancel, PromptIcon::Critical);
        if (!alive)
            return Append::Gone;
        asking_ = false;
        if (answer != PromptButton::Retry) {
            close();
            return Append::Cancelled;
        }
    }
    return isOpen() ? Append::Written : Append::Cancelled;
}

LogFile::Append LogFile::appendLine(const QByteArray& line)
{
    return append((atLineStart_ ? QByteArray() : QByteArrayLiteral("\r\n")) + line + "\r\n");
}

} // namespace nxf
