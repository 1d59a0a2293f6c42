#pragma once
// The calibration audit log "calibration.log" beside the program: one record for every write a
// calibration or maintenance tool makes into an instrument's memory, so that a service engineer
// can show what was changed, on which instrument, and what the instrument answered. Records are
// appended and flushed one at a time; an interrupted program loses at most the record being
// written.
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
    static inline const QString kHeader = QStringLiteral(
        "Date,Time,Address,Serial number,Procedure,Location,Before,Written,Reply");

    // The log beside the program.
    AuditLog();
    explicit AuditLog(QString path) : path_(std::move(path)) {}

    const QString& path() const { return path_; }

    // Appends one record (and the header first when the file is new). False when the file could not
    // be written; lastError() says why.
    bool append(const AuditRecord& record);
    QString lastError() const { return error_; }

    // One record as the line written for it, without the line end.
    static QString line(const AuditRecord& record);

private:
    QString path_;
    QString error_;
};

} // namespace nxf
