#pragma once
// The calibration audit log "calibration.log" beside the program: one record for every write a
// calibration or maintenance tool makes into an instrument's memory, so that a service engineer
// can show what was changed, on which instrument, and what the instrument answered. A record is
// appended whole or not at all: it goes to the file in one write and is synced to the disk before
// append() returns; a write that fails part way (a full disk, a file size limit) is cut off again,
// so no fragment stays for the next record to be glued onto.
//
// The file is comma-separated text with a header line: date, time, address, serial number,
// procedure, location, value before, value written, reply. Texts are in double quotes (a quote
// inside doubled); the value before is left empty, without quotes, where the procedure did not
// read it. Control characters a reply may carry are written as \xNN so that a record stays one
// line.

#include <QDateTime>
#include <QString>
#include <optional>

namespace nxf {

struct AuditRecord {
    QDateTime when;
    QString address;
    QString serialNumber;
    QString procedure;
    QString location;
    std::optional<QString> before; // nothing when the procedure did not read it
    QString written;
    QString reply;
};

class AuditLog {
public:
    static inline const QString kFileName = QStringLiteral("calibration.log");
    static inline const QString kHeader =
        QStringLiteral("Date,Time,Address,Serial number,Procedure,Location,Before,Written,Reply");

    // The log beside the program.
    AuditLog();
    explicit AuditLog(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // Appends one record (and the header first when the file is new) and syncs it to the disk. False
    // when it could not be written whole; the file is then as it was, and lastError() gives the
    // system's reason ("No space left on device").
    bool append(const AuditRecord& record);
    // Whether the file can be opened for appending, to learn before a procedure's first write that
    // no record could be kept. False with lastError() as for append().
    bool canAppend();
    QString lastError() const { return error_; }

    // One record as the line written for it, without the line end.
    static QString line(const AuditRecord& record);

private:
    QString path_;
    QString error_;
};

} // namespace nxf
