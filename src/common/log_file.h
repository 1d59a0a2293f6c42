#pragma once
// A log the program appends to (communications, alarm and automatic logs): chosen in a file box
// (an existing file is replaced only when the user says Yes), opened for appending, and written
// straight through to the operating system, so a crash loses at most what is being written. A
// failed write asks Retry or Cancel with the error text, without holding the writer: the question
// is posted, one at a time, and what is appended meanwhile is kept and written after it, in order.
// Retry writes again; Cancel closes the file and says so (cancelled()). What is kept is bounded:
// past the bound the oldest lines are dropped, and a marked line in the log counts them.

#include "common/prompts.h"

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QString>

namespace nxf {

class LogFile : public QObject {
    Q_OBJECT
public:
    enum class Append {
        Written,   // everything pending is in the file
        Held,      // a write failed and its question is up; kept until it is answered
        Cancelled, // no file is open
    };
    // What is kept while writing fails, at most.
    static constexpr qsizetype kPendingLimit = 4 * 1024 * 1024;

    explicit LogFile(Prompts& prompts, QObject* parent = nullptr);

    // The file box (`filter` in the Qt form) and, for an existing file, "Replace existing file -
    // <name>?": Yes deletes it, No shows the file box again, Cancel ends. An empty text when the
    // user cancelled or the old file could not be deleted (the error was shown).
    QString choose(const QString& title, const QString& filter, const QString& proposed);
    // Opens `path` for appending (closing any file open before); false, with the error shown,
    // when it cannot be opened.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return file_.isOpen(); }
    QString fileName() const { return file_.fileName(); }

    Append append(const QByteArray& bytes);
    // Appends `line` and CR LF as a line of its own: after a CR LF first when what was appended
    // last did not end its line.
    Append appendLine(const QByteArray& line);

    // Bytes appended and not yet written.
    qsizetype pendingBytes() const { return pending_.size(); }
    // The bound on what is kept, lowered by tests.
    void setPendingLimit(qsizetype bytes) { pendingLimit_ = bytes; }

    // The marked line that stands for `lines` lines dropped while writing failed.
    static QByteArray lostLinesLine(qint64 lines);

signals:
    // A write failure was answered with Cancel: the file is closed.
    void cancelled();

private:
    // Writes what is pending, asking when that fails.
    void flush();
    void onAnswer(PromptButton answer);
    // Writes what is pending; false with the error text on failure.
    bool writePending(QString* error);
    // Drops the oldest whole lines until what is kept fits the bound.
    void dropOverflow();

    Prompts& prompts_;
    QFile file_;
    QByteArray pending_;
    QByteArray marker_;    // the lost-lines line being written; goes before pending_
    qint64 lostLines_ = 0; // dropped and not yet told in the file
    qsizetype pendingLimit_ = kPendingLimit;
    bool asking_ = false;
    quint64 question_ = 0;        // changes with each file closed: a late answer about an old one is ignored
    bool atLineStart_ = true;     // what was appended last ended with a line feed
    bool fileAtLineStart_ = true; // what was written last ended with a line feed
};

} // namespace nxf
