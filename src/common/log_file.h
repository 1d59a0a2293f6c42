#pragma once
// A log the program appends to (communications, alarm and automatic logs): chosen in a file box
// (an existing file is replaced only when the user says Yes), opened for appending, and written
// straight through to the operating system, so a crash loses at most what is being written. A
// failed write asks Retry or Cancel with the error text; Cancel closes the file. Text appended
// while that question is up is kept and written after it, in order.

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
        Held,      // a write-failure question is up; written once it is answered
        Cancelled, // a failed write was answered with Cancel: the file is closed
        Gone,      // the log went away while the question was up; touch nothing more
    };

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

private:
    // Writes what is pending; false with the error text on failure.
    bool writePending(QString* error);

    Prompts& prompts_;
    QFile file_;
    QByteArray pending_;
    bool asking_ = false;
    bool atLineStart_ = true; // what was appended last ended with a line feed
};

} // namespace nxf
