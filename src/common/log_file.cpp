/*
 * Carries out the log: it chooses or replaces the file, opens it for unbuffered appends, and
 * writes appended bytes through a pending buffer. append adds to pending_ and flushes unless a
 * Retry/Cancel question is up. A failed write posts that question, and its answer either flushes
 * again or closes the file. close resets all state and bumps question_, so an answer about a
 * closed file is ignored. dropOverflow trims pending_ to the bound, and lostLines_ counts the
 * dropped lines for a marker line.
 */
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
        // The prompts may outlive this object, so nothing is touched after it is destroyed.
        if (!alive || path.isEmpty())
            return {};
        if (!QFileInfo::exists(path))
            return path;
        const PromptButton answer = prompts_.message(QStringLiteral("Replace existing file - ")
                                                         + QDir::toNativeSeparators(path) + QLatin1Char('?'),
                                                     {}, PromptButtons::YesNoCancel, PromptIcon::Question);
        if (!alive || answer == PromptButton::Cancel)
            return {};
        // No loops back to the file box with the same proposed name.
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
        // Clearing the name leaves fileName() empty after a failed open.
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
    marker_.clear();
    lostLines_ = 0;
    // An answer still to come is about this file only.
    asking_ = false;
    ++question_;
    atLineStart_ = true;
    fileAtLineStart_ = true;
}

QByteArray LogFile::lostLinesLine(qint64 lines)
{
    return "*** Lines lost while the log could not be written: " + QByteArray::number(lines) + " ***";
}

bool LogFile::writePending(QString* error)
{
    for (;;) {
        if (marker_.isEmpty() && lostLines_ > 0) {
            // Where the dropped lines stood, on a line of its own.
            marker_ =
                (fileAtLineStart_ ? QByteArray() : QByteArrayLiteral("\r\n")) + lostLinesLine(lostLines_) + "\r\n";
            lostLines_ = 0;
        }
        // The marker goes out before pending_, so the count lands where the lines were dropped.
        QByteArray& next = marker_.isEmpty() ? pending_ : marker_;
        if (next.isEmpty())
            return true;
        // A write of 0 bytes counts as a failure, which keeps the loop from spinning without
        // progress.
        const qint64 n = file_.write(next);
        if (n <= 0) {
            *error = file_.errorString();
            return false;
        }
        // A short write (a full disk, a size limit) leaves the rest for the next try.
        fileAtLineStart_ = next.at(n - 1) == '\n';
        next.remove(0, n);
    }
}

void LogFile::dropOverflow()
{
    while (pending_.size() > pendingLimit_) {
        // Whole lines, oldest first: up to the line end that brings it within the bound.
        const qsizetype end = pending_.indexOf('\n', pending_.size() - pendingLimit_ - 1);
        const qsizetype cut = end < 0 ? pending_.size() : end + 1;
        // An unfinished line counts as one.
        lostLines_ += pending_.first(cut).count('\n') + (end < 0 ? 1 : 0);
        pending_.remove(0, cut);
    }
}

void LogFile::flush()
{
    QString error;
    if (writePending(&error))
        return;
    // Set before posting, so anything appended before the answer only adds to pending_.
    asking_ = true;
    const QPointer<LogFile> self(this);
    const quint64 question = question_;
    prompts_.postMessage(error, {}, PromptButtons::RetryCancel, PromptIcon::Critical, [self, question](PromptButton b) {
        if (self && self->question_ == question)
            self->onAnswer(b);
    });
}

void LogFile::onAnswer(PromptButton answer)
{
    asking_ = false;
    if (answer != PromptButton::Retry) {
        close();
        emit cancelled();
        return;
    }
    // Retry flushes again, which posts a new question if the write fails once more.
    flush();
}

LogFile::Append LogFile::append(const QByteArray& bytes)
{
    if (!isOpen())
        return Append::Cancelled;
    pending_ += bytes;
    if (!bytes.isEmpty())
        atLineStart_ = bytes.endsWith('\n');
    if (!asking_)
        flush();
    // Trimming happens after the flush, so it only drops bytes that a failed or held write left
    // behind.
    dropOverflow();
    return asking_ ? Append::Held : Append::Written;
}

LogFile::Append LogFile::appendLine(const QByteArray& line)
{
    // After append("abc"), appendLine("x") adds "\r\nx\r\n".
    return append((atLineStart_ ? QByteArray() : QByteArrayLiteral("\r\n")) + line + "\r\n");
}

} // namespace nxf
