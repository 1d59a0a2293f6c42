/*
 * Checks AuditLog, which formats an AuditRecord as one line of comma-separated fields and appends
 * it to a log file. The helper record builds records that differ only in the before value and the
 * reply, and linesOf reads a log back as lines split on CR LF. The tests cover the line format, a
 * single header in a file that several AuditLog objects append to, and failing writes. A record
 * cut short by a file size limit must leave the file at its earlier size, and lastError must give
 * the system's text for EFBIG, ENOSPC or ENOENT.
 */
#include "tools/audit_log.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace nxf;

namespace {

AuditRecord record(std::optional<QString> before, const QString& reply)
{
    // Date and time come out first and unquoted, as 2026-01-05,10:00:07, and every other field is
    // quoted.
    return {QDateTime(QDate(2026, 1, 5), QTime(10, 0, 7)),
            "0A",
            "NXF23010",
            "Gas table editor",
            "105",
            before,
            "Air, dry \"zero\"",
            reply};
}

QStringList linesOf(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // SkipEmptyParts drops the empty piece after the final CR LF, so the count is the header plus
    // one line per record.
    return QString::fromUtf8(f.readAll()).split("\r\n", Qt::SkipEmptyParts);
}

TEST(AuditLog, RecordsAreQuotedOneLineEachAndTellAbsentFromEmptyBefore)
{
    EXPECT_EQ(
        AuditLog::line(record(QString("Nitrogen"), "MW,105,Air, dry \"zero\"")),
        R"(2026-01-05,10:00:07,"0A","NXF23010","Gas table editor","105","Nitrogen","Air, dry ""zero""","MW,105,Air, dry ""zero""")");
    // Not read: an empty field; read as empty: two quotes. A reply's control characters are escaped.
    EXPECT_EQ(AuditLog::line(record(std::nullopt, "\x93q\x01MW")).section(',', 6, 6), "");
    // Field 6, counted from 0, is before. Date, time, address, serial, tool and location come
    // ahead of it, and section finds it only because none of those six holds a comma.
    EXPECT_EQ(AuditLog::line(record(QString(), "x")).section(',', 6, 6), "\"\"");
    // CR and LF in a reply must come out as escapes, or the record would break into two lines that
    // linesOf counts separately.
    EXPECT_TRUE(AuditLog::line(record(std::nullopt, QString("q\x01\r\nMW"))).endsWith(R"("q\x01\x0d\x0aMW")"));
}

TEST(AuditLog, AppendsWithOneHeaderAndEachRecordIsOnDiskAtOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calibration.log");
    {
        // The file exists but is empty, and the first append still writes the header.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    }
    AuditLog log(path);
    ASSERT_TRUE(log.append(record(std::nullopt, "MW,105,x")));
    EXPECT_EQ(linesOf(path).size(), 2); // on disk before the log object goes away
    // A second AuditLog on the same file adds no second header, which gives three lines in all.
    ASSERT_TRUE(AuditLog(path).append(record(QString("a"), "Error#4")));
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], AuditLog::kHeader);
    EXPECT_TRUE(lines[2].endsWith("\"Error#4\""));

    // The directory is missing, so append fails instead of creating it and leaves a reason in
    // lastError.
    AuditLog nowhere(dir.filePath("no/such/dir/calibration.log"));
    EXPECT_FALSE(nowhere.append(record(std::nullopt, "MW")));
    EXPECT_FALSE(nowhere.lastError().isEmpty());
}

// The process may write files no larger than `bytes` while it lives (SIGXFSZ ignored, so the
// write past the limit fails with EFBIG instead of ending the test).
class FileSizeLimit {
public:
    // Only the soft limit is lowered and the hard limit is kept from old_, so the destructor can
    // raise the soft limit back without privileges.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    // The limits as they were before, restored by the destructor.
    rlimit old_{};
    // The earlier SIGXFSZ disposition, put back by the destructor.
    void (*oldHandler_)(int) = nullptr;
};

TEST(AuditLog, ARecordThatCannotBeWrittenWholeLeavesNothingAndTellsTheSystemsReason)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("calibration.log");
    AuditLog log(path);
    ASSERT_TRUE(log.append(record(std::nullopt, "MW,105,a")));
    // This is the size with the header and one record. The limit below allows 20 bytes more, which
    // is less than a record needs.
    const qint64 whole = QFileInfo(path).size();
    {
        // Room for part of the next record only: a short write, then EFBIG.
        FileSizeLimit limit(rlim_t(whole + 20));
        EXPECT_FALSE(log.append(record(std::nullopt, "MW,106,b")));
    }
    // lastError still holds the failed append's reason after the limit is lifted.
    EXPECT_EQ(log.lastError(), qt_error_string(EFBIG));
    EXPECT_EQ(QFileInfo(path).size(), whole);
    ASSERT_TRUE(log.append(record(std::nullopt, "MW,107,c")));
    const QStringList lines = linesOf(path);
    ASSERT_EQ(lines.size(), 3);
    // The third line starts with the date, so the new record begins on a line of its own with none
    // of the failed bytes in front of it.
    EXPECT_TRUE(lines[2].startsWith("2026-01-05,10:00:07,")) << lines[2].toStdString();
    EXPECT_TRUE(lines[2].endsWith("\"MW,107,c\""));

    // A full disk: every write fails with ENOSPC.
    const QString full = dir.filePath("full.log");
    // /dev/full opens for writing but fails every write with ENOSPC.
    ASSERT_TRUE(QFile::link("/dev/full", full));
    AuditLog onFullDisk(full);
    // canAppend succeeds because opening works, and only the write fails afterwards.
    EXPECT_TRUE(onFullDisk.canAppend());
    EXPECT_FALSE(onFullDisk.append(record(std::nullopt, "MW")));
    EXPECT_EQ(onFullDisk.lastError(), qt_error_string(ENOSPC));

    AuditLog nowhere(dir.filePath("no/such/dir/calibration.log"));
    // canAppend fails here without any write, and it sets lastError itself.
    EXPECT_FALSE(nowhere.canAppend());
    EXPECT_EQ(nowhere.lastError(), qt_error_string(ENOENT));
}

} // namespace
