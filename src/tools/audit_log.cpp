#include "tools/audit_log.h"

#include "common/program_dir.h"

#include <QDir>
#include <QFile>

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

bool AuditLog::append(const AuditRecord& record)
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error_ = file.errorString();
        return false;
    }
    QByteArray bytes;
    if (file.size() == 0)
        bytes += kHeader.toUtf8() + "\r\n";
    bytes += line(record).toUtf8() + "\r\n";
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        error_ = file.errorString();
        return false;
    }
    error_.clear();
    return true;
}

} // namespace nxf
