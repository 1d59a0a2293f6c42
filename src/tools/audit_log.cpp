#include "tools/audit_log.h"

#include "common/program_dir.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace nxf {

namespace {

QString quoted(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 32 || u == 127)
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if (c == QLatin1Char('"'))
            out += QLatin1String("\"\"");
        else
            out += c;
    }
    out += QLatin1Char('"');
    return out;
}

int openForAppend(const QString& path)
{
    int fd;
    do
        fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Writes all of `bytes` at the end of `fd`: one write for the whole, more only when the system took
// part of it (then the next write tells why it stopped). 0, or the errno of the failure.
int writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return EIO;
        done += n;
    }
    return 0;
}

} // namespace

AuditLog::AuditLog() : path_(QDir(programDir()).filePath(kFileName)) {}

QString AuditLog::line(const AuditRecord& r)
{
    const QStringList fields{
        r.when.toString(QStringLiteral("yyyy-MM-dd")),
        r.when.toString(QStringLiteral("HH:mm:ss")),
        quoted(r.address),
        quoted(r.serialNumber),
        quoted(r.procedure),
        quoted(r.location),
        r.before ? quoted(*r.before) : QString(),
        quoted(r.written),
        quoted(r.reply),
    };
    return fields.join(QLatin1Char(','));
}

bool AuditLog::canAppend()
{
    const int fd = openForAppend(path_);
    if (fd < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    ::close(fd);
    error_.clear();
    return true;
}

bool AuditLog::append(const AuditRecord& record)
{
    // QFile would buffer, report a short write as "Unknown error" and leave the part it wrote;
    // the record goes through the descriptor instead, so it can be cut back and the system's own
    // reason told.
    const int fd = openForAppend(path_);
    if (fd < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    const off_t before = regular ? st.st_size : 0;
    QByteArray bytes;
    if (before == 0)
        bytes += kHeader.toUtf8() + "\r\n";
    bytes += line(record).toUtf8() + "\r\n";
    int failure = writeAll(fd, bytes);
    // On the disk before the write it describes counts as done: a record only in the page cache
    // would be lost with a power cut just after the instrument took the write. A file that cannot
    // be synced (not a disk file) has nothing to lose that way.
    if (failure == 0 && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        failure = errno;
    if (failure != 0 && regular) {
        while (::ftruncate(fd, before) != 0 && errno == EINTR) {
        }
    }
    ::close(fd);
    if (failure != 0) {
        error_ = qt_error_string(failure);
        return false;
    }
    error_.clear();
    return true;
}

} // namespace nxf
