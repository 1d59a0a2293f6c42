#pragma once
// What the program without a window tells whoever runs it: one line per event on stderr (start,
// the port lost and back, the broker lost and back, an instrument silent or answering again), each
// with its local time and UTC offset, so that a terminal, a file or the system journal reads it
// alike. Names from setup.dat and texts from the line are shown with their control characters
// written out, never raw.

#include <QString>
#include <cstdio>

class QDateTime;

namespace nxf {

class EventLog {
public:
    explicit EventLog(std::FILE* out = stderr) : out_(out) {}

    void write(const QDateTime& at, const QString& text);

    // The line write() puts out, without its line feed.
    static QString line(const QDateTime& at, const QString& text);

private:
    std::FILE* out_;
};

} // namespace nxf
