#pragma once
// Reading a file the program takes in whole (setup.dat, an EEPROM table chosen by the operator):
// only a regular file, links followed, of a size its format can have. Opening a FIFO would block
// the window until a writer came, a device such as /dev/zero never ends, and a huge file would
// exhaust memory before its first line could be refused.

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace nxf {

// What a read found on disk, so a later look can tell whether someone changed the file since.
struct FileStamp {
    bool exists = false;
    QDateTime modified;
    qint64 size = 0;
    QByteArray sha256;

    // The modification time alone is no proof: it moves on a mere touch and can stay put across
    // two writes within its granularity, so the content decides.
    bool sameContent(const FileStamp& other) const
    {
        return exists == other.exists && size == other.size && sha256 == other.sha256;
    }
};

struct FileRead {
    enum class Outcome { Read, Missing, Refused };
    Outcome outcome = Outcome::Missing;
    QByteArray bytes;
    QString problem; // Refused: one sentence for the user, naming the file
    FileStamp stamp; // Read: what was read; Missing: exists is false

    bool ok() const { return outcome == Outcome::Read; }
};

// Reads `path` whole when it is a regular file of at most `maxBytes`. Never blocks: the file is
// opened without waiting and its kind and size are taken from the opened file, so it cannot be
// swapped between the look and the read. `content` says what the file holds, for the size
// message ("a device table" gives "... is 1.0 GB; a device table is never larger than 64 kB.").
FileRead readRegularFile(const QString& path, qint64 maxBytes, const QString& content);

// "1.0 GB", "64 kB": sizes as the messages show them.
QString sizeText(qint64 bytes);

} // namespace nxf
